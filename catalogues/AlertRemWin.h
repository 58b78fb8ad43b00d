#pragma once
// The alert window: shows the reminders as they fire. The one instance of the run keeps the
// waiting alerts in a queue (by reminder id, the newest on show), lets the user put one off,
// repeats the general reminder sound while alerts wait and has the tray icon count them;
// when the last one is closed the reminder list clears its finished entries and saves.
// Another instance serves as a read-only view of one reminder.
#include <QDialog>
#include <memory>

#include "Reminders.h"

class QTimer;
namespace Ui {
class TAlertRemWin;
}

class TAlertRemWin : public QDialog {
  Q_OBJECT
 public:
  explicit TAlertRemWin(QWidget* parent = nullptr);
  ~TAlertRemWin() override;

  // A reminder of the list has fired. The window comes up unless alerts only sound.
  void ActionAlert(TRemindId id);
  // Brings the window with the waiting alerts up and the program to the front.
  void ShowWaiting();
  // Shows the entry (an id that names no entry keeps the texts shown) and the count on OK.
  void ViewAlert(TRemindId id);
  // Makes this window a read-only view of the entry; the caller shows it modally.
  void ShowAlert(TRemindId id);
  // The entry left the reminder list: its waiting alerts go too.
  void EntryDeleted(TRemindId id);
  // The program ends: from now on a close only hides the window. The waiting alerts are not
  // answered by it, so their reminders are saved as they are.
  void ProgramEnds();

  const TAlertQueue& Queue() const { return FQueue; }
  QTimer* TimeOutTimer() const { return tTimeOut; }

  void bOKClick();
  void bRemindAgainClick();
  void tTimeOutTimer();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  // The last waiting alert has gone: back to idle, and the list clears its finished entries.
  void AlertsDone();
  void TrayCount();

  std::unique_ptr<Ui::TAlertRemWin> ui;
  TAlertQueue FQueue;
  QTimer* tTimeOut = nullptr;
  int FTimeOutTag = 0;
  bool FEnding = false;
};

// The one instance while the program runs, else null.
extern TAlertRemWin* AlertRemWin;
