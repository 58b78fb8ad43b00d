/*
 * Follows a message box from Windows-style flags to the button code returned to the caller. The
 * flags are first turned into a MessageRequest; a ScopedMessageAnswers object then answers it from
 * a queue and records it, or, with real dialogs allowed, a QMessageBox is shown and operated from
 * a WhenShown callback. The answerer is shared state that scopes install and restore, so several
 * tests depend on none being left over. Without an answerer or that permission, the process is
 * expected to die rather than wait.
 */
#include "MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "RealDialog.h"

using namespace plat;

namespace {

// One combination of flags with the request it must produce. The buttons are listed in the order
// they are numbered for the default.
struct FlagCase {
  std::uint32_t flags;
  std::vector<int> buttons;
  MsgIcon icon;
  int defaultButton;
};

}  // namespace

// MB_DEFBUTTON2 means the second button of the set, not a fixed code: with OK and Cancel it gives
// IDCANCEL, with Yes, No and Cancel it gives IDNO. Without such a flag the first button is the
// default.
TEST(MessageBoxFlags, WindowsFlagsBecomeButtonsIconAndDefault) {
  const FlagCase cases[] = {
      {MB_OK, {IDOK}, MsgIcon::None, IDOK},
      {MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2, {IDOK, IDCANCEL}, MsgIcon::Question, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_ICONINFORMATION | MB_DEFBUTTON3, {IDABORT, IDRETRY, IDIGNORE}, MsgIcon::Information,
       IDIGNORE},
      {MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2, {IDYES, IDNO, IDCANCEL}, MsgIcon::Warning, IDNO},
      {MB_YESNO | MB_ICONERROR, {IDYES, IDNO}, MsgIcon::Error, IDYES},
      {MB_RETRYCANCEL | MB_ICONHAND, {IDRETRY, IDCANCEL}, MsgIcon::Error, IDRETRY},
      {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}, MsgIcon::None, IDCONTINUE},
      // A default past the last button is the first one; modality, topmost and help bits
      // and an unknown icon change nothing.
      {MB_YESNO | MB_DEFBUTTON3, {IDYES, IDNO}, MsgIcon::None, IDYES},
      {MB_OKCANCEL | MB_DEFBUTTON4 | 0x1000 | 0x40000 | 0x4000 | 0x80, {IDOK, IDCANCEL}, MsgIcon::None, IDOK},
  };
  for (const FlagCase& c : cases) {
    MessageRequest request;
    ASSERT_TRUE(RequestFromFlags(c.flags, request)) << std::hex << c.flags;
    EXPECT_EQ(request.buttons, c.buttons) << std::hex << c.flags;
    EXPECT_EQ(request.icon, c.icon) << std::hex << c.flags;
    EXPECT_EQ(request.defaultButton, c.defaultButton) << std::hex << c.flags;
  }
}

// The low four bits choose the button set. Values 0 to 6 are the sets from MB_OK to
// MB_CANCELTRYCONTINUE, so the loop covers the remaining 7 to 15. The icon bit lies above them and
// does not disturb the choice.
TEST(MessageBoxFlags, UnknownButtonSetShowsNothingAndGivesZero) {
  ScopedMessageAnswers answers;
  for (std::uint32_t type = 7; type <= 15; ++type) {
    MessageRequest request;
    EXPECT_FALSE(RequestFromFlags(type, request)) << type;
    EXPECT_EQ(MessageBoxFlags(QStringLiteral("t"), QStringLiteral("c"), type | MB_ICONERROR), 0) << type;
  }
  // An unknown set must be turned down before the answerer is asked, so no request is recorded.
  EXPECT_TRUE(answers.Requests().empty());
}

TEST(MessageBoxService, AnswererSeesEveryBoxAndChoosesTheResult) {
  // Two answers for four boxes: the first two calls use them up in order, and the other two fall
  // back to their default buttons.
  ScopedMessageAnswers answers({IDNO, IDRETRY});
  EXPECT_EQ(MessageBoxFlags(QStringLiteral("Удалить?"), QStringLiteral("Плагин"), MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(MessageDlg(QStringLiteral("Сеть"), CaptionError(), MsgIcon::Error, MsgButtons::RetryCancel), IDRETRY);
  // Queue used up: the box is answered with its default button, as Enter would.
  EXPECT_EQ(MessageDlg(QStringLiteral("Сохранить?"), CaptionAttention(), MsgIcon::Warning, MsgButtons::YesNoCancel,
                       IDCANCEL),
            IDCANCEL);
  // ShowMessage takes no caption of its own; the name set here must come back as the caption of
  // the fourth request.
  QApplication::setApplicationDisplayName(QStringLiteral("Vidorra 2.1"));
  ShowMessage(QStringLiteral("Строка не найдена!"));

  const auto& r = answers.Requests();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].text, QStringLiteral("Удалить?"));
  EXPECT_EQ(r[0].caption, QStringLiteral("Плагин"));
  EXPECT_EQ(r[0].icon, MsgIcon::Question);
  EXPECT_EQ(r[1].caption, QStringLiteral("Ошибка"));
  EXPECT_EQ(r[1].buttons, (std::vector<int>{IDRETRY, IDCANCEL}));
  EXPECT_EQ(r[2].defaultButton, IDCANCEL);
  EXPECT_FALSE(r[2].plain);
  EXPECT_TRUE(r[3].plain);
  EXPECT_EQ(r[3].caption, QStringLiteral("Vidorra 2.1"));
  EXPECT_EQ(r[3].icon, MsgIcon::None);
  EXPECT_EQ(r[3].buttons, std::vector<int>{IDOK});
}

// IDCANCEL is not among Yes and No, so the request falls back to IDYES. With an empty queue the
// default is also the result, which makes the fallback visible.
TEST(MessageBoxService, DefaultButtonNotOnTheBoxFallsBackToTheFirst) {
  ScopedMessageAnswers answers;
  EXPECT_EQ(MessageDlg(QStringLiteral("x"), CaptionHint(), MsgIcon::Information, MsgButtons::YesNo, IDCANCEL), IDYES);
  EXPECT_EQ(MessageDlg(QStringLiteral("x"), CaptionHint(), MsgIcon::Information, MsgButtons::YesNo), IDYES);
}

// The inner scope takes over without touching the outer queue: box "a" uses the inner IDCANCEL,
// and IDOK is still waiting for box "b". Requests go to the scope that answered them, so the outer
// one records a single box.
TEST(MessageBoxService, ScopedAnswersNestAndRestore) {
  EXPECT_FALSE(MessageBoxService::HasAnswerer());
  {
    ScopedMessageAnswers outer({IDOK});
    {
      ScopedMessageAnswers inner({IDCANCEL});
      EXPECT_EQ(MessageDlg(QStringLiteral("a"), CaptionError(), MsgIcon::Error, MsgButtons::OkCancel), IDCANCEL);
    }
    EXPECT_EQ(MessageDlg(QStringLiteral("b"), CaptionError(), MsgIcon::Error, MsgButtons::OkCancel), IDOK);
    ASSERT_EQ(outer.Requests().size(), 1u);
    EXPECT_EQ(outer.Requests()[0].text, QStringLiteral("b"));
  }
  EXPECT_FALSE(MessageBoxService::HasAnswerer());
}

TEST(MessageBoxServiceDeathTest, UnansweredBoxOffscreenAbortsInsteadOfHanging) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Cleared so that a setting inherited from the environment cannot let the box open and keep the
  // child waiting.
  unsetenv("VIDORRA_ALLOW_OFFSCREEN_DIALOGS");
  ASSERT_FALSE(MessageBoxService::HasAnswerer());
  EXPECT_DEATH(MessageDlg(QStringLiteral("Текст"), CaptionError(), MsgIcon::Error), "nobody to answer");
  EXPECT_DEATH(ShowMessage(QStringLiteral("Текст")), "nobody to answer");
}

// The real box: buttons, default, escape and the pressed button's code.
TEST(MessageBoxReal, PressedButtonGivesItsCodeInRussian) {
  // Needed for the Yes button, whose text comes from Qt's own translations.
  ASSERT_TRUE(InstallQtTranslator());
  EXPECT_TRUE(InstallQtTranslator());  // a second call changes nothing
  AllowRealDialogs allow;
  QString yesText, caption, text;
  bool defaultIsNo = false;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  // Set up before the call, which blocks until a button is pressed. What the box shows is copied
  // into locals here, while the box still exists, and compared after it has closed.
  WhenShown<QMessageBox> press([&](QMessageBox* box) {
    yesText = box->button(QMessageBox::Yes)->text();
    defaultIsNo = box->defaultButton() == box->button(QMessageBox::No);
    caption = box->windowTitle();
    text = box->text();
    icon = box->icon();
    // With plain text the <b> in the message stays visible as typed instead of turning the words
    // bold.
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    box->button(QMessageBox::Yes)->click();
  });
  const int result = MessageBoxFlags(QStringLiteral("<b>Сохранить?</b>"), QStringLiteral("Внимание"),
                                     MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON2);
  ASSERT_TRUE(press.Acted());
  EXPECT_EQ(result, IDYES);
  EXPECT_EQ(yesText, QStringLiteral("&Да"));
  EXPECT_TRUE(defaultIsNo);
  EXPECT_EQ(caption, QStringLiteral("Внимание"));
  EXPECT_EQ(text, QStringLiteral("<b>Сохранить?</b>"));
  EXPECT_EQ(icon, QMessageBox::Warning);
}

// Cancel is the answer wherever the set has it. Otherwise it is No for Yes and No, Abort for
// Abort, Retry and Ignore, and OK when that is the sole button.
TEST(MessageBoxReal, EscapeGivesTheButtonTheUserWouldGet) {
  AllowRealDialogs allow;
  const std::pair<std::uint32_t, int> cases[] = {
      {MB_OK, IDOK}, {MB_OKCANCEL, IDCANCEL}, {MB_YESNO, IDNO}, {MB_YESNOCANCEL, IDCANCEL},
      {MB_ABORTRETRYIGNORE, IDABORT}, {MB_RETRYCANCEL, IDCANCEL}, {MB_CANCELTRYCONTINUE, IDCANCEL},
  };
  for (const auto& [flags, expected] : cases) {
    WhenShown<QMessageBox> escape([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(MessageBoxFlags(QStringLiteral("t"), QStringLiteral("c"), flags), expected) << flags;
    EXPECT_TRUE(escape.Acted());
  }
}

// QMessageBox has no standard buttons for Try Again and Continue, so this set shows that a result
// can come from a button without a standard Qt code.
TEST(MessageBoxReal, OwnButtonsOfTryContinueAnswer) {
  AllowRealDialogs allow;
  WhenShown<QMessageBox> press([](QMessageBox* box) {
    ASSERT_EQ(box->buttons().size(), 3);
    // Enter presses the default button, the third one here.
    QTest::keyClick(box, Qt::Key_Return);
  });
  EXPECT_EQ(MessageBoxFlags(QStringLiteral("t"), QStringLiteral("c"), MB_CANCELTRYCONTINUE | MB_DEFBUTTON3),
            IDCONTINUE);
}
