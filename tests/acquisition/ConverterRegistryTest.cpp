// The converters of a data package as a conversion window lists them: loaded like the tool
// plug-ins but without menu items, registered in load order, with their options files and
// the two values every conversion is handed (the days mask and the source after fall-back).
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConverterRegistry.h"
#include "HostTestSides.h"
#include "MessageBox.h"

namespace {

using namespace hosttest;
using Lines = std::vector<std::string>;

// Holds the loaded modules and the list made from them. A test places its module files first and
// then calls LoadConverters, because the folder is read at that moment.
class ConverterRegistryTest : public HostTest {
 protected:
  // Loads the converters of the data package and lists them, as the conversion window does.
  void LoadConverters() {
    InitPlugIns(Ini.DirOfData, ".vdc", converters_, false);
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on with an
    // empty list; tests that index the list check its size or texts first.
    ASSERT_TRUE(converters_);
    RegisterConverters(*converters_, list_);
  }
  void TearDown() override {
    // The list goes before the modules: its entries carry function pointers into them, which would
    // dangle once the modules are unloaded.
    list_.clear();
    FreePlugIns(converters_);
    HostTest::TearDown();
  }

  Lines Texts() const {
    Lines texts;
    for (const TConverterItem& item : list_) texts.push_back(item.Text);
    return texts;
  }
  const TOBJConvertInfo& Info(std::size_t i) const { return *list_.at(i).Info; }
  static std::string Package(const std::string& rel) { return "Data\\Test\\" + rel; }

  std::unique_ptr<TPlugInList> converters_;
  TConverterList list_;
};

TEST_F(ConverterRegistryTest, ListedConvertersFollowTheLoadOrder) {
  // The prefixes a_ to e_ fix the load order, and the module in the conv subfolder comes after
  // those in the package folder itself. Six are placed, five stay loaded and three are listed.
  Place(HostModuleFile("conv_infofails.vdc"), DataDir() / "a_infofails.vdc");
  Place(ContractModuleFile("conv_noinfo.vdc"), DataDir() / "b_noinfo.vdc");
  Place(ContractModuleFile("conv_noinit.vdc"), DataDir() / "c_noinit.vdc");
  Place(HostModuleFile("conv_unnamed.vdc"), DataDir() / "d_unnamed.vdc");
  Place(HostModuleFile("probe_conv.vdc"), DataDir() / "e_probe.vdc");
  Place(HostModuleFile("conv_bare.vdc"), DataDir() / "conv" / "bare.vdc");
  LoadConverters();

  // The module without OnInit is gone; the one without OnConvertGetInfo, and the one whose
  // information call failed, stay loaded without being listed.
  ASSERT_EQ(converters_->size(), 5u);
  // Index 1 is b_noinfo.vdc, which is loaded although it never appears in the list, so positions
  // in converters_ and in list_ do not match.
  EXPECT_TRUE((*converters_)[1]->FModule.IsLoaded());
  EXPECT_TRUE(window_.mPlugins->actions().isEmpty());
  EXPECT_EQ(Texts(), (Lines{"Unnamed Converter", "Probe", ""}));

  const TOBJConvertInfo& unnamed = Info(0);
  const TOBJConvertInfo& probe = Info(1);
  const TOBJConvertInfo& bare = Info(2);
  EXPECT_EQ(unnamed.FFileName, Package("d_unnamed.vdc"));
  EXPECT_EQ(bare.FFileName, Package("conv\\bare.vdc"));
  EXPECT_EQ(probe.Description(), "Runs host functions");
  EXPECT_EQ(probe.Version(), "1.0");
  EXPECT_EQ(probe.Author(), "Tests");
  EXPECT_EQ(probe.IniFile(), "");
  // The name is empty although the list shows "Unnamed Converter" for this module, so the shown
  // text is not always the name.
  EXPECT_EQ(unnamed.Name(), "");
  EXPECT_EQ(unnamed.InfoFile(), "");

  EXPECT_NE(probe.FOnConvertGetData, nullptr);
  EXPECT_NE(probe.FOnConvertBreak, nullptr);
  EXPECT_NE(probe.FOnConvertEnableMode, nullptr);
  // Missing entry points are kept as null and do not keep a converter off the list, so code that
  // calls them has to allow for null.
  EXPECT_EQ(unnamed.FOnConvertGetData, nullptr);
  EXPECT_EQ(unnamed.FOnConvertBreak, nullptr);
  EXPECT_EQ(unnamed.FOnConvertEnableMode, nullptr);
  EXPECT_NE(bare.FOnConvertGetData, nullptr);
}

TEST_F(ConverterRegistryTest, OptionsAndDescriptionFilesLieBesideTheModule) {
  // Has to be set before LoadConverters, which passes this folder on to InitPlugIns.
  Ini.DirOfData = "Data\\Default\\";
  const fs::path folder = fs::current_path() / "Data" / "Default" / "conv";
  // The capital R matters: compared byte by byte, "Renka" would come before "bare", but without
  // regard to case it comes last.
  Place(HostModuleFile("conv_unnamed.vdc"), folder / "Renka.vdc");
  Place(HostModuleFile("conv_bare.vdc"), folder / "bare.vdc");
  Place(HostModuleFile("probe_conv.vdc"), folder / "probe.vdc");
  LoadConverters();
  ASSERT_EQ(list_.size(), 3u);

  // Listed in the folder's order, which ignores letter case.
  EXPECT_EQ(Texts(), (Lines{"", "Probe", "Unnamed Converter"}));
  const std::string dir = "Data\\Default\\conv\\";
  EXPECT_EQ(ConverterIniFile(Info(0)), dir + "bare.cfg");
  EXPECT_EQ(ConverterInfoFile(Info(0)), dir + "bare.rtf");
  // The probe names no options file, so the module's own name with .ini is used. In the same way
  // the unnamed converter, which gives no description file, gets Renka.txt.
  EXPECT_EQ(ConverterIniFile(Info(1)), dir + "probe.ini");
  EXPECT_EQ(ConverterInfoFile(Info(1)), dir + "probe.rtf");
  EXPECT_EQ(ConverterIniFile(Info(2)), dir + "Renka.ini");
  EXPECT_EQ(ConverterInfoFile(Info(2)), dir + "Renka.txt");

  TConverterOptions options;
  options.AllWeek = false;
  // Days count from Monday as 0, so 1 and 4 are Tuesday and Friday, the two keys that are 1 in the
  // file below.
  options.Days[1] = options.Days[4] = true;
  options.LocalFile = W("C:\\Листинги\\week.txt");
  options.DataPlace = 2;
  ASSERT_TRUE(WriteConverterOptions(ConverterIniFile(Info(2)), options));
  EXPECT_EQ(ReadFile(folder / "Renka.ini"),
            "[Main]\r\nAllWeek=0\r\nMonday=0\r\nTuesday=1\r\nWednesday=0\r\nThursday=0\r\nFriday=1\r\n"
            "Saturday=0\r\nSunday=0\r\nDataPlace=2\r\nLocalFile=" + options.LocalFile + "\r\n");
  EXPECT_EQ(ReadConverterOptions(ConverterIniFile(Info(2))), options);
}

TEST_F(ConverterRegistryTest, OptionsDefaultWhenTheFileIsMissingOrPartial) {
  EXPECT_EQ(ReadConverterOptions(Package("none.ini")), TConverterOptions{});
  // Section and key are in lower case here, while the program writes "[Main]" and "Sunday":
  // reading must ignore case. Keys that are absent keep their defaults.
  WriteText(DataDir() / "partial.ini", "[main]\r\nsunday=1\r\nDataPlace=3\r\n");
  TConverterOptions expected;
  expected.Days[6] = true;
  expected.DataPlace = 3;
  EXPECT_EQ(ReadConverterOptions(Package("partial.ini")), expected);
}

TEST_F(ConverterRegistryTest, DaysMask) {
  struct Case {
    bool allWeek;
    std::array<bool, 7> days;
    bool plainText;
    int expected;
  };
  // Bit 0 is Monday and bit 6 Sunday, while bit 7 (0x80) stands for plain text. Tuesday and Friday
  // give 2 + 16 = 0x12; Sunday with plain text gives 0x40 + 0x80 = 0xC0.
  const Case cases[] = {
      {true, {}, true, 0xFF},
      {true, {true, false, true}, false, 0x7F},  // the day boxes do not count then
      {false, {false, true, false, false, true}, false, 0x12},
      {false, {}, false, 0x00},
      {false, {}, true, 0x80},
      {false, {false, false, false, false, false, false, true}, true, 0xC0},
  };
  for (const Case& c : cases) EXPECT_EQ(GetDaysMask(c.allWeek, c.days, c.plainText), c.expected) << c.expected;
}

TEST_F(ConverterRegistryTest, SourceFallsBackForwardOnly) {
  struct Case {
    int stored;
    std::array<bool, 3> enabled;
    int expected;
  };
  // Sources are numbered from 1, so enabled[0] belongs to source 1, and 0 means none. A disabled
  // source moves on to the next higher enabled one: 2 becomes 3 when 3 is enabled, but 0 when only
  // 1 is, since the search never turns back. A number outside the three, such as 7, is returned
  // unchanged.
  const Case cases[] = {
      {3, {true, false, false}, 0}, {2, {true, false, false}, 0}, {1, {true, false, false}, 1},
      {1, {false, true, true}, 2},  {1, {false, false, true}, 3}, {1, {false, false, false}, 0},
      {2, {true, false, true}, 3},  {3, {true, true, false}, 0},  {0, {true, true, true}, 0},
      {7, {false, false, false}, 7},
  };
  for (const Case& c : cases) EXPECT_EQ(FallBackDataPlace(c.stored, c.enabled), c.expected) << c.stored;
}

TEST_F(ConverterRegistryTest, EntryPointsAreCalledGuarded) {
  Place(HostModuleFile("probe_conv.vdc"), DataDir() / "a_probe.vdc");
  Place(HostModuleFile("conv_unnamed.vdc"), DataDir() / "b_unnamed.vdc");
  LoadConverters();
  ASSERT_EQ(list_.size(), 2u);
  const TOBJConvertInfo& probe = Info(0);
  const TOBJConvertInfo& unnamed = Info(1);

  EXPECT_EQ(ConverterModes(probe), (std::array<bool, 3>{true, false, true}));
  // Without OnConvertEnableMode every source counts as disabled, not as enabled.
  EXPECT_EQ(ConverterModes(unnamed), (std::array<bool, 3>{false, false, false}));

  CallConvertBreak(probe);
  CallConvertBreak(unnamed);  // has none: nothing happens
  // The same string list carries the requests in and the answers out: after the call its lines
  // have been replaced by the probe's replies.
  THostStrings data;
  data.Add("Args");
  data.Add("Breaks");
  // 0x92 is 146, the second number in the reply: Tuesday, Friday and plain text, 2 + 16 + 128. The
  // "1" in the other reply counts the single CallConvertBreak that reached the probe.
  EXPECT_TRUE(CallConvertGetData(probe, data.Handle(), 0, 0x92));
  EXPECT_EQ(data.Lines(), (Lines{"0 146 0", "1"}));

  THostStrings failing;
  failing.Add("GetVersion");
  failing.Add("Fail");
  EXPECT_FALSE(CallConvertGetData(probe, failing.Handle(), 1, 0x7F));
  EXPECT_EQ(failing.Lines(), (Lines{"513", "Fail"}));  // what it did before the failure stays

  THostStrings leaving;
  leaving.Add("LeaveError");
  EXPECT_FALSE(CallConvertGetData(probe, leaving.Handle(), 1, 0x7F));
  // A converter without OnConvertGetData reports failure like one whose call failed, so the caller
  // needs no check of its own.
  EXPECT_FALSE(CallConvertGetData(unnamed, data.Handle(), 1, 0x7F));
}

}  // namespace
