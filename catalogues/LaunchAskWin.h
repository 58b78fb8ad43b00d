#pragma once
// The question a reminder's launch asks when this user has not said yet whether it may run,
// and the launches of fired reminders that go through it. The question does not wait: the
// timer, the alert window and the program's end go on while it is open. "Да" allows the
// launch and runs exactly what the question showed, "Нет" refuses it; both are remembered
// for that program file (LaunchPermits). Closing the question answers nothing: the launch
// does not run and is asked about the next time. The question is a dialog of the window the
// user sees the reminder in, so the window manager keeps it above that window: the alert
// window while it shows, else the main window while that shows; with neither on the screen
// (hidden in the tray, minimized) it is a window of its own. It follows them as they come
// and go.
#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "LaunchPermits.h"
#include "PermitAskWin.h"

class TLaunchAskWin : public TPermitAskWin {
  Q_OBJECT
 public:
  // target: the launch as resolved when asking; reminderText: the reminder's text
  // (Windows-1251).
  TLaunchAskWin(const TLaunchTarget& target, const std::string& reminderText, QWidget* parent = nullptr);

  const TLaunchTarget& Target() const { return FTarget; }

 private:
  TLaunchTarget FTarget;
};

class TReminderLaunches {
 public:
  // run starts a resolved launch (RunLaunchTarget); owner: the main window, which the
  // questions belong to while it shows and the alert window (AlertRemWin) does not.
  TReminderLaunches(std::function<void(const TLaunchTarget&)> run, QWidget* owner);
  ~TReminderLaunches();
  TReminderLaunches(const TReminderLaunches&) = delete;
  TReminderLaunches& operator=(const TReminderLaunches&) = delete;

  // A reminder fired with this launch text: it is resolved once; the launch runs when
  // allowed, asks when not answered yet (one question per launch at a time), and does
  // nothing when refused.
  void Fire(const std::string& launchText, const std::string& reminderText);
  // The questions open now.
  std::vector<TLaunchAskWin*> Questions() const;
  // The questions it keeps track of: the open ones, and those closed a moment ago until they
  // are deleted; an ended question is let go.
  std::size_t QuestionEntries() const { return FAsking.size(); }

 private:
  void Answered(const std::string& key, const TLaunchTarget& target, bool allowed);
  // The window the questions belong to now: the alert window while it shows, else the main
  // window while that shows, else none.
  QWidget* OwnerNow() const;
  // Every open question over the window it belongs to now.
  void FollowWindows();

  // The receiver of every question's signals, and the watch on the main and alert windows as
  // they show, hide and are minimized: a question that outlives this object, an answered one
  // its owner still holds, then calls nothing of it.
  class TReceiver : public QObject {
   public:
    explicit TReceiver(TReminderLaunches& launches) : FLaunches(launches) {}
    bool eventFilter(QObject* watched, QEvent* event) override;

   private:
    TReminderLaunches& FLaunches;
  };

  std::function<void(const TLaunchTarget&)> FRun;
  QPointer<QWidget> FOwner;
  // The alert window watched, once there was one.
  QPointer<QWidget> FAlertWindow;
  // The questions by LaunchSubject: each leaves as it is answered or destroyed (one closed
  // unanswered stays until it is deleted, and asks nothing meanwhile).
  std::map<std::string, TLaunchAskWin*> FAsking;
  TReceiver FReceiver{*this};
};
