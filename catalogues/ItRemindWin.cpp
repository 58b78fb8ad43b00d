#include "ItRemindWin.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QLocale>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>

#include "Dates.h"
#include "FileDialogs.h"
#include "Folders.h"
#include "ImageLists.h"
#include "LaunchPermits.h"
#include "MessageBox.h"
#include "Spelling1251.h"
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

// The width the date box needs to show every date of a year whole. The box's own size is
// made for its earliest and latest dates only, which are not its widest in a long form
// with the weekday's name ("воскресенье, 20 сентября 2026 г.").
int ItRemindDateWidth(const QDateEdit* box) {
  const QFontMetrics metrics = box->fontMetrics();
  const QLocale locale = box->locale();
  const QString format = box->displayFormat();
  const auto advance = [&](const QDate& date) { return metrics.horizontalAdvance(locale.toString(date, format) + u' '); };
  // What the box adds around its text: its size less the text it was sized for.
  const int sized = std::max(advance(box->minimumDate()), advance(box->maximumDate()));
  const int around = box->sizeHint().width() - sized;
  int widest = 0;
  const QDate first(2024, 1, 1);
  for (QDate date = first; date.year() == first.year(); date = date.addDays(1)) widest = std::max(widest, advance(date));
  return widest + around;
}

// The width a file box needs to show its whole text beside its browse button, but no more
// than `most`.
int ItRemindFileWidth(const QLineEdit* box, int most) {
  const QFontMetrics metrics = box->fontMetrics();
  // A line box is sized for 17 "x" and what it keeps around them (margins, frame, buttons).
  const int around = box->sizeHint().width() - 17 * metrics.horizontalAdvance(QLatin1Char('x'));
  return std::min(metrics.horizontalAdvance(box->text()) + around + 1, most);
}

}  // namespace

TItRemindWin::TItRemindWin(QWidget* parent) : QDialog(parent), ui(new Ui::TItRemindWin) {
  ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  KeepWindowPlace(this, kItRemindWinPlaceName, false, false);

  const QLocale russian(QLocale::Russian, QLocale::Russia);
  ui->dtDate->setLocale(russian);
  ui->dtDate->setDisplayFormat(russian.dateFormat(QLocale::LongFormat));
  ui->dtDate->setMinimumWidth(ItRemindDateWidth(ui->dtDate));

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
  for (QLineEdit* box : {ui->feSound, ui->feLaunch})
    connect(box, &QLineEdit::textChanged, this, [this, box] { FitFileBox(box); });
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
  // The rows are added at the bottom: a window opened low on the screen would grow past it.
  if (show) KeepOnScreen();
}

void TItRemindWin::KeepOnScreen() {
  if (!isVisible()) return;
  layout()->activate();
  ApplyFormPos(this, WindowFormPos(this), false);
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
  if (!CheckSpelling()) return;
  // A launch the user set or changed here is the user's own: it runs without a question,
  // for the program file as it is now. One that came in (Prefill) and was left as it came
  // is still asked about when it fires.
  const bool launchChanged = ui->cbLaunch->isChecked() != FReminder.FLaunch ||
                             ui->feLaunch->text() != ToQ(FReminder.FLaunchFile);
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
  if (r.FLaunch && launchChanged) RememberLaunch(r.FLaunchFile, true);
  // An automatic favourite alert that the user edits becomes the user's own reminder.
  r.FFavorite = -1;
  accept();
}

bool TItRemindWin::CheckSpelling() {
  struct TTypedText {
    QString label;
    QWidget* box;
    QString text;
  };
  const TTypedText texts[] = {
      {QStringLiteral("Текст"), ui->mText, ui->mText->toPlainText()},
      {QStringLiteral("Звук"), ui->feSound, ui->cbSound->isChecked() ? ui->feSound->text() : QString()},
      {QStringLiteral("Запустить"), ui->feLaunch, ui->cbLaunch->isChecked() ? ui->feLaunch->text() : QString()},
  };
  for (const TTypedText& typed : texts) {
    if (plat::CheckSpelling1251(typed.label, QStringLiteral("напоминания"), QStringLiteral("файла напоминаний"),
                                typed.text, this))
      continue;
    if (typed.box->isVisibleTo(this)) typed.box->setFocus();
    return false;
  }
  return true;
}

void TItRemindWin::FitFileBox(QLineEdit* box) {
  // A file box has its row to itself beside its test button: it may take what the screen
  // leaves beside the button, the window's margins and a frame.
  const QScreen* shownOn = screen();
  const QRect room = shownOn ? shownOn->availableGeometry() : QRect(0, 0, 1024, 768);
  const QMargins margins = layout()->contentsMargins();
  const int beside = std::max(ui->sbTestSound->sizeHint().width(), ui->sbTestLaunch->sizeHint().width()) +
                     std::max(ui->moreRows->horizontalSpacing(), 0) + margins.left() + margins.right() + 16;
  const int needed = ItRemindFileWidth(box, std::max(200, room.width() - beside));
  if (needed <= box->minimumWidth()) return;
  box->setMinimumWidth(needed);
  // Grown to the right, the window is moved back onto the screen.
  KeepOnScreen();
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
