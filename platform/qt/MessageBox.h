#pragma once
// The program's one message-box service. Every box of the program goes through here: the
// everyday form (text, caption, buttons, icon → the pressed button's code), the Windows
// flags form that plug-ins use (MB_* in, ID* out), and the plain ShowMessage box.
//
// Tests install an answerer that sees each request and returns the button to press, so no
// test ever waits on a modal box. Without one, on the offscreen platform a box aborts the
// process with a clear message instead of hanging, unless VIDORRA_ALLOW_OFFSCREEN_DIALOGS=1.
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

class QWidget;

namespace plat {

// Windows message box flags: the buttons (low 4 bits), the icon (next 4 bits) and the
// default button (bits 8..11). Other bits (modality, help, foreground...) are accepted and
// have no effect.
inline constexpr std::uint32_t MB_OK = 0x00;
inline constexpr std::uint32_t MB_OKCANCEL = 0x01;
inline constexpr std::uint32_t MB_ABORTRETRYIGNORE = 0x02;
inline constexpr std::uint32_t MB_YESNOCANCEL = 0x03;
inline constexpr std::uint32_t MB_YESNO = 0x04;
inline constexpr std::uint32_t MB_RETRYCANCEL = 0x05;
inline constexpr std::uint32_t MB_CANCELTRYCONTINUE = 0x06;
inline constexpr std::uint32_t MB_TYPEMASK = 0x0F;
inline constexpr std::uint32_t MB_ICONHAND = 0x10;
inline constexpr std::uint32_t MB_ICONERROR = MB_ICONHAND;
inline constexpr std::uint32_t MB_ICONSTOP = MB_ICONHAND;
inline constexpr std::uint32_t MB_ICONQUESTION = 0x20;
inline constexpr std::uint32_t MB_ICONEXCLAMATION = 0x30;
inline constexpr std::uint32_t MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr std::uint32_t MB_ICONASTERISK = 0x40;
inline constexpr std::uint32_t MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr std::uint32_t MB_ICONMASK = 0xF0;
inline constexpr std::uint32_t MB_DEFBUTTON1 = 0x000;
inline constexpr std::uint32_t MB_DEFBUTTON2 = 0x100;
inline constexpr std::uint32_t MB_DEFBUTTON3 = 0x200;
inline constexpr std::uint32_t MB_DEFBUTTON4 = 0x300;
inline constexpr std::uint32_t MB_DEFMASK = 0xF00;

// Button codes. They are the Windows message box results and, for the same buttons, the
// modal results of the program's own dialogs. 0 means no box was shown (bad flags).
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDTRYAGAIN = 10;
inline constexpr int IDCONTINUE = 11;

// Button sets, numbered as the Windows flags number them.
enum class MsgButtons {
  Ok = 0,
  OkCancel = 1,
  AbortRetryIgnore = 2,
  YesNoCancel = 3,
  YesNo = 4,
  RetryCancel = 5,
  CancelTryContinue = 6,
};

enum class MsgIcon { None, Error, Question, Warning, Information };

// The captions the program's boxes use.
QString CaptionError();      // "Ошибка"
QString CaptionAttention();  // "Внимание"
QString CaptionWarning();    // "Предупреждение"
QString CaptionHint();       // "Подсказка"

// One box as it would be shown.
struct MessageRequest {
  QString text;
  QString caption;
  std::vector<int> buttons;  // button codes, in the order they are shown
  MsgIcon icon = MsgIcon::None;
  int defaultButton = IDOK;  // the code of the button Enter presses
  QWidget* parent = nullptr;
  bool plain = false;  // a ShowMessage box (application title, no icon, OK)
};

// The button codes of a button set, in the order shown.
std::vector<int> ButtonCodes(MsgButtons buttons);
// The request that Windows flags describe; false for a button set Windows rejects.
bool RequestFromFlags(std::uint32_t flags, MessageRequest& request);

// Shows a box and returns the code of the pressed button. Closing a box that has a Cancel
// button gives IDCANCEL; a box with one button gives that button; a Yes/No box gives IDNO.
// defaultButton 0 makes the first button the default. A null parent means the active
// window; a box with a parent is modal to that window only.
int MessageDlg(const QString& text, const QString& caption, MsgIcon icon,
               MsgButtons buttons = MsgButtons::Ok, int defaultButton = 0, QWidget* parent = nullptr);
// The Windows form: flags as MessageBox takes them, the result as it returns it; 0 without
// a box when the flags name no known button set.
int MessageBoxFlags(const QString& text, const QString& caption, std::uint32_t flags,
                    QWidget* parent = nullptr);
// A plain box with OK, no icon and the application's title as caption.
void ShowMessage(const QString& text, QWidget* parent = nullptr);
// "Unable to write to <file>" as an error box: what every editor says when its file could
// not be replaced (the file on disk is then as it was).
void ShowWriteError(const QString& fileName, QWidget* parent = nullptr);

// Stands in for the user: sees each box and returns the code of the button to report.
using MessageAnswerer = std::function<int(const MessageRequest&)>;

class MessageBoxService {
 public:
  // Replaces the real boxes; an empty function restores them. Returns the previous one.
  static MessageAnswerer SetAnswerer(MessageAnswerer answerer);
  static bool HasAnswerer();
};

// Answers every box for the life of the object and keeps what was asked: each request in
// order, answered with the next queued code, or with the box's default button when the
// queue is empty. The answerer in place before is restored afterwards.
class ScopedMessageAnswers {
 public:
  explicit ScopedMessageAnswers(std::deque<int> answers = {});
  ~ScopedMessageAnswers();
  ScopedMessageAnswers(const ScopedMessageAnswers&) = delete;
  ScopedMessageAnswers& operator=(const ScopedMessageAnswers&) = delete;

  void Queue(int answer) { answers_.push_back(answer); }
  const std::vector<MessageRequest>& Requests() const { return requests_; }

 private:
  std::deque<int> answers_;
  std::vector<MessageRequest> requests_;
  MessageAnswerer previous_;
};

// Installs Qt's Russian translation of its own dialogs and buttons ("Да", "Нет", "Отмена")
// into the application; false when the translation file cannot be loaded (the boxes then
// speak English). Call once after the application object exists.
bool InstallQtTranslator();

// True when a real modal window may be shown now: a GUI application exists and either the
// platform is not offscreen or the environment allows boxes there. When it is false and
// no answerer is installed, the services abort, naming what would have happened
// ("a message box would be shown") and its details.
bool RealDialogsAllowed();
[[noreturn]] void AbortUnansweredDialog(const char* what, const QString& details);

}  // namespace plat
