#pragma once
// A program folder for the update tests: a folder of its own beside an isolated test's
// current folder (so a path taken from the current folder would miss it), the settings at
// their defaults with ProgramDir pointing at it, files whose dates the tests set, a folder
// outside it that nothing may touch, and a picture of a whole tree to compare.
#include <sys/stat.h>
#include <sys/time.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "Settings.h"
#include "TempDir.h"
#include "Text1251.h"

class UpdateTest : public IsolatedTest {
 protected:
  void SetUp() override {
    IsolatedTest::SetUp();
    DefaultIni();
    oldProgramDir_ = ProgramDir;
    std::filesystem::create_directories(Prog());
    std::filesystem::create_directories(Outside());
    ProgramDir = dir_.str() + "Vidorra/";
  }
  void TearDown() override {
    ProgramDir = oldProgramDir_;
    DefaultIni();
    IsolatedTest::TearDown();
  }

  std::filesystem::path Prog() const { return dir_.path() / "Vidorra"; }
  std::filesystem::path Outside() const { return dir_.path() / "outside"; }
  std::filesystem::path Stage() const { return Prog() / "~VDRUPD.TMP"; }

  // A file of the program folder; text given in UTF-8 is stored as Windows-1251.
  void Put(std::string_view rel, std::string_view utf8) const {
    dir_.Write("Vidorra/" + std::string(rel), W(utf8));
  }
  std::string Get(std::string_view rel) const { return dir_.Read("Vidorra/" + std::string(rel)); }
  bool Exists(std::string_view rel) const {
    return std::filesystem::exists(std::filesystem::symlink_status(Prog() / std::string(rel)));
  }

  // Sets the last-write time of a file of the program folder to noon (local time) of a day.
  void Date(std::string_view rel, int year, int month, int day) const {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    const struct timeval times[2] = {{t, 0}, {t, 0}};
    ::lutimes((Prog() / std::string(rel)).c_str(), times);
  }

  // Every entry below a folder, links not followed: relative path -> "file:<bytes>",
  // "dir" or "link:<target>".
  static std::map<std::string, std::string> Tree(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> tree;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      const std::string rel = it->path().lexically_relative(root).string();
      const fs::file_status st = it->symlink_status();
      if (fs::is_symlink(st)) {
        tree[rel] = "link:" + fs::read_symlink(it->path()).string();
      } else if (fs::is_directory(st)) {
        tree[rel] = "dir";
      } else {
        tree[rel] = "file:" + ReadBytes(it->path());
      }
    }
    return tree;
  }

 private:
  std::string oldProgramDir_;
};
