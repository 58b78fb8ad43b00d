// Pictures an image list reads from their files at their first use: every way of asking for
// them gives what reading the file at once gives.
#include <QIcon>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "ImageList.h"
#include "TempDir.h"

namespace {

// A picture of that size whose pixels all differ from each other's neighbours, with a
// transparent corner.
QString WritePicture(const TempDir& dir, const char* name, QSize size) {
  QImage image(size, QImage::Format_ARGB32);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) image.setPixel(x, y, qRgba(x * 13 % 256, y * 29 % 256, (x + y) * 7 % 256, 255));
  image.setPixel(0, 0, qRgba(0, 0, 0, 0));
  const QString path = QString::fromStdString((dir / name).string());
  EXPECT_TRUE(image.save(path, "PNG"));
  return path;
}

}  // namespace

TEST(ImageList, APictureReadAtItsFirstUseIsThePictureReadAtOnce) {
  TempDir dir;
  struct Case {
    const char* what;
    QString path;
  };
  const Case cases[] = {
      {"the list's size", WritePicture(dir, "same.png", {16, 16})},
      {"larger: its top-left part", WritePicture(dir, "large.png", {24, 20})},
      {"smaller: top-left on a transparent cell", WritePicture(dir, "small.png", {10, 12})},
  };
  const QIcon::Mode modes[] = {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TImageList atOnce(16, 16);
    ASSERT_EQ(atOnce.Add(QPixmap(c.path)), 0);
    const QIcon expected = atOnce.Icon(0);
    // Asked for as an icon first, and as a picture first.
    for (const bool iconFirst : {true, false}) {
      TImageList later(16, 16);
      ASSERT_EQ(later.AddFile(c.path), 0);
      EXPECT_EQ(later.Count(), 1);
      QIcon icon;
      if (iconFirst) icon = later.Icon(0);
      EXPECT_EQ(later.Pixmap(0).toImage(), atOnce.Pixmap(0).toImage());
      if (!iconFirst) icon = later.Icon(0);
      EXPECT_FALSE(icon.isNull());
      EXPECT_EQ(icon.availableSizes(), expected.availableSizes());
      for (const QSize asked : {QSize(16, 16), QSize(32, 32), QSize(8, 8)}) {
        EXPECT_EQ(icon.actualSize(asked), expected.actualSize(asked));
        for (const QIcon::Mode mode : modes) EXPECT_EQ(icon.pixmap(asked, mode).toImage(), expected.pixmap(asked, mode).toImage());
      }
    }
  }

  // A file that cannot be read holds a place in the list with a null picture.
  TImageList missing(16, 16);
  EXPECT_EQ(missing.AddFile(QString::fromStdString((dir / "none.png").string())), 0);
  EXPECT_TRUE(missing.Icon(0).isNull());
  EXPECT_TRUE(missing.Pixmap(0).isNull());
  EXPECT_EQ(missing.AddFile(cases[0].path), 1);
  EXPECT_FALSE(missing.Pixmap(1).isNull());
}
