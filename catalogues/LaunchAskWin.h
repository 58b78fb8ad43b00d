#pragma once
// The question a reminder's launch asks when this user has not said yet whether it may run,
// and the launches of fired reminders that go through it. The question does not wait: the
// timer, the alert window and the program's end go on while it is open. "Да" allows the
// launch and runs exactly what the question showed, "Нет" refuses it; both are remembered
// for that program file (LaunchPermits). Closing the question answers nothing: the launch
// does not run and is asked about the next time.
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
  // run starts a resolved launch (RunLaunchTarget); owner: the windows of the questions
  // belong to it.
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
  // The questions it keeps track of: the open ones, since an ended question is let go.
  std::size_t QuestionEntries() const { return FAsking.size(); }

 private:
  void Answered(const std::string& key, const TLaunchTarget& target, bool allowed);

  std::function<void(const TLaunchTarget&)> FRun;
  QPointer<QWidget> FOwner;
  // The open questions by LaunchSubject: each leaves as it is answered or destroyed.
  std::map<std::string, TLaunchAskWin*> FAsking;
  // The receiver of every question's signals: a question that outlives this object, an
  // answered one its owner still holds, then calls nothing of it.
  QObject FReceiver;
};
