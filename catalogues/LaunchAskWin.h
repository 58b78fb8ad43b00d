#pragma once
// The question a reminder's launch asks when this user has not said yet whether it may run,
// and the launches of fired reminders that go through it. The question does not wait: the
// timer, the alert window and the program's end go on while it is open. "Да" allows the
// launch and runs it, "Нет" refuses it; both are remembered (LaunchPermits). Closing the
// question answers nothing: the launch does not run and is asked about the next time.
#include <QDialog>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class TLaunchAskWin;
}

class TLaunchAskWin : public QDialog {
  Q_OBJECT
 public:
  // launchText: the reminder's program text; reminderText: its text (both Windows-1251).
  TLaunchAskWin(const std::string& launchText, const std::string& reminderText, QWidget* parent = nullptr);
  ~TLaunchAskWin() override;

  const std::string& LaunchText() const { return FLaunchText; }
  // The question as shown.
  QString Question() const;

  void bYesClick();
  void bNoClick();

  // The user answered: allowed or not. Not sent when the window is closed without an answer.
  std::function<void(bool allowed)> OnAnswer;

 private:
  std::unique_ptr<Ui::TLaunchAskWin> ui;
  std::string FLaunchText;
  void Answer(bool allowed);
};

class TReminderLaunches {
 public:
  // run starts a program text (the main window's RunProg); owner: the windows of the
  // questions belong to it.
  TReminderLaunches(std::function<void(const std::string& text)> run, QWidget* owner);
  ~TReminderLaunches();
  TReminderLaunches(const TReminderLaunches&) = delete;
  TReminderLaunches& operator=(const TReminderLaunches&) = delete;

  // A reminder fired with this launch: it runs when allowed, asks when not answered yet (one
  // question per launch at a time), and does nothing when refused.
  void Fire(const std::string& launchText, const std::string& reminderText);
  // The questions open now.
  std::vector<TLaunchAskWin*> Questions() const;

 private:
  std::function<void(const std::string&)> FRun;
  QPointer<QWidget> FOwner;
  std::map<std::string, QPointer<TLaunchAskWin>> FAsking;  // by launch text
};
