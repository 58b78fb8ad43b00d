// cmake/EmbedBitmaps.cmake, which turns a bitmap listing (Glyphbind's resrc.lst, or the one
// vidorra_embed_bitmaps writes) into a module's bitmap table, run as the build runs it.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "RunProgram.h"
#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

class EmbedBitmapsTest : public IsolatedTest {
 protected:
  TRunResult Embed(const std::string& listing) const {
    std::ofstream(fs::current_path() / "lib" / "resrc.lst", std::ios::binary) << listing;
    return RunProgram(VIDORRA_CMAKE_EXE,
                      {"-DOUT=" + (fs::current_path() / "table.c").string(),
                       // Named as a developer running it by hand would, from the folder above.
                       "-DLIST=lib/resrc.lst", "-P",
                       std::string(VIDORRA_SOURCE_DIR) + "/cmake/EmbedBitmaps.cmake"},
                      fs::current_path());
  }
  void SetUp() override {
    IsolatedTest::SetUp();
    fs::create_directories(fs::current_path() / "lib" / "logos");
    std::ofstream(fs::current_path() / "lib" / "logos" / "a.bmp") << "BM-a";
    std::ofstream(fs::current_path() / "lib" / "logos" / "b.bmp") << "BM-b";
    std::ofstream(fs::current_path() / "lib" / "notes.txt") << "text";
  }
};

TEST_F(EmbedBitmapsTest, RelativePathsAreTakenFromTheListingsFolderAndNamesAreWrittenSafely) {
  // The second name is Windows-1251 ("Ёж") and holds a quote.
  const TRunResult r = Embed("Alpha|logos/a.bmp\n\xa8\xe6\"|logos/b.bmp\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string table = ReadBytes(fs::current_path() / "table.c");
  EXPECT_NE(table.find("{\"Alpha\", vd_bitmap_0, 4}"), std::string::npos) << table;
  EXPECT_NE(table.find("{\"\\xa8\\xe6\\x22\", vd_bitmap_1, 4}"), std::string::npos) << table;
  EXPECT_NE(table.find("0x42,0x4d,0x2d,0x62,"), std::string::npos);
}

TEST_F(EmbedBitmapsTest, AListingTheTableCannotHoldStopsTheBuild) {
  const struct {
    const char* listing;
    const char* message;
  } cases[] = {
      // The host finds names ignoring case: a second "alpha" could never be found.
      {"Alpha|logos/a.bmp\nALPHA|logos/b.bmp\n", "is given twice"},
      {"Alpha|logos/missing.bmp\n", "does not exist"},
      {"Alpha|notes.txt\n", "is not a .bmp file"},
      {"|logos/a.bmp\n", "malformed line"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.listing);
    fs::remove(fs::current_path() / "table.c");
    const TRunResult r = Embed(c.listing);
    EXPECT_NE(r.exitCode, 0);
    // CMake folds long messages over several lines.
    std::string said;
    for (const char ch : r.err)
      if (!std::isspace(static_cast<unsigned char>(ch)) || (!said.empty() && said.back() != ' '))
        said += std::isspace(static_cast<unsigned char>(ch)) ? ' ' : ch;
    EXPECT_NE(said.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(fs::current_path() / "table.c"));
  }
}

}  // namespace
