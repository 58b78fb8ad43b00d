#pragma once
// The real main window over a program folder on a set clock (ProgramFolderTest), with no
// system tray unless a test says otherwise. The test writes the data package it needs before
// it makes the window.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "GuiTestSupport.h"
#include "MainWin.h"
#include "ProgramFolder.h"
#include "Text1251.h"

class MainWindowTest : public ProgramFolderTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A main window on the program folder's data package, shown unless asked otherwise.
  std::unique_ptr<TMainWin> NewMainWin(bool show = true) const;
  // The search and reminder list windows that start-up makes beside the main window, in the
  // globals the main window reaches them by; freed when the test ends.
  void NewOtherWindows() const;
};

// The programme list as the user reads it: the row of a title (-1 when none shows it), and
// every title shown, sorted, in UTF-8.
int RowOf(const TMainWin& win, std::string_view utf8Title);
std::vector<std::string> Titles(const TMainWin& win);
