/*
 * Shows a small fixed-size window with a text line and a 0 to 100 bar, placed over its parent when
 * that is visible and otherwise on the primary screen. The destructor clears the global pointer if
 * it still names this window.
 */
#include "ProgressWin.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

TProgressWin* ProgressWin = nullptr;

TProgressWin::TProgressWin(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      stText(new QLabel(this)),
      pbProgress(new QProgressBar(this)) {
  setObjectName(QStringLiteral("ProgressWin"));
  setWindowTitle(QStringLiteral("Идет процесс..."));
  setFixedSize(289, 81);
  stText->setObjectName(QStringLiteral("stText"));
  stText->setTextFormat(Qt::PlainText);
  stText->setGeometry(8, 16, 273, 17);
  pbProgress->setObjectName(QStringLiteral("pbProgress"));
  pbProgress->setGeometry(8, 40, 273, 25);
  pbProgress->setRange(0, 100);
  pbProgress->setValue(0);
  pbProgress->setTextVisible(false);
  FCloseAtEnd = false;
  // Comes after setFixedSize because CenterOn measures rect().
  CenterOn(parent);
}

TProgressWin::~TProgressWin() {
  if (ProgressWin == this) ProgressWin = nullptr;
}

void TProgressWin::SetText(const QString& text) { stText->setText(text); }

void TProgressWin::CenterOn(const QWidget* other) {
  QRect area;
  if (other && other->isVisible())
    area = other->frameGeometry();
  else if (const QScreen* screen = QGuiApplication::primaryScreen())
    area = screen->availableGeometry();
  // A 289 by 81 window has its centre at (144, 40), so an area centre of (959, 519) moves it to
  // (815, 479). With no area it stays put.
  if (area.isValid()) move(area.center() - rect().center());
}
