/*
 * Runs the key-phrase dialog in three forms: with a favourite level, with no target box, or with a
 * category to add to. The constructor sets up the level form, and the caller then calls InitForm,
 * InitTypes or InitTypes2 before showing it. Typing in the contains box switches OK on and off. OK
 * itself passes through accept(), which checks the characters, then the separators, then runs the
 * caller's commit, and closes only when all three agree. FImageIndexes runs parallel to the
 * entries of cbTypes, so the two must be filled together.
 */
#include "ItFavorWin.h"

#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "Catalogues.h"
#include "Dates.h"
#include "ImageList.h"
#include "MessageBox.h"
#include "OwnerDrawComboBox.h"
#include "QtText.h"
#include "Spelling1251.h"
#include "WindowFit.h"
#include "WindowPlace.h"
#include "ui_ItFavorWin.h"

namespace {
const char* const kItFavorWinPlaceName = "WordsItem";
constexpr int kItemHeight = 16;
constexpr int kItFavorWinDropDownCount = 19;
}  // namespace

TItFavorWin::TItFavorWin(QWidget* parent, const TImageList* images)
    : QDialog(parent), ui(new Ui::TItFavorWin), FImages(images) {
  ui->setupUi(this);
  setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  eIs = ui->eIs;
  eNotIs = ui->eNotIs;
  lTypes = ui->lTypes;
  cbTypes = ui->cbTypes;
  bOK = ui->bOK;
  bCancel = ui->bCancel;
  bHelp = ui->bHelp;
  gbTypes = ui->gbTypes;

  cbTypes->SetItemHeight(kItemHeight);
  cbTypes->setMaxVisibleItems(kItFavorWinDropDownCount);
  // The box calls back into this dialog for each entry it draws; the captured pointer holds
  // because the box is a child of the dialog.
  cbTypes->SetDrawItem([this](QPainter& painter, const QRect& rect, int index) { cbTypesDrawItem(painter, rect, index); });
  FitWindowToLayout(this, QSize(0, 0), QSize(400, 200));

  connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(eIs, &QLineEdit::textChanged, this, &TItFavorWin::eIsChange);
  connect(cbTypes, &QComboBox::currentIndexChanged, this, &TItFavorWin::cbTypesChange);

  FormCreate();
}

TItFavorWin::~TItFavorWin() = default;

void TItFavorWin::FormCreate() {
  if (parentWidget()) move(parentWidget()->frameGeometry().center() - rect().center());
  KeepWindowPlace(this, kItFavorWinPlaceName, false, false);
  for (int level = 0; level < 3; ++level) cbTypes->addItem(ToQ(FavorNames(level)));
  FTypesMode = false;
  FImageIndexes = {0, 1, 2};
}

bool CheckKeyPhraseSeparators(QWidget* parent, const std::string& contains, const std::string& notContains) {
  if (KeyPhraseHasNoSeparator(contains) && KeyPhraseHasNoSeparator(notContains)) return true;
  plat::MessageDlg(QStringLiteral("Знак \";\" разделяет ключевые фразы и не может входить в фразу."),
                   plat::CaptionWarning(), plat::MsgIcon::Warning, plat::MsgButtons::Ok, 0, parent);
  return false;
}

// Stops at the first field that fails and puts the focus there, so the user gets one warning at a
// time.
bool TItFavorWin::TextsSpellable() {
  const std::pair<QLineEdit*, QString> fields[] = {{eIs, QStringLiteral("Содержит")},
                                                   {eNotIs, QStringLiteral("Не содержит")}};
  for (const auto& [field, label] : fields) {
    if (plat::CheckSpelling1251(label, QStringLiteral("ключевой фразы"), FFileText, field->text(), this)) continue;
    field->setFocus();
    return false;
  }
  return true;
}

void TItFavorWin::accept() {
  // This comes before FromQ below turns the texts into Windows-1251, while characters that code
  // page lacks can still be named.
  if (!TextsSpellable()) return;
  if (!CheckKeyPhraseSeparators(this, FromQ(eIs->text()), FromQ(eNotIs->text()))) {
    // When both boxes hold a ";" the contains box is taken first. Its first ";" is selected, so
    // the next key typed replaces it.
    QLineEdit* field = eIs->text().contains(QLatin1Char(';')) ? eIs : eNotIs;
    field->setFocus();
    field->setSelection(static_cast<int>(field->text().indexOf(QLatin1Char(';'))), 1);
    return;
  }
  // The commit runs last, on entries that have passed both checks; with none set, OK simply closes
  // the dialog.
  if (FCommit && !FCommit()) return;
  QDialog::accept();
}

void TItFavorWin::InitForm(int level, bool enabled) {
  // The level serves directly as the entry index, because FormCreate adds the names of levels 0 to
  // 2 in that order.
  cbTypes->setCurrentIndex(level);
  cbTypes->setEnabled(enabled);
}

void TItFavorWin::InitTypes() {
  FFileText = QStringLiteral("списка категорий");
  // The group's height is taken while it is still part of the layout, since it has to come off the
  // window's height after the group is hidden.
  const int shrink = gbTypes->sizeHint().height() + 8;
  gbTypes->hide();
  layout()->activate();
  // The minimum is lowered first because resize() does not go below it.
  setMinimumSize(minimumSizeHint());
  resize(width(), std::max(minimumHeight(), height() - shrink));
}

void TItFavorWin::InitTypes2(const std::vector<TType>& types) {
  lTypes->setText(QStringLiteral("Тип классификации телепередачи:"));
  FFileText = QStringLiteral("списка категорий");
  FTypesMode = true;
  // Clearing and refilling would otherwise call cbTypesChange for entries that are only half set
  // up.
  const QSignalBlocker block(cbTypes);
  cbTypes->clear();
  FImageIndexes.clear();
  for (const TType& type : types) {
    cbTypes->addItem(ToQ(type.FTitle));
    FImageIndexes.push_back(type.FImageIndex);
  }
  FHasTarget = !types.empty();
  if (FHasTarget) {
    cbTypes->setCurrentIndex(0);
    // Called by hand because the box's signals are blocked here; it moves the selection off a "-"
    // that stands first when a category follows it.
    cbTypesChange(0);
  } else {
    // FHasTarget is false now, so UpdateOK keeps the button off however much is typed.
    bOK->setEnabled(false);
  }
}

int TItFavorWin::ImageIndexOf(int item) const {
  if (item < 0 || item >= static_cast<int>(FImageIndexes.size())) return -1;
  return FImageIndexes[static_cast<std::size_t>(item)];
}

void TItFavorWin::eIsChange(const QString&) { UpdateOK(); }

// Blanks alone count as empty. The does-not-contain box has no say, so a phrase with only such
// words cannot be confirmed here.
void TItFavorWin::UpdateOK() {
  bOK->setEnabled(FHasTarget && !eIs->text().trimmed().isEmpty());
}

void TItFavorWin::cbTypesChange(int index) {
  if (index < 0 || cbTypes->itemText(index) != QStringLiteral("-")) return;
  // A separator is no category: the entry above it is taken, or below when it is first.
  const int other = index > 0 ? index - 1 : (cbTypes->count() > 1 ? 1 : -1);
  if (other >= 0) cbTypes->setCurrentIndex(other);
}

void TItFavorWin::cbTypesDrawItem(QPainter& painter, const QRect& rect, int index) const {
  const QString text = cbTypes->itemText(index);
  painter.drawText(rect.adjusted(20, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  // A separator has its place in FImageIndexes like any other entry, so its picture has to be left
  // out here.
  if (text == QStringLiteral("-") || !FImages) return;
  const QPixmap picture = FImages->Pixmap(ImageIndexOf(index));
  if (!picture.isNull()) painter.drawPixmap(rect.topLeft(), picture);
}
