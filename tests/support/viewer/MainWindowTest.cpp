/*
 * Gives each main window test a fixed tray state and clears the global side windows afterwards,
 * and reads list titles by converting between the rows' own encoding and UTF-8.
 */
#include "MainWindowTest.h"

#include <QCoreApplication>

#include <algorithm>

#include "RemindWin.h"
#include "SearchWin.h"
#include "frame/TrayIcon.h"

void MainWindowTest::SetUp() {
  ProgramFolderTest::SetUp();
  TTrayIcon::SetAvailableForTests(0);
}

void MainWindowTest::TearDown() {
  delete RemindWin;
  // Nulled so that no later test in the same process reaches the freed window through the global.
  RemindWin = nullptr;
  delete SearchWin;
  SearchWin = nullptr;
  TTrayIcon::SetAvailableForTests(-1);
  ProgramFolderTest::TearDown();
}

std::unique_ptr<TMainWin> MainWindowTest::NewMainWin(bool show) const {
  auto win = std::make_unique<TMainWin>();
  if (show) {
    win->show();
    QCoreApplication::processEvents();
  }
  return win;
}

void MainWindowTest::NewOtherWindows() const {
  SearchWin = new TSearchWin();
  RemindWin = new TRemindWin();
}

int RowOf(const TMainWin& win, std::string_view utf8Title) {
  const std::string title = W(utf8Title);
  const auto& rows = win.Rows();
  // With duplicate titles the first row wins.
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].Title == title) return static_cast<int>(i);
  return -1;
}

std::vector<std::string> Titles(const TMainWin& win) {
  std::vector<std::string> titles;
  for (const TListRow& row : win.Rows()) titles.push_back(U8(row.Title));
  // Byte order of the UTF-8 text, whatever the row order; duplicates stay.
  std::sort(titles.begin(), titles.end());
  return titles;
}
