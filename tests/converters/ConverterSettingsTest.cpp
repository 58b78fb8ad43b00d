// Settings as converter modules read them on their own, through the program's INI class.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "ConverterLoops.h"
#include "Encoding.h"
#include "TempDir.h"
#include "Text1251.h"

namespace fs = std::filesystem;

namespace {


// Writes small INI files into a temporary directory and reads single values back by path, section
// and key. A missing key, section or file and an unusable file all give an empty string, so a
// caller cannot tell these apart.
TEST(ConverterIniTest, ReadsValuesAsThePrivateProfileRoutines) {
  const std::string text =
      "; comment\r\n"
      "[Other]\r\nName=wrong\r\n"
      "[ city ]\r\n"
      "  name =  \"" + W("Москва") + "\"  \r\n"
      "Name=second\r\n"
      "Packet='7'\r\n"
      "Empty=\r\n"
      "Quote=\"half\r\n"
      ";Hidden=1\r\n"
      "[City]\r\nBeforeChannels=1\n";
  // The first of two equal keys wins, so City/Name is not "second". A matching pair of quotes,
  // single or double, is removed, while a lone one stays.
  const struct {
    const char* section;
    const char* key;
    std::string value;
  } cases[] = {
      {"City", "Name", W("Москва")},   {"CITY", "packet", "7"},   {"City", "Empty", ""},
      {"City", "Quote", "\"half"},  {"City", "Hidden", ""},    {"Other", "Name", "wrong"},
      {"City", "BeforeChannels", ""},  // only the first section of a name is read
      {"Missing", "Name", ""},
  };
  TempDir dir;
  dir.Write("Zelvona.cfg", text);
  for (const auto& c : cases)
    EXPECT_EQ(conv::ReadSettingsValue(dir.str() + "Zelvona.cfg", c.section, c.key), c.value) << c.section << "/" << c.key;
}

TEST(ConverterIniTest, UnusableFilesReadAsEmpty) {
  TempDir dir;
  dir.Write("good.cfg", "[City]\nName=X\n");
  EXPECT_EQ(conv::ReadSettingsValue(dir.str() + "GOOD.CFG", "City", "Name"), "X");  // letter case of the name
  EXPECT_EQ(conv::ReadSettingsValue(dir.str() + "missing.cfg", "City", "Name"), "");
  // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
  ASSERT_EQ(::mkfifo((dir.path() / "fifo.cfg").c_str(), 0600), 0);
  EXPECT_EQ(conv::ReadSettingsValue(dir.str() + "fifo.cfg", "City", "Name"), "");  // and no hang
  // The padding alone fills the limit, so the 14 bytes before it push the file over. The valid key
  // comes first to show that an oversized file is refused whole, not read in part.
  dir.Write("big.cfg", "[City]\nName=X\n" + std::string(conv::kMaxSettingsFileSize, ';'));
  EXPECT_EQ(conv::ReadSettingsValue(dir.str() + "big.cfg", "City", "Name"), "");
  fs::create_directory(dir.path() / "folder.cfg");
  EXPECT_EQ(conv::ReadSettingsValue(dir.str() + "folder.cfg", "City", "Name"), "");
}

}  // namespace
