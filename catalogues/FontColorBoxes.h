#pragma once
// The font and colour boxes of the settings dialog.
#include <QComboBox>

#include "Settings.h"

// A colour box: "none" first, then the sixteen standard colours, drawn as swatches without
// names. A colour set that is none of them is added as an entry of its own, so a stored
// colour comes back out of the dialog unchanged.
class TColorComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit TColorComboBox(QWidget* parent = nullptr);
  TColor ColorValue() const;
  void SetColorValue(TColor color);

 private:
  void AddColor(TColor color);
};

// A font box: the installed font families except symbol fonts. A name set that is not
// installed is added as an entry of its own, so a stored font comes back out unchanged.
class TFontComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit TFontComboBox(QWidget* parent = nullptr);
  // Puts an empty entry first: the box may then name no font.
  void AddEmptyEntry();
  QString FontName() const { return currentText(); }
  void SetFontName(const QString& name);
};
