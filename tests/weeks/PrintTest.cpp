// File > "Печать..." in the real main window, printed to PDF files: one printed page for
// each page the layout fills, in portrait and landscape, the job named after the shown
// week, nothing printed after a cancel, and the status bar back to its panels afterwards.
#include <QAction>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPrinter>
#include <QRegularExpression>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "HangGuard.h"
#include "MessageBox.h"
#include "PrintDialogs.h"
#include "PrintLayout.h"
#include "QtText.h"
#include "StatusBar.h"
#include "TempDir.h"
#include "WeeksFixture.h"

namespace fs = std::filesystem;

namespace {

// Pages of a PDF file as its page objects count them.
int PdfPages(const fs::path& file) {
  // Latin-1 turns each byte into one character, so compressed streams and other binary parts of
  // the file pass through without breaking the search.
  const QString pdf = QString::fromLatin1(QByteArray::fromStdString(ReadBytes(file)));
  // The class [^s] keeps the page tree's own "/Type /Pages" node out of the count: a file with
  // three page objects and one tree node gives 3.
  return static_cast<int>(pdf.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

// The printout's fonts as the printer measures them.
class PrinterMetrics final : public IPrintMetrics {
 public:
  explicit PrinterMetrics(QPrinter& printer) : FPrinter(printer) {}
  int TextWidth(TPrintFont font, std::string_view text) const override {
    // Measured against the printer, not the screen, so widths come out in the same device pixels
    // as the page size handed to the layout.
    return QFontMetrics(Font(font), &FPrinter).horizontalAdvance(ToQ(text));
  }
  // The text is ignored: the height of a line depends on the font alone.
  int TextHeight(TPrintFont font, std::string_view) const override { return QFontMetrics(Font(font), &FPrinter).height(); }

 private:
  QPrinter& FPrinter;
  // Day headers are 12 point bold, channels 10 point bold, programmes 8 point regular. The planned
  // page count can match the PDF only while these agree with the fonts the window prints with.
  static QFont Font(TPrintFont font) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(font == TPrintFont::DayHeader ? 12 : font == TPrintFont::Channel ? 10 : 8);
    f.setBold(font != TPrintFont::Programme);
    return f;
  }
};

// Counts the pages a layout begins and throws away what it places on them, so a layout can be run
// without drawing anything.
class PageCount final : public IPrintSink {
 public:
  // Returning true tells the layout to go on; the page number is not needed for counting.
  bool BeginPage(int) override {
    ++pages;
    return true;
  }
  void Place(const TPrintItem&) override {}
  int pages = 0;
};

class PrintTest : public WeeksTest {
 protected:
  // A full week: every day, on both channels, many programmes with long titles and some
  // repeats.
  void WriteLongWeek() const {
    for (const char* channel : {"orb.vdg", "zen.vdg"}) {
      std::string text;
      // Each day gets 18 hours of three programmes, 54 in all, so a channel holds 378 over the
      // seven days and both channels 756. That is enough to fill several pages in either
      // orientation.
      for (int day = 11; day <= 17; ++day) {
        text += "[" + std::to_string(day) + ".03.2024]\n";
        for (int hour = 6; hour < 24; ++hour) {
          text += std::to_string(hour) + ":00=Передача номер " + std::to_string(hour) +
                  " с длинным названием, которое не помещается в одну строку колонки\n";
          text += std::to_string(hour) + ":30=Новости\n";
          text += std::to_string(hour) + ":45=Новости\n";
        }
      }
      // Replaces the short listings the fixture wrote. The test calls this before it creates the
      // window.
      WriteText(std::string("Data/Default/11.03.2024/") + channel, text);
    }
  }

  // The pages the layout fills for the shown week on the window's printer as it was left.
  static int PlannedPages(TMainWin& win) {
    QPrinter& printer = win.Printer();
    // The paint rectangle is the page without its margins, in pixels at the printer's own
    // resolution, the unit PrinterMetrics measures in.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const PrinterMetrics metrics(printer);
    PageCount sink;
    TPrintLayout layout(metrics, sink, page.width(), page.height(),
                        printer.pageLayout().orientation() == QPageLayout::Landscape);
    layout.Start();
    PrintWeek(layout, win.WeekDates(), win.Channels(), win.Store());
    return sink.pages;
  }
};

}  // namespace

TEST_F(PrintTest, TheShownWeekPrintsOnAsManyPagesAsTheLayoutFills) {
  WriteLongWeek();
  auto win = NewMainWin();
  // Both orientations are printed from the same window, so the second pass also shows that the
  // printer turns from the portrait setting left by the first.
  for (const auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
    const bool landscape = orientation == QPageLayout::Landscape;
    SCOPED_TRACE(landscape ? "landscape" : "portrait");
    const fs::path pdf = Outside(landscape ? "landscape.pdf" : "portrait.pdf");
    // The scripted answer is accept, output file, orientation. It must be in place before the
    // action is triggered.
    plat::ScopedPrintDialogAnswers dialogs({{true, QString::fromStdString(pdf.string()), orientation}});
    Child<QAction>(win.get(), "mPrint")->trigger();

    // Stops the test here if no dialog was asked for, since the next lines index the first
    // request.
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    EXPECT_EQ(dialogs.Requests()[0].kind, plat::PrintDialogRequest::Kind::Print);
    EXPECT_EQ(dialogs.Requests()[0].docName, QStringLiteral("ТВ программа (11.03.2024 – 17.03.2024)"));
    ASSERT_TRUE(fs::exists(pdf));
    const int planned = PlannedPages(*win);
    // With more than two pages planned, the equality below cannot be met by a print that stops
    // after its first page.
    EXPECT_GT(planned, 2);
    EXPECT_EQ(PdfPages(pdf), planned);
    // The page is turned as asked.
    const QString text = QString::fromLatin1(QByteArray::fromStdString(ReadBytes(pdf)));
    // The two captured numbers are the page's width and height in points.
    const QRegularExpressionMatch box =
        QRegularExpression(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]")).match(text);
    ASSERT_TRUE(box.hasMatch());
    // A page of 595 by 842 gives false and one of 842 by 595 gives true, so one comparison serves
    // both orientations.
    EXPECT_EQ(box.captured(1).toDouble() > box.captured(2).toDouble(), landscape);
    if (const char* out = std::getenv("VIDORRA_SCREENSHOT_DIR"))
      fs::copy_file(pdf, fs::path(out) / pdf.filename(), fs::copy_options::overwrite_existing);
  }
  EXPECT_FALSE(Child<TStatusBar>(win.get(), "stStatus")->SimplePanel());
}

TEST_F(PrintTest, ATitleOfTwentyThousandLettersPrints) {
  std::string title;
  for (int i = 0; i < 20000; ++i) title += "Ж";
  WriteText("Data/Default/11.03.2024/orb.vdg", "[13.03.2024]\n08:00=" + title + "\n09:00=Погода\n");
  auto win = NewMainWin();
  const fs::path pdf = Outside("long.pdf");
  plat::ScopedMessageAnswers boxes;
  plat::ScopedPrintDialogAnswers dialogs({{true, QString::fromStdString(pdf.string())}});
  {
    // The guard's scope covers the trigger alone, so writing the file and opening the window do
    // not count towards it.
    const THangGuard guard("printing a title of 20,000 letters");
    Child<QAction>(win.get(), "mPrint")->trigger();
  }
  EXPECT_TRUE(boxes.Requests().empty());
  ASSERT_TRUE(fs::exists(pdf));
  const int planned = PlannedPages(*win);
  // The title has to run over the end of a page, otherwise this would not exercise the splitting
  // of a single item.
  EXPECT_GT(planned, 1);
  EXPECT_EQ(PdfPages(pdf), planned);
  EXPECT_FALSE(Child<TStatusBar>(win.get(), "stStatus")->SimplePanel());
}

TEST_F(PrintTest, AnEmptyWeekStillPrintsItsSevenDayHeaders) {
  // Both listings go, but the week folder itself stays.
  fs::remove(Week("11.03.2024") / "orb.vdg");
  fs::remove(Week("11.03.2024") / "zen.vdg");
  auto win = NewMainWin();
  const fs::path pdf = Outside("empty.pdf");
  plat::ScopedPrintDialogAnswers dialogs({{true, QString::fromStdString(pdf.string())}});
  Child<QAction>(win.get(), "mPrint")->trigger();
  EXPECT_EQ(PdfPages(pdf), 1);
  // The layout begins a page for the headers even when there is no programme to place.
  EXPECT_EQ(PlannedPages(*win), 1);
}

TEST_F(PrintTest, ACancelledDialogPrintsNothingAndSetUpOnlyAsks) {
  auto win = NewMainWin();
  const fs::path pdf = Outside("never.pdf");
  // A file name is supplied along with the refusal, so a print that ignored the refusal would
  // leave a file to be found.
  plat::ScopedPrintDialogAnswers dialogs({{false, QString::fromStdString(pdf.string())}});
  Child<QAction>(win.get(), "mPrint")->trigger();
  EXPECT_FALSE(fs::exists(pdf));

  // Triggering a disabled action does nothing, so this is checked first to make a missing request
  // easier to explain.
  ASSERT_TRUE(Child<QAction>(win.get(), "mPrintSetup")->isEnabled());
  Child<QAction>(win.get(), "mPrintSetup")->trigger();
  // Requests of both kinds go into one list: index 0 is the cancelled print, index 1 the page
  // setup.
  ASSERT_EQ(dialogs.Requests().size(), 2u);
  EXPECT_EQ(dialogs.Requests()[1].kind, plat::PrintDialogRequest::Kind::PageSetup);
  EXPECT_FALSE(fs::exists(pdf));
}

TEST_F(PrintTest, APrinterThatCannotStartIsReported) {
  auto win = NewMainWin();
  // The parent folder is never created, so the output file cannot be opened.
  const fs::path pdf = Outside("no such folder") / "week.pdf";
  plat::ScopedMessageAnswers boxes;
  plat::ScopedPrintDialogAnswers dialogs({{true, QString::fromStdString(pdf.string())}});
  Child<QAction>(win.get(), "mPrint")->trigger();
  ASSERT_EQ(boxes.Requests().size(), 1u);
  EXPECT_EQ(boxes.Requests()[0].caption, QStringLiteral("Ошибка"));
  EXPECT_EQ(boxes.Requests()[0].icon, plat::MsgIcon::Error);
  EXPECT_FALSE(fs::exists(pdf));
  // The failed start must also give the status bar its panels back, not just the successful print.
  EXPECT_FALSE(Child<TStatusBar>(win.get(), "stStatus")->SimplePanel());
}
