/*
 * Points the program's globals at a "work/" folder inside the test's own directory, with default
 * settings and a clock set to 13 March 2024, 12:10, and puts the saved values back afterwards. The
 * helpers convert text between UTF-8 and the program's encoding.
 */
#include "ProgramFolder.h"

#include "Settings.h"
#include "Text1251.h"

namespace fs = std::filesystem;

void ProgramFolderTest::SetUp() {
  IsolatedTest::SetUp();
  savedProgramDir_ = ProgramDir;
  savedFirstRun_ = FirstRun;
  ProgramDir = dir_.str() + "work/";
  FirstRun = false;
  DefaultIni();
  clock_.Set(plat::EncodeDate(2024, 3, 13) + plat::EncodeTime(12, 10));
  plat::SetClock(&clock_);
}

void ProgramFolderTest::TearDown() {
  plat::SetClock(nullptr);
  DefaultIni();
  ProgramDir = savedProgramDir_;
  FirstRun = savedFirstRun_;
  IsolatedTest::TearDown();
}

void ProgramFolderTest::WriteText(std::string_view rel, std::string_view utf8) const {
  std::string text;
  for (char c : W(utf8)) {
    // Only a bare "\n" gains a "\r": "a\nb\r\n" is written as "a\r\nb\r\n".
    if (c == '\n' && (text.empty() || text.back() != '\r')) text += '\r';
    text += c;
  }
  dir_.Write("work/" + std::string(rel), text);
}

std::string ProgramFolderTest::ReadText(std::string_view rel) const {
  std::string text;
  // Drops each "\r", so tests can compare with plain "\n" text.
  for (char c : dir_.Read("work/" + std::string(rel)))
    if (c != '\r') text += c;
  return U8(text);
}

void ProgramFolderTest::Place(const fs::path& file, std::string_view rel) const {
  const fs::path target = ProgramFolder() / fs::path(std::string(rel));
  fs::create_directories(target.parent_path());
  fs::copy_file(file, target, fs::copy_options::overwrite_existing);
}
