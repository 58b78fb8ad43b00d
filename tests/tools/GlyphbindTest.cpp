// Glyphbind run as a program in a temporary current folder: its console text and the two
// files it writes, compared byte for byte.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Module.h"
#include "RunProgram.h"
#include "TempDir.h"
#include "vidorra_sdk.h"

namespace fs = std::filesystem;

namespace {

const std::string kBanner = "Glyphbind 1.0 - image library source generator\n\n";
const std::string kSyntax = "Syntax: GLYPHBIND [LibName] [ChannelDir:CategDir:MacrosDir]\n\n";

// The functions of one kind, as the library source declares them.
std::string Functions(const std::string& countFn, const std::string& nameFn, const std::string& count,
                      const std::string& list) {
  return "function " + countFn + ":Integer; stdcall;\rbegin\r  Result:=" + count + "\rend;\r\r" + "function " +
         nameFn + "(ID:Integer):ShortString; stdcall;\rbegin\r  if ID>" + count + " then Result:=''\r  else Result:=" +
         list + "[ID]\rend;\r\r\n";
}

class GlyphbindTest : public IsolatedTest {
 protected:
  TRunResult Run(const std::vector<std::string>& args) const {
    return RunProgram(VIDORRA_GLYPHBIND_EXE, args, fs::current_path());
  }
  // A bitmap file in the current folder; Glyphbind reads nothing but the names.
  static void Bitmap(const std::string& rel) {
    const fs::path p = fs::current_path() / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "BM";
  }
  static std::string Read(const std::string& rel) { return ReadBytes(fs::current_path() / rel); }
  static bool Exists(const std::string& rel) { return fs::exists(fs::current_path() / rel); }
};

TEST_F(GlyphbindTest, NoLibNameOrAQuestionMarkInFrontShowsTheSyntaxAndWritesNothing) {
  Bitmap("logos/a.bmp");
  const std::vector<std::vector<std::string>> cases = {
      {}, {"?"}, {"-?"}, {"/?", "logos"}, {"??"}, {"x?", "logos"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args.empty() ? std::string("(none)") : args[0]);
    const TRunResult r = Run(args);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, kBanner + kSyntax);
    EXPECT_FALSE(Exists("resrc.rc"));
  }
  // A "?" further on is an ordinary character of the name.
  const TRunResult later = Run({"ab?", "logos"});
  EXPECT_EQ(later.out.find("Syntax"), std::string::npos);
  EXPECT_TRUE(Exists("ab?.dpr"));
}

TEST_F(GlyphbindTest, OneArgumentOnlyPrintsTheBannerAndWritesNothing) {
  Bitmap("a.bmp");
  const TRunResult r = Run({"mylib"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, kBanner);
  EXPECT_FALSE(Exists("resrc.rc"));
  EXPECT_FALSE(Exists("mylib.dpr"));
}

// Channels and macros, the category part left empty: names sorted ignoring case, a leading
// digit prefixed with "R", and one "," line between the two export groups.
TEST_F(GlyphbindTest, ChannelsAndMacrosWithoutCategories) {
  Bitmap("logos/b.bmp");
  Bitmap("logos/A.BMP");
  Bitmap("logos/7days.bmp");
  Bitmap("logos/notes.txt");
  fs::create_directories(fs::current_path() / "logos" / "folder.bmp");
  Bitmap("macros/M1.bmp");
  // Both files are overwritten, a longer old text included.
  std::ofstream("resrc.rc") << std::string(500, 'x');
  std::ofstream("tv.dpr") << std::string(2000, 'x');

  const TRunResult r = Run({"tv", "logos :: macros"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, kBanner +
                       "Create Channel List Files:\n\n"
                       "7days.bmp - OK\nA.BMP - OK\nb.bmp - OK\n\n"
                       "Create Macros List Files:\n\nM1.bmp - OK\n\n");

  EXPECT_EQ(Read("resrc.rc"),
            "R7days BITMAP logos\\7days.bmp\r\n"
            "A BITMAP logos\\A.BMP\r\n"
            "b BITMAP logos\\b.bmp\r\n"
            "M1 BITMAP macros\\M1.bmp\r\n");
  EXPECT_EQ(Read("tv.dpr"),
            "library tv;\r\r{$E vdl}\r{$R RESRC.RES}\r\r\n"
            "const\r  CountChannels=3;\r\n"
            "  ListChannels:array[1..3] of ShortString=(\r\n"
            "  'R7days',\r\n"
            "  'A',\r\n"
            "  'b');\r\r\n"
            "const\r  CountMacros=1;\r\n"
            "  ListMacros:array[1..1] of ShortString=(\r\n"
            "  'M1');\r\r\n" +
                Functions("GetCountChannelImages", "GetChannelImage", "CountChannels", "ListChannels") +
                Functions("GetCountMacrosImages", "GetMacrosImage", "CountMacros", "ListMacros") +
                "exports\r\r\n"
                "  GetCountChannelImages,\r  GetChannelImage\r\n"
                ",\r\n"
                "  GetCountMacrosImages,\r  GetMacrosImage\r\n"
                ";\r\rbegin\rend.\r\n");
}

// A folder written with "\" works and keeps its "\" in the texts; a trailing one is not
// doubled.
TEST_F(GlyphbindTest, CategoriesOnlyFromAFolderWrittenWithBackslashes) {
  Bitmap("pics/categ/News.bmp");
  Bitmap("pics/categ/art.bmp");
  const TRunResult r = Run({"cats", " : pics\\categ\\ "});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, kBanner + "Create Category List Files:\n\nart.bmp - OK\nNews.bmp - OK\n\n");
  EXPECT_EQ(Read("resrc.rc"), "art BITMAP pics\\categ\\art.bmp\r\nNews BITMAP pics\\categ\\News.bmp\r\n");
  EXPECT_EQ(Read("cats.dpr"),
            "library cats;\r\r{$E vdl}\r{$R RESRC.RES}\r\r\n"
            "const\r  CountCategories=2;\r\n"
            "  ListCategories:array[1..2] of ShortString=(\r\n"
            "  'art',\r\n"
            "  'News');\r\r\n" +
                Functions("GetCountCategImages", "GetCategImage", "CountCategories", "ListCategories") +
                "exports\r\r\n"
                "  GetCountCategImages,\r  GetCategImage\r\n"
                ";\r\rbegin\rend.\r\n");
}

TEST_F(GlyphbindTest, AllThreeKindsInOrderWithOneCommaLineBetweenExportGroups) {
  Bitmap("c/one.bmp");
  Bitmap("k/two.bmp");
  Bitmap("m/three.bmp");
  const TRunResult r = Run({"all", "c:k:m"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(Read("resrc.rc"), "one BITMAP c\\one.bmp\r\ntwo BITMAP k\\two.bmp\r\nthree BITMAP m\\three.bmp\r\n");
  const std::string dpr = Read("all.dpr");
  const std::string exports =
      "exports\r\r\n"
      "  GetCountChannelImages,\r  GetChannelImage\r\n,\r\n"
      "  GetCountCategImages,\r  GetCategImage\r\n,\r\n"
      "  GetCountMacrosImages,\r  GetMacrosImage\r\n"
      ";\r\rbegin\rend.\r\n";
  ASSERT_GE(dpr.size(), exports.size());
  EXPECT_EQ(dpr.substr(dpr.size() - exports.size()), exports);
  EXPECT_LT(dpr.find("CountChannels=1;"), dpr.find("CountCategories=1;"));
  EXPECT_LT(dpr.find("CountCategories=1;"), dpr.find("CountMacros=1;"));
}

TEST_F(GlyphbindTest, AFolderWithoutBitmapsIsReportedAndTheOthersGoOn) {
  Bitmap("nothing/readme.txt");
  fs::create_directories(fs::current_path() / "empty");
  Bitmap("macros/M2.bmp");

  TRunResult r = Run({"lib", "nothing:empty:missing"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, kBanner +
                       "ERROR: Not found BMP files in \"ChannelDir\"!\n"
                       "ERROR: Not found BMP files in \"CategDir\"!\n"
                       "ERROR: Not found BMP files in \"MacrosDir\"!\n");
  EXPECT_FALSE(Exists("resrc.rc"));
  EXPECT_FALSE(Exists("lib.dpr"));

  r = Run({"lib", "nothing::macros"});
  EXPECT_EQ(r.out, kBanner +
                       "ERROR: Not found BMP files in \"ChannelDir\"!\n"
                       "Create Macros List Files:\n\nM2.bmp - OK\n\n");
  EXPECT_EQ(Read("resrc.rc"), "M2 BITMAP macros\\M2.bmp\r\n");
  const std::string dpr = Read("lib.dpr");
  EXPECT_EQ(dpr.find("Channel"), std::string::npos);
  EXPECT_NE(dpr.find("exports\r\r\n  GetCountMacrosImages,\r  GetMacrosImage\r\n;"), std::string::npos);
}

TEST_F(GlyphbindTest, AFileThatCannotBeWrittenStopsWithErrorWrite) {
  Bitmap("logos/a.bmp");
  // A folder in the way of the library source: the resource script stays written.
  fs::create_directories(fs::current_path() / "lib.dpr");
  TRunResult r = Run({"lib", "logos"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, kBanner + "Create Channel List Files:\n\na.bmp - OK\n\nError Write!\n");
  EXPECT_EQ(Read("resrc.rc"), "a BITMAP logos\\a.bmp\r\n");
  EXPECT_TRUE(fs::is_directory(fs::current_path() / "lib.dpr"));

  // In the way of the resource script: nothing further is written.
  fs::remove(fs::current_path() / "resrc.rc");
  fs::create_directories(fs::current_path() / "resrc.rc");
  r = Run({"other", "logos"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, kBanner + "Create Channel List Files:\n\na.bmp - OK\n\nError Write!\n");
  EXPECT_FALSE(Exists("other.dpr"));
}

// The libraries that come with the program bind their bitmaps by file name as Glyphbind
// does, so Glyphbind run over their bitmap folders names every picture as the library's
// name functions do, in the same order, and every name is a bitmap of the library.
TEST_F(GlyphbindTest, TheProgramsLibrariesFollowTheGeneratorsLayout) {
  struct Library {
    const char* module;
    const char* folder;
    std::vector<const char*> kinds;  // bitmap folders of channels, categories, macros
  };
  const Library libraries[] = {
      {VIDORRA_DEFAULT_VDL, "default", {"channels", "categories", "macros"}},
      {VIDORRA_REGION_VDL, "region", {"channels"}},
  };
  const char* const kinds[] = {"Channel", "Categ", "Macros"};
  for (const Library& lib : libraries) {
    SCOPED_TRACE(lib.folder);
    const fs::path bitmaps = fs::path(VIDORRA_SOURCE_DIR) / "plugins" / "imagelibs" / lib.folder / "bitmaps";
    std::string dirs;
    for (const char* kind : lib.kinds) dirs += (dirs.empty() ? "" : ":") + (bitmaps / kind).string();
    const TRunResult r = Run({lib.folder, dirs});
    ASSERT_EQ(r.exitCode, 0);

    std::vector<std::string> generated;
    std::istringstream lines(Read("resrc.rc"));
    for (std::string line; std::getline(lines, line);) generated.push_back(line.substr(0, line.find(' ')));

    plat::Module module;
    ASSERT_TRUE(module.Load(lib.module)) << module.ErrorText();
    std::vector<std::string> offered;
    for (const char* kind : kinds) {
      const auto count = module.Proc<VdFn_GetCountImages>((std::string("GetCount") + kind + "Images").c_str());
      const auto name = module.Proc<VdFn_GetImage>((std::string("Get") + kind + "Image").c_str());
      if (count == nullptr) continue;
      ASSERT_NE(name, nullptr);
      for (int32_t id = 1; id <= count(); ++id) {
        VdShortString result{};
        name(&result, id);
        offered.emplace_back(result.text, result.len);
        EXPECT_FALSE(module.FindBitmap(offered.back()).empty()) << offered.back();
      }
    }
    EXPECT_EQ(generated, offered);
  }
}

}  // namespace
