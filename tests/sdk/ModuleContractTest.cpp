// Real modules driven through their entry points against a fake host: what crosses the
// boundary in each direction, and how failures come back as results.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Module.h"
#include "vidorra_module.hpp"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

plat::Module LoadTestModule(const char* name) {
  plat::Module module;
  EXPECT_TRUE(module.Load(fs::path(VIDORRA_TEST_MODULES_DIR) / name)) << module.ErrorText();
  return module;
}

// The entry points of a loaded converter.
struct Converter {
  explicit Converter(const char* file) : module(LoadTestModule(file)) {}

  plat::Module module;
  VdFn_OnInit OnInit = module.Proc<VdFn_OnInit>(VD_NAME_OnInit);
  VdFn_OnGetPluginName OnGetPluginName = module.Proc<VdFn_OnGetPluginName>(VD_NAME_OnGetPluginName);
  VdFn_OnConvertGetInfo OnConvertGetInfo = module.Proc<VdFn_OnConvertGetInfo>(VD_NAME_OnConvertGetInfo);
  VdFn_OnConvertEnableMode OnConvertEnableMode =
      module.Proc<VdFn_OnConvertEnableMode>(VD_NAME_OnConvertEnableMode);
  VdFn_OnConvertGetData OnConvertGetData = module.Proc<VdFn_OnConvertGetData>(VD_NAME_OnConvertGetData);
  VdFn_OnConvertBreak OnConvertBreak = module.Proc<VdFn_OnConvertBreak>(VD_NAME_OnConvertBreak);
};

class ConverterContract : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(conv.OnInit, nullptr);
    ASSERT_NE(conv.OnConvertGetData, nullptr);
    host.channels = {"DKT", "\xCD\xD0\xC2"};  // the second in Windows-1251
    ASSERT_EQ(conv.OnInit(3, host.record()), VD_OK);
  }

  VdResult GetData(vd::LocalStrings& data, int32_t mode, int32_t days = VD_DAYS_WEEK) {
    return conv.OnConvertGetData(data, mode, days);
  }

  FakeHost host;
  Converter conv{"conv_full.vdc"};
};

}  // namespace

TEST_F(ConverterContract, NameInformationAndModes) {
  EXPECT_STREQ(conv.OnGetPluginName(), "Full Converter");

  // The host clears the six length bytes only; the converter fills what it wants, each field
  // cut at its own capacity.
  TConvertInfo info;
  std::memset(&info, 0xAB, sizeof info);
  info.Name.len = info.Description.len = info.Version.len = 0;
  info.Author.len = info.InfoFile.len = info.IniFile.len = 0;
  ASSERT_EQ(conv.OnConvertGetInfo(&info), VD_OK);
  EXPECT_EQ(vd::ToString(info.Name), "Full");
  EXPECT_EQ(vd::ToString(info.Description), std::string(255, 'd'));
  EXPECT_EQ(vd::ToString(info.Version), "1.0.0.0.0.");
  EXPECT_EQ(info.Author.len, 0);
  EXPECT_EQ(vd::ToString(info.InfoFile), "full.txt");
  EXPECT_EQ(info.IniFile.len, 0);
  EXPECT_EQ(conv.OnConvertGetInfo(nullptr), VD_FAILED);

  const VdBool expected[] = {VD_FALSE, VD_TRUE, VD_FALSE, VD_TRUE, VD_FALSE};
  for (int32_t mode = 0; mode <= 4; ++mode) EXPECT_EQ(conv.OnConvertEnableMode(mode), expected[mode]) << mode;
}

TEST_F(ConverterContract, AConversionReadsTheHostAndWritesItsList) {
  vd::LocalStrings data;
  ASSERT_EQ(GetData(data, VD_MODE_INTERNET, 0x12 | VD_DAYS_PLAIN_TEXT), VD_OK);
  EXPECT_EQ(data.texts(), (Lines{"mode 1 days 146 index 3 break 0", "channel DKT", "channel \xCD\xD0\xC2"}));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], std::make_pair(int{VD_MSG_SUCCESS}, std::string("done")));
  EXPECT_FALSE(host.HasPendingError());
}

TEST_F(ConverterContract, ABreakIsNotedForTheNextStepOnly) {
  ASSERT_EQ(conv.OnConvertBreak(), VD_OK);
  vd::LocalStrings first, second;
  ASSERT_EQ(GetData(first, VD_MODE_INTERNET), VD_OK);
  ASSERT_EQ(GetData(second, VD_MODE_INTERNET), VD_OK);
  EXPECT_EQ(first.texts().at(0), "mode 1 days 127 index 3 break 1");
  EXPECT_EQ(second.texts().at(0), "mode 1 days 127 index 3 break 0");
}

TEST_F(ConverterContract, AnUnhandledListErrorFailsTheConversionAndKeepsWhatWasWritten) {
  vd::LocalStrings data;
  EXPECT_EQ(GetData(data, VD_MODE_LOCAL_FILE), VD_FAILED);
  EXPECT_EQ(data.texts().size(), 3u);
  EXPECT_TRUE(host.messages.empty());  // it never reached "done"
}

TEST_F(ConverterContract, AHostErrorFailsTheConversion) {
  host.FailNext(VD_NAME_GetChannelsCount, "channel list unreadable");
  vd::LocalStrings data;
  EXPECT_EQ(GetData(data, VD_MODE_INTERNET), VD_FAILED);
  EXPECT_TRUE(data.texts().empty());
  // The module took the error on its way out; nothing is left pending at the host.
  EXPECT_FALSE(host.HasPendingError());
}

TEST_F(ConverterContract, BorrowedDayListsAreReadAndGivenBack) {
  vd::LocalStrings data;
  ASSERT_EQ(GetData(data, VD_MODE_CLIPBOARD), VD_OK);
  const Lines texts = data.texts();
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[3], "00360 06:00 News");
  EXPECT_EQ(texts[4], "00390 06:30\x96" "07:00 Film <b> & co");
  EXPECT_EQ(host.disposeCalls, 1);
  EXPECT_EQ(host.LentLists(), 0u);
}

TEST_F(ConverterContract, BorrowedListsAreGivenBackWhenTheConversionFails) {
  host.channels.clear();  // channel 1 no longer exists: ReadChannelData fails
  vd::LocalStrings data;
  EXPECT_EQ(GetData(data, VD_MODE_CLIPBOARD), VD_FAILED);
  EXPECT_EQ(host.LentLists(), 0u);
  EXPECT_FALSE(host.HasPendingError());
}

TEST_F(ConverterContract, AHostThatLacksNamesIsToldAboutOrEndsTheConversion) {
  {
    // Names the conversion does not need: logged, in the host's order, and it goes on.
    host.Remove(VD_NAME_ConvertGetHTML);
    host.Remove(VD_NAME_GetWeekDate);
    vd::LocalStrings data;
    ASSERT_EQ(GetData(data, VD_MODE_INTERNET), VD_OK);
    const std::vector<std::pair<int, std::string>> expected = {
        {VD_MSG_WARNING, "GetWeekDate"}, {VD_MSG_WARNING, "ConvertGetHTML"}, {VD_MSG_SUCCESS, "done"}};
    EXPECT_EQ(host.messages, expected);
  }
  {
    // A name it needs: the conversion fails.
    host.messages.clear();
    host.Remove(VD_NAME_GetChannelsCount);
    vd::LocalStrings data;
    EXPECT_EQ(GetData(data, VD_MODE_INTERNET), VD_FAILED);
    EXPECT_TRUE(data.texts().empty());
  }
  {
    // Without a way to report anything it returns at once.
    host.messages.clear();
    host.Remove(VD_NAME_ConvertMessage);
    vd::LocalStrings data;
    EXPECT_EQ(GetData(data, VD_MODE_INTERNET), VD_OK);
    EXPECT_TRUE(data.texts().empty());
    EXPECT_TRUE(host.messages.empty());
  }
}

TEST(ConverterLookup, HostFunctionsAreFoundByNameOnly) {
  FakeHost host;
  host.Remove(VD_NAME_ConvertKOI2WIN);
  Converter conv("conv_lookup.vdc");
  ASSERT_EQ(conv.OnInit(0, host.record()), VD_OK);
  vd::LocalStrings data({"ConvertGetHTML", "ConvertKOI2WIN", "GetVersion", "getversion", "ConvertGetHTTPS", ""});
  ASSERT_EQ(conv.OnConvertGetData(data, VD_MODE_INTERNET, 0), VD_OK);
  EXPECT_EQ(data.texts(), (Lines{"ConvertGetHTML=present", "ConvertKOI2WIN=missing", "GetVersion=present",
                                 "getversion=missing", "ConvertGetHTTPS=missing", "=missing"}));
}

TEST(ConverterReload, ALoadStartsFromAFreshModule) {
  {
    FakeHost host;
    Converter conv("conv_full.vdc");
    ASSERT_EQ(conv.OnInit(0, host.record()), VD_OK);
    ASSERT_EQ(conv.OnConvertBreak(), VD_OK);
  }
  // Unloaded and loaded again: no host record from before, no break noted. Without a host
  // the conversion has no way to report and returns quietly.
  Converter conv("conv_full.vdc");
  vd::LocalStrings data;
  EXPECT_EQ(conv.OnConvertGetData(data, VD_MODE_INTERNET, 0), VD_OK);
  EXPECT_TRUE(data.texts().empty());

  FakeHost host;
  ASSERT_EQ(conv.OnInit(0, host.record()), VD_OK);
  ASSERT_EQ(conv.OnConvertGetData(data, VD_MODE_INTERNET, 0), VD_OK);
  EXPECT_EQ(data.texts().at(0), "mode 1 days 0 index 0 break 0");
}

TEST(ToolPlugin, EntryPointsAndAFailingRun) {
  FakeHost host;
  plat::Module module = LoadTestModule("tool_runfails.vdp");
  auto onInit = module.Proc<VdFn_OnInit>(VD_NAME_OnInit);
  auto onRun = module.Proc<VdFn_OnRun>(VD_NAME_OnRun);
  auto onStartUp = module.Proc<VdFn_OnStartUp>(VD_NAME_OnStartUp);
  auto onFree = module.Proc<VdFn_OnFree>(VD_NAME_OnFree);
  auto onAbout = module.Proc<VdFn_OnGetAboutPlugin>(VD_NAME_OnGetAboutPlugin);
  ASSERT_TRUE(onInit && onRun && onStartUp && onFree && onAbout);

  EXPECT_STREQ(module.Proc<VdFn_OnGetPluginName>(VD_NAME_OnGetPluginName)(), "Failing Tool");
  ASSERT_EQ(onInit(0, host.record()), VD_OK);
  EXPECT_EQ(onStartUp(), VD_OK);
  // Each run fails on its own and leaves the plug-in usable.
  EXPECT_EQ(onRun(), VD_FAILED);
  EXPECT_EQ(onRun(), VD_FAILED);
  EXPECT_STREQ(onAbout(), "Failing Tool 1.0\r\rfor tests");
  EXPECT_EQ(onFree(), VD_OK);
  EXPECT_EQ(host.shown, (Lines{"start-up", "before the failure", "before the failure", "free"}));
}

TEST(ToolPlugin, WithoutNameItStillInitialisesAndRuns) {
  FakeHost host;
  plat::Module module = LoadTestModule("tool_noname.vdp");
  EXPECT_EQ(module.Proc<VdFn_OnGetPluginName>(VD_NAME_OnGetPluginName), nullptr);
  ASSERT_EQ(module.Proc<VdFn_OnInit>(VD_NAME_OnInit)(1, host.record()), VD_OK);
  EXPECT_EQ(module.Proc<VdFn_OnRun>(VD_NAME_OnRun)(), VD_OK);
  EXPECT_EQ(host.shown, (Lines{"run"}));

  // A host without ShowMsg makes the run fail rather than call nothing.
  host.Remove(VD_NAME_ShowMsg);
  EXPECT_EQ(module.Proc<VdFn_OnRun>(VD_NAME_OnRun)(), VD_FAILED);
}

TEST(ImageLibrary, NamesByIdAndTheirBitmaps) {
  plat::Module library = LoadTestModule("images.vdl");
  auto count = library.Proc<VdFn_GetCountImages>(VD_NAME_GetCountChannelImages);
  auto name = library.Proc<VdFn_GetImage>(VD_NAME_GetChannelImage);
  ASSERT_TRUE(count && name);
  EXPECT_EQ(count(), 2);

  struct Case {
    int32_t id;
    const char* name;
  };
  const Case cases[] = {{1, "Alpha"}, {2, "Beta"}, {0, ""}, {3, ""}, {-1, ""}, {INT32_MIN, ""}};
  for (const Case& c : cases) {
    VdShortString result;
    std::memset(&result, 'x', sizeof result);  // a buffer full of old bytes: the length must be written
    name(&result, c.id);
    EXPECT_EQ(vd::ToString(result), c.name) << c.id;
    if (*c.name) {
      EXPECT_FALSE(library.FindBitmap(c.name).empty()) << c.name;
    }
  }
}
