// vidorra_draw: paints the program's own bitmaps into resources/bitmaps/ and writes the
// resource list resources/vidorra.qrc. With --sheet it also writes a contact sheet of every
// picture, enlarged, for looking the set over.
//
//   vidorra_draw <resources folder> [--sheet <file.png>]
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

#include "Canvas.h"
#include "Drawings.h"
#include "ImageLists.h"

namespace {

// One picture on its way through the program: DrawAll fills a list of these, Save writes each
// image below the resources folder, Qrc lists the paths, and WriteSheet picks pictures by group
// and label. Nothing changes the list after DrawAll returns it, so its order is also the order in
// the .qrc and on the sheet.
struct Output {
  QString rel;  // path below resources/, also the resource path after ":/"
  QImage image;
  QString group;
  QString label;
};

// A folder that cannot be made shows up as a failed save, so the result of mkpath is not looked
// at.
bool Save(const QString& root, const Output& o) {
  const QString path = root + QLatin1Char('/') + o.rel;
  QDir().mkpath(QFileInfo(path).absolutePath());
  const bool bmp = o.rel.endsWith(QLatin1String(".bmp"));
  // The conversion drops the alpha channel, so a .bmp picture has to mark transparency by colour,
  // as the listing says of purple.
  const QImage img = bmp ? o.image.convertToFormat(QImage::Format_RGB32) : o.image;
  if (!img.save(path, bmp ? "BMP" : "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

// QSaveFile writes to a temporary file and puts it in place at commit, so a failed run leaves the
// earlier file whole. Commit also reports an error from the write before it.
bool WriteText(const QString& path, const QString& text) {
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write(text.toUtf8());
  return f.commit();
}

QString Rel(const char* folder, int i, int width) {
  // Pads with zeros to the given width: ("ImageMain", 7, 2) gives bitmaps/ImageMain/07.png.
  return QStringLiteral("bitmaps/%1/%2.png").arg(QLatin1String(folder)).arg(i, width, 10, QLatin1Char('0'));
}

// Draws the pictures in memory and fills the listing alongside; no file is touched here. The label
// of a numbered picture is its index as text, which WriteSheet turns back into a number to find
// the weekday leaves.
std::vector<Output> DrawAll(QString* listing) {
  std::vector<Output> out;
  QTextStream list(listing);
  list << "# ImageMain, 16 x 16 PNG: index name meaning\n";
  for (const Glyph& g : ImageMainGlyphs()) {
    out.push_back({Rel("ImageMain", g.index, 2), RenderGlyph(g.draw), QStringLiteral("ImageMain"), QString::number(g.index)});
    list << g.index << ' ' << g.name << ' ' << g.meaning << '\n';
  }
  for (int i = 0; i < ImageTypesCount; ++i) {
    const auto draw = [i](QPainter& p) {
      // Indexes 0 to 2 are the favourite levels, one to three stars; any later index gets the four
      // tiles.
      if (i < 3)
        DrawLevelStars(p, i);
      else
        DrawAllTypes(p);
    };
    out.push_back({Rel("ImageTypes", i, 1), RenderGlyph(draw), QStringLiteral("ImageTypes"), QString::number(i)});
  }
  out.push_back({Rel("ImageMacros", 0, 1), RenderGlyph(DrawNowTelecasts), QStringLiteral("ImageMacros"), QStringLiteral("0")});
  out.push_back({Rel("ImageMacros", 1, 1), RenderGlyph(DrawLaterTelecasts), QStringLiteral("ImageMacros"), QStringLiteral("1")});
  for (int i = 0; i < TrayFrameCount; ++i)
    out.push_back({Rel("Tray", i, 1), DrawTrayFrame(i), QStringLiteral("Tray"), QString::number(i)});
  for (int size : {32, 64, 256})
    out.push_back({QStringLiteral("bitmaps/AppIcon/%1.png").arg(size), DrawAppIcon(size), QStringLiteral("AppIcon"),
                   QString::number(size)});
  out.push_back({QStringLiteral("bitmaps/SPLASH.bmp"), DrawSplash(), QStringLiteral("Named"), QStringLiteral("SPLASH")});
  out.push_back({QStringLiteral("bitmaps/Img_Def_Channel.bmp"), DrawDefChannel(), QStringLiteral("Named"),
                 QStringLiteral("Img_Def_Channel")});
  out.push_back({QStringLiteral("bitmaps/Img_Def_Type.bmp"), DrawDefType(), QStringLiteral("Named"),
                 QStringLiteral("Img_Def_Type")});
  out.push_back({QStringLiteral("bitmaps/Img_Def_Macros.bmp"), DrawDefMacros(), QStringLiteral("Named"),
                 QStringLiteral("Img_Def_Macros")});
  // This part of the listing is fixed text, not derived from the drawings: a picture added,
  // resized or renumbered above needs its line changed here by hand.
  list << "\n# ImageTypes, 16 x 16 PNG\n0 level-normal \"Стоит посмотреть\": one star\n"
          "1 level-good \"Хорошие\": two stars\n2 level-cool \"Самые любимые\": three stars\n"
          "3 all-types \"Все типы телепередач\": four tiles\n"
          "\n# ImageMacros, 16 x 16 PNG\n0 now-telecasts programmes on now: on-air dot\n"
          "1 later-telecasts programmes from now on: clock and arrow\n"
          "\n# Tray, 32 x 32 PNG: 0 the still icon, 1..5 the bell of an alert swinging\n"
          "\n# Named bitmaps, 24-bit BMP, purple 0x800080 = transparent\n"
          "SPLASH 130 x 150\nImg_Def_Channel 28 x 17\nImg_Def_Type 16 x 16\nImg_Def_Macros 16 x 16\n";
  return out;
}

QString Qrc(const std::vector<Output>& out) {
  QString text;
  // A stream over a QString appends to it directly, so the text is complete at the return without
  // a flush.
  QTextStream s(&text);
  s << "<!DOCTYPE RCC>\n<!-- Written by resources/draw/redraw.sh. -->\n<RCC version=\"1.0\">\n  <qresource prefix=\"/\">\n";
  // Paths in a .qrc count from the folder the .qrc lies in. Since main writes it into the
  // resources folder, rel serves both as the file's place and, after ":/", as the resource path.
  for (const Output& o : out) s << "    <file>" << o.rel << "</file>\n";
  s << "  </qresource>\n</RCC>\n";
  return text;
}

// ---- contact sheet -------------------------------------------------------------------

void Checker(QPainter& p, const QRect& r) {
  p.fillRect(r, QColor(0xF4, 0xF5, 0xF7));
  for (int y = r.top(); y < r.bottom(); y += 8)
    for (int x = r.left(); x < r.right(); x += 8)
      if (((x - r.left()) / 8 + (y - r.top()) / 8) % 2) p.fillRect(QRect(x, y, 8, 8).intersected(r), QColor(0xE6, 0xE8, 0xEC));
}

void Cell(QPainter& p, int x, int y, const QImage& img, int zoom, const QString& label) {
  const QImage big = img.scaled(img.width() * zoom, img.height() * zoom);  // nearest pixel, no smoothing
  Checker(p, QRect(x, y, big.width(), big.height()));
  p.drawImage(x, y, big);
  Text(p, QRectF(x - 6, y + big.height() + 1, big.width() + 12, 14), label, 9, false, pal::ink);
}

// Lays the sections out from top to bottom with y as the running position; each section advances y
// by its tallest cell, the label and a gap.
bool WriteSheet(const std::vector<Output>& out, const QString& path) {
  const int W = 890;
  // The height is fixed, and what lies beyond it is lost. With five rows of ImageMain the last
  // label ends at 1375; a sixth row would push the splash pictures past 1400.
  QImage sheet(W, 1400, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(QColor(0xFF, 0xFF, 0xFF));
  {
    Pen p(&sheet);
    int x = 12, y = 10;
    const auto heading = [&](const QString& t) {
      Text(p, QRectF(12, y, W, 20), t, 14, true, pal::blueD, Qt::AlignLeft | Qt::AlignVCenter);
      y += 24;
    };
    heading(QStringLiteral("ImageMain x4"));
    for (const Output& o : out) {
      if (o.group != QLatin1String("ImageMain")) continue;
      // Twelve pictures fit a row: the twelfth starts at 804 and ends at 868, while the next, at
      // 876, would cross 882 and wraps.
      if (x + 64 > W - 8) {
        x = 12;
        y += 84;
      }
      Cell(p, x, y, o.image, 4, o.label);
      x += 72;
    }
    y += 90;
    heading(QStringLiteral("ImageMain x1 on light and dark bars"));
    for (int band = 0; band < 2; ++band) {
      p.fillRect(QRect(12, y, W - 24, 48), band ? QColor(0x2B, 0x2F, 0x36) : QColor(0xEF, 0xF0, 0xF1));
      int n = 0;
      for (const Output& o : out)
        if (o.group == QLatin1String("ImageMain")) {
          // The bar is 48 high and holds two rows of 29, so 58 pictures; a third row would start
          // at its lower edge.
          p.drawImage(18 + (n % 29) * 24, y + 4 + (n / 29) * 22, o.image);
          ++n;
        }
      y += 52;
    }
    y += 8;
    heading(QStringLiteral("Weekday leaves x6"));
    x = 12;
    for (const Output& o : out)
      if (o.group == QLatin1String("ImageMain") && o.label.toInt() >= imMonday && o.label.toInt() <= imSunday) {
        Cell(p, x, y, o.image, 6, o.label);
        x += 104;
      }
    y += 118;
    heading(QStringLiteral("ImageTypes, ImageMacros, default pictures x4 (purple = transparent)"));
    x = 12;
    for (const Output& o : out) {
      if (o.group != QLatin1String("ImageTypes") && o.group != QLatin1String("ImageMacros") &&
          !(o.group == QLatin1String("Named") && o.label != QLatin1String("SPLASH")))
        continue;
      Cell(p, x, y, o.image, 4, o.group == QLatin1String("Named") ? o.label : o.group + QLatin1Char(' ') + o.label);
      x += o.image.width() * 4 + 14;
    }
    y += 100;
    heading(QStringLiteral("Tray frames x2, application icon"));
    x = 12;
    for (const Output& o : out)
      if (o.group == QLatin1String("Tray")) {
        Cell(p, x, y, o.image, 2, QStringLiteral("frame ") + o.label);
        x += 72;
      }
    // x carries on from the tray frames, so the icons share their row.
    for (const Output& o : out)
      if (o.group == QLatin1String("AppIcon")) {
        // Just the 256 icon is reduced, to 128, which keeps it within the 150 that y advances.
        const QImage img = o.image.width() > 128 ? o.image.scaledToWidth(128, Qt::SmoothTransformation)
                                                 : o.image;
        Cell(p, x, y, img, 1, o.label);
        x += img.width() + 14;
      }
    y += 150;
    heading(QStringLiteral("SPLASH x1 and x2 (progress bar at top 131)"));
    for (const Output& o : out)
      if (o.label == QLatin1String("SPLASH")) {
        QImage withBar = o.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        {
          // The inner block ends this painter before the picture is read below. Painting detaches
          // withBar, so o.image stays without a bar.
          QPainter bp(&withBar);
          bp.fillRect(QRect(3, 131, 124, 13), QColor(0xDD, 0xDD, 0xDD));
          // One pixel inside the grey bar on each side: 50 of the 122 pixels available, about 41
          // percent.
          bp.fillRect(QRect(4, 132, 50, 11), QColor(0x06, 0xB0, 0x25));
        }
        Cell(p, 12, y, o.image, 1, QStringLiteral("SPLASH"));
        Cell(p, 160, y, o.image, 2, QStringLiteral("x2"));
        Cell(p, 440, y, withBar, 2, QStringLiteral("x2 with a progress bar"));
      }
  }
  return sheet.save(path, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
  // Qt chooses its platform plug-in when the application object is built, so this has to come
  // first. Offscreen lets the program run without a display; a value already set is kept.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: vidorra_draw <resources folder> [--sheet <file.png>]\n");
    return 2;
  }
  // The fonts must be registered before DrawAll paints any text. A missing one changes the look
  // but not the exit code.
  for (const char* font : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
    if (QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/") + QLatin1String(font)) < 0)
      std::fprintf(stderr, "warning: font %s not found, the fallback font draws the texts\n", font);

  const QString root = QDir(args.at(1)).absolutePath();
  QString listing;
  const std::vector<Output> out = DrawAll(&listing);
  bool ok = true;
  // Save stands left of && so that it still runs after an earlier failure; the other way round,
  // the first failure would skip the remaining pictures.
  for (const Output& o : out) ok = Save(root, o) && ok;
  // Comes after the pictures because QSaveFile makes no folders: Save has created bitmaps/ by now.
  ok = WriteText(root + QStringLiteral("/bitmaps/ImageMain.txt"), listing) && ok;
  ok = WriteText(root + QStringLiteral("/vidorra.qrc"), Qrc(out)) && ok;
  const int sheetAt = int(args.indexOf(QStringLiteral("--sheet")));
  // indexOf gives -1 without the option, and --sheet as the last argument is ignored. The sheet's
  // path is taken as given, not below the resources folder.
  if (sheetAt > 0 && sheetAt + 1 < args.size()) ok = WriteSheet(out, args.at(sheetAt + 1)) && ok;
  return ok ? 0 : 1;
}
