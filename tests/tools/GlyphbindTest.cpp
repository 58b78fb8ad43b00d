// Glyphbind run as a program in a temporary current folder: its console text and the two
// sources it writes, compared byte for byte with tests/tools/expected/.
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RunProgram.h"
#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

const std::string kBanner = "Glyphbind 1.0 - image library source generator\n\n";
const std::string kSyntax = "Syntax: GLYPHBIND [LibName] [ChannelDir:CategDir:MacrosDir]\n\n";

const fs::path kExpected = fs::path(VIDORRA_SOURCE_DIR) / "tests" / "tools" / "expected";

class GlyphbindTest : public IsolatedTest {
 protected:
  TRunResult Run(const std::vector<std::string>& args) const {
    return RunProgram(VIDORRA_GLYPHBIND_EXE, args, fs::current_path());
  }
  // A bitmap file (or, ending with "/", a folder) below the current folder; Glyphbind reads
  // nothing but the names.
  static void Put(const std::string& rel) {
    const fs::path p = fs::current_path() / rel;
    if (rel.back() == '/') {
      fs::create_directories(p);
      return;
    }
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "BM";
  }
  static std::string Read(const std::string& rel) { return ReadBytes(fs::current_path() / rel); }
  static bool Exists(const std::string& rel) { return fs::exists(fs::current_path() / rel); }
  // The files (not folders) directly in the current folder.
  static std::set<std::string> WrittenFiles() {
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(fs::current_path()))
      if (!e.is_directory()) names.insert(e.path().filename().string());
    return names;
  }
};

TEST_F(GlyphbindTest, NoLibNameOrAQuestionMarkInFrontShowsTheSyntaxAndWritesNothing) {
  Put("logos/a.bmp");
  const std::vector<std::vector<std::string>> cases = {
      {}, {"?"}, {"-?"}, {"/?", "logos"}, {"??"}, {"x?", "logos"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args.empty() ? std::string("(none)") : args[0]);
    const TRunResult r = Run(args);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, kBanner + kSyntax);
    EXPECT_TRUE(WrittenFiles().empty());
  }
  // A "?" further on is an ordinary character of the name.
  const TRunResult later = Run({"ab?", "logos"});
  EXPECT_EQ(later.out.find("Syntax"), std::string::npos);
  EXPECT_TRUE(Exists("ab?.c"));
}

TEST_F(GlyphbindTest, OneArgumentOnlyPrintsTheBannerAndWritesNothing) {
  Put("a.bmp");
  const TRunResult r = Run({"mylib"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, kBanner);
  EXPECT_EQ(WrittenFiles(), std::set<std::string>{"a.bmp"});
}

// Each folder set gives exactly the two files of its expected folder, replacing older ones.
TEST_F(GlyphbindTest, WritesTheLibrarySourceAndBitmapListingOfEachFolderSet) {
  struct Case {
    const char* expected;  // folder below tests/tools/expected
    std::vector<std::string> entries;
    std::vector<std::string> args;
    std::string console;
  };
  const Case cases[] = {
      // Sorted ignoring case, a leading digit prefixed with "R", the empty category part
      // skipped, neither other files nor folders named *.bmp taken.
      {"channels-macros",
       {"logos/b.bmp", "logos/A.BMP", "logos/7days.bmp", "logos/notes.txt", "logos/folder.bmp/", "macros/M1.bmp"},
       {"tv", "logos :: macros"},
       "Create Channel List Files:\n\n7days.bmp - OK\nA.BMP - OK\nb.bmp - OK\n\n"
       "Create Macros List Files:\n\nM1.bmp - OK\n\n"},
      // One kind only, from a folder written with "\" and blanks around it.
      {"categories",
       {"pics/categ/News.bmp", "pics/categ/art.bmp"},
       {"cats", " : pics\\categ\\ "},
       "Create Category List Files:\n\nart.bmp - OK\nNews.bmp - OK\n\n"},
      // All three kinds in order; a name in Cyrillic letters.
      {"all-kinds",
       {"c/one.bmp", "c/Зенит.bmp", "k/two.bmp", "m/three.bmp"},
       {"all", "c:k:m/"},
       "Create Channel List Files:\n\none.bmp - OK\nЗенит.bmp - OK\n\n"
       "Create Category List Files:\n\ntwo.bmp - OK\n\n"
       "Create Macros List Files:\n\nthree.bmp - OK\n\n"},
      // A channel folder without bitmaps is reported and the macros go on alone.
      {"macros-only",
       {"nothing/readme.txt", "macros/M2.bmp"},
       {"lib", "nothing::macros"},
       "ERROR: Not found BMP files in \"ChannelDir\"!\n"
       "Create Macros List Files:\n\nM2.bmp - OK\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    fs::current_path(dir_.path());
    const fs::path work = dir_.path() / c.expected;
    fs::create_directories(work);
    fs::current_path(work);
    for (const std::string& entry : c.entries) Put(entry);
    const std::string source = c.args[0] + ".c";
    // Older and longer texts in their place are replaced whole.
    std::ofstream("resrc.lst") << std::string(5000, 'x');
    std::ofstream(source) << std::string(5000, 'x');

    const TRunResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, kBanner + c.console);
    EXPECT_EQ(WrittenFiles(), (std::set<std::string>{"resrc.lst", source}));
    for (const std::string& name : {std::string("resrc.lst"), source})
      EXPECT_EQ(Read(name), ReadBytes(kExpected / c.expected / name)) << name;
  }
}

TEST_F(GlyphbindTest, FoldersWithoutBitmapsAreReportedAndNothingIsWritten) {
  Put("nothing/readme.txt");
  // No picture name can be made of these: a listing line could not carry it.
  Put("nothing/.bmp");
  Put("nothing/left|right.bmp");
  Put("empty/");
  const TRunResult r = Run({"lib", "nothing:empty:missing"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, kBanner +
                       "ERROR: Not found BMP files in \"ChannelDir\"!\n"
                       "ERROR: Not found BMP files in \"CategDir\"!\n"
                       "ERROR: Not found BMP files in \"MacrosDir\"!\n");
  EXPECT_TRUE(WrittenFiles().empty());
}

TEST_F(GlyphbindTest, ACurrentFolderThatIsGoneStopsWithErrorWrite) {
  Put("logos/a.bmp");
  Put("gone/");
  // The shell leaves the folder it stands in to Glyphbind after removing it, so no file can
  // be made there, not even by root.
  const std::string script = "cd gone && rmdir \"$PWD\" && exec \"$0\" \"$@\"";
  const TRunResult r = RunProgram("/bin/sh", {"-c", script, VIDORRA_GLYPHBIND_EXE, "lib", (fs::current_path() / "logos").string()},
                                  fs::current_path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, kBanner + "Create Channel List Files:\n\na.bmp - OK\n\nError Write!\n");
  EXPECT_FALSE(Exists("gone"));
}

TEST_F(GlyphbindTest, ALibrarySourceThatCannotBeWrittenLeavesTheListingWritten) {
  Put("logos/a.bmp");
  Put("lib.c/");
  const TRunResult r = Run({"lib", "logos"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, kBanner + "Create Channel List Files:\n\na.bmp - OK\n\nError Write!\n");
  EXPECT_EQ(Read("resrc.lst"), "a|logos/a.bmp\n");
  EXPECT_TRUE(fs::is_directory(fs::current_path() / "lib.c"));
}

}  // namespace
