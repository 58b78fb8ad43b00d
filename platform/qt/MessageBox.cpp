/*
 * Turns each way of asking for a message box into a MessageRequest and passes it to Run(), which
 * picks who answers. An installed answerer comes first; without one a real QMessageBox is shown if
 * RealDialogsAllowed() agrees, else the process aborts. Buttons travel as Windows ID codes
 * throughout and become Qt buttons only inside ShowRealBox(), which maps the clicked one back. The
 * answerer is one slot shared by the whole process, so ScopedMessageAnswers objects must be undone
 * in reverse order.
 */
#include "MessageBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTranslator>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace plat {

namespace {

// Returns a reference to the one slot, created at first use, so that Run() and SetAnswerer() work
// on the same function.
MessageAnswerer& CurrentMessageAnswerer() {
  static MessageAnswerer answerer;
  return answerer;
}

QMessageBox::Icon QtIcon(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::Error: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

// NoButton marks a code without a standard Qt button, such as IDTRYAGAIN and IDCONTINUE;
// ShowRealBox() then makes the button itself.
QMessageBox::StandardButton QtButton(int code) {
  switch (code) {
    case IDOK: return QMessageBox::Ok;
    case IDCANCEL: return QMessageBox::Cancel;
    case IDABORT: return QMessageBox::Abort;
    case IDRETRY: return QMessageBox::Retry;
    case IDIGNORE: return QMessageBox::Ignore;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
    default: return QMessageBox::NoButton;
  }
}

bool Has(const std::vector<int>& codes, int code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The button that Escape and the close box stand for, chosen as Qt chooses it (Cancel, a
// lone button, the Abort button, the No button), so the answer matches what the user gets.
int EscapeCode(const std::vector<int>& codes) {
  if (Has(codes, IDCANCEL)) return IDCANCEL;
  if (codes.size() == 1) return codes.front();
  if (Has(codes, IDABORT)) return IDABORT;
  if (Has(codes, IDNO)) return IDNO;
  return 0;
}

// Needs an application object that has already chosen its platform; RealDialogsAllowed() checks
// for one before calling this.
bool Headless() {
  const QString platform = QGuiApplication::platformName();
  return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

int ShowRealBox(const MessageRequest& request) {
  QWidget* parent = request.parent ? request.parent : QApplication::activeWindow();
  QMessageBox box(QtIcon(request.icon), request.caption, request.text, QMessageBox::NoButton, parent);
  // Without this Qt guesses the format, and a text that looks like HTML would be rendered as
  // markup instead of shown literally.
  box.setTextFormat(Qt::PlainText);
  // Blocks the parent window instead of the whole application; with no parent, exec() makes the
  // box application-modal.
  if (parent) box.setWindowModality(Qt::WindowModal);

  // Pairs each Qt button with its code, since buttons added by text have no standard value to
  // translate back from.
  std::vector<std::pair<QAbstractButton*, int>> buttons;
  for (int code : request.buttons) {
    QAbstractButton* button = nullptr;
    if (const QMessageBox::StandardButton standard = QtButton(code); standard != QMessageBox::NoButton) {
      button = box.addButton(standard);
    } else if (code == IDTRYAGAIN) {
      // Borrows Qt's own wording for Retry, so the label follows the translator that
      // InstallQtTranslator() installs.
      button = box.addButton(QCoreApplication::translate("QPlatformTheme", "Retry"), QMessageBox::AcceptRole);
    } else if (code == IDCONTINUE) {
      button = box.addButton(QStringLiteral("Продолжить"), QMessageBox::AcceptRole);
    }
    if (button) buttons.emplace_back(button, code);
  }
  for (const auto& [button, code] : buttons) {
    if (code == request.defaultButton) {
      if (auto* push = qobject_cast<QPushButton*>(button)) box.setDefaultButton(push);
    }
    if (code == EscapeCode(request.buttons)) box.setEscapeButton(button);
  }

  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  for (const auto& [button, code] : buttons)
    if (button == clicked) return code;
  // Reached when the box ended without one of the buttons above; the answer is then the one Escape
  // would give.
  return EscapeCode(request.buttons);
}

int Run(const MessageRequest& request) {
  if (MessageAnswerer& answerer = CurrentMessageAnswerer()) {
    // A copy, so an answerer that replaces itself while answering stays alive meanwhile.
    const MessageAnswerer current = answerer;
    // The code goes back to the caller unchecked, even if the request has no such button.
    return current(request);
  }
  if (!RealDialogsAllowed()) {
    AbortUnansweredDialog("a message box would be shown", request.caption + QStringLiteral(": ") + request.text);
  }
  return ShowRealBox(request);
}

}  // namespace

QString CaptionError() { return QStringLiteral("Ошибка"); }
QString CaptionAttention() { return QStringLiteral("Внимание"); }
QString CaptionWarning() { return QStringLiteral("Предупреждение"); }
QString CaptionHint() { return QStringLiteral("Подсказка"); }

// Callers take front() of the result as the fallback default, so every named set must list at
// least one code.
std::vector<int> ButtonCodes(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::Ok: return {IDOK};
    case MsgButtons::OkCancel: return {IDOK, IDCANCEL};
    case MsgButtons::AbortRetryIgnore: return {IDABORT, IDRETRY, IDIGNORE};
    case MsgButtons::YesNoCancel: return {IDYES, IDNO, IDCANCEL};
    case MsgButtons::YesNo: return {IDYES, IDNO};
    case MsgButtons::RetryCancel: return {IDRETRY, IDCANCEL};
    case MsgButtons::CancelTryContinue: return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
  }
  return {};
}

// Fills in buttons, icon and default button only; text, caption and parent are left to the caller.
// For flags 0x124 the type is 4 (Yes/No), the icon bits 0x20 give Question, and the default index
// 1 gives IDNO.
bool RequestFromFlags(std::uint32_t flags, MessageRequest& request) {
  const std::uint32_t type = flags & MB_TYPEMASK;
  // Types 7 to 15 are refused before the request is touched, which also keeps the cast below
  // within the enum.
  if (type > static_cast<std::uint32_t>(MsgButtons::CancelTryContinue)) return false;
  request.buttons = ButtonCodes(static_cast<MsgButtons>(type));
  switch (flags & MB_ICONMASK) {
    case MB_ICONHAND: request.icon = MsgIcon::Error; break;
    case MB_ICONQUESTION: request.icon = MsgIcon::Question; break;
    case MB_ICONEXCLAMATION: request.icon = MsgIcon::Warning; break;
    case MB_ICONASTERISK: request.icon = MsgIcon::Information; break;
    default: request.icon = MsgIcon::None; break;
  }
  // A default button past the last one falls back to the first, as Windows does.
  const std::size_t index = (flags & MB_DEFMASK) >> 8;
  // With MB_YESNO and MB_DEFBUTTON3 the index is 2 but there are two buttons, so IDYES becomes the
  // default.
  request.defaultButton = index < request.buttons.size() ? request.buttons[index] : request.buttons.front();
  return true;
}

int MessageDlg(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons,
               int defaultButton, QWidget* parent) {
  MessageRequest request;
  request.text = text;
  request.caption = caption;
  request.buttons = ButtonCodes(buttons);
  request.icon = icon;
  // No button has code 0, so the 0 that callers pass for "no preference" ends up here as the first
  // button.
  request.defaultButton = Has(request.buttons, defaultButton) ? defaultButton : request.buttons.front();
  request.parent = parent;
  return Run(request);
}

int MessageBoxFlags(const QString& text, const QString& caption, std::uint32_t flags, QWidget* parent) {
  MessageRequest request;
  // 0 is not the code of any button, so callers can tell refused flags from a real answer.
  if (!RequestFromFlags(flags, request)) return 0;
  request.text = text;
  request.caption = caption;
  request.parent = parent;
  return Run(request);
}

void ShowWriteError(const QString& fileName, QWidget* parent) {
  MessageDlg(QStringLiteral("Unable to write to %1").arg(fileName), CaptionError(), MsgIcon::Error, MsgButtons::Ok, 0,
             parent);
}

void ShowMessage(const QString& text, QWidget* parent) {
  MessageRequest request;
  request.text = text;
  request.caption = QGuiApplication::applicationDisplayName();
  request.buttons = {IDOK};
  request.defaultButton = IDOK;
  request.parent = parent;
  // Lets an answerer tell this box from an ordinary OK box; the real box looks the same either
  // way.
  request.plain = true;
  Run(request);
}

MessageAnswerer MessageBoxService::SetAnswerer(MessageAnswerer answerer) {
  return std::exchange(CurrentMessageAnswerer(), std::move(answerer));
}

bool MessageBoxService::HasAnswerer() { return static_cast<bool>(CurrentMessageAnswerer()); }

ScopedMessageAnswers::ScopedMessageAnswers(std::deque<int> answers) : answers_(std::move(answers)) {
  // Used codes are popped, so Queue() may add more between boxes. Requests are recorded before
  // answering, including those that fall back to the default button.
  previous_ = MessageBoxService::SetAnswerer([this](const MessageRequest& request) {
    requests_.push_back(request);
    if (answers_.empty()) return request.defaultButton;
    const int answer = answers_.front();
    answers_.pop_front();
    return answer;
  });
}

ScopedMessageAnswers::~ScopedMessageAnswers() { MessageBoxService::SetAnswerer(std::move(previous_)); }

bool InstallQtTranslator() {
  // The application owns the translator, and QPointer turns null when it is deleted, so a later
  // application object gets its own installation. A failed attempt leaves this null and can be
  // repeated.
  static QPointer<QTranslator> installed;
  if (installed) return true;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  auto* translator = new QTranslator(app);
  if (!translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return false;
  }
  installed = translator;
  return true;
}

bool RealDialogsAllowed() {
  // The cast fails for a missing application and for a non-widget one alike; neither can show a
  // QMessageBox.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
  if (!Headless()) return true;
  // Only the first character is looked at, and the variable matters only on the offscreen and
  // minimal platforms.
  const char* allow = std::getenv("VIDORRA_ALLOW_OFFSCREEN_DIALOGS");
  return allow && allow[0] == '1';
}

void AbortUnansweredDialog(const char* what, const QString& details) {
  std::fprintf(stderr,
               "\nFATAL: %s with nobody to answer it (%s): %s\n"
               "Answer it in the test (answerer or recorder), or set VIDORRA_ALLOW_OFFSCREEN_DIALOGS=1.\n",
               what,
               qobject_cast<QApplication*>(QCoreApplication::instance()) ? "offscreen platform" : "no GUI application",
               details.toLocal8Bit().constData());
  // abort() need not flush open streams, so the message is pushed out first.
  std::fflush(stderr);
  std::abort();
}

}  // namespace plat
