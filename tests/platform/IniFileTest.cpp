#include "IniFile.h"

#include <unistd.h>

#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "Encoding.h"
#include "TempDir.h"

namespace fs = std::filesystem;
using plat::TIniFile;

namespace {

class IniFileTest : public IsolatedTest {};

// A file as a Windows program or a person leaves it: blanks, quotes, comments, a key before
// any section, a duplicated key and a duplicated section.
constexpr const char* kFixture =
    "orphan=1\r\n"
    "; comment\r\n"
    "[Main]\r\n"
    "  Left = 10  \r\n"
    "Top=\"20\"\r\n"
    "Name='quoted value'\r\n"
    "Half=\"open\r\n"
    "Left=99\r\n"
    "Empty=\r\n"
    "no equals sign\r\n"
    "\r\n"
    "[ second ]\r\n"
    "Key=a=b\r\n"
    "[MAIN]\r\n"
    "Width=500\r\n";

}  // namespace

TEST_F(IniFileTest, ReadsAsThePrivateProfileRoutinesDo) {
  dir_.Write("work/desktop.cfg", kFixture);
  const TIniFile ini("DESKTOP.CFG");
  EXPECT_EQ(ini.ReadString("main", "LEFT", "-"), "10");              // both names ignoring case, first match
  EXPECT_EQ(ini.ReadString("Main", "Top", "-"), "20");               // quotes stripped
  EXPECT_EQ(ini.ReadString("Main", "Name", "-"), "quoted value");
  EXPECT_EQ(ini.ReadString("Main", "Half", "-"), "\"open");          // no closing quote: kept
  EXPECT_EQ(ini.ReadString("Main", "Empty", "-"), "");
  EXPECT_EQ(ini.ReadString("Main", "Width", "-"), "-");              // only in the later duplicate section
  EXPECT_EQ(ini.ReadString("Main", "orphan", "-"), "-");
  EXPECT_EQ(ini.ReadString("Second", "Key", "-"), "a=b");            // cut at the first "="
  EXPECT_EQ(ini.ReadString(" second ", " key ", "-"), "a=b");
  EXPECT_EQ(ini.ReadString("Missing", "Key", "def"), "def");

  EXPECT_EQ(ini.ReadSection("main"), (std::vector<std::string>{"Left", "Top", "Name", "Half", "Left", "Empty"}));
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Main", "second"}));
  EXPECT_EQ(ini.ReadSectionValues("Second"), std::vector<std::string>{"Key=a=b"});
  EXPECT_TRUE(ini.ValueExists("MAIN", "empty"));
  EXPECT_FALSE(ini.ValueExists("Main", "no equals sign"));
  EXPECT_TRUE(ini.SectionExists("second"));
  EXPECT_FALSE(ini.SectionExists("none"));
}

TEST_F(IniFileTest, ValuesWrittenAsIniValueTextReadBackAsTheyWere) {
  const struct {
    const char* value;
    const char* written;
    const char* read;  // a line break cannot stay in an INI line
  } cases[] = {
      {"plain", "plain", "plain"},
      {"\"quoted\"", "\"\"quoted\"\"", "\"quoted\""},
      {"''", "\"''\"", "''"},
      {"'single'", "\"'single'\"", "'single'"},
      {"\"", "\"", "\""},
      {"\"open", "\"open", "\"open"},
      {" edged\t", "\" edged\t\"", " edged\t"},
      {"", "", ""},
      {"two\r\nlines", "two  lines", "two  lines"},
  };
  {
    TIniFile ini("values.ini");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      EXPECT_EQ(plat::IniValueText(cases[i].value), cases[i].written) << cases[i].value;
      ini.WriteString("S", "K" + std::to_string(i), plat::IniValueText(cases[i].value));
    }
  }
  const TIniFile ini("values.ini");
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(ini.ReadString("S", "K" + std::to_string(i), "-"), cases[i].read) << cases[i].value;
}

TEST_F(IniFileTest, CyrillicNamesMatchIgnoringCase) {
  dir_.Write("work/x.ini", W1251("[Каналы]\r\nПервый=1\r\n"));
  const TIniFile ini("x.ini");
  EXPECT_EQ(ini.ReadInteger(W1251("КАНАЛЫ"), W1251("первый"), 0), 1);
}

TEST_F(IniFileTest, NumbersAndBooleans) {
  struct Case {
    const char* text;
    int expected;
  } const cases[] = {
      {"12", 12},          {"-5", -5},       {"+7", 7},         {"$1F", 31},       {"0x10", 16},
      {"-$10", -16},       {"$FFFFFFFF", -1}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
      {"2147483648", 42},  {"$100000000", 42}, {"abc", 42},     {"", 42},          {"1.5", 42},
      {"12 ", 12},         {"\"3\"", 3},      {"$", 42},         {"-", 42},
  };
  std::string text = "[N]\r\n";
  for (std::size_t i = 0; i < std::size(cases); ++i) text += "k" + std::to_string(i) + "=" + cases[i].text + "\r\n";
  dir_.Write("work/n.ini", text);
  const TIniFile ini("n.ini");
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(ini.ReadInteger("N", "k" + std::to_string(i), 42), cases[i].expected) << cases[i].text;
  EXPECT_EQ(ini.ReadInteger("N", "missing", 42), 42);

  EXPECT_TRUE(ini.ReadBool("N", "k0", false));   // 12: any non-zero number
  EXPECT_TRUE(ini.ReadBool("N", "k1", false));   // -5
  EXPECT_FALSE(ini.ReadBool("N", "k12", false)); // abc: the default
  EXPECT_TRUE(ini.ReadBool("N", "k12", true));
}

TEST_F(IniFileTest, WritesKeepTheFileAndItsOrder) {
  dir_.Write("work/desktop.cfg",
             "; kept comment\r\n"
             "[Main]\r\n"
             "LEFT=1\r\n"
             "Top=2\r\n"
             "\r\n"
             "[Notes]\r\n"
             "Height=3\n");
  {
    TIniFile ini("desktop.cfg");
    ini.WriteInteger("main", "left", 15);     // keeps the key's spelling
    ini.WriteBool("Main", "Maximized", true);  // after the last entry, before the blank line
    ini.WriteString("Search", "Width", "200");  // new section at the end
    ini.WriteString("Notes", "Text", "line\r\n[Evil]\r\nx=1");  // cannot become further lines
    EXPECT_TRUE(ini.Modified());
    EXPECT_TRUE(ini.UpdateFile());
    EXPECT_FALSE(ini.Modified());
  }
  EXPECT_EQ(dir_.Read("work/desktop.cfg"),
            "; kept comment\r\n"
            "[Main]\r\n"
            "LEFT=15\r\n"
            "Top=2\r\n"
            "Maximized=1\r\n"
            "\r\n"
            "[Notes]\r\n"
            "Height=3\r\n"
            "Text=line  [Evil]  x=1\r\n"
            "[Search]\r\n"
            "Width=200\r\n");
  const TIniFile again("desktop.cfg");
  EXPECT_FALSE(again.SectionExists("Evil"));
  EXPECT_EQ(again.ReadBool("MAIN", "MAXIMIZED", false), true);
}

TEST_F(IniFileTest, EraseAndDelete) {
  dir_.Write("work/x.ini", "[A]\r\nk=1\r\nj=2\r\n; note of A\r\n[B]\r\nk=3\r\n[a]\r\nk=4\r\n");
  TIniFile ini("x.ini");
  ini.DeleteKey("B", "K");
  ini.DeleteKey("B", "missing");
  EXPECT_FALSE(ini.ValueExists("B", "k"));
  EXPECT_FALSE(ini.SectionExists("B"));  // an empty section reads as missing
  ini.EraseSection("a");                  // both sections of that name
  EXPECT_FALSE(ini.SectionExists("A"));
  EXPECT_EQ(ini.ReadString("A", "k", "-"), "-");
  ASSERT_TRUE(ini.UpdateFile());
  EXPECT_EQ(dir_.Read("work/x.ini"), "[B]\r\n");
}

TEST_F(IniFileTest, WritesOnlyWhatChangedAndFlushesOnDestruction) {
  {
    TIniFile ini("new.ini");
    EXPECT_EQ(ini.ReadString("S", "k", "d"), "d");
    EXPECT_TRUE(ini.UpdateFile());
  }
  EXPECT_FALSE(fs::exists("new.ini"));  // nothing to write: no file made
  {
    TIniFile ini("new.ini");
    ini.WriteString("S", "k", "v");
  }
  EXPECT_EQ(dir_.Read("work/new.ini"), "[S]\r\nk=v\r\n");
  {
    TIniFile ini("new.ini");
    ini.WriteString("s", "K", "v");  // the same value again
    EXPECT_FALSE(ini.Modified());
  }
}

TEST_F(IniFileTest, AFileThatCouldNotBeReadIsNeverOverwritten) {
  // Larger than the cap: reading refuses it, and writing the few new entries must not
  // replace it.
  dir_.Write("work/big.ini", "");
  ASSERT_EQ(::truncate("big.ini", 100LL << 20), 0);
  {
    TIniFile ini("big.ini");
    ini.WriteString("S", "k", "v");
    EXPECT_FALSE(ini.UpdateFile());
    EXPECT_TRUE(ini.Modified());
  }
  EXPECT_EQ(fs::file_size("big.ini"), 100u << 20);

  fs::create_directory("folder.ini");
  TIniFile folder("folder.ini");
  folder.WriteString("S", "k", "v");
  EXPECT_FALSE(folder.UpdateFile());
  EXPECT_TRUE(fs::is_directory("folder.ini"));
}

namespace {

// The lookups done the plain way, line by line from the top, as the file's text reads.
std::string ReferenceRead(const std::string& text, std::string_view section, std::string_view ident) {
  auto trim = [](std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
  };
  bool inSection = false;
  bool seenSection = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find("\r\n", pos);
    const std::string_view line = trim(std::string_view(text).substr(pos, end - pos));
    pos = end + 2;
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      if (inSection) return "<none>";  // only the first section of a name is read
      const std::string_view name = trim(line.substr(1, line.find(']') - 1));
      inSection = !seenSection && plat::AnsiSameText(name, trim(section));
      seenSection = seenSection || inSection;
      continue;
    }
    const std::size_t eq = line.find('=');
    if (inSection && eq != std::string_view::npos && plat::AnsiSameText(trim(line.substr(0, eq)), trim(ident)))
      return std::string(trim(line.substr(eq + 1)));
  }
  return "<none>";
}

}  // namespace

TEST_F(IniFileTest, LookupsAfterManyChangesMatchTheFileAsWritten) {
  // Writes, deletions and erasures in random order, in sections that come and go and may
  // appear twice; after each change every lookup must find what the written file holds.
  dir_.Write("work/r.ini",
             "; head\r\n[B]\r\nk0=x\r\n\r\n[A]\r\nk1=y\r\nK1=second\r\n; tail of A\r\n[b]\r\nk2=z\r\n[C]\r\nk3=w\r\n[D]\r\n");
  const std::vector<std::string> sections = {"A", "b", "C", "d"};
  const std::vector<std::string> keys = {"k0", "K1", "k2", "k3"};
  std::mt19937 rng(7);
  TIniFile ini("r.ini");
  for (int step = 0; step < 250; ++step) {
    const std::string& section = step == 0 ? sections[2] : sections[rng() % sections.size()];
    const std::string& key = step == 0 ? keys[0] : keys[rng() % keys.size()];
    switch (step == 0 ? 7 : rng() % 8) {  // first a new key just above an empty last section
      case 0: ini.EraseSection(section); break;
      case 1: ini.DeleteKey(section, key); break;
      default: ini.WriteString(section, key, std::to_string(step)); break;
    }
    ASSERT_TRUE(ini.UpdateFile());
    const std::string text = dir_.Read("work/r.ini");
    for (const std::string& s : sections)
      for (const std::string& k : keys)
        ASSERT_EQ(ini.ReadString(s, k, "<none>"), ReferenceRead(text, s, k)) << "step " << step << " " << s << "/" << k;
  }
}
