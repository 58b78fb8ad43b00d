#pragma once
// A program folder for the tests that run the program over its own files. "work/" in the
// test's temporary folder, which IsolatedTest also makes the current folder, is the program
// folder (ProgramDir); the settings stand at their defaults with the first start behind
// them, and the clock stands at Wednesday 13.03.2024 12:10, so the week shown is the one of
// Monday 11.03.2024 ("Data/Default/11.03.2024/"). Each test writes the files it needs.
#include <filesystem>
#include <string>
#include <string_view>

#include "DateTime.h"
#include "TempDir.h"

class ProgramFolderTest : public IsolatedTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The program folder, as a path for the file system.
  std::filesystem::path ProgramFolder() const { return dir_.path() / "work"; }

  // Writes a text file of the program folder (rel from it, with "/") as the program keeps
  // its files: Windows-1251 with CR LF line ends, from UTF-8 with "\n" or "\r\n".
  void WriteText(std::string_view rel, std::string_view utf8) const;
  // A text file of the program folder as UTF-8 with "\n" line ends.
  std::string ReadText(std::string_view rel) const;
  // Copies a built file (a module, a converter's own files) to rel in the program folder,
  // making the folders and replacing a file that is there.
  void Place(const std::filesystem::path& file, std::string_view rel) const;

  plat::ManualClock clock_;

 private:
  std::string savedProgramDir_;
  bool savedFirstRun_ = false;
};
