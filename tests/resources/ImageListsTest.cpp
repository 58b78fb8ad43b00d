// Every picture a window asks for must be compiled in, load, and have the size its list
// promises; the named bitmaps keep their transparent colour where windows expect it.
#include <QImage>
#include <QSize>

#include <gtest/gtest.h>

#include "ImageLists.h"
#include "Resources.h"

namespace {

class ImageListsTest : public ::testing::Test {
 protected:
  // GoogleTest runs this once, before the first test of the suite, so the resource paths can be
  // opened by each test below.
  static void SetUpTestSuite() { InitVidorraResources(); }
};

struct ListCase {
  const char* name;
  QStringList (*paths)();
  int count;
  QSize size;
};

TEST_F(ImageListsTest, EveryListedPictureLoadsAtItsSize) {
  const ListCase cases[] = {
      {"ImageMain", ImageMainPaths, ImageMainCount, QSize(16, 16)},
      {"ImageTypes", ImageTypesPaths, ImageTypesCount, QSize(16, 16)},
      {"ImageMacros", ImageMacrosPaths, ImageMacrosCount, QSize(16, 16)},
      {"Tray", TrayFramePaths, TrayFrameCount, QSize(32, 32)},
  };
  for (const ListCase& c : cases) {
    const QStringList paths = c.paths();
    // A wrong count ends the whole test here, while the checks inside the loop report a bad
    // picture and go on to the next one.
    ASSERT_EQ(paths.size(), c.count) << c.name;
    for (const QString& path : paths) {
      const QImage img(path);
      // A picture that fails to load is a null QImage without size or alpha, so one bad path shows
      // up as three failures.
      EXPECT_FALSE(img.isNull()) << c.name << ' ' << path.toStdString();
      EXPECT_EQ(img.size(), c.size) << c.name << ' ' << path.toStdString();
      EXPECT_TRUE(img.hasAlphaChannel()) << c.name << ' ' << path.toStdString();
    }
  }
  const int iconSizes[] = {32, 64, 256};
  const QStringList icons = AppIconPaths();
  ASSERT_EQ(icons.size(), 3);
  // The order matters: index 0 must be the 32 pixel icon and index 2 the 256 pixel one. The count
  // check above keeps the indexing in range.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(QImage(icons[i]).size(), QSize(iconSizes[i], iconSizes[i]));
}

TEST_F(ImageListsTest, NamedBitmapsMatchIgnoringCase) {
  struct Named {
    const char* asked;
    QSize size;
    bool keyed;  // drawn on the transparent colour
  };
  const Named named[] = {
      {"SPLASH", QSize(130, 150), false},
      {"splash", QSize(130, 150), false},
      {"Img_Def_Channel", QSize(28, 17), true},
      {"IMG_DEF_TYPE", QSize(16, 16), true},
      {"img_def_macros", QSize(16, 16), true},
  };
  for (const Named& n : named) {
    const QString path = BitmapPath(QString::fromLatin1(n.asked));
    ASSERT_FALSE(path.isEmpty()) << n.asked;
    const QImage img(path);
    ASSERT_FALSE(img.isNull()) << n.asked;
    EXPECT_EQ(img.size(), n.size) << n.asked;
    EXPECT_FALSE(img.hasAlphaChannel()) << n.asked;
    // QRgb is 0xAARRGGBB, so the mask drops the alpha byte: an opaque 0xFF800080 becomes 0x800080.
    // Row height - 1 is the bottom one.
    const QRgb bottomLeft = img.pixel(0, img.height() - 1) & 0xFFFFFF;
    EXPECT_EQ(bottomLeft == 0x800080, n.keyed) << n.asked;
  }
}

TEST_F(ImageListsTest, UnknownNamesGiveNoPath) {
  // Near misses: a name with its extension added and a bare prefix of real names must not match.
  for (const char* name : {"", "SPLASH.bmp", "Img_Def", "MainBmp"})
    EXPECT_TRUE(BitmapPath(QString::fromLatin1(name)).isEmpty()) << name;
}

}  // namespace
