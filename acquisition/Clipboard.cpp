#include "Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>

#include "WindowFit.h"
#include "WindowPlace.h"
#include "ui_Clipboard.h"

namespace {
constexpr char kClipboardPlace[] = "ViewClipbrd";
}

TClipboardWin::TClipboardWin(QWidget* parent) : QDialog(parent), ui(new Ui::TClipboardWin) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  ui->setupUi(this);
  mClipbrd = ui->mClipbrd;
  QPalette palette = mClipbrd->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Window));
  mClipbrd->setPalette(palette);
  FormCreate();
}

TClipboardWin::~TClipboardWin() = default;

void TClipboardWin::FormCreate() {
  // The form's smallest size is 200 x 100; first shown with room for a screenful of lines
  // at the font of the day, and wide enough for the caption.
  const QFontMetrics metrics = mClipbrd->fontMetrics();
  FitWindowToLayout(this, QSize(200, 100), QSize(72 * metrics.averageCharWidth(), 20 * metrics.lineSpacing()));
  KeepWindowPlace(this, kClipboardPlace, true, true);
  const QClipboard* clipboard = QGuiApplication::clipboard();
  const QMimeData* mime = clipboard != nullptr ? clipboard->mimeData() : nullptr;
  if (mime != nullptr && mime->hasText())
    mClipbrd->setPlainText(clipboard->text());
  else
    mClipbrd->clear();
}

