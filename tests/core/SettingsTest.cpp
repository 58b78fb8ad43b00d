/*
 * Checks how the program's settings travel between the global Ini and the registry-like store on
 * disk. Most tests put values into the store with Store, call ReadIni and look at Ini, or change
 * Ini, call WriteIni and look at the stored values. Others cover values kept outside Ini, such as
 * the accepted update serial and the type states, and the autostart entries. Ini, FirstRun and
 * ProgramDir are globals, so the fixture or the test has to bring them back to a known state.
 */
#include "Settings.h"

#include <sys/stat.h>

#include <functional>

#include <gtest/gtest.h>

#include "Autostart.h"
#include "Encoding.h"
#include "Paths.h"
#include "Registry.h"
#include "TempDir.h"
#include "TextFile.h"

namespace fs = std::filesystem;
using plat::TRegistry;

namespace {

const std::string kMain = "Software\\Orlanvesk\\Vidorra";
const std::string kReminder = kMain + "\\Reminder";

class SettingsTest : public IsolatedTest {
 protected:
  // DefaultIni leaves MoreRemind as it is, so it is cleared separately; otherwise a value from an
  // earlier test would stay in Ini. FirstRun lies outside Ini and needs its own reset.
  void SetUp() override {
    IsolatedTest::SetUp();
    Ini.MoreRemind = false;
    DefaultIni();
    FirstRun = false;
  }
  void TearDown() override {
    // WriteIni makes an autostart entry when AutoRun is on. It is removed here so that it does not
    // outlast a test that stopped halfway.
    plat::DeleteAutostart(plat::AutostartKind::Run);
    IsolatedTest::TearDown();
  }

  // DefaultIni can only fill the global Ini, so the defaults are made there and copied out, and
  // the caller's settings are put back. MoreRemind is always false in the result.
  static TIni Defaults() {
    const TIni saved = Ini;
    Ini.MoreRemind = false;
    DefaultIni();
    TIni d = Ini;
    Ini = saved;
    return d;
  }

  // Stores values as another program (or an older version) left them.
  static void Store(const std::string& key, const std::function<void(TRegistry&)>& fill) {
    // Opening with true creates the key if needed. The key has to be closed without error before
    // the code under test reads the store. A failing ASSERT returns from this helper only, so the
    // test itself goes on.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(key, true));
    fill(reg);
    ASSERT_TRUE(reg.CloseKey());
  }
  static std::vector<std::string> Names(const std::string& key) {
    TRegistry reg;
    // A missing key gives an empty list and is not created. Otherwise the names come back as the
    // store lists them, and the tests compare that order too.
    if (!reg.OpenKey(key, false)) return {};
    return reg.GetValueNames();
  }
};

TEST_F(SettingsTest, DefaultsAreTheDocumentedOnes) {
  const TIni& d = Ini;
  EXPECT_EQ(d.DirOfData, "Data\\Default\\");
  EXPECT_EQ(d.Format, W1251("Через %beforebegin% мин на канале \"%channel%\" начнется телепередача \"%title%\""));
  EXPECT_EQ(d.Sound, "Sounds\\Reminder.wav");
  EXPECT_TRUE(d.UpdateHost.starts_with("http://") && d.UpdateHost.ends_with("/"));
  EXPECT_NE(d.UpdateHost.find("example.org"), std::string::npos);
  EXPECT_EQ(d.TimeFormat[1], "");
  EXPECT_EQ(d.TimeFormat[2], "%begin%-%end%");
  EXPECT_EQ(d.FavoritInfo[0].Color, 0xCCFFFF);
  EXPECT_EQ(d.FavoritInfo[1].Color, 0xCCFFCC);
  EXPECT_EQ(d.FavoritInfo[2].Color, 0xFFCCFF);
  for (const auto& level : d.FavoritInfo) {
    EXPECT_EQ(level.FontColor, clNone);
    EXPECT_TRUE(level.Remind);
    EXPECT_FALSE(level.Underline);
  }
  EXPECT_TRUE(d.NoteInfo.Underline);
  // NewDay counts minutes of a day: 0 to 1439 are accepted on reading, so 360 stands for six in
  // the morning.
  EXPECT_EQ(d.NewDay, 360);
  EXPECT_EQ(d.AutoLoadTime, 660);
  EXPECT_EQ(d.ColWidth, (std::array<std::int32_t, 5>{20, 80, 75, 380, 300}));

  TFavoritInfo info;
  // The record is filled with other values first, so that the checks prove InitFavoritInfo sets
  // these fields and do not merely see what the constructor left.
  info.Color = 1;
  info.Bold = info.Underline = true;
  info.Remind = false;
  InitFavoritInfo(info);
  EXPECT_EQ(info.Color, clWindow);
  EXPECT_FALSE(info.Bold || info.Underline);
  EXPECT_TRUE(info.Remind);
}

TEST_F(SettingsTest, ResetToDefaultsKeepsMoreRemind) {
  // Both values are tried, since a DefaultIni that forced MoreRemind to either one would pass with
  // that one alone.
  for (bool more : {false, true}) {
    Ini.MoreRemind = more;
    Ini.Refresh = 99;
    Ini.FavoritInfo[2].Bold = true;
    Ini.DirOfData = "Data\\Other\\";
    DefaultIni();
    EXPECT_EQ(Ini.MoreRemind, more);
    EXPECT_EQ(Ini.Refresh, 5);
    EXPECT_FALSE(Ini.FavoritInfo[2].Bold);
    EXPECT_EQ(Ini.DirOfData, "Data\\Default\\");
  }
}

TEST_F(SettingsTest, FavoritFontStyleNeverStrikesOut) {
  TFavoritInfo info;
  EXPECT_EQ(FavoritFontStyle(info), 0u);
  info.Bold = info.Italic = info.Underline = true;
  // The flags are compared as a whole, so an extra strike-out flag would make this fail.
  EXPECT_EQ(FavoritFontStyle(info), TFontStyles{fsBold | fsItalic | fsUnderline});
  info.Bold = info.Underline = false;
  EXPECT_EQ(FavoritFontStyle(info), TFontStyles{fsItalic});
}

TEST_F(SettingsTest, FirstStartKeepsEveryDefault) {
  Ini.MoreRemind = true;  // not a default DefaultIni touches
  // Defaults() restores Ini, so MoreRemind is still true when ReadIni runs. Its copy has false
  // there, which is why the next line sets it.
  TIni expected = Defaults();
  expected.MoreRemind = true;
  ReadIni();
  EXPECT_TRUE(Ini == expected);
  // With no store at all FirstRun stays false. It takes an existing key without an Author value to
  // turn it on, as the next test shows.
  EXPECT_FALSE(FirstRun);
  EXPECT_FALSE(fs::exists(plat::DefaultRegistryPath())) << "reading creates nothing";
}

TEST_F(SettingsTest, FirstRunFollowsTheAuthorValue) {
  // The key exists but has no Author value. ReadIni reports a first run and still takes over the
  // values it finds. WriteIni stores Author, so the reading after it no longer counts as a first
  // run.
  Store(kMain, [](TRegistry& r) { r.WriteInteger("Channel", 3); });  // e.g. made by a set-up program
  ReadIni();
  EXPECT_TRUE(FirstRun);
  EXPECT_EQ(Ini.Channel, 3);
  WriteIni();
  ReadIni();
  EXPECT_FALSE(FirstRun);
}

TEST_F(SettingsTest, WrittenSettingsReadBackAndUseTheStoredNames) {
  // The values here are chosen to differ from the defaults and from each other where a mix-up
  // could hide. A new setting should get such a value too, because one left at its default would
  // compare equal even if it were never stored.
  TIni& i = Ini;
  i.DirOfData = W1251("Data\\Москва\\");
  i.Channel = 4;
  i.InThisTime = i.FromThisTime = true;
  i.Sort = 3;
  i.Converter = 2;
  i.MoreRemind = true;
  i.LastWriteDataDir = "/media/usb/";
  i.LastReadDataDir = W1251("/home/u/Архив недель");
  i.LastConvertDir = W1251("/home/u/Программы/");
  i.AutoHide = true;
  i.OneCopy = i.GridLines = i.Types = i.Favorites = i.ShowText = i.DateInDays = false;
  i.NewDay = 0;
  i.Refresh = 30;
  i.RemindFor = 15;
  i.RemindRefresh = 10;
  i.Format = "%title%";
  i.IsSound = false;
  i.Sound = "Sounds\\Bell.wav";
  i.Loop = 0;
  i.OnlySound = i.DelPoints = i.CoolMarks = i.ShowHints = i.ShowWarnings = false;
  i.AutoLoad = i.AutoLoadNextWeek = true;
  i.AutoLoadDay = 6;
  i.AutoLoadTime = 1439;
  i.CheckDataAction = 2;
  i.UpdateHost = "http://mirror.example.org/v/";
  i.UpdateHostUserName = "user";
  i.UpdateHostPassword = W1251("секрет \"1\"");
  i.UpdateKey = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=";
  i.ArchiveWeeks = 52;
  i.TimeFormat[1] = "%begin%";
  i.TimeFormat[2] = "%begin% %end%";
  for (int level = 0; level < 3; ++level) {
    auto& f = i.FavoritInfo[level];
    // Gives each level its own colour, 0x010203, 0x020406 and 0x030609, and below its own single
    // style, so that two levels stored under each other's key would be noticed.
    f.Color = 0x010203 * (level + 1);
    f.FontName = "DejaVu Sans";
    // A colour with its highest bit set has to survive the round trip too.
    f.FontColor = static_cast<TColor>(0x80000008u);
    f.Bold = level == 0;
    f.Italic = level == 1;
    f.Underline = level == 2;
    f.Remind = false;
  }
  i.NoteInfo = {2, true, 40, "Liberation Sans", 0xFF, true, true, false, true};
  // The copy is taken before Ini is reset. After that, what ReadIni brings back can only come from
  // the store.
  const TIni written = Ini;

  WriteIni();
  DefaultIni();
  // DefaultIni would leave this at true, and the comparison would then pass even if MoreRemind
  // were never stored.
  Ini.MoreRemind = false;
  ReadIni();

  TIni expected = written;
  expected.NoteInfo.BreakTitle = false;  // lives for one run only
  EXPECT_TRUE(Ini == expected);

  // The names other versions and tools read.
  EXPECT_EQ(Names(kMain), (std::vector<std::string>{
                              "Version",          "Author",           "DirOfData",        "Channel",
                              "InThisTime",       "FromThisTime",     "AutoRun",          "AutoHide",
                              "OneCopy",          "GridLines",        "Types",            "Favorites",
                              "ShowText",         "Refresh",          "Sort",             "NewDay",
                              "Converter",        "DateInDays",       "ArchiveWeeks",     "DelPoints",
                              "CoolMarks",        "ShowHints",        "ShowWarnings",     "TimeFormat",
                              "TimeFormat2",      "LastWriteDataDir", "LastReadDataDir",  "LastConvertDir",
                              "AutoLoad",         "AutoLoadDay",      "AutoLoadTime",     "AutoLoadNextWeek",
                              "CheckDataAction",  "UpdateHost",       "UpdateHostUserName", "UpdateKey",
                              "UpdateHostPassword"}));
  // "Refresh" exists under both keys: here it is Ini.RemindRefresh, under the main key it is
  // Ini.Refresh.
  EXPECT_EQ(Names(kReminder), (std::vector<std::string>{"RemindFor", "Refresh", "Format", "IsSound", "Sound",
                                                        "Loop", "MoreRemind", "OnlySound"}));
  const std::vector<std::string> favorit = {"Color", "FontName", "FontColor", "Bold", "Italic", "Underline", "Remind"};
  // The key names follow the index in FavoritInfo: 0 is Normal, 1 is Good and 2 is Cool.
  for (const char* level : {"Normal", "Good", "Cool"}) EXPECT_EQ(Names(kMain + "\\Favorites\\" + level), favorit);
  // BreakTitle has no value here, which is why it reads back as false above.
  EXPECT_EQ(Names(kMain + "\\Announce"), (std::vector<std::string>{"Show", "LengthTitle", "FontName", "FontColor",
                                                                   "Bold", "Italic", "Underline", "StrikeOut"}));
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kMain, false));
  EXPECT_EQ(reg.ReadString("Version"), "2.1");
  EXPECT_EQ(reg.ReadString("Author"), "Orlanvesk");
  // The stored type matters as much as the name, because a value of another type is ignored on
  // reading. Changing one would make existing settings fall back to their defaults.
  EXPECT_EQ(reg.GetDataType("Channel"), plat::RegDataType::DWord);
  EXPECT_EQ(reg.GetDataType("InThisTime"), plat::RegDataType::DWord);
  EXPECT_EQ(reg.GetDataType("UpdateHost"), plat::RegDataType::String);
}

TEST_F(SettingsTest, BooleanHoldingTwoReadsTrueAndIsWrittenAsOne) {
  // The store can hold any number where a boolean is expected. Anything but 0 has to count as
  // true, and writing brings the 2 back to a plain 1.
  Store(kMain, [](TRegistry& r) {
    r.WriteInteger("GridLines", 0);
    r.WriteInteger("AutoHide", 2);
  });
  Store(kReminder, [](TRegistry& r) { r.WriteInteger("MoreRemind", 2); });
  ReadIni();
  EXPECT_FALSE(Ini.GridLines);
  EXPECT_TRUE(Ini.AutoHide);
  EXPECT_TRUE(Ini.MoreRemind);
  WriteIni();
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kMain, false));
  EXPECT_EQ(reg.ReadInteger("AutoHide"), 1);
  ASSERT_TRUE(reg.OpenKey(kReminder, false));
  EXPECT_EQ(reg.ReadInteger("MoreRemind"), 1);
}

TEST_F(SettingsTest, ValuesOfTheWrongTypeKeepTheDefault) {
  // Nothing is converted between types: the text "5" is not taken as channel 5, nor the text "0"
  // as false.
  Store(kMain, [](TRegistry& r) {
    r.WriteString("Channel", "5");
    r.WriteInteger("DirOfData", 1);
    r.WriteString("OneCopy", "0");
  });
  ReadIni();
  EXPECT_EQ(Ini.Channel, 0);
  EXPECT_EQ(Ini.DirOfData, "Data\\Default\\");
  EXPECT_TRUE(Ini.OneCopy);
}

// A text longer than anything the settings dialog makes came from elsewhere: it is dropped
// for the default, whichever key holds it.
TEST_F(SettingsTest, OverlongTextsKeepTheirDefaults) {
  const std::string kAnnounce = kMain + "\\Announce";
  const std::string kCool = kMain + "\\Favorites\\Cool";
  // 4096 characters are the most that is accepted. One more drops the whole text; it is not cut to
  // fit.
  const std::string longest(4096, 'F');
  const std::string tooLong(4097, 'F');
  const std::string huge(1024 * 1024, 'F');
  struct Case {
    std::string key;
    std::string name;
    // Points at the strings above instead of copying them, so these have to live as long as the
    // cases.
    const std::string* stored;
    // A function, because the field has to be looked up after ReadIni has run and not when the
    // table is built.
    std::function<std::string()> field;
    std::string read;
  };
  const std::vector<Case> cases = {
      {kAnnounce, "FontName", &longest, [] { return Ini.NoteInfo.FontName; }, longest},
      {kAnnounce, "FontName", &tooLong, [] { return Ini.NoteInfo.FontName; }, ""},
      {kAnnounce, "FontName", &huge, [] { return Ini.NoteInfo.FontName; }, ""},
      {kCool, "FontName", &tooLong, [] { return Ini.FavoritInfo[2].FontName; }, ""},
      {kMain, "TimeFormat2", &tooLong, [] { return Ini.TimeFormat[2]; }, "%begin%-%end%"},
      {kReminder, "Sound", &tooLong, [] { return Ini.Sound; }, "Sounds\\Reminder.wav"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key + " " + c.name + " of " + std::to_string(c.stored->size()));
    // The cases share one store and one Ini. The second case expects an empty name right after the
    // first read 4096 characters, so ReadIni must return to the default and not keep what Ini held
    // before.
    Store(c.key, [&](TRegistry& r) { r.WriteString(c.name, *c.stored); });
    ReadIni();
    // EXPECT_TRUE is used on purpose: EXPECT_EQ would print both texts on failure, up to a
    // megabyte. The length is enough.
    EXPECT_TRUE(c.field() == c.read) << c.field().size();
  }
}

TEST_F(SettingsTest, DataFolderStaysInsideTheDataPackages) {
  // A folder is accepted if it starts with Data, in upper or lower case, and names at least one
  // folder below it. A part that is "." or ".." turns the whole path down, even where it would
  // lead back into Data, and so does a leading separator or a drive. Only a backslash counts as
  // the closing separator, so "Data/Kiev/" gets one added after its slash.
  struct Case {
    std::string stored;
    std::string read;
  };
  const std::string def = "Data\\Default\\";
  const std::vector<Case> cases = {
      {"", def},
      {"Data\\Kiev", "Data\\Kiev\\"},
      {"Data\\Kiev\\", "Data\\Kiev\\"},
      {"data\\kiev\\", "data\\kiev\\"},
      {"Data\\Kiev\\Sub\\", "Data\\Kiev\\Sub\\"},
      {W1251("Data\\Москва\\"), W1251("Data\\Москва\\")},
      {"Data/Kiev/", "Data/Kiev/\\"},
      {"Kiev", def},
      {"Data\\", def},
      {"Data", def},
      {"/etc/", def},
      {"\\Data\\Kiev\\", def},
      {"C:\\Vidorra\\Data\\Kiev\\", def},
      {"Data\\..\\..\\home\\", def},
      {"..\\Data\\Kiev\\", def},
      {"Data\\Kiev\\..\\..\\", def},
      {"Data\\.\\", def},
      {"Data/../../", def},
      {"Other\\Data\\Kiev\\", def},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // The rule is checked directly and again through the store, so ReadIni cannot skip it
    // unnoticed.
    EXPECT_EQ(CheckedDirOfData(c.stored), c.read);
    Store(kMain, [&](TRegistry& r) { r.WriteString("DirOfData", c.stored); });
    ReadIni();
    EXPECT_EQ(Ini.DirOfData, c.read);
  }
}

TEST_F(SettingsTest, UpdateHostGetsItsClosingSlash) {
  // An empty host stays empty; adding the slash would turn "no host" into "/".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"http://update.example.net/v", "http://update.example.net/v/"},
      {"http://update.example.net/v/", "http://update.example.net/v/"},
      {"", ""},
  };
  for (const auto& c : cases) {
    Store(kMain, [&](TRegistry& r) { r.WriteString("UpdateHost", c.first); });
    ReadIni();
    EXPECT_EQ(Ini.UpdateHost, c.second) << c.first;
  }
}

// The publisher's key ships with the program, and only a key the user set is stored: the
// settings file never keeps this release's key from the users of the next one.
TEST_F(SettingsTest, OnlyAnUpdateKeyTheUserSetIsStored) {
  // Gives nullopt for a missing value and "" for one stored empty. The test needs to tell the two
  // apart.
  const auto stored = [] {
    TRegistry reg;
    return reg.OpenKey(kMain, false) ? reg.ReadString("UpdateKey") : std::nullopt;
  };
  // With no key in Ini, UpdatePublicKey falls back to the built-in one, so Ini.UpdateKey holds
  // only what the user set.
  EXPECT_EQ(UpdatePublicKey(), kDefaultUpdateKey);
  WriteIni();
  EXPECT_EQ(stored(), std::nullopt) << "the built-in key stays in the program";

  Ini.UpdateKey = "b3RoZXI=";
  WriteIni();
  EXPECT_EQ(stored(), "b3RoZXI=");
  DefaultIni();
  ReadIni();
  EXPECT_EQ(Ini.UpdateKey, "b3RoZXI=");
  EXPECT_EQ(UpdatePublicKey(), "b3RoZXI=");

  // Stored empty, or stored as the built-in key itself (as an earlier version did): not the
  // user's, and gone from the file at the next write.
  for (const std::string& text : {std::string(), std::string(kDefaultUpdateKey)}) {
    Store(kMain, [&text](TRegistry& r) { r.WriteString("UpdateKey", text); });
    ReadIni();
    EXPECT_EQ(Ini.UpdateKey, "") << text;
    EXPECT_EQ(UpdatePublicKey(), kDefaultUpdateKey) << text;
    // Leaving the value out when writing would not be enough: Store has just put one there, so
    // WriteIni has to delete it.
    WriteIni();
    EXPECT_EQ(stored(), std::nullopt) << text;
  }
}

TEST_F(SettingsTest, TheAcceptedUpdateSerialIsKeptApartFromTheSettings) {
  EXPECT_EQ(ReadAcceptedUpdateSerial(), 0u);
  // 2^40 + 7 does not fit into 32 bits, so a serial stored as a DWord would lose its upper part.
  const std::uint64_t big = (std::uint64_t{1} << 40) + 7;
  WriteAcceptedUpdateSerial(big);
  EXPECT_EQ(ReadAcceptedUpdateSerial(), big);
  // Resetting and writing the settings leaves it alone.
  DefaultIni();
  WriteIni();
  EXPECT_EQ(ReadAcceptedUpdateSerial(), big);
  // A value that is not a serial could have stood for any: it is never taken for 0.
  for (const char* text : {"2000x", "12 ", "", "-1", "99999999999999999999"}) {
    // None of these is a complete number in range: there are trailing characters, a trailing
    // blank, an empty text, a sign, and twenty nines, which is more than 64 bits can hold. The
    // result is nullopt, meaning unknown. Only a missing value, as at the end of this test, means
    // 0.
    Store(kMain + "\\Update", [text](TRegistry& r) { r.WriteString("AcceptedSerial", text); });
    EXPECT_EQ(ReadAcceptedUpdateSerial(), std::nullopt) << text;
  }
  Store(kMain + "\\Update", [](TRegistry& r) { r.WriteInteger("AcceptedSerial", 7); });
  // Even a sensible number is refused when it is stored as a DWord and not as text.
  EXPECT_EQ(ReadAcceptedUpdateSerial(), std::nullopt) << "not the text it is written as";
  Store(kMain + "\\Update", [](TRegistry& r) { r.DeleteValue("AcceptedSerial"); });
  EXPECT_EQ(ReadAcceptedUpdateSerial(), 0u);
}

// A settings store that cannot be read, or that was moved aside as unparsable with the
// value in it, could have held any serial: it is not known then, and why is said.
TEST_F(SettingsTest, TheAcceptedUpdateSerialIsUnknownWhenTheStoreCannotBeRead) {
  const fs::path store = plat::DefaultRegistryPath();
  fs::path setAside = store;
  // Appends to the file name itself; the / operator would name an entry inside a folder instead.
  setAside += ".bad";
  const struct {
    const char* name;
    std::function<void()> make;
    TAcceptedSerialProblem why;
  } cases[] = {
      {"not a settings file, moved aside now", [&] { WriteBytes(store, "not a registry file\n"); },
       TAcceptedSerialProblem::StoreSetAside},
      {"moved aside before, settings written since",
       [&] {
         // The new store is readable but has no serial. The set-aside file beside it shows that an
         // earlier one may have been lost, so the missing value must not be read as 0 here.
         WriteBytes(setAside, "not a registry file\n");
         Store(kMain, [](TRegistry& r) { r.WriteInteger("Channel", 3); });
       },
       TAcceptedSerialProblem::StoreSetAside},
      {"too large",
       [&] { WriteBytes(store, "REGEDIT4\n;" + std::string(plat::kMaxRegistryFileSize, 'x') + "\n"); },
       TAcceptedSerialProblem::StoreRefused},
      {"a pipe", [&] { ASSERT_EQ(::mkfifo(store.c_str(), 0600), 0); }, TAcceptedSerialProblem::StoreRefused},
      {"a folder", [&] { fs::create_directories(store / "inside"); }, TAcceptedSerialProblem::StoreRefused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A store may be a folder with something in it after the last case, which plain remove cannot
    // delete.
    fs::remove_all(store);
    fs::remove(setAside);
    // The serial 500 disappears with the store on the next line. Neither 500 nor 0 may be returned
    // after that, whatever takes the place of the file.
    WriteAcceptedUpdateSerial(500);
    fs::remove(store);
    c.make();
    // The first reading may itself move the bad file aside, and then the second finds no store at
    // all. It still has to give the same answer and the same reason.
    for (int reading = 0; reading < 2; ++reading) {
      TAcceptedSerialProblem why = TAcceptedSerialProblem::None;
      EXPECT_EQ(ReadAcceptedUpdateSerial(&why), std::nullopt) << "reading " << reading;
      EXPECT_EQ(why, c.why) << "reading " << reading;
    }
  }
  // Once a serial is stored again, it is known again.
  fs::remove_all(store);
  // The set-aside file is back, but a stored serial outweighs it: 600 is read, and the file stays
  // where it is.
  WriteBytes(setAside, "not a registry file\n");
  WriteAcceptedUpdateSerial(600);
  // Starts with a value other than None, so the check below proves that a successful reading
  // clears it.
  TAcceptedSerialProblem why = TAcceptedSerialProblem::Unreadable;
  EXPECT_EQ(ReadAcceptedUpdateSerial(&why), 600u);
  EXPECT_EQ(why, TAcceptedSerialProblem::None);
  EXPECT_TRUE(fs::exists(setAside));
}

TEST_F(SettingsTest, NumbersThatWouldBreakTheProgramKeepTheirDefaults) {
  struct Case {
    std::string key;
    std::string name;
    std::int32_t stored;
    std::function<std::int32_t()> field;
    std::int32_t read;
  };
  // Both sides of each limit are tried: 0 fails and 1 passes for the week count and the two
  // refresh times, and for NewDay -1 and 1440 fail while 0 and 1439 pass. A number out of range
  // gives the default, not the nearest limit, so 1440 becomes 360 and not 1439.
  const std::vector<Case> cases = {
      {kMain, "ArchiveWeeks", 0, [] { return Ini.ArchiveWeeks; }, 2},
      {kMain, "ArchiveWeeks", -3, [] { return Ini.ArchiveWeeks; }, 2},
      {kMain, "ArchiveWeeks", 1, [] { return Ini.ArchiveWeeks; }, 1},
      {kMain, "Refresh", 0, [] { return Ini.Refresh; }, 5},
      {kMain, "Refresh", 1, [] { return Ini.Refresh; }, 1},
      {kReminder, "Refresh", 0, [] { return Ini.RemindRefresh; }, 5},
      {kReminder, "Refresh", -1, [] { return Ini.RemindRefresh; }, 5},
      {kReminder, "Refresh", 1, [] { return Ini.RemindRefresh; }, 1},
      {kMain, "NewDay", -1, [] { return Ini.NewDay; }, 360},
      {kMain, "NewDay", 1440, [] { return Ini.NewDay; }, 360},
      {kMain, "NewDay", 0, [] { return Ini.NewDay; }, 0},
      {kMain, "NewDay", 1439, [] { return Ini.NewDay; }, 1439},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key + " " + c.name + " = " + std::to_string(c.stored));
    // Some cases follow one that stored a different number under the same name, so the expected
    // default cannot be a leftover of the previous reading.
    Store(c.key, [&](TRegistry& r) { r.WriteInteger(c.name, c.stored); });
    ReadIni();
    EXPECT_EQ(c.field(), c.read);
  }
}

TEST_F(SettingsTest, LegacyPlainPasswordIsReadAndStoredProtected) {
  const std::string password = W1251("пароль-42");
  // Stores the password as plain text, which ReadIni must still accept. The next WriteIni replaces
  // it with a binary value under the same name.
  Store(kMain, [&](TRegistry& r) {
    r.WriteString("Author", "Orlanvesk");
    r.WriteString("UpdateHostPassword", password);
  });
  ReadIni();
  EXPECT_EQ(Ini.UpdateHostPassword, password);

  WriteIni();
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kMain, false));
    EXPECT_EQ(reg.GetDataType("UpdateHostPassword"), plat::RegDataType::Binary);
  }
  const std::string file = plat::ReadWholeFile(plat::DefaultRegistryPath()).value_or("");
  // This check also proves that the file was read. With an empty text the search for the password
  // below would find nothing and pass for the wrong reason.
  EXPECT_NE(file.find("\"UpdateHostPassword\"=hex:"), std::string::npos);
  EXPECT_EQ(file.find(plat::Cp1251ToUtf8(password)), std::string::npos) << "no trace of it in the clear";

  // Cleared first, so that the password can only come from the protected value.
  Ini.UpdateHostPassword.clear();
  ReadIni();
  EXPECT_EQ(Ini.UpdateHostPassword, password);

  // Without its key the protected value reads as no password at all.
  fs::remove(plat::DefaultRegistryPath().parent_path() / "secret.key");
  // The protected value is still in the store, but the key file beside it is gone. ReadIni then
  // gives an empty password rather than the raw bytes or the password it read a moment ago.
  ReadIni();
  EXPECT_EQ(Ini.UpdateHostPassword, "");
}

TEST_F(SettingsTest, AutoRunWritesOrDeletesTheAutostartEntry) {
  const std::string exe = plat::ExecutablePath();
  // An empty path would make the comparison with the autostart entry meaningless, so the test
  // stops here.
  ASSERT_FALSE(exe.empty());
  Ini.AutoRun = true;
  WriteIni();
  EXPECT_EQ(plat::ReadAutostart(plat::AutostartKind::Run), exe);

  Ini.AutoRun = false;
  // Turning AutoRun off has no effect on the entry until the settings are written, because
  // WriteIni is what deletes it.
  WriteIni();
  EXPECT_FALSE(fs::exists(plat::AutostartFile(plat::AutostartKind::Run)));
  WriteIni();  // nothing to delete is no error
  EXPECT_FALSE(fs::exists(plat::AutostartFile(plat::AutostartKind::Run)));
}

TEST_F(SettingsTest, AnAutostartedCopyWorksInTheProgramFolder) {
  fs::create_directories(dir_ / "prog");
  ProgramDir = dir_.str() + "prog/";
  const fs::path before = fs::current_path();
  // If the two folders were the same, the change of folder checked below could not be seen. Both
  // are made canonical so that links in the path do not matter.
  ASSERT_NE(fs::canonical(before), fs::canonical(dir_ / "prog"));

  Store(kMain, [](TRegistry& r) { r.WriteInteger("AutoRun", 0); });
  ReadIni();
  EXPECT_EQ(fs::current_path(), before) << "started by the user: the folder stays";

  Store(kMain, [](TRegistry& r) { r.WriteInteger("AutoRun", 1); });
  ReadIni();
  EXPECT_TRUE(Ini.AutoRun);
  EXPECT_EQ(fs::canonical(fs::current_path()), fs::canonical(dir_ / "prog"));
  // ProgramDir is global and would otherwise still name this test's folder in later tests.
  ProgramDir.clear();
}

TEST_F(SettingsTest, SetRunOnceRegistersTheUpdater) {
  // RunOnce is an entry of its own, so registering the updater must not create the Run entry that
  // AutoRun controls.
  SetRunOnce("/opt/vidorra/updater");
  EXPECT_EQ(plat::ReadAutostart(plat::AutostartKind::RunOnce), "/opt/vidorra/updater");
  EXPECT_FALSE(fs::exists(plat::AutostartFile(plat::AutostartKind::Run)));
}

TEST_F(SettingsTest, ReadOneCopyDefaultsToTrue) {
  // ReadOneCopy looks into the store itself, so it works without ReadIni having run. A missing key
  // and a missing value both mean true, and so does a number other than 0, such as 7.
  EXPECT_TRUE(ReadOneCopy()) << "no key";
  Store(kMain, [](TRegistry& r) { r.WriteString("Author", "Orlanvesk"); });
  EXPECT_TRUE(ReadOneCopy()) << "no value";
  Store(kMain, [](TRegistry& r) { r.WriteBool("OneCopy", false); });
  EXPECT_FALSE(ReadOneCopy());
  Store(kMain, [](TRegistry& r) { r.WriteInteger("OneCopy", 7); });
  EXPECT_TRUE(ReadOneCopy());
}

TEST_F(SettingsTest, TypeStatesAreKeptPerName) {
  // The names contain the separators / and \, yet each one has to act as a single name and not as
  // a path.
  const std::string film = W1251("Фильмы/Кино");
  const std::string news = "News\\Sport";
  EXPECT_FALSE(ReadTypeState(film)) << "never stored";
  EXPECT_EQ(ReadTypeStates({film, news}), (std::vector<bool>{false, false}));
  // Asking for states that were never stored must not create the store.
  EXPECT_FALSE(fs::exists(plat::DefaultRegistryPath()));
  WriteTypeState(film, true);
  WriteTypeState(news, false);
  EXPECT_TRUE(ReadTypeState(film));
  // The name is Cyrillic text in Windows-1251, so comparing only A to Z without regard to case
  // would not match it.
  EXPECT_TRUE(ReadTypeState(W1251("фильмы/кино"))) << "names match ignoring case";
  EXPECT_FALSE(ReadTypeState(news));
  EXPECT_FALSE(ReadTypeState("News"));
  // Read together, each name gets what it gets alone.
  const std::vector<std::string> names = {news, W1251("ФИЛЬМЫ/КИНО"), "News", film};
  // The answers stand in the order of the names asked for. The second and fourth are the same type
  // in two spellings and both give true, while "News" finds nothing of "News\Sport".
  EXPECT_EQ(ReadTypeStates(names), (std::vector<bool>{false, true, false, true}));
  WriteTypeState(film, false);
  EXPECT_FALSE(ReadTypeState(film));
  EXPECT_EQ(ReadTypeStates(names), (std::vector<bool>{false, false, false, false}));
}

}  // namespace
