// Pictures named by logo texts: image lists, channel logos, library lists and pickers, read
// from real image libraries built in the tree and real bitmap files in a temporary program
// folder (current folder, with Data/Pack as the data package and Data/Default).
#include "ImageLibs.h"

#include <QImage>
#include <QPixmap>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ImageList.h"
#include "ImageLists.h"
#include "MessageBox.h"
#include "ModulePermits.h"
#include "Registry.h"
#include "Resources.h"
#include "Settings.h"
#include "TempDir.h"
#include "Text1251.h"

namespace fs = std::filesystem;

namespace {

constexpr QRgb kRed = 0xFFFF0000u;     // chanlogos.vdl OKT
constexpr QRgb kBlue = 0xFF0000FFu;    // chanlogos.vdl ALV
constexpr QRgb kGreen = 0xFF00C000u;   // pictures.vdl News
constexpr QRgb kYellow = 0xFFFFFF00u;  // pictures.vdl Film
constexpr QRgb kCyan = 0xFF00FFFFu;    // pictures.vdl M1
constexpr QRgb kCorner = 0xFF006000u;  // corner.bmp
constexpr QRgb kDefault = 0;           // a table's mark for "the kind's default picture"

fs::path Library(const char* name) { return fs::path(VIDORRA_TEST_IMAGELIBS_DIR) / (std::string(name) + ".vdl"); }
fs::path Bitmap(const char* name) { return fs::path(VIDORRA_TEST_IMAGELIB_BITMAPS) / name; }

QRgb Middle(const QPixmap& picture) {
  const QImage image = picture.toImage();
  return image.isNull() ? 0 : image.pixel(image.width() / 2, image.height() / 2);
}

const char* const kDefaultNames[ImageKindCount] = {"Img_Def_Channel", "Img_Def_Type", "Img_Def_Macros"};

QImage DefaultBitmap(int kind) { return QImage(BitmapPath(QString::fromLatin1(kDefaultNames[kind]))); }

// The default picture as an image list holds it (purple mask).
QImage DefaultInList(int kind) {
  TImageList list(ImageKindSize(kind));
  list.AddMasked(DefaultBitmap(kind));
  return list.Pixmap(0).toImage();
}

class ImageLibsTest : public IsolatedTest {
 protected:
  void SetUp() override {
    IsolatedTest::SetUp();
    InitVidorraResources();
    work_ = fs::current_path();
    fs::create_directories(work_ / "Data" / "Pack");
    fs::create_directories(work_ / "Data" / "Default");
    oldDirOfData_ = Ini.DirOfData;
    Ini.DirOfData = "Data\\Pack\\";
    log_ = dir_.path() / "libs.log";
    setenv("VIDORRA_TEST_LIB_LOG", log_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("VIDORRA_TEST_LIB_LOG");
    Ini.DirOfData = oldDirOfData_;
    IsolatedTest::TearDown();
  }

  // Copies a file into the work folder (the current folder), creating folders. A library is
  // one this user has allowed wherever it lies: where it may be loaded from is the rule
  // these tests look at.
  void Put(const fs::path& from, const std::string& to) const {
    const fs::path target = work_ / to;
    fs::create_directories(target.parent_path());
    fs::copy_file(from, target, fs::copy_options::overwrite_existing);
    if (target.extension() == ".vdl") {
      ASSERT_TRUE(RememberModule(FileIdentityOf(target), true));
    }
  }
  // The loads and unloads the test libraries recorded, one per line.
  std::string Log() const { return ReadBytes(log_); }

  fs::path work_;
  fs::path log_;
  std::string oldDirOfData_;
};

// ---------------------------------------------------------------------------------------------
// The image list and the two transparency rules

TEST(ImageList, AddsReplacesTrimsAndKeepsItsSize) {
  TImageList list(28, 17);
  QImage small(10, 10, QImage::Format_RGB32);
  small.fill(qRgb(1, 2, 3));
  QImage large(40, 30, QImage::Format_RGB32);
  large.fill(qRgb(4, 5, 6));

  EXPECT_EQ(list.AddMasked(small), 0);
  EXPECT_EQ(list.AddMasked(large), 1);
  EXPECT_EQ(list.AddMasked(QImage()), -1);
  ASSERT_EQ(list.Count(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(list.Pixmap(i).size(), QSize(28, 17));
  // A smaller picture sits top-left on a transparent cell; a larger one is cut.
  const QImage first = list.Pixmap(0).toImage();
  EXPECT_EQ(first.pixel(9, 9), qRgb(1, 2, 3));
  EXPECT_EQ(qAlpha(first.pixel(20, 5)), 0);
  EXPECT_EQ(list.Pixmap(1).toImage().pixel(27, 16), qRgb(4, 5, 6));

  EXPECT_TRUE(list.ReplaceMasked(0, large));
  EXPECT_EQ(list.Pixmap(0).toImage().pixel(0, 0), qRgb(4, 5, 6));
  EXPECT_FALSE(list.ReplaceMasked(2, small));
  EXPECT_FALSE(list.ReplaceMasked(-1, small));
  EXPECT_FALSE(list.ReplaceMasked(0, QImage()));
  EXPECT_EQ(list.Count(), 2);

  EXPECT_TRUE(list.Pixmap(5).isNull());
  EXPECT_TRUE(list.Icon(-1).isNull());
  EXPECT_FALSE(list.Icon(1).isNull());

  list.Trim(5);
  EXPECT_EQ(list.Count(), 2);
  list.Trim(1);
  EXPECT_EQ(list.Count(), 1);
}

TEST(ImageList, ListMasksPurpleWhileObjectsMaskTheirBottomLeftColour) {
  const QImage corner(QString::fromStdString(Bitmap("corner.bmp").string()));
  ASSERT_FALSE(corner.isNull());

  TImageList list(16, 16);
  ASSERT_EQ(list.AddMasked(corner), 0);
  const QImage inList = list.Pixmap(0).toImage();
  EXPECT_EQ(inList.pixel(0, 15), qRgb(255, 255, 255));
  EXPECT_EQ(qAlpha(inList.pixel(5, 5)), 0);
  EXPECT_EQ(inList.pixel(8, 8), kCorner);

  const QImage object = MakeTransparent(corner);
  EXPECT_EQ(qAlpha(object.pixel(0, 15)), 0);
  EXPECT_EQ(object.pixel(5, 5), qRgb(0x80, 0, 0x80));
  EXPECT_EQ(object.pixel(8, 8), kCorner);

  EXPECT_TRUE(MakeTransparent(QImage()).isNull());
}

// ---------------------------------------------------------------------------------------------
// Default pictures

TEST_F(ImageLibsTest, DefaultPicturesHaveTheKindsSizeAndATransparentCorner) {
  for (int kind = 0; kind < ImageKindCount; ++kind) {
    SCOPED_TRACE(kind);
    const QPixmap picture = SetDefaultImg(kind);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), ImageKindSize(kind));
    const QImage image = picture.toImage();
    EXPECT_EQ(qAlpha(image.pixel(0, image.height() - 1)), 0);
  }
  EXPECT_TRUE(SetDefaultImg(3).isNull());
  EXPECT_TRUE(SetDefaultImg(-1).isNull());
}

// ---------------------------------------------------------------------------------------------
// Logo texts: image lists and channel logos

TEST_F(ImageLibsTest, LogoFormsFindTheirPicture) {
  Put(Library("chanlogos"), "Data/Pack/chanlogos.vdl");
  Put(Library("pictures"), "Data/Default/pictures.vdl");
  Put(Bitmap("corner.bmp"), "C:/Logos/corner.bmp");  // a "drive" folder, relative to here
  Put(Bitmap("corner.bmp"), "Data/Default/corner.bmp");
  const fs::path absolute = dir_.path() / "elsewhere" / "corner.bmp";
  fs::create_directories(absolute.parent_path());
  fs::copy_file(Bitmap("corner.bmp"), absolute);

  struct Case {
    std::string logo;
    int kind;
    QRgb expected;  // middle pixel; kDefault: the kind's default picture
  };
  const std::vector<Case> cases = {
      {"C:\\Logos\\corner.bmp", ikChannel, kCorner},
      {"C|\\Logos\\corner.bmp", ikChannel, kCorner},
      {absolute.string(), ikChannel, kCorner},
      {"corner.bmp", ikCateg, kCorner},  // found in Data\Default\ .
      {"chanlogos.vdl:OKT", ikChannel, kRed},
      {"chanlogos.vdl:okt", ikChannel, kRed},
      {"CHANLOGOS.VDL : alv", ikChannel, kBlue},
      {"pictures.vdl:Film", ikCateg, kYellow},
      {"pictures.vdl:m1", ikMacros, kCyan},
      {"chanlogos.vdl:Missing", ikChannel, kDefault},
      {"pictures.vdl:Ghost", ikCateg, kDefault},   // a name without a bitmap
      {"pictures.vdl:Broken", ikCateg, kDefault},  // an unreadable bitmap
      {"corner.bmp:OKT", ikChannel, kDefault},     // a bitmap file is no library
      {"nofile.bmp", ikMacros, kDefault},
      {"nofile.vdl:OKT", ikChannel, kDefault},
      {"", ikCateg, kDefault},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("logo '" + c.logo + "' kind " + std::to_string(c.kind));
    TImageList list(ImageKindSize(c.kind));
    ASSERT_EQ(GetLogoIndex(list, c.logo, c.kind, -1), 0);
    ASSERT_EQ(list.Count(), 1);
    const QPixmap channelLogo = LoadChannelLogo(c.logo);
    if (c.expected == kDefault) {
      EXPECT_EQ(list.Pixmap(0).toImage(), DefaultInList(c.kind));
      EXPECT_EQ(channelLogo.toImage(), SetDefaultImg(ikChannel).toImage());
    } else {
      EXPECT_EQ(Middle(list.Pixmap(0)), c.expected);
      EXPECT_EQ(Middle(channelLogo), c.expected);
    }
  }
  // Every library that was opened was let go again before the call returned.
  std::istringstream log(Log());
  int loaded = 0;
  int opened = 0;
  for (std::string line; std::getline(log, line);) {
    if (line.starts_with("load ")) ++opened, ++loaded;
    if (line.starts_with("unload ")) --loaded;
    EXPECT_GE(loaded, 0);
    EXPECT_LE(loaded, 1) << "two libraries held at once";
  }
  EXPECT_GT(opened, 0);
  EXPECT_EQ(loaded, 0);
}

// Reading a package's catalogues at start: hundreds of logos from one or two libraries. In a
// scope each library is opened once and held until the scope ends, and every logo still gets
// the picture it gets alone.
TEST_F(ImageLibsTest, ScopeOpensEachLibraryOnceAndGivesThePicturesOfSingleCalls) {
  Put(Library("chanlogos"), "Data/Pack/chanlogos.vdl");
  Put(Library("pictures"), "Data/Default/pictures.vdl");
  Put(Bitmap("corner.bmp"), "Data/Pack/corner.bmp");
  struct Case {
    std::string logo;
    int kind;
  };
  const Case cases[] = {
      {"chanlogos.vdl:OKT", ikChannel}, {"chanlogos.vdl:ALV", ikChannel}, {"CHANLOGOS.VDL:okt", ikChannel},
      {"chanlogos.vdl:Missing", ikChannel}, {"pictures.vdl:News", ikCateg}, {"pictures.vdl:Film", ikCateg},
      {"pictures.vdl:m1", ikMacros}, {"pictures.vdl:Broken", ikCateg}, {"corner.bmp", ikCateg},
      {"nofile.vdl:OKT", ikChannel},
  };
  std::vector<QImage> alone;
  for (const Case& c : cases) {
    TImageList list(ImageKindSize(c.kind));
    GetLogoIndex(list, c.logo, c.kind, -1);
    alone.push_back(list.Pixmap(0).toImage());
    alone.push_back(LoadChannelLogo(c.logo).toImage());
  }
  fs::remove(log_);

  {
    TImageLibraryScope start;
    for (int round = 0; round < 3; ++round) {
      // A scope inside another leaves the libraries to the outer one.
      TImageLibraryScope inner;
      for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("round " + std::to_string(round) + " logo '" + c.logo + "'");
        TImageList list(ImageKindSize(c.kind));
        ASSERT_EQ(GetLogoIndex(list, c.logo, c.kind, -1), 0);
        EXPECT_EQ(list.Pixmap(0).toImage(), alone[2 * i]);
        EXPECT_EQ(LoadChannelLogo(c.logo).toImage(), alone[2 * i + 1]);
      }
    }
    std::vector<std::string> names;
    LoadListVDL(names, ikChannel);
    EXPECT_EQ(names, (std::vector<std::string>{"chanlogos.vdl", "corner.bmp"}));
    std::string fileName;
    EXPECT_EQ(LoadVDL("pictures.vdl:Film", ikCateg, fileName).Entries.size(), 2u);
    EXPECT_EQ(Log(), "load chanlogos\nload pictures\n");
  }
  const std::string log = Log();
  EXPECT_TRUE(log == "load chanlogos\nload pictures\nunload chanlogos\nunload pictures\n" ||
              log == "load chanlogos\nload pictures\nunload pictures\nunload chanlogos\n")
      << log;

  // Without a scope each call loads and lets go again.
  fs::remove(log_);
  TImageList list(ImageKindSize(ikCateg));
  GetLogoIndex(list, "pictures.vdl:News", ikCateg, -1);
  GetLogoIndex(list, "pictures.vdl:Film", ikCateg, -1);
  EXPECT_EQ(Log(), "load pictures\nunload pictures\nload pictures\nunload pictures\n");
}

TEST_F(ImageLibsTest, FileAsWrittenWinsOverThePackageWhichWinsOverDefault) {
  Put(Bitmap("okt.bmp"), "logo.bmp");
  Put(Bitmap("alv.bmp"), "Data/Pack/logo.bmp");
  Put(Bitmap("news.bmp"), "Data/Default/logo.bmp");
  EXPECT_EQ(Middle(LoadChannelLogo("logo.bmp")), kRed);
  fs::remove(work_ / "logo.bmp");
  EXPECT_EQ(Middle(LoadChannelLogo("logo.bmp")), kBlue);
  fs::remove(work_ / "Data/Pack/logo.bmp");
  EXPECT_EQ(Middle(LoadChannelLogo("logo.bmp")), kGreen);
}

TEST_F(ImageLibsTest, ImageListsTakeOnlyBitmapsWhileChannelLogosTakeAnyPicture) {
  QImage png(16, 16, QImage::Format_RGB32);
  png.fill(kYellow);
  png.setPixel(0, 15, qRgb(0, 0, 0));  // the corner a channel logo makes transparent
  ASSERT_TRUE(png.save(QString::fromStdString((work_ / "Data/Pack/logo.png").string()), "PNG"));
  // Named .bmp but holding a PNG: the content decides, not the name.
  fs::copy_file(work_ / "Data/Pack/logo.png", work_ / "Data/Pack/disguised.bmp");
  std::ofstream(work_ / "Data/Pack/junk.bmp") << "not a picture";

  for (const char* logo : {"logo.png", "disguised.bmp"}) {
    SCOPED_TRACE(logo);
    TImageList list(16, 16);
    ASSERT_EQ(GetLogoIndex(list, logo, ikCateg, -1), 0);
    EXPECT_EQ(list.Pixmap(0).toImage(), DefaultInList(ikCateg));
    EXPECT_EQ(Middle(LoadChannelLogo(logo)), kYellow);
  }
  TImageList list(16, 16);
  ASSERT_EQ(GetLogoIndex(list, "junk.bmp", ikMacros, -1), 0);
  EXPECT_EQ(list.Pixmap(0).toImage(), DefaultInList(ikMacros));
  EXPECT_EQ(LoadChannelLogo("junk.bmp").toImage(), SetDefaultImg(ikChannel).toImage());
}

TEST_F(ImageLibsTest, GetLogoIndexReplacesAtIndexOrAppends) {
  Put(Library("pictures"), "Data/Pack/pictures.vdl");
  TImageList list(16, 16);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(GetLogoIndex(list, "", ikCateg, -1), i);

  EXPECT_EQ(GetLogoIndex(list, "pictures.vdl:Film", ikCateg, 3), 3);
  EXPECT_EQ(list.Count(), 5);
  EXPECT_EQ(Middle(list.Pixmap(3)), kYellow);
  EXPECT_EQ(list.Pixmap(2).toImage(), DefaultInList(ikCateg));

  EXPECT_EQ(GetLogoIndex(list, "pictures.vdl:News", ikCateg, -1), 5);
  EXPECT_EQ(list.Count(), 6);
  EXPECT_EQ(Middle(list.Pixmap(5)), kGreen);

  // An index the list does not have is an error and changes nothing.
  EXPECT_EQ(GetLogoIndex(list, "pictures.vdl:News", ikCateg, 6), -1);
  EXPECT_EQ(list.Count(), 6);
}

// ---------------------------------------------------------------------------------------------
// Library lists

TEST_F(ImageLibsTest, LoadListVdlListsLibrariesOfferingTheKindAndEveryBitmapOnce) {
  Put(Library("chanlogos"), "Data/Pack/chanlogos.vdl");
  Put(Library("pictures"), "Data/Pack/pictures.vdl");
  Put(Library("emptycateg"), "Data/Pack/emptycateg.vdl");
  Put(Bitmap("news.bmp"), "Data/Pack/a.bmp");
  Put(Bitmap("news.bmp"), "Data/Pack/B.BMP");
  std::ofstream(work_ / "Data/Pack/readme.txt") << "text";
  fs::create_directories(work_ / "Data/Pack/sub.bmp");  // a folder, never listed
  Put(Library("pictures"), "Data/Default/PICTURES.VDL");
  Put(Library("chanlogos"), "Data/Default/chanlogos.vdl");
  Put(Bitmap("news.bmp"), "Data/Default/a.BMP");
  Put(Bitmap("news.bmp"), "Data/Default/c.bmp");

  using Names = std::vector<std::string>;
  const struct {
    int kind;
    Names expected;
  } cases[] = {
      {ikChannel, {"a.bmp", "B.BMP", "chanlogos.vdl", "c.bmp"}},
      {ikCateg, {"a.bmp", "B.BMP", "emptycateg.vdl", "pictures.vdl", "c.bmp"}},
      {ikMacros, {"a.bmp", "B.BMP", "pictures.vdl", "c.bmp"}},
      {7, {"a.bmp", "B.BMP", "c.bmp"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    Names items = {"left over"};
    LoadListVDL(items, c.kind);
    EXPECT_EQ(items, c.expected);
  }
}

TEST_F(ImageLibsTest, LoadListVdlScansTheDefaultPackageOnceWhenItIsTheDataPackage) {
  Ini.DirOfData = "Data\\Default\\";
  Put(Library("chanlogos"), "Data/Default/chanlogos.vdl");
  Put(Bitmap("news.bmp"), "Data/Default/x.bmp");
  std::vector<std::string> items;
  LoadListVDL(items, ikChannel);
  EXPECT_EQ(items, (std::vector<std::string>{"chanlogos.vdl", "x.bmp"}));
}

// ---------------------------------------------------------------------------------------------
// Pickers

struct PickerCase {
  std::string logo;
  int kind;
  std::vector<std::string> names;  // "" for the default entry or a bitmap file's entry
  int selected;
  std::string fileName;
  bool message;
};

TEST_F(ImageLibsTest, LoadVdlFillsThePicker) {
  Put(Library("chanlogos"), "Data/Pack/chanlogos.vdl");
  Put(Library("pictures"), "Data/Pack/pictures.vdl");
  Put(Library("emptycateg"), "Data/Default/emptycateg.vdl");
  Put(Bitmap("corner.bmp"), "C:/Logos/corner.bmp");

  const std::vector<PickerCase> cases = {
      // Ghost (no bitmap) and Broken (unreadable) are left out.
      {"pictures.vdl:film", ikCateg, {"News", "Film"}, 1, "pictures.vdl", false},
      {"pictures.vdl:Missing", ikCateg, {"News", "Film"}, 0, "pictures.vdl", false},
      {"pictures.vdl", ikMacros, {"M1"}, 0, "pictures.vdl", false},
      {"chanlogos.vdl:ALV", ikChannel, {"OKT", "ALV"}, 1, "chanlogos.vdl", false},
      {"chanlogos.vdl:OKT", ikCateg, {""}, 0, "chanlogos.vdl", true},
      {"emptycateg.vdl:News", ikCateg, {""}, 0, "emptycateg.vdl", false},
      {"C|\\Logos\\corner.bmp", ikChannel, {""}, 0, "C:\\Logos\\corner.bmp", false},
      {"nofile.vdl:OKT", ikChannel, {""}, 0, "nofile.vdl", false},
      {"", ikMacros, {""}, 0, "", false},
  };
  for (const PickerCase& c : cases) {
    SCOPED_TRACE("logo '" + c.logo + "' kind " + std::to_string(c.kind));
    plat::ScopedMessageAnswers answers;
    std::string fileName = "stale";
    const TPickerContent picker = LoadVDL(c.logo, c.kind, fileName);
    EXPECT_EQ(fileName, c.fileName);
    std::vector<std::string> names;
    for (const TPickerEntry& e : picker.Entries) names.push_back(e.Name);
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(picker.Selected, c.selected);
    ASSERT_EQ(answers.Requests().size(), c.message ? 1u : 0u);
    if (c.message) {
      EXPECT_EQ(answers.Requests()[0].text, QString::fromUtf8("В этой библиотеке нет нужных картинок!"));
      EXPECT_TRUE(answers.Requests()[0].plain);
    }
    for (const TPickerEntry& e : picker.Entries) EXPECT_FALSE(e.Picture.isNull());
  }
}

TEST_F(ImageLibsTest, PickerPicturesAreCopiesWithTransparentCorners) {
  Put(Library("pictures"), "Data/Pack/pictures.vdl");
  Put(Bitmap("corner.bmp"), "Data/Pack/corner.bmp");
  std::string fileName;

  const TPickerContent library = LoadVDL("pictures.vdl:News", ikCateg, fileName);
  // The library is unloaded by now; its pictures must still be whole.
  EXPECT_EQ(Log(), "load pictures\nunload pictures\n");
  ASSERT_EQ(library.Entries.size(), 2u);
  EXPECT_EQ(Middle(library.Entries[0].Picture), kGreen);
  EXPECT_EQ(Middle(library.Entries[1].Picture), kYellow);
  EXPECT_EQ(qAlpha(library.Entries[0].Picture.toImage().pixel(0, 15)), 0);

  const TPickerContent file = LoadVDL("corner.bmp", ikCateg, fileName);
  ASSERT_EQ(file.Entries.size(), 1u);
  const QImage picture = file.Entries[0].Picture.toImage();
  EXPECT_EQ(qAlpha(picture.pixel(0, 15)), 0);
  EXPECT_EQ(picture.pixel(5, 5), qRgb(0x80, 0, 0x80));

  const TPickerContent empty = LoadVDL("", ikChannel, fileName);
  ASSERT_EQ(empty.Entries.size(), 1u);
  EXPECT_EQ(empty.Entries[0].Picture.toImage(), SetDefaultImg(ikChannel).toImage());
}

// glyphs.vdl is built from Glyphbind's sources over tests/fixtures/imagelibs/glyphbind: its
// names come sorted ignoring case, a leading digit with "R" in front, and each brings the
// picture of its own file.
TEST_F(ImageLibsTest, ALibraryWrittenByGlyphbindOffersItsFoldersPictures) {
  Put(Library("glyphs"), "Data/Pack/glyphs.vdl");
  std::string fileName;
  const struct {
    std::string logo;
    int kind;
    std::vector<std::string> names;
    std::vector<QRgb> middles;
    int selected;
  } cases[] = {
      {"glyphs.vdl:" + W("Волна"), ikChannel, {"R7Tide", "Alpha", "zeta", W("Волна")}, {kRed, kBlue, kYellow, kGreen}, 3},
      {"glyphs.vdl:r7tide", ikChannel, {"R7Tide", "Alpha", "zeta", W("Волна")}, {kRed, kBlue, kYellow, kGreen}, 0},
      {"glyphs.vdl:M1", ikMacros, {"m1"}, {kCyan}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(U8(c.logo));
    const TPickerContent picker = LoadVDL(c.logo, c.kind, fileName);
    std::vector<std::string> names;
    std::vector<QRgb> middles;
    for (const TPickerEntry& e : picker.Entries) {
      names.push_back(e.Name);
      middles.push_back(Middle(e.Picture));
    }
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(middles, c.middles);
    EXPECT_EQ(picker.Selected, c.selected);
  }

  // No category folder, so no category pictures.
  plat::ScopedMessageAnswers answers;
  const TPickerContent categ = LoadVDL("glyphs.vdl:zeta", ikCateg, fileName);
  ASSERT_EQ(categ.Entries.size(), 1u);
  EXPECT_EQ(answers.Requests().size(), 1u);
  std::vector<std::string> items;
  LoadListVDL(items, ikCateg);
  EXPECT_EQ(items, std::vector<std::string>{});
  LoadListVDL(items, ikMacros);
  EXPECT_EQ(items, std::vector<std::string>{"glyphs.vdl"});

  // A logo names the picture by its name in the library, not by its file name.
  TImageList list(ImageKindSize(ikChannel));
  EXPECT_EQ(GetLogoIndex(list, "glyphs.vdl:R7TIDE", ikChannel, -1), 0);
  EXPECT_EQ(GetLogoIndex(list, "glyphs.vdl:7Tide", ikChannel, -1), 1);
  EXPECT_EQ(Middle(list.Pixmap(0)), kRed);
  EXPECT_EQ(list.Pixmap(1).toImage(), DefaultInList(ikChannel));
}

// ---------------------------------------------------------------------------------------------
// Libraries are loaded only from the data package folder and Data\Default\.

TEST_F(ImageLibsTest, LibraryOutsideTheTwoFoldersIsNeverLoaded) {
  const fs::path outside = dir_.path() / "outside";
  fs::create_directories(outside);
  fs::copy_file(Library("pictures"), outside / "pictures.vdl");
  Put(Library("pictures"), "elsewhere/pictures.vdl");
  Put(Library("pictures"), "DATA/PACK/pictures.vdl");  // another folder, only its name differs in case
  fs::create_symlink(outside / "pictures.vdl", work_ / "Data/Pack/linked.vdl");
  fs::create_directory_symlink(outside, work_ / "Data/Default/sub");
  fs::create_directory_symlink(outside, work_ / "Data/Pack/up");

  const std::vector<std::string> logos = {
      (outside / "pictures.vdl").string() + ":News",   // absolute
      "elsewhere/pictures.vdl:News",                    // relative to the current folder
      "..\\..\\elsewhere\\pictures.vdl:News",           // ".." from the data package folder
      "Data\\Pack\\..\\..\\elsewhere\\pictures.vdl:News",
      "linked.vdl:News",                                // a link to a library elsewhere
      "sub\\pictures.vdl:News",                         // inside a linked folder
      "up\\pictures.vdl:News",                          // the same through the data package
      "DATA\\PACK\\pictures.vdl:News",
  };
  for (const std::string& logo : logos) {
    SCOPED_TRACE(logo);
    TImageList list(16, 16);
    ASSERT_EQ(GetLogoIndex(list, logo, ikCateg, -1), 0);
    EXPECT_EQ(list.Pixmap(0).toImage(), DefaultInList(ikCateg));
    EXPECT_EQ(LoadChannelLogo(logo).toImage(), SetDefaultImg(ikChannel).toImage());

    plat::ScopedMessageAnswers answers;
    std::string fileName;
    const TPickerContent picker = LoadVDL(logo, ikCateg, fileName);
    ASSERT_EQ(picker.Entries.size(), 1u);
    EXPECT_EQ(picker.Entries[0].Name, "");
    EXPECT_TRUE(answers.Requests().empty());
    EXPECT_EQ(Log(), "");
  }
  for (const std::string& file : {(outside / "pictures.vdl").string(), std::string("elsewhere/pictures.vdl"),
                                  std::string("Data\\Pack\\linked.vdl"), std::string("Data\\Default\\sub\\pictures.vdl"),
                                  std::string("DATA/PACK/pictures.vdl")}) {
    SCOPED_TRACE(file);
    EXPECT_FALSE(HasExport(file, "GetCountCategImages"));
  }
  EXPECT_EQ(Log(), "");
  std::vector<std::string> items;
  LoadListVDL(items, ikCateg);
  EXPECT_TRUE(items.empty());
  EXPECT_EQ(Log(), "");

  // The same library inside the data package does load, so the log would have shown it.
  Put(Library("pictures"), "Data/Pack/pictures.vdl");
  TImageList list(16, 16);
  ASSERT_EQ(GetLogoIndex(list, "pictures.vdl:News", ikCateg, -1), 0);
  EXPECT_EQ(Middle(list.Pixmap(0)), kGreen);
  EXPECT_EQ(Log(), "load pictures\nunload pictures\n");
}

// A library of the program's own package loads as it is; one that another package brings
// loads only as this user allowed it, for its bytes as they were then. Until then it counts
// as missing (its code never runs) and waits to be asked about.
TEST_F(ImageLibsTest, APackagesOwnLibraryLoadsOnlyAsThisUserAllowedIt) {
  const fs::path pack = work_ / "Data/Pack/pictures.vdl";
  fs::copy_file(Library("pictures"), pack);

  struct Case {
    const char* name;
    std::function<void()> before;  // what this user said, or what happened since
    QRgb picture;                  // kDefault: the library was not loaded
    bool waits;                    // it waits to be asked about
  };
  const Case cases[] = {
      {"never asked", [] {}, kDefault, true},
      {"allowed", [&] { ASSERT_TRUE(RememberModule(FileIdentityOf(pack), true)); }, kGreen, false},
      {"allowed, then rewritten",
       [&] {
         ASSERT_TRUE(RememberModule(FileIdentityOf(pack), true));
         std::ofstream(pack, std::ios::app) << "more";
       },
       kDefault, true},
      {"refused", [&] { ASSERT_TRUE(RememberModule(FileIdentityOf(pack), false)); }, kDefault, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::copy_file(Library("pictures"), pack, fs::copy_options::overwrite_existing);
    plat::TRegistry().DeleteKey(std::string(kRegistryKey) + "\\" + std::string(kModulePermitsKey));
    fs::remove(log_);
    c.before();
    TImageList list(16, 16);
    ASSERT_EQ(GetLogoIndex(list, "pictures.vdl:News", ikCateg, -1), 0);
    if (c.picture == kDefault)
      EXPECT_EQ(list.Pixmap(0).toImage(), DefaultInList(ikCateg));
    else
      EXPECT_EQ(Middle(list.Pixmap(0)), c.picture);
    std::vector<std::string> items;
    LoadListVDL(items, ikCateg);
    EXPECT_EQ(items.empty(), c.picture == kDefault);
    EXPECT_EQ(Log(), c.picture == kDefault ? "" : "load pictures\nunload pictures\nload pictures\nunload pictures\n");
    const std::vector<fs::path> waiting = TakeUnansweredImageLibraries();
    EXPECT_EQ(waiting, c.waits ? std::vector<fs::path>{fs::canonical(pack)} : std::vector<fs::path>{});
    EXPECT_TRUE(TakeUnansweredImageLibraries().empty());
  }
  // Data\Default\ needs no answer: the build and signed updates fill it.
  fs::copy_file(Library("chanlogos"), work_ / "Data/Default/chanlogos.vdl");
  EXPECT_EQ(Middle(LoadChannelLogo("chanlogos.vdl:OKT")), kRed);
  EXPECT_TRUE(TakeUnansweredImageLibraries().empty());
}

// Libraries met while another package was in use are not asked about for this one.
TEST_F(ImageLibsTest, LibrariesWaitingForAnAnswerAreThoseOfTheCurrentPackage) {
  fs::create_directories(work_ / "Data/Other");
  fs::copy_file(Library("pictures"), work_ / "Data/Other/pictures.vdl");
  Ini.DirOfData = "Data\\Other\\";
  TImageList list(16, 16);
  GetLogoIndex(list, "pictures.vdl:News", ikCateg, -1);
  Ini.DirOfData = "Data\\Pack\\";
  EXPECT_TRUE(TakeUnansweredImageLibraries().empty());
}

TEST_F(ImageLibsTest, LibraryInTheDataPackageIsFoundWhateverTheLetterCaseOfItsPath) {
  Put(Library("pictures"), "Data/Pack/Pictures.vdl");
  Put(Library("chanlogos"), "Data/Default/Sub/chanlogos.vdl");
  Ini.DirOfData = "data\\PACK\\";
  TImageList list(16, 16);
  EXPECT_EQ(GetLogoIndex(list, "PICTURES.vdl:news", ikCateg, -1), 0);
  EXPECT_EQ(Middle(list.Pixmap(0)), kGreen);
  // Below the default package counts as inside it.
  EXPECT_EQ(Middle(LoadChannelLogo("sub\\CHANLOGOS.VDL:okt")), kRed);
}

}  // namespace
