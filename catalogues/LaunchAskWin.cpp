#include "LaunchAskWin.h"

#include <QApplication>
#include <QPushButton>
#include <QStyle>

#include "LaunchPermits.h"
#include "QtText.h"
#include "Reminders.h"
#include "WindowFit.h"
#include "ui_LaunchAskWin.h"

namespace {

// The reminder named in the question: its text on one line, cut when long.
QString ReminderName(const std::string& reminderText) {
  TReminder r;
  r.FText = reminderText;
  QString text = ToQ(RemindTextColumn(r)).simplified();
  if (text.size() > 80) text = text.left(80) + QStringLiteral("...");
  return text;
}

}  // namespace

TLaunchAskWin::TLaunchAskWin(const std::string& launchText, const std::string& reminderText, QWidget* parent)
    : QDialog(parent), ui(new Ui::TLaunchAskWin), FLaunchText(launchText) {
  ui->setupUi(this);
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setWindowModality(Qt::NonModal);
  setAttribute(Qt::WA_DeleteOnClose);
  const int icon = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  ui->lIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(icon, icon));

  const TLaunchTarget target = LaunchTargetOf(launchText);
  const QString program = QString::fromStdString(target.Program.string());
  const QString parameters = target.Parameters.empty() ? QStringLiteral("Без параметров")
                                                       : QStringLiteral("Параметры: ") + ToQ(target.Parameters);
  ui->lQuestion->setText(QStringLiteral("Напоминание «%1» хочет запустить программу:\n%2\n%3\n\n"
                                        "Разрешить этот запуск? Ответ запомнится для этой программы "
                                        "с этими параметрами; без разрешения напоминание только покажется.")
                             .arg(ReminderName(reminderText), program, parameters));
  connect(ui->bYes, &QPushButton::clicked, this, &TLaunchAskWin::bYesClick);
  connect(ui->bNo, &QPushButton::clicked, this, &TLaunchAskWin::bNoClick);
  FitWindowToLayout(this, QSize(300, 120), QSize(420, 0));
}

TLaunchAskWin::~TLaunchAskWin() = default;

QString TLaunchAskWin::Question() const { return ui->lQuestion->text(); }

void TLaunchAskWin::bYesClick() { Answer(true); }

void TLaunchAskWin::bNoClick() { Answer(false); }

void TLaunchAskWin::Answer(bool allowed) {
  // Taken first: one question gets one answer, however often a button is pressed before it
  // has gone.
  const auto answer = std::move(OnAnswer);
  OnAnswer = nullptr;
  close();
  if (answer) answer(allowed);
}

// ---- The launches of fired reminders -----------------------------------------------------

TReminderLaunches::TReminderLaunches(std::function<void(const std::string& text)> run, QWidget* owner)
    : FRun(std::move(run)), FOwner(owner) {}

TReminderLaunches::~TReminderLaunches() {
  // An open question goes unanswered: nothing runs and nothing is remembered.
  for (auto& [text, question] : FAsking)
    if (question) {
      question->OnAnswer = nullptr;
      delete question.data();
    }
}

void TReminderLaunches::Fire(const std::string& launchText, const std::string& reminderText) {
  if (LaunchTargetOf(launchText).Program.empty()) return;
  switch (LaunchVerdict(launchText)) {
    case TLaunchVerdict::Allowed:
      if (FRun) FRun(launchText);
      return;
    case TLaunchVerdict::Refused: return;
    case TLaunchVerdict::Unasked: break;
  }
  QPointer<TLaunchAskWin>& open = FAsking[launchText];
  if (open) return;
  auto* question = new TLaunchAskWin(launchText, reminderText, FOwner);
  question->OnAnswer = [this, launchText](bool allowed) {
    // A Yes runs the launch now even when the answer could not be kept; it is then asked
    // about again the next time.
    RememberLaunch(launchText, allowed);
    if (allowed && FRun) FRun(launchText);
  };
  open = question;
  question->show();
  question->raise();
  question->activateWindow();
}

std::vector<TLaunchAskWin*> TReminderLaunches::Questions() const {
  std::vector<TLaunchAskWin*> open;
  for (const auto& [text, question] : FAsking)
    if (question) open.push_back(question.data());
  return open;
}
