/*
 * Builds vector shapes, paints them on transparent images and turns the result into an opaque
 * bitmap with a key colour. The path helpers only make geometry; Shape, Line, Text and Knockout
 * paint it and restore the painter's state, so one call's pen or brush does not leak into the
 * next. A picture goes from NewImage through a Pen to ToKeyedBitmap, and painting must be over
 * before the conversion.
 */
#include "Canvas.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainterPathStroker>
#include <QtMath>

QImage NewImage(int w, int h) {
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  return img;
}

Pen::Pen(QImage* img) : QPainter(img) {
  setRenderHint(QPainter::Antialiasing, true);
  setRenderHint(QPainter::TextAntialiasing, true);
  setRenderHint(QPainter::SmoothPixmapTransform, true);
}

QPainterPath RoundRect(qreal x, qreal y, qreal w, qreal h, qreal r) {
  QPainterPath path;
  path.addRoundedRect(QRectF(x, y, w, h), r, r);
  return path;
}

QPainterPath Circle(qreal cx, qreal cy, qreal r) {
  QPainterPath path;
  path.addEllipse(QPointF(cx, cy), r, r);
  return path;
}

QPainterPath Star(qreal cx, qreal cy, qreal rOuter, qreal rInner, int points, qreal rotDeg) {
  QPainterPath path;
  for (int i = 0; i < points * 2; ++i) {
    const qreal r = (i % 2 == 0) ? rOuter : rInner;
    // Taking off 90 degrees points the first outer tip straight up, as y grows downwards. With 5
    // points the corners then step by 36 degrees, outer and inner radius in turn.
    const qreal a = qDegreesToRadians(rotDeg - 90.0 + i * 180.0 / points);
    const QPointF pt(cx + r * qCos(a), cy + r * qSin(a));
    if (i == 0)
      path.moveTo(pt);
    else
      path.lineTo(pt);
  }
  path.closeSubpath();
  return path;
}

QPainterPath Polygon(std::initializer_list<QPointF> pts) {
  QPainterPath path;
  bool first = true;
  for (const QPointF& pt : pts) {
    if (first)
      path.moveTo(pt);
    else
      path.lineTo(pt);
    first = false;
  }
  path.closeSubpath();
  return path;
}

void Shape(QPainter& p, const QPainterPath& path, const QBrush& fill, const QColor& line, qreal width) {
  p.save();
  p.setBrush(fill);
  // An invalid colour or no width means fill only. The width test matters because Qt draws a
  // zero-width pen as a one-pixel line.
  if (line.isValid() && width > 0) {
    QPen pen(line, width);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
  } else {
    p.setPen(Qt::NoPen);
  }
  p.drawPath(path);
  p.restore();
}

void Line(QPainter& p, QPointF a, QPointF b, const QColor& c, qreal width, Qt::PenCapStyle cap) {
  p.save();
  QPen pen(c, width, Qt::SolidLine, cap, Qt::RoundJoin);
  p.setPen(pen);
  p.drawLine(a, b);
  p.restore();
}

QBrush VGrad(qreal y0, qreal y1, const QColor& top, const QColor& bottom) {
  QLinearGradient g(0, y0, 0, y1);
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  return QBrush(g);
}

void Knockout(QPainter& p, const QPainterPath& area, qreal grow) {
  QPainterPathStroker stroker;
  // A stroke is centred on its outline, so only half of its width reaches outwards: grow 1 needs
  // width 2. Uniting it with the area clears the inside as well.
  stroker.setWidth(grow * 2);
  stroker.setJoinStyle(Qt::RoundJoin);
  const QPainterPath ring = stroker.createStroke(area).united(area);
  p.save();
  p.setCompositionMode(QPainter::CompositionMode_Clear);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawPath(ring);
  p.restore();
}

void PlusBadge(QPainter& p) {
  const QPainterPath disc = Circle(12, 12, 4);
  Knockout(p, disc);
  Shape(p, disc, pal::green, pal::greenD);
  Line(p, QPointF(12, 9.6), QPointF(12, 14.4), pal::paper, 1.6);
  Line(p, QPointF(9.6, 12), QPointF(14.4, 12), pal::paper, 1.6);
}

void GearBadge(QPainter& p) {
  QPainterPath gear = Star(12, 12, 4.4, 3.2, 6, 0);
  Knockout(p, Circle(12, 12, 4.2));
  Shape(p, gear, pal::grey, pal::greyD);
  Shape(p, Circle(12, 12, 1.3), pal::paper, QColor(), 0);
}

void Text(QPainter& p, const QRectF& r, const QString& text, int pixelSize, bool bold, const QColor& c,
          Qt::Alignment align) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferFullHinting);
  font.setStyleStrategy(QFont::PreferAntialias);
  p.save();
  p.setFont(font);
  p.setPen(c);
  p.drawText(r, int(align), text);
  p.restore();
}

QImage ToKeyedBitmap(const QImage& argb) {
  // The blend below needs plain colour components, so the premultiplied ones are converted back
  // first.
  const QImage src = argb.convertToFormat(QImage::Format_ARGB32);
  QImage out(src.size(), QImage::Format_RGB32);
  for (int y = 0; y < src.height(); ++y) {
    for (int x = 0; x < src.width(); ++x) {
      const QRgb px = src.pixel(x, y);
      const int a = qAlpha(px);
      if (a < 100) {
        out.setPixel(x, y, qRgb(0x80, 0x00, 0x80));
        continue;
      }
      // Blends over white by alpha: black at alpha 200 becomes (0 + 255 * 55) / 255 = 55. Below
      // alpha 100 the pixel has already gone to the key colour.
      const auto mix = [a](int c) { return (c * a + 255 * (255 - a)) / 255; };
      int r = mix(qRed(px)), g = mix(qGreen(px)), b = mix(qBlue(px));
      if (r == 0x80 && g == 0x00 && b == 0x80) r = 0x81;
      out.setPixel(x, y, qRgb(r, g, b));
    }
  }
  return out;
}
