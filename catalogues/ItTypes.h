#pragma once
// TItemTypeWin: one category (title, black-list flag, logo) or, after InitMacros, one macro
// (title, logo). The dialog stores nothing: its caller fills it, shows it and, after OK,
// reads the title, the flag and the logo text (LogoSpec). The title and the logo go into a
// Windows-1251 file: OK, or applying a logo, with a character that code page lacks says
// which and keeps the dialog as it is.
#include <QComboBox>
#include <QDialog>
#include <memory>
#include <string>

#include "LibraryBox.h"

namespace Ui {
class TItemTypeWin;
}

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

class TItemTypeWin : public QDialog {
  Q_OBJECT
 public:
  explicit TItemTypeWin(QWidget* parent = nullptr);
  ~TItemTypeWin() override;

  // The macro form; N from 1 to 9 proposes "default.vdl:M<N>", -1 leaves the pictures as
  // they are, anything else gives the default macro picture.
  void InitMacros(int N);
  // The image box filled from a logo (its picture chosen), the library box with the
  // logo's file part.
  void LoadImages(const std::string& LogoSpec);
  void DisposeImages();

  // What the caller reads after OK: the title as typed, the black-list flag, and the logo
  // made of the library box and the chosen picture's name.
  std::string Title() const;
  bool BlackList() const;
  std::string LogoSpec() const;
  int Kind() const { return FKind; }

  // The handlers of the logo group.
  void eImageDropDown();
  void eImageChange();
  void sbApplyImageClick();
  void sbLoadImageClick();
  void sbClearClick();

  QGroupBox* gb1;
  QLineEdit* eTitle;
  QCheckBox* cbNegative;
  QGroupBox* gbLogo;
  TLibraryBox* eImage;
  QComboBox* cbImages;
  QToolButton* sbLoadImage;
  QToolButton* sbApplyImage;
  QToolButton* sbClear;
  QPushButton* bOK;
  QPushButton* bCancel;
  QPushButton* bHelp;

 protected:
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void eTitleChange();
  // "типа "Кино"", "нового макроса": what the warnings say a field belongs to.
  QString OwnerText() const;
  // False, once a warning has named them and focus has gone to the field, when text holds
  // characters the file cannot.
  bool Spellable(const QString& field, const QString& text, QWidget* focus);

  std::unique_ptr<Ui::TItemTypeWin> ui;
  int FKind = 1;
  bool FListDropped = false;
};
