// The 16 x 16 pictures of ImageMain, ImageTypes and ImageMacros.
#include <QPainterPathStroker>
#include <QtMath>

#include "Canvas.h"
#include "Drawings.h"
#include "ImageLists.h"

namespace {

// ---- shared shapes -------------------------------------------------------------------

QPainterPath BellPath() {  // centred on (0, 0), about 12 high
  // The left side is drawn upwards and the right side mirrors it: every control point returns with
  // its x negated, so an edit to one half needs the same edit in the other. closeSubpath adds the
  // straight rim at y 4.3 from x 5.6 back to -5.6.
  QPainterPath body;
  body.moveTo(-5.6, 4.3);
  body.cubicTo(-4.2, 3.3, -4.2, 1.8, -4.2, -0.2);
  body.cubicTo(-4.2, -3.3, -2.3, -4.9, 0, -4.9);
  body.cubicTo(2.3, -4.9, 4.2, -3.3, 4.2, -0.2);
  body.cubicTo(4.2, 1.8, 4.2, 3.3, 5.6, 4.3);
  body.closeSubpath();
  return body;
}

void Bell(QPainter& p, qreal cx, qreal cy, qreal scale = 1.0, qreal angle = 0) {
  p.save();
  p.translate(cx, cy);
  p.rotate(angle);
  p.scale(scale, scale);
  // Clapper and knob go first so that the body hides their inner edges: the clapper starts at y
  // 3.7, and the body covers it down to 4.3.
  Shape(p, Circle(0, 5.3, 1.6), pal::amberD, QColor(), 0);
  Shape(p, Circle(0, -5.4, 1.1), pal::amberD, QColor(), 0);
  Shape(p, BellPath(), VGrad(-5, 4.5, pal::amberL, pal::amber), pal::amberD, 1.0 / scale);
  Line(p, QPointF(-2.6, -2.6), QPointF(-2.6, 1.0), QColor(255, 255, 255, 170), 0.9 / scale, Qt::RoundCap);
  p.restore();
}

void Globe(QPainter& p, qreal cx, qreal cy, qreal r) {
  Shape(p, Circle(cx, cy, r), VGrad(cy - r, cy + r, QColor(0x5C, 0xA4, 0xF5), pal::blueD), pal::blueD);
  const QColor line(255, 255, 255, 200);
  p.save();
  // The clip is 0.4 smaller than the disc, which keeps the white meridian and equator off the blue
  // outline. It lasts until restore().
  p.setClipPath(Circle(cx, cy, r - 0.4));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(line, 0.9));
  p.drawEllipse(QPointF(cx, cy), r * 0.45, r);
  p.drawLine(QPointF(cx - r, cy), QPointF(cx + r, cy));
  p.restore();
}

// k places the start of the handle on the 45 degree diagonal, just outside the rim: for r = 4.8 it
// is 3.456 on each axis, which is 4.89 from the centre. The handle is drawn before the lens, so
// the lens lies over its round cap.
void Magnifier(QPainter& p, qreal cx, qreal cy, qreal r, qreal handle) {
  const qreal k = r * 0.72;
  Line(p, QPointF(cx + k, cy + k), QPointF(cx + k + handle, cy + k + handle), pal::slate, 2.6, Qt::RoundCap);
  Shape(p, Circle(cx, cy, r), QColor(0xE4, 0xF0, 0xFE, 230), pal::blueD, 1.5);
  p.save();
  p.setPen(QPen(QColor(255, 255, 255, 230), 1.0, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock, so this
  // highlight runs from 100 to 170 degrees, the upper left of the lens.
  p.drawArc(QRectF(cx - r * 0.6, cy - r * 0.6, r * 1.2, r * 1.2), 100 * 16, 70 * 16);
  p.restore();
}

// lines is an upper limit, not a promise: rows start 3 below the top, 2.5 apart, and stop once
// they come closer than 1.5 to the bottom. A sheet 12 high at y 1.5 takes rows at 4.5, 7, 9.5 and
// 12; a fifth at 14.5 would be dropped. Zero gives a blank sheet.
void Sheet(QPainter& p, const QRectF& r, int lines) {
  Shape(p, RoundRect(r.x(), r.y(), r.width(), r.height(), 1), pal::paper, pal::greyD);
  for (int i = 0; i < lines; ++i) {
    const qreal y = r.y() + 3 + i * 2.5;
    if (y > r.bottom() - 1.5) break;
    Line(p, QPointF(r.x() + 2, y), QPointF(r.right() - 2, y), pal::grey, 1.0);
  }
}

// The eyelet is cut out of the path itself rather than painted on top, so whatever lies under the
// tag shows through it and the outline also runs round the hole.
QPainterPath TagPath() {
  QPainterPath tag = Polygon({{1.5, 8.5}, {5.5, 4.5}, {14.5, 4.5}, {14.5, 12.5}, {5.5, 12.5}});
  return tag.subtracted(Circle(5.6, 8.5, 1.3));
}

// dy moves the painter, not the path, so the gradient travels with the tag and keeps its 4.5 to
// 12.5 range.
void Tag(QPainter& p, const QColor& fill, const QColor& line, qreal dy = 0) {
  p.save();
  p.translate(0, dy);
  Shape(p, TagPath(), VGrad(4.5, 12.5, fill.lighter(118), fill), line);
  p.restore();
}

// Painted from back to front: the sheet going in, then the case over its lower end, then the
// printed sheet over the case, and the lamp last. Changing the order changes which part seems to
// be in front.
void Printer(QPainter& p) {
  Shape(p, RoundRect(4.5, 1.5, 7, 6, 0.5), pal::paper, pal::greyD);
  Shape(p, RoundRect(1.5, 5.5, 13, 6.5, 1.5), VGrad(5.5, 12, pal::greyL, pal::grey), pal::greyD);
  Shape(p, RoundRect(4.5, 9.5, 7, 5, 0.5), pal::paper, pal::greyD);
  Line(p, QPointF(6, 11.5), QPointF(10, 11.5), pal::grey);
  Line(p, QPointF(6, 13), QPointF(9, 13), pal::grey);
  Shape(p, Circle(12.3, 7.6, 0.8), pal::green, QColor(), 0);
}

void Star16(QPainter& p, qreal cx, qreal cy, qreal r, const QColor& fill, const QColor& line) {
  const QPainterPath star = Star(cx, cy, r, r * 0.45);
  Shape(p, star, VGrad(cy - r, cy + r, fill.lighter(135), fill), line);
}

// The disc reaches from 8 to 16 on both axes, touching the right and bottom edges of the icon.
// Call it after the main picture is painted, since it takes over that corner.
void DiscBadge(QPainter& p, const QColor& fill, const QColor& line) {
  const QPainterPath disc = Circle(12, 12, 4);
  Knockout(p, disc);
  Shape(p, disc, fill, line);
}

// s mirrors each vertical offset about the disc's centre at y 12. With down the shaft runs from
// 9.6 to 14 and the head's tip is at 14.3; otherwise the tip is at 9.7.
void ArrowBadge(QPainter& p, bool down) {
  DiscBadge(p, pal::green, pal::greenD);
  const qreal s = down ? 1 : -1;
  Line(p, QPointF(12, 12 - 2.4 * s), QPointF(12, 12 + 2.0 * s), pal::paper, 1.5, Qt::RoundCap);
  p.save();
  QPen pen(pal::paper, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  // The head is one path rather than two lines so that the round join applies at its tip.
  QPainterPath head;
  head.moveTo(9.9, 12 + 0.2 * s);
  head.lineTo(12, 12 + 2.3 * s);
  head.lineTo(14.1, 12 + 0.2 * s);
  p.drawPath(head);
  p.restore();
}

void MinusBadge(QPainter& p) {
  DiscBadge(p, pal::red, pal::redD);
  Line(p, QPointF(9.7, 12), QPointF(14.3, 12), pal::paper, 1.6);
}

// Each tooth adds four points: inner, outer, outer, inner. With 8 teeth the step is 45 degrees,
// and the first tooth uses -17.1, -9, 9 and 17.1; the next begins at 27.9, so a straight valley of
// 10.8 degrees at rIn separates them.
QPainterPath Gear(qreal cx, qreal cy, qreal rOut, qreal rIn, int teeth) {
  QPainterPath path;
  const qreal step = 360.0 / teeth;
  for (int k = 0; k < teeth; ++k) {
    const qreal a = k * step;
    const qreal angles[4] = {a - step * 0.5 + step * 0.12, a - step * 0.2, a + step * 0.2, a + step * 0.5 - step * 0.12};
    const qreal radii[4] = {rIn, rOut, rOut, rIn};
    for (int j = 0; j < 4; ++j) {
      const qreal rad = qDegreesToRadians(angles[j]);
      const QPointF pt(cx + radii[j] * qCos(rad), cy + radii[j] * qSin(rad));
      // Only the very first point may start the path. A lineTo on an empty path would draw from
      // (0, 0) and leave a spike towards the icon's corner.
      if (k == 0 && j == 0)
        path.moveTo(pt);
      else
        path.lineTo(pt);
    }
  }
  path.closeSubpath();
  return path;
}

// Angles are in Qt's sense: a positive span runs counter-clockwise, a negative one clockwise. The
// stroke is cut 28 degrees short to leave room for the head, so a span of 170 draws 142. The span
// must be larger than 28 either way, or the trimmed arc turns back on itself.
void ArcArrow(QPainter& p, qreal cx, qreal cy, qreal r, qreal startDeg, qreal spanDeg, const QColor& c, qreal width) {
  const qreal trimmed = spanDeg - (spanDeg > 0 ? 28 : -28);
  QPainterPath arc;
  // arcMoveTo puts the pen on the circle first; without it arcTo would join the path's origin to
  // the start of the arc with a line.
  arc.arcMoveTo(QRectF(cx - r, cy - r, 2 * r, 2 * r), startDeg);
  arc.arcTo(QRectF(cx - r, cy - r, 2 * r, 2 * r), startDeg, trimmed);
  p.save();
  // The flat cap ends the stroke exactly at the trimmed angle, where the head takes over.
  p.setPen(QPen(c, width, Qt::SolidLine, Qt::FlatCap));
  p.setBrush(Qt::NoBrush);
  p.drawPath(arc);
  p.restore();
  // Head: on the circle where the trimmed arc ends, pointing along the direction of travel.
  const qreal th = qDegreesToRadians(startDeg + trimmed);
  // The sine is subtracted because the angle grows counter-clockwise while y grows downwards on
  // the canvas.
  const QPointF end(cx + r * qCos(th), cy - r * qSin(th));
  const qreal sgn = spanDeg > 0 ? 1 : -1;
  const QPointF t(-qSin(th) * sgn, -qCos(th) * sgn);  // tangent, screen coordinates
  const QPointF n(qCos(th), -qSin(th));
  // hw is half the head's base. For a stroke of width 2 the base reaches 2.9 to each side along n,
  // the outward normal, and the tip lies 3.8 ahead along t. The base is set back by 0.3 so that it
  // overlaps the end of the arc and leaves no gap.
  const qreal hw = width * 1.45;
  Shape(p, Polygon({end + t * (width * 1.9), end + n * hw - t * 0.3, end - n * hw - t * 0.3}), c, c, 0.4);
}

// Done in layers: paper without an outline, the header band clipped to the rounded leaf, then the
// outline alone, and the two rings last. Drawing the outline together with the paper would let the
// band paint over its inner half.
void CalendarLeaf(QPainter& p, const QColor& header, const QColor& headerD) {
  const QPainterPath leaf = RoundRect(0.5, 1.5, 15, 14, 2);
  Shape(p, leaf, pal::paper, QColor(), 0);
  p.save();
  p.setClipPath(leaf);
  p.fillRect(QRectF(0, 0, 16, 5.5), VGrad(1.5, 5.5, header.lighter(112), header));
  // The clip has to go before the outline is drawn: a stroke is centred on its path, so clipping
  // to that same path would cut off the outer half.
  p.restore();
  Shape(p, leaf, Qt::NoBrush, headerD);
  Shape(p, RoundRect(3.5, 0.5, 2, 3, 0.8), pal::paper, headerD, 0.8);
  Shape(p, RoundRect(10.5, 0.5, 2, 3, 0.8), pal::paper, headerD, 0.8);
}

void Checkbox(QPainter& p) {
  Shape(p, RoundRect(1.5, 1.5, 13, 13, 2.5), VGrad(1.5, 14.5, pal::paper, pal::paperS), pal::blueD);
}

// The three points suit the box of Checkbox, which spans 1.5 to 14.5. They form one path, so the
// corner at (7, 11) is joined rather than overlapped by two line ends.
void Tick(QPainter& p, const QColor& c, qreal width) {
  p.save();
  p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  QPainterPath tick;
  tick.moveTo(4.3, 8.3);
  tick.lineTo(7, 11);
  tick.lineTo(11.8, 5);
  p.drawPath(tick);
  p.restore();
}

// Layered like CalendarLeaf: fill, clipped title strip, then outline. The strip is 3.5 high
// whatever the size of r, so r has to be taller than that to show any window body.
void Window(QPainter& p, const QRectF& r, const QColor& title) {
  const QPainterPath frame = RoundRect(r.x(), r.y(), r.width(), r.height(), 1.5);
  Shape(p, frame, pal::paper, QColor(), 0);
  p.save();
  p.setClipPath(frame);
  p.fillRect(QRectF(r.x(), r.y(), r.width(), 3.5), title);
  p.restore();
  Shape(p, frame, Qt::NoBrush, pal::greyD);
}

// The arrow spans 1.5 to 14.5 vertically, symmetric about y 8, so mirroring with y to 16 - y keeps
// it in the same box. MoveDown depends on this.
QPainterPath ArrowUpPath() {
  return Polygon({{8, 1.5}, {14.5, 8}, {10.5, 8}, {10.5, 14.5}, {5.5, 14.5}, {5.5, 8}, {1.5, 8}});
}

void Chevrons(QPainter& p, bool down) {
  p.save();
  // The pair is defined pointing down, and for up the painter maps y to 16 - y, so the lower tip
  // at 12.7 becomes an upper tip at 3.3. The translate must come before the scale; swapped, the
  // result would land above the canvas.
  if (!down) {
    p.translate(0, 16);
    p.scale(1, -1);
  }
  p.setPen(QPen(pal::blueD, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  for (qreal y : {3.5, 8.5}) {
    QPainterPath v;
    v.moveTo(3.5, y);
    v.lineTo(8, y + 4.2);
    v.lineTo(12.5, y);
    p.drawPath(v);
  }
  p.restore();
}

// ---- ImageMain ---------------------------------------------------------------------

void OpenWeek(QPainter& p) {
  // The back of the folder comes first, and the slanted front then covers its lower part.
  Shape(p, Polygon({{1.5, 3.5}, {5.5, 3.5}, {7, 5}, {12.5, 5}, {12.5, 13.5}, {1.5, 13.5}}), pal::amberD.lighter(130),
        pal::amberD);
  Shape(p, Polygon({{4, 7.5}, {15.5, 7.5}, {13, 13.5}, {1.5, 13.5}}), VGrad(7.5, 13.5, pal::amberL, pal::amber),
        pal::amberD);
}

void SaveWeek(QPainter& p) {
  Shape(p, Polygon({{1.5, 2.5}, {12.5, 2.5}, {14.5, 4.5}, {14.5, 14.5}, {1.5, 14.5}}),
        VGrad(1.5, 14.5, pal::blue, pal::blueD), pal::blueD);
  Shape(p, RoundRect(4.5, 2.5, 7, 4, 0.3), pal::greyL, pal::greyD);
  Shape(p, RoundRect(8.7, 3.3, 1.6, 2.4, 0.3), pal::greyD, QColor(), 0);
  Shape(p, RoundRect(3.5, 8.5, 9, 6, 0.5), pal::paper, pal::blueD);
  Line(p, QPointF(5, 10.5), QPointF(11, 10.5), pal::grey);
  Line(p, QPointF(5, 12.5), QPointF(11, 12.5), pal::grey);
}

void GetData(QPainter& p) {
  // The globe is set towards the upper left and the badge follows it, because the badge replaces
  // part of the globe from 8 onwards.
  Globe(p, 7, 7, 6);
  ArrowBadge(p, true);
}

QPainterPath BoltPath() {
  return Polygon({{9.8, 0.8}, {3, 9}, {7.2, 9}, {5.6, 15.2}, {12.8, 6.6}, {8.6, 6.6}});
}

void QuickLoad(QPainter& p) {
  Shape(p, BoltPath(), VGrad(1, 15, pal::amberL, pal::amber), pal::amberD);
  ArrowBadge(p, true);
}

// The eraser is laid out flat around (0, 0) and turned by the painter; the base line is drawn
// before the turn and so stays level.
void ClearWeek(QPainter& p) {
  Line(p, QPointF(1.5, 14.5), QPointF(14.5, 14.5), pal::grey, 1.0);
  p.save();
  p.translate(8, 8.2);
  p.rotate(-40);
  const QPainterPath body = RoundRect(-6.5, -3, 13, 6, 1.3);
  Shape(p, body, pal::redL, QColor(), 0);
  // This inner save holds only the clip: its restore drops the clip but keeps the rotation that
  // the outline still needs. The paper half runs to x 7.5, past the body's end at 6.5, and the
  // clip rounds it off. The blue stripe starts at the same x as the paper, so it has to be painted
  // after it.
  p.save();
  p.setClipPath(body);
  p.fillRect(QRectF(0.5, -3.5, 7, 7), pal::paper);
  p.fillRect(QRectF(0.5, -3.5, 1.2, 7), pal::blueL);
  p.restore();
  Shape(p, body, Qt::NoBrush, pal::redD);
  p.restore();
}

void Print(QPainter& p) { Printer(p); }

void Hide(QPainter& p) {
  Window(p, QRectF(1.5, 1.5, 13, 8.5), pal::blue);
  const QPainterPath arrow = Polygon({{6, 6.5}, {10, 6.5}, {10, 10}, {13, 10}, {8, 15}, {3, 10}, {6, 10}});
  // The arrow overlaps the lower part of the window, so its place is knocked out after the window
  // is drawn and before the arrow is. Restore keeps the same order.
  Knockout(p, arrow);
  Shape(p, arrow, VGrad(6.5, 15, pal::greenL, pal::green), pal::greenD);
}

void Restore(QPainter& p) {
  Window(p, QRectF(1.5, 1.5, 13, 8.5), pal::blue);
  const QPainterPath arrow = Polygon({{8, 6.5}, {13, 11.5}, {10, 11.5}, {10, 15}, {6, 15}, {6, 11.5}, {3, 11.5}});
  Knockout(p, arrow);
  Shape(p, arrow, VGrad(6.5, 15, pal::greenL, pal::green), pal::greenD);
}

// The size nearly fills the icon: the handle ends at 6.5 + 3.456 + 4.6 = 14.556, and its round cap
// adds 1.3, giving about 15.86. A longer handle would be cut by the 16 unit edge.
void Find(QPainter& p) { Magnifier(p, 6.5, 6.5, 4.8, 4.6); }

void Options(QPainter& p) {
  // The hub is subtracted from the path, so it is a real hole in the wheel and not a painted dot.
  // The outer radius of 7.3 leaves 0.7 to each edge, part of which the outline takes.
  const QPainterPath gear = Gear(8, 8, 7.3, 5.3, 8).subtracted(Circle(8, 8, 2.2));
  Shape(p, gear, VGrad(1, 15, QColor(0xA9, 0xB6, 0xC4), QColor(0x6A, 0x78, 0x87)), pal::greyD);
}

void Tv(QPainter& p) {
  // The aerials meet at y 4, inside the case that starts at 3.5, so the case drawn next hides the
  // joint.
  Line(p, QPointF(8, 4), QPointF(4.5, 0.8), pal::slate, 1.0, Qt::RoundCap);
  Line(p, QPointF(8, 4), QPointF(11.5, 0.8), pal::slate, 1.0, Qt::RoundCap);
  Shape(p, RoundRect(0.5, 3.5, 15, 10, 2), VGrad(3.5, 13.5, QColor(0x56, 0x64, 0x73), pal::slate), pal::ink);
  Shape(p, RoundRect(2.5, 5.5, 11, 6, 1), VGrad(5.5, 11.5, pal::tealL, pal::teal), pal::tealD);
  Line(p, QPointF(3.5, 14.5), QPointF(5.5, 14.5), pal::slate, 1.0);
  Line(p, QPointF(10.5, 14.5), QPointF(12.5, 14.5), pal::slate, 1.0);
}

void Favorites(QPainter& p) {
  // Asked for no rows, because the sheet's own would start at x 7.5; the rows below start at 9 to
  // leave more of the left side to the star.
  Sheet(p, QRectF(5.5, 1.5, 9, 13), 0);
  for (qreal y : {4.5, 7.5, 10.5}) Line(p, QPointF(9, y), QPointF(12.5, y), pal::grey);
  const QPainterPath star = Star(5.5, 9.5, 5.4, 2.4);
  Knockout(p, star, 0.8);
  Star16(p, 5.5, 9.5, 5.4, pal::amber, pal::amberD);
}

void Categories(QPainter& p) {
  p.save();
  p.translate(0.5, -3);
  Shape(p, TagPath(), VGrad(4.5, 12.5, pal::tealL, pal::teal), pal::tealD);
  p.restore();
  p.save();
  // The knock-out needs the same shift of 2 that Tag gets as dy below. If only one of them
  // changes, the gap no longer follows the front tag.
  p.translate(0, 2);
  Knockout(p, TagPath(), 0.8);
  p.restore();
  Tag(p, pal::blue, pal::blueD, 2);
}

// The wand lies along the x axis and is turned by -45 degrees, which lifts its pale tip to the
// upper right. The sparks are placed after restore(), in plain icon coordinates; the large one at
// (11.6, 4.4) sits on the wand's axis, 5.4 right of and 5.4 above the pivot, so moving the pivot
// means moving it too.
void Macros(QPainter& p) {
  p.save();
  p.translate(6.2, 9.8);
  p.rotate(-45);
  Shape(p, RoundRect(-7, -1.4, 11, 2.8, 1.2), VGrad(-1.4, 1.4, QColor(0x5A, 0x66, 0x73), pal::ink), pal::ink, 0.8);
  Shape(p, RoundRect(1.6, -1.4, 2.6, 2.8, 0.8), pal::paper, pal::ink, 0.8);
  p.restore();
  Shape(p, Star(11.6, 4.4, 3.6, 1.1, 4), pal::amber, pal::amberD, 0.8);
  Shape(p, Star(5.2, 3.4, 2.0, 0.6, 4), pal::amber, pal::amberD, 0.6);
  Shape(p, Star(13.2, 10.6, 2.0, 0.6, 4), pal::amber, pal::amberD, 0.6);
}

void Exit(QPainter& p) {
  Shape(p, RoundRect(1.5, 1.5, 8, 13, 0.8), VGrad(1.5, 14.5, pal::wood.lighter(115), pal::wood), pal::woodD);
  Shape(p, RoundRect(3, 3, 5, 4.5, 0.4), Qt::NoBrush, pal::woodD, 0.8);
  Shape(p, Circle(7.3, 9.3, 0.9), pal::amberL, pal::woodD, 0.5);
  const QPainterPath arrow = Polygon({{8.5, 6.5}, {11.5, 6.5}, {11.5, 3.8}, {15.5, 8}, {11.5, 12.2}, {11.5, 9.5}, {8.5, 9.5}});
  Knockout(p, arrow, 0.8);
  Shape(p, arrow, VGrad(3.8, 12.2, pal::greenL, pal::green), pal::greenD);
}

void Reminders(QPainter& p) { Bell(p, 8, 8.2); }

// The bars are united so that the outline runs round the whole cross; drawn one by one, they would
// show edges across the middle.
QPainterPath PlusPath() {
  return RoundRect(6, 1.5, 4, 13, 1).united(RoundRect(1.5, 6, 13, 4, 1));
}

void Add(QPainter& p) { Shape(p, PlusPath(), VGrad(1.5, 14.5, pal::greenL, pal::green), pal::greenD); }

// The path is turned, not the painter, so the gradient still runs straight down the icon.
// QTransform applies the last call first: the centre moves to (0, 0), the cross turns, then it
// moves back to (8, 8).
void Delete(QPainter& p) {
  QTransform t;
  t.translate(8, 8);
  t.rotate(45);
  t.translate(-8, -8);
  Shape(p, t.map(RoundRect(6.1, 1, 3.8, 14, 1).united(RoundRect(1, 6.1, 14, 3.8, 1))),
        VGrad(1, 15, pal::redL, pal::red), pal::redD);
}

// The pencil is drawn lying down with its point at x -8.5. The turn of -45 degrees takes that
// point to about (2, 14), the lower left of the icon.
void Edit(QPainter& p) {
  p.save();
  p.translate(8, 8);
  p.rotate(-45);
  Shape(p, Polygon({{-4.5, -2}, {-8.5, 0}, {-4.5, 2}}), QColor(0xF3, 0xD9, 0xB1), pal::woodD, 0.8);
  Shape(p, Polygon({{-7, -0.75}, {-8.6, 0}, {-7, 0.75}}), pal::ink, QColor(), 0);
  // The barrel follows the wooden cone so that it covers the outline along the cone's base at x
  // -4.5.
  Shape(p, RoundRect(-4.5, -2, 9, 4, 0.3), VGrad(-2, 2, pal::amberL, pal::amber), pal::amberD, 0.8);
  Line(p, QPointF(-4.5, 0), QPointF(4.5, 0), pal::amberD, 0.6);
  Shape(p, RoundRect(4.5, -2, 3.5, 4, 1), pal::redL, pal::redD, 0.8);
  p.restore();
}

void SelectAll(QPainter& p) {
  Checkbox(p);
  Tick(p, pal::green, 2.0);
}

void ClearSelection(QPainter& p) {
  Checkbox(p);
  MinusBadge(p);
}

void MoveUp(QPainter& p) { Shape(p, ArrowUpPath(), VGrad(1.5, 14.5, pal::blueL, pal::blue), pal::blueD); }

void MoveDown(QPainter& p) {
  // Maps y to 16 - y, taking the tip from 1.5 to 14.5. Only the path is flipped and the gradient
  // is not, so its two colours are swapped in the next line to keep the light end at the tip.
  QTransform flip(1, 0, 0, -1, 0, 16);
  Shape(p, flip.map(ArrowUpPath()), VGrad(1.5, 14.5, pal::blue, pal::blueL), pal::blueD);
}

// Two equal arcs start half a turn apart, at 160 and -20 degrees. After ArcArrow trims them they
// end at 302 and 122, so 38 degrees remain before the other arc starts, and the heads go there.
void Refresh(QPainter& p) {
  ArcArrow(p, 8, 8, 5.5, 160, 170, pal::green, 2.0);
  ArcArrow(p, 8, 8, 5.5, -20, 170, pal::green, 2.0);
}

// A highlightCell below zero lights the whole row, any other value a single column. Today passes
// (1, 1) for one cell in the lower row; Week passes (0, -1) for all three in the upper one. A row
// other than 0 or 1 lights nothing.
void CalendarCells(QPainter& p, int highlightRow, int highlightCell, const QColor& hi) {
  const qreal xs[3] = {2.5, 6.5, 10.5};
  const qreal ys[2] = {7, 10.8};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) {
      const bool on = (r == highlightRow) && (highlightCell < 0 || highlightCell == c);
      Shape(p, RoundRect(xs[c], ys[r], 3, 3, 0.6), on ? hi : pal::greyL, QColor(), 0);
    }
}

void Today(QPainter& p) {
  CalendarLeaf(p, pal::blue, pal::blueD);
  CalendarCells(p, 1, 1, pal::red);
}

void Week(QPainter& p) {
  CalendarLeaf(p, pal::blue, pal::blueD);
  CalendarCells(p, 0, -1, pal::amber);
}

// The outline is drawn last so that it lies over the edges of the header and the ends of the grid
// lines.
void Grid(QPainter& p) {
  const QPainterPath frame = RoundRect(1.5, 2.5, 13, 11, 1);
  Shape(p, frame, pal::paper, QColor(), 0);
  p.save();
  p.setClipPath(frame);
  p.fillRect(QRectF(1.5, 2.5, 13, 3), pal::blueL);
  p.restore();
  for (qreal y : {5.5, 8.5, 11.0}) Line(p, QPointF(2, y), QPointF(14, y), pal::grey);
  for (qreal x : {5.5, 10.5}) Line(p, QPointF(x, 3), QPointF(x, 13), pal::grey);
  Shape(p, frame, Qt::NoBrush, pal::greyD);
}

void Notes(QPainter& p) {
  const QPainterPath frame = RoundRect(1.5, 1.5, 13, 13, 1.2);
  Shape(p, frame, pal::paper, QColor(), 0);
  for (qreal y : {4.0, 6.0}) Line(p, QPointF(3.5, y), QPointF(12.5, y), pal::grey);
  p.save();
  p.setClipPath(frame);
  // The band reaches y 15, below the frame's edge at 14.5, and relies on the clip to follow the
  // rounded bottom corners.
  p.fillRect(QRectF(1.5, 8, 13, 7), pal::amberL);
  p.restore();
  Line(p, QPointF(1.5, 8), QPointF(14.5, 8), pal::amberD, 1.0);
  // The last row is cut short like the end of a paragraph: the one at 10.5 runs to x 12.5, the one
  // at 12.5 only to 9.5.
  for (qreal y : {10.5, 12.5}) Line(p, QPointF(3.5, y), QPointF(y > 11 ? 9.5 : 12.5, y), pal::amberD);
  Shape(p, frame, Qt::NoBrush, pal::greyD);
}

void InfoDisc(QPainter& p, const QColor& fill, const QColor& line) {
  Shape(p, Circle(8, 8, 6.8), VGrad(1, 15, fill.lighter(125), fill), line);
}

void About(QPainter& p) {
  InfoDisc(p, pal::blue, pal::blueD);
  Shape(p, Circle(8, 4.7, 1.2), pal::paper, QColor(), 0);
  Shape(p, RoundRect(7, 6.8, 2, 5.8, 0.6), pal::paper, QColor(), 0);
}

void AdvSearch(QPainter& p) {
  Sheet(p, QRectF(1.5, 1.5, 10, 12), 4);
  const QPainterPath lens = Circle(10, 10, 3.4);
  // Lens and handle are knocked out as one shape, so the gap runs round the whole magnifier. The
  // wedge is a fixed outline for a handle that goes from about 12.45 to 15.45; a change to the
  // numbers passed to Magnifier has to be repeated here.
  Knockout(p, lens.united(Polygon({{11.5, 11.5}, {15.5, 15.5}, {15.5, 13.5}, {13.5, 11.5}})), 0.8);
  Magnifier(p, 10, 10, 3.4, 3.0);
}

// day counts from 0 for Monday to 6 for Sunday and indexes kNames unchecked, so callers must stay
// in that range. Days 5 and 6 take the red set of colours.
void Day(QPainter& p, int day) {
  static const char16_t* const kNames[7] = {u"Пн", u"Вт", u"Ср", u"Чт", u"Пт", u"Сб", u"Вс"};
  const bool weekend = day >= 5;
  CalendarLeaf(p, weekend ? pal::red : pal::blue, weekend ? pal::redD : pal::blueD);
  Text(p, QRectF(0, 5.2, 16, 10.6), QString::fromUtf16(kNames[day]), 8, true, weekend ? pal::redD : pal::ink);
}

void Update(QPainter& p) {
  InfoDisc(p, pal::blue, pal::blueD);
  Shape(p, Polygon({{8, 3.2}, {12.2, 7.6}, {9.6, 7.6}, {9.6, 12.4}, {6.4, 12.4}, {6.4, 7.6}, {3.8, 7.6}}), pal::paper,
        QColor(), 0);
}

void WebSite(QPainter& p) { Globe(p, 8, 8, 6.8); }

void Mail(QPainter& p) {
  Shape(p, RoundRect(1.5, 3.5, 13, 9.5, 1), VGrad(3.5, 13, pal::paper, pal::paperS), pal::blueD);
  p.save();
  p.setPen(QPen(pal::blueD, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  QPainterPath flap;
  flap.moveTo(2, 4.2);
  flap.lineTo(8, 9);
  flap.lineTo(14, 4.2);
  p.drawPath(flap);
  p.restore();
}

void Plugins(QPainter& p) {
  // Two tabs are added and one notch is cut before anything is painted, so the piece has a single
  // outline. The notch at the left edge has the same height, y 10, as the right-hand tab.
  const QPainterPath puzzle = RoundRect(1.5, 5.5, 10, 9, 1)
                                 .united(Circle(6.5, 4.3, 2.0))
                                 .united(Circle(12.7, 10, 2.0))
                                 .subtracted(Circle(1.6, 10, 1.7));
  Shape(p, puzzle, VGrad(2, 14.5, pal::greenL, pal::green), pal::greenD);
}

void PrintSetup(QPainter& p) {
  p.save();
  p.translate(0, 0);
  // The printer shrinks to 0.85 towards the upper left, so its right edge moves from 14.5 to about
  // 12.3 and the corner is freed. The restore() comes before the badge, which must not shrink with
  // it.
  p.scale(0.85, 0.85);
  Printer(p);
  p.restore();
  GearBadge(p);
}

void AddRemind(QPainter& p) {
  // The bell is smaller and shifted up and left compared with Reminders, leaving space for the
  // badge drawn after it.
  Bell(p, 7, 7.4, 0.92);
  PlusBadge(p);
}

void AddFavor(QPainter& p) {
  Star16(p, 7, 7.2, 6.6, pal::amber, pal::amberD);
  PlusBadge(p);
}

void Sound(QPainter& p) {
  Shape(p, Polygon({{1.5, 6}, {4.5, 6}, {8.5, 2.5}, {8.5, 13.5}, {4.5, 10}, {1.5, 10}}),
        VGrad(2.5, 13.5, QColor(0x7B, 0x88, 0x96), pal::slate), pal::ink);
  p.save();
  p.setPen(QPen(pal::blue, 1.3, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  // Both waves cover 100 degrees centred on three o'clock, from -50 to 50, so they open away from
  // the speaker cone.
  p.drawArc(QRectF(6.5, 5, 6, 6), -50 * 16, 100 * 16);
  p.drawArc(QRectF(4.5, 2, 11, 12), -50 * 16, 100 * 16);
  p.restore();
}

void Launch(QPainter& p) {
  Window(p, QRectF(1.5, 2.5, 13, 11.5), pal::greyD);
  Shape(p, Polygon({{6.2, 7.2}, {11.4, 10.2}, {6.2, 13.2}}), VGrad(7, 13, pal::greenL, pal::green), pal::greenD);
}

// Repeats the body of Tag because that helper can shift only vertically, while this tag also moves
// 0.5 to the left. The lightening of 118 matches Tag, so both look alike.
void AddCateg(QPainter& p) {
  p.save();
  p.translate(-0.5, -2.5);
  Shape(p, TagPath(), VGrad(4.5, 12.5, pal::blue.lighter(118), pal::blue), pal::blueD);
  p.restore();
  PlusBadge(p);
}

void LogSuccess(QPainter& p) {
  InfoDisc(p, pal::green, pal::greenD);
  p.save();
  p.setPen(QPen(pal::paper, 1.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  QPainterPath tick;
  tick.moveTo(4.6, 8.2);
  tick.lineTo(7, 10.6);
  tick.lineTo(11.4, 5.6);
  p.drawPath(tick);
  p.restore();
}

void LogError(QPainter& p) {
  InfoDisc(p, pal::red, pal::redD);
  Line(p, QPointF(5.5, 5.5), QPointF(10.5, 10.5), pal::paper, 1.9, Qt::RoundCap);
  Line(p, QPointF(10.5, 5.5), QPointF(5.5, 10.5), pal::paper, 1.9, Qt::RoundCap);
}

void LogWarning(QPainter& p) {
  QPainterPath tri = Polygon({{8, 1.2}, {15.2, 14.2}, {0.8, 14.2}});
  Shape(p, tri, VGrad(1, 14, pal::amberL, pal::amber), pal::amberD);
  Line(p, QPointF(8, 5.6), QPointF(8, 9.6), pal::ink, 1.8, Qt::RoundCap);
  Shape(p, Circle(8, 12, 1.0), pal::ink, QColor(), 0);
}

void LogHint(QPainter& p) {
  Shape(p, Circle(8, 6.3, 5.2), VGrad(1, 11.5, QColor(0xFF, 0xF4, 0xC6), pal::amber), pal::amberD);
  // The socket starts at 10.5 and the bulb ends at 11.5, so the socket is drawn second to cover
  // the bulb's lower edge.
  Shape(p, RoundRect(5.5, 10.5, 5, 4.5, 1), VGrad(10.5, 15, pal::greyL, pal::grey), pal::greyD);
  Line(p, QPointF(5.8, 12.6), QPointF(10.2, 12.6), pal::greyD, 0.8);
  Line(p, QPointF(6.5, 4.5), QPointF(7.5, 3.5), pal::paper, 1.0, Qt::RoundCap);
}

void More(QPainter& p) { Chevrons(p, true); }
void Less(QPainter& p) { Chevrons(p, false); }

void Clipboard(QPainter& p) {
  Shape(p, RoundRect(2.5, 2.5, 11, 13, 1.5), VGrad(2.5, 15.5, pal::wood.lighter(115), pal::wood), pal::woodD);
  Shape(p, RoundRect(4, 4.5, 8, 9.5, 0.5), pal::paper, QColor(), 0);
  for (qreal y : {7.0, 9.0, 11.0}) Line(p, QPointF(5.5, y), QPointF(10.5, y), pal::grey);
  // The clip comes last since it overlaps both the top of the board and the upper edge of the
  // sheet.
  Shape(p, RoundRect(5.5, 1.5, 5, 3, 1), pal::greyL, pal::greyD);
}

}  // namespace

// ---- shared with other lists -----------------------------------------------------------

void DrawLevelStars(QPainter& p, int level) {
  // level indexes both colour tables before the switch, so it must be valid for them; the default
  // branch is no protection against a bad value. Level 0 draws one star, 1 draws two and 2 draws
  // three.
  const QColor& c = pal::level[level];
  const QColor& d = pal::levelD[level];
  switch (level) {
    case 0:
      Star16(p, 8, 8.6, 7.4, c, d);
      break;
    case 1: {
      Star16(p, 10.6, 5.7, 5.2, c, d);
      const QPainterPath front = Star(5.4, 10.3, 5.2, 2.35);
      Knockout(p, front, 0.8);
      Star16(p, 5.4, 10.3, 5.2, c, d);
      break;
    }
    default: {
      Star16(p, 8, 4.7, 4.4, c, d);
      for (const QPointF& at : {QPointF(4.2, 11.3), QPointF(11.8, 11.3)}) {
        // Each lower star clears its own place just before it is drawn, so the second is set apart
        // from the first as well as from the top star. Clearing both places ahead of the loop
        // would lose the gap between those two.
        Knockout(p, Star(at.x(), at.y(), 4.4, 2.0), 0.7);
        Star16(p, at.x(), at.y(), 4.4, c, d);
      }
      break;
    }
  }
}

void DrawAllTypes(QPainter& p) {
  const QColor fills[4] = {pal::blue, pal::green, pal::amber, pal::magenta};
  const QColor lines[4] = {pal::blueD, pal::greenD, pal::amberD, pal::magentaD};
  for (int i = 0; i < 4; ++i) {
    // i % 2 selects the column and i / 2 the row: i = 2 gives (1.5, 8.5), the amber square at the
    // lower left. The gradient starts at y, so both rows are shaded alike.
    const qreal x = (i % 2) ? 8.5 : 1.5, y = (i / 2) ? 8.5 : 1.5;
    Shape(p, RoundRect(x, y, 6, 6, 1.5), VGrad(y, y + 6, fills[i].lighter(125), fills[i]), lines[i]);
  }
}

void DrawNowTelecasts(QPainter& p) {
  Shape(p, Circle(8, 8, 2.7), VGrad(5, 11, pal::redL, pal::red), pal::redD);
  p.save();
  p.setPen(QPen(pal::red, 1.4, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  // Each radius gives two facing arcs of 80 degrees, 140 to 220 on the left and -40 to 40 on the
  // right. The outer radius of 7 plus half the pen, 0.7, stays 0.3 inside the icon.
  for (qreal r : {4.6, 7.0}) {
    const QRectF box(8 - r, 8 - r, 2 * r, 2 * r);
    p.drawArc(box, 140 * 16, 80 * 16);
    p.drawArc(box, -40 * 16, 80 * 16);
  }
  p.restore();
}

void DrawLaterTelecasts(QPainter& p) {
  Shape(p, Circle(7, 7.5, 6.3), VGrad(1, 14, pal::paper, pal::paperS), pal::blueD, 1.2);
  Line(p, QPointF(7, 7.5), QPointF(7, 3.6), pal::ink, 1.2, Qt::RoundCap);
  Line(p, QPointF(7, 7.5), QPointF(9.6, 8.8), pal::ink, 1.2, Qt::RoundCap);
  const QPainterPath arrow = Polygon({{9.5, 10.5}, {12, 10.5}, {12, 8.5}, {15.5, 12}, {12, 15.5}, {12, 13.5}, {9.5, 13.5}});
  // The arrow covers the lower right of the clock, so its place is cleared once the dial and hands
  // are finished.
  Knockout(p, arrow, 0.8);
  Shape(p, arrow, VGrad(8.5, 15.5, pal::greenL, pal::green), pal::greenD);
}

// draw gets a painter on a new 16 x 16 image and should work in those units. The inner block
// destroys the painter before the image is returned, so painting has ended by then.
QImage RenderGlyph(const std::function<void(QPainter&)>& draw) {
  QImage img = NewImage(16, 16);
  {
    Pen p(&img);
    draw(p);
  }
  return img;
}

std::vector<Glyph> ImageMainGlyphs() {
  using F = std::function<void(QPainter&)>;
  // The source strings hold Cyrillic text, so they are decoded explicitly as UTF-8.
  const auto S = [](const char* s) { return QString::fromUtf8(s); };
  std::vector<Glyph> g = {
      {imOpenWeek, S("open-week"), S("open a saved week; load a list from a file"), F(OpenWeek)},
      {imSaveWeek, S("save-week"), S("save the shown week; save a list to a file"), F(SaveWeek)},
      {imGetData, S("get-data"), S("get listings through a converter"), F(GetData)},
      {imQuickLoad, S("quick-load"), S("quick load with the stored converter, source and days"), F(QuickLoad)},
      {imClearWeek, S("clear-week"), S("clear the shown week"), F(ClearWeek)},
      {imPrint, S("print"), S("print the list"), F(Print)},
      {imHide, S("hide"), S("tray menu: hide the main window (\"Спрятать\")"), F(Hide)},
      {imRestore, S("restore"), S("tray menu: restore the main window (\"Восстановить\")"), F(Restore)},
      {imFind, S("find"), S("find text on the page"), F(Find)},
      {imOptions, S("options"), S("program settings"), F(Options)},
      {imChannels, S("channels"), S("channel list editor"), F(Tv)},
      {imFavorites, S("favorites"), S("favourite programmes editor"), F(Favorites)},
      {imCategories, S("categories"), S("category editor"), F(Categories)},
      {imMacros, S("macros"), S("macro editor"), F(Macros)},
      {imExit, S("exit"), S("exit the program"), F(Exit)},
      {imReminders, S("reminders"), S("reminder list"), F(Reminders)},
      {imAdd, S("add"), S("add an item"), F(Add)},
      {imDelete, S("delete"), S("delete an item"), F(Delete)},
      {imEdit, S("edit"), S("edit an item; its properties"), F(Edit)},
      {imSelectAll, S("select-all"), S("tick every row"), F(SelectAll)},
      {imClearSelection, S("clear-selection"), S("untick every row"), F(ClearSelection)},
      {imMoveUp, S("move-up"), S("move the row up"), F(MoveUp)},
      {imMoveDown, S("move-down"), S("move the row down"), F(MoveDown)},
      {imRefresh, S("refresh"), S("refresh the list"), F(Refresh)},
      {imToday, S("today"), S("show today"), F(Today)},
      {imGrid, S("grid"), S("grid lines of the list"), F(Grid)},
      {imNotes, S("notes"), S("programme notes panel"), F(Notes)},
      {imAbout, S("about"), S("about the program; information"), F(About)},
      {imAdvSearch, S("adv-search"), S("advanced search"), F(AdvSearch)},
  };
  static const char* const kDays[7] = {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"};
  static const char* const kDayTexts[7] = {"Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"};
  // The index is computed as imMonday + d, so the seven weekday constants must be consecutive and
  // start with Monday: d = 5 gives "day-saturday" at imMonday + 5. d is captured by value because
  // the function is called long after the loop variable is gone.
  for (int d = 0; d < 7; ++d)
    g.push_back({imMonday + d, S("day-") + S(kDays[d]), S("weekday leaf \"") + S(kDayTexts[d]) + S("\""),
                 [d](QPainter& p) { Day(p, d); }});
  // Kept as a second list so that the weekday entries made by the loop stand between the two. The
  // star marks need lambdas because DrawLevelStars takes a level besides the painter.
  const std::vector<Glyph> rest = {
      {imUpdate, S("update"), S("update the program"), F(Update)},
      {imWebSite, S("web-site"), S("the program's web page"), F(WebSite)},
      {imMail, S("mail"), S("write to the author"), F(Mail)},
      {imPlugins, S("plugins"), S("tool plug-ins"), F(Plugins)},
      {imPrintSetup, S("print-setup"), S("printer set-up"), F(PrintSetup)},
      {imMarkNormal, S("mark-normal"), S("mark as \"Стоит посмотреть\" (one star)"),
       [](QPainter& p) { DrawLevelStars(p, 0); }},
      {imMarkGood, S("mark-good"), S("mark as \"Хорошие\" (two stars)"), [](QPainter& p) { DrawLevelStars(p, 1); }},
      {imMarkCool, S("mark-cool"), S("mark as \"Самые любимые\" (three stars)"),
       [](QPainter& p) { DrawLevelStars(p, 2); }},
      {imAddRemind, S("add-remind"), S("add to the reminders"), F(AddRemind)},
      {imAddFavor, S("add-favor"), S("add to the favourites"), F(AddFavor)},
      {imSound, S("sound"), S("test a sound"), F(Sound)},
      {imLaunch, S("launch"), S("test launching a program"), F(Launch)},
      {imAddCateg, S("add-categ"), S("add to a category"), F(AddCateg)},
      {imLogSuccess, S("log-success"), S("conversion log: success step"), F(LogSuccess)},
      {imLogError, S("log-error"), S("conversion log: error"), F(LogError)},
      {imLogWarning, S("log-warning"), S("conversion log: warning"), F(LogWarning)},
      {imLogHint, S("log-hint"), S("conversion log: hint"), F(LogHint)},
      {imMore, S("more"), S("show the extra rows (\"Больше\")"), F(More)},
      {imLess, S("less"), S("hide the extra rows"), F(Less)},
      {imClipboard, S("clipboard"), S("clipboard contents"), F(Clipboard)},
      {imWeek, S("week"), S("the week"), F(Week)},
  };
  g.insert(g.end(), rest.begin(), rest.end());
  return g;
}
