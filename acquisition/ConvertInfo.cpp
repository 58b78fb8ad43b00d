/*
 * Shows a converter's name, version, author and description in a dialog, and prints the
 * description. ShowInfo records the module's file name before calling LoadDescription, which takes
 * both the folder and the fallback file name from it. The loaded bytes become the text box's
 * document, and bPrintClick later passes that same document to PrintTextDocument. Whether the
 * document ends up empty decides if the description box and the print button are visible, and if
 * the window's height is locked.
 */
#include "ConvertInfo.h"

#include <QAbstractTextDocumentLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <memory>

#include "ConverterRegistry.h"
#include "Folders.h"
#include "FormPos.h"
#include "MessageBox.h"
#include "Paths.h"
#include "PlainText.h"
#include "PrintDialogs.h"
#include "QtText.h"
#include "TextFile.h"
#include "WindowFit.h"
#include "WindowPlace.h"
#include "ui_ConvertInfo.h"

namespace {

constexpr char kConvertInfoPlace[] = "ConvertInfo";
// The refusal message in LoadDescription states this limit as 1 MB in words, so the two must
// change together.
constexpr std::uintmax_t kMaxDescriptionSize = 1024 * 1024;

Qt::Alignment AlignmentOf(TRtfAlign align) {
  switch (align) {
    case TRtfAlign::Center:
      return Qt::AlignHCenter;
    case TRtfAlign::Right:
      return Qt::AlignRight;
    case TRtfAlign::Justify:
      return Qt::AlignJustify;
    case TRtfAlign::Left:
      break;
  }
  return Qt::AlignLeft;
}

}  // namespace

// A cleared document still holds one empty block. The first paragraph only formats that block and
// the later ones insert their own, so three paragraphs give three blocks, with no blank line on
// top.
void FillTextDocument(QTextDocument& document, const TRtfDocument& rtf) {
  document.clear();
  QTextCursor cursor(&document);
  bool first = true;
  for (const TRtfParagraph& paragraph : rtf.Paragraphs) {
    QTextBlockFormat block;
    block.setAlignment(AlignmentOf(paragraph.Align));
    if (first)
      cursor.setBlockFormat(block);
    else
      cursor.insertBlock(block);
    first = false;
    for (const TRtfRun& run : paragraph.Runs) {
      QTextCharFormat format;
      format.setFontWeight(run.Format.Bold ? QFont::Bold : QFont::Normal);
      format.setFontItalic(run.Format.Italic);
      format.setFontUnderline(run.Format.Underline);
      // Sizes come in half-points: 24 gives 12 pt and 21 gives 10.5 pt, which an integer division
      // would cut to 10.
      format.setFontPointSize(run.Format.HalfPoints / 2.0);
      if (!run.Format.Color.Auto)
        format.setForeground(QColor(run.Format.Color.Red, run.Format.Color.Green, run.Format.Color.Blue));
      cursor.insertText(QString::fromUtf8(run.Text.data(), static_cast<qsizetype>(run.Text.size())), format);
    }
  }
}

// Works on a clone, because the printer's metrics and page size change the layout and would
// disturb the document shown on screen.
bool PrintTextDocument(const QTextDocument& document, QPrinter& printer) {
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const std::unique_ptr<QTextDocument> copy(document.clone());
  // Set before the pages are counted, so that lines are measured and broken by the printer's
  // resolution and not the screen's.
  copy->documentLayout()->setPaintDevice(&printer);
  const QRect body = printer.pageLayout().paintRectPixels(printer.resolution());
  copy->setPageSize(QSizeF(body.width(), body.height()));
  const int pages = copy->pageCount();
  bool ok = true;
  for (int page = 0; page < pages && ok; ++page) {
    if (page > 0 && !printer.newPage()) {
      ok = false;
      break;
    }
    painter.save();
    // The layout is one tall strip, and each page shows its own slice. With a body height of 1000,
    // page index 2 is moved up by 2000 and draws 2000 to 3000. The save and restore keep the
    // shifts from adding up.
    painter.translate(0, -page * body.height());
    copy->drawContents(&painter, QRectF(0, page * body.height(), body.width(), body.height()));
    painter.restore();
  }
  // The call to end() stands first so that it also runs after a failed page; the other way round,
  // the short circuit would skip it.
  ok = painter.end() && ok;
  return ok && printer.printerState() != QPrinter::Error;
}

TConvertInfoWin::TConvertInfoWin(QWidget* parent) : QDialog(parent), ui(new Ui::TConvertInfoWin) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  ui->setupUi(this);
  connect(ui->bPrint, &QPushButton::clicked, this, &TConvertInfoWin::bPrintClick);
  connect(ui->bClose, &QPushButton::clicked, this, &TConvertInfoWin::bCloseClick);
  FormCreate();
}

TConvertInfoWin::~TConvertInfoWin() = default;

void TConvertInfoWin::FormCreate() {
  // At least the form's width of 370; first shown with room for a description of some
  // length at the font of the day.
  const QFontMetrics metrics = fontMetrics();
  FitWindowToLayout(this, QSize(370, 300), QSize(70 * metrics.averageCharWidth(), 26 * metrics.lineSpacing()));
  // The height is the user's only while the description is shown.
  KeepWindowPlace(this, kConvertInfoPlace, true, true)
      ->SetAdjust([description = QPointer<QWidget>(ui->gbDescription)](TFormPos& pos) {
        // The QPointer turns null once the box is destroyed, and that counts as no description
        // here.
        if (!description || description->isHidden()) pos.Height = -1;
      });
}

void TConvertInfoWin::ShowInfo(const TOBJConvertInfo& Info) {
  FInfoFileName = Info.FFileName;
  SetPlainText(ui->stName, ToQ(Info.Name()));
  SetPlainText(ui->stVersion, QStringLiteral(u"Версия ") + ToQ(Info.Version()));
  SetPlainText(ui->stAuthor, ToQ(Info.Author()));
  LoadDescription(Info.InfoFile());
}

void TConvertInfoWin::LoadDescription(const std::string& InfoFile) {
  const std::string folder = ExtractFilePath(FInfoFileName);
  const std::string name = InfoFile.empty() ? FileNameNoExt(FInfoFileName) + ".txt" : InfoFile;
  const std::string file = folder + name;
  QTextEdit* mText = ui->mText;
  mText->clear();
  // A file that does not exist leaves the box empty, so the window shrinks. One that exists but
  // cannot be read puts an error text in the box, which then counts as a shown description.
  if (plat::FileExists(file)) {
    plat::ReadError error = plat::ReadError::None;
    const auto bytes = plat::ReadWholeFile(std::string_view(file), &error, kMaxDescriptionSize);
    if (error == plat::ReadError::TooLarge) {
      // A description that size is no description: laying it out would stop the window.
      plat::MessageDlg(QStringLiteral(u"Файл описания конвертора \"") + ToQ(name) +
                           QStringLiteral(u"\" больше 1 МБ и не может быть показан."),
                       plat::CaptionError(), plat::MsgIcon::Error, plat::MsgButtons::Ok, 0, this);
    }
    if (!bytes) {
      mText->setPlainText(QStringLiteral(u"[ошибка загрузки файла \"") + ToQ(name) + QStringLiteral("\"]"));
    } else if (IsRtf(*bytes)) {
      FillTextDocument(*mText->document(), ReadRtf(*bytes));
    } else {
      mText->setPlainText(ToQ(*bytes));
    }
  }
  // Filling the document carries the box's caret to its end; the reader starts at the top.
  mText->moveCursor(QTextCursor::Start);
  mText->verticalScrollBar()->setValue(0);

  const bool shown = !mText->document()->isEmpty();
  ui->gbDescription->setVisible(shown);
  ui->bPrint->setVisible(shown);
  // The visibility has just changed; without this the size hints read below could still include
  // the hidden widgets.
  layout()->activate();
  if (!shown) {
    // Without a description the window keeps the height of its texts and buttons.
    const int height = layout()->totalSizeHint().height();
    // Equal minimum and maximum lock the height, while the width stays free.
    setMinimumHeight(height);
    setMaximumHeight(height);
    resize(width(), height);
  } else {
    // Lifts the lock that an earlier call without a description may have left.
    setMaximumHeight(QWIDGETSIZE_MAX);
    setMinimumHeight(std::max(300, layout()->totalMinimumSize().height()));
  }
}

// Asks for the box's own hidden flag, so the answer is right even while the dialog itself is not
// on screen.
bool TConvertInfoWin::DescriptionShown() const { return !ui->gbDescription->isHidden(); }

// The document belongs to the text box: callers must not delete it, and the next load replaces its
// content.
QTextDocument* TConvertInfoWin::Description() const { return ui->mText->document(); }

void TConvertInfoWin::bPrintClick() {
  QPrinter printer;
  printer.setDocName(ui->stName->text());
  if (!plat::ExecPrintDialog(printer, this)) return;
  if (!PrintTextDocument(*ui->mText->document(), printer))
    plat::MessageDlg(QStringLiteral(u"Ошибка при печати описания конвертора!"), plat::CaptionError(),
                     plat::MsgIcon::Error, plat::MsgButtons::Ok, 0, this);
}

void TConvertInfoWin::bCloseClick() { reject(); }

