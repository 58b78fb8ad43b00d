// File > "Печать..." and File > "Настройка принтера..." in the main window: the shown week
// of every channel laid out in columns (store/PrintLayout) and drawn on the printer. The
// layout decides where every text goes; this file only measures with the printer's fonts
// and draws what was placed.
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <array>
#include <functional>
#include <optional>
#include <utility>

#include "MainWin.h"
#include "MessageBox.h"
#include "PrintDialogs.h"
#include "PrintLayout.h"
#include "QtText.h"

namespace {

QFont PrintFont(TPrintFont font) {
  QFont f(QStringLiteral("Arial"));
  switch (font) {
    case TPrintFont::DayHeader:
      f.setPointSize(12);
      f.setBold(true);
      break;
    case TPrintFont::Channel:
      f.setPointSize(10);
      f.setBold(true);
      break;
    case TPrintFont::Programme:
      f.setPointSize(8);
      break;
  }
  return f;
}

// The printer's fonts, measured on the printer itself.
class TPrinterMetrics final : public IPrintMetrics {
 public:
  explicit TPrinterMetrics(QPaintDevice* device) {
    for (const TPrintFont font : {TPrintFont::DayHeader, TPrintFont::Channel, TPrintFont::Programme})
      FMetrics[static_cast<std::size_t>(font)].emplace(PrintFont(font), device);
  }
  int TextWidth(TPrintFont font, std::string_view text) const override {
    return Of(font).horizontalAdvance(ToQ(text));
  }
  int TextHeight(TPrintFont font, std::string_view) const override { return Of(font).height(); }

 private:
  std::array<std::optional<QFontMetrics>, 3> FMetrics;
  const QFontMetrics& Of(TPrintFont font) const { return *FMetrics[static_cast<std::size_t>(font)]; }
};

// Draws what the layout placed; a new page is the printer's new-page call.
class TPainterSink final : public IPrintSink {
 public:
  TPainterSink(QPainter& painter, QPrinter& printer, std::function<void(int)> onPage)
      : FPainter(painter), FPrinter(printer), FOnPage(std::move(onPage)) {}

  bool BeginPage(int page) override {
    if (page > 1 && !FPrinter.newPage()) return false;
    if (FOnPage) FOnPage(page);
    return true;
  }

  void Place(const TPrintItem& item) override {
    if (item.Kind == TPrintItem::TKind::Rule) {
      QPen pen(Qt::black);
      pen.setWidth(item.Thickness);
      FPainter.setPen(pen);
      FPainter.drawLine(item.X, item.Y, item.X2, item.Y);
      pen.setWidth(1);
      FPainter.setPen(pen);
      return;
    }
    FPainter.setFont(PrintFont(item.Font));
    FPainter.drawText(item.X, item.Y + FPainter.fontMetrics().ascent(), ToQ(item.Text));
  }

 private:
  QPainter& FPainter;
  QPrinter& FPrinter;
  std::function<void(int)> FOnPage;
};

void ReportPrintFailure(QWidget* parent) {
  plat::MessageDlg(QStringLiteral("Не удалось напечатать: принтер не готов!"), plat::CaptionError(),
                   plat::MsgIcon::Error, plat::MsgButtons::Ok, 0, parent);
}

}  // namespace

QPrinter& TMainWin::Printer() {
  if (!FPrinter) {
    FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The layout's gaps and margins are counted in printer pixels; at the resolution of a
    // common office printer they come out as a reader expects on paper and in a PDF file.
    FPrinter->setResolution(300);
  }
  return *FPrinter;
}

void TMainWin::mFilePrintSetupClick() { plat::ExecPageSetupDialog(Printer(), this); }

void TMainWin::mPrintClick() {
  QPrinter& printer = Printer();
  printer.setDocName(ToQ(PrintJobTitle(FromQ(cbWeek->currentText()))));
  if (!plat::ExecPrintDialog(printer, this)) return;

  const bool landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
  const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  SetStatusSinglePanel(true);
  QPainter painter;
  if (!painter.begin(&printer)) {
    SetStatusSinglePanel(false);
    ReportPrintFailure(this);
    return;
  }
  const TPrinterMetrics metrics(&printer);
  TPainterSink sink(painter, printer, [this](int number) { SetStatusSimpleText(PrintPageStatus(number)); });
  TPrintLayout layout(metrics, sink, page.width(), page.height(), landscape);
  if (layout.Start()) PrintWeek(layout, FNav.WeekDates(), FChannels, FStore);
  const bool ended = painter.end();
  SetStatusSinglePanel(false);
  if (layout.Stopped() || !ended || printer.printerState() == QPrinter::Error) ReportPrintFailure(this);
}
