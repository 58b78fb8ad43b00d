/*
 * Builds a tray icon with its context menu and frame timer, and turns clicks on either into
 * signals. The class doesn't touch the main window: a listener acts on ShowHideRequested and
 * reports the new state through SetWindowShown. Timer ticks go through NextFrame to SetFrame,
 * which swaps the picture. Available decides both whether Show has an effect and whether
 * HideToTrayOrMinimize hides or minimises.
 */
#include "TrayIcon.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include "ImageLists.h"

namespace {

int gAvailable = -1;

}  // namespace

TTrayIcon::TTrayIcon(QObject* parent) : QObject(parent) {
  for (const QString& path : TrayFramePaths()) FFrames.emplace_back(path);

  // Created without a parent, so the destructor has to delete it.
  FMenu = new QMenu();
  FMenu->setObjectName(QStringLiteral("pTrayMenu"));
  FShowHide = FMenu->addAction(QString());
  FShowHide->setObjectName(QStringLiteral("mShowHide"));
  FMenu->addSeparator();
  FExit = FMenu->addAction(ImageMainIcon(imExit), QStringLiteral("Выход"));
  FExit->setObjectName(QStringLiteral("mExit"));
  // Fills in the item added above with empty text, starting from a hidden window.
  SetWindowShown(false);
  connect(FShowHide, &QAction::triggered, this, &TTrayIcon::ShowHideRequested);
  connect(FExit, &QAction::triggered, this, &TTrayIcon::ExitRequested);

  FIcon = new QSystemTrayIcon(this);
  FIcon->setObjectName(QStringLiteral("icTray"));
  FIcon->setToolTip(QStringLiteral("Vidorra 2.1"));
  FIcon->setContextMenu(FMenu);
  SetFrame(0);
  connect(FIcon, &QSystemTrayIcon::activated, this, &TTrayIcon::icTrayActivated);

  FAnimation = new QTimer(this);
  FAnimation->setObjectName(QStringLiteral("tTrayAnimation"));
  FAnimation->setInterval(kAnimationInterval);
  connect(FAnimation, &QTimer::timeout, this, &TTrayIcon::NextFrame);
}

TTrayIcon::~TTrayIcon() {
  // FIcon is a child object and outlives this body, so it must let go of the menu before the menu
  // is deleted.
  FIcon->setContextMenu(nullptr);
  delete FMenu;
}

bool TTrayIcon::Available() {
  if (gAvailable >= 0) return gAvailable != 0;
  return QSystemTrayIcon::isSystemTrayAvailable();
}

void TTrayIcon::SetAvailableForTests(int available) { gAvailable = available; }

void TTrayIcon::Show() {
  if (Available()) FIcon->show();
}

void TTrayIcon::Hide() { FIcon->hide(); }

void TTrayIcon::SetWindowShown(bool shown) {
  FShowHide->setText(shown ? QStringLiteral("Спрятать") : QStringLiteral("Восстановить"));
  FShowHide->setIcon(ImageMainIcon(shown ? imHide : imRestore));
}

QString TTrayIcon::Hint() const { return FIcon->toolTip(); }

void TTrayIcon::SetHint(const QString& hint) { FIcon->setToolTip(hint); }

bool TTrayIcon::Animate() const { return FAnimation->isActive(); }

void TTrayIcon::SetAnimate(bool animate) {
  // Starting a running timer would restart its interval, so repeated calls could hold back the
  // next frame.
  if (animate == Animate()) return;
  if (animate) {
    FAnimation->start();
  } else {
    FAnimation->stop();
    SetFrame(0);
  }
}

void TTrayIcon::NextFrame() {
  const int count = static_cast<int>(FFrames.size());
  // With three frames the order is 0, 1, 2, 0; the check avoids a remainder by zero when there are
  // none.
  SetFrame(count > 0 ? (FFrame + 1) % count : 0);
}

void TTrayIcon::SetFrame(int frame) {
  FFrame = frame;
  if (frame >= 0 && frame < static_cast<int>(FFrames.size())) FIcon->setIcon(FFrames[static_cast<std::size_t>(frame)]);
}

void TTrayIcon::icTrayActivated(QSystemTrayIcon::ActivationReason reason) {
  switch (reason) {
    case QSystemTrayIcon::Trigger:
      // Started before the signal, so time spent in directly connected slots counts towards the
      // double-click interval.
      FLastTrigger.start();
      Q_EMIT ShowHideRequested();
      return;
    case QSystemTrayIcon::DoubleClick:
      // Where the desktop reports the first click of a double click as an activation of
      // its own, that one has already toggled the window.
      if (FLastTrigger.isValid() && FLastTrigger.elapsed() <= QApplication::doubleClickInterval()) {
        // One activation absorbs one double click at most; another without a new Trigger toggles
        // again.
        FLastTrigger.invalidate();
        return;
      }
      Q_EMIT ShowHideRequested();
      return;
    default:
      return;
  }
}

// The result follows trayAvailable even when window is null.
THideResult HideToTrayOrMinimize(QWidget* window, bool trayAvailable) {
  if (trayAvailable) {
    if (window) window->hide();
    return THideResult::Hidden;
  }
  if (window && !window->isMinimized()) window->showMinimized();
  return THideResult::Minimized;
}

THideResult HideToTrayOrMinimize(QWidget* window) { return HideToTrayOrMinimize(window, TTrayIcon::Available()); }
