#pragma once
// The main window over a data package of three stored weeks (04.03, 11.03 and 25.03.2024,
// each with its checksums) and two channels, the clock on Wednesday 13.03.2024, so the week
// of 11.03.2024 is shown.
#include <QListWidget>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "MainWindowTest.h"

class WeeksTest : public MainWindowTest {
 protected:
  void SetUp() override;

  // The data package folder, and a week folder of it, as paths for the file system.
  std::filesystem::path Package() const { return ProgramFolder() / "Data" / "Default"; }
  std::filesystem::path Week(std::string_view name) const { return Package() / std::string(name); }
  // A folder of the test outside the program folder.
  std::filesystem::path Outside(std::string_view name) const { return dir_.path() / std::string(name); }
  // Writes the week files of the fixture's weeks and their checksums.
  void WriteWeek(std::string_view week, std::string_view date, std::string_view utf8Title) const;
};

// The names of a folder's entries, sorted ("sub/" for a folder, "name@" for a link).
std::vector<std::string> Entries(const std::filesystem::path& folder);
// Ticks (or unticks) the entries of the check list whose text begins with the Monday.
void Tick(QListWidget& list, std::string_view monday, bool on = true);
