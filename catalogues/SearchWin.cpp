#include "SearchWin.h"

TSearchWin* SearchWin = nullptr;

TSearchWin::TSearchWin(QWidget* parent) : QWidget(parent, Qt::Dialog) {
  setObjectName(QStringLiteral("SearchWin"));
  setWindowTitle(QStringLiteral("Найти на странице"));
  resize(305, 121);
}
