#pragma once
// The reminder list window: created at start-up and kept for the whole run; the reminder
// timer of the main window works on its list.
#include <QWidget>

class TRemindWin : public QWidget {
  Q_OBJECT
 public:
  explicit TRemindWin(QWidget* parent = nullptr);
};

// The one instance while the program runs, else null.
extern TRemindWin* RemindWin;
