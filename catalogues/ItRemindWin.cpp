#include "ItRemindWin.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QLocale>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

#include "Dates.h"
#include "FileDialogs.h"
#include "Folders.h"
#include "ImageLists.h"
#include "LaunchPermits.h"
#include "MessageBox.h"
#include "QtText.h"
#include "ReminderHooks.h"
#include "Settings.h"
#include "Strs.h"
#include "WholeFrame.h"
#include "WindowPlace.h"
#include "ui_ItRemindWin.h"

TItRemindWin* ItRemindWin = nullptr;

namespace {

constexpr const char* kItRemindWinPlaceName = "Reminder\\Item";

QDate ToQDate(TDateTime date) {
  int y = 0, m = 0, d = 0;
  plat::DecodeDate(date, y, m, d);
  return QDate(y, m, d);
}

TDateTime FromQDate(const QDate& date) { return plat::EncodeDate(date.year(), date.month(), date.day()); }

// The window the editor opens over: its owner when that is on the screen (the reminder list
// is often hidden when the main window's menu opens the editor), else the window the user
// works in; null for the middle of the screen.
QWidget* ItRemindWinOwner(const QWidget* editor) {
  const auto shown = [editor](QWidget* w) { return w && w != editor && w->isVisible() && !w->isMinimized(); };
  if (QWidget* parent = editor->parentWidget(); parent && shown(parent->window())) return parent->window();
  if (QWidget* active = QApplication::activeWindow(); shown(active)) return active;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(w) && shown(w)) return w;
  return nullptr;
}

}  // namespace

TItRemindWin::TItRemindWin(QWidget* parent) : QDialog(parent), ui(new Ui::TItRemindWin) {
  ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  KeepWindowPlace(this, kItRemindWinPlaceName, false, false);

  const QLocale russian(QLocale::Russian, QLocale::Russia);
  ui->dtDate->setLocale(russian);
  ui->dtDate->setDisplayFormat(russian.dateFormat(QLocale::LongFormat));

  for (int minute = 0; minute < 1440; minute += 30)
    ui->cbTime->addItem(ToQ(PadZeros(std::to_string(minute / 60), 2) + ":" + PadZeros(std::to_string(minute % 60), 2)));
  for (int day = 1; day <= 7; ++day) ui->cbWeek->addItem(ToQ(DayShortNames(day)));

  ui->rbOne->setProperty("Tag", 1);
  ui->rbEveryDay->setProperty("Tag", 2);
  ui->rbWeekDay->setProperty("Tag", 3);
  for (QRadioButton* rb : {ui->rbOne, ui->rbEveryDay, ui->rbWeekDay})
    connect(rb, &QRadioButton::toggled, this, [this](bool on) {
      if (on) rbButsClick();
    });
  connect(ui->cbSound, &QCheckBox::toggled, this, &TItRemindWin::cbSoundClick);
  connect(ui->cbLaunch, &QCheckBox::toggled, this, &TItRemindWin::cbLaunchClick);
  connect(ui->sbTestSound, &QToolButton::clicked, this, &TItRemindWin::sbTestSoundClick);
  connect(ui->sbTestLaunch, &QToolButton::clicked, this, &TItRemindWin::sbTestLaunchClick);
  connect(ui->tbMore, &QToolButton::clicked, this, &TItRemindWin::tbMoreClick);
  connect(ui->bOK, &QPushButton::clicked, this, &TItRemindWin::bOKClick);
  connect(ui->bCancel, &QPushButton::clicked, this, &TItRemindWin::reject);
  KeepFrameWhole(ui->mText);
  ui->sbTestSound->setIcon(ImageMainIcon(imSound));
  ui->sbTestLaunch->setIcon(ImageMainIcon(imLaunch));

  // The file edits' browse buttons.
  QAction* browseSound = ui->feSound->addAction(ImageMainIcon(imOpenWeek), QLineEdit::TrailingPosition);
  browseSound->setObjectName(QStringLiteral("feSoundBrowse"));
  connect(browseSound, &QAction::triggered, this,
          [this] { Browse(ui->feSound, QStringLiteral("Звуки (*.wav)|*.wav|Все файлы (*.*)|*.*")); });
  QAction* browseLaunch = ui->feLaunch->addAction(ImageMainIcon(imOpenWeek), QLineEdit::TrailingPosition);
  browseLaunch->setObjectName(QStringLiteral("feLaunchBrowse"));
  connect(browseLaunch, &QAction::triggered, this,
          [this] { Browse(ui->feLaunch, QStringLiteral("Программы (*.exe)|*.exe|Все файлы (*.*)|*.*")); });

  SetDate(plat::Date());
  AddTimeChoice(RemindTimeText(plat::Time()));
  const int shown = ReminderHooks().ShownDay ? ReminderHooks().ShownDay() : DayOfWeekMon(plat::Date());
  SetWeekDay(shown);

  ui->tbMore->setChecked(Ini.MoreRemind);
  More(Ini.MoreRemind);

  ui->cbSound->setChecked(Ini.IsSound);
  ui->feSound->setText(ToQ(Ini.Sound));
  ui->cbLaunch->setChecked(false);
  ui->feLaunch->clear();
  rbButsClick();
  cbSoundClick();
  cbLaunchClick();
}

TItRemindWin::~TItRemindWin() {
  if (ItRemindWin == this) ItRemindWin = nullptr;
}

void TItRemindWin::SetDate(TDateTime date) { ui->dtDate->setDate(ToQDate(date)); }

void TItRemindWin::AddTimeChoice(const std::string& timeText) {
  const QString text = ToQ(timeText);
  int at = 0;
  while (at < ui->cbTime->count() && ui->cbTime->itemText(at) <= text) ++at;
  ui->cbTime->insertItem(at, text);
  ui->cbTime->setCurrentIndex(at);
}

void TItRemindWin::SetText(const std::string& text) { ui->mText->setPlainText(ToQ(text)); }

void TItRemindWin::SetWeekDay(int dayIndex) {
  if (dayIndex >= 0 && dayIndex < ui->cbWeek->count()) ui->cbWeek->setCurrentIndex(dayIndex);
}

void TItRemindWin::Prefill(const TReminder& r) {
  FReminder = r;
  ui->cbTime->setEditText(ToQ(RemindTimeText(r.FTime)));
  (r.FKind == 2 ? ui->rbEveryDay : r.FKind == 3 ? ui->rbWeekDay : ui->rbOne)->setChecked(true);
  rbButsClick();
  if (r.FKind == 1) SetDate(r.FDate);
  SetWeekDay(r.FDayOfWeek);
  SetText(r.FText);
  ui->cbSound->setChecked(r.FSound);
  ui->feSound->setText(ToQ(r.FSoundFile));
  ui->cbLaunch->setChecked(r.FLaunch);
  ui->feLaunch->setText(ToQ(r.FLaunchFile));
  cbSoundClick();
  cbLaunchClick();
}

void TItRemindWin::More(bool show) {
  for (QWidget* w : std::initializer_list<QWidget*>{ui->bvLine, ui->cbSound, ui->feSound, ui->sbTestSound,
                                                    ui->cbLaunch, ui->feLaunch, ui->sbTestLaunch})
    w->setVisible(show);
  ui->tbMore->setIcon(ImageMainIcon(show ? imLess : imMore));
  ui->tbMore->setChecked(show);
  if (layout()) layout()->activate();
}

void TItRemindWin::rbButsClick() {
  ui->dtDate->setVisible(ui->rbOne->isChecked());
  ui->cbWeek->setEnabled(ui->rbWeekDay->isChecked());
}

void TItRemindWin::cbSoundClick() {
  ui->feSound->setEnabled(ui->cbSound->isChecked());
  ui->sbTestSound->setEnabled(ui->cbSound->isChecked());
}

void TItRemindWin::cbLaunchClick() {
  ui->feLaunch->setEnabled(ui->cbLaunch->isChecked());
  ui->sbTestLaunch->setEnabled(ui->cbLaunch->isChecked());
}

void TItRemindWin::sbTestSoundClick() {
  const std::string file = MakeRelativePath(FromQ(ui->feSound->text()), "");
  ui->feSound->setText(ToQ(file));
  RemindPlayWav(file);
}

void TItRemindWin::sbTestLaunchClick() {
  if (ui->feLaunch->text().trimmed().isEmpty()) return;
  const std::string file = MakeRelativePath(FromQ(ui->feLaunch->text()), "");
  ui->feLaunch->setText(ToQ(file));
  RemindRunProg(file);
}

void TItRemindWin::tbMoreClick() {
  Ini.MoreRemind = !Ini.MoreRemind;
  More(Ini.MoreRemind);
}

void TItRemindWin::bOKClick() {
  TDateTime time = 0;
  const std::string timeText = FromQ(ui->cbTime->currentText());
  if (!TryReadRemindTime(timeText, time)) {
    plat::MessageDlg(QStringLiteral("'%1' is not a valid time").arg(ui->cbTime->currentText()), plat::CaptionError(),
                     plat::MsgIcon::Error, plat::MsgButtons::Ok, 0, this);
    return;
  }
  TReminder& r = FReminder;
  r.FDate = FromQDate(ui->dtDate->date());
  r.FTime = time;
  r.FKind = ui->rbEveryDay->isChecked() ? 2 : ui->rbWeekDay->isChecked() ? 3 : 1;
  r.FDayOfWeek = std::max(ui->cbWeek->currentIndex(), 0);
  // The editor's line ends are LF; stored reminders keep CR LF, as the file folds them.
  std::string text = FromQ(ui->mText->toPlainText());
  std::string crlf;
  for (const char c : text) {
    if (c == '\n') crlf.push_back('\r');
    crlf.push_back(c);
  }
  r.FText = crlf;
  r.FSound = ui->cbSound->isChecked();
  r.FSoundFile = MakeRelativePath(FromQ(ui->feSound->text()), "");
  r.FLaunch = ui->cbLaunch->isChecked();
  r.FLaunchFile = MakeRelativePath(FromQ(ui->feLaunch->text()), "");
  // A launch confirmed here, with its row before the user, is the user's own: it runs
  // without a question. One that came from a file and was not looked at is still asked about.
  if (r.FLaunch && ui->cbLaunch->isVisibleTo(this)) RememberLaunch(r.FLaunchFile, true);
  // An automatic favourite alert that the user edits becomes the user's own reminder.
  r.FFavorite = -1;
  accept();
}

void TItRemindWin::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  cbSoundClick();
  cbLaunchClick();
}

void TItRemindWin::setVisible(bool visible) {
  // A stored place has moved the window already; the dialog's own placement would centre it
  // over a hidden owner, at the screen's corner.
  if (visible && !isVisible() && !testAttribute(Qt::WA_Moved)) adjustPosition(ItRemindWinOwner(this));
  QDialog::setVisible(visible);
}

void TItRemindWin::Browse(QLineEdit* edit, const QString& filter) {
  plat::TOpenDialog dialog;
  dialog.Filter = filter;
  dialog.InitialDir = ToQ(ProgramDir);
  dialog.FileName = edit->text();
  if (dialog.Execute(this)) edit->setText(dialog.FileName);
}
