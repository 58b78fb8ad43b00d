#include "ConvertInfo.h"

#include <QAbstractTextDocumentLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <memory>

#include "ConverterRegistry.h"
#include "Folders.h"
#include "FormPos.h"
#include "WindowPlace.h"
#include "MessageBox.h"
#include "Paths.h"
#include "QtText.h"
#include "TextFile.h"

namespace {

constexpr char kPlace[] = "ConvertInfo";

TConvertInfoWin::TPrintSetup& PrintSetup() {
  static TConvertInfoWin::TPrintSetup setup;
  return setup;
}

bool RunPrintDialog(QPrinter& printer, QWidget* parent) {
  if (!plat::RealDialogsAllowed())
    plat::AbortUnansweredDialog("a print dialog would be shown", printer.docName());
  QPrintDialog dialog(&printer, parent);
  return dialog.exec() == QDialog::Accepted;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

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
      format.setFontPointSize(run.Format.HalfPoints / 2.0);
      if (!run.Format.Color.Auto)
        format.setForeground(QColor(run.Format.Color.Red, run.Format.Color.Green, run.Format.Color.Blue));
      cursor.insertText(QString::fromUtf8(run.Text.data(), static_cast<qsizetype>(run.Text.size())), format);
    }
  }
}

bool PrintTextDocument(const QTextDocument& document, QPrinter& printer) {
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const std::unique_ptr<QTextDocument> copy(document.clone());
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
    painter.translate(0, -page * body.height());
    copy->drawContents(&painter, QRectF(0, page * body.height(), body.width(), body.height()));
    painter.restore();
  }
  ok = painter.end() && ok;
  return ok && printer.printerState() != QPrinter::Error;
}

TConvertInfoWin::TPrintSetup TConvertInfoWin::SetPrintSetup(TPrintSetup setup) {
  TPrintSetup previous = std::move(PrintSetup());
  PrintSetup() = std::move(setup);
  return previous;
}

TConvertInfoWin::TConvertInfoWin(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ConvertInfoWin"));
  setWindowTitle(QStringLiteral(u"Информация о конверторе"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setMinimumWidth(370);
  auto* layout = new QVBoxLayout(this);

  gbInfo = new QGroupBox(this);
  gbInfo->setObjectName(QStringLiteral("gbInfo"));
  auto* infoLayout = new QVBoxLayout(gbInfo);
  stName = new QLabel(gbInfo);
  stName->setObjectName(QStringLiteral("stName"));
  QFont bold = stName->font();
  bold.setBold(true);
  stName->setFont(bold);
  stVersion = new QLabel(gbInfo);
  stVersion->setObjectName(QStringLiteral("stVersion"));
  stAuthor = new QLabel(gbInfo);
  stAuthor->setObjectName(QStringLiteral("stAuthor"));
  for (QLabel* label : {stName, stVersion, stAuthor}) {
    label->setAlignment(Qt::AlignHCenter);
    label->setTextFormat(Qt::PlainText);
    infoLayout->addWidget(label);
  }
  layout->addWidget(gbInfo);

  gbDescription = new QGroupBox(QStringLiteral(u"Описание"), this);
  gbDescription->setObjectName(QStringLiteral("gbDescription"));
  auto* descriptionLayout = new QVBoxLayout(gbDescription);
  mText = new QTextEdit(gbDescription);
  mText->setObjectName(QStringLiteral("mText"));
  mText->setReadOnly(true);
  mText->setAcceptRichText(true);
  descriptionLayout->addWidget(mText);
  layout->addWidget(gbDescription, 1);

  auto* buttons = new QHBoxLayout;
  bPrint = new QPushButton(QStringLiteral(u"Печать"), this);
  bPrint->setObjectName(QStringLiteral("bPrint"));
  bPrint->setAutoDefault(false);
  bClose = new QPushButton(QStringLiteral(u"Закрыть"), this);
  bClose->setObjectName(QStringLiteral("bClose"));
  bClose->setDefault(true);
  buttons->addWidget(bPrint);
  buttons->addStretch(1);
  buttons->addWidget(bClose);
  layout->addLayout(buttons);

  connect(bPrint, &QPushButton::clicked, this, &TConvertInfoWin::bPrintClick);
  connect(bClose, &QPushButton::clicked, this, &TConvertInfoWin::bCloseClick);
  FormCreate();
}

TConvertInfoWin::~TConvertInfoWin() = default;

void TConvertInfoWin::FormCreate() {
  resize(420, 400);
  ReadWindowPlace(this, kPlace, true);
}

void TConvertInfoWin::ShowInfo(const TOBJConvertInfo& Info) {
  FInfoFileName = Info.FFileName;
  stName->setText(ToQ(Info.Name()));
  stVersion->setText(QStringLiteral(u"Версия ") + ToQ(Info.Version()));
  stAuthor->setText(ToQ(Info.Author()));
  LoadDescription(Info.InfoFile());
}

void TConvertInfoWin::LoadDescription(const std::string& InfoFile) {
  const std::string folder = FolderOf(FInfoFileName);
  const std::string name = InfoFile.empty() ? FileNameNoExt(FInfoFileName) + ".txt" : InfoFile;
  const std::string file = folder + name;
  mText->clear();
  if (plat::FileExists(file)) {
    const auto bytes = plat::ReadWholeFile(std::string_view(file));
    if (!bytes) {
      mText->setPlainText(QStringLiteral(u"[ошибка загрузки файла \"") + ToQ(name) + QStringLiteral("\"]"));
    } else if (IsRtf(*bytes)) {
      FillTextDocument(*mText->document(), ReadRtf(*bytes));
    } else {
      mText->setPlainText(ToQ(*bytes));
    }
  }

  const bool shown = !mText->document()->isEmpty();
  gbDescription->setVisible(shown);
  bPrint->setVisible(shown);
  if (!shown) {
    // Without a description the window keeps the height of its texts and buttons.
    layout()->activate();
    const int height = sizeHint().height();
    setMinimumHeight(height);
    setMaximumHeight(height);
    resize(width(), height);
  } else {
    setMaximumHeight(QWIDGETSIZE_MAX);
    setMinimumHeight(300);
  }
}

bool TConvertInfoWin::DescriptionShown() const { return !gbDescription->isHidden(); }

QTextDocument* TConvertInfoWin::Description() const { return mText->document(); }

void TConvertInfoWin::bPrintClick() {
  QPrinter printer;
  printer.setDocName(stName->text());
  const TPrintSetup& setup = PrintSetup();
  const bool print = setup ? setup(printer, this) : RunPrintDialog(printer, this);
  if (!print) return;
  if (!PrintTextDocument(*mText->document(), printer))
    plat::MessageDlg(QStringLiteral(u"Ошибка при печати описания конвертора!"), plat::CaptionError(),
                     plat::MsgIcon::Error, plat::MsgButtons::Ok, 0, this);
}

void TConvertInfoWin::bCloseClick() { reject(); }

void TConvertInfoWin::FormClose() {
  if (FClosed) return;
  FClosed = true;
  // The height is the user's only while the description is shown.
  const bool maximized = isMaximized();
  const QRect normal = maximized ? normalGeometry() : geometry();
  TFormPos pos;
  pos.Left = maximized ? normal.x() : x();
  pos.Top = maximized ? normal.y() : y();
  pos.Width = normal.width();
  pos.Height = DescriptionShown() ? normal.height() : -1;
  WriteFormPos(kPlace, pos, true, maximized);
}

void TConvertInfoWin::done(int r) {
  FormClose();
  QDialog::done(r);
}
