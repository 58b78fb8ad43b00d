#pragma once
// The small dialog that edits one key phrase: the words a title must contain, the words it
// must not contain, and the favourite level (or the category) that receives the phrase.
//
// Both entries go into a Windows-1251 file: OK with a character that code page lacks says
// which and keeps the dialog open.
//
// Its entries cannot hold a ";": that ends an entry of every key-phrase list, and no reader
// takes it back as part of the words. OK with one in either entry says so and keeps the
// dialog open, whether the ";" was typed, pasted or came with a programme's title.
#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Records.h"

class TOwnerDrawComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TImageList;

namespace Ui {
class TItFavorWin;
}

class TItFavorWin : public QDialog {
  Q_OBJECT
 public:
  // images: the category image list whose first three pictures are the level marks; may be
  // null (no pictures drawn).
  explicit TItFavorWin(QWidget* parent = nullptr, const TImageList* images = nullptr);
  ~TItFavorWin() override;

  QLineEdit* eIs;
  QLineEdit* eNotIs;
  QLabel* lTypes;
  TOwnerDrawComboBox* cbTypes;
  QPushButton* bOK;
  QPushButton* bCancel;
  QPushButton* bHelp;

  // cbTypes selects the level; the box is enabled or only shows it.
  void InitForm(int level, bool enabled);
  // For phrases without a level: the level box goes and the dialog shrinks.
  void InitTypes();
  // For adding to a category: the box lists the category titles in order ("-" included),
  // the first selected. With no category at all OK stays disabled: there is nothing to add to.
  void InitTypes2(const std::vector<TType>& types);

  // Runs on OK once the entries are allowed, to store the phrase; false (the caller has
  // said why) keeps the dialog open with what was typed.
  void SetCommit(std::function<bool()> commit) { FCommit = std::move(commit); }

  bool TypesMode() const { return FTypesMode; }
  // The picture drawn for a box entry (-1: none).
  int ImageIndexOf(int item) const;

 private:
  void FormCreate();
  void eIsChange(const QString& text);
  void cbTypesChange(int index);
  void UpdateOK();
  // False, once a warning has named them, when an entry holds characters the file cannot.
  bool TextsSpellable();

 public Q_SLOTS:
  void accept() override;

 private:
  std::unique_ptr<Ui::TItFavorWin> ui;
  QGroupBox* gbTypes = nullptr;
  const TImageList* FImages;
  bool FTypesMode = false;
  bool FHasTarget = true;
  // The file the phrase goes into, as the warnings name it.
  QString FFileText = QStringLiteral("списка любимых передач");
  std::function<bool()> FCommit;
  std::vector<int> FImageIndexes;  // the picture of each box entry

  // Text 20 pixels right of and 1 pixel below the top-left corner, the picture at that
  // corner unless the text is "-".
  void cbTypesDrawItem(QPainter& painter, const QRect& rect, int index) const;
};

// Whether both sides of a key phrase may be stored; when not, a warning says that ";"
// separates the phrases. Texts are Windows-1251.
bool CheckKeyPhraseSeparators(QWidget* parent, const std::string& contains, const std::string& notContains);

