#pragma once
// The program's icon in the desktop's tray: its still picture and the animation that tells
// of waiting alerts, its hint, and its menu with the show/hide and exit commands. A single
// activation and a double click both ask to show or hide the main window.
//
// Not every desktop has a tray. Without one a hidden window could never be brought back,
// so the window minimises instead (HideToTrayOrMinimize).
#include <QElapsedTimer>
#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>
#include <vector>

class QAction;
class QMenu;
class QTimer;
class QWidget;

class TTrayIcon : public QObject {
  Q_OBJECT
 public:
  static constexpr int kAnimationInterval = 200;  // ms per frame

  explicit TTrayIcon(QObject* parent = nullptr);
  ~TTrayIcon() override;

  // Whether the desktop has a tray to put the icon in. Tests may decide (1 yes, 0 no);
  // -1 asks the system again.
  static bool Available();
  static void SetAvailableForTests(int available);

  QSystemTrayIcon* icTray() const { return FIcon; }
  QMenu* pTrayMenu() const { return FMenu; }
  QAction* mShowHide() const { return FShowHide; }
  QAction* mExit() const { return FExit; }

  // Puts the icon into the tray (when there is one) or takes it out.
  void Show();
  void Hide();
  // The show/hide item names what it will do: "Спрятать" while the main window is shown,
  // "Восстановить" while it is hidden.
  void SetWindowShown(bool shown);

  QString Hint() const;
  void SetHint(const QString& hint);

  bool Animate() const;
  // On: the frames follow each other every 200 ms. Off: back to the still picture.
  void SetAnimate(bool animate);
  int Frame() const { return FFrame; }
  // One step of the animation.
  void NextFrame();

  // What an activation of the icon does: a single activation or a double click asks to show
  // or hide; the double click that follows a single activation at once is the same
  // gesture, so it does not toggle a second time.
  void icTrayActivated(QSystemTrayIcon::ActivationReason reason);

 Q_SIGNALS:
  void ShowHideRequested();
  void ExitRequested();

 private:
  void SetFrame(int frame);

  QSystemTrayIcon* FIcon = nullptr;
  QMenu* FMenu = nullptr;
  QAction* FShowHide = nullptr;
  QAction* FExit = nullptr;
  QTimer* FAnimation = nullptr;
  std::vector<QIcon> FFrames;
  int FFrame = 0;
  QElapsedTimer FLastTrigger;
};

enum class THideResult { Hidden, Minimized };
// Hides the window into the tray when there is one, else minimises it.
THideResult HideToTrayOrMinimize(QWidget* window, bool trayAvailable);
THideResult HideToTrayOrMinimize(QWidget* window);
