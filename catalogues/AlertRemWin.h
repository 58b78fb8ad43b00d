#pragma once
// The alert window: a top-level window of its own that shows the reminders as they fire.
#include <QWidget>

class TAlertRemWin : public QWidget {
  Q_OBJECT
 public:
  explicit TAlertRemWin(QWidget* parent = nullptr);
};

// The one instance while the program runs, else null.
extern TAlertRemWin* AlertRemWin;
