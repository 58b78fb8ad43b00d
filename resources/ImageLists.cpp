/*
 * Builds the resource paths of the program's bitmaps from a folder and a number, or from a fixed
 * name. Position i of a numbered list is picture i, which ties the file names to the index enums.
 * Pictures are decoded in ImageMainIcon alone; the other functions return text.
 */
#include "ImageLists.h"

#include <QPixmap>
#include <array>

namespace {

// The width is a minimum, filled with zeros: 7 with width 2 gives "07.png", with width 1 "7.png".
// It must match how the files in that folder are named.
QString NumberedPath(const QString& folder, int i, int width) {
  return QStringLiteral(":/bitmaps/%1/%2.png").arg(folder).arg(i, width, 10, QLatin1Char('0'));
}

QStringList Numbered(const QString& folder, int count, int width) {
  QStringList paths;
  paths.reserve(count);
  for (int i = 0; i < count; ++i) paths << NumberedPath(folder, i, width);
  return paths;
}

}  // namespace

QString BitmapPath(const QString& name) {
  static const std::array<QString, 4> kNames = {QStringLiteral("SPLASH"), QStringLiteral("Img_Def_Channel"),
                                                QStringLiteral("Img_Def_Type"), QStringLiteral("Img_Def_Macros")};
  // The path takes the table's spelling, not the caller's, because resource paths are
  // case-sensitive: "splash" gives ":/bitmaps/SPLASH.bmp".
  for (const QString& known : kNames)
    if (known.compare(name, Qt::CaseInsensitive) == 0) return QStringLiteral(":/bitmaps/%1.bmp").arg(known);
  return {};
}

QStringList ImageMainPaths() { return Numbered(QStringLiteral("ImageMain"), ImageMainCount, 2); }
QIcon ImageMainIcon(int index) {
  // Through QPixmap, whose cache keeps what the main window's image list has decoded already.
  return index >= 0 && index < ImageMainCount ? QIcon(QPixmap(NumberedPath(QStringLiteral("ImageMain"), index, 2)))
                                              : QIcon();
}

QStringList ImageTypesPaths() { return Numbered(QStringLiteral("ImageTypes"), ImageTypesCount, 1); }
QStringList ImageMacrosPaths() { return Numbered(QStringLiteral("ImageMacros"), ImageMacrosCount, 1); }
QStringList TrayFramePaths() { return Numbered(QStringLiteral("Tray"), TrayFrameCount, 1); }

// These files are named by pixel size, not by index, so they are listed by hand.
QStringList AppIconPaths() {
  return {QStringLiteral(":/bitmaps/AppIcon/32.png"), QStringLiteral(":/bitmaps/AppIcon/64.png"),
          QStringLiteral(":/bitmaps/AppIcon/256.png")};
}
