#include "WholeFrame.h"

#include <QAbstractScrollArea>

void KeepFrameWhole(QAbstractScrollArea* box) {
  if (!box) return;
  box->setBackgroundRole(QPalette::Base);
  box->setAutoFillBackground(true);
  box->viewport()->setAutoFillBackground(false);
}
