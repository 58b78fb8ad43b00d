#include "MainWin.h"

TMainWin::TMainWin(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("MainWin"));
  setWindowTitle(QStringLiteral("Quarvel Vidorra 2.1"));
  setMinimumSize(200, 200);
}
