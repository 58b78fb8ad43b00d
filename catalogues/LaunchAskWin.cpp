#include "LaunchAskWin.h"

#include <QEvent>

#include "AlertRemWin.h"
#include "Encoding.h"
#include "QtText.h"
#include "Reminders.h"

namespace {

// The reminder named in the question: its text on one line, cut when long.
QString ReminderName(const std::string& reminderText) {
  TReminder r;
  r.FText = reminderText;
  QString text = ToQ(RemindTextColumn(r)).simplified();
  if (text.size() > 80) text = text.left(80) + QStringLiteral("...");
  return text;
}

// A file-system path as the question shows it: a name cannot add lines of its own.
QString ShownPath(const std::filesystem::path& path) {
  return QString::fromStdString(plat::EscapeFsNameControls(path.native()));
}

QString LaunchQuestion(const TLaunchTarget& target, const std::string& reminderText) {
  QString program = ShownPath(target.Program);
  // A link is named with the file it leads to: that file is what the answer is bound to.
  if (target.File.Exists() && target.File.Real != target.Program)
    program += QStringLiteral("\n(ссылка на %1)").arg(ShownPath(target.File.Real));
  const QString parameters = target.Parameters.empty()
                                 ? QStringLiteral("Без параметров")
                                 : QStringLiteral("Параметры: ") + ToQ(plat::EscapeControlChars(target.Parameters));
  return QStringLiteral("Напоминание «%1» хочет запустить программу:\n%2\n%3\n\n"
                        "Разрешить этот запуск? Ответ запомнится для этой программы с этими параметрами, "
                        "пока файл программы не изменится; без разрешения напоминание только покажется.")
      .arg(ReminderName(reminderText), program, parameters);
}

}  // namespace

TLaunchAskWin::TLaunchAskWin(const TLaunchTarget& target, const std::string& reminderText, QWidget* parent)
    : TPermitAskWin(QStringLiteral("Запуск программы"), LaunchQuestion(target, reminderText), parent),
      FTarget(target) {}

// ---- The launches of fired reminders -----------------------------------------------------

TReminderLaunches::TReminderLaunches(std::function<void(const TLaunchTarget&)> run, QWidget* owner)
    : FRun(std::move(run)), FOwner(owner) {
  if (FOwner) FOwner->installEventFilter(&FReceiver);
}

TReminderLaunches::~TReminderLaunches() {
  // An open question goes unanswered: nothing runs and nothing is remembered.
  const auto open = std::move(FAsking);
  FAsking.clear();
  for (const auto& [key, question] : open) {
    QObject::disconnect(question, nullptr, nullptr, nullptr);
    delete question;
  }
}

void TReminderLaunches::Fire(const std::string& launchText, const std::string& reminderText) {
  const TLaunchTarget target = LaunchTargetOf(launchText);
  if (target.Program.empty()) return;
  switch (LaunchVerdict(target)) {
    case TLaunchVerdict::Allowed:
      if (FRun) FRun(target);
      return;
    case TLaunchVerdict::Refused: return;
    case TLaunchVerdict::Unasked: break;
  }
  // The same program with the same parameters is asked about once at a time.
  const std::string key = LaunchSubject(target);
  const auto asking = FAsking.find(key);
  if (asking != FAsking.end() && asking->second->IsOpen()) return;
  // The alert window is made after the main window: it is watched from its first reminder.
  if (AlertRemWin != nullptr && FAlertWindow != AlertRemWin) {
    if (FAlertWindow) FAlertWindow->removeEventFilter(&FReceiver);
    FAlertWindow = AlertRemWin;
    FAlertWindow->installEventFilter(&FReceiver);
  }
  QWidget* owner = OwnerNow();
  auto* question = new TLaunchAskWin(target, reminderText, owner);
  FAsking[key] = question;
  QObject::connect(question, &TPermitAskWin::answered, &FReceiver,
                   [this, key, target](bool allowed) { Answered(key, target, allowed); });
  // However the question ends, it is no longer open.
  QObject::connect(question, &QObject::destroyed, &FReceiver, [this, key](QObject* window) {
    const auto at = FAsking.find(key);
    if (at != FAsking.end() && static_cast<QObject*>(at->second) == window) FAsking.erase(at);
  });
  question->MoveOver(owner);
}

namespace {
// A window manager shows no dialog of a window that is not on the screen (a minimized one
// takes its dialogs down with it).
bool ShowsOnScreen(const QWidget* window) { return window != nullptr && window->isVisible() && !window->isMinimized(); }
}  // namespace

QWidget* TReminderLaunches::OwnerNow() const {
  // The alert window shows the reminder that wants the launch; over the main window the
  // question would go under it whenever it comes up.
  if (ShowsOnScreen(FAlertWindow)) return FAlertWindow;
  if (ShowsOnScreen(FOwner)) return FOwner;
  // Nothing of the program is on the screen: a window of its own, so it is seen all the same.
  return nullptr;
}

void TReminderLaunches::FollowWindows() {
  QWidget* owner = OwnerNow();
  for (const auto& [key, question] : FAsking)
    if (question->IsOpen() && question->parentWidget() != owner) question->MoveOver(owner);
}

bool TReminderLaunches::TReceiver::eventFilter(QObject* watched, QEvent* event) {
  // The alert window shown would cover the questions over the main window; a window hidden
  // or minimized would take those over it out of sight.
  const QEvent::Type type = event->type();
  if ((watched == FLaunches.FAlertWindow || watched == FLaunches.FOwner) &&
      (type == QEvent::Show || type == QEvent::Hide || type == QEvent::WindowStateChange))
    FLaunches.FollowWindows();
  return QObject::eventFilter(watched, event);
}

void TReminderLaunches::Answered(const std::string& key, const TLaunchTarget& target, bool allowed) {
  FAsking.erase(key);
  // The answer is kept for the file as the question showed it. A Yes runs that launch now,
  // even when the answer could not be kept (it is then asked about again the next time),
  // but not when the program file changed while the question was open: that file was never
  // shown, and the next time asks about it.
  RememberLaunch(target, allowed);
  if (allowed && FRun && IsLaunchAsHashed(target)) FRun(target);
}

std::vector<TLaunchAskWin*> TReminderLaunches::Questions() const {
  std::vector<TLaunchAskWin*> open;
  // A question closed a moment ago waits only to be deleted: it answers nothing any more.
  for (const auto& [key, question] : FAsking)
    if (question->IsOpen()) open.push_back(question);
  return open;
}
