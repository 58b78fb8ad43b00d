/*
 * Checks a registry kept as a text file in the REGEDIT4 export form. A TRegistry opens a key,
 * reads or changes values under it, and saves when the key is closed or the object is destroyed;
 * most tests then look at the result through another object or in the file's own text. Names and
 * texts are 1251 bytes in memory and UTF-8 in the file the store writes. The tests also cover what
 * happens to a store that cannot be parsed, read or replaced.
 */
#include "Registry.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Canary.h"
#include "Encoding.h"
#include "TempDir.h"
#include "TextFile.h"

namespace fs = std::filesystem;
using plat::RegDataType;
using plat::TRegistry;

namespace {

// Given without a root: the store puts it under HKEY_CURRENT_USER, as the section headings in the
// file show.
constexpr std::string_view kKey = "Software\\Orlanvesk\\Vidorra";

class RegistryTest : public IsolatedTest {
 protected:
  // The path that the test environment gives to a TRegistry made without an argument, so the
  // helpers below see the same file as the code under test.
  fs::path Store() const { return dir_ / "config/registry.reg"; }
  std::string StoreText() const { return dir_.Read("config/registry.reg"); }
  void WriteStore(std::string_view text) const { dir_.Write("config/registry.reg", text); }
};

TEST_F(RegistryTest, StoreFileFollowsEnvironment) {
  EXPECT_EQ(plat::DefaultRegistryPath(), Store());
  // Without this variable the path is built from XDG_CONFIG_HOME, and the store gets a folder of
  // its own there.
  unsetenv("VIDORRA_REGISTRY");
  EXPECT_EQ(plat::DefaultRegistryPath(), dir_ / "config/Orlanvesk/registry.reg");
  // A relative XDG_CONFIG_HOME is invalid and falls back to ~/.config.
  const char* home = std::getenv("HOME");
  // Copied because setenv may invalidate the pointer that getenv returned.
  const std::string oldHome = home ? home : "";
  setenv("XDG_CONFIG_HOME", "relative/config", 1);
  setenv("HOME", dir_.path().c_str(), 1);
  // Computed while HOME points into the temporary folder and compared after HOME is restored, so
  // the rest of the process gets its own HOME back whatever the comparison says.
  const fs::path fallback = plat::DefaultRegistryPath();
  if (home)
    setenv("HOME", oldHome.c_str(), 1);
  else
    unsetenv("HOME");
  EXPECT_EQ(fallback, dir_ / ".config/Orlanvesk/registry.reg");
}

TEST_F(RegistryTest, TypedValuesRoundTripWithAwkwardNames) {
  struct Case {
    std::string name;
    std::string text;
  };
  // Names with delimiters, quotes and Cyrillic letters must not be taken for key paths or break
  // the quoting. "@" and the empty name are two different values, although the file marks the
  // default value with @.
  const std::vector<Case> cases = {
      {"Plain", "text"},
      {"With/Slash", "a/b"},
      {"With\\Backslash", "C:\\Program Files\\x\\"},
      {W1251("Спорт/Новости"), W1251("Через \"5\" мин")},
      {"Quote\"In\"Name", "\"quoted\"\\"},
      {"@", "a value named @ is not the default value"},
      {"", "the default value"},
      {"Lines", "first\r\nsecond\ttab"},
  };
  {
    // The inner scope ends this object, so the reads further down have to get the values from the
    // file.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    for (const auto& c : cases) ASSERT_TRUE(reg.WriteString(c.name, c.text)) << c.name;
    EXPECT_TRUE(reg.WriteInteger("Negative", -2));
    // The top bit is set, so the number is negative as a signed 32-bit value; it must come back
    // with the same bits.
    EXPECT_TRUE(reg.WriteInteger("Colour", static_cast<std::int32_t>(0x80000005u)));
    EXPECT_TRUE(reg.WriteBool("Flag", true));
    EXPECT_TRUE(reg.WriteBinary("Bytes", {0x00, 0xff, 0x10}));
    EXPECT_TRUE(reg.WriteBinary("NoBytes", {}));
    ASSERT_TRUE(reg.CloseKey());
  }
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("SOFTWARE\\orlanvesk\\VIDORRA", false));
  for (const auto& c : cases) {
    EXPECT_EQ(reg.ReadString(c.name), c.text) << c.name;
    // Lower-casing follows 1251, so the Cyrillic name is also looked up in another case than it
    // was written.
    EXPECT_EQ(reg.ReadString(plat::AnsiLowerCase(c.name)), c.text) << "ignoring case: " << c.name;
  }
  EXPECT_EQ(reg.ReadInteger("negative"), -2);
  EXPECT_EQ(reg.ReadInteger("Colour"), static_cast<std::int32_t>(0x80000005u));
  EXPECT_EQ(reg.ReadBool("Flag"), true);
  EXPECT_EQ(reg.ReadBinary("Bytes"), (std::vector<std::uint8_t>{0x00, 0xff, 0x10}));
  // A value with no bytes is present and empty, which differs from the result without a value that
  // a missing name gives.
  EXPECT_EQ(reg.ReadBinary("NoBytes"), std::vector<std::uint8_t>{});
  // The eight cases, the default value among them, and the five values written separately make 13
  // names.
  EXPECT_EQ(reg.GetValueNames().size(), cases.size() + 5);

  // The file is UTF-8 in the export form.
  const std::string file = StoreText();
  EXPECT_TRUE(file.starts_with("REGEDIT4\n"));
  EXPECT_NE(file.find("[HKEY_CURRENT_USER\\Software\\Orlanvesk\\Vidorra]\n"), std::string::npos);
  EXPECT_NE(file.find("\"Спорт/Новости\"=\"Через \\\"5\\\" мин\"\n"), std::string::npos);
  EXPECT_NE(file.find("\"With\\\\Backslash\"=\"C:\\\\Program Files\\\\x\\\\\"\n"), std::string::npos);
  EXPECT_NE(file.find("@=\"the default value\"\n"), std::string::npos);
  // Negative numbers are written as their 32-bit two's complement, so -2 becomes fffffffe.
  EXPECT_NE(file.find("\"Negative\"=dword:fffffffe\n"), std::string::npos);
  EXPECT_NE(file.find("\"Bytes\"=hex:00,ff,10\n"), std::string::npos);
}

TEST_F(RegistryTest, ValueOfAnotherTypeCountsAsAbsent) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kKey, true));
  reg.WriteString("Text", "12");
  reg.WriteInteger("Number", 12);
  reg.WriteBinary("Blob", {1});
  EXPECT_EQ(reg.GetDataType("Text"), RegDataType::String);
  EXPECT_EQ(reg.GetDataType("Number"), RegDataType::DWord);
  EXPECT_EQ(reg.GetDataType("Blob"), RegDataType::Binary);
  EXPECT_EQ(reg.GetDataType("Missing"), RegDataType::None);
  // The text "12" is not converted to a number. A reader gets no value and can use its own
  // default, just as for a missing name.
  EXPECT_FALSE(reg.ReadInteger("Text"));
  EXPECT_FALSE(reg.ReadBool("Text"));
  EXPECT_FALSE(reg.ReadString("Number"));
  EXPECT_FALSE(reg.ReadBinary("Number"));
  EXPECT_FALSE(reg.ReadString("Blob"));
  // Writing another type replaces the value.
  reg.WriteBinary("Text", {7});
  // A name holds one value of one type: the text is gone once bytes are written under the same
  // name.
  EXPECT_FALSE(reg.ReadString("Text"));
  EXPECT_EQ(reg.ReadBinary("Text"), std::vector<std::uint8_t>{7});
}

TEST_F(RegistryTest, KeysAreOpenedWithOrWithoutCreating) {
  TRegistry reg;
  EXPECT_FALSE(reg.OpenKey(kKey, false));
  // The failed OpenKey left no key open, so there is nowhere to write and the call returns false.
  EXPECT_FALSE(reg.WriteString("X", "y")) << "no key is open";
  EXPECT_FALSE(fs::exists(Store())) << "a reader never creates the store";

  ASSERT_TRUE(reg.OpenKey(std::string(kKey) + "\\Favorites\\Cool", true));
  ASSERT_TRUE(reg.CloseKey());
  // KeyExists takes the path from the root and works here after CloseKey, with no key open.
  EXPECT_TRUE(reg.KeyExists(std::string(kKey) + "\\Favorites\\Cool"));
  EXPECT_TRUE(reg.KeyExists("software\\ORLANVESK\\vidorra")) << "parents of a key exist";
  EXPECT_TRUE(reg.OpenKey(kKey, false));
  // Creating Favorites\\Cool made this parent as well, but with no values of its own.
  EXPECT_TRUE(reg.GetValueNames().empty());
  EXPECT_FALSE(reg.KeyExists(std::string(kKey) + "\\Favorites\\Good"));
  EXPECT_FALSE(reg.KeyExists("Software\\Orlan")) << "a prefix of a name is not a parent";

  // The store folder and file are private.
  struct stat st {};
  ASSERT_EQ(::stat(Store().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(RegistryTest, DeleteValueAndKey) {
  const std::string cool = std::string(kKey) + "\\Favorites\\Cool";
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(cool, true));
  reg.WriteInteger("Color", 1);
  reg.WriteInteger("Bold", 1);
  // Opens another key without closing the first. The two values written under cool must not be
  // lost by that, which the reads below confirm for Bold.
  ASSERT_TRUE(reg.OpenKey(kKey, true));
  reg.WriteString("Keep", "me");
  ASSERT_TRUE(reg.CloseKey());

  ASSERT_TRUE(reg.OpenKey(cool, false));
  EXPECT_TRUE(reg.DeleteValue("COLOR"));
  // Deleting a value that is not there counts as success, whereas deleting a missing key returns
  // false, as seen further down.
  EXPECT_TRUE(reg.DeleteValue("NeverThere"));
  ASSERT_TRUE(reg.CloseKey());
  ASSERT_TRUE(reg.OpenKey(cool, false));
  EXPECT_FALSE(reg.ValueExists("Color"));
  EXPECT_TRUE(reg.ValueExists("Bold"));
  reg.CloseKey();

  // Removes the key with everything below it, so Cool goes too, while the parent key and its value
  // Keep remain.
  EXPECT_TRUE(reg.DeleteKey(std::string(kKey) + "\\Favorites"));
  EXPECT_FALSE(reg.KeyExists(cool));
  EXPECT_FALSE(reg.DeleteKey(std::string(kKey) + "\\Favorites")) << "already gone";
  ASSERT_TRUE(reg.OpenKey(kKey, false));
  EXPECT_EQ(reg.ReadString("Keep"), "me");
}

TEST_F(RegistryTest, ChangesOfAnotherWriterToOtherValuesSurvive) {
  {
    // There is no CloseKey here: the destructor saves, or the next OpenKey, which does not create,
    // would fail.
    TRegistry seed;
    ASSERT_TRUE(seed.OpenKey(kKey, true));
    seed.WriteString("A", "1");
  }
  TRegistry first;
  ASSERT_TRUE(first.OpenKey(kKey, false));
  // first opened the store before second adds C. If closing first wrote back the whole store as
  // first had seen it, C would be lost, so its own changes have to be merged into what the file
  // holds by then.
  first.WriteString("B", "from first");
  {
    TRegistry second;
    ASSERT_TRUE(second.OpenKey(kKey, false));
    second.WriteString("C", "from second");
  }
  ASSERT_TRUE(first.CloseKey());
  TRegistry check;
  ASSERT_TRUE(check.OpenKey(kKey, false));
  EXPECT_EQ(check.ReadString("A"), "1");
  EXPECT_EQ(check.ReadString("B"), "from first");
  EXPECT_EQ(check.ReadString("C"), "from second");
}

TEST_F(RegistryTest, ReadsHandWrittenExportForms) {
  WriteStore(
      "\xEF\xBB\xBFREGEDIT4\r\n"
      "\r\n"
      "; a comment\r\n"
      "[HKEY_CURRENT_USER\\Software\\Orlanvesk\\Vidorra]\r\n"
      "\"Refresh\"=DWORD:0000000A\r\n"
      "\"Short\"=dword:7\r\n"
      "\"Long\"=hex:01,02,03,\\\r\n"
      "  04,05\r\n"
      "\"Expand\"=hex(2):25,00,00,00\r\n"
      "\"Sz\"=hex(1):d0,a2,d0,92,00\r\n"
      "\"Spaced\" = \"value\"\r\n"
      "\"Twice\"=\"old\"\r\n"
      "\"twice\"=\"new\"\r\n"
      "[hkey_current_user\\software\\orlanvesk\\vidorra]\r\n"
      "\"Merged\"=\"yes\"\r\n");
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    // The word dword and its digits may be in either case: 0000000A is 10. Fewer than eight digits
    // are accepted too, as in the next check.
    EXPECT_EQ(reg.ReadInteger("Refresh"), 10);
    EXPECT_EQ(reg.ReadInteger("Short"), 7);
    // A backslash at the end of the line continues the list of bytes on the next one, and the
    // indent there is skipped.
    EXPECT_EQ(reg.ReadBinary("Long"), (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
    // hex(1) is a string given as bytes: d0,a2 and d0,92 are the UTF-8 letters, and 00 ends the
    // text. The result is in 1251 like any other text read.
    EXPECT_EQ(reg.ReadString("Sz"), W1251("ТВ"));
    EXPECT_EQ(reg.ReadString("Spaced"), "value");
    // Names are compared ignoring case, so "twice" is the same value and the later line wins.
    EXPECT_EQ(reg.ReadString("Twice"), "new");
    EXPECT_EQ(reg.ReadString("Merged"), "yes");
    // A value or key named twice keeps its first spelling and place.
    EXPECT_EQ(reg.GetValueNames(), (std::vector<std::string>{"Refresh", "Short", "Long", "Expand", "Sz", "Spaced",
                                                             "Twice", "Merged"}));
    // A kind this store does not interpret is listed but has no type to read it by.
    EXPECT_TRUE(reg.ValueExists("Expand"));
    EXPECT_EQ(reg.GetDataType("Expand"), RegDataType::None);
    // A change is needed here, so that closing the key rewrites the file and the checks below see
    // the store's own output.
    reg.WriteString("New", "x");
    ASSERT_TRUE(reg.CloseKey());
  }
  // Rewriting keeps what it does not understand.
  EXPECT_NE(StoreText().find("\"Expand\"=hex(2):25,00,00,00\n"), std::string::npos);
  EXPECT_NE(StoreText().find("[HKEY_CURRENT_USER\\Software\\Orlanvesk\\Vidorra]\n"), std::string::npos);
  // The second heading named the same key in lower case; its values were merged into the first
  // section, so that spelling must not appear in the output.
  EXPECT_EQ(StoreText().find("vidorra]"), std::string::npos);
  // A store that cannot be parsed is moved to this name, so its absence shows that the whole text
  // was accepted.
  EXPECT_FALSE(fs::exists(Store().string() + ".bad"));
}

// A value type is a 32-bit number: every kind up to ffffffff is kept as it was written.
TEST_F(RegistryTest, EveryValueKindUpToThirtyTwoBitsIsKept) {
  // Kind 1 is left out because the store reads it as a string. The others run up to the largest
  // 32-bit number, on both sides of the sign bit, with upper-case digits and leading zeros.
  const char* const kinds[] = {"0", "5", "7fffffff", "80000000", "fffffffe", "ffffffff", "FFFFFFFF", "00000007"};
  for (const char* kind : kinds) {
    SCOPED_TRACE(kind);
    const std::string line = std::string("\"A\"=hex(") + kind + "):00,01\n";
    WriteStore("REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Orlanvesk\\Vidorra]\n" + line);
    {
      TRegistry reg;
      ASSERT_TRUE(reg.OpenKey(kKey, false));
      EXPECT_TRUE(reg.ValueExists("A"));
      EXPECT_EQ(reg.GetDataType("A"), RegDataType::None);
      reg.WriteString("B", "x");
      ASSERT_TRUE(reg.CloseKey());
    }
    // Written back in the short lower-case form of the same number.
    std::string written = kind;
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& c : written) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Drops leading zeros but leaves at least one digit: "00000007" loses seven characters and
    // becomes "7". For "0" the search finds nothing, and the minimum with size() - 1, here 0,
    // keeps the digit.
    written.erase(0, std::min(written.find_first_not_of('0'), written.size() - 1));
    EXPECT_NE(StoreText().find("\"A\"=hex(" + written + "):00,01\n"), std::string::npos) << StoreText();
    EXPECT_FALSE(fs::exists(Store().string() + ".bad"));
  }
}

// A store file that is a link (to a file of the user's, or to a store kept elsewhere) is read
// through, but a write replaces the link with the store's own file: what it named stays as
// it was, mode included.
TEST_F(RegistryTest, AWriteReplacesALinkedStoreAndLeavesItsTargetAlone) {
  struct Case {
    const char* what;
    std::string content;
    bool readable;
  } const cases[] = {
      {"a file of the user's", "some text of the user's\n", false},
      {"a store elsewhere", "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Orlanvesk\\Vidorra]\n\"Old\"=\"kept\"\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first case leaves a file moved aside, which must not be carried into the next one.
    fs::remove(Store().string() + ".bad");
    const TCanary canary(dir_ / c.what, c.content);
    canary.LinkFrom(Store());
    {
      TRegistry reg;
      ASSERT_TRUE(reg.OpenKey(kKey, true));
      // Old can be read just where the link leads to a valid store. In the other case the text
      // does not parse, yet the key can still be created in an empty store.
      EXPECT_EQ(reg.ReadString("Old").has_value(), c.readable);
      reg.WriteString("New", "written");
      ASSERT_TRUE(reg.CloseKey());
    }
    EXPECT_TRUE(canary.Unchanged());
    EXPECT_TRUE(IsRegularFile(Store()));
    EXPECT_NE(StoreText().find("\"New\"=\"written\""), std::string::npos);
    // The new file has the store's own mode, 0600, and does not take over that of the file the
    // link named.
    EXPECT_EQ(fs::status(Store()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  }
}

TEST_F(RegistryTest, OneTwoFiveOneFileIsReadAsSuch) {
  // The name is stored as the 1251 bytes CA E8 ED EE. They are not valid UTF-8, since CA would
  // need a continuation byte and E8 is none, so the text has to be taken as 1251.
  WriteStore("REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Orlanvesk\\Vidorra\\Types]\n\"" + W1251("Кино") +
             "\"=dword:00000001\n");
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(std::string(kKey) + "\\Types", false));
  EXPECT_EQ(reg.ReadBool(W1251("кино")), true);
}

TEST_F(RegistryTest, UnparsableFileIsMovedAsideAndStoreStartsEmpty) {
  // Each text breaks one rule: the first line, a value outside a key, a root other than
  // HKEY_CURRENT_USER, an unclosed bracket or quote, nine dword digits, one-digit bytes, the "-"
  // forms for deleting a value or a key, and a kind of 100000000, one more than 32 bits can hold.
  const std::vector<std::string> bad = {
      "not a registry file\n",
      "REGEDIT4\n\"Orphan\"=\"value before any key\"\n",
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software]\n",
      "REGEDIT4\n[HKEY_CURRENT_USER\\Software\n",
      "REGEDIT4\n[HKEY_CURRENT_USER\\Software]\n\"Open=\"x\"\n",
      "REGEDIT4\n[HKEY_CURRENT_USER\\Software]\n\"N\"=dword:123456789\n",
      "REGEDIT4\n[HKEY_CURRENT_USER\\Software]\n\"N\"=hex:1,2\n",
      "REGEDIT4\n[HKEY_CURRENT_USER\\Software]\n\"N\"=-\n",
      "REGEDIT4\n[-HKEY_CURRENT_USER\\Software]\n",
      "REGEDIT4\n[HKEY_CURRENT_USER\\Software]\n\"N\"=hex(100000000):00\n",
  };
  for (const auto& text : bad) {
    SCOPED_TRACE(text);
    fs::remove(Store().string() + ".bad");
    WriteStore(text);
    TRegistry reg;
    // Opening without creating is enough to move the file aside. Its bytes are kept under the .bad
    // name, and the store's own name is free again.
    EXPECT_FALSE(reg.OpenKey("Software", false));
    EXPECT_EQ(dir_.Read("config/registry.reg.bad"), text);
    EXPECT_FALSE(fs::exists(Store()));
    // The same object goes on with an empty store; it need not be made anew after the bad file was
    // met.
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    reg.WriteString("Fresh", "start");
    ASSERT_TRUE(reg.CloseKey());
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    EXPECT_EQ(reg.ReadString("Fresh"), "start");
    reg.CloseKey();
  }
}

TEST_F(RegistryTest, EmptyFileIsAnEmptyStore) {
  WriteStore("");
  TRegistry reg;
  // The key is missing, but the file is not treated as bad although it lacks the REGEDIT4 line.
  EXPECT_FALSE(reg.OpenKey(kKey, false));
  EXPECT_FALSE(fs::exists(Store().string() + ".bad"));
  EXPECT_TRUE(reg.OpenKey(kKey, true));
  EXPECT_TRUE(reg.CloseKey());
}

TEST_F(RegistryTest, FifoOrHugeStoreIsNeitherReadNorReplaced) {
  ASSERT_EQ(::mkfifo(Store().c_str(), 0600), 0);
  {
    TRegistry reg;  // must not block on the FIFO
    EXPECT_FALSE(reg.OpenKey(kKey, false));
    // Asking to create the key must fail too: a store that could not be read would otherwise be
    // replaced by an almost empty one.
    EXPECT_FALSE(reg.OpenKey(kKey, true));
    EXPECT_FALSE(reg.KeyExists(kKey));
  }
  EXPECT_TRUE(fs::is_fifo(Store()));
  // Unlike a text that does not parse, a store that was not read stays under its own name.
  EXPECT_FALSE(fs::exists(Store().string() + ".bad"));
  fs::remove(Store());

  std::string huge = "REGEDIT4\n[HKEY_CURRENT_USER\\Software]\n";
  // The text alone is as long as the limit, so with the heading and quotes the file exceeds it
  // while still being well formed.
  huge += "\"Big\"=\"" + std::string(plat::kMaxRegistryFileSize, 'x') + "\"\n";
  WriteStore(huge);
  {
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey("Software", true));
  }
  // The size is the same as before, so the refused OpenKey did not write to the file.
  EXPECT_EQ(fs::file_size(Store()), huge.size());
  EXPECT_FALSE(fs::exists(Store().string() + ".bad"));
}

TEST_F(RegistryTest, FailedWriteKeepsTheOldFileAndReportsFailure) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    reg.WriteString("Value", "old");
  }
  const std::string before = StoreText();
  // A temporary file an earlier crash left behind changes nothing.
  dir_.Write("config/.registry.reg.~0badf00d", "REGEDIT4\n[HKEY_CURRENT_USER\\Stray]\n");

  // Makes the save fail at its last step, just before the new file would be renamed over the old
  // one.
  plat::SetBeforeRenameHook([](const fs::path&, const fs::path&) { return false; });
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kKey, false));
  reg.WriteString("Value", "new");
  // The result is kept in a variable so that the hook can be removed before anything is checked.
  const bool closed = reg.CloseKey();
  plat::SetBeforeRenameHook(nullptr);

  EXPECT_FALSE(closed);
  EXPECT_EQ(StoreText(), before);
  ASSERT_TRUE(reg.OpenKey(kKey, false));
  // The change that could not be saved is dropped: opening the key again shows what the file
  // holds.
  EXPECT_EQ(reg.ReadString("Value"), "old");
  EXPECT_FALSE(reg.KeyExists("Stray"));
  // The failure does not stick to the object, and the next save with the hook removed succeeds.
  reg.WriteString("Value", "newer");
  EXPECT_TRUE(reg.CloseKey());
  ASSERT_TRUE(reg.OpenKey(kKey, false));
  EXPECT_EQ(reg.ReadString("Value"), "newer");
}

TEST_F(RegistryTest, RewriteNarrowsWiderRightsOfAnOlderFile) {
  WriteStore("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n");
  // Readable by group and others; the rewrite must end with 0600 instead of copying the old mode.
  fs::permissions(Store(), fs::perms(0644));
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Software", false));
  reg.WriteInteger("X", 1);
  ASSERT_TRUE(reg.CloseKey());
  EXPECT_EQ(fs::status(Store()).permissions(), fs::perms(0600));
}

TEST_F(RegistryTest, FolderOfTheStoreIsCreatedPrivate) {
  const fs::path nested = dir_ / "deep/er/registry.reg";
  // The path is passed directly here, so the environment is not used. Neither folder in it exists
  // yet.
  TRegistry reg(nested);
  ASSERT_TRUE(reg.OpenKey(kKey, true));
  ASSERT_TRUE(reg.CloseKey());
  EXPECT_TRUE(fs::is_regular_file(nested));
  EXPECT_EQ(fs::status(dir_ / "deep/er").permissions(), fs::perms(0700));
}

TEST_F(RegistryTest, NamesThatWouldBreakTheFileAreRefused) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kKey, true));
  // A name has to fit on one line of the file, so a line break in it is refused. In a value's text
  // it is allowed, as the "Lines" case above shows.
  EXPECT_FALSE(reg.WriteString("Two\nLines", "x"));
  EXPECT_FALSE(reg.OpenKey("Software\\Bad\nKey", true));
  // A text ends at its first zero character, as a registry string does.
  ASSERT_TRUE(reg.OpenKey(kKey, true));
  // The length 5 covers a, b, the zero, c and d; without it the std::string would end at the zero
  // and the test would show nothing.
  EXPECT_TRUE(reg.WriteString("Zero", std::string("ab\0cd", 5)));
  EXPECT_EQ(reg.ReadString("Zero"), "ab");
}

// A string ends at its first zero character whether it was read or written, so rewriting
// the store for another value leaves it as it was.
TEST_F(RegistryTest, AStringWithZerosReadsAsItWillBeWritten) {
  struct Case {
    // stored is the raw text after the equals sign, and reads is what ReadString has to return for
    // it.
    std::string_view stored;
    std::string_view reads;
  };
  using namespace std::string_view_literals;
  // The sv suffix keeps the length of each literal. A view made from a plain pointer would end at
  // the first zero, before the part that matters.
  const Case cases[] = {
      {"\"x\0\""sv, "x"},
      {"\"x\0\0\""sv, "x"},
      {"\"x\0y\""sv, "x"},
      {"\"\0x\""sv, ""},
      {"hex(1):78,00,00"sv, "x"},
      {"hex(1):78,00,79,00"sv, "x"},
      {"hex(1):78,09,79"sv, "x\ty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored));
    WriteStore("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Orlanvesk\\Vidorra]\n\"A\"=" + std::string(c.stored) + "\n");
    {
      TRegistry reg;
      ASSERT_TRUE(reg.OpenKey(kKey, false));
      EXPECT_EQ(reg.ReadString("A"), c.reads);
      // Changes a different value, so the file is rewritten while A is left alone.
      ASSERT_TRUE(reg.WriteInteger("Other", 1));
      ASSERT_TRUE(reg.CloseKey());
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    // Both reads must agree: cutting the text just on writing would make A change because of an
    // unrelated write.
    EXPECT_EQ(reg.ReadString("A"), c.reads);
    EXPECT_EQ(StoreText().find('\0'), std::string::npos);
  }
}

}  // namespace
