// Settings reads and whole-file replacement as converter modules do them on their own.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "ConverterFiles.h"
#include "Canary.h"
#include "ConverterTestHost.h"
#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

TEST(ConverterIniTest, ReadsValuesAsThePrivateProfileRoutines) {
  const std::string text =
      "; comment\r\n"
      "[Other]\r\nName=wrong\r\n"
      "[ city ]\r\n"
      "  name =  \"Москва\"  \r\n"
      "Name=second\r\n"
      "Packet='7'\r\n"
      "Empty=\r\n"
      "Quote=\"half\r\n"
      ";Hidden=1\r\n"
      "[City]\r\nBeforeChannels=1\n";
  const struct {
    const char* section;
    const char* key;
    std::string value;
  } cases[] = {
      {"City", "Name", "Москва"},   {"CITY", "packet", "7"},   {"City", "Empty", ""},
      {"City", "Quote", "\"half"},  {"City", "Hidden", ""},    {"Other", "Name", "wrong"},
      {"City", "BeforeChannels", ""},  // only the first section of a name is read
      {"Missing", "Name", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(conv::IniValue(text, c.section, c.key), c.value) << c.section << "/" << c.key;
}

TEST(ConverterIniTest, UnusableFilesReadAsEmpty) {
  TempDir dir;
  dir.Write("good.cfg", "[City]\nName=X\n");
  EXPECT_EQ(conv::ReadIniString(dir.str() + "GOOD.CFG", "City", "Name"), "X");  // letter case of the name
  EXPECT_EQ(conv::ReadIniString(dir.str() + "missing.cfg", "City", "Name"), "");
  ASSERT_EQ(::mkfifo((dir.path() / "fifo.cfg").c_str(), 0600), 0);
  EXPECT_EQ(conv::ReadIniString(dir.str() + "fifo.cfg", "City", "Name"), "");  // and no hang
  dir.Write("big.cfg", "[City]\nName=X\n" + std::string(conv::kMaxSettingsFileSize, ';'));
  EXPECT_EQ(conv::ReadIniString(dir.str() + "big.cfg", "City", "Name"), "");
  fs::create_directory(dir.path() / "folder.cfg");
  EXPECT_EQ(conv::ReadIniString(dir.str() + "folder.cfg", "City", "Name"), "");
}

std::size_t EntryCount(const fs::path& folder) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
  return n;
}

TEST(ConverterReplaceFileTest, ReplacesTheFileOfAnyLetterCaseInOneStep) {
  TempDir dir;
  dir.Write("Data/channel.chl", "old");
  ASSERT_EQ(::chmod((dir.path() / "Data/channel.chl").c_str(), 0640), 0);

  EXPECT_EQ(conv::ReplaceFile(dir.str() + "Data\\Channel.chl", "new"), conv::TReplaceResult::Replaced);
  EXPECT_EQ(dir.Read("Data/channel.chl"), "new");
  EXPECT_EQ(EntryCount(dir.path() / "Data"), 1u);  // the same file, no twin, no temporary left
  struct stat st {};
  ASSERT_EQ(::stat((dir.path() / "Data/channel.chl").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  EXPECT_EQ(conv::ReplaceFile(dir.str() + "Data/fresh.chl", "x"), conv::TReplaceResult::Replaced);
  ASSERT_EQ(::stat((dir.path() / "Data/fresh.chl").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// A channel list that is a link to a file of the user's is replaced by the converter's own
// list; the linked file keeps its content and mode.
TEST(ConverterReplaceFileTest, ALinkInTheFilesPlaceIsReplacedNotWrittenThrough) {
  TempDir dir;
  const TCanary canary(dir.path() / "home");
  canary.LinkFrom(dir.path() / "Data/channel.chl");
  EXPECT_EQ(conv::ReplaceFile(dir.str() + "Data\\channel.chl", "new"), conv::TReplaceResult::Replaced);
  EXPECT_TRUE(RegularFileHolds(dir.path() / "Data/channel.chl", "new"));
  struct stat st {};
  ASSERT_EQ(::stat((dir.path() / "Data/channel.chl").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  EXPECT_TRUE(canary.Unchanged());
}

TEST(ConverterReplaceFileTest, FailuresLeaveEverythingAsItWas) {
  TempDir dir;
  EXPECT_EQ(conv::ReplaceFile(dir.str() + "no/such/folder/x.chl", "x"), conv::TReplaceResult::NotCreated);
  EXPECT_EQ(conv::ReplaceFile("", "x"), conv::TReplaceResult::NotCreated);

  // A folder where the file belongs: the new file is written but cannot take its place.
  dir.Write("Data/keep.txt", "keep");
  fs::create_directory(dir.path() / "Data/channel.chl");
  EXPECT_EQ(conv::ReplaceFile(dir.str() + "Data/channel.chl", "new"), conv::TReplaceResult::Failed);
  EXPECT_TRUE(fs::is_directory(dir.path() / "Data/channel.chl"));
  EXPECT_EQ(EntryCount(dir.path() / "Data"), 2u);  // no temporary file left behind
}

}  // namespace
