#include "LaunchAskWin.h"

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

QString LaunchQuestion(const TLaunchTarget& target, const std::string& reminderText) {
  QString program = QString::fromStdString(target.Program.string());
  // A link is named with the file it leads to: that file is what the answer is bound to.
  if (target.File.Exists() && target.File.Real != target.Program)
    program += QStringLiteral("\n(ссылка на %1)").arg(QString::fromStdString(target.File.Real.string()));
  const QString parameters = target.Parameters.empty() ? QStringLiteral("Без параметров")
                                                       : QStringLiteral("Параметры: ") + ToQ(target.Parameters);
  return QStringLiteral("Напоминание «%1» хочет запустить программу:\n%2\n%3\n\n"
                        "Разрешить этот запуск? Ответ запомнится для этой программы с этими параметрами, "
                        "пока файл программы не изменится; без разрешения напоминание только покажется.")
      .arg(ReminderName(reminderText), program, parameters);
}

// What one question is about: the same program with the same parameters is asked once.
std::string LaunchKey(const TLaunchTarget& target) {
  std::string key = target.Program.native();
  key.push_back('\0');
  key += target.Parameters;
  return key;
}

}  // namespace

TLaunchAskWin::TLaunchAskWin(const TLaunchTarget& target, const std::string& reminderText, QWidget* parent)
    : TPermitAskWin(QStringLiteral("Запуск программы"), LaunchQuestion(target, reminderText), parent),
      FTarget(target) {}

// ---- The launches of fired reminders -----------------------------------------------------

TReminderLaunches::TReminderLaunches(std::function<void(const TLaunchTarget&)> run, QWidget* owner)
    : FRun(std::move(run)), FOwner(owner) {}

TReminderLaunches::~TReminderLaunches() {
  // An open question goes unanswered: nothing runs and nothing is remembered.
  const auto open = std::move(FAsking);
  FAsking.clear();
  for (const auto& [key, asking] : open)
    if (asking.Question) {
      QObject::disconnect(asking.Question.data(), nullptr, nullptr, nullptr);
      delete asking.Question.data();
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
  const std::string key = LaunchKey(target);
  if (const auto open = FAsking.find(key); open != FAsking.end() && open->second.Question) return;
  auto* question = new TLaunchAskWin(target, reminderText, FOwner);
  TAsking& asking = FAsking[key] = TAsking{question, question, {}};
  // Both connections go with the question; this object cuts them when it goes first.
  QObject::connect(question, &TPermitAskWin::answered,
                   [this, key, target](bool allowed) { Answered(key, target, allowed); });
  // However the question ends, it is no longer open.
  asking.Ended = QObject::connect(question, &QObject::destroyed, [this, key](QObject* window) {
    const auto at = FAsking.find(key);
    if (at != FAsking.end() && at->second.Window == window) FAsking.erase(at);
  });
  question->show();
  question->raise();
  question->activateWindow();
}

void TReminderLaunches::Answered(const std::string& key, const TLaunchTarget& target, bool allowed) {
  // The answered window closes later, maybe after this object: it reports its end to no one.
  if (const auto at = FAsking.find(key); at != FAsking.end()) {
    QObject::disconnect(at->second.Ended);
    FAsking.erase(at);
  }
  // The answer is kept for the file as the question showed it. A Yes runs that launch now,
  // even when the answer could not be kept (it is then asked about again the next time),
  // but not when the program file changed while the question was open: that file was never
  // shown, and the next time asks about it.
  RememberLaunch(target, allowed);
  if (allowed && FRun && FileIdentityOf(target.Program) == target.File) FRun(target);
}

std::vector<TLaunchAskWin*> TReminderLaunches::Questions() const {
  std::vector<TLaunchAskWin*> open;
  for (const auto& [key, asking] : FAsking)
    if (asking.Question) open.push_back(asking.Question.data());
  return open;
}
