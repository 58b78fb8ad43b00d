#pragma once
// Shared palette and drawing helpers of the bitmap drawer. Icons are drawn straight at their
// final size: a 1-pixel line sits on a half-pixel coordinate so it covers whole pixels.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

namespace pal {
inline const QColor ink{0x2A, 0x35, 0x42};
inline const QColor slate{0x3B, 0x47, 0x54};
inline const QColor blue{0x2F, 0x80, 0xED}, blueD{0x1C, 0x5F, 0xBF}, blueL{0x9C, 0xC5, 0xF8};
inline const QColor green{0x27, 0xAE, 0x60}, greenD{0x1A, 0x7F, 0x45}, greenL{0x8F, 0xDD, 0xAE};
inline const QColor red{0xE0, 0x48, 0x3E}, redD{0xA8, 0x32, 0x2A}, redL{0xF6, 0xB0, 0xAA};
inline const QColor amber{0xF5, 0xB3, 0x24}, amberD{0xB9, 0x7C, 0x08}, amberL{0xFF, 0xE3, 0x8F};
inline const QColor magenta{0xC8, 0x4C, 0xA8}, magentaD{0x8E, 0x2F, 0x76}, magentaL{0xF0, 0xB4, 0xE0};
inline const QColor teal{0x16, 0xA5, 0xB8}, tealD{0x0E, 0x76, 0x85}, tealL{0x9A, 0xE2, 0xEB};
inline const QColor grey{0x8A, 0x96, 0xA3}, greyD{0x56, 0x62, 0x6E}, greyL{0xD9, 0xDF, 0xE6};
inline const QColor paper{0xFF, 0xFF, 0xFF}, paperS{0xEE, 0xF2, 0xF6};
inline const QColor wood{0xC0, 0x7F, 0x3E}, woodD{0x7C, 0x4B, 0x1D};
// Favourite levels, in step with the row colours of the three levels (yellow, green, pink).
inline const QColor level[3] = {QColor(0xF2, 0xA9, 0x1A), QColor(0x2E, 0xA8, 0x55), QColor(0xD0, 0x4F, 0xB4)};
inline const QColor levelD[3] = {QColor(0xB0, 0x74, 0x05), QColor(0x1B, 0x76, 0x39), QColor(0x8E, 0x2B, 0x79)};
}  // namespace pal

// A transparent ARGB canvas.
QImage NewImage(int w, int h);

// A painter with antialiasing on.
class Pen : public QPainter {
 public:
  explicit Pen(QImage* img);
};

QPainterPath RoundRect(qreal x, qreal y, qreal w, qreal h, qreal r);
QPainterPath Circle(qreal cx, qreal cy, qreal r);
QPainterPath Star(qreal cx, qreal cy, qreal rOuter, qreal rInner, int points = 5, qreal rotDeg = 0);
QPainterPath Polygon(std::initializer_list<QPointF> pts);

// Fill and outline a shape.
void Shape(QPainter& p, const QPainterPath& path, const QBrush& fill, const QColor& line, qreal width = 1.0);
// Stroke only.
void Line(QPainter& p, QPointF a, QPointF b, const QColor& c, qreal width = 1.0, Qt::PenCapStyle cap = Qt::FlatCap);
// A vertical gradient brush from top to bottom.
QBrush VGrad(qreal y0, qreal y1, const QColor& top, const QColor& bottom);

// Clears a ring around a badge area so the badge stands apart from the glyph beneath.
void Knockout(QPainter& p, const QPainterPath& area, qreal grow = 1.0);
// Small badges in the lower right corner of a 16 x 16 glyph.
void PlusBadge(QPainter& p);
void GearBadge(QPainter& p);

// Text centred in a rectangle in DejaVu Sans at a pixel size.
void Text(QPainter& p, const QRectF& r, const QString& text, int pixelSize, bool bold, const QColor& c,
          Qt::Alignment align = Qt::AlignCenter);

// A copy for a colour-keyed 24-bit bitmap: transparent pixels become purple 0x800080,
// edge pixels are settled against white, and no drawn pixel keeps the key colour.
QImage ToKeyedBitmap(const QImage& argb);
