#include "SplashWin.h"

#include <QGuiApplication>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>

#include "ImageLists.h"

TSplashWin* SplashWin = nullptr;

void SplashStep() {
  if (SplashWin) SplashWin->Step();
}

TSplashWin::TSplashWin(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      pbSplash(new QProgressBar(this)) {
  setObjectName(QStringLiteral("SplashWin"));
  setFixedSize(130, 150);
  setCursor(Qt::BusyCursor);
  FPicture.load(BitmapPath(QStringLiteral("SPLASH")));
  pbSplash->setObjectName(QStringLiteral("pbSplash"));
  pbSplash->setGeometry(3, 131, 124, 13);
  pbSplash->setTextVisible(false);
  pbSplash->setRange(0, kSteps);
  pbSplash->setValue(0);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
}

void TSplashWin::Step() {
  // The bar would repaint itself at once, and the whole picture after it: it is painted once,
  // with the part of the picture it lies on, the only part that changes.
  pbSplash->setUpdatesEnabled(false);
  pbSplash->setValue(pbSplash->value() + 1);
  pbSplash->setUpdatesEnabled(true);
  if (isVisible()) repaint(pbSplash->geometry());
}

void TSplashWin::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (FPicture.isNull()) {
    p.fillRect(rect(), palette().window());
    return;
  }
  p.drawPixmap(rect(), FPicture);
}
