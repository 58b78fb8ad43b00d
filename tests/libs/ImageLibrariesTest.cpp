// default.vdl and region.vdl as the program uses them: copied into the default data package
// of a temporary program folder and read through the program's module loader and picture
// routines.
#include <QImage>
#include <QPixmap>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ImageLibs.h"
#include "Module.h"
#include "Resources.h"
#include "Settings.h"
#include "TempDir.h"
#include "vidorra_sdk.h"

namespace fs = std::filesystem;

namespace {

// Names stand in ID order: ID 7 is "OKT", the seventh element. The picker test compares entry i
// with element i, so a name added to a library belongs at the same place here.
const std::vector<std::string> kDefaultChannels = {"ALV", "Brisa", "DKT", "Kanto", "Lumen",
                                                   "NRV", "OKT",   "RVS", "ZTL",   "ZVN"};
const std::vector<std::string> kDefaultCategories = {"Art",   "BlackList", "Cartoon", "Doc",    "Earth",
                                                     "Film",  "Game",      "Humor",   "Movie",  "Music",
                                                     "News",  "Persona",   "Serial",  "Show",   "Sport"};
const std::vector<std::string> kDefaultMacros = {"M1", "M2", "M3", "M4", "M5", "M6", "M7", "M8", "M9"};
const std::vector<std::string> kRegionChannels = {"Aldera", "Kerwin", "TOVRA"};

// The name an image library gives for ID, read from a buffer full of rubbish beforehand.
std::string NameOf(const plat::Module& module, const std::string& kind, int32_t id) {
  // The kind is spliced into the export name, so "Channel" looks up GetChannelImage.
  const auto get = module.Proc<VdFn_GetImage>(("Get" + kind + "Image").c_str());
  if (get == nullptr) return "(no export)";
  VdShortString result;
  // The length starts out nonzero, so a function that leaves the result untouched yields a run of
  // 'x' and can't pass for the empty name.
  std::memset(&result, 'x', sizeof result);
  get(&result, id);
  return std::string(result.text, result.len);
}

int32_t CountOf(const plat::Module& module, const std::string& kind) {
  const auto count = module.Proc<VdFn_GetCountImages>(("GetCount" + kind + "Images").c_str());
  // A missing export gives -1, which keeps it apart from a library that counts 0 pictures.
  return count == nullptr ? -1 : count();
}

// Bits per pixel of a whole .bmp file (BITMAPINFOHEADER), 0 when it is none.
int BitsPerPixel(std::span<const unsigned char> bmp) {
  // The depth is the 16-bit little-endian field at offsets 28 and 29, so 30 bytes are the least
  // that can be read. Bytes 24 and 0 give 24.
  if (bmp.size() < 30 || bmp[0] != 'B' || bmp[1] != 'M') return 0;
  return bmp[28] | (bmp[29] << 8);
}

class ImageLibrariesTest : public IsolatedTest {
 protected:
  // The base set-up runs first because the data folder is built from the current folder. Ini
  // outlives a single test, so its old folder is kept for TearDown to put back.
  void SetUp() override {
    IsolatedTest::SetUp();
    InitVidorraResources();
    const fs::path data = fs::current_path() / "Data" / "Default";
    fs::create_directories(data);
    fs::copy_file(VIDORRA_DEFAULT_VDL, data / "default.vdl");
    fs::copy_file(VIDORRA_REGION_VDL, data / "region.vdl");
    oldDirOfData_ = Ini.DirOfData;
    // This has to name the same folder the libraries were just copied into, since the picture
    // routines are given bare file names such as "default.vdl".
    Ini.DirOfData = "Data\\Default\\";
  }
  void TearDown() override {
    Ini.DirOfData = oldDirOfData_;
    IsolatedTest::TearDown();
  }
  static void Load(plat::Module& module, const char* name) {
    // ASSERT_TRUE needs a function that returns void, so the module is filled through the
    // reference.
    ASSERT_TRUE(module.Load(fs::current_path() / "Data" / "Default" / name)) << module.ErrorText();
  }

  std::string oldDirOfData_;
};

// Both libraries stay loaded together and export functions of the same names, so each lookup must
// stay within its own module.
TEST_F(ImageLibrariesTest, NameFunctionsGiveTheIdthNameAndEmptyOutsideOneToCount) {
  plat::Module def, region;
  Load(def, "default.vdl");
  Load(region, "region.vdl");
  struct Case {
    const plat::Module* module;
    const char* kind;
    int32_t id;
    const char* name;
  };
  // Each kind is probed on both sides of a limit: with 10 channels, 10 gives "ZVN" while 11 and 0
  // give nothing. The two extreme values would expose a range check that does arithmetic on the ID
  // first.
  const Case cases[] = {
      {&def, "Channel", 1, "ALV"},      {&def, "Channel", 7, "OKT"},      {&def, "Channel", 10, "ZVN"},
      {&def, "Channel", 11, ""},        {&def, "Channel", 0, ""},         {&def, "Channel", -1, ""},
      {&def, "Channel", INT32_MIN, ""}, {&def, "Channel", INT32_MAX, ""}, {&def, "Categ", 1, "Art"},
      {&def, "Categ", 2, "BlackList"},  {&def, "Categ", 15, "Sport"},     {&def, "Categ", 16, ""},
      {&def, "Macros", 1, "M1"},        {&def, "Macros", 9, "M9"},        {&def, "Macros", 10, ""},
      {&region, "Channel", 1, "Aldera"}, {&region, "Channel", 3, "TOVRA"}, {&region, "Channel", 4, ""},
      {&region, "Channel", 0, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NameOf(*c.module, c.kind, c.id), c.name) << c.kind << " " << c.id;

  EXPECT_EQ(CountOf(def, "Channel"), 10);
  EXPECT_EQ(CountOf(def, "Categ"), 15);
  EXPECT_EQ(CountOf(def, "Macros"), 9);
  EXPECT_EQ(CountOf(region, "Channel"), 3);
  // These exports must be absent, not merely count zero.
  for (const char* missing : {VD_NAME_GetCountCategImages, VD_NAME_GetCategImage, VD_NAME_GetCountMacrosImages,
                              VD_NAME_GetMacrosImage})
    EXPECT_FALSE(region.HasExport(missing)) << missing;
}

// Every name of every kind is a bitmap of its module, found ignoring case, of the kind's
// size and colour depth, its transparent parts in exact purple, and the very bytes of the
// bitmap file it was made from; the picker shows them all.
TEST_F(ImageLibrariesTest, EveryNameHasABitmapOfItsKind) {
  struct Kind {
    const char* library;
    int kind;
    const std::vector<std::string>* names;
    const char* folder;  // of its bitmap files, below plugins/imagelibs
  };
  const Kind kinds[] = {
      {"default.vdl", ikChannel, &kDefaultChannels, "default/bitmaps/channels"},
      {"default.vdl", ikCateg, &kDefaultCategories, "default/bitmaps/categories"},
      {"default.vdl", ikMacros, &kDefaultMacros, "default/bitmaps/macros"},
      {"region.vdl", ikChannel, &kRegionChannels, "region/bitmaps/channels"},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(std::string(k.library) + " " + ImageKindName(k.kind));
    plat::Module module;
    Load(module, k.library);
    const QSize size = ImageKindSize(k.kind);
    for (const std::string& name : *k.names) {
      SCOPED_TRACE(name);
      const std::span<const unsigned char> bytes = module.FindBitmap(name);
      ASSERT_FALSE(bytes.empty());
      const fs::path file = fs::path(VIDORRA_SOURCE_DIR) / "plugins" / "imagelibs" / k.folder / (name + ".bmp");
      EXPECT_EQ(std::string(bytes.begin(), bytes.end()), ReadBytes(file));
      // The kind decides first: macros have 24 bits, the category "Music" 4 and the rest 8.
      const int expectedBits = k.kind == ikMacros ? 24 : name == "Music" ? 4 : 8;
      EXPECT_EQ(BitsPerPixel(bytes), expectedBits);
      const QImage bitmap = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "BMP");
      ASSERT_EQ(bitmap.size(), size);
      // Only the top left pixel is sampled, so every bitmap must be transparent in that corner.
      EXPECT_EQ(bitmap.pixel(0, 0), qRgb(0x80, 0x00, 0x80));
      // Found ignoring case.
      std::string lower = name;
      // The cast to unsigned char matters because tolower is undefined for negative values other
      // than EOF.
      for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      // Comparing addresses, not contents, shows that both spellings reach the same bitmap inside
      // the loaded module.
      EXPECT_EQ(module.FindBitmap(lower).data(), bytes.data());
    }

    std::string fileName;
    // The last name is asked for, so a selection stuck at the first entry would fail.
    // "default.vdl:ZVN" must give back "default.vdl" and select index 9.
    const TPickerContent picker = LoadVDL(std::string(k.library) + ":" + k.names->back(), k.kind, fileName);
    EXPECT_EQ(fileName, k.library);
    // Stops here on a mismatch, as the loop indexes the names by picker entry.
    ASSERT_EQ(picker.Entries.size(), k.names->size());
    for (size_t i = 0; i < picker.Entries.size(); ++i) {
      EXPECT_EQ(picker.Entries[i].Name, (*k.names)[i]);
      EXPECT_EQ(picker.Entries[i].Picture.size(), size);
    }
    EXPECT_EQ(picker.Selected, static_cast<int>(k.names->size()) - 1);
  }
}

TEST_F(ImageLibrariesTest, ALogoSpecInSmallLettersFindsTheLibraryBitmap) {
  const QImage upper = LoadChannelLogo("default.vdl:OKT").toImage();
  const QImage lower = LoadChannelLogo("default.vdl:okt").toImage();
  const QImage other = LoadChannelLogo("region.vdl:tovra").toImage();
  const QImage fallback = SetDefaultImg(ikChannel).toImage();
  ASSERT_EQ(upper.size(), QSize(28, 17));
  EXPECT_EQ(upper, lower);
  // Two failed lookups would also compare equal above, so the logo must differ from the default
  // picture too.
  EXPECT_NE(upper, fallback);
  EXPECT_NE(other, fallback);
  EXPECT_NE(upper, other);

  TImageList list(ImageKindSize(ikMacros));
  EXPECT_EQ(GetLogoIndex(list, "default.vdl:m3", ikMacros, -1), 0);
  // An unknown library still takes a place in the list, hence index 1 after the 0 of the first
  // picture.
  EXPECT_EQ(GetLogoIndex(list, "missing.vdl:M3", ikMacros, -1), 1);
  EXPECT_NE(list.Pixmap(0).toImage(), list.Pixmap(1).toImage());
}

TEST_F(ImageLibrariesTest, RegionIsListedOnlyForChannelLogos) {
  // The list is reused on purpose: going from two names to one shows that LoadListVDL replaces old
  // content.
  std::vector<std::string> items;
  LoadListVDL(items, ikChannel);
  EXPECT_EQ(items, (std::vector<std::string>{"default.vdl", "region.vdl"}));
  LoadListVDL(items, ikCateg);
  EXPECT_EQ(items, (std::vector<std::string>{"default.vdl"}));
  LoadListVDL(items, ikMacros);
  EXPECT_EQ(items, (std::vector<std::string>{"default.vdl"}));
}

}  // namespace
