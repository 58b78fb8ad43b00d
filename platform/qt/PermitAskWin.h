#pragma once
// A question that does not wait: whether this user allows something that came from
// elsewhere (a program a reminder starts, the modules of a data package). It is a window of
// its own, never run in a loop of its own, so the timers, the alerts and the program's end go
// on while it is open. It is a dialog of the window it concerns, so the window manager keeps
// it above that window. "Нет" is the default button and has the focus: an Enter pressed by
// chance allows nothing. Closing the window answers nothing. It deletes itself when it
// closes.
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <memory>

namespace Ui {
class TPermitAskWin;
}

class TPermitAskWin : public QDialog {
  Q_OBJECT
 public:
  // question: plain text, shown as it is.
  TPermitAskWin(const QString& caption, const QString& question, QWidget* parent = nullptr);
  ~TPermitAskWin() override;

  // The question as shown.
  QString Question() const;

  // Makes the question a dialog of owner's window (null: a window of its own) and shows it
  // over that window (ShowOverOwner); a question shown already moves over. Over a modal
  // window it is modal to that window too: a window manager keeps a modal window's own
  // dialog above it only when that dialog is modal as well. It still holds up nothing but
  // that window.
  void MoveOver(QWidget* owner);
  // Shows the question over the window it belongs to (its parent's window): at once when
  // that window is on the screen, hidden or minimized, else as soon as it comes on the
  // screen (at most a few seconds later). A window manager keeps a dialog above its owner
  // only when it knew the owner as it put the dialog up.
  void ShowOverOwner();
  // Shown, or to be shown as soon as its owner is; not answered or closed yet.
  bool IsOpen() const;

  void bYesClick();
  void bNoClick();

 Q_SIGNALS:
  // The user answered; sent once, after the window has closed. Not sent when the window is
  // closed without an answer.
  void answered(bool allowed);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Answer(bool allowed);
  // Shows it now, once, unless it was answered meanwhile.
  void ShowNow();

  std::unique_ptr<Ui::TPermitAskWin> ui;
  bool FAnswered = false;
  bool FClosed = false;  // it is gone, answered or not; nothing shows it again
  // The owner's window it waits for to come on the screen, while it does, and how long at
  // most.
  QPointer<QWindow> FOwnerWindow;
  QTimer FOwnerWait;
};
