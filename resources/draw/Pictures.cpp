// The larger pictures: application icon, tray frames, splash and the default pictures.
#include <QRadialGradient>
#include <QtMath>

#include "Canvas.h"
#include "Drawings.h"

namespace {

// The program's emblem on a 32-unit grid: a TV set whose screen shows a listing.
// lw is the outline width in grid units, thinner when the emblem is drawn large.
void Emblem(QPainter& p, qreal lw) {
  const QColor bodyLine(0x15, 0x47, 0x96);
  // Painted from back to front. The aerials meet at y 9, just inside the case that starts at 8.5,
  // so the case hides the joint; it also covers the tops of the feet.
  Line(p, QPointF(16, 9), QPointF(10.5, 3.2), pal::slate, 1.6, Qt::RoundCap);
  Line(p, QPointF(16, 9), QPointF(21.5, 3.2), pal::slate, 1.6, Qt::RoundCap);
  Shape(p, Circle(10.5, 3.2, 1.7), pal::amber, pal::amberD, lw * 0.8);
  Shape(p, Circle(21.5, 3.2, 1.7), pal::amber, pal::amberD, lw * 0.8);
  Shape(p, RoundRect(8, 27, 4, 3.5, 1.2), pal::slate, QColor(), 0);
  Shape(p, RoundRect(20, 27, 4, 3.5, 1.2), pal::slate, QColor(), 0);
  Shape(p, RoundRect(1.5, 8.5, 29, 20, 4.5), VGrad(8.5, 28.5, QColor(0x55, 0x9E, 0xF7), QColor(0x1D, 0x5C, 0xC4)),
        bodyLine, lw);
  Shape(p, RoundRect(4.5, 11.5, 23, 14, 2.5), VGrad(11.5, 25.5, QColor(0x1C, 0x3A, 0x5E), QColor(0x0C, 0x1D, 0x33)),
        QColor(0x0B, 0x1A, 0x2C), lw);
  // Three rows of a listing, 3.7 apart, each a short pill and a longer bar. The middle one stands
  // out with an amber pill and a fully opaque bar; the others use alpha 190. The longest bar ends
  // at 23.1, inside the screen's edge at 27.5.
  const qreal rows[3] = {14.2, 17.9, 21.6};
  const qreal lens[3] = {11.5, 8.5, 10.5};
  for (int i = 0; i < 3; ++i) {
    const qreal y = rows[i];
    Shape(p, RoundRect(7, y, 3.2, 2.2, 1.1), i == 1 ? pal::amber : pal::tealL, QColor(), 0);
    Shape(p, RoundRect(11.6, y, lens[i], 2.2, 1.1), QColor(255, 255, 255, i == 1 ? 255 : 190), QColor(), 0);
  }
}

// The reminder bell of the tray animation, in 32-unit grid coordinates.
void TrayBell(QPainter& p, qreal angle, bool waves) {
  // The cleared circle is made before the painter is turned and does not depend on the angle, so
  // the hole in the emblem stays still while the bell swings.
  const QPointF at(24.5, 9.5);
  QPainterPath guard;
  guard.addEllipse(at, 7.6, 7.6);
  Knockout(p, guard, 0.2);
  p.save();
  p.translate(at);
  p.rotate(angle);
  p.scale(1.15, 1.15);
  // The same curve as BellPath in MainIcons.cpp, which is local to that file. A change to the
  // bell's shape has to be made in both places.
  QPainterPath body;
  body.moveTo(-5.6, 4.3);
  body.cubicTo(-4.2, 3.3, -4.2, 1.8, -4.2, -0.2);
  body.cubicTo(-4.2, -3.3, -2.3, -4.9, 0, -4.9);
  body.cubicTo(2.3, -4.9, 4.2, -3.3, 4.2, -0.2);
  body.cubicTo(4.2, 1.8, 4.2, 3.3, 5.6, 4.3);
  body.closeSubpath();
  Shape(p, Circle(0, 5.3, 1.6), pal::amberD, QColor(), 0);
  Shape(p, Circle(0, -5.4, 1.1), pal::amberD, QColor(), 0);
  Shape(p, body, VGrad(-5, 4.5, pal::amberL, pal::amber), pal::amberD, 0.9);
  p.restore();
  // The waves come after restore(), so they do not tilt with the bell. They mirror each other: 140
  // to 200 degrees on the left, -20 to 40 on the right.
  if (waves) {
    p.save();
    p.setPen(QPen(pal::amber, 1.3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(at.x() - 9.3, at.y() - 9.3, 18.6, 18.6), 140 * 16, 60 * 16);
    p.drawArc(QRectF(at.x() - 9.3, at.y() - 9.3, 18.6, 18.6), -20 * 16, 60 * 16);
    p.restore();
  }
}

QImage Keyed(const QImage& img) { return ToKeyedBitmap(img); }

}  // namespace

QImage DrawAppIcon(int size) {
  QImage img = NewImage(size, size);
  Pen p(&img);
  const qreal s = size / 32.0;
  p.scale(s, s);
  Emblem(p, size <= 32 ? 1.0 : 0.7);
  return img;
}

QImage DrawTrayFrame(int frame) {
  // Frame 0 is the still icon; the others swing a bell over it.
  static const qreal kAngles[] = {0, -24, 0, 24, 0, -24};
  static const bool kWaves[] = {false, false, true, false, true, false};
  QImage img = NewImage(32, 32);
  Pen p(&img);
  Emblem(p, 1.0);
  // Frames above 5 wrap round the tables, but only frame 0 or below omits the bell: frame 6 uses
  // entry 0 and shows it upright without waves. The waves go with frames 2 and 4, where the bell
  // is upright between swings.
  if (frame > 0) TrayBell(p, kAngles[frame % 6], kWaves[frame % 6]);
  return img;
}

QImage DrawSplash() {
  // This constructor leaves the pixels uninitialised, so the two fills below must cover all 130 x
  // 150: one takes rows 0 to 124, the other the remaining 26. The gradient ends in the lower
  // band's colour, so no seam shows.
  QImage img(130, 150, QImage::Format_ARGB32_Premultiplied);
  const QColor deep(0x0C, 0x1E, 0x3B), calm(0x14, 0x33, 0x63);
  {
    Pen p(&img);
    p.fillRect(QRectF(0, 0, 130, 150), VGrad(0, 124, deep, calm));
    p.fillRect(QRectF(0, 124, 130, 26), calm);
    QRadialGradient glow(QPointF(65, 44), 58);
    glow.setColorAt(0, QColor(0x4F, 0x95, 0xF2, 110));
    glow.setColorAt(1, QColor(0x4F, 0x95, 0xF2, 0));
    p.fillRect(QRectF(0, 0, 130, 124), glow);
    for (const QPointF& s : {QPointF(14, 16), QPointF(113, 12), QPointF(22, 62), QPointF(108, 70), QPointF(9, 100),
                             QPointF(121, 104)})
      Shape(p, Star(s.x(), s.y(), 2.2, 0.7, 4), QColor(255, 255, 255, 150), QColor(), 0);
    p.save();
    // Doubled, the emblem is 64 wide and starts at 33, which centres it on x 65, the middle of the
    // splash and of the glow.
    p.translate(33, 8);
    p.scale(2, 2);
    Emblem(p, 0.6);
    p.restore();
    Text(p, QRectF(0, 76, 130, 28), QStringLiteral("Vidorra"), 22, true, pal::paper);
    Text(p, QRectF(0, 102, 130, 18), QStringLiteral("2.1"), 14, true, pal::amber);
    Line(p, QPointF(20, 124.5), QPointF(110, 124.5), QColor(255, 255, 255, 40), 1.0);
  }
  // Every pixel is already opaque, so the alpha channel can go. The conversion waits until the
  // painter's block has closed.
  return img.convertToFormat(QImage::Format_RGB32);
}

QImage DrawDefChannel() {
  QImage img = NewImage(28, 17);
  {
    Pen p(&img);
    Shape(p, RoundRect(0.5, 0.5, 27, 16, 3), VGrad(0.5, 16.5, QColor(0xF6, 0xF8, 0xFB), QColor(0xCF, 0xD8, 0xE2)),
          pal::grey);
    Line(p, QPointF(14, 4.5), QPointF(11.5, 2), pal::slate, 1.0, Qt::RoundCap);
    Line(p, QPointF(14, 4.5), QPointF(16.5, 2), pal::slate, 1.0, Qt::RoundCap);
    Shape(p, RoundRect(8.5, 4.5, 11, 8, 1.5), pal::slate, pal::ink);
    Shape(p, RoundRect(10, 6, 8, 5, 0.8), VGrad(6, 11, pal::tealL, pal::teal), QColor(), 0);
    Line(p, QPointF(10.5, 13.5), QPointF(12, 13.5), pal::slate);
    Line(p, QPointF(16, 13.5), QPointF(17.5, 13.5), pal::slate);
  }
  // The keyed conversion works on the finished picture, so it stands outside the painter's block,
  // as in the two functions below.
  return Keyed(img);
}

QImage DrawDefType() {
  QImage img = NewImage(16, 16);
  {
    Pen p(&img);
    // The same outline and eyelet as TagPath in MainIcons.cpp, repeated because that helper is
    // local there.
    QPainterPath tag = Polygon({{1.5, 8.5}, {5.5, 4.5}, {14.5, 4.5}, {14.5, 12.5}, {5.5, 12.5}});
    tag = tag.subtracted(Circle(5.6, 8.5, 1.3));
    Shape(p, tag, VGrad(4.5, 12.5, pal::greyL, pal::grey), pal::greyD);
  }
  return Keyed(img);
}

QImage DrawDefMacros() {
  QImage img = NewImage(16, 16);
  {
    Pen p(&img);
    Shape(p, RoundRect(1.5, 1.5, 13, 13, 3), VGrad(1.5, 14.5, QColor(0x6B, 0x78, 0x86), pal::slate), pal::ink);
    Shape(p, Polygon({{9.4, 2.8}, {4.6, 8.8}, {7.6, 8.8}, {6.4, 13.2}, {11.4, 7.2}, {8.4, 7.2}}), pal::amber, pal::amberD,
          0.7);
  }
  return Keyed(img);
}
