/*
 * Shows a small progress window of fixed size, centred over its parent or the primary screen. The
 * size is settled before centring, because CenterOn works from it.
 */
#include "ProgressWin.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

#include "PlainText.h"
#include "WindowFit.h"
#include "ui_ProgressWin.h"

TProgressWin* ProgressWin = nullptr;

TProgressWin::TProgressWin(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ui(new Ui::TProgressWin) {
  ui->setupUi(this);
  setObjectName(QStringLiteral("ProgressWin"));
  // The form's 289 x 81, or more when the font needs it; the text line never widens it.
  FitWindowToLayout(this, QSize(289, 81));
  setFixedSize(size());
  FCloseAtEnd = false;
  CenterOn(parent);
}

TProgressWin::~TProgressWin() {
  // Another window may be the current one by now; its pointer must survive this destructor.
  if (ProgressWin == this) ProgressWin = nullptr;
}

QLabel* TProgressWin::TextLabel() const { return ui->stText; }

QProgressBar* TProgressWin::ProgressBar() const { return ui->pbProgress; }

void TProgressWin::SetText(const QString& text) { SetPlainText(ui->stText, text); }

void TProgressWin::CenterOn(const QWidget* other) {
  QRect area;
  if (other && other->isVisible())
    area = other->frameGeometry();
  else if (const QScreen* screen = QGuiApplication::primaryScreen())
    area = screen->availableGeometry();
  // For a 289 x 81 window over an 800 x 600 area at (100, 100), (499, 399) - (144, 40) gives (355,
  // 359).
  if (area.isValid()) move(area.center() - rect().center());
}
