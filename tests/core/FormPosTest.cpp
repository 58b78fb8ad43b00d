/*
 * Checks how window places are read from and written to the desktop.cfg of a data package, and how
 * a stored place is moved so that it fits the screens. The fixture points the global Ini.DirOfData
 * at an empty package folder, with a default package folder beside it. Tests then put a file there
 * or let WriteFormPos make one, and compare what ReadFormPos fills in or what keys the section
 * holds. Relative paths and paths under "work/" in dir_ name the same files. The screen fitting
 * takes all its input as arguments, so its test needs no folders.
 */
#include "FormPos.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "Canary.h"
#include "IniFile.h"
#include "Settings.h"
#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

// Ini is global and outlives each test, so the old DirOfData is saved and put back. The base
// set-up has to run first, because the relative folders made after it must land in the test's own
// working folder.
class FormPosTest : public IsolatedTest {
 protected:
  void SetUp() override {
    IsolatedTest::SetUp();
    savedDirOfData_ = Ini.DirOfData;
    Ini.DirOfData = "Data\\Pkg\\";
    fs::create_directories("Data/Pkg");
    fs::create_directories("Data/Default");
  }
  void TearDown() override {
    Ini.DirOfData = savedDirOfData_;
    IsolatedTest::TearDown();
  }

  // The keys a section holds, in file order, as "key=value".
  std::vector<std::string> Section(const std::string& section) const {
    // Opens the file anew on each call, so the tests compare what is on disk. The order of the
    // keys counts in the comparison.
    return plat::TIniFile("Data\\Pkg\\desktop.cfg").ReadSectionValues(section);
  }

 private:
  std::string savedDirOfData_;
};

}  // namespace

// Found by gtest through the record's namespace.
static void PrintTo(const TFormPos& p, std::ostream* os) {
  *os << "{L" << p.Left << " T" << p.Top << " H" << p.Height << " W" << p.Width << (p.Maximized ? " max}" : "}");
}

TEST_F(FormPosTest, ReadTakesTheDefaultPackageUntilThePackageHasItsOwnFile) {
  dir_.Write("work/Data/Default/desktop.cfg", "[Channels]\r\nLeft=5\r\nTop=6\r\nHeight=300\r\nWidth=400\r\n");
  // Maximized goes in as true and comes out false, because the file has no such key. The four
  // numbers all come from the default package.
  TFormPos pos{1, 2, 3, 4, true};
  ReadFormPos("Channels", pos);
  EXPECT_EQ(pos, (TFormPos{5, 6, 300, 400, false}));

  // The write gives the package its own file; the default package's file, read so far, must stay
  // byte for byte the same.
  WriteFormPos("Channels", TFormPos{50, 60, 310, 410, false}, true, false);
  EXPECT_EQ(dir_.Read("work/Data/Default/desktop.cfg"), "[Channels]\r\nLeft=5\r\nTop=6\r\nHeight=300\r\nWidth=400\r\n");
  pos = TFormPos{};
  ReadFormPos("Channels", pos);
  EXPECT_EQ(pos, (TFormPos{50, 60, 310, 410, false}));

  // With its own file, the package's file alone counts, even where it lacks a section.
  pos = TFormPos{1, 2, 3, 4, false};
  dir_.Write("work/Data/Default/desktop.cfg", "[Search]\r\nLeft=7\r\n");
  ReadFormPos("Search", pos);
  EXPECT_EQ(pos, (TFormPos{1, 2, 3, 4, false}));
}

TEST_F(FormPosTest, ReadKeepsTheCallersValuesWhereTheFileHasNone) {
  dir_.Write("work/Data/Pkg/desktop.cfg",
             "[ReminderItem]\r\nLeft=abc\r\nTop=70\r\nMaximized=2\r\n"
             "[Notes]\r\nHeight=120\r\n"
             "[Odd]\r\nMaximized=yes\r\n");
  // The separator in "Reminder\Item" is dropped, so section ReminderItem is read. Each number is
  // replaced on its own: Top becomes 70 while Height and Width, which the section lacks, stay 30
  // and 40. Maximized=2 counts as true.
  TFormPos pos{10, 20, 30, 40, false};
  ReadFormPos("Reminder\\Item", pos);
  EXPECT_EQ(pos, (TFormPos{10, 70, 30, 40, true}));  // "abc" is no number: Left kept

  pos = TFormPos{-1, -1, 99, -1, true};
  ReadFormPos("Notes", pos);
  EXPECT_EQ(pos, (TFormPos{-1, -1, 120, -1, false}));  // Maximized always starts false

  // "yes" is not a number, so Maximized ends up false although the caller passed true. A section
  // that is absent altogether leaves the four numbers alone too.
  pos = TFormPos{1, 1, 1, 1, true};
  ReadFormPos("Odd", pos);
  EXPECT_FALSE(pos.Maximized);
  ReadFormPos("Missing", pos);
  EXPECT_EQ(pos, (TFormPos{1, 1, 1, 1, false}));

  fs::remove("Data/Pkg/desktop.cfg");
  pos = TFormPos{1, 2, 3, 4, true};
  ReadFormPos("Notes", pos);  // no file anywhere
  EXPECT_EQ(pos, (TFormPos{1, 2, 3, 4, false}));
}

TEST_F(FormPosTest, WriteStoresWhatTheRecordCarries) {
  // The flag passed to the call decides what Maximized is stored as, not the record's own field:
  // "Main" carries true and stores 0. A field of -1 has no value and gets no key, and without
  // withSize the sizes are left out. A record with a single size and nothing else stores that key
  // alone, as Height=120, while two sizes, or no values at all, bring Maximized=0 along.
  struct Case {
    const char* name;
    TFormPos pos;
    bool withSize, maximized;
    std::vector<std::string> keys;
  } const cases[] = {
      {"Main", {10, 20, 300, 400, true}, true, false, {"Maximized=0", "Left=10", "Top=20", "Height=300", "Width=400"}},
      {"LogoItem", {10, 20, 300, 400, false}, false, false, {"Maximized=0", "Left=10", "Top=20"}},
      {"Tools", {10, 20, 300, 400, false}, true, true, {"Maximized=1"}},
      {"Notes", {-1, -1, 120, -1, false}, true, false, {"Height=120"}},
      {"Channels\\Section2", {-1, -1, -1, 85, false}, true, false, {"Width=85"}},
      {"Find", {-1, -1, -1, -1, false}, true, false, {"Maximized=0"}},
      {"Update", {-1, 5, -1, 85, false}, true, false, {"Maximized=0", "Top=5", "Width=85"}},
      {"Search/Bar", {-1, -1, 30, 40, false}, true, false, {"Maximized=0", "Height=30", "Width=40"}},
  };
  // Every case has a section of its own, since keys left by an earlier write to the same section
  // would show up in the list.
  for (const Case& c : cases) {
    WriteFormPos(c.name, c.pos, c.withSize, c.maximized);
    EXPECT_EQ(Section(FormPosSection(c.name)), c.keys) << c.name;
  }
  EXPECT_EQ(FormPosSection("Reminder\\Columns\\Section3"), "ReminderColumnsSection3");
  EXPECT_EQ(FormPosSection("Categories/Types\\Section0"), "CategoriesTypesSection0");
}

TEST_F(FormPosTest, AMaximisedWindowKeepsItsNormalPlace) {
  WriteFormPos("Main", TFormPos{10, 20, 300, 400, false}, true, false);
  // A maximised write changes only the Maximized key. The 1080 by 1920 of the full screen must not
  // replace the 300 by 400 stored before, or the window would have no normal size to return to.
  WriteFormPos("Main", TFormPos{0, 0, 1080, 1920, true}, true, true);
  EXPECT_EQ(Section("Main"), (std::vector<std::string>{"Maximized=1", "Left=10", "Top=20", "Height=300", "Width=400"}));

  TFormPos pos{0, 0, 100, 100, false};
  ReadFormPos("Main", pos);
  EXPECT_EQ(pos, (TFormPos{10, 20, 300, 400, true}));

  Ini.DirOfData = "Data\\Gone\\";  // a package folder that does not exist: nothing is written
  WriteFormPos("Main", TFormPos{1, 2, 3, 4, false}, true, false);
  EXPECT_FALSE(fs::exists("Data/Gone"));
}

TEST(FormPosFit, BringsTheWholeWindowBackOntoTheScreens) {
  // A screen is given as left, top, width, height, whereas a TFormPos puts Height before Width.
  // Swapping the two in a new case gives wrong expectations without any compile error.
  const std::vector<TScreenRect> one{{0, 0, 1920, 1080}};
  const std::vector<TScreenRect> two{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  const std::vector<TScreenRect> laptop{{0, 0, 1366, 768}};
  const TFrameMargins none;
  const TFrameMargins frame{4, 24, 4, 4};  // a title bar and thin borders
  // A window that sticks out is moved just far enough: at Left 1800 with Width 300 on a 1920 wide
  // screen it goes to 1920 - 300 = 1620. Astride two screens, 1700 to 2000 has 220 on the first
  // and 80 on the second, so the first one gets it. The frame counts as well: on the laptop the
  // lowest Top for Height 700 is 768 - 4 - 700 = 64, and the greatest Height is 768 - 24 - 4 =
  // 740.
  struct Case {
    const char* what;
    std::vector<TScreenRect> screens;
    TFrameMargins frame;
    TFormPos in, out;
  } const cases[] = {
      // Left, Top, Height, Width, Maximized
      {"on screen", one, none, {100, 100, 400, 300, false}, {100, 100, 400, 300, false}},
      {"on screen with its frame", one, frame, {100, 100, 400, 300, false}, {100, 100, 400, 300, false}},
      {"partly off the bottom right", one, none, {1800, 1000, 400, 300, true}, {1620, 680, 400, 300, true}},
      {"right of the only screen", one, none, {3000, 100, 400, 300, false}, {1620, 100, 400, 300, false}},
      {"above and left", one, none, {-900, -700, 400, 300, false}, {0, 0, 400, 300, false}},
      {"on a second screen", two, none, {2000, 100, 400, 300, false}, {2000, 100, 400, 300, false}},
      {"astride both screens, mostly on the first", two, none, {1700, 100, 400, 300, false}, {1620, 100, 400, 300, false}},
      {"beyond the second screen", two, none, {3500, 500, 400, 300, false}, {2900, 500, 400, 300, false}},
      {"below the second screen, nearest to it", two, none, {2000, 1100, 400, 300, false}, {2000, 624, 400, 300, false}},
      {"too wide for its screen", two, none, {2000, 10, 300, 2000, false}, {1920, 10, 300, 1280, false}},
      {"too high, off screen", one, none, {100, 5000, 2000, 400, false}, {100, 0, 1080, 400, false}},
      {"negative size", one, none, {100, 100, -50, -20, false}, {0, 0, 1080, 1920, false}},
      {"no value stays", one, none, {-1, -1, 120, -1, false}, {-1, -1, 120, -1, false}},
      {"no place, too wide", one, none, {-1, -1, -1, 5000, false}, {-1, -1, -1, 1920, false}},
      {"no screens known", {}, frame, {9000, 9000, 99999, 99999, false}, {9000, 9000, 99999, 99999, false}},
      // Stored at a smaller font, the main window's status bar below a laptop's screen.
      {"its bottom below the screen", laptop, frame, {195, 139, 700, 975, false}, {195, 64, 700, 975, false}},
      {"its title bar above the screen", laptop, frame, {100, 5, 300, 400, false}, {100, 24, 300, 400, false}},
      {"its left border off the screen", laptop, frame, {1, 100, 300, 400, false}, {4, 100, 300, 400, false}},
      {"as high as the screen: shrunk by its frame", laptop, frame, {10, 10, 768, 500, false}, {10, 24, 740, 500, false}},
      {"no place, too large with its frame", laptop, frame, {-1, -1, 900, 1366, false}, {-1, -1, 740, 1358, false}},
      // A damaged desktop.cfg can hold any number: the far ends of the range still land on screen.
      {"far right and below", two, frame, {INT32_MAX, INT32_MAX, 300, 400, false}, {2796, 720, 300, 400, false}},
      {"far left and above", two, frame, {INT32_MIN, INT32_MIN, 300, 400, false}, {4, 24, 300, 400, false}},
  };
  // With no screens the place comes back unchanged, and a -1 stays -1. Adding a size to INT32_MAX
  // goes beyond 32 bits, so the far-end cases also guard the arithmetic: 1920 + 1280 - 4 - 400 =
  // 2796.
  for (const Case& c : cases) EXPECT_EQ(FitFormPosToScreens(c.in, c.screens, c.frame), c.out) << c.what;
}

// A data package whose desktop.cfg is a link - to a file in the user's home, to nothing -
// gets a desktop.cfg of its own when a place is written; what the link named is untouched.
// A link to something that cannot be read as a file (a folder) is left as it is, and so is
// what it names.
TEST_F(FormPosTest, WritingAPlaceReplacesALinkedDesktopCfg) {
  const TCanary canary(dir_ / "home");
  const fs::path cfg = "Data/Pkg/desktop.cfg";
  struct Case {
    // A relative link target is resolved from the folder of the link, so "Data/Default" would be
    // looked for below Data/Pkg. That is why it is made absolute.
    fs::path target;
    bool replaced;
  } const cases[] = {
      {canary.File(), true},
      {dir_ / "home/missing.cfg", true},
      {fs::absolute("Data/Default"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    // Removes the link or file left by the previous case, not what a link points to;
    // create_symlink fails if the name is taken.
    fs::remove(cfg);
    fs::create_symlink(c.target, cfg);
    WriteFormPos("Search", TFormPos{10, 20, 300, 400, false}, true, false);
    EXPECT_EQ(IsRegularFile(cfg), c.replaced);
    if (c.replaced) {
      EXPECT_EQ(Section("Search"), (std::vector<std::string>{"Maximized=0", "Left=10", "Top=20", "Height=300",
                                                             "Width=400"}));
    }
  }
  // These checks cover all the cases at once. Writing through the dangling link would have created
  // missing.cfg, and a file made inside the linked folder would leave Data/Default no longer
  // empty.
  EXPECT_TRUE(canary.Unchanged());
  EXPECT_FALSE(fs::exists(dir_ / "home/missing.cfg"));
  EXPECT_TRUE(fs::is_empty("Data/Default"));
}
