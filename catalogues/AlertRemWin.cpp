#include "AlertRemWin.h"

TAlertRemWin* AlertRemWin = nullptr;

TAlertRemWin::TAlertRemWin(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("AlertRemWin"));
  setWindowTitle(QStringLiteral("Напоминание"));
  setMinimumSize(337, 220);
  resize(337, 266);
}
