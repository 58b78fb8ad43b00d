/*
 * Runs the dialog that edits a title and picks a logo, for a category or, after InitMacros, a
 * macro. Applying, picking, browsing and clearing end in LoadImages, which refills the picture box
 * and resets the file text; LogoSpec later joins the two into one string. Code that changes the
 * file box itself blocks its signals, so that eImageChange does not take it for a pick. OK goes
 * through done, which keeps the dialog open until both texts pass.
 */
#include "ItTypes.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <vector>

#include "Encoding.h"
#include "FileDialogs.h"
#include "Folders.h"
#include "ImageLibs.h"
#include "QtText.h"
#include "Settings.h"
#include "Spelling1251.h"
#include "Strs.h"
#include "WindowFit.h"
#include "WindowPlace.h"
#include "ui_ItTypes.h"

namespace {

constexpr char kItTypesPlace[] = "LogoItem";
const QString kItTypesLogoField = QStringLiteral("Эмблема");

// Index of the first character after the last slash or backslash: 6 for "logos\tv.vdl", 0 for a
// bare name.
std::size_t NameStart(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? 0 : slash + 1;
}

// ".vdl", ".BMP"...: from the last "." of the file name on; empty without one.
std::string ExtensionOf(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  // A dot in a folder name does not count: in "a.b/logo" it is at 1 but the name starts at 4.
  if (dot == std::string::npos || dot < NameStart(path)) return {};
  return path.substr(dot);
}

}  // namespace

TItemTypeWin::TItemTypeWin(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TItemTypeWin>()) {
  ui->setupUi(this);
  gb1 = ui->gb1;
  eTitle = ui->eTitle;
  cbNegative = ui->cbNegative;
  gbLogo = ui->gbLogo;
  eImage = ui->eImage;
  cbImages = ui->cbImages;
  sbLoadImage = ui->sbLoadImage;
  sbApplyImage = ui->sbApplyImage;
  sbClear = ui->sbClear;
  bOK = ui->bOK;
  bCancel = ui->bCancel;
  bHelp = ui->bHelp;
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  cbImages->setIconSize(ImageKindSize(ikCateg));
  bHelp->setAutoDefault(false);

  connect(eTitle, &QLineEdit::textChanged, this, &TItemTypeWin::eTitleChange);
  connect(eImage, &TLibraryBox::DroppedDown, this, &TItemTypeWin::eImageDropDown);
  connect(eImage, &QComboBox::currentTextChanged, this, &TItemTypeWin::eImageChange);
  connect(sbApplyImage, &QToolButton::clicked, this, &TItemTypeWin::sbApplyImageClick);
  connect(sbLoadImage, &QToolButton::clicked, this, &TItemTypeWin::sbLoadImageClick);
  connect(sbClear, &QToolButton::clicked, this, &TItemTypeWin::sbClearClick);
  connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
  eImage->installEventFilter(this);
  // Installed after the box's own filter on the same editor, so this one runs first and the box's
  // ShiftEnter is not emitted for it.
  if (eImage->lineEdit()) eImage->lineEdit()->installEventFilter(this);

  FitWindowToLayout(this, QSize(289, 153));
  setFixedSize(size());
  KeepWindowPlace(this, kItTypesPlace, false, false);
  eTitleChange();
  LoadImages({});
}

TItemTypeWin::~TItemTypeWin() = default;

void TItemTypeWin::InitMacros(int N) {
  setWindowTitle(QStringLiteral("Новый макрос"));
  gb1->setTitle(QStringLiteral("Название макроса"));
  // Set before any LoadImages below, which passes the kind to LoadVDL.
  FKind = ikMacros;
  cbNegative->hide();
  cbImages->setIconSize(ImageKindSize(ikMacros));
  if (N == -1) return;
  if (N >= 1 && N <= 9)
    LoadImages("default.vdl:M" + std::to_string(N));
  else
    LoadImages({});
}

void TItemTypeWin::DisposeImages() {
  cbImages->clear();
  // Without the block, emptying the text while FListDropped is set would make eImageChange start
  // another load.
  const QSignalBlocker block(eImage);
  eImage->setEditText(QString());
}

void TItemTypeWin::LoadImages(const std::string& LogoSpec) {
  DisposeImages();
  std::string fileName;
  const TPickerContent content = LoadVDL(LogoSpec, FKind, fileName, this);
  // Items show only the picture; the name goes into the item data, where LogoSpec reads it.
  for (const TPickerEntry& entry : content.Entries) cbImages->addItem(QIcon(entry.Picture), QString(), ToQ(entry.Name));
  // The first picture stands in when the logo selects none; -1 when there are no pictures.
  cbImages->setCurrentIndex(content.Selected >= 0 ? content.Selected : (cbImages->count() > 0 ? 0 : -1));
  const QSignalBlocker block(eImage);
  eImage->setEditText(ToQ(fileName));
}

std::string TItemTypeWin::Title() const { return FromQ(eTitle->text()); }

bool TItemTypeWin::BlackList() const { return cbNegative->isChecked(); }

std::string TItemTypeWin::LogoSpec() const {
  std::string logo = FromQ(eImage->currentText());
  // A .bmp in any letter case is a logo by itself. Otherwise the picture's name is appended:
  // "default.vdl" with picture "M3" gives "default.vdl:M3", and a blank name gives an empty logo.
  // With no picture selected the text is returned as it stands.
  if (!logo.empty() && plat::AnsiUpperCase(ExtensionOf(logo)) != ".BMP" && cbImages->currentIndex() >= 0) {
    const std::string name = Trim(FromQ(cbImages->currentData().toString()));
    if (!name.empty())
      logo += ":" + name;
    else
      logo.clear();
  }
  return logo;
}

QString TItemTypeWin::OwnerText() const {
  const QString title = eTitle->text().trimmed();
  if (title.isEmpty()) return FKind == ikMacros ? QStringLiteral("нового макроса") : QStringLiteral("нового типа");
  return (FKind == ikMacros ? QStringLiteral("макроса \"%1\"") : QStringLiteral("типа \"%1\"")).arg(title);
}

bool TItemTypeWin::Spellable(const QString& field, const QString& text, QWidget* focus) {
  const QString file = FKind == ikMacros ? QStringLiteral("списка макросов") : QStringLiteral("списка категорий");
  if (plat::CheckSpelling1251(field, OwnerText(), file, text, this)) return true;
  focus->setFocus();
  return false;
}

void TItemTypeWin::eTitleChange() { bOK->setEnabled(!Trim(FromQ(eTitle->text())).empty()); }

void TItemTypeWin::eImageDropDown() {
  FListDropped = true;
  std::vector<std::string> items;
  LoadListVDL(items, FKind);
  // Refilling would lose what was typed, so the text is kept and put back. Signals are blocked
  // because FListDropped is already set and the refill would pass for a pick.
  const QString text = eImage->currentText();
  const QSignalBlocker block(eImage);
  eImage->clear();
  for (const std::string& item : items) eImage->addItem(ToQ(item));
  eImage->setEditText(text);
}

void TItemTypeWin::eImageChange() {
  // Typing alone loads nothing: only a pick from the opened list does.
  if (!FListDropped) return;
  FListDropped = false;
  LoadImages(FromQ(eImage->currentText()));
}

void TItemTypeWin::sbApplyImageClick() {
  if (!Spellable(kItTypesLogoField, eImage->currentText(), eImage)) return;
  std::string name = FromQ(eImage->currentText());
  // "tv" becomes "tv.vdl", "tv.bmp" stays, and an empty box loads as no logo.
  if (!name.empty() && ExtensionOf(name).empty()) name += ".vdl";
  LoadImages(name);
}

void TItemTypeWin::sbLoadImageClick() {
  const std::string text = FromQ(eImage->currentText());
  const std::size_t start = NameStart(text);
  plat::TOpenDialog dialog;
  dialog.Filter = QStringLiteral(
      "Библиотеки и картинки (*.vdl;*.bmp)|*.vdl;*.bmp|Библиотеки (*.vdl)|*.vdl|Картинки (*.bmp)|*.bmp|Все файлы (*.*)|*.*");
  // For "logos\tv.vdl" the dialog starts in "logos\" under DirOfData with "tv.vdl" filled in; the
  // two parts are joined without adding a separator.
  dialog.InitialDir = ToQ(Ini.DirOfData + text.substr(0, start));
  dialog.FileName = ToQ(text.substr(start));
  if (!dialog.Execute(this)) return;
  const std::string chosen = MakeRelativePath(FromQ(dialog.FileName), Ini.DirOfData);
  // Only the part of the path that stays in the logo has to be spelled.
  if (!Spellable(kItTypesLogoField, LastChars1251(dialog.FileName, chosen.size()), eImage)) return;
  {
    const QSignalBlocker block(eImage);
    eImage->setEditText(ToQ(chosen));
  }
  LoadImages(chosen);
}

void TItemTypeWin::sbClearClick() { LoadImages({}); }

bool TItemTypeWin::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (key->modifiers() & Qt::ShiftModifier)) {
      sbApplyImageClick();
      // Swallowed even when the spelling check refused the text, so the key does not also press
      // OK.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TItemTypeWin::done(int result) {
  // The default key must not close the dialog while OK is disabled.
  if (result == QDialog::Accepted && !bOK->isEnabled()) return;
  // The title is checked first and a failure stops there, so one warning shows at a time. Cancel
  // skips both checks.
  if (result == QDialog::Accepted &&
      (!Spellable(QStringLiteral("Название"), eTitle->text(), eTitle) ||
       !Spellable(kItTypesLogoField, eImage->currentText(), eImage)))
    return;
  QDialog::done(result);
}
