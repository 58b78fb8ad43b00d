#pragma once
// Everything the drawer paints, one function per picture.
#include <QImage>
#include <QPainter>
#include <QString>

#include <functional>
#include <vector>

struct Glyph {
  int index;
  QString name;
  QString meaning;
  std::function<void(QPainter&)> draw;  // paints on a 16 x 16 canvas
};

// The ImageMain pictures in index order, one for every index of ImageMainIndex.
std::vector<Glyph> ImageMainGlyphs();

// Shared 16 x 16 glyphs.
void DrawLevelStars(QPainter& p, int level);  // favourite level 0..2: one, two, three stars
void DrawAllTypes(QPainter& p);
void DrawNowTelecasts(QPainter& p);
void DrawLaterTelecasts(QPainter& p);

// Whole pictures.
QImage DrawAppIcon(int size);
QImage DrawTrayFrame(int frame);  // 32 x 32
QImage DrawSplash();              // 130 x 150, opaque
QImage DrawDefChannel();          // 28 x 17, transparent background
QImage DrawDefType();             // 16 x 16, transparent background
QImage DrawDefMacros();           // 16 x 16, transparent background

// Renders one 16 x 16 glyph.
QImage RenderGlyph(const std::function<void(QPainter&)>& draw);
