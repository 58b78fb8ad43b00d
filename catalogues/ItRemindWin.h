#pragma once
// The reminder editor: one reminder's date and time, kind (once, every day, one weekday),
// text, and the wave file to play and the program to launch when it fires. OK copies the
// controls into FReminder; the reminder list takes it from there.
#include <QDialog>
#include <memory>
#include <string>

#include "DateTime.h"
#include "Records.h"
#include "Reminders.h"

class QAbstractButton;
class QLineEdit;
namespace Ui {
class TItRemindWin;
}

class TItRemindWin : public QDialog {
  Q_OBJECT
 public:
  // FormCreate: the time and weekday choices, today and now, the extended rows as last time,
  // the general reminder sound.
  explicit TItRemindWin(QWidget* parent = nullptr);
  ~TItRemindWin() override;

  // What OK writes; the creator reads it after OK.
  TReminder FReminder;
  // The list entry being edited; 0 for a new reminder.
  TRemindId FEditId = 0;

  // Prefill for a new reminder.
  void SetDate(TDateTime date);
  // Adds a time text to the choices in its sorted place and selects it.
  void AddTimeChoice(const std::string& timeText);
  void SetText(const std::string& text);
  void SetWeekDay(int dayIndex);
  // Prefill from an existing reminder: every field.
  void Prefill(const TReminder& r);

  // Shows or hides the sound and launch rows.
  void More(bool show);

  void rbButsClick();
  void cbSoundClick();
  void cbLaunchClick();
  void sbTestSoundClick();
  void sbTestLaunchClick();
  void tbMoreClick();
  void bOKClick();

  // A window never placed opens centred over the window the user works in.
  void setVisible(bool visible) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Browse(QLineEdit* edit, const QString& filter);
  // A file box grows with its text (no wider than the screen leaves it), so a long path
  // shows whole; a window grown off the screen's edge is moved back onto it.
  void FitFileBox(QLineEdit* box);
  // A shown window that grew is moved back onto the screen, frame and all (ApplyFormPos).
  void KeepOnScreen();
  // False, after telling the user, when a text that OK would write holds characters the
  // reminder file's Windows-1251 cannot spell.
  bool CheckSpelling();

  std::unique_ptr<Ui::TItRemindWin> ui;
};

// The editor while it edits an entry of the list, else null.
extern TItRemindWin* ItRemindWin;
