/*
 * Fills two combo boxes, one with colour swatches and one with font families, and reads the choice
 * back as a plain value. A colour lives in its entry's user data, since the entries have no text,
 * while a font is known by its entry's text. Both setters look the value up first and append it
 * only when it is missing, so setting the same value again adds no second entry.
 */
#include "FontColorBoxes.h"

#include <QFontDatabase>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include "QtColor.h"

namespace {

QPixmap Swatch(TColor color) {
  QPixmap pixmap(28, 12);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  // One pixel short each way, because drawRect with a one-pixel pen reaches a pixel past the
  // rectangle: a 27 by 11 box outlines the whole 28 by 12 pixmap.
  const QRect box(0, 0, pixmap.width() - 1, pixmap.height() - 1);
  if (const QColor c = ColorFromTColor(color); c.isValid()) {
    painter.fillRect(box, c);
  } else {
    painter.drawLine(box.topLeft(), box.bottomRight());
    painter.drawLine(box.bottomLeft(), box.topRight());
  }
  painter.drawRect(box);
  return pixmap;
}

// Installed families a title can be shown in: symbol fonts draw no letters.
const QStringList& TextFontFamilies() {
  // Built on first use and shared by every font box, so a font installed later is not listed until
  // the program restarts.
  static const QStringList families = [] {
    QStringList out;
    for (const QString& family : QFontDatabase::families()) {
      if (QFontDatabase::isPrivateFamily(family)) continue;
      const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
      if (systems.contains(QFontDatabase::Symbol) && !systems.contains(QFontDatabase::Latin) &&
          !systems.contains(QFontDatabase::Cyrillic))
        continue;
      out.push_back(family);
    }
    return out;
  }();
  return families;
}

}  // namespace

TColorComboBox::TColorComboBox(QWidget* parent) : QComboBox(parent) {
  setIconSize(QSize(28, 12));
  static constexpr TColor kColors[] = {clNone,   0x000000, 0x000080, 0x008000, 0x008080, 0x800000,
                                       0x800080, 0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00,
                                       0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
  for (const TColor color : kColors) AddColor(color);
  setCurrentIndex(0);
}

void TColorComboBox::AddColor(TColor color) { addItem(QIcon(Swatch(color)), QString(), QVariant(color)); }

TColor TColorComboBox::ColorValue() const {
  const QVariant value = currentData();
  return value.isValid() ? static_cast<TColor>(value.toInt()) : clNone;
}

void TColorComboBox::SetColorValue(TColor color) {
  int index = findData(QVariant(color));
  if (index < 0) {
    AddColor(color);
    index = count() - 1;
  }
  setCurrentIndex(index);
}

TFontComboBox::TFontComboBox(QWidget* parent) : QComboBox(parent) {
  addItems(TextFontFamilies());
  setCurrentIndex(-1);
}

void TFontComboBox::AddEmptyEntry() {
  if (count() == 0 || !itemText(0).isEmpty()) insertItem(0, QString());
}

void TFontComboBox::SetFontName(const QString& name) {
  if (name.isEmpty()) {
    // Without an empty entry the box is left with no selection, and FontName() is empty either
    // way.
    setCurrentIndex(count() > 0 && itemText(0).isEmpty() ? 0 : -1);
    return;
  }
  // MatchFixedString ignores letter case: "arial" selects an installed "Arial", and FontName()
  // then gives the installed spelling.
  int index = findText(name, Qt::MatchFixedString);
  if (index < 0) {
    addItem(name);
    index = count() - 1;
  }
  setCurrentIndex(index);
}
