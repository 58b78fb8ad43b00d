#include "BandLayout.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "StoreTestSupport.h"

namespace fs = std::filesystem;

namespace {

class BandLayoutTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    fs::create_directories(dir_ / "work/Data/Default");
  }
  std::string Cfg() const { return Get("Data/Default/desktop.cfg"); }
  static std::size_t Item(std::string_view hint) {
    const auto& items = ToolBarItems();
    return static_cast<std::size_t>(
        std::find_if(items.begin(), items.end(), [&](const TToolBarItem& i) { return i.Hint == hint; }) - items.begin());
  }
};

}  // namespace

TEST_F(BandLayoutTest, BuiltInLayoutAndNoStoredFile) {
  const TBands& bands = BuiltInBands();
  ASSERT_EQ(bands.size(), 7u);
  struct Row {
    const char* control;
    const char* caption;
    int width;
    bool newRow;
  };
  const Row rows[] = {{"tbDayOfWeek", "День", 450, true}, {"cbWeek", "Неделя", 180, false},
                      {"cbChannel", "Канал", 221, true},  {"tbTools", "", 262, false},
                      {"stDate", "Сегодня", 145, false},  {"tbTypes", "", 421, true},
                      {"tbIssue", "", 209, false}};
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(bands[i].Control, rows[i].control);
    EXPECT_EQ(U8(bands[i].Text), rows[i].caption);
    EXPECT_EQ(bands[i].Width, rows[i].width);
    EXPECT_EQ(bands[i].Break, rows[i].newRow);
    EXPECT_TRUE(bands[i].Visible);
  }

  // Without desktop.cfg in the package (one in another package does not count) the bands
  // and the menu keep what they have: every item checked and tied to its control's band.
  Put("Data/Other/desktop.cfg", "[ToolBar0]\r\nName=stDate\r\nVisible=0\r\n");
  TBands read = bands;
  TToolBarTies ties = TieToolBarItems(read);
  EXPECT_FALSE(ReadBands(read, ties));
  EXPECT_EQ(read, bands);
  for (std::size_t i = 0; i < ToolBarItems().size(); ++i) {
    EXPECT_EQ(ties[i].Tag, BandOfControl(bands, ToolBarItems()[i].Hint)) << ToolBarItems()[i].Hint;
    EXPECT_NE(ties[i].Tag, -1);
    EXPECT_TRUE(ties[i].Checked);
  }
}

TEST_F(BandLayoutTest, RestartRestoresTheLayoutAndTheMenuFollowsTheControls) {
  // The user put the date panel first, resized and hid bands, and a caption went away.
  TBands moved = BuiltInBands();
  std::rotate(moved.begin(), moved.begin() + 4, moved.begin() + 5);  // stDate to the front
  moved[0].Width = 150;
  moved[1].Break = false;
  moved[2].Visible = false;  // cbWeek
  moved[2].Width = 99;
  moved[3].Text.clear();  // cbChannel
  moved[6].Break = false;
  ASSERT_EQ(moved[2].Control, "cbWeek");
  ASSERT_TRUE(WriteBands(moved));

  TBands bands = BuiltInBands();
  TToolBarTies ties = TieToolBarItems(bands);
  ASSERT_TRUE(ReadBands(bands, ties));
  EXPECT_EQ(bands, moved);
  for (std::size_t i = 0; i < ToolBarItems().size(); ++i) {
    const int band = BandOfControl(moved, ToolBarItems()[i].Hint);
    EXPECT_EQ(ties[i].Tag, band) << ToolBarItems()[i].Hint;
    EXPECT_EQ(ties[i].Checked, moved[static_cast<std::size_t>(band)].Visible) << ToolBarItems()[i].Hint;
  }

  // Each item still shows and hides the band of its own control.
  EXPECT_EQ(ToolBarClick(bands, ties, Item("cbWeek")), 2);
  EXPECT_TRUE(bands[2].Visible);
  EXPECT_TRUE(ties[Item("cbWeek")].Checked);
  EXPECT_EQ(ToolBarClick(bands, ties, Item("stDate")), 0);
  EXPECT_FALSE(bands[0].Visible);
  EXPECT_FALSE(ties[Item("stDate")].Checked);
  EXPECT_EQ(ToolBarClick(bands, ties, 99), -1);

  // Hidden stays hidden across the next start.
  ASSERT_TRUE(WriteBands(bands));
  TBands next = BuiltInBands();
  TToolBarTies nextTies = TieToolBarItems(next);
  ASSERT_TRUE(ReadBands(next, nextTies));
  EXPECT_EQ(next[0].Control, "stDate");
  EXPECT_FALSE(next[0].Visible);
  EXPECT_FALSE(nextTies[Item("stDate")].Checked);
}

TEST_F(BandLayoutTest, FileFormat) {
  TBands bands = BuiltInBands();
  bands[1].Visible = false;
  ASSERT_TRUE(WriteBands(bands));
  const std::string cfg = Cfg();
  EXPECT_NE(cfg.find("[ToolBar0]\r\nVisible=1\r\nName=tbDayOfWeek\r\nBreak=1\r\nWidth=450\r\nText=День\r\n"), std::string::npos)
      << cfg;
  EXPECT_NE(cfg.find("[ToolBar1]\r\nVisible=0\r\nName=cbWeek\r\nBreak=0\r\nWidth=180\r\nText=Неделя\r\n"), std::string::npos);
  EXPECT_NE(cfg.find("[ToolBar3]\r\nVisible=1\r\nName=tbTools\r\nBreak=0\r\nWidth=262\r\n["), std::string::npos);

  // A caption taken away takes its key along; window places in the same file stay.
  Put("Data/Default/desktop.cfg", "[MainWin]\r\nLeft=10\r\n" + cfg);
  bands[0].Text.clear();
  ASSERT_TRUE(WriteBands(bands));
  EXPECT_NE(Cfg().find("[MainWin]\r\nLeft=10\r\n"), std::string::npos);
  EXPECT_NE(Cfg().find("[ToolBar0]\r\nVisible=1\r\nName=tbDayOfWeek\r\nBreak=1\r\nWidth=450\r\n["), std::string::npos);

  // Without the package folder nothing is written.
  Ini.DirOfData = "Data\\Missing\\";
  EXPECT_FALSE(WriteBands(bands));
  EXPECT_FALSE(Exists("Data/Missing"));
}

TEST_F(BandLayoutTest, NamesMoveControlsAndUnknownNamesLeaveBandsEmpty) {
  Put("Data/Default/desktop.cfg",
      "[ToolBar0]\r\nWidth=300\r\n"           // no name: the band loses its control
      "[ToolBar1]\r\nName=tbGone\r\n"         // unknown control
      "[ToolBar3]\r\nName=tbDayOfWeek\r\n"    // defaults for everything else
      "[ToolBar5]\r\nName=cbChannel\r\nVisible=0\r\nText=Каналы\r\n"
      "[ToolBar9]\r\nName=cbWeek\r\n");       // no such band
  TBands bands = BuiltInBands();
  TToolBarTies ties = TieToolBarItems(bands);
  ASSERT_TRUE(ReadBands(bands, ties));

  EXPECT_EQ(bands[0], (TBand{"", true, true, 300, ""}));
  EXPECT_EQ(bands[1], (TBand{"", true, true, 0, ""}));
  EXPECT_EQ(bands[3], (TBand{"tbDayOfWeek", true, true, 0, ""}));
  EXPECT_EQ(bands[5], (TBand{"cbChannel", false, true, 0, plat::Utf8ToCp1251("Каналы")}));
  // cbChannel left band 2, which keeps the rest of what it had.
  EXPECT_EQ(bands[2], (TBand{"", true, true, 221, plat::Utf8ToCp1251("Канал")}));
  EXPECT_EQ(bands[4], BuiltInBands()[4]);
  EXPECT_EQ(bands[6], BuiltInBands()[6]);
  for (const std::string& control : BandControls())
    EXPECT_LE(std::count_if(bands.begin(), bands.end(), [&](const TBand& b) { return b.Control == control; }), 1) << control;

  EXPECT_EQ(ties[Item("tbDayOfWeek")], (TToolBarTie{3, true}));
  EXPECT_EQ(ties[Item("cbChannel")], (TToolBarTie{5, false}));
  // Items no section names keep their tie.
  EXPECT_EQ(ties[Item("cbWeek")], (TToolBarTie{1, true}));
  EXPECT_EQ(ties[Item("stDate")], (TToolBarTie{4, true}));
}
