#pragma once
// The start-up picture with a bar that counts the steps of the start.
#include <QPixmap>
#include <QWidget>

class QProgressBar;

class TSplashWin : public QWidget {
  Q_OBJECT
 public:
  // The start counts 4 steps of the program entry and 9 of the main window's creation.
  static constexpr int kSteps = 13;

  explicit TSplashWin(QWidget* parent = nullptr);

  QProgressBar* ProgressBar() const { return pbSplash; }
  // Advances the bar by one and repaints at once: the event loop is not running yet.
  void Step();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap FPicture;
  QProgressBar* pbSplash;
};

// The splash window during start-up; null when started without one.
extern TSplashWin* SplashWin;

// One step of the start; nothing without a splash window.
void SplashStep();
