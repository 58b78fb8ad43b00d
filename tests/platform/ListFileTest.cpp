/*
 * Checks how the text of a list file becomes records and how records become a file again. The
 * splitter is tested on plain strings, while the file tests write through one interface and look
 * through the other: a relative path such as Data/Pkg and the path work/Data/Pkg under dir_ name
 * the same folder. Reading drops the header again because its lines start with a semicolon or are
 * empty.
 */
#include "ListFile.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "Encoding.h"
#include "TempDir.h"
#include "TextFile.h"

namespace fs = std::filesystem;

namespace {

class ListFileTest : public IsolatedTest {};

}  // namespace

TEST(ListFileLines, KeepsRecordsTrimmedAndSkipsComments) {
  const std::string text =
      ";Channels List\r\n"
      ";Vidorra 2.1\r\n"
      "\r\n"
      "  First = one.vdg, logo.bmp  \r\n"
      "\t; indented comment\n"
      "@Disabled = two.vdg\r"
      "\x01\x1F\r\n"             // control characters only: an empty line
      "Name \\= eq = x,\\, y\n"  // escapes are the field parser's business
      "\xA0" "Nbsp\xA0\r\n"     // code 160 is no blank
      "Last";
  // Five records remain. A lone CR ends a line as LF and CRLF do, which is why "@Disabled =
  // two.vdg" stands apart from the control characters after it.
  EXPECT_EQ(plat::ListRecordLines(text), (std::vector<std::string>{"First = one.vdg, logo.bmp", "@Disabled = two.vdg",
                                                                  "Name \\= eq = x,\\, y", "\xA0" "Nbsp\xA0", "Last"}));
  EXPECT_TRUE(plat::ListRecordLines("").empty());
  EXPECT_TRUE(plat::ListRecordLines(";only\r\n\r\n").empty());
}

TEST_F(ListFileTest, WritesHeaderAndRecordsWithCrLf) {
  fs::create_directories("Data/Pkg");
  ASSERT_TRUE(plat::WriteListFile("Data\\Pkg\\categor.ctl", "Categories",
                                  {W1251("Новости = news.bmp, НОВОСТИ"), "@_Off = , x", "Two\r\nlines"}));
  const std::string bytes = dir_.Read("work/Data/Pkg/categor.ctl");
  const std::string header = plat::ListFileHeader("Categories");
  ASSERT_EQ(bytes.rfind(header, 0), 0u);
  // A line break inside a record would split it in two on reading, so CR and LF become one space
  // apiece: "Two\r\nlines" is stored as "Two  lines" with two spaces.
  EXPECT_EQ(bytes.substr(header.size()),
            W1251("Новости = news.bmp, НОВОСТИ") + "\r\n@_Off = , x\r\nTwo  lines\r\n");

  const auto lines = plat::SplitLines(header);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], ";Categories List");
  EXPECT_EQ(lines[1], ";Vidorra 2.1");
  EXPECT_EQ(lines[2].front(), ';');
  EXPECT_NE(lines[2].find("Orlanvesk"), std::string::npos);
  EXPECT_EQ(lines[3], "");
  // The first LF directly follows the first CR. Were both absent, npos + 1 would wrap to 0 and the
  // check would still fail.
  EXPECT_EQ(header.find('\n'), header.find('\r') + 1);

  EXPECT_EQ(plat::ReadListFile("DATA\\PKG\\Categor.ctl"),
            (std::vector<std::string>{W1251("Новости = news.bmp, НОВОСТИ"), "@_Off = , x", "Two  lines"}));
}

TEST_F(ListFileTest, FallsBackToTheDefaultPackage) {
  dir_.Write("work/Data/Default/channel.chl", "Default = d.vdg\r\n");
  fs::create_directories("Data/Pkg");
  const char* own = "Data\\Pkg\\channel.chl";
  const char* fallback = "Data\\Default\\channel.chl";

  EXPECT_EQ(plat::ReadListFile(own, fallback), std::vector<std::string>{"Default = d.vdg"});
  dir_.Write("work/Data/Pkg/Channel.CHL", ";header only\r\n");
  EXPECT_TRUE(plat::ReadListFile(own, fallback).empty());  // the package's own file wins, even empty
  // With a fallback the result is a plain list, empty when both files are missing; without one, a
  // missing file is told apart by an optional with no value.
  EXPECT_TRUE(plat::ReadListFile("Data\\None\\x.chl", "Data\\None\\y.chl").empty());
  EXPECT_FALSE(plat::ReadListFile("Data\\None\\x.chl").has_value());
}

TEST_F(ListFileTest, AFailedWriteKeepsThePreviousFile) {
  dir_.Write("work/macros.mcl", ";Macros List\r\nOld = , %A\r\n");
  // Returning false from the hook makes the write fail just before the rename. It is cleared
  // before the read so that it cannot affect later writes.
  plat::SetBeforeRenameHook([](const fs::path&, const fs::path&) { return false; });
  EXPECT_FALSE(plat::WriteListFile("macros.mcl", "Macros", {"New = , %B"}));
  plat::SetBeforeRenameHook(nullptr);
  EXPECT_EQ(plat::ReadListFile("macros.mcl"), std::vector<std::string>{"Old = , %A"});
}
