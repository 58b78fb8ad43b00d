// The main window's change of data package: what it holds of the package it leaves is
// written there first, then everything it shows of a package is read from the new one, so
// no list read from one package is ever written into another's files.
#include <QSignalBlocker>
#include <optional>

#include "ChannelBox.h"
#include "ImageLibs.h"
#include "MainWin.h"
#include "RemindWin.h"

void TMainWin::LeavePackage() {
  DisposeViewData(false);
  WriteMainPos();
}

void TMainWin::ReadPackage() {
  ReadMainPos();
  // The channel view, the column layout and today's alert list are rebuilt below.
  FLastChannel = -1;
  FColumnMode = -1;
  FNav.SetTodayDay(-1);

  DisposeChannels();
  FStore.DropWeek();
  FStore.FDayList.Clear();
  DisposeWeeks();
  // A package without a favourites file must not go on showing the levels of the last one.
  FFavorWords = {};
  FFavorFilter = {};

  // Read as at start: each image library opened once for all the pictures.
  std::optional<TImageLibraryScope> libraries(std::in_place);
  ReadChannels();
  {
    const QSignalBlocker block(cbChannel);
    cbChannel->setCurrentIndex(cbChannel->count() > 0 ? 0 : -1);
  }
  ReadWeek();
  ReadTypes();
  ReadFavorites();
  ReadMacros();
  libraries.reset();
  AskAboutPackageLibraries();
  // Reminders belong to their package too; the list of the one left was saved there.
  if (RemindWin) RemindWin->ReadList(Ini.DirOfData);

  tNewDayTimer();
  FLastChannel = -1;
  cbChannelChange();
  ReadBands();
}
