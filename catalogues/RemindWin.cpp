#include "RemindWin.h"

TRemindWin* RemindWin = nullptr;

TRemindWin::TRemindWin(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("RemindWin"));
  setWindowTitle(QStringLiteral("Список напоминаний"));
  setMinimumHeight(100);
}
