#pragma once
// The hourglass for the whole application while an object of this class lives: long work
// on the UI thread (reading a week, running a conversion) shows that the program is busy.
// Nested objects stack; each restores what was there before it.
#include <QApplication>

class TWaitCursor {
 public:
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};
