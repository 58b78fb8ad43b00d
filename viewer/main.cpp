#include <QApplication>

#include "MainWin.h"
#include "Resources.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  InitVidorraResources();
  QApplication::setApplicationName(QStringLiteral("Vidorra 2.1"));
  TMainWin win;
  win.show();
  return QApplication::exec();
}
