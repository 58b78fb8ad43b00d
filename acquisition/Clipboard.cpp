#include "Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "WindowPlace.h"

namespace {
constexpr char kPlace[] = "ViewClipbrd";
}

TClipboardWin::TClipboardWin(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ClipboardWin"));
  setWindowTitle(QStringLiteral(u"Буфер обмена"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  setMinimumSize(200, 100);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  mClipbrd = new QPlainTextEdit(this);
  mClipbrd->setObjectName(QStringLiteral("mClipbrd"));
  mClipbrd->setReadOnly(true);
  mClipbrd->setLineWrapMode(QPlainTextEdit::NoWrap);
  mClipbrd->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mClipbrd->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QPalette palette = mClipbrd->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Window));
  mClipbrd->setPalette(palette);
  layout->addWidget(mClipbrd);
  FormCreate();
}

TClipboardWin::~TClipboardWin() = default;

void TClipboardWin::FormCreate() {
  ReadWindowPlace(this, kPlace, true);
  const QClipboard* clipboard = QGuiApplication::clipboard();
  const QMimeData* mime = clipboard != nullptr ? clipboard->mimeData() : nullptr;
  if (mime != nullptr && mime->hasText())
    mClipbrd->setPlainText(clipboard->text());
  else
    mClipbrd->clear();
}

void TClipboardWin::FormClose() {
  if (FClosed) return;
  FClosed = true;
  WriteWindowPlace(this, kPlace, true, true);
}

void TClipboardWin::done(int r) {
  FormClose();
  QDialog::done(r);
}
