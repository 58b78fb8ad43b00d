#pragma once
// A data package in a temporary current folder, with the settings back at their defaults
// before and after every test, and files written and read as UTF-8 text stored in
// Windows-1251, as the program keeps them.
#include <string>
#include <string_view>

#include "DateTime.h"
#include "Encoding.h"
#include "Records.h"
#include "Settings.h"
#include "TempDir.h"
#include "Text1251.h"

class StoreTest : public IsolatedTest {
 protected:
  void SetUp() override {
    IsolatedTest::SetUp();
    DefaultIni();
  }
  void TearDown() override {
    plat::SetClock(nullptr);
    DefaultIni();
    IsolatedTest::TearDown();
  }
  // rel is relative to the current folder.
  void Put(std::string_view rel, std::string_view utf8) const {
    dir_.Write("work/" + std::string(rel), W(utf8));
  }
  std::string Get(std::string_view rel) const { return U8(dir_.Read("work/" + std::string(rel))); }
  bool Exists(std::string_view rel) const { return std::filesystem::exists(dir_ / ("work/" + std::string(rel))); }
};

// A category with its key phrases, both given in UTF-8.
inline TType Category(std::string_view title, std::string_view words, int image, bool enabled = true,
                      bool blackList = false) {
  TType t;
  t.FTitle = W(title);
  t.FWords = W(words);
  t.FImageIndex = image;
  t.FEnabled = enabled;
  t.FBlackList = blackList;
  return t;
}
