#pragma once
// The find-text window: created at start-up and kept for the whole run, so the text
// history and the options it will hold survive between searches.
#include <QWidget>

class TSearchWin : public QWidget {
  Q_OBJECT
 public:
  explicit TSearchWin(QWidget* parent = nullptr);
};

// The one instance while the program runs, else null.
extern TSearchWin* SearchWin;
