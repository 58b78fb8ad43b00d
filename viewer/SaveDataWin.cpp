/*
 * Lets the user tick weeks and, when saving, choose an existing folder. The constructor wires the
 * widgets and has FormCreate fill them from the week entries and the stored settings; each later
 * tick or folder edit decides anew whether OK is enabled. SetClearMode turns the finished dialog
 * into the one without a folder. After acceptance the caller reads the result from TickedWeeks and
 * DirText.
 */
#include "SaveDataWin.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <utility>

#include "FileDialogs.h"
#include "Paths.h"
#include "QtText.h"
#include "Settings.h"
#include "WindowFit.h"
#include "WindowPlace.h"
#include "ui_SaveDataWin.h"

namespace {
constexpr char kPlace[] = "SaveData";
constexpr int kMondayRole = Qt::UserRole + 1;
constexpr int kListedRole = Qt::UserRole + 2;
}  // namespace

TSaveDataWin::TSaveDataWin(std::vector<TWeekBoxEntry> weeks, int shownWeek, QWidget* parent)
    : QDialog(parent), ui(new Ui::TSaveDataWin), FWeeks(std::move(weeks)), FShownWeek(shownWeek) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  ui->setupUi(this);
  Label1 = ui->Label1;
  lbWeeks = ui->lbWeeks;
  lDir = ui->lDir;
  deDir = ui->deDir;
  deDirButton = ui->deDirButton;
  bOK = ui->bOK;
  bCancel = ui->bCancel;
  connect(lbWeeks, &QListWidget::itemChanged, this, [this] { lbWeeksClickCheck(); });
  connect(deDir, &QLineEdit::textChanged, this, [this] { deDirChange(); });
  connect(deDirButton, &QToolButton::clicked, this, [this] { deDirButtonClick(); });
  connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Runs last, since it uses the widget pointers set above and its setText call can already reach
  // deDirChange.
  FormCreate();
}

TSaveDataWin::~TSaveDataWin() = default;

void TSaveDataWin::FormCreate() {
  // A fixed dialog: the size its layout needs at the font of the day, never below the form's.
  FitWindowToLayout(this, QSize(265, 233));
  setFixedSize(size());
  KeepWindowPlace(this, kPlace, false, false);
  deDir->setText(ToQ(Ini.LastWriteDataDir));
  {
    // Setting check states and data emits itemChanged, which would run the check on a half-filled
    // list; one call at the end replaces those.
    const QSignalBlocker block(lbWeeks);
    lbWeeks->clear();
    for (const TWeekBoxEntry& week : FWeeks) {
      auto* item = new QListWidgetItem(ToQ(week.text), lbWeeks);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
      item->setData(kMondayRole, week.monday);
      item->setData(kListedRole, week.listed);
    }
    // An index outside the list, such as -1, leaves every week unticked, so OK starts disabled.
    if (FShownWeek >= 0 && FShownWeek < lbWeeks->count()) {
      lbWeeks->setCurrentRow(FShownWeek);
      lbWeeks->item(FShownWeek)->setCheckState(Qt::Checked);
    }
  }
  FClearMode = false;
  lbWeeksClickCheck();
}

void TSaveDataWin::lbWeeksClickCheck() {
  bool any = false;
  for (int i = 0; i < lbWeeks->count() && !any; ++i) any = lbWeeks->item(i)->checkState() == Qt::Checked;
  deDir->setEnabled(any);
  deDirButton->setEnabled(any);
  // Clearing needs only a tick; saving also needs the folder to exist.
  bOK->setEnabled(any && (FClearMode || plat::DirectoryExists(DirText())));
}

// Ticks are not looked at here because the folder field is disabled while no week is ticked.
void TSaveDataWin::deDirChange() { bOK->setEnabled(plat::DirectoryExists(DirText())); }

void TSaveDataWin::deDirButtonClick() {
  QString directory = deDir->text();
  if (plat::SelectDirectory(QStringLiteral("Выберите каталог"), directory, this)) deDir->setText(directory);
}

void TSaveDataWin::bOKClick() {
  Ini.LastWriteDataDir = DirText();
  accept();
}

void TSaveDataWin::SetClearMode() {
  setWindowTitle(QStringLiteral("Очистить данные"));
  const int spacing = layout()->spacing();
  // Heights of 23 and 17 with a spacing of 6 take 23 + 17 + 12 = 52 pixels off the window. Each
  // call takes this off again, so call it once, after construction, as FormCreate resets the mode.
  const int dy = deDir->height() + lDir->height() + 2 * spacing;
  lDir->hide();
  deDir->hide();
  deDirButton->hide();
  setFixedSize(width(), height() - dy);
  FClearMode = true;
  lbWeeksClickCheck();
}

std::vector<TDateTime> TSaveDataWin::TickedWeeks() const {
  std::vector<TDateTime> mondays;
  for (int i = 0; i < lbWeeks->count(); ++i) {
    const QListWidgetItem* item = lbWeeks->item(i);
    // With rows 0 and 2 ticked and row 2 not listed, only the Monday of row 0 is returned.
    if (item->checkState() == Qt::Checked && item->data(kListedRole).toBool())
      mondays.push_back(item->data(kMondayRole).toDouble());
  }
  return mondays;
}

std::string TSaveDataWin::DirText() const { return FromQ(deDir->text()); }
