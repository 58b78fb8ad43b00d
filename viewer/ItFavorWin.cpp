/*
 * A dialog that asks for words a programme's title must and must not contain, and for one entry of
 * a combo box. The constructor builds the widgets and calls FormCreate, which places the window
 * and fills in three levels; the caller then adapts the form with InitForm, InitTypes or
 * InitTypes2. FImageIndexes runs parallel to the entries of cbTypes, and drawing looks pictures up
 * in it, so the two must change together. OK follows the first word field and FHasTarget.
 */
#include "ItFavorWin.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "Dates.h"
#include "FormPos.h"
#include "ImageList.h"
#include "OwnerDrawComboBox.h"
#include "QtText.h"

namespace {
const char* const kPlaceName = "WordsItem";
constexpr int kItemHeight = 16;
constexpr int kDropDownCount = 19;

// Both hints share their second line, so first must end where "телепередачи" can follow. It is
// UTF-8 text.
QString Hint(const char* first) {
  return QString::fromUtf8(first) + QLatin1Char('\n') + QStringLiteral("телепередачи. Разделяются запятыми.");
}
}  // namespace

// The image list is kept by pointer and read at each drawing, so it must outlive the dialog; null
// draws the entries without pictures.
TItFavorWin::TItFavorWin(QWidget* parent, const TImageList* images) : QDialog(parent), FImages(images) {
  setObjectName(QStringLiteral("ItFavorWin"));
  setWindowTitle(QStringLiteral("Новая запись"));
  setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  auto* gbWords = new QGroupBox(QStringLiteral("Ключевые фразы"), this);
  auto* lIs = new QLabel(QStringLiteral("Содержит:"), gbWords);
  auto* lNotIs = new QLabel(QStringLiteral("Не содержит:"), gbWords);
  eIs = new QLineEdit(gbWords);
  eIs->setObjectName(QStringLiteral("eIs"));
  eNotIs = new QLineEdit(gbWords);
  eNotIs->setObjectName(QStringLiteral("eNotIs"));
  const QString isHint = Hint("Слова которые должны быть в названии");
  const QString notIsHint = Hint("Слова которые не должны быть в названии");
  lIs->setToolTip(isHint);
  eIs->setToolTip(isHint);
  lNotIs->setToolTip(notIsHint);
  eNotIs->setToolTip(notIsHint);
  lIs->setBuddy(eIs);
  lNotIs->setBuddy(eNotIs);
  auto* words = new QGridLayout(gbWords);
  words->addWidget(lIs, 0, 0);
  words->addWidget(eIs, 0, 1);
  words->addWidget(lNotIs, 1, 0);
  words->addWidget(eNotIs, 1, 1);

  gbTypes = new QGroupBox(this);
  lTypes = new QLabel(QStringLiteral("Степень любимости телепередачи:"), gbTypes);
  lTypes->setObjectName(QStringLiteral("lTypes"));
  cbTypes = new TOwnerDrawComboBox(kItemHeight, kDropDownCount, gbTypes);
  cbTypes->setObjectName(QStringLiteral("cbTypes"));
  cbTypes->SetDrawItem([this](QPainter& painter, const QRect& rect, int index) { cbTypesDrawItem(painter, rect, index); });
  lTypes->setBuddy(cbTypes);
  auto* types = new QVBoxLayout(gbTypes);
  types->addWidget(lTypes);
  types->addWidget(cbTypes);

  bOK = new QPushButton(QStringLiteral("OK"), this);
  bOK->setObjectName(QStringLiteral("bOK"));
  bOK->setDefault(true);
  bCancel = new QPushButton(QStringLiteral("Отмена"), this);
  bCancel->setObjectName(QStringLiteral("bCancel"));
  bHelp = new QPushButton(QStringLiteral("Помощь"), this);
  bHelp->setObjectName(QStringLiteral("bHelp"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(bOK);
  buttons->addWidget(bCancel);
  buttons->addWidget(bHelp);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(gbWords);
  layout->addWidget(gbTypes);
  layout->addStretch(1);
  layout->addLayout(buttons);
  // The size is set before FormCreate runs, because centring on the parent uses it.
  resize(400, 200);

  connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(eIs, &QLineEdit::textChanged, this, &TItFavorWin::eIsChange);
  connect(cbTypes, &QComboBox::currentIndexChanged, this, &TItFavorWin::cbTypesChange);

  FormCreate();
}

TItFavorWin::~TItFavorWin() = default;

void TItFavorWin::FormCreate() {
  TFormPos pos;
  // -1 stands for no stored place. If either coordinate is still -1 after reading, the dialog is
  // centred on its parent: with the parent's centre at (500, 400) and a size of 400 by 200 it goes
  // to (301, 301).
  pos.Left = -1;
  pos.Top = -1;
  ReadFormPos(kPlaceName, pos);
  if (pos.Left != -1 && pos.Top != -1)
    move(pos.Left, pos.Top);
  else if (parentWidget())
    move(parentWidget()->frameGeometry().center() - rect().center());
  for (int level = 0; level < 3; ++level) cbTypes->addItem(ToQ(FavorNames(level)));
  FTypesMode = false;
  FImageIndexes = {0, 1, 2};
}

// OK, Cancel and the window's close button all end here, so the position is kept however the
// dialog is closed.
void TItFavorWin::done(int result) {
  // FormClose: the dialog keeps only its position.
  TFormPos pos;
  // x() and y() include the window frame, as move() in FormCreate expects, so the dialog does not
  // creep by the frame's width each time it is opened.
  pos.Left = x();
  pos.Top = y();
  WriteFormPos(kPlaceName, pos, false, false);
  QDialog::done(result);
}

// With the entries from FormCreate, level is 0 to 2; an index without an entry leaves nothing
// selected.
void TItFavorWin::InitForm(int level, bool enabled) {
  cbTypes->setCurrentIndex(level);
  cbTypes->setEnabled(enabled);
}

void TItFavorWin::InitTypes() {
  // The window gives up the height of the hidden group and a gap of 8, but not below what the
  // remaining layout needs: with a hint of 70, a height of 200 becomes 122 unless the minimum is
  // larger.
  const int shrink = gbTypes->sizeHint().height() + 8;
  gbTypes->hide();
  resize(width(), std::max(minimumSizeHint().height(), height() - shrink));
}

void TItFavorWin::InitTypes2(const std::vector<TType>& types) {
  lTypes->setText(QStringLiteral("Тип классификации телепередачи:"));
  FTypesMode = true;
  // Signals stay blocked to the end of the method, so that clearing and refilling do not run
  // cbTypesChange on a half-filled list. That is why it is called by hand below, to step off a
  // separator in first place.
  const QSignalBlocker block(cbTypes);
  cbTypes->clear();
  FImageIndexes.clear();
  for (const TType& type : types) {
    cbTypes->addItem(ToQ(type.FTitle));
    // Separators get a number too, which keeps positions in both lists equal.
    FImageIndexes.push_back(type.FImageIndex);
  }
  FHasTarget = !types.empty();
  if (FHasTarget) {
    cbTypes->setCurrentIndex(0);
    cbTypesChange(0);
  } else {
    // With no type to choose there is nothing to confirm. FHasTarget is false by now, so typing
    // words later does not enable OK again through UpdateOK.
    bOK->setEnabled(false);
  }
}

int TItFavorWin::ImageIndexOf(int item) const {
  if (item < 0 || item >= static_cast<int>(FImageIndexes.size())) return -1;
  return FImageIndexes[static_cast<std::size_t>(item)];
}

void TItFavorWin::eIsChange(const QString&) { UpdateOK(); }

void TItFavorWin::UpdateOK() {
  // Blanks alone do not count as words; the field of excluded words may stay empty.
  bOK->setEnabled(FHasTarget && !eIs->text().trimmed().isEmpty());
}

void TItFavorWin::cbTypesChange(int index) {
  if (index < 0 || cbTypes->itemText(index) != QStringLiteral("-")) return;
  // A separator is no category: the entry above it is taken, or below when it is first.
  const int other = index > 0 ? index - 1 : (cbTypes->count() > 1 ? 1 : -1);
  // With entries "A", "-", "B", choosing 1 selects 0; with "-", "B", choosing 0 selects 1; a lone
  // separator stays selected. Unless signals are blocked, the change calls this slot again, which
  // returns at once for an ordinary entry.
  if (other >= 0) cbTypes->setCurrentIndex(other);
}

void TItFavorWin::cbTypesDrawItem(QPainter& painter, const QRect& rect, int index) const {
  const QString text = cbTypes->itemText(index);
  // The text starts 20 pixels in, leaving room for the picture at the row's left edge; entries
  // without a picture keep the same indent.
  painter.drawText(rect.adjusted(20, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  if (text == QStringLiteral("-") || !FImages) return;
  const QPixmap picture = FImages->Pixmap(ImageIndexOf(index));
  if (!picture.isNull()) painter.drawPixmap(rect.topLeft(), picture);
}
