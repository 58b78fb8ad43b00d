/*
 * Runs the settings dialog: it copies the global Ini into the controls when it is built and copies
 * them back when OK is pressed. Plain fields travel through a binding table, the others are
 * converted by hand in FormCreate and bOKClick. Signals are connected after the controls are
 * filled, so loading does not count as a user change. FIsChange collects edits that alter the main
 * list, and the host is told to leave a package before Ini.DirOfData changes and to read the new
 * one afterwards. Package commands such as adding, renaming and deleting act at once, without
 * waiting for OK.
 */
#include "OptionsWin.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QShowEvent>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <algorithm>

#include "ColorFontDialogs.h"
#include "Dates.h"
#include "FileDialogs.h"
#include "Folders.h"
#include "FontColorBoxes.h"
#include "InputBox.h"
#include "MessageBox.h"
#include "ModuleAskWin.h"
#include "ModulePermits.h"
#include "OptionsFields.h"
#include "QtColor.h"
#include "QtText.h"
#include "SettingsFields.h"
#include "Spelling1251.h"
#include "Trim.h"
#include "WavePlayer.h"
#include "WindowPlace.h"
#include "ui_OptionsWin.h"

namespace {

constexpr char kOptionsWinPlaceName[] = "Options";
// Indexed by level in the same order as kLevelNames and FPanels. The constructor puts these values
// into the "Tag" of the panels, where mPStdColorClick reads them back.
constexpr std::array<TColor, 3> kStandardLevelColors = {0xCCFFFF, 0xCCFFCC, 0xFFCCFF};
// These are also parts of control names: "fc" + "Good" finds fcGood, and "cb" + "Good" + "Bold"
// finds cbGoodBold. Renaming such a control in the form breaks the lookups, whose results are used
// without a null check.
constexpr std::array<const char*, 3> kLevelNames = {"Normal", "Good", "Cool"};

// The stored fields a control shows as it is, by the names of the field lists (sub-key,
// value name). Fields that need a conversion (the day start, the radio groups, the colour
// panels, the reminder text and sound, the load time, the update host) are taken apart in
// FormCreate and bOKClick.
struct TBinding {
  std::string_view key;
  std::string_view name;
  const char* control;
};

// A row is found by key and name together, since names repeat: "Refresh" belongs to udRefresh
// under the empty key and to udRemindRefresh under "Reminder". The control is named by text, so a
// misspelt name is not caught by the compiler; the field is then neither shown nor stored.
constexpr TBinding kBindings[] = {
    {"", "AutoRun", "cbAutoRun"},
    {"", "AutoHide", "cbAutoHide"},
    {"", "OneCopy", "cbOneCopy"},
    {"", "ArchiveWeeks", "udArchWeeks"},
    {"", "Refresh", "udRefresh"},
    {"", "GridLines", "cbGridLines"},
    {"", "DateInDays", "cbDateInDays"},
    {"", "Types", "cbTypes"},
    {"", "Favorites", "cbFavorit"},
    {"", "TimeFormat", "cbTimeFormat"},
    {"", "TimeFormat2", "cbTimeFormat2"},
    {"", "DelPoints", "cbDelPoints"},
    {"", "CoolMarks", "cbCoolMarks"},
    {"", "ShowHints", "cbShowHints"},
    {"", "ShowWarnings", "cbShowWarnings"},
    {"", "AutoLoad", "cbAutoLoadData"},
    {"", "AutoLoadDay", "cbWeekDay"},
    {"", "CheckDataAction", "cbAutoLoadAction"},
    {"", "UpdateHostUserName", "eUpdateHostName"},
    {"Reminder", "RemindFor", "udRemindTime"},
    {"Reminder", "Refresh", "udRemindRefresh"},
    {"Reminder", "IsSound", "cbRemindSound"},
    {"Reminder", "Loop", "udRemindLoop"},
    {"Reminder", "OnlySound", "cbRemindOnlySound"},
    {"Announce", "LengthTitle", "udLenTitle"},
    {"Announce", "FontName", "fcNotes"},
    {"Announce", "FontColor", "ccNotes"},
    {"Announce", "Bold", "cbNotesBold"},
    {"Announce", "Italic", "cbNotesItalic"},
    {"Announce", "Underline", "cbNotesUnderline"},
    {"Announce", "StrikeOut", "cbNotesStrikeOut"},
    {"Normal", "FontName", "fcNormal"},
    {"Normal", "FontColor", "ccNormal"},
    {"Normal", "Bold", "cbNormalBold"},
    {"Normal", "Italic", "cbNormalItalic"},
    {"Normal", "Underline", "cbNormalUnderline"},
    {"Normal", "Remind", "cbNormalRemind"},
    {"Good", "FontName", "fcGood"},
    {"Good", "FontColor", "ccGood"},
    {"Good", "Bold", "cbGoodBold"},
    {"Good", "Italic", "cbGoodItalic"},
    {"Good", "Underline", "cbGoodUnderline"},
    {"Good", "Remind", "cbGoodRemind"},
    {"Cool", "FontName", "fcCool"},
    {"Cool", "FontColor", "ccCool"},
    {"Cool", "Bold", "cbCoolBold"},
    {"Cool", "Italic", "cbCoolItalic"},
    {"Cool", "Underline", "cbCoolUnderline"},
    {"Cool", "Remind", "cbCoolRemind"},
};

// Gives null both for a field without a row and for a row whose control is not on the form. The
// two callers skip the field in either case.
QWidget* BoundControl(const QObject* form, std::string_view key, std::string_view name) {
  for (const TBinding& b : kBindings)
    if (b.key == key && b.name == name) return form->findChild<QWidget*>(QLatin1String(b.control));
  return nullptr;
}

// The SetControl and GetControl overloads are picked by the type of the stored field, and the cast
// then picks the kind of control. A control of an unexpected kind is left alone, and so is the
// field when reading.
void SetControl(QWidget* w, bool value) {
  if (auto* box = qobject_cast<QCheckBox*>(w)) box->setChecked(value);
}

void SetControl(QWidget* w, std::int32_t value) {
  if (auto* spin = qobject_cast<QSpinBox*>(w)) {
    spin->setValue(value);
  } else if (auto* colors = qobject_cast<TColorComboBox*>(w)) {
    // The colour box has to be tested before QComboBox, from which it derives; otherwise a colour
    // value would be taken for a list index.
    colors->SetColorValue(value);
  } else if (auto* list = qobject_cast<QComboBox*>(w)) {
    // An index outside the list selects nothing: with three entries, 2 is selected but 3 becomes
    // -1. GetControl would then read back -1 unless the user picks an entry.
    list->setCurrentIndex(value >= 0 && value < list->count() ? value : -1);
  }
}

void SetControl(QWidget* w, const std::string& value) {
  if (auto* fonts = qobject_cast<TFontComboBox*>(w)) {
    fonts->SetFontName(ToQ(value));
  } else if (auto* box = qobject_cast<QComboBox*>(w)) {
    // These boxes are editable, so a stored text is shown even when it is not among the list
    // entries.
    box->setEditText(ToQ(value));
  } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    edit->setText(ToQ(value));
  }
}

void GetControl(const QWidget* w, bool& value) {
  if (auto* box = qobject_cast<const QCheckBox*>(w)) value = box->isChecked();
}

void GetControl(const QWidget* w, std::int32_t& value) {
  if (auto* spin = qobject_cast<const QSpinBox*>(w)) {
    value = spin->value();
  } else if (auto* colors = qobject_cast<const TColorComboBox*>(w)) {
    value = colors->ColorValue();
  } else if (auto* list = qobject_cast<const QComboBox*>(w)) {
    value = list->currentIndex();
  }
}

void GetControl(const QWidget* w, std::string& value) {
  // As in SetControl, the derived font box comes before the plain combo box. Its name is taken as
  // the box gives it, while typed texts lose the blanks around them.
  if (auto* fonts = qobject_cast<const TFontComboBox*>(w)) {
    value = FromQ(fonts->FontName());
  } else if (auto* box = qobject_cast<const QComboBox*>(w)) {
    value = plat::Trim(FromQ(box->currentText()));
  } else if (auto* edit = qobject_cast<const QLineEdit*>(w)) {
    value = plat::Trim(FromQ(edit->text()));
  }
}

// Packs the four flags into one bit set, the form SetFontStyles takes: Bold with Underline gives
// fsBold | fsUnderline, and no flag gives 0.
TFontStyles NoteStyle(const TNoteInfo& note) {
  return (note.Bold ? fsBold : 0u) | (note.Italic ? fsItalic : 0u) | (note.Underline ? fsUnderline : 0u) |
         (note.StrikeOut ? fsStrikeOut : 0u);
}

// The settings record keeps its texts in Windows-1251, as the warning names it.
const QString kOptionsRecordName = QStringLiteral("настроек программы");

void ShowError(const QString& text, QWidget* parent) {
  plat::MessageDlg(text, plat::CaptionError(), plat::MsgIcon::Error, plat::MsgButtons::Ok, 0, parent);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Creation

TOptionsWin::TOptionsWin(IOptionsHost* host, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TOptionsWin>()), FHost(host) {
  // The steps below depend on their order: the widgets must exist before they are tagged, the
  // panels and menus before FormCreate uses them, and the signals are connected last so that
  // filling the controls does not run the handlers.
  ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  // The pages hide under "Настройки по умолчанию"; the dialog keeps its size meanwhile.
  QSizePolicy policy = ui->pcOptions->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  ui->pcOptions->setSizePolicy(policy);
  // A number is typed into the spin box's own edit, which carries the edit's name.
  const std::pair<QSpinBox*, const char*> edits[] = {
      {ui->udArchWeeks, "eArchWeeks"},     {ui->udRefresh, "eRefresh"},         {ui->udLenTitle, "eLenTitle"},
      {ui->udRemindTime, "eRemindTime"},   {ui->udRemindRefresh, "eReminRefresh"}, {ui->udRemindLoop, "eRemindLoop"}};
  for (const auto& [spin, name] : edits)
    if (auto* edit = spin->findChild<QLineEdit*>()) edit->setObjectName(QLatin1String(name));
  // The position in this array is the level number used throughout: 0 for Normal, 1 for Good, 2
  // for Cool. Ini.FavoritInfo and FLevelColor are indexed the same way.
  FPanels = {ui->clNormal, ui->clGood, ui->clCool};
  for (int level = 0; level < 3; ++level) {
    const QString name = QLatin1String(kLevelNames[static_cast<std::size_t>(level)]);
    // "Tag" has two meanings here. On a panel it holds the standard colour; on the font, colour
    // and style controls set below it holds the level that FavoritChange looks up.
    FPanels[static_cast<std::size_t>(level)]->setProperty("Tag", kStandardLevelColors[static_cast<std::size_t>(level)]);
    // QLabel has no double-click signal, so eventFilter watches the panels for it.
    FPanels[static_cast<std::size_t>(level)]->installEventFilter(this);
    for (const QString& prefix : {QStringLiteral("fc"), QStringLiteral("cc")})
      findChild<QWidget*>(prefix + name)->setProperty("Tag", level);
    for (const QString& style : {QStringLiteral("Bold"), QStringLiteral("Italic"), QStringLiteral("Underline")})
      findChild<QWidget*>(QStringLiteral("cb") + name + style)->setProperty("Tag", level);
  }
  // ConnectControls takes the first action of this field as the browse button, so another action
  // must not be put in front of it.
  QAction* browse =
      ui->feRemindSound->addAction(style()->standardIcon(QStyle::SP_DialogOpenButton), QLineEdit::TrailingPosition);
  browse->setObjectName(QStringLiteral("feRemindSoundBrowse"));
  CreateMenus();
  FormCreate();
  ConnectControls();
}

// Qt deletes child widgets together with their parent, so a question still parented to this dialog
// would vanish with it. Moving it over has to happen here, before the base destructor runs.
TOptionsWin::~TOptionsWin() {
  // A module question asked here and not answered yet goes over to the window the dialog
  // belongs to, as it stands: its answer still counts, and the main window still follows it.
  for (TModuleAskWin* question : ModuleQuestions())
    if (question->parentWidget() == this) question->MoveOver(parentWidget());
}

// Must run before FormCreate, because lbCityChange enables or disables pmPDel and pmPRename there.
// Both menus are children of the dialog and are deleted with it.
void TOptionsWin::CreateMenus() {
  pPacket = new QMenu(this);
  pPacket->setObjectName(QStringLiteral("pPacket"));
  pmPAdd = pPacket->addAction(QStringLiteral("Добавить пакет"));
  pmPAdd->setObjectName(QStringLiteral("pmPAdd"));
  pmPDel = pPacket->addAction(QStringLiteral("Удалить пакет"));
  pmPDel->setObjectName(QStringLiteral("pmPDel"));
  pPacket->addSeparator();
  pmPRename = pPacket->addAction(QStringLiteral("Переименовать"));
  pmPRename->setObjectName(QStringLiteral("pmPRename"));
  ui->tbPacket->setMenu(pPacket);
  // The arrow has its own part of the button, clear of the "..."; either part opens the menu.
  connect(ui->tbPacket, &QToolButton::clicked, ui->tbPacket, &QToolButton::showMenu);

  pColor = new QMenu(this);
  pColor->setObjectName(QStringLiteral("pColor"));
  mPBrowseColor = pColor->addAction(QStringLiteral("Выбрать другой цвет..."));
  mPBrowseColor->setObjectName(QStringLiteral("mPBrowseColor"));
  pColor->addSeparator();
  mPDefault = pColor->addAction(QStringLiteral("Цвет по умолчанию"));
  mPDefault->setObjectName(QStringLiteral("mPDefault"));
  mPStdColor = pColor->addAction(QStringLiteral("Стандартный цвет"));
  mPStdColor->setObjectName(QStringLiteral("mPStdColor"));
}

void TOptionsWin::ConnectControls() {
  // The dialog closes only when bOKClick returns true; after a refused input it stays open with
  // the texts as typed.
  connect(ui->bOK, &QPushButton::clicked, this, [this] {
    if (bOKClick()) accept();
  });
  connect(ui->bCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ui->cbDefault, &QCheckBox::toggled, this, &TOptionsWin::cbDefaultClick);
  connect(ui->cbLongTitle, &QCheckBox::toggled, this, &TOptionsWin::cbLongTitleClick);
  connect(ui->cbRemindSound, &QCheckBox::toggled, this, &TOptionsWin::cbRemindSoundClick);
  connect(ui->cbAutoLoadData, &QCheckBox::toggled, this, &TOptionsWin::cbAutoLoadDataClick);

  // The controls that change how the main list looks.
  for (QCheckBox* box : {ui->cbTypes, ui->cbFavorit, ui->cbNotesBold, ui->cbNotesItalic, ui->cbNotesUnderline,
                         ui->cbNotesStrikeOut})
    connect(box, &QCheckBox::toggled, this, &TOptionsWin::IsChangeClick);
  // textEdited is emitted for typing but not for setText, so a text set by the program would not
  // count as a change.
  connect(ui->eNewDay, &QLineEdit::textEdited, this, &TOptionsWin::IsChangeClick);
  for (QComboBox* box : {ui->cbTimeFormat, ui->cbTimeFormat2})
    connect(box, &QComboBox::editTextChanged, this, &TOptionsWin::IsChangeClick);
  connect(ui->udLenTitle, &QSpinBox::valueChanged, this, &TOptionsWin::IsChangeClick);
  connect(ui->fcNotes, &QComboBox::currentIndexChanged, this, &TOptionsWin::IsChangeClick);
  connect(ui->ccNotes, &QComboBox::currentIndexChanged, this, &TOptionsWin::IsChangeClick);

  // The box is captured because the signal itself brings just the new index, while FavoritChange
  // needs the sender's "Tag" to know the level.
  for (QComboBox* box : {static_cast<QComboBox*>(ui->fcNormal), static_cast<QComboBox*>(ui->ccNormal),
                         static_cast<QComboBox*>(ui->fcGood), static_cast<QComboBox*>(ui->ccGood),
                         static_cast<QComboBox*>(ui->fcCool), static_cast<QComboBox*>(ui->ccCool)})
    connect(box, &QComboBox::currentIndexChanged, this, [this, box] { FavoritChange(box); });
  for (QCheckBox* box : {ui->cbNormalBold, ui->cbNormalItalic, ui->cbNormalUnderline, ui->cbGoodBold,
                         ui->cbGoodItalic, ui->cbGoodUnderline, ui->cbCoolBold, ui->cbCoolItalic,
                         ui->cbCoolUnderline})
    connect(box, &QCheckBox::toggled, this, [this, box] { FavoritChange(box); });
  for (int level = 0; level < 3; ++level) {
    connect(FPanels[static_cast<std::size_t>(level)], &QWidget::customContextMenuRequested, this,
            [this, level](const QPoint& at) {
              // The level is set before the menu opens: popup() returns at once, and the colour
              // actions carry no level of their own.
              SetPopupLevel(level);
              pColor->popup(FPanels[static_cast<std::size_t>(level)]->mapToGlobal(at));
            });
  }
  connect(mPBrowseColor, &QAction::triggered, this, &TOptionsWin::mPBrowseColorClick);
  connect(mPDefault, &QAction::triggered, this, &TOptionsWin::mPDefaultClick);
  connect(mPStdColor, &QAction::triggered, this, &TOptionsWin::mPStdColorClick);

  connect(ui->sbRemindTestSound, &QToolButton::clicked, this, &TOptionsWin::sbRemindTestSoundClick);
  connect(ui->sbRemindStdFormat, &QToolButton::clicked, this, &TOptionsWin::sbRemindStdFormatClick);
  connect(ui->feRemindSound->actions().constFirst(), &QAction::triggered, this, [this] {
    plat::TOpenDialog dialog;
    dialog.Filter = QStringLiteral("Звуковые файлы|*.wav|Все файлы|*.*");
    dialog.FileName = ui->feRemindSound->text();
    // A cancelled file dialog leaves the field as it was. The chosen path is shown as given here
    // and made relative later, when it is tested or stored.
    if (dialog.Execute(this)) ui->feRemindSound->setText(dialog.FileName);
  });

  connect(pmPAdd, &QAction::triggered, this, &TOptionsWin::tbAddClick);
  connect(pmPDel, &QAction::triggered, this, &TOptionsWin::tbDelClick);
  connect(pmPRename, &QAction::triggered, this, &TOptionsWin::tbEditClick);
  connect(ui->lbCity, &QComboBox::currentIndexChanged, this, &TOptionsWin::lbCityChange);
  connect(ui->bPacketModules, &QPushButton::clicked, this, [this] { bPacketModulesClick(); });
}

// ---------------------------------------------------------------------------------------
// Opening and closing

void TOptionsWin::LoadBoundFields(TIni& ini) {
  // The generic lambda is compiled for each field type, which selects the matching SetControl
  // overload. Fields without a bound control are passed over and must be shown by FormCreate.
  ForEachIniField(ini, [this](std::string_view key, std::string_view name, auto& field) {
    if (QWidget* control = BoundControl(this, key, name)) SetControl(control, field);
  });
}

void TOptionsWin::StoreBoundFields(TIni& ini) const {
  // Fields without a control keep the value they had in Ini, so this may run before bOKClick fills
  // in the converted ones.
  ForEachIniField(ini, [this](std::string_view key, std::string_view name, auto& field) {
    if (const QWidget* control = BoundControl(this, key, name)) GetControl(control, field);
  });
}

// Runs from the constructor while the dialog's own handlers are not yet connected. That is why the
// handlers of dependent controls are called by hand at the end.
void TOptionsWin::FormCreate() {
  adjustSize();
  // Only the place is kept; the size is the dialog's own.
  KeepWindowPlace(this, kOptionsWinPlaceName, false, false);

  // The empty entry has to be there before LoadBoundFields selects the stored names. An empty font
  // name stands for the default font, as UpdatePreview shows.
  for (TFontComboBox* box : {ui->fcNotes, ui->fcNormal, ui->fcGood, ui->fcCool}) box->AddEmptyEntry();
  LoadBoundFields(Ini);

  ui->eNewDay->setText(ToQ(FormatNewDay(Ini.NewDay)));
  const TNoteInfo& note = Ini.NoteInfo;
  // The numbers 0, 1 and 2 are the stored form of the three choices, and bOKClick maps them back;
  // both places must agree.
  ui->rbNotesShowAlways->setChecked(note.Show == 0);
  ui->rbNotesShowAuto->setChecked(note.Show == 1);
  ui->rbNotesShowNever->setChecked(note.Show == 2);
  ui->cbLongTitle->setChecked(note.BreakTitle);

  // Taken from a combo box rather than from a preview panel, since UpdatePreview changes the
  // panels' own fonts.
  FDefFontName = ui->fcNormal->font().family();
  for (int level = 0; level < 3; ++level) {
    // This sets the background, which no bound control holds. UpdatePreview adds the font and text
    // colour by reading the controls, so it has to come after LoadBoundFields.
    SetLevelColor(level, Ini.FavoritInfo[static_cast<std::size_t>(level)].Color);
    // The previews show the stored looks from the start, not only after a change.
    UpdatePreview(level);
  }

  ui->mRemindFormat->setPlainText(ToQ(Ini.Format));
  ui->feRemindSound->setText(ToQ(Ini.Sound));

  int hour = 0, minute = 0, second = 0, msec = 0;
  // The stored minute is forced into one day, as QTime is invalid from hour 24 on: 495 shows as
  // 08:15, and 1500 is cut to 1439, shown as 23:59.
  plat::DecodeTime(MinutesToTime(std::clamp(Ini.AutoLoadTime, 0, 1439)), hour, minute, second, msec);
  ui->dtTimeLoad->setTime(QTime(hour, minute));
  ui->rbLoadCurWeek->setChecked(!Ini.AutoLoadNextWeek);
  ui->rbLoadNextWeek->setChecked(Ini.AutoLoadNextWeek);

  // The entries go in before the edit text is set, because the first item added to an empty combo
  // box becomes current and would replace the text.
  for (const std::string& host : ReadUpdateHosts(ProgramDir + "hosts.lst")) ui->eUpdateHost->addItem(ToQ(host));
  ui->eUpdateHost->setEditText(ToQ(Ini.UpdateHost));
  ui->eUpdateHostPassword->setText(ToQ(Ini.UpdateHostPassword));

  // FillCity shows the selection that Load has made in FPackages, so the load comes first.
  FPackages.Load(Ini.DirOfData);
  FillCity();

  // These calls bring the enabled states in line with the loaded values. cbLongTitleClick also
  // sets FIsChange, which FormShow clears again when the dialog appears.
  lbCityChange();
  cbLongTitleClick();
  cbRemindSoundClick();
  cbAutoLoadDataClick();
}

void TOptionsWin::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored. Resetting FIsChange then would forget edits already made.
  if (!event->spontaneous()) FormShow();
}

// The package tool button sits in the package row's layout, just right of the list.
void TOptionsWin::FormShow() { FIsChange = false; }

// Sees the events of the three panels and turns a double click into the colour dialog for that
// level. Returning true stops the event there; everything else goes on to QDialog.
bool TOptionsWin::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    for (int level = 0; level < 3; ++level) {
      if (watched == FPanels[static_cast<std::size_t>(level)]) {
        clColorDblClick(level);
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------
// OK

bool TOptionsWin::bOKClick() {
  // With the defaults chosen, the pages are neither checked nor stored, so a wrong text on a
  // hidden page does not hold up the OK.
  if (ui->cbDefault->isChecked()) {
    // The defaults name Data\Default\: a main window that shows another package is brought
    // over to it at once, so it never writes one package's lists into another's files.
    const bool leave = !IsPackageDir(kDefaultPackage, Ini.DirOfData);
    // LeavePackage has to run while Ini still names the old folder, and ReadPackage after
    // DefaultIni has replaced it.
    if (leave && FHost) FHost->LeavePackage();
    DefaultIni();
    if (leave && FHost) FHost->ReadPackage();
    return true;
  }

  // Both checks come before the first change to Ini or call to the host, so a refused OK leaves
  // the settings untouched. "7:05" passes as 425; "25:00" is refused.
  const std::optional<int> newDay = ParseNewDay(FromQ(ui->eNewDay->text()));
  if (!newDay) {
    // The page is brought to the front first; a field on a hidden page could not show the focus it
    // is given below.
    ui->pcOptions->setCurrentWidget(ui->tsGeneral);
    ShowError(QStringLiteral("Неверное время начала вещания! Введите время от 00:00 до 23:59."), this);
    ui->eNewDay->setFocus();
    return false;
  }

  if (!TextsSpellable()) return false;

  // A negative selection means that no package is chosen, and the current folder is then kept.
  const bool packageChanged = FPackages.Selected() >= 0 && !IsPackageDir(FPackages.SelectedName(), Ini.DirOfData);
  // The host must let go of the old package before Ini.DirOfData is replaced a few lines down.
  if (packageChanged && FHost) FHost->LeavePackage();

  // From here on Ini changes. The converted fields follow, and the font styles further down are
  // worked out from the values stored here.
  StoreBoundFields(Ini);
  if (packageChanged) Ini.DirOfData = PackageDir(FPackages.SelectedName());
  Ini.NewDay = *newDay;

  TNoteInfo& note = Ini.NoteInfo;
  // When no button is checked, the stored value stays as it was.
  if (ui->rbNotesShowAlways->isChecked()) note.Show = 0;
  else if (ui->rbNotesShowAuto->isChecked()) note.Show = 1;
  else if (ui->rbNotesShowNever->isChecked()) note.Show = 2;
  note.BreakTitle = ui->cbLongTitle->isChecked();

  std::array<TFontStyles, 3> levelStyles{};
  for (std::size_t level = 0; level < 3; ++level) {
    Ini.FavoritInfo[level].Color = FLevelColor[level];
    // Reads Bold, Italic and Underline from Ini, so it gives the new style only because
    // StoreBoundFields has already run.
    levelStyles[level] = FavoritFontStyle(Ini.FavoritInfo[level]);
  }
  if (FHost) FHost->SetFontStyles(levelStyles, NoteStyle(note));

  // The text is kept with its own blanks and line breaks; trimming serves just to decide whether
  // it is blank.
  Ini.Format = RemindFormatText(FromQ(ui->mRemindFormat->toPlainText()));
  // Converted the same way as in sbRemindTestSoundClick, so the path that was tested is the path
  // that gets stored.
  Ini.Sound = MakeRelativePath(FromQ(ui->feRemindSound->text()), "");

  const QTime loadTime = ui->dtTimeLoad->time();
  // The reverse of the split in FormCreate: 08:15 goes back to 495, and seconds play no part.
  Ini.AutoLoadTime = TimeToMinutes(plat::EncodeTime(loadTime.hour(), loadTime.minute()));
  Ini.AutoLoadNextWeek = ui->rbLoadNextWeek->isChecked();

  Ini.UpdateHost = UpdateHostText(FromQ(ui->eUpdateHost->currentText()));
  Ini.UpdateHostPassword = plat::Trim(FromQ(ui->eUpdateHostPassword->text()));

  if (FHost) {
    FHost->ApplyViewSettings();
    // A refresh is needed when an edit touched the look of the list. After a package change it is
    // left out, as ReadPackage below loads the new lists anyway.
    if (FIsChange && !packageChanged) FHost->mViewRefrashClick();
    // Refresh is kept in minutes and RemindRefresh in seconds, while the timers take milliseconds:
    // 5 becomes 300000 and 10 becomes 10000.
    FHost->SetTimerIntervals(Ini.Refresh * 60000, Ini.RemindRefresh * 1000);
    if (packageChanged) FHost->ReadPackage();
  }

  // Comes last, when Ini holds all the converted values and the new package folder.
  WriteIni();
  return true;
}

// Looks for characters that Windows-1251 cannot hold, before FromQ converts the texts for storing.
// The table order is the order of checking, and the first bad text ends the search, so the user
// corrects one field at a time.
bool TOptionsWin::TextsSpellable() {
  const QString columnFormat = QStringLiteral("формата колонки \"Время\"");
  const QString reminder = QStringLiteral("напоминания");
  const QString server = QStringLiteral("сервера обновления");
  const struct {
    QWidget* page;
    QWidget* control;
    QString field;
    QString owner;
    QString text;
  } texts[] = {
      {ui->tsGeneral, ui->eUpdateHost, QStringLiteral("Сервер обновления"), QString(), ui->eUpdateHost->currentText()},
      {ui->tsGeneral, ui->eUpdateHostName, QStringLiteral("Имя"), server, ui->eUpdateHostName->text()},
      {ui->tsGeneral, ui->eUpdateHostPassword, QStringLiteral("Пароль"), server, ui->eUpdateHostPassword->text()},
      {ui->tsView, ui->cbTimeFormat, QStringLiteral("В режиме одного канала"), columnFormat,
       ui->cbTimeFormat->currentText()},
      {ui->tsView, ui->cbTimeFormat2, QStringLiteral("В режиме всех каналов"), columnFormat,
       ui->cbTimeFormat2->currentText()},
      {ui->tsRemind, ui->mRemindFormat, QStringLiteral("Формат текста"), reminder, ui->mRemindFormat->toPlainText()},
      {ui->tsRemind, ui->feRemindSound, QStringLiteral("Звук"), reminder, ui->feRemindSound->text()},
  };
  for (const auto& t : texts) {
    if (CharsNot1251(t.text).isEmpty()) continue;
    // The page is switched before the message appears, so the field is visible behind it, and the
    // focus is set after the message has closed.
    ui->pcOptions->setCurrentWidget(t.page);
    plat::CheckSpelling1251(t.field, t.owner, kOptionsRecordName, t.text, this);
    t.control->setFocus();
    return false;
  }
  return true;
}

// Hidden controls keep their contents, so clearing the box again brings back what was typed
// before.
void TOptionsWin::cbDefaultClick() { ui->pcOptions->setVisible(!ui->cbDefault->isChecked()); }

// ---------------------------------------------------------------------------------------
// Dependent controls

void TOptionsWin::cbLongTitleClick() {
  // Also called from FormCreate to set the first state. The flag is raised because the break of
  // long titles shows in the main list.
  const bool on = ui->cbLongTitle->isChecked();
  ui->lLenTitle->setEnabled(on);
  ui->udLenTitle->setEnabled(on);
  FIsChange = true;
}

void TOptionsWin::cbRemindSoundClick() {
  const bool on = ui->cbRemindSound->isChecked();
  ui->feRemindSound->setEnabled(on);
  // The background is coloured by hand to match the state: the usual text field colour when on,
  // the button colour when off. Reading it from the application palette lets it return to normal
  // after being switched back.
  QPalette palette = ui->feRemindSound->palette();
  const QPalette app = QApplication::palette();
  palette.setColor(QPalette::Base, on ? app.color(QPalette::Base) : app.color(QPalette::Button));
  ui->feRemindSound->setPalette(palette);
  // The list type is written out because the controls are of different classes, from which a
  // common pointer type cannot be deduced.
  for (QWidget* control : std::initializer_list<QWidget*>{ui->sbRemindTestSound, ui->lRemindLoop,
                                                           ui->lRemindLoopAfter, ui->udRemindLoop})
    control->setEnabled(on);
}

// Switching automatic loading off just greys these controls; bOKClick still stores their values,
// so they are there when it is switched on again.
void TOptionsWin::cbAutoLoadDataClick() {
  const bool on = ui->cbAutoLoadData->isChecked();
  for (QWidget* control :
       std::initializer_list<QWidget*>{ui->lWeekDay, ui->cbWeekDay, ui->lTimeLoad, ui->dtTimeLoad, ui->rbLoadCurWeek,
                                       ui->rbLoadNextWeek, ui->lAutoLoadAction, ui->cbAutoLoadAction})
    control->setEnabled(on);
}

// ---------------------------------------------------------------------------------------
// Favourite looks

void TOptionsWin::SetLevelColor(int level, TColor color) {
  // Keeps the colour as a TColor, not as the resolved shade on the panel. A system colour such as
  // clWindow is thus stored as such and follows the palette.
  FLevelColor[static_cast<std::size_t>(level)] = color;
  QLabel* panel = FPanels[static_cast<std::size_t>(level)];
  // Starts from the panel's present palette and changes the background alone, so the text colour
  // set by UpdatePreview survives. UpdatePreview does the same the other way round.
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, ColorFromTColor(color, QApplication::palette()));
  panel->setPalette(palette);
}

// Builds the preview from what the controls show now, not from Ini, so that edits not yet
// confirmed are visible. The controls are found by name: level 1 reads fcGood, ccGood and the
// three cbGood boxes.
void TOptionsWin::UpdatePreview(int level) {
  const QString name = QLatin1String(kLevelNames[static_cast<std::size_t>(level)]);
  const auto* fonts = findChild<TFontComboBox*>(QStringLiteral("fc") + name);
  const auto* colors = findChild<TColorComboBox*>(QStringLiteral("cc") + name);
  const auto checked = [this, &name](const char* style) {
    return findChild<QCheckBox*>(QStringLiteral("cb") + name + QLatin1String(style))->isChecked();
  };
  QLabel* panel = FPanels[static_cast<std::size_t>(level)];
  QFont font = panel->font();
  // Without a chosen font name the preview uses the font family noted in FormCreate, instead of
  // keeping the one shown before.
  font.setFamily(fonts->FontName().isEmpty() ? FDefFontName : fonts->FontName());
  font.setBold(checked("Bold"));
  font.setItalic(checked("Italic"));
  font.setUnderline(checked("Underline"));
  panel->setFont(font);
  QPalette palette = panel->palette();
  const TColor color = colors->ColorValue();
  // clNone means that no text colour is chosen, so the application's normal text colour is shown.
  palette.setColor(QPalette::WindowText, color == clNone ? QApplication::palette().color(QPalette::WindowText)
                                                         : ColorFromTColor(color, QApplication::palette()));
  panel->setPalette(palette);
}

void TOptionsWin::FavoritChange(QObject* sender) {
  FIsChange = true;
  // A sender without a "Tag" reads as 0 and so refreshes the Normal preview; the range check
  // guards the array access in UpdatePreview.
  const int level = sender ? sender->property("Tag").toInt() : 0;
  if (level >= 0 && level < 3) UpdatePreview(level);
}

// Does what the menu's browse command does, and so has to set the level that the command works on.
void TOptionsWin::clColorDblClick(int level) {
  FPopupLevel = level;
  mPBrowseColorClick();
}

void TOptionsWin::mPBrowseColorClick() {
  // The colour is passed in as the starting choice and comes back as the chosen one. A cancelled
  // dialog changes neither the panel nor FIsChange.
  QColor color = ColorFromTColor(FLevelColor[static_cast<std::size_t>(FPopupLevel)], QApplication::palette());
  if (!plat::ExecuteColorDialog(color, true, this)) return;
  SetLevelColor(FPopupLevel, TColorFromColor(color));
  FIsChange = true;
}

void TOptionsWin::mPDefaultClick() {
  // Stores the system window colour rather than a fixed shade.
  SetLevelColor(FPopupLevel, clWindow);
  FIsChange = true;
}

void TOptionsWin::mPStdColorClick() {
  // The "Tag" of a panel is the standard colour set in the constructor, not a level.
  SetLevelColor(FPopupLevel, FPanels[static_cast<std::size_t>(FPopupLevel)]->property("Tag").toInt());
  FIsChange = true;
}

// ---------------------------------------------------------------------------------------
// Reminder page

void TOptionsWin::sbRemindTestSoundClick() {
  // The check comes before FromQ, since a character outside Windows-1251 would not survive the
  // conversion and another file name would be played.
  if (!plat::CheckSpelling1251(QStringLiteral("Звук"), QStringLiteral("напоминания"), kOptionsRecordName,
                               ui->feRemindSound->text(), this))
    return;
  const std::string file = MakeRelativePath(FromQ(ui->feRemindSound->text()), "");
  // The field then shows the path in the form in which bOKClick would store it.
  ui->feRemindSound->setText(ToQ(file));
  if (FHost) FHost->PlayWav(file);
}

// Changes just the memo; the template reaches Ini when OK is pressed.
void TOptionsWin::sbRemindStdFormatClick() { ui->mRemindFormat->setPlainText(ToQ(StandardRemindFormat())); }

// ---------------------------------------------------------------------------------------
// Data packages

void TOptionsWin::FillCity() {
  // Filling the list would otherwise emit currentIndexChanged at the first item, and lbCityChange
  // would select package 0 in FPackages before the real selection is read below. Callers therefore
  // call lbCityChange themselves afterwards.
  const QSignalBlocker block(ui->lbCity);
  ui->lbCity->clear();
  for (const std::string& name : FPackages.Names()) ui->lbCity->addItem(ToQ(name));
  ui->lbCity->setCurrentIndex(FPackages.Selected());
}

void TOptionsWin::lbCityChange() {
  // FPackages is brought in line first, because the calls below ask it about the selected package.
  // An empty list passes -1.
  FPackages.Select(ui->lbCity->currentIndex());
  const bool enabled = FPackages.CanDeleteOrRename();
  pmPDel->setEnabled(enabled);
  pmPRename->setEnabled(enabled);
  FindHeldModules();
}

// An empty result means that no package is selected, and callers must test for it before using the
// folder.
std::string TOptionsWin::SelectedPackageDir() const {
  if (FPackages.Selected() < 0) return {};
  const std::string name = FPackages.SelectedName();
  // The main window knows its package by this very text.
  return IsPackageDir(name, Ini.DirOfData) ? Ini.DirOfData : PackageDir(name);
}

void TOptionsWin::FindHeldModules() {
  // Rebuilt from scratch, so modules of the package chosen before do not linger in the list.
  FHeldModules.clear();
  const std::string folder = SelectedPackageDir();
  if (!folder.empty())
    for (const std::filesystem::path& module : PackageModules(folder)) {
      const TModuleCheck check = CheckModule(module);
      // Takes modules that still need a question and also skipped ones whose file exists, so the
      // user can come back to an earlier refusal.
      if (check.Use == TModuleUse::Ask || (check.Use == TModuleUse::Skip && check.File.Exists()))
        FHeldModules.push_back(check.File.Real);
    }
  ui->bPacketModules->setEnabled(!FHeldModules.empty());
}

TModuleAskWin* TOptionsWin::bPacketModulesClick() {
  // Searched again on the click, as files may have changed since the package was selected. The
  // result is null when there is nothing to ask or no question was opened.
  FindHeldModules();
  if (FHeldModules.empty()) return nullptr;
  const std::string folder = SelectedPackageDir();
  // Over this dialog, which is modal: the question is modal to it, and stays above it.
  TModuleAskWin* question = AskAboutModules(folder, FHeldModules, this, true);
  if (question == nullptr) return nullptr;
  // The dialog is the context object, so the connection ends with it even if the question lives on
  // under the parent window. While it is open, an answer refreshes the button.
  connect(question, &TPermitAskWin::answered, this, [this] { FindHeldModules(); });
  if (FHost) FHost->FollowModuleQuestion(question, folder);
  return question;
}

void TOptionsWin::ShowPackageError(TPackageResult result, bool creating) {
  // A rename that only failed on the disk leaves the package as it was, without a word.
  if (result == TPackageResult::Done || (!creating && result == TPackageResult::Failed)) return;
  ShowError(QStringLiteral("Ошибка создания нового пакета данных!"), this);
}

// Called after the package in use was deleted or renamed. The folder is set before ReadPackage so
// that the host reads the default package and not the one that is gone.
void TOptionsWin::FallBackToDefault() {
  Ini.DirOfData = PackageDir(kDefaultPackage);
  if (FHost) FHost->ReadPackage();
}

bool TOptionsWin::PackageNameSpellable(const QString& name) {
  // The name becomes the package's folder, which the settings name in Windows-1251.
  return plat::CheckSpelling1251(QStringLiteral("Название"), QStringLiteral("пакета данных"), kOptionsRecordName,
                                 name, this);
}

void TOptionsWin::tbAddClick() {
  QString value;
  if (!plat::InputQuery(QStringLiteral("Новый пакет"), QStringLiteral("Введите название пакета данных:"), value, this))
    return;
  if (!PackageNameSpellable(value)) return;
  // The name is normalised before the test, so an input that leaves nothing counts as no name and
  // ends quietly.
  const std::string name = PackageNameOf(FromQ(value));
  if (name.empty()) return;
  const TPackageResult result = CreatePackage(name);
  if (result == TPackageResult::Done) {
    // FPackages learns of the new package first, because FillCity rebuilds the list from it; the
    // shared lbCityChange below then updates the menu items and the module button.
    FPackages.Added(name);
    FillCity();
  } else {
    ShowPackageError(result, true);
  }
  lbCityChange();
}

void TOptionsWin::tbDelClick() {
  // Index and name are noted before the deletion, as the list entry is removed by this index
  // afterwards.
  const int index = FPackages.Selected();
  if (!FPackages.CanDeleteOrRename()) return;
  const std::string name = FPackages.SelectedName();
  const bool current = IsPackageDir(name, Ini.DirOfData);
  // An empty package goes without a question. Just when this reports NotEmpty is the user asked,
  // and DeletePackage runs after a Yes; a No leaves the package as it is.
  TPackageResult result = RemoveEmptyPackage(name);
  if (result == TPackageResult::NotEmpty) {
    if (plat::MessageDlg(QStringLiteral("Пакет данных не пустой! Вы действительно хотите его удалить?"),
                         plat::CaptionAttention(), plat::MsgIcon::Warning, plat::MsgButtons::YesNo, 0,
                         this) != plat::IDYES)
      return;
    result = DeletePackage(name);
    if (result == TPackageResult::Failed) {
      ShowError(QStringLiteral("Ошибка удаления пакета данных!"), this);
      return;
    }
  }
  if (result != TPackageResult::Done) return;
  FPackages.Removed(index);
  FillCity();
  lbCityChange();
  // Comes after the list is up to date, and only when the main window was showing the deleted
  // package; deleting another one leaves the window alone.
  if (current) FallBackToDefault();
}

void TOptionsWin::tbEditClick() {
  const int index = FPackages.Selected();
  if (!FPackages.CanDeleteOrRename()) return;
  const std::string oldName = FPackages.SelectedName();
  QString value = ToQ(oldName);
  if (!plat::InputQuery(QStringLiteral("Переименовать пакет"), QStringLiteral("Введите название пакета данных:"),
                        value, this))
    return;
  if (!PackageNameSpellable(value)) return;
  const std::string newName = PackageNameOf(FromQ(value));
  // An unchanged name ends here, before the host is told to leave the package or the disk is
  // touched.
  if (newName.empty() || newName == oldName) return;
  // Worked out from the old name before the rename, since FallBackToDefault changes Ini.DirOfData
  // later.
  const bool current = IsPackageDir(oldName, Ini.DirOfData);
  // What the main window holds of the package goes with its files.
  if (current && IsValidPackageName(newName) && FHost) FHost->LeavePackage();
  const TPackageResult result = RenamePackage(oldName, newName);
  if (result == TPackageResult::Done) {
    FPackages.Renamed(index, newName);
    FillCity();
    lbCityChange();
    if (current) FallBackToDefault();
  } else {
    ShowPackageError(result, false);
  }
}
