// vidorra_draw_libs: paints the pictures of the two image libraries that come with the
// program and saves them as Windows bitmaps, one file per picture, named as the library
// names the picture:
//   <imagelibs>/default/bitmaps/channels/<name>.bmp    28 x 17, 256 colours
//   <imagelibs>/default/bitmaps/categories/<name>.bmp  16 x 16, 256 colours (Music 16)
//   <imagelibs>/default/bitmaps/macros/M1..M9.bmp      16 x 16, 24-bit
//   <imagelibs>/region/bitmaps/channels/<name>.bmp     28 x 17, 256 colours
// Purple 0x800080 is the transparent colour; no drawn pixel keeps it. The output is
// committed, so normal builds skip this program.
//
//   ninja -C <build> vidorra_draw_libs
//   <build>/resources/draw/vidorra_draw_libs plugins/imagelibs [--sheet <file.png>]
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QSaveFile>
#include <QtMath>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

#include "Canvas.h"

namespace {

// Must stay equal to the purple that ToKeyedBitmap writes, since Coarse and WriteSheet find the
// background by comparing with it.
constexpr QRgb kKey = 0xFF800080u;  // the transparent colour of every picture

// ---- saving -----------------------------------------------------------------------------

void Put16(QByteArray& b, int v) {
  // Low byte first, as bitmap files store their numbers: 300 is 0x012C and goes out as 2C 01.
  b.append(char(v & 0xFF));
  b.append(char((v >> 8) & 0xFF));
}
void Put32(QByteArray& b, qint64 v) {
  for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF));
}

// A colour that stands for c once a palette must shrink: each component cut to its top
// bits and centred in the range it stands for. The key colour is never produced.
QRgb Coarse(QRgb c, int dropBits) {
  // The early return also guards the shift below, which would be by -1 for dropBits 0. With
  // dropBits 3 a component of 47 is cut to 40 and centred to 44.
  if (c == kKey || dropBits == 0) return c;
  const auto cut = [dropBits](int v) { return qMin(255, ((v >> dropBits) << dropBits) + (1 << (dropBits - 1))); };
  QRgb out = qRgb(cut(qRed(c)), cut(qGreen(c)), cut(qBlue(c)));
  if (out == kKey) out = qRgb(0x81, 0x00, 0x80);
  return out;
}

// The palette of a keyed picture with at most maxColours entries, and every pixel's entry.
QVector<QRgb> MakePalette(const QImage& keyed, int maxColours, std::vector<int>& indices) {
  // Each round coarsens the colours further until they fit. Round 0 keeps them exact; round 7
  // leaves only 64 and 192 per component, so at most 8 colours plus the key. Limits of 16 and 256
  // can therefore always be met, and the empty result is left to limits below 9.
  for (int drop = 0; drop < 8; ++drop) {
    QVector<QRgb> palette;
    std::map<QRgb, int> index;
    // Entries from an abandoned round refer to its discarded palette, so the list starts afresh.
    // In the end it holds one entry per pixel, row by row from the top, which EncodeBmp reads as y
    // * w + x.
    indices.clear();
    bool fits = true;
    for (int y = 0; y < keyed.height() && fits; ++y)
      for (int x = 0; x < keyed.width(); ++x) {
        const QRgb c = Coarse(keyed.pixel(x, y) | 0xFF000000u, drop);
        auto found = index.find(c);
        if (found == index.end()) {
          // Tested before adding, so a picture with exactly maxColours colours still fits. The
          // break leaves only this row; the outer loop stops on fits.
          if (palette.size() == maxColours) {
            fits = false;
            break;
          }
          found = index.emplace(c, int(palette.size())).first;
          palette.push_back(c);
        }
        indices.push_back(found->second);
      }
    if (fits) return palette;
  }
  return {};
}

// A Windows bitmap (BITMAPINFOHEADER, bottom-up rows) of 4, 8 or 24 bits per pixel.
QByteArray EncodeBmp(const QImage& keyed, int bits) {
  const int w = keyed.width(), h = keyed.height();
  // Rows are padded to a multiple of four bytes. At 28 pixels and 8 bits, (224 + 31) / 32 = 7
  // words make 28 bytes; 16 pixels at 24 bits make 48.
  const int stride = ((w * bits + 31) / 32) * 4;
  std::vector<int> indices;
  QVector<QRgb> palette;
  if (bits <= 8) {
    palette = MakePalette(keyed, 1 << bits, indices);
    if (palette.isEmpty()) return {};
    // The table is filled up to its full 16 or 256 entries because the header below gives its
    // colour count as 0, which means a full table. The test for failure has to come first, as the
    // padding would hide an empty palette.
    palette.resize(1 << bits, qRgb(0, 0, 0));
  }
  const int paletteBytes = int(palette.size()) * 4;
  // File header, info header and palette come before the pixels: 14 + 40 + 1024 = 1078 at 8 bits,
  // and 54 at 24 bits, where the palette stays empty.
  const int offset = 14 + 40 + paletteBytes;
  QByteArray b;
  b.append("BM");
  Put32(b, offset + qint64(stride) * h);
  Put32(b, 0);
  Put32(b, offset);
  // The first 14 bytes are done; the 40-byte info header starts with its own size. The fields have
  // no labels in the file, so their order and widths must not change.
  Put32(b, 40);
  Put32(b, w);
  // A positive height declares bottom-up rows, which is why the pixel loop runs from h - 1 down to
  // 0.
  Put32(b, h);
  Put16(b, 1);
  Put16(b, bits);
  Put32(b, 0);  // no compression
  Put32(b, qint64(stride) * h);
  Put32(b, 2835);  // 72 dpi
  Put32(b, 2835);
  Put32(b, 0);
  Put32(b, 0);
  // Colours are stored blue first, here with a fourth zero byte and in the 24-bit pixels below
  // without it.
  for (QRgb c : palette) {
    b.append(char(qBlue(c)));
    b.append(char(qGreen(c)));
    b.append(char(qRed(c)));
    b.append(char(0));
  }
  for (int y = h - 1; y >= 0; --y) {
    // Starting from zeros gives clean padding and lets the 4-bit branch OR two pixels into one
    // byte.
    QByteArray row(stride, '\0');
    for (int x = 0; x < w; ++x) {
      if (bits == 24) {
        const QRgb c = keyed.pixel(x, y);
        row[x * 3] = char(qBlue(c));
        row[x * 3 + 1] = char(qGreen(c));
        row[x * 3 + 2] = char(qRed(c));
      } else if (bits == 8) {
        row[x] = char(indices[size_t(y * w + x)]);
      } else {
        const int v = indices[size_t(y * w + x)];
        // The left pixel of a pair takes the high half of the byte: entries 3 and 10 give 0x3A.
        row[x / 2] = char(row[x / 2] | (x % 2 ? v : v << 4));
      }
    }
    b.append(row);
  }
  return b;
}

bool SaveBmp(const QString& path, const QImage& keyed, int bits) {
  const QByteArray bytes = EncodeBmp(keyed, bits);
  QDir().mkpath(QFileInfo(path).absolutePath());
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
  // leaves an earlier picture as it was.
  QSaveFile f(path);
  // The order counts: an encoding that failed is caught before the file is opened, and commit is
  // reached only after all bytes were accepted.
  if (bytes.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

// ---- channel logos: the name in white on a coloured plate ----------------------------------

QString g_condensed = QStringLiteral("DejaVu Sans");  // replaced by the condensed face when found

void PlateText(QPainter& p, const QString& text, const QRectF& box) {
  QFont font(g_condensed);
  font.setBold(true);
  font.setHintingPreference(QFont::PreferFullHinting);
  // Tries 11 pixels down to 8 and takes the first size at which the name fits the box. A name too
  // wide even at 8 is squeezed sideways further down.
  int size = 11;
  qreal width = 0;
  for (; size >= 8; --size) {
    font.setPixelSize(size);
    width = QFontMetricsF(font).horizontalAdvance(text);
    if (width <= box.width()) break;
  }
  // The loop leaves 7 behind when no size fitted, so the smallest allowed size is put back and the
  // width measured again.
  if (size < 8) size = 8;
  font.setPixelSize(size);
  const QFontMetricsF fm(font);
  width = fm.horizontalAdvance(text);
  // A name 30 wide in a box of 25 is scaled to 25 / 30, about 0.83 of its width; its height stays
  // the same.
  const qreal sx = width > box.width() ? box.width() / width : 1.0;
  // Half the capital height below the middle centres the capitals; rounding sets their feet on a
  // pixel edge, which keeps small letters sharp.
  const qreal baseline = qRound(box.center().y() + fm.capHeight() / 2);
  p.save();
  p.setFont(font);
  // Moving the origin to the centre of the box before scaling keeps the squeezed name centred. The
  // x positions below use the unscaled width, as the painter applies sx itself.
  p.translate(box.center().x(), baseline);
  p.scale(sx, 1);
  // The faint dark copy goes first, slightly right and down, so the white name covers it and only
  // a shadow shows.
  p.setPen(QColor(0, 0, 0, 90));
  p.drawText(QPointF(-width / 2 + 0.6, 0.8), text);
  p.setPen(pal::paper);
  p.drawText(QPointF(-width / 2, 0), text);
  p.restore();
}

QImage ChannelLogo(const QString& name, const QColor& base) {
  QImage img = NewImage(28, 17);
  {
    // The inner block ends the painter before ToKeyedBitmap reads the image. Picture16 and
    // MacroBadge do the same.
    Pen p(&img);
    Shape(p, RoundRect(0.5, 0.5, 27, 16, 3), VGrad(0.5, 16.5, base.lighter(135), base.darker(115)), base.darker(160));
    Line(p, QPointF(3, 1.5), QPointF(25, 1.5), QColor(255, 255, 255, 110));
    PlateText(p, name, QRectF(1.5, 1, 25, 15));
  }
  return ToKeyedBitmap(img);
}

// ---- category pictures --------------------------------------------------------------------

void Art(QPainter& p) {
  QPainterPath board;
  board.addEllipse(QRectF(0.8, 3.2, 13.6, 10.6));
  // The hole is cut out of the path rather than painted, so it stays transparent and comes out in
  // the key colour.
  board = board.subtracted(Circle(9.8, 10.6, 1.5));
  Shape(p, board, VGrad(3, 14, QColor(0xE9, 0xB9, 0x7E), pal::wood), pal::woodD);
  Shape(p, Circle(4.2, 7.0, 1.35), pal::red, QColor(), 0);
  Shape(p, Circle(7.4, 5.5, 1.35), pal::blue, QColor(), 0);
  Shape(p, Circle(10.9, 6.3, 1.35), pal::green, QColor(), 0);
  Shape(p, Circle(4.6, 10.6, 1.35), pal::amberL, QColor(), 0);
  Line(p, QPointF(15.2, 0.8), QPointF(10.2, 6.6), pal::woodD, 1.6, Qt::RoundCap);
  Line(p, QPointF(10.6, 6.1), QPointF(8.9, 8.1), pal::ink, 2.0, Qt::RoundCap);
}

void BlackList(QPainter& p) {
  Shape(p, RoundRect(1.5, 0.5, 10, 13, 1.2), VGrad(0.5, 13.5, pal::slate, pal::ink), QColor(0x10, 0x14, 0x1A));
  for (int i = 0; i < 4; ++i) Line(p, QPointF(3.5, 3.5 + i * 2.5), QPointF(9.5, 3.5 + i * 2.5), pal::greyL);
  const QPainterPath disc = Circle(11.5, 11.5, 4.2);
  // Clears the page under the disc and one pixel around it, so this must come after the page and
  // before the disc.
  Knockout(p, disc);
  Shape(p, disc, pal::paper, pal::redD, 0.9);
  p.save();
  p.setPen(QPen(pal::red, 1.6));
  p.setBrush(Qt::NoBrush);
  // The 1.6 wide ring covers radii 2.4 to 4.0. The slash below ends about 3.1 from the centre,
  // inside the ring.
  p.drawEllipse(QPointF(11.5, 11.5), 3.2, 3.2);
  p.restore();
  Line(p, QPointF(9.3, 9.3), QPointF(13.7, 13.7), pal::red, 1.6);
}

void Cartoon(QPainter& p) {  // a cat's face
  const QColor fur(0xF2, 0x99, 0x38), furD(0xA8, 0x5A, 0x12);
  // The ears come before the head, whose ellipse hides their lower corners; the pink insides are
  // painted after it.
  Shape(p, Polygon({{2.0, 1.2}, {6.6, 4.6}, {2.6, 7.6}}), fur, furD);
  Shape(p, Polygon({{14.0, 1.2}, {9.4, 4.6}, {13.4, 7.6}}), fur, furD);
  QPainterPath head;
  head.addEllipse(QRectF(1.5, 3.5, 13, 11));
  Shape(p, head, VGrad(3.5, 14.5, QColor(0xFB, 0xBE, 0x6A), fur), furD);
  Shape(p, Polygon({{3.0, 2.6}, {5.4, 4.6}, {3.2, 6.2}}), QColor(0xF7, 0xB7, 0xB0), QColor(), 0);
  Shape(p, Polygon({{13.0, 2.6}, {10.6, 4.6}, {12.8, 6.2}}), QColor(0xF7, 0xB7, 0xB0), QColor(), 0);
  Shape(p, Circle(5.6, 8.4, 1.6), pal::paper, QColor(), 0);
  Shape(p, Circle(10.4, 8.4, 1.6), pal::paper, QColor(), 0);
  Shape(p, Circle(5.9, 8.6, 0.9), pal::ink, QColor(), 0);
  Shape(p, Circle(10.1, 8.6, 0.9), pal::ink, QColor(), 0);
  Shape(p, Polygon({{7.0, 10.6}, {9.0, 10.6}, {8.0, 11.8}}), pal::redD, QColor(), 0);
  Line(p, QPointF(0.2, 11.0), QPointF(4.4, 11.6), pal::woodD, 0.7);
  Line(p, QPointF(15.8, 11.0), QPointF(11.6, 11.6), pal::woodD, 0.7);
}

void Doc(QPainter& p) {  // documentaries: a page under a magnifier
  Shape(p, RoundRect(1.5, 0.5, 10, 13, 1), pal::paper, pal::greyD);
  for (int i = 0; i < 4; ++i) Line(p, QPointF(3.5, 3 + i * 2.5), QPointF(9.5, 3 + i * 2.5), pal::grey);
  Line(p, QPointF(11.4, 11.4), QPointF(14.8, 14.8), pal::slate, 2.4, Qt::RoundCap);
  const QPainterPath lens = Circle(9.2, 9.2, 3.6);
  // The handle starts under the lens on purpose: this clearing cuts off its inner end and leaves a
  // gap of 0.6 around the glass.
  Knockout(p, lens, 0.6);
  Shape(p, lens, QColor(0xDD, 0xEC, 0xFD), pal::blueD, 1.4);
  Line(p, QPointF(7.6, 8.2), QPointF(8.6, 7.2), pal::paper, 1.0, Qt::RoundCap);
}

void Earth(QPainter& p) {
  Shape(p, Circle(8, 8, 7), VGrad(1, 15, QColor(0x5C, 0xA4, 0xF5), pal::blueD), pal::blueD);
  p.save();
  // Radius 6.5 is the inner edge of the one-pixel outline around radius 7, so the land cannot
  // paint over the rim.
  p.setClipPath(Circle(8, 8, 6.5));
  const QColor land(0x3C, 0xB3, 0x5A), landD(0x1E, 0x7D, 0x3A);
  Shape(p, Polygon({{2.0, 3.5}, {6.5, 2.2}, {8.2, 4.2}, {6.8, 6.2}, {7.6, 8.6}, {5.4, 10.6}, {3.8, 8.2}, {1.4, 7.2}}),
        land, landD, 0.6);
  Shape(p, Polygon({{9.8, 6.8}, {13.8, 5.6}, {15.2, 8.8}, {12.8, 11.2}, {13.4, 14.2}, {10.2, 13.2}, {9.4, 10.0}}),
        land, landD, 0.6);
  p.restore();
  p.save();
  p.setPen(QPen(QColor(255, 255, 255, 170), 1.0, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  // Qt measures arcs in sixteenths of a degree, counterclockwise from three o'clock. From 100 to
  // 160 degrees is the upper left, where the highlight sits.
  p.drawArc(QRectF(3, 3, 10, 10), 100 * 16, 60 * 16);
  p.restore();
}

void Film(QPainter& p) {  // a strip of film
  Shape(p, RoundRect(2.5, 0.5, 11, 15, 1), pal::ink, QColor(0x10, 0x14, 0x1A));
  // The holes repeat every 3 pixels: their tops run from 1.5 to 13.5, and the last one ends at
  // 15.1, just inside the strip.
  for (int i = 0; i < 5; ++i) {
    p.fillRect(QRectF(3.5, 1.5 + i * 3, 1.5, 1.6), pal::greyL);
    p.fillRect(QRectF(11.0, 1.5 + i * 3, 1.5, 1.6), pal::greyL);
  }
  p.fillRect(QRectF(5.8, 1.6, 4.4, 5.6), VGrad(1.6, 7.2, pal::amberL, pal::amber));
  p.fillRect(QRectF(5.8, 8.8, 4.4, 5.6), VGrad(8.8, 14.4, pal::tealL, pal::teal));
}

void Game(QPainter& p) {  // a die
  Shape(p, RoundRect(1.5, 1.5, 13, 13, 3), VGrad(1.5, 14.5, pal::paper, pal::greyL), pal::greyD);
  for (const QPointF& c : {QPointF(4.7, 4.7), QPointF(11.3, 4.7), QPointF(4.7, 11.3), QPointF(11.3, 11.3)})
    Shape(p, Circle(c.x(), c.y(), 1.35), pal::ink, QColor(), 0);
  Shape(p, Circle(8, 8, 1.35), pal::red, QColor(), 0);
}

void Humor(QPainter& p) {  // a laughing face
  Shape(p, Circle(8, 8, 7), VGrad(1, 15, pal::amberL, pal::amber), pal::amberD);
  p.save();
  p.setPen(QPen(pal::woodD, 1.2, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  // From 20 to 160 degrees the arc runs over the top, which gives eyes squeezed shut by laughing.
  p.drawArc(QRectF(3.4, 4.8, 3.4, 3.0), 20 * 16, 140 * 16);
  p.drawArc(QRectF(9.2, 4.8, 3.4, 3.0), 20 * 16, 140 * 16);
  p.restore();
  QPainterPath mouth;
  mouth.moveTo(3.6, 9.0);
  mouth.lineTo(12.4, 9.0);
  mouth.cubicTo(12.0, 12.6, 10.0, 13.6, 8.0, 13.6);
  mouth.cubicTo(6.0, 13.6, 4.0, 12.6, 3.6, 9.0);
  mouth.closeSubpath();
  Shape(p, mouth, pal::redD, pal::woodD, 0.8);
  p.save();
  // The tongue is a circle reaching down to 16.8 while the mouth ends at 13.6, so the clip cuts
  // it, and the teeth, to the mouth's shape.
  p.setClipPath(mouth);
  Shape(p, Circle(8, 14.2, 2.6), pal::redL, QColor(), 0);
  p.fillRect(QRectF(3.6, 9.0, 8.8, 1.4), pal::paper);
  p.restore();
}

void Movie(QPainter& p) {  // a clapperboard
  Shape(p, RoundRect(1.5, 7.5, 13, 8, 1), VGrad(7.5, 15.5, pal::slate, pal::ink), QColor(0x10, 0x14, 0x1A));
  Line(p, QPointF(3.5, 10.5), QPointF(12.5, 10.5), pal::greyL);
  Line(p, QPointF(3.5, 13), QPointF(9.5, 13), pal::grey);
  p.save();
  // The origin moves to the left end of the arm before the turn, so the arm swings about that
  // point. A negative angle turns counterclockwise on screen and lifts the right end.
  p.translate(1.5, 7.0);
  p.rotate(-16);
  const QPainterPath arm = RoundRect(0, -3.2, 13.4, 3.2, 0.6);
  Shape(p, arm, pal::paper, QColor(0x10, 0x14, 0x1A));
  // The clip trims the slanted stripes: the last one reaches x = 15.4, but the arm ends at 13.4.
  p.setClipPath(arm);
  for (int i = 0; i < 4; ++i)
    Shape(p, Polygon({{1.0 + i * 3.6, 0}, {3.0 + i * 3.6, 0}, {4.6 + i * 3.6, -3.2}, {2.6 + i * 3.6, -3.2}}), pal::ink,
          QColor(), 0);
  p.restore();
}

// Two beamed notes, drawn on whole pixels in the colours of the 16-colour palette.
void Music(QPainter& p) {
  // Without antialiasing no blended shades arise. Navy, blue, white and the key make four colours,
  // so the 4-bit palette holds them exactly.
  p.setRenderHint(QPainter::Antialiasing, false);
  const QColor navy(0x00, 0x00, 0x80), blue(0x00, 0x00, 0xFF), white(0xFF, 0xFF, 0xFF);
  // Beam, from the top of the left stem to the top of the right one.
  for (int x = 5; x <= 13; ++x) {
    // Whole-number division makes the beam climb in steps: top 3 for x 5 to 8, 2 for 9 to 12, and
    // 1 for 13.
    const int top = 3 - (x - 5) / 4;
    p.fillRect(QRect(x, top, 1, 3), navy);
  }
  p.fillRect(QRect(5, 3, 2, 9), navy);   // left stem
  p.fillRect(QRect(12, 1, 2, 9), navy);  // right stem
  const auto head = [&](int x, int y) {  // a 5 x 4 note head with its right end at the stem
    p.fillRect(QRect(x + 1, y, 4, 1), navy);
    p.fillRect(QRect(x, y + 1, 5, 2), navy);
    p.fillRect(QRect(x, y + 3, 4, 1), navy);
    // The blue runs over two pixels and the white then replaces the left one, so the order of
    // these two lines matters.
    p.fillRect(QRect(x + 1, y + 1, 2, 1), blue);
    p.fillRect(QRect(x + 1, y + 1, 1, 1), white);
  };
  head(2, 11);
  head(9, 9);
}

void News(QPainter& p) {  // a newspaper
  Shape(p, RoundRect(0.5, 2.5, 15, 11, 1), pal::paper, pal::greyD);
  Line(p, QPointF(2.5, 5), QPointF(13.5, 5), pal::ink, 2.0);
  p.fillRect(QRectF(2.5, 7.2, 5, 4.6), VGrad(7.2, 11.8, pal::blueL, pal::blue));
  for (int i = 0; i < 3; ++i) Line(p, QPointF(9, 7.7 + i * 2), QPointF(13.5, 7.7 + i * 2), pal::grey);
}

void Persona(QPainter& p) {  // a person
  QPainterPath body;
  body.moveTo(1.5, 15.5);
  body.cubicTo(1.5, 11.2, 4.2, 9.4, 8, 9.4);
  body.cubicTo(11.8, 9.4, 14.5, 11.2, 14.5, 15.5);
  body.closeSubpath();
  Shape(p, body, VGrad(9.4, 15.5, pal::blueL, pal::blue), pal::blueD);
  Shape(p, Circle(8, 5.2, 3.7), VGrad(1.5, 8.9, QColor(0xFC, 0xDD, 0xC0), QColor(0xE8, 0xB4, 0x8C)),
        QColor(0xA8, 0x6E, 0x44));
  QPainterPath hair;
  hair.addEllipse(QPointF(8, 5.2), 3.7, 3.7);
  // Cutting the head's own circle with a strip that ends at y = 3.6 gives a cap that follows the
  // head exactly.
  hair = hair.intersected(RoundRect(3, 0, 10, 3.6, 0));
  Shape(p, hair, pal::woodD, QColor(), 0);
}

void Serial(QPainter& p) {  // episodes: screens one behind the other
  // Painted from back to front, each screen covering part of the one before. Only the front one
  // gets a cleared gap around it.
  Shape(p, RoundRect(5.5, 0.5, 10, 7.5, 1.2), pal::greyL, pal::grey);
  Shape(p, RoundRect(3.0, 3.0, 10, 7.5, 1.2), pal::blueL, pal::blueD);
  const QPainterPath front = RoundRect(0.5, 6.0, 10.5, 8.5, 1.2);
  Knockout(p, front, 0.6);
  Shape(p, front, VGrad(6, 14.5, pal::blue, pal::blueD), QColor(0x15, 0x47, 0x96));
  Shape(p, Polygon({{4.4, 8.0}, {8.0, 10.2}, {4.4, 12.4}}), pal::paper, QColor(), 0);
}

void Show(QPainter& p) {  // a microphone on its stand
  Shape(p, Star(2.6, 3.0, 2.4, 0.8, 4), pal::amber, QColor(), 0);
  Shape(p, Star(13.6, 2.4, 1.8, 0.6, 4), pal::amber, QColor(), 0);
  p.save();
  p.setPen(QPen(pal::slate, 1.2, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  // From 200 through 270 to 340 degrees the arc passes the bottom, forming the cradle; the
  // microphone is painted over it later.
  p.drawArc(QRectF(4.4, 3.6, 7.2, 7.6), 200 * 16, 140 * 16);
  p.restore();
  Line(p, QPointF(8, 11.2), QPointF(8, 14.2), pal::slate, 1.2);
  Line(p, QPointF(5, 14.8), QPointF(11, 14.8), pal::slate, 1.4, Qt::RoundCap);
  Shape(p, RoundRect(5.5, 0.8, 5, 8.4, 2.5), VGrad(0.8, 9.2, pal::greyL, pal::grey), pal::greyD);
  for (qreal y : {3.0, 5.0}) Line(p, QPointF(6.2, y), QPointF(9.8, y), pal::greyD, 0.8);
}

void Sport(QPainter& p) {  // a ball
  Shape(p, Circle(8, 8, 7), VGrad(1, 15, pal::paper, pal::greyL), pal::ink);
  p.save();
  p.setClipPath(Circle(8, 8, 6.6));
  // Paints a pentagon of radius r around a centre; with rot 0 one corner points up.
  const auto patch = [&](qreal cx, qreal cy, qreal r, qreal rot) {
    QPainterPath pent;
    for (int i = 0; i < 5; ++i) {
      const qreal a = qDegreesToRadians(rot - 90 + i * 72.0);
      const QPointF pt(cx + r * qCos(a), cy + r * qSin(a));
      if (i == 0)
        pent.moveTo(pt);
      else
        pent.lineTo(pt);
    }
    pent.closeSubpath();
    Shape(p, pent, pal::ink, QColor(), 0);
  };
  patch(8, 8.2, 2.7, 0);
  for (int i = 0; i < 5; ++i) {
    const qreal a = qDegreesToRadians(-90 + i * 72.0);
    // The outer patches are centred beyond the clip of 6.6, so only their inner parts show. The
    // turn of 36 degrees points a corner of each at the middle.
    patch(8 + 7.4 * qCos(a), 8.2 + 7.4 * qSin(a), 2.6, 36);
  }
  p.setPen(QPen(pal::ink, 0.8));
  for (int i = 0; i < 5; ++i) {
    const qreal a = qDegreesToRadians(-90 + i * 72.0);
    // The seams run from the corners of the middle patch, at 2.7, to 5.2, a little past the inner
    // corners of the outer patches at 7.4 - 2.6 = 4.8.
    p.drawLine(QPointF(8 + 2.7 * qCos(a), 8.2 + 2.7 * qSin(a)), QPointF(8 + 5.2 * qCos(a), 8.2 + 5.2 * qSin(a)));
  }
  p.restore();
}

struct Category {
  const char* name;
  std::function<void(QPainter&)> draw;
  // Bits per pixel in the saved file; 4 and 8 also limit the palette to 16 and 256 colours.
  int bits;
};

// Built on the first call and then shared. The name becomes the file name, so changing it changes
// the output path.
const std::vector<Category>& Categories() {
  static const std::vector<Category> list = {
      {"Art", Art, 8},         {"BlackList", BlackList, 8}, {"Cartoon", Cartoon, 8}, {"Doc", Doc, 8},
      {"Earth", Earth, 8},     {"Film", Film, 8},           {"Game", Game, 8},       {"Humor", Humor, 8},
      {"Movie", Movie, 8},     {"Music", Music, 4},         {"News", News, 8},       {"Persona", Persona, 8},
      {"Serial", Serial, 8},   {"Show", Show, 8},           {"Sport", Sport, 8},
  };
  return list;
}

// Each picture gets its own canvas and painter, so settings a drawing leaves behind, such as
// Music's switched-off antialiasing, do not reach the next.
QImage Picture16(const std::function<void(QPainter&)>& draw) {
  QImage img = NewImage(16, 16);
  {
    Pen p(&img);
    draw(p);
  }
  return ToKeyedBitmap(img);
}

// ---- macro pictures: numbered badges --------------------------------------------------------

QImage MacroBadge(int number) {
  static const QColor kColours[9] = {pal::blue, pal::green, pal::red, pal::amberD, pal::magenta,
                                     pal::teal, pal::wood,  pal::greyD, QColor(0x5B, 0x4B, 0xC8)};
  // Numbers count from 1, so M1 takes the first colour and M9 the last; a 10 would start over.
  // Zero is not allowed, as it would give index -1.
  const QColor base = kColours[(number - 1) % 9];
  QImage img = NewImage(16, 16);
  {
    Pen p(&img);
    Shape(p, RoundRect(0.5, 0.5, 15, 15, 3.5), VGrad(0.5, 15.5, base.lighter(140), base.darker(115)), base.darker(170));
    Line(p, QPointF(3, 1.5), QPointF(13, 1.5), QColor(255, 255, 255, 110));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(12);
    font.setHintingPreference(QFont::PreferFullHinting);
    const QFontMetricsF fm(font);
    const QString digit = QString::number(number);
    const qreal x = 8 - fm.horizontalAdvance(digit) / 2;
    // Centred by capital height and rounded to a whole pixel, as in PlateText, but without
    // squeezing.
    const qreal baseline = qRound(8 + fm.capHeight() / 2);
    p.setFont(font);
    p.setPen(QColor(0, 0, 0, 90));
    p.drawText(QPointF(x + 0.6, baseline + 0.8), digit);
    p.setPen(pal::paper);
    p.drawText(QPointF(x, baseline), digit);
  }
  return ToKeyedBitmap(img);
}

// ---- the whole set ------------------------------------------------------------------------

struct Output {
  QString rel;  // below the imagelibs folder
  QImage image;
  int bits;
};

// Only draws; nothing is written here. The order of the list is also the order of the pictures on
// the sheet.
std::vector<Output> DrawAll() {
  std::vector<Output> out;
  const auto channel = [&out](const char* lib, const char* name, const QColor& colour) {
    // The name serves twice, as the text on the plate and as the file name.
    out.push_back({QStringLiteral("%1/bitmaps/channels/%2.bmp").arg(QLatin1String(lib), QLatin1String(name)),
                   ChannelLogo(QLatin1String(name), colour), 8});
  };
  channel("default", "ALV", pal::blue);
  channel("default", "Brisa", pal::teal);
  channel("default", "DKT", pal::red);
  channel("default", "Kanto", pal::amberD);
  channel("default", "Lumen", pal::magenta);
  channel("default", "NRV", pal::green);
  channel("default", "OKT", pal::slate);
  channel("default", "RVS", pal::wood);
  channel("default", "ZTL", QColor(0x5B, 0x4B, 0xC8));
  channel("default", "ZVN", QColor(0x1D, 0x4E, 0x89));
  channel("region", "Aldera", pal::greenD);
  channel("region", "Kerwin", QColor(0xC0, 0x39, 0x2B));
  channel("region", "TOVRA", pal::blueD);
  for (const Category& c : Categories())
    out.push_back({QStringLiteral("default/bitmaps/categories/%1.bmp").arg(QLatin1String(c.name)), Picture16(c.draw),
                   c.bits});
  for (int i = 1; i <= 9; ++i)
    out.push_back({QStringLiteral("default/bitmaps/macros/M%1.bmp").arg(i), MacroBadge(i), 24});
  return out;
}

// Every picture enlarged on one sheet, purple shown as a checkerboard, for looking them over.
bool WriteSheet(const std::vector<Output>& out, const QString& path) {
  const int zoom = 8, W = 1000;
  QImage sheet(W, 1200, QImage::Format_RGB32);
  sheet.fill(QColor(0xFF, 0xFF, 0xFF));
  QPainter p(&sheet);
  int x = 10, y = 10, rowH = 0;
  for (const Output& o : out) {
    QImage shown = o.image.convertToFormat(QImage::Format_ARGB32);
    // Only this enlarged copy gets the checkerboard; o.image keeps its purple and is shown that
    // way at its real size below.
    for (int py = 0; py < shown.height(); ++py)
      for (int px = 0; px < shown.width(); ++px)
        if ((shown.pixel(px, py) | 0xFF000000u) == kKey)
          shown.setPixel(px, py, ((px + py) % 2) ? 0xFFE0E0E0u : 0xFFF8F8F8u);
    // Scaling without smoothing is Qt's default here, so each source pixel becomes a sharp 8 x 8
    // block.
    const QImage big = shown.scaled(shown.width() * zoom, shown.height() * zoom);
    // Starts a new row when the picture would cross the right margin. A logo is 28 * 8 = 224 wide,
    // so four fit: they start at 10, 250, 490 and 730, and a fifth at 970 would not.
    if (x + big.width() > W - 10) {
      x = 10;
      y += rowH + 40;
      rowH = 0;
    }
    p.drawImage(x, y, big);
    p.drawImage(x, y + big.height() + 4, o.image);
    // The shift of 34 puts the label to the right of the small copy, which is at most 28 wide.
    Text(p, QRectF(x + 34, y + big.height() + 2, big.width(), 16), QFileInfo(o.rel).baseName(), 11, false, pal::ink,
         Qt::AlignLeft | Qt::AlignVCenter);
    x += big.width() + 16;
    rowH = qMax(rowH, big.height());
  }
  // The painter has to let go of the sheet before it is saved.
  p.end();
  return sheet.save(path, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
  // Must run before QGuiApplication is built, which picks its platform there. Offscreen lets the
  // program work without a display; a value already set is kept.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: vidorra_draw_libs <imagelibs folder> [--sheet <file.png>]\n");
    return 2;
  }
  const QString fonts = QStringLiteral("/usr/share/fonts/truetype/dejavu/");
  // A missing font only brings a warning, but the texts then come out in another face and the
  // pictures differ.
  for (const char* font : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
    if (QFontDatabase::addApplicationFont(fonts + QLatin1String(font)) < 0)
      std::fprintf(stderr, "warning: font %s not found, the fallback font draws the texts\n", font);
  // Has to happen before DrawAll, as PlateText reads g_condensed while drawing. The family name is
  // taken from the loaded font itself.
  const int condensed = QFontDatabase::addApplicationFont(fonts + QStringLiteral("DejaVuSansCondensed-Bold.ttf"));
  if (condensed >= 0 && !QFontDatabase::applicationFontFamilies(condensed).isEmpty())
    g_condensed = QFontDatabase::applicationFontFamilies(condensed).first();
  else
    std::fprintf(stderr, "warning: DejaVuSansCondensed-Bold.ttf not found, channel names are squeezed instead\n");

  const QString root = QDir(args.at(1)).absolutePath();
  const std::vector<Output> out = DrawAll();
  bool ok = true;
  // SaveBmp stands to the left of &&, so the remaining pictures are still written after one fails,
  // while ok remembers the failure.
  for (const Output& o : out) ok = SaveBmp(root + QLatin1Char('/') + o.rel, o.image, o.bits) && ok;
  // indexOf gives -1 when the option is absent, and position 0 is the program itself. An option
  // with no file name after it is ignored.
  const int sheetAt = int(args.indexOf(QStringLiteral("--sheet")));
  if (sheetAt > 0 && sheetAt + 1 < args.size()) ok = WriteSheet(out, args.at(sheetAt + 1)) && ok;
  return ok ? 0 : 1;
}
