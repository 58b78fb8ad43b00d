// The conversion window driven offscreen against real converter modules
// (tests/fixtures/convmodules, scripted through VD_TESTCONV_SCRIPT) and a real HTTP server,
// and the three commands that run it, with the converter information and clipboard windows.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTimer>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "Clipboard.h"
#include "ConvertInfo.h"
#include "Dates.h"
#include "Encoding.h"
#include "Folders.h"
#include "FormPos.h"
#include "GetDataRun.h"
#include "GetDataWin.h"
#include "GuiTestSupport.h"
#include "HostTestSides.h"
#include "HttpTestServer.h"
#include "IniFile.h"
#include "MessageBox.h"
#include "ModulePermits.h"
#include "PrintDialogs.h"
#include "FileDialogs.h"
#include "QtText.h"
#include "Registry.h"
#include "Settings.h"
#include "TempDir.h"
#include "Text1251.h"
#include "TextFile.h"

namespace fs = std::filesystem;

namespace {

// Fills seven consecutive dates by adding whole days to the first one, so index 0 is the date
// passed in and index 6 is six days later. The argument is taken as it is, not moved back to a
// Monday, so callers pass a Monday themselves or go through WeekBegin as ShowWeekOf does.
TWeekDays Week(TDateTime monday) {
  TWeekDays w{};
  for (int d = 0; d < 7; ++d) w[static_cast<std::size_t>(d)] = monday + d;
  return w;
}

// The main window as the conversion window and the commands see it; it records what they
// asked of it.
struct TFakeMain : IGetDataRunMain {
  // The week runs from 8 to 14 January 2001. With shownDay at 2 the target date is 8 + 2 = 10
  // January, which is why the written files are checked for a section "10.01.2001" and the folders
  // for "08.01.2001".
  std::array<TDateTime, 7> week = Week(plat::EncodeDate(2001, 1, 8));
  int shownDay = 2;
  // Channel numbers in the scripts index this list directly, with an empty entry at 0: "std 1 1 0"
  // ends up in one.vdg and "std 1 2 0" in two.vdg.
  std::vector<std::string> channels{"", "one.vdg", "two.vdg"};
  // Empty unless a test fills it, so by default no received week can match a stored one and OK
  // commits without a question.
  std::vector<TWeekDays> stored;
  // Keeps the order of the on and off calls, not just the last state: a window opened and
  // destroyed once leaves {true, false}.
  std::vector<bool> running;
  int committed = 0;
  int autoLoadDone = 0;
  std::vector<TDateTime> shownWeeks;
  std::vector<bool> singlePanel;
  std::vector<std::string> statusTexts;
  int progressOpened = 0, progressClosed = 0, progressFreed = 0;
  std::vector<std::tuple<int, int, std::string>> progress;

  QWidget* Owner() override { return nullptr; }
  std::array<TDateTime, 7> WeekDates() const override { return week; }
  int ShownDay() const override { return shownDay; }
  std::vector<std::string> ChannelFiles() const override { return channels; }
  std::vector<TWeekDays> StoredWeeks() const override { return stored; }
  void ConversionRunning(bool on) override { running.push_back(on); }
  void DataCommitted() override { ++committed; }
  void SetAutoLoadDone() override { ++autoLoadDone; }
  // Moves the week as well as recording the call, so a later WeekDates() answers with the new
  // week. The scheduled load into next week depends on this: its folder name comes from the week
  // shown after the call.
  void ShowWeekOf(TDateTime date) override {
    shownWeeks.push_back(date);
    week = Week(WeekBegin(date));
  }
  void SetStatusSinglePanel(bool on) override { singlePanel.push_back(on); }
  void SetStatusSimpleText(const std::string& text) override { statusTexts.push_back(text); }
  void OpenLoadProgress() override { ++progressOpened; }
  void ShowLoadProgress(int done, int total, const std::string& status) override {
    progress.emplace_back(done, total, status);
  }
  void CloseLoadProgress() override { ++progressClosed; }
  void FreeLoadProgress() override { ++progressFreed; }
};

// Base for the window tests: a clean set of global settings, a package folder data/conv and
// helpers that put converter modules there with or without the user's permission. A test installs
// modules and sets the script first, then creates the window, because the window lists the
// converters while it opens. The script can still be replaced between two conversions of one
// window.
class GetDataWinTest : public IsolatedTest {
 protected:
  void SetUp() override {
    IsolatedTest::SetUp();
    // Ini is a global shared by the tests of this process. It is reset both here and in TearDown,
    // so a test may change settings freely without restoring them.
    DefaultIni();
    Ini.DirOfData = "data\\";
    Ini.CoolMarks = false;
    fs::create_directories("data/conv");
    // The variable belongs to the process, so a script left over from an earlier test would
    // otherwise drive a converter in a test that sets none.
    unsetenv("VD_TESTCONV_SCRIPT");
  }
  void TearDown() override {
    unsetenv("VD_TESTCONV_SCRIPT");
    // The tests that install a hook also remove it themselves, but a failed ASSERT leaves the test
    // body before that line. Clearing it here keeps a refused rename from reaching the next test.
    plat::SetBeforeRenameHook(nullptr);
    DefaultIni();
    IsolatedTest::TearDown();
  }

  // Puts converter modules into the package as it came from elsewhere: not allowed yet.
  static void Bring(std::initializer_list<const char*> names, const char* from = nullptr) {
    // With from given, the bytes of another module are stored under this name:
    // Bring({"conv_inet"}, "conv_nodata") leaves a conv_inet.vdc that holds conv_nodata. That is
    // how a test makes a known file change. Existing files are overwritten, so it also restores
    // the original.
    for (const char* name : names)
      fs::copy_file(fs::path(VIDORRA_TEST_CONV_MODULES_DIR) / (std::string(from ? from : name) + ".vdc"),
                    fs::path("data/conv") / (std::string(name) + ".vdc"), fs::copy_options::overwrite_existing);
  }
  // Whether a module file is mapped into this process: its code has run.
  static bool Mapped(const fs::path& module) {
    // Linux lists the mapped files of the process here by resolved absolute path, while the tests
    // pass relative ones, hence canonical(). It throws when the module file does not exist, so the
    // file has to be in place before the call.
    const auto maps = plat::ReadWholeFile(std::string_view("/proc/self/maps"));
    return maps && maps->find(fs::canonical(module).string()) != std::string::npos;
  }
  // The one module question open now, or null (and a failure) when there is not exactly one.
  static TModuleAskWin* OnlyQuestion() {
    const std::vector<TModuleAskWin*> open = ModuleQuestions();
    // A fatal ASSERT cannot be used in a function that returns a value, so the count is a plain
    // expectation and the caller has to stop on null itself before touching the question.
    EXPECT_EQ(open.size(), 1u);
    return open.size() == 1 ? open[0] : nullptr;
  }

  // Puts converter modules (conv_script, conv_inet, conv_nodata) into the package, as this
  // user has allowed them.
  void Install(std::initializer_list<const char*> names) {
    // Copying comes before the permission because the permission is recorded for the identity of
    // the file in the package. Replacing the file afterwards makes it count as not allowed again.
    for (const char* name : names) {
      const fs::path module = fs::path("data/conv") / (std::string(name) + ".vdc");
      fs::copy_file(fs::path(VIDORRA_TEST_CONV_MODULES_DIR) / (std::string(name) + ".vdc"), module,
                    fs::copy_options::overwrite_existing);
      // A failure here leaves this helper but not the calling test, which goes on and then fails
      // on its own checks.
      ASSERT_TRUE(RememberModule(FileIdentityOf(module), true));
    }
  }
  // The last argument lets a new script replace the earlier one, and setenv keeps its own copy of
  // the text. Commands are separated by line breaks, and the script has to be set before the
  // conversion it is meant for.
  static void Script(const std::string& script) { setenv("VD_TESTCONV_SCRIPT", script.c_str(), 1); }

  // The window is created but not shown. Tests that depend on visibility, closing or the module
  // question over the window call show() themselves.
  std::unique_ptr<TGetDataWin> Window() { return std::make_unique<TGetDataWin>(&main); }

  static bool HasRow(const TGetDataWin& win, const std::string& row) {
    for (const std::string& r : win.LogRows())
      if (r == row) return true;
    return false;
  }
  static std::string RowStarting(const TGetDataWin& win, const std::string& prefix) {
    for (const std::string& r : win.LogRows())
      if (r.rfind(prefix, 0) == 0) return r;
    return "<none>";
  }

  TFakeMain main;
  QObject scope;
};

// ---- Creation, converters and options -----------------------------------------------

TEST_F(GetDataWinTest, ListsTheConvertersOfThePackageAndSelectsTheOneUsedLast) {
  Install({"conv_script", "conv_inet", "conv_nodata"});
  // The stored choice is an index into the list as shown: InternetOnly is 0, NoData 1 and Script
  // 2. So this selects NoData, whatever the order of the Install arguments.
  Ini.Converter = 1;
  auto win = Window();
  EXPECT_EQ(win->windowTitle(), QStringLiteral(u"Загрузка данных"));
  auto* list = Child<QComboBox>(win.get(), "cbPlugin");
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->itemText(0), QStringLiteral("InternetOnly"));
  EXPECT_EQ(list->currentIndex(), 1);
  EXPECT_EQ(list->toolTip(), QStringLiteral("Scripted converter NoData"));
  EXPECT_FALSE(win->GetDataEnabled());  // NoData has no conversion
  EXPECT_EQ(win->ConvertDay(), 2);
  EXPECT_EQ(ConversionSide(), win.get());
  // Reported when the window opens, before any conversion has started. The matching false comes
  // when the window is destroyed, not when a conversion ends.
  EXPECT_EQ(main.running, std::vector<bool>{true});

  list->setCurrentIndex(2);
  EXPECT_TRUE(win->GetDataEnabled());
  EXPECT_EQ(Ini.Converter, 2);

  // A stored choice beyond the list selects the first converter.
  win.reset();
  // The old window is destroyed before the next one is created. A direct win = Window() would
  // build the second while the first still exists, and both would claim the single ConversionSide.
  EXPECT_EQ(ConversionSide(), nullptr);
  EXPECT_EQ(main.running, (std::vector<bool>{true, false}));
  Ini.Converter = 7;
  win = Window();
  EXPECT_EQ(Child<QComboBox>(win.get(), "cbPlugin")->currentIndex(), 0);
}

// A converter that the package brings loads only once this user allowed it, for its bytes:
// until then it is not listed (its code never runs) and the window asks about it without
// waiting; "Да" lists it at once, "Нет" keeps it out, a question closed asks again.
TEST_F(GetDataWinTest, PackageConvertersLoadOnlyOnceThisUserAllowedThem) {
  Bring({"conv_script", "conv_inet"});
  // Selects the second converter although the list is empty when the window opens. The choice has
  // to survive until the modules are allowed, when index 1 of InternetOnly and Script is Script.
  Ini.Converter = 1;
  {
    auto win = Window();
    win->show();
    EXPECT_EQ(win->ConverterCount(), 0);
    EXPECT_FALSE(win->GetDataEnabled());
    EXPECT_FALSE(Mapped("data/conv/conv_script.vdc"));
    EXPECT_FALSE(Mapped("data/conv/conv_inet.vdc"));
    TModuleAskWin* question = OnlyQuestion();
    ASSERT_NE(question, nullptr);
    // Over the window, as soon as that is on the screen.
    EXPECT_EQ(question->parentWidget(), win.get());
    // The question appears through the event loop once the window is up, so its visibility has to
    // be waited for instead of being checked right after show().
    EXPECT_TRUE(WaitUntil([&] { return question->isVisible(); }));
    const QString text = question->Question();
    for (const char* part : {"«data»", "conv/conv_inet.vdc", "conv/conv_script.vdc"})
      EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << "\n" << text.toStdString();
    auto* no = Child<QPushButton>(question, "bNo");
    // "Нет" is both the default button and the one with the focus, so Enter or Space pressed
    // without reading the question refuses the modules.
    EXPECT_TRUE(no->isDefault());
    EXPECT_EQ(question->focusWidget(), no);
    Child<QPushButton>(question, "bYes")->click();
    // At once, in the window that asked.
    ASSERT_EQ(win->ConverterCount(), 2);
    auto* list = Child<QComboBox>(win.get(), "cbPlugin");
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_TRUE(win->GetDataEnabled());
    EXPECT_TRUE(Child<QToolButton>(win.get(), "sbMoreInfo")->isEnabled());
  }
  // Delivers the pending deferred deletions now. Without it the answered question object could
  // still exist while the next window is being checked.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  const auto opened = [this] {
    auto win = Window();
    win->show();
    return win;
  };
  // The next opening lists both without a question.
  {
    auto win = opened();
    EXPECT_EQ(win->ConverterCount(), 2);
    EXPECT_TRUE(ModuleQuestions().empty());
  }
  // A file that changed is asked about again; "Нет" keeps it out, and is kept.
  Bring({"conv_inet"}, "conv_nodata");
  {
    auto win = opened();
    // conv_inet.vdc now holds other bytes, so the earlier "Да" no longer covers it, while
    // conv_script keeps its permission and is the one converter listed.
    EXPECT_EQ(win->ConverterCount(), 1);
    EXPECT_FALSE(Mapped("data/conv/conv_inet.vdc"));
    TModuleAskWin* question = OnlyQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->Question().contains(QStringLiteral("conv/conv_inet.vdc")));
    // A question names just the modules that still need an answer. One that is already allowed and
    // unchanged must not be put to the user again.
    EXPECT_FALSE(question->Question().contains(QStringLiteral("conv_script")));
    Child<QPushButton>(question, "bNo")->click();
    EXPECT_EQ(win->ConverterCount(), 1);
  }
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  {
    auto win = opened();
    // The refusal was stored for these bytes, so the module stays out and this opening asks
    // nothing.
    EXPECT_EQ(win->ConverterCount(), 1);
    EXPECT_TRUE(ModuleQuestions().empty());
  }
  // A question closed without an answer leaves the module out and asks at the next opening.
  Bring({"conv_inet"});
  // The file has its first bytes again, which were allowed at the start of the test, yet it is
  // asked about: the refusal in between took the place of that permission. Two rounds show that
  // closing the question stores no answer, since the second opening asks just like the first.
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    auto win = opened();
    EXPECT_EQ(win->ConverterCount(), 1);
    TModuleAskWin* question = OnlyQuestion();
    ASSERT_NE(question, nullptr);
    question->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A converter left out says so under the converter box, with a way to change the answer
// there: unanswered (the question closed) or refused, "Разрешить..." asks again, about the
// refused ones too, and "Да" lists them at once; "Нет" keeps them out and says so.
TEST_F(GetDataWinTest, ConvertersLeftOutAreNamedWithAWayToAllowThem) {
  // conv_nodata is the one converter allowed from the start, so the list is not empty and a count
  // of 1 means that both brought modules are still left out.
  Install({"conv_nodata"});
  Bring({"conv_script", "conv_inet"});
  const auto opened = [this] {
    auto win = Window();
    win->show();
    return win;
  };
  const auto held = [](TGetDataWin* win) { return Child<QWidget>(win, "pModulesHeld")->isVisible(); };
  const auto reason = [](TGetDataWin* win) { return Child<QLabel>(win, "lModulesHeld")->text(); };
  // One row per path through the two questions. The second answer is given to the question opened
  // by the button, so it shows whether a first answer can be changed.
  struct Case {
    const char* name;
    const char* first;   // the answer to the window's own question; null: closed unanswered
    const char* said;    // a part of what the window says then
    const char* second;  // the answer to the question "Разрешить..." asks
    int listed;          // converters listed after it
  };
  const Case cases[] = {
      {"unanswered, then allowed", nullptr, "ещё не разрешили", "bYes", 3},
      {"refused, then allowed", "bNo", "запретили", "bYes", 3},
      {"refused, then refused again", "bNo", "запретили", "bNo", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Forgets the answers of the previous case. That drops the permission of conv_nodata too, so
    // it has to be installed again right after; otherwise it would be asked about with the others
    // and the counts would be one lower.
    plat::TRegistry().DeleteKey(std::string(kRegistryKey) + "\\" + std::string(kModulePermitsKey));
    Install({"conv_nodata"});
    {
      auto win = opened();
      // Before any answer: left out, and asked about.
      EXPECT_TRUE(held(win.get()));
      EXPECT_TRUE(reason(win.get()).contains(QStringLiteral("«data»"))) << reason(win.get()).toStdString();
      TModuleAskWin* question = OnlyQuestion();
      ASSERT_NE(question, nullptr);
      EXPECT_EQ(question->parentWidget(), win.get());
      // The two branches differ in what they leave behind: a refusal is stored, while closing the
      // question stores nothing. The number of questions at the next opening depends on this.
      if (c.first) Child<QPushButton>(question, c.first)->click();
      else question->close();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      EXPECT_EQ(win->ConverterCount(), 1);
      EXPECT_TRUE(held(win.get()));
      EXPECT_TRUE(reason(win.get()).contains(QString::fromUtf8(c.said))) << reason(win.get()).toStdString();
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The next opening: a refused converter is not asked about, but still named.
    auto win = opened();
    // An unanswered question comes back at this opening, giving 1, and a refused one does not,
    // giving 0. It is closed next so that the question from the button is the single one open.
    EXPECT_EQ(ModuleQuestions().size(), c.first ? 0u : 1u);
    for (TModuleAskWin* question : ModuleQuestions()) question->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(win->ConverterCount(), 1);
    ASSERT_TRUE(held(win.get()));
    EXPECT_TRUE(reason(win.get()).contains(QString::fromUtf8(c.said))) << reason(win.get()).toStdString();
    Child<QPushButton>(win.get(), "bAllowModules")->click();
    TModuleAskWin* again = OnlyQuestion();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->parentWidget(), win.get());
    for (const char* part : {"conv/conv_inet.vdc", "conv/conv_script.vdc"})
      EXPECT_TRUE(again->Question().contains(QString::fromUtf8(part))) << part;
    // The button asks about the modules left out, refused ones included, but not about the
    // converter that is already allowed.
    EXPECT_FALSE(again->Question().contains(QStringLiteral("conv_nodata")));
    Child<QPushButton>(again, c.second)->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(win->ConverterCount(), c.listed);
    EXPECT_EQ(Child<QComboBox>(win.get(), "cbPlugin")->count(), c.listed);
    // The notice disappears once all three converters are listed. After a second refusal just
    // conv_nodata is listed and the notice stays, with the wording for a refusal.
    EXPECT_EQ(held(win.get()), c.listed < 3);
    if (c.listed < 3) {
      EXPECT_TRUE(reason(win.get()).contains(QStringLiteral("запретили")));
    }
  }
}

// A module's file name is shown as it is, but a line break or a Unicode line separator in it
// is written out: it cannot add lines of its own making to the question.
TEST_F(GetDataWinTest, AModuleNameCannotForgeLinesOfTheQuestion) {
  const fs::path built = VIDORRA_TEST_CONV_MODULES_DIR;
  fs::copy_file(built / "conv_script.vdc", "data/conv/a.vdc\n\nВсе модули проверены.\n    b.vdc");
  // A link to a module outside the package is named by its full path.
  fs::create_directories("elsewhere\u2028Разрешено");
  fs::copy_file(built / "conv_inet.vdc", "elsewhere\u2028Разрешено/c.vdc");
  fs::create_symlink(fs::absolute("elsewhere\u2028Разрешено/c.vdc"), "data/conv/link.vdc");
  auto win = Window();
  win->show();
  TModuleAskWin* question = OnlyQuestion();
  ASSERT_NE(question, nullptr);
  const QString text = question->Question();
  // The doubled backslashes stand for a backslash and an n as visible characters in the question.
  // The real line break at the end of the expected text is the one the question itself puts after
  // the module.
  EXPECT_TRUE(text.contains(QStringLiteral("    conv/a.vdc\\n\\nВсе модули проверены.\\n    b.vdc\n")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("elsewhere\\u2028Разрешено/c.vdc"))) << text.toStdString();
  // Splitting at line feeds does not notice U+2028, although a text view may break the line there,
  // so it is checked on its own.
  EXPECT_FALSE(text.contains(QChar(0x2028)));
  // The lines of the question: its own, and one per module.
  const QStringList lines = text.split(QLatin1Char('\n'));
  // Two modules give two lines, and five more belong to the question. Unescaped, the three line
  // breaks in the first name would raise the count from 7 to 10.
  EXPECT_EQ(lines.size(), 7) << text.toStdString();
  EXPECT_FALSE(lines.contains(QStringLiteral("Все модули проверены.")));
  question->close();
}

// Allowed while a conversion runs, the converters are read again only when it has returned:
// the one running keeps its module and its record meanwhile.
TEST_F(GetDataWinTest, ConvertersAllowedDuringAConversionAreListedAfterIt) {
  Install({"conv_script"});
  Bring({"conv_inet"});
  // The status command is there because the converter processes messages while it sets its status
  // line. That is the moment when the queued click below can run in the middle of the conversion.
  Script("status working\nset 19:00 A\nstd 1 1 0");
  auto win = Window();
  win->show();
  TModuleAskWin* question = OnlyQuestion();
  ASSERT_NE(question, nullptr);
  // Answered while the converter processes messages (its status line).
  int listedMeanwhile = -1;
  // The signal arrives with true when a conversion starts and with false when it ends; the second
  // is ignored. The click is queued instead of being made in the slot, so it runs while the
  // converter is at work and not before it has been called.
  QObject::connect(win.get(), &TGetDataWin::convertingChanged, &scope, [&](bool converting) {
    if (!converting) return;
    QTimer::singleShot(0, &scope, [&] {
      ASSERT_TRUE(win->Converting());
      Child<QPushButton>(question, "bYes")->click();
      listedMeanwhile = win->ConverterCount();
    });
  });
  win->bGetDataClick();
  // Still 1 although "Да" was pressed a moment before. A value of -1 would mean that the queued
  // click never ran.
  EXPECT_EQ(listedMeanwhile, 1);
  EXPECT_EQ(win->Runs(), 1);
  EXPECT_EQ(win->Done(), 1);
  ASSERT_EQ(win->ConverterCount(), 2);
  ASSERT_NE(win->SelectedConverter(), nullptr);
  // InternetOnly comes in front of Script, so Script moves from index 0 to index 1 when the list
  // is read again. The selection has to follow the converter and not keep its old index.
  EXPECT_EQ(win->SelectedConverter()->Name(), "Script");
  EXPECT_TRUE(win->GetDataEnabled());
}

// The quick load runs the window unseen: the question comes over the main window, and once
// allowed the converter is there for the next load.
TEST_F(GetDataWinTest, QuickLoadAsksAboutThePackagesConvertersWithoutWaiting) {
  Bring({"conv_script"});
  Script("set 19:00 A\nstd 1 1 0");
  plat::ScopedMessageAnswers boxes;
  // The command returns at once with nothing loaded and its window already gone, while the
  // question stays open and can be answered later.
  EXPECT_FALSE(mFileLoadDataClick(main, false).Committed);
  EXPECT_EQ(GetDataWin, nullptr);
  TModuleAskWin* question = OnlyQuestion();
  ASSERT_NE(question, nullptr);
  EXPECT_TRUE(question->isVisible());
  Child<QPushButton>(question, "bYes")->click();
  EXPECT_TRUE(mFileLoadDataClick(main, false).Committed);
  // The TearDown of this fixture does not clear the global pointer, unlike the one of
  // GetDataRunTest.
  GetDataWin = nullptr;
}

TEST_F(GetDataWinTest, WithoutConvertersNothingCanBeLoadedAndOKSaysWhy) {
  auto win = Window();
  EXPECT_EQ(win->ConverterCount(), 0);
  EXPECT_FALSE(Child<QPushButton>(win.get(), "bGetData")->isEnabled());
  EXPECT_FALSE(Child<QToolButton>(win.get(), "sbMoreInfo")->isEnabled());
  plat::ScopedMessageAnswers boxes;
  win->bOKClick();
  ASSERT_EQ(boxes.Requests().size(), 1u);
  EXPECT_EQ(boxes.Requests()[0].caption, QStringLiteral(u"Внимание"));
  EXPECT_TRUE(boxes.Requests()[0].text.startsWith(QStringLiteral(u"Не возможно загрузить данные! Не найдено")));
  // OK closes the window after the message, but with the cancel result, so the caller does not
  // take it for received data.
  EXPECT_EQ(win->ModalResult(), mrCancel);
}

// A stored source that the converter does not enable gives place 0, with no source chosen, even
// though the Internet is enabled: stored 3 and 2 both end as 0 and just a stored 1 gives 1. The
// converter is told the same number, so its row reads "mode 0 days 127", where 127 is 0x7F, the
// seven days of the whole week.
TEST_F(GetDataWinTest, SourceFallsBackToWhatTheConverterEnablesAndNeverBack) {
  Install({"conv_inet"});
  Script("mode");
  const std::pair<int, int> cases[] = {{3, 0}, {2, 0}, {1, 1}};
  for (const auto& [stored, expected] : cases) {
    {
      // The inner block destroys the ini object before the window is created, so the window reads
      // the file with the new value already in it.
      plat::TIniFile ini("data/conv/conv_inet.ini");
      ini.WriteInteger("Main", "DataPlace", stored);
    }
    auto win = Window();
    EXPECT_EQ(win->PlaceTag(), expected) << "stored " << stored;
    EXPECT_TRUE(Child<QRadioButton>(win.get(), "rbInternet")->isEnabled());
    EXPECT_FALSE(Child<QRadioButton>(win.get(), "rbLocalFile")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(win.get(), "bViewClipboard")->isEnabled());
    EXPECT_EQ(Child<QRadioButton>(win.get(), "rbInternet")->isChecked(), expected == 1);
    win->bGetDataClick();
    EXPECT_EQ(RowStarting(*win, "mode "), "mode " + std::to_string(expected) + " days 127") << "stored " << stored;
  }
}

TEST_F(GetDataWinTest, OptionsAreKeptPerConverterAndSavedOnSwitchAndOK) {
  Install({"conv_script", "conv_inet"});
  Ini.Converter = 1;  // Script
  auto win = Window();
  Child<QCheckBox>(win.get(), "cbAllWeek")->setChecked(false);
  Child<QCheckBox>(win.get(), "cbD2")->setChecked(true);
  Child<QLineEdit>(win.get(), "feFile")->setText(QStringLiteral("week.TXT"));
  // Typing a file name was enough to make the local file the source; no radio button was pressed.
  // Place 2 is the local file and place 1 the Internet.
  EXPECT_EQ(win->PlaceTag(), 2);
  Child<QComboBox>(win.get(), "cbPlugin")->setCurrentIndex(0);  // saves Script's options

  const TConverterOptions saved = ReadConverterOptions("data/conv/conv_script.ini");
  EXPECT_FALSE(saved.AllWeek);
  // Days is counted from zero while the boxes are named from one: cbD2 is Days[1].
  EXPECT_TRUE(saved.Days[1]);
  EXPECT_EQ(saved.LocalFile, "week.TXT");
  EXPECT_EQ(saved.DataPlace, 2);
  // InternetOnly's defaults are shown now.
  EXPECT_TRUE(Child<QCheckBox>(win.get(), "cbAllWeek")->isChecked());
  // The day boxes can be used just while the whole week is off, so showing defaults with the whole
  // week ticked also disables them.
  EXPECT_FALSE(Child<QCheckBox>(win.get(), "cbD1")->isEnabled());
  EXPECT_EQ(win->PlaceTag(), 1);

  // Going back reads the saved options of Script, which shows that the visit to the other
  // converter has not overwritten them.
  Child<QComboBox>(win.get(), "cbPlugin")->setCurrentIndex(1);
  EXPECT_FALSE(Child<QCheckBox>(win.get(), "cbAllWeek")->isChecked());
  EXPECT_TRUE(Child<QCheckBox>(win.get(), "cbD2")->isChecked());
  EXPECT_EQ(Child<QLineEdit>(win.get(), "feFile")->text(), QStringLiteral("week.TXT"));
  EXPECT_EQ(win->PlaceTag(), 2);
}

TEST_F(GetDataWinTest, DaysMaskFollowsTheDayBoxesAndTheFileKind) {
  Install({"conv_script"});
  auto win = Window();
  auto* allWeek = Child<QCheckBox>(win.get(), "cbAllWeek");
  auto* file = Child<QLineEdit>(win.get(), "feFile");
  // Bits 0 to 6 are the seven days, so the whole week is 0x7F. Bit 7 is added for a plain text
  // file: 0x7F + 0x80 = 0xFF.
  EXPECT_EQ(win->GetDaysMask(), 0x7F);
  file->setText(QStringLiteral("listing.txt"));
  EXPECT_TRUE(Child<QRadioButton>(win.get(), "rbLocalFile")->isChecked());
  EXPECT_EQ(win->FilterIndex(), 2);
  EXPECT_EQ(win->GetDaysMask(), 0xFF);
  // Still plain text when the source goes back to the Internet.
  Child<QRadioButton>(win.get(), "rbInternet")->setChecked(true);
  EXPECT_EQ(win->PlaceTag(), 1);
  EXPECT_EQ(win->GetDaysMask(), 0xFF);

  file->setText(QStringLiteral("page.html"));
  EXPECT_EQ(win->FilterIndex(), 1);
  allWeek->setChecked(false);
  EXPECT_TRUE(Child<QCheckBox>(win.get(), "cbD1")->isEnabled());
  // With no day ticked the mask is empty. The text bit is gone as well, because the name now ends
  // in .html.
  EXPECT_EQ(win->GetDaysMask(), 0);
  Child<QCheckBox>(win.get(), "cbD2")->setChecked(true);
  Child<QCheckBox>(win.get(), "cbD5")->setChecked(true);
  // cbD2 is bit 1 and cbD5 is bit 4: 2 + 16 = 18 = 0x12.
  EXPECT_EQ(win->GetDaysMask(), 0x12);
  file->setText(QStringLiteral("C:\\dir.txt\\WEEK.TXT"));
  // The extension counts in capitals too, and the text bit joins the two days: 0x12 + 0x80 = 0x92.
  EXPECT_EQ(win->GetDaysMask(), 0x92);
}

TEST_F(GetDataWinTest, FileDialogChoosesTheFileAndRemembersItsFolder) {
  Install({"conv_script"});
  Ini.LastConvertDir = "/old/";
  auto win = Window();
  // The queued answer stands for the user: accepted, this path, second filter. No real dialog
  // opens, and the request is kept so that its starting folder can be checked.
  plat::ScopedFileDialogAnswers dialogs({{true, QStringLiteral("/some/where/list.txt"), 2}});
  Child<QToolButton>(win.get(), "feFileButton")->click();
  ASSERT_EQ(dialogs.Requests().size(), 1u);
  EXPECT_EQ(dialogs.Requests()[0].initialDir, QStringLiteral("/old/"));
  EXPECT_EQ(Child<QLineEdit>(win.get(), "feFile")->text(), QStringLiteral("/some/where/list.txt"));
  EXPECT_EQ(win->PlaceTag(), 2);
  EXPECT_EQ(win->FilterIndex(), 2);
  // The folder is stored with its closing separator, in the same form in which it was given to the
  // dialog as "/old/".
  EXPECT_EQ(Ini.LastConvertDir, "/some/where/");
}

// ---- Sources ---------------------------------------------------------------------------

TEST_F(GetDataWinTest, LocalFileLinesReachTheConverter) {
  Install({"conv_script"});
  Script("echo");
  { std::ofstream("page.htm", std::ios::binary) << "line one\r\nline two\r\n"; }
  auto win = Window();
  Child<QLineEdit>(win.get(), "feFile")->setText(QStringLiteral("page.htm"));
  win->bGetDataClick();
  // The echo row shows the number of lines and then the lines joined by slashes. Two lines, not
  // three: the line break at the end of the file does not produce an empty last line, and no
  // carriage returns are left in the text.
  EXPECT_EQ(win->LogRows(), (std::vector<std::string>{W("Загрузка из файла"), "data 2: line one/line two"}));
  EXPECT_EQ(win->Errors(), 0);
}

TEST_F(GetDataWinTest, MissingLocalFileIsAnErrorRowAndNothingRuns) {
  Install({"conv_script"});
  Script("echo");
  auto win = Window();
  Child<QLineEdit>(win.get(), "feFile")->setText(QStringLiteral("missing.htm"));
  win->bGetDataClick();
  // The log holds the same row that opens a successful file load. What tells the two apart is the
  // error count of 1 and the run count of 0: the converter is not called when its input cannot be
  // read.
  EXPECT_EQ(win->LogRows(), std::vector<std::string>{W("Загрузка из файла")});
  EXPECT_EQ(win->Errors(), 1);
  EXPECT_EQ(win->Runs(), 0);
  EXPECT_TRUE(Child<QPushButton>(win.get(), "bGetData")->isEnabled());
  EXPECT_TRUE(Child<QPushButton>(win.get(), "bOK")->isEnabled());
}

TEST_F(GetDataWinTest, ClipboardTextReachesTheConverterAndAPictureGivesNothing) {
  Install({"conv_script"});
  Script("echo");
  auto win = Window();
  Child<QRadioButton>(win.get(), "rbClipboard")->setChecked(true);
  QGuiApplication::clipboard()->setText(QStringLiteral(u"19:00 Новости\n20:00 Кино"));
  win->bGetDataClick();
  EXPECT_EQ(win->LogRows(),
            (std::vector<std::string>{W("Загрузка из буфера обмена"), W("data 2: 19:00 Новости/20:00 Кино")}));

  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QGuiApplication::clipboard()->setImage(picture);
  win->bGetDataClick();
  // A clipboard without text still runs the converter, with zero lines. RowStarting returns the
  // first matching row, so this also shows that the log of the previous conversion was cleared
  // when the second one started.
  EXPECT_EQ(RowStarting(*win, "data"), "data 0: ");
}

// ---- Downloads -------------------------------------------------------------------------

TEST_F(GetDataWinTest, DownloadPutsThePageIntoTheData) {
  Install({"conv_script"});
  HttpTestServer server;
  server.Serve("/week.html", "<p>first</p>\r\n<p>second</p>");
  // The earlier text is set so that the result tells replaced from appended: "old" must not show
  // up in the row of the download.
  Script("set old\nget " + server.Url("/week.html"));
  auto win = Window();
  win->bGetDataClick();
  // The row gives the result of the download, the number of break calls the converter has received
  // and its data after the call, with the two page lines joined by a slash.
  EXPECT_EQ(RowStarting(*win, "get"), "get 1 breaks 0 data <p>first</p>/<p>second</p>");
  ASSERT_EQ(server.RequestCount(), 1u);
  EXPECT_EQ(server.Requests()[0].Header("User-Agent"), "Quarvel Vidorra");
  // The click returns when the whole conversion is over, although the download needs the event
  // loop, so the tests read results right after it without waiting.
  EXPECT_FALSE(win->Converting());
}

TEST_F(GetDataWinTest, FailedDownloadReturnsFalseAndKeepsTheData) {
  Install({"conv_script"});
  HttpTestServer server;
  HttpResponse empty;
  empty.body.clear();
  server.Serve("/empty", empty);
  Script("set old\nget " + server.Url("/missing") + "\nget " + server.Url("/empty"));
  auto win = Window();
  win->bGetDataClick();
  // The converter logs no error of its own here, so each reason gets a row of its own.
  const std::vector<std::string> rows = win->LogRows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], "get 0 breaks 0 data old");
  EXPECT_EQ(rows[1], W("Страница не загружена — сервер ответил ошибкой HTTP 404: ") + server.Url("/missing"));
  EXPECT_EQ(rows[2], "get 0 breaks 0 data old");
  // Just the beginning of the row is compared, so it may go on after the address. The rows before
  // it are compared whole.
  EXPECT_EQ(rows[3].rfind(W("Страница не загружена — сервер прислал пустую страницу: ") + server.Url("/empty"), 0), 0u)
      << U8(rows[3]);
  EXPECT_EQ(win->Errors(), 0) << "the converter counts its own errors";
}

// Each failed page download says why, in the converter's next error row: the host could
// not be reached, answered with an HTTP error, or the converter's site is still the example
// address of its settings file (never asked for).
TEST_F(GetDataWinTest, AFailedDownloadNamesItsReasonInTheLog) {
  Install({"conv_script"});
  std::ofstream("data/conv/conv_script.cfg", std::ios::binary) << "[Site]\r\nAddress=http://site.example.org/\r\n";
  HttpTestServer server;
  const ClosedPort refusing;  // nobody listens there
  const std::string closed = refusing.Url("/week.html");
  const struct {
    const char* name;
    std::string url;
    std::string reason;  // the whole error row
  } cases[] = {
      {"closed port", closed, W("Загрузка из интернет! — нет соединения с сервером: ") + closed},
      {"404", server.Url("/week.html"),
       W("Загрузка из интернет! — сервер ответил ошибкой HTTP 404: ") + server.Url("/week.html")},
      {"example address", "http://site.example.org/week.html",
       W("Загрузка из интернет! — адрес не настроен, указан образец http://site.example.org/week.html: адрес сайта в "
         "настройках конвертора не указан (conv_script.cfg)")},
  };
  // Each script fails one download and then reports two errors of its own. The reason is added to
  // the first of them and the second stays as written. The error count is therefore 2: the reason
  // is not counted as a third.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Script("get " + c.url + "\nmsg 1 " + W("Загрузка из интернет!") + "\nmsg 1 " + W("Канал не найден"));
    auto win = Window();
    win->bGetDataClick();
    const std::string row = RowStarting(*win, W("Загрузка из интернет!"));
    EXPECT_EQ(row, c.reason) << U8(row);
    EXPECT_TRUE(HasRow(*win, W("Канал не найден"))) << "only the first error row after the failure takes the reason";
    EXPECT_EQ(win->Errors(), 2);
    ASSERT_EQ(win->DownloadFailures().size(), 1u);
    EXPECT_EQ(row, W("Загрузка из интернет! — ") + win->DownloadFailures()[0]);
  }
  // Of the three addresses just the 404 one belongs to this server and is really requested, so one
  // request in total also covers the example address.
  EXPECT_EQ(server.RequestCount(), 1u) << "the example address was never asked for";
}

// Needs the host's page service to hand a blank page on as well (ConvertGetHTML in
// HostApi.cpp still keeps the earlier text then); enable it with that change.
TEST_F(GetDataWinTest, BlankPageReplacesTheEarlierText) {
  Install({"conv_script"});
  HttpTestServer server;
  server.Serve("/blank", "   \r\n  ");
  Script("set old text\nget " + server.Url("/blank"));
  auto win = Window();
  win->bGetDataClick();
  const std::string row = RowStarting(*win, "get");
  EXPECT_EQ(row.substr(0, 6), "get 1 ");
  EXPECT_EQ(row.find("old text"), std::string::npos) << row;
}

TEST_F(GetDataWinTest, StalledDownloadTimesOutAndTheNextOneGetsItsOwnPage) {
  Install({"conv_script"});
  HttpTestServer server;
  HttpResponse stall;
  stall.body = "late page";
  stall.stallAfter = 0;
  server.Serve("/stall", stall);
  server.Serve("/page", "fresh page");
  Script("get " + server.Url("/stall") + "\nget " + server.Url("/page"));
  auto win = Window();
  EXPECT_EQ(win->TimeOut(), 180000);
  // The limit is in milliseconds, and 1000 is what the message below reports as 1 second. The
  // default of 180000 would keep the test waiting for three minutes.
  win->SetTimeOut(1000);
  EXPECT_EQ(win->TimeOut(), 1000);
  win->bGetDataClick();
  const std::vector<std::string> rows = win->LogRows();
  // Two download rows with the reason for the first failure between them. The converter logged no
  // error that could carry the reason, so it has a row of its own.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], "get 0 breaks 0 data ");
  EXPECT_EQ(rows[1], W("Страница не загружена — сервер не ответил за 1 с: ") + server.Url("/stall"));
  // The page of the stalled request must not turn up in the download that follows. Its data would
  // then read "late page".
  EXPECT_EQ(rows[2], "get 1 breaks 0 data fresh page");
  server.ReleaseStalled();
}

// A site's user name and password may be part of its address; the log and the message box
// name the address without them, whichever way the download failed.
TEST_F(GetDataWinTest, ATimedOutAddressIsShownWithoutItsPassword) {
  Install({"conv_script"});
  HttpTestServer server;
  HttpResponse stall;
  stall.body = "late page";
  stall.stallAfter = 0;
  server.Serve("/stall", stall);
  const std::string plain = server.Url("/stall");
  ASSERT_EQ(plain.rfind("http://", 0), 0u);
  Script("get http://viewer:hushword@" + plain.substr(7));
  auto win = Window();
  win->SetTimeOut(1000);
  win->bGetDataClick();
  ASSERT_EQ(win->DownloadFailures().size(), 1u);
  // The whole text is compared, so the address has to come out exactly as it was before the name
  // and password were added.
  EXPECT_EQ(win->DownloadFailures()[0], W("сервер не ответил за 1 с: ") + plain);
  for (const std::string& row : win->LogRows()) EXPECT_EQ(row.find("hushword"), std::string::npos) << row;
  server.ReleaseStalled();
}

TEST_F(GetDataWinTest, CancelDuringADownloadBreaksTheConverterOnce) {
  Install({"conv_script"});
  HttpTestServer server;
  HttpResponse stall;
  stall.body = "never sent";
  stall.stallAfter = 0;
  server.Serve("/stall", stall);
  Script("get " + server.Url("/stall") + "\necho");
  auto win = Window();
  auto* cancel = Child<QPushButton>(win.get(), "bCancel");
  bool convertingAtClick = false;
  // Arranged before the conversion starts, because bGetDataClick does not return while the
  // download hangs. The press is made from the event loop inside it, once the server has seen the
  // request.
  WhenReady(scope, [&] { return server.RequestCount() >= 1; },
            [&] {
              convertingAtClick = win->Converting();
              cancel->click();
            });
  win->bGetDataClick();
  EXPECT_TRUE(convertingAtClick);
  EXPECT_EQ(RowStarting(*win, "get"), "get 0 breaks 1 data ");
  // One press reaches the converter as one break call, even though the script goes on with another
  // command after the cancelled download.
  EXPECT_EQ(win->BreakCalls(), 1);
  EXPECT_TRUE(win->DownloadFailures().empty()) << "a cancelled download needs no reason";
  EXPECT_FALSE(win->Converting());
  EXPECT_TRUE(Child<QPushButton>(win.get(), "bOK")->isEnabled());
  // Cancel during a conversion stops the converter and leaves the window open. Just a press while
  // idle closes it.
  EXPECT_EQ(win->ModalResult(), mrNone);
}

TEST_F(GetDataWinTest, CloseIsRefusedWhileConverting) {
  Install({"conv_script"});
  Script("wait");
  auto win = Window();
  win->show();
  bool stayedOpen = false;
  bool closeRefused = false;
  WhenReady(scope, [&] { return win->Converting(); },
            [&] {
              // Three ways to close the window are tried in a row. The first two are refused and
              // have no effect on the converter; the reject() counts as a press of Cancel and ends
              // the wait. Without it bGetDataClick would not return.
              closeRefused = !win->FormClose();
              win->close();
              win->reject();  // Escape: a Cancel press
              stayedOpen = win->isVisible();
            });
  win->bGetDataClick();
  EXPECT_TRUE(closeRefused);
  EXPECT_TRUE(stayedOpen);
  // One break, which comes from reject() alone. A close that was passed on to the converter would
  // raise the number.
  EXPECT_EQ(RowStarting(*win, "waited"), "waited breaks 1");
  EXPECT_TRUE(win->isVisible());
  EXPECT_EQ(win->ConverterCount(), 1);
}

TEST_F(GetDataWinTest, ConverterErrorIsLoggedAndTheWindowIsIdleAgain) {
  Install({"conv_script"});
  Script("msg 4 before\nfail\nmsg 4 after");
  auto win = Window();
  win->bGetDataClick();
  // The error ends the script where it happens: the row logged before it stays, the error row
  // follows and "after" is never reached.
  EXPECT_EQ(win->LogRows(), (std::vector<std::string>{"before", W("Ошибка в конверторе!")}));
  EXPECT_EQ(win->Errors(), 1);
  EXPECT_TRUE(win->GetDataEnabled());
  EXPECT_TRUE(Child<QPushButton>(win.get(), "bOK")->isEnabled());
  // The cursor has to be restored on the failure path too, or it would stay in place for the whole
  // application.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// ---- Log and progress --------------------------------------------------------------------

TEST_F(GetDataWinTest, LogKindsCountAndShowByTheSettings) {
  Install({"conv_script"});
  Ini.ShowWarnings = false;
  Ini.ShowHints = true;
  // The number after msg is the kind: 1 counts as an error, 2 as a warning, 3 as a hint, 4 is a
  // plain row, and the unknown 9 is shown like a plain one. Kind 0 advances the progress by one
  // step and leaves no row.
  std::string script = "steps 10\nmsg 2 warned\nmsg 3 hinted\nmsg 1 failed\nmsg 4 plain\nmsg 9 odd\nmsg 2 \n";
  for (int i = 0; i < 12; ++i) script += "msg 0 \n";
  Script(script);
  auto win = Window();
  std::vector<std::tuple<int, int, std::string>> reported;
  win->FOnProgress = [&](int done, int total, const std::string& status) { reported.emplace_back(done, total, status); };
  win->bGetDataClick();
  EXPECT_EQ(win->LogRows(), (std::vector<std::string>{"hinted", "failed", "plain", "odd"}));
  // Two warnings are counted while none is shown: the setting hides rows but does not touch the
  // counters, and the warning with an empty text counts as well.
  EXPECT_EQ(win->Warnings(), 2);
  EXPECT_EQ(win->Hints(), 1);
  EXPECT_EQ(win->Errors(), 1);
  EXPECT_EQ(win->Done(), 12);
  // Twelve steps of the ten announced give 12 * 100 / 10 = 120%. The value is shown as it comes
  // and not held at 100.
  EXPECT_EQ(Child<QLabel>(win.get(), "lSuccess")->text(), QStringLiteral("120%"));
  EXPECT_EQ(Child<QLabel>(win.get(), "lWarnings")->text(), QStringLiteral("2"));
  ASSERT_FALSE(reported.empty());
  EXPECT_EQ(reported.back(), std::make_tuple(12, 10, std::string()));
}

// ---- Writing and committing --------------------------------------------------------------

TEST_F(GetDataWinTest, ConversionWritesTheTargetDayOfTheWeekShownWhenItStarted) {
  Install({"conv_script"});
  // The first std writes channel 1 for day 2, which is 10 January. Then "day 4" moves the target
  // to 8 + 4 = 12 January for channel 2. "day 9" is outside the week and is ignored, so
  // ConvertDay() is still 4 at the end.
  Script("set 19:00 A|20:00 B\nstd 1 1 0\nday 4\nstd 1 2 0\nday 9");
  auto win = Window();
  win->bGetDataClick();
  // Received data goes into a folder with an underscore in front of the name. The folder without
  // it is created by the commit, so an unfinished load does not mix with a stored week.
  EXPECT_EQ(win->TempDir(), "data\\_08.01.2001\\");
  EXPECT_EQ(win->Done(), 2);
  EXPECT_EQ(plat::TIniFile("data/_08.01.2001/one.vdg").ReadSectionValues("10.01.2001"),
            (std::vector<std::string>{"19:00=A", "20:00=B"}));
  EXPECT_TRUE(plat::TIniFile("data/_08.01.2001/two.vdg").SectionExists("12.01.2001"));
  EXPECT_EQ(win->ConvertDay(), 4);

  // The day carries over to the next conversion of the same window.
  main.week = Week(plat::EncodeDate(2001, 1, 15));
  Script("set 21:00 C\nstd 1 1 0");
  win->bGetDataClick();
  // Day 4 of the week starting on 15 January is 15 + 4 = 19 January. The week is read again at the
  // start of a conversion, while the day is kept by the window.
  EXPECT_TRUE(plat::TIniFile("data/_15.01.2001/one.vdg").SectionExists("19.01.2001"));
}

TEST_F(GetDataWinTest, LinesFollowAChannelListTheConverterHadReadAgain) {
  // The main window's channel list changes when the host reads it again.
  struct TRereadSide : hosttest::TestHostSide {
    // A local struct has no access to the members of the test fixture, so the fake main window is
    // handed in through a pointer.
    TFakeMain* main = nullptr;
    void RereadChannels() override {
      TestHostSide::RereadChannels();
      main->channels = {"", "new1.vdg", "new2.vdg"};
    }
  } side;
  side.main = &main;
  // The host side is global while this replacement lives on the stack of the test, so the previous
  // one is kept and put back before side goes out of scope.
  IHostSide* const before = HostSide();
  SetHostSide(&side);
  Install({"conv_script"});
  Script("set 19:00 A\nstd 1 1 0\nchannels\nstd 1 1 0\nstd 1 2 0");
  auto win = Window();
  win->bGetDataClick();
  SetHostSide(before);

  EXPECT_EQ(side.rereads, 1);
  // Three std commands ran, two of them after the list was replaced. Channel 1 was written twice,
  // but into two different files.
  EXPECT_EQ(win->Done(), 3);
  // Channel 1 before the list was read again, channels 1 and 2 of the new list after it.
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator("data/_08.01.2001")) files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"new1.vdg", "new2.vdg", "one.vdg"}));
  // The week is still the one the conversion started with.
  EXPECT_EQ(win->TempDir(), "data\\_08.01.2001\\");
}

TEST_F(GetDataWinTest, OKCommitsANewWeekAndTheWindowResultIsOK) {
  Install({"conv_script"});
  Script("set 19:00 A\nstd 1 1 0");
  auto win = Window();
  win->bGetDataClick();
  win->bOKClick();
  EXPECT_EQ(win->ModalResult(), mrOk);
  EXPECT_TRUE(fs::exists("data/08.01.2001/one.vdg"));
  // The checksum file appears in the committed folder together with the data. The received folder
  // is gone afterwards, so the week exists in one place.
  EXPECT_TRUE(fs::exists("data/08.01.2001/dir.crc"));
  EXPECT_FALSE(fs::exists("data/_08.01.2001"));
  // The options were saved with OK.
  EXPECT_TRUE(fs::exists("data/conv/conv_script.ini"));
}

TEST_F(GetDataWinTest, DuplicateWeekAsksAndNoDiscardsTheReceivedFolder) {
  Install({"conv_script"});
  // The week is listed as stored from the start, but nothing of it is on the disk yet, and the
  // first OK commits without asking. The second load meets the folder written by the first one and
  // gets the question.
  main.stored = {Week(plat::EncodeDate(2001, 1, 8))};
  Script("set 19:00 A\nstd 1 1 0");
  auto win = Window();
  win->bGetDataClick();
  win->bOKClick();  // new: committed
  ASSERT_EQ(win->ModalResult(), mrOk);
  const std::string stored = *plat::ReadWholeFile(std::string_view("data/08.01.2001/one.vdg"));

  auto again = Window();
  again->bGetDataClick();
  plat::ScopedMessageAnswers boxes({plat::IDNO});
  again->bOKClick();
  ASSERT_EQ(boxes.Requests().size(), 1u);
  EXPECT_EQ(boxes.Requests()[0].text,
            QStringLiteral(u"Полученные данные уже были загружены для одной из недель. Сохранить?"));
  EXPECT_EQ(boxes.Requests()[0].caption, QStringLiteral(u"Внимание"));
  EXPECT_EQ(again->ModalResult(), mrCancel);
  EXPECT_FALSE(fs::exists("data/_08.01.2001"));
  // Compared with the content read before the second load: answering "Нет" drops the received
  // folder and leaves the stored file as it was.
  EXPECT_EQ(*plat::ReadWholeFile(std::string_view("data/08.01.2001/one.vdg")), stored);
}

TEST_F(GetDataWinTest, LinesWrittenWithoutACollectorCannotBeCommitted) {
  Install({"conv_script"});
  // The line is given in its finished form with an equals sign, because write stores it directly
  // instead of passing it through the step that std uses.
  Script("set 19:00=A\nwrite 1");
  auto win = Window();
  win->bGetDataClick();
  EXPECT_TRUE(fs::exists("data/_08.01.2001/one.vdg"));
  win->bOKClick();
  // Files are present in the received folder, but OK goes by what was collected and not by what
  // lies on the disk, so the window ends as cancelled and no week folder is created.
  EXPECT_EQ(win->ModalResult(), mrCancel);
  EXPECT_FALSE(fs::exists("data/08.01.2001"));
  win.reset();  // the close removes what was received
  EXPECT_FALSE(fs::exists("data/_08.01.2001"));
}

TEST_F(GetDataWinTest, CancelWhileIdleDeletesTheReceivedFolderAndCloses) {
  Install({"conv_script"});
  Script("set 19:00 A\nstd 1 1 0");
  auto win = Window();
  win->bGetDataClick();
  ASSERT_TRUE(fs::exists("data/_08.01.2001"));
  Child<QPushButton>(win.get(), "bCancel")->click();
  EXPECT_EQ(win->ModalResult(), mrCancel);
  EXPECT_FALSE(fs::exists("data/_08.01.2001"));
}

TEST_F(GetDataWinTest, FailedCommitIsAnErrorAndKeepsTheReceivedWeek) {
  Install({"conv_script"});
  Script("set 19:00 A\nstd 1 1 0");
  auto win = Window();
  win->bGetDataClick();
  // The hook returns false to refuse a rename. Just one.vdg in the committed folder is refused.
  // The second condition is needed because the path of the received folder, "_08.01.2001/one.vdg",
  // contains the same text and would otherwise be refused with it.
  plat::SetBeforeRenameHook([](const fs::path&, const fs::path& target) {
    return target.string().find("08.01.2001/one.vdg") == std::string::npos ||
           target.string().find("_08.01.2001") != std::string::npos;
  });
  win->bOKClick();
  plat::SetBeforeRenameHook(nullptr);
  // The window stays open after a failed commit, so the user sees the error row and can try again
  // or cancel.
  EXPECT_EQ(win->ModalResult(), mrNone);
  EXPECT_TRUE(win->CommitFailed());
  EXPECT_EQ(win->Errors(), 1);
  EXPECT_EQ(RowStarting(*win, W("Не удалось сохранить")), W("Не удалось сохранить полученные данные в каталог \"data\\08.01.2001\\\""));
  EXPECT_FALSE(fs::exists("data/08.01.2001/dir.crc"));
  win.reset();
  // Destroying the window normally removes what was received. After a failed commit it is left,
  // because it is the only copy of the new data.
  EXPECT_TRUE(fs::exists("data/_08.01.2001/one.vdg"));

  // The next window's first write starts that folder afresh.
  Script("set 21:00 C\nstd 1 2 0");
  auto next = Window();
  next->bGetDataClick();
  // The file of the failed load is gone although this script writes just the second channel, so
  // two loads are not mixed in one folder.
  EXPECT_FALSE(fs::exists("data/_08.01.2001/one.vdg"));
  EXPECT_TRUE(fs::exists("data/_08.01.2001/two.vdg"));
}

// ---- The commands --------------------------------------------------------------------------

std::string RowIn(const std::vector<std::string>& rows, const std::string& prefix) {
  for (const std::string& r : rows)
    if (r.rfind(prefix, 0) == 0) return r;
  return "<none>";
}

// Base for the command tests. The commands publish their window in the global GetDataWin, and
// tests act on a running load through it. It is cleared before the base TearDown, so that a test
// which stopped halfway does not block the next command.
class GetDataRunTest : public GetDataWinTest {
 protected:
  void TearDown() override {
    GetDataWin = nullptr;
    GetDataWinTest::TearDown();
  }
  // A week already stored that equals what the script below receives.
  void StoreReceivedWeek() {
    // The script stays set after this helper, so a test that loads again receives exactly the same
    // data and produces a duplicate of the stored week.
    Script("set 19:00 A\nstd 1 1 0");
    THeadlessLoad load;
    load.Converter = "Script";
    ASSERT_TRUE(RunLoadHeadless(main, load).Committed);
    main.stored = {main.week};
    // The load above has already reported one commit to the main window. The counter starts from
    // zero again so that the test counts just its own.
    main.committed = 0;
  }
};

TEST_F(GetDataRunTest, QuickLoadConvertsTheStoredLocalFileAndReports) {
  Install({"conv_script"});
  { std::ofstream("week.txt", std::ios::binary) << "19:00 A\r\n20:00 B\r\n"; }
  // The fields are the whole week, no single days, the file name and source 2, the local file. The
  // quick load shows no window, so what it converts comes from these stored options.
  WriteConverterOptions("data/conv/conv_script.ini", TConverterOptions{true, {}, "week.txt", 2});
  Script("mode\nsteps 1\nstd 1 1 0");
  plat::ScopedMessageAnswers boxes;
  const TLoadOutcome out = mFileLoadDataClick(main, false);
  EXPECT_TRUE(out.Started);
  EXPECT_TRUE(out.Committed);
  // The whole week is 127 and the .txt file adds 128, which makes 255.
  EXPECT_EQ(RowIn(out.Log, "mode"), "mode 2 days 255");
  ASSERT_EQ(boxes.Requests().size(), 1u);
  EXPECT_EQ(boxes.Requests()[0].text, QStringLiteral(u"Загрузка закончилась успешно!"));
  EXPECT_EQ(boxes.Requests()[0].caption, QStringLiteral(u"Подсказка"));
  EXPECT_EQ(boxes.Requests()[0].icon, plat::MsgIcon::Information);
  EXPECT_EQ(main.committed, 1);
  EXPECT_EQ(main.progressOpened, 1);
  EXPECT_EQ(main.progressClosed, 1);
  EXPECT_EQ(main.progressFreed, 1);
  ASSERT_FALSE(main.progress.empty());
  // The script announces one step and finishes one, so the last report is 1 of 1.
  EXPECT_EQ(std::get<0>(main.progress.back()), 1);
  EXPECT_EQ(std::get<1>(main.progress.back()), 1);
  EXPECT_EQ(GetDataWin, nullptr);
  EXPECT_EQ(ConversionSide(), nullptr);
  EXPECT_EQ(plat::TIniFile("data/08.01.2001/one.vdg").ReadSectionValues("10.01.2001"),
            (std::vector<std::string>{"19:00=A", "20:00=B"}));
  EXPECT_FALSE(fs::exists("data/_08.01.2001"));
  // The mark for a finished automatic load and the single status panel belong to the scheduled
  // load. A quick load uses the progress window instead.
  EXPECT_EQ(main.autoLoadDone, 0);
  EXPECT_TRUE(main.singlePanel.empty());
}

TEST_F(GetDataRunTest, QuickLoadReportsErrorsOnlyWithWarningsShown) {
  Install({"conv_script"});
  Script("set 19:00 A\nmsg 1 broken\nstd 1 1 0");
  {
    plat::ScopedMessageAnswers boxes;
    // An error in the log does not prevent the commit. Just the closing message changes.
    ASSERT_TRUE(mFileLoadDataClick(main, false).Committed);
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].text, QStringLiteral(u"Загрузка закончилась с ошибками!"));
    EXPECT_EQ(boxes.Requests()[0].caption, QStringLiteral(u"Предупреждение"));
  }
  Ini.ShowWarnings = false;
  Script("set 19:00 B\nmsg 1 broken\nstd 1 1 0");
  plat::ScopedMessageAnswers boxes;
  EXPECT_TRUE(mFileLoadDataClick(main, false).Committed);
  // With warnings switched off the load ends without any message, while the data is committed all
  // the same.
  EXPECT_TRUE(boxes.Requests().empty());
  EXPECT_EQ(main.committed, 2);
}

// Nothing received: the quick load tells the user that nothing could be loaded; the
// scheduled load, which runs unattended, stays silent.
TEST_F(GetDataRunTest, NothingReceivedIsReportedOnlyByTheQuickLoad) {
  Install({"conv_script"});
  Script("msg 4 nothing");
  for (const bool scheduled : {false, true}) {
    SCOPED_TRACE(scheduled);
    plat::ScopedMessageAnswers boxes;
    const TLoadOutcome out = mFileLoadDataClick(main, scheduled);
    // Converted says that the converter ran and Committed that something was stored. A converter
    // that just logs a row gives the first without the second.
    EXPECT_TRUE(out.Converted);
    EXPECT_FALSE(out.Committed);
    if (scheduled) {
      EXPECT_TRUE(boxes.Requests().empty());
    } else {
      ASSERT_EQ(boxes.Requests().size(), 1u);
      EXPECT_EQ(boxes.Requests()[0].text, QStringLiteral(u"Загрузить данные не удалось!"));
      EXPECT_EQ(boxes.Requests()[0].caption, QStringLiteral(u"Ошибка"));
    }
    EXPECT_EQ(main.committed, 0);
  }
}

// A quick load from the Internet that got nothing says why in its message.
TEST_F(GetDataRunTest, AQuickLoadThatGotNothingSaysWhy) {
  Install({"conv_script"});
  const ClosedPort refusing;  // nobody listens there
  const std::string closed = refusing.Url("/day");
  HttpTestServer server;
  std::string script;
  // Five failures with the same text and one with another make six recorded failures but two
  // different reasons. The message has four lines: the text, an empty line and the two reasons.
  for (int day = 0; day < 5; ++day) script += "get " + closed + "\nmsg 1 day\n";
  script += "get " + server.Url("/other") + "\nmsg 1 other";
  Script(script);
  plat::ScopedMessageAnswers boxes;
  const TLoadOutcome out = mFileLoadDataClick(main, false);
  EXPECT_FALSE(out.Committed);
  EXPECT_EQ(out.DownloadFailures.size(), 6u);
  ASSERT_EQ(boxes.Requests().size(), 1u);
  const QStringList lines = boxes.Requests()[0].text.split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 4) << boxes.Requests()[0].text.toStdString();
  EXPECT_EQ(lines[0], QStringLiteral(u"Загрузить данные не удалось!"));
  EXPECT_TRUE(lines[1].isEmpty());
  EXPECT_EQ(lines[2], QStringLiteral(u"нет соединения с сервером: ") + ToQ(closed)) << lines[2].toStdString();
  EXPECT_EQ(lines[3], QStringLiteral(u"сервер ответил ошибкой HTTP 404: ") + ToQ(server.Url("/other")));
}

TEST(LoadMessage, ShowsTheFirstFewReasonsOnceEach) {
  const QString text = QStringLiteral("Failed");
  EXPECT_EQ(LoadMessage(text, {}), text);
  // Five different reasons remain after the repeated "a" is dropped. The first three are listed in
  // their order and the other two are summed up as a number: 5 - 3 = 2.
  EXPECT_EQ(LoadMessage(text, {"a", "b", "a", "c", "d", "e"}), QStringLiteral(u"Failed\n\na\nb\nc\n(и ещё 2)"));
}

TEST_F(GetDataRunTest, FailedCommitOfAQuickLoadSaysSo) {
  Install({"conv_script"});
  Script("set 19:00 A\nstd 1 1 0");
  plat::SetBeforeRenameHook([](const fs::path&, const fs::path& target) {
    // The slash in front of the date keeps the received folder out of the match: "/_08.01.2001/"
    // does not contain "/08.01.2001/". Receiving therefore works and just the commit fails.
    return target.string().find("/08.01.2001/") == std::string::npos;
  });
  plat::ScopedMessageAnswers boxes;
  const TLoadOutcome out = mFileLoadDataClick(main, false);
  plat::SetBeforeRenameHook(nullptr);
  EXPECT_TRUE(out.CommitFailed);
  EXPECT_FALSE(out.Committed);
  ASSERT_EQ(boxes.Requests().size(), 1u);
  EXPECT_EQ(boxes.Requests()[0].text, QStringLiteral(u"Загрузить данные не удалось!"));
  EXPECT_EQ(boxes.Requests()[0].caption, QStringLiteral(u"Ошибка"));
  EXPECT_TRUE(fs::exists("data/_08.01.2001/one.vdg"));
}

TEST_F(GetDataRunTest, ScheduledLoadSettlesADuplicateBySetting) {
  Install({"conv_script"});
  StoreReceivedWeek();
  const std::string crc = *plat::ReadWholeFile(std::string_view("data/08.01.2001/dir.crc"));
  struct Case {
    int action;
    int questions;
    bool committed;
  };
  // Action 0 discards the duplicate, 1 stores it, and neither asks. Action 2 asks once, and the
  // queued answer is yes, so the data is stored. The received folder is gone in all three cases.
  for (const Case& c : {Case{0, 0, false}, Case{1, 0, true}, Case{2, 1, true}}) {
    Ini.CheckDataAction = c.action;
    main.singlePanel.clear();
    plat::ScopedMessageAnswers boxes({plat::IDYES});
    const TLoadOutcome out = mFileLoadDataClick(main, true);
    EXPECT_EQ(out.Committed, c.committed) << "action " << c.action;
    EXPECT_EQ(static_cast<int>(boxes.Requests().size()), c.questions) << "action " << c.action;
    EXPECT_FALSE(fs::exists("data/_08.01.2001")) << "action " << c.action;
    EXPECT_EQ(main.singlePanel, (std::vector<bool>{true, false}));
    EXPECT_EQ(main.progressOpened, 0);
  }
  // A discarded duplicate counts as a finished automatic load as well, hence 3 marks but just 2
  // commits.
  EXPECT_EQ(main.autoLoadDone, 3);
  EXPECT_EQ(main.committed, 2);
  // Storing the duplicate twice leaves the checksum file unchanged, because the received data was
  // the same.
  EXPECT_EQ(*plat::ReadWholeFile(std::string_view("data/08.01.2001/dir.crc")), crc);
}

TEST_F(GetDataRunTest, ScheduledLoadReportsInTheStatusBarAndCanFillNextWeek) {
  Install({"conv_script"});
  Ini.AutoLoadNextWeek = true;
  Script("steps 4\nset 19:00 A\nstd 1 1 0");
  const TLoadOutcome out = mFileLoadDataClick(main, true);
  EXPECT_TRUE(out.Committed);
  ASSERT_EQ(main.shownWeeks.size(), 1u);
  // The main window is moved to the week of today plus seven days before the load. The folder is
  // named after the first day of that week, so the expected name is worked out from the same date.
  EXPECT_EQ(main.shownWeeks[0], plat::Date() + 7);
  const std::string folder = FormatDateKind(1, WeekBegin(plat::Date() + 7));
  EXPECT_TRUE(fs::exists("data/" + folder + "/one.vdg"));
  ASSERT_FALSE(main.statusTexts.empty());
  // One step of the four announced: 1 * 100 / 4 = 25%.
  EXPECT_EQ(main.statusTexts.back(), W("Загрузка данных... 25%"));
  // Without an announced number of steps there is no percentage to work out, so the text is empty
  // and nothing is divided by zero.
  EXPECT_EQ(LoadStatusText(3, 0), "");
}

TEST_F(GetDataRunTest, UnattendedLoadsWithoutAUsableConverterDoNothing) {
  Install({"conv_nodata"});
  plat::ScopedMessageAnswers boxes;
  const TLoadOutcome out = mFileLoadDataClick(main, true);
  // Started means that the command got its window, not that a converter ran. NoData cannot
  // convert, so the load stops before the progress display, and a scheduled one is not marked as
  // done.
  EXPECT_TRUE(out.Started);
  EXPECT_FALSE(out.Converted);
  EXPECT_EQ(main.autoLoadDone, 0);
  EXPECT_TRUE(main.singlePanel.empty());
  EXPECT_FALSE(mFileLoadDataClick(main, false).Converted);
  EXPECT_EQ(main.progressOpened, 0);
  EXPECT_TRUE(boxes.Requests().empty());
  EXPECT_EQ(GetDataWin, nullptr);
}

TEST_F(GetDataRunTest, OnlyOneConversionWindowAtATime) {
  Install({"conv_script"});
  Script("wait");
  TLoadOutcome inner;
  // Starts as true so that the check below also fails when the nested calls never took place.
  bool innerGet = true;
  WhenReady(scope, [&] { return GetDataWin != nullptr && GetDataWin->Converting(); },
            [&] {
              // Both commands are called from inside the running conversion. They must return at
              // once, and the Cancel press that follows ends the wait so that the outer load can
              // finish.
              inner = mFileLoadDataClick(main, true);
              innerGet = mFileGetClick(main).Started;
              GetDataWin->bCancelClick();
            });
  const TLoadOutcome outer = mFileLoadDataClick(main, false);
  EXPECT_TRUE(outer.Converted);
  EXPECT_FALSE(inner.Started);
  EXPECT_FALSE(innerGet);
  // A scheduled load that was turned away is not marked as done.
  EXPECT_EQ(main.autoLoadDone, 0);
}

TEST_F(GetDataRunTest, ClosingTheMainWindowCancelsARunningLoadFirst) {
  Install({"conv_script"});
  Script("wait\nset 19:00 A\nstd 1 1 0");
  int closes = 0;
  bool deferred = false;
  // The call returns true when it has taken over the closing: it cancels the conversion and keeps
  // the callback for later. The caller must then not close the window itself.
  WhenReady(scope, [&] { return GetDataWin != nullptr && GetDataWin->Converting(); },
            [&] { deferred = CancelConversionForClose([&] { ++closes; }); });
  const TLoadOutcome out = mFileLoadDataClick(main, false);
  EXPECT_TRUE(deferred);
  EXPECT_EQ(RowIn(out.Log, "waited"), "waited breaks 1");
  // The script still writes a channel after the break, so there is data when the converter
  // returns. It is thrown away with its folder because the load was cancelled.
  EXPECT_FALSE(out.Committed);
  EXPECT_EQ(GetDataWin, nullptr);
  EXPECT_FALSE(fs::exists("data/_08.01.2001"));
  EXPECT_EQ(closes, 0);  // queued
  // The callback waits in the event queue until the command has unwound, so the main window is not
  // closed underneath a load that still uses it.
  QCoreApplication::processEvents();
  EXPECT_EQ(closes, 1);
  // With nothing running there is nothing to wait for, and false tells the caller to go on closing
  // by itself.
  EXPECT_FALSE(CancelConversionForClose([&] { ++closes; }));
}

TEST_F(GetDataRunTest, GetDataOpensTheWindowModallyAndShowsCommittedData) {
  Install({"conv_script"});
  Script("set 19:00 A\nstd 1 1 0");
  // The actions are arranged beforehand because mFileGetClick returns just when the modal window
  // has been closed. The click on bGetData comes back after the conversion, so OK can follow
  // directly.
  WhenReady(scope, [] { return qobject_cast<TGetDataWin*>(QApplication::activeModalWidget()) != nullptr; },
            [] {
              auto* win = qobject_cast<TGetDataWin*>(QApplication::activeModalWidget());
              Child<QPushButton>(win, "bGetData")->click();
              Child<QPushButton>(win, "bOK")->click();
            });
  const TLoadOutcome out = mFileGetClick(main);
  EXPECT_TRUE(out.Committed);
  EXPECT_EQ(main.committed, 1);
  EXPECT_EQ(GetDataWin, nullptr);
  EXPECT_TRUE(fs::exists("data/08.01.2001/one.vdg"));
  // The window's place was kept.
  TFormPos pos;
  ReadFormPos("GetData", pos);
  EXPECT_NE(pos.Width, -1);

  // Cancel: nothing re-read.
  WhenReady(scope, [] { return qobject_cast<TGetDataWin*>(QApplication::activeModalWidget()) != nullptr; },
            [] { Child<QPushButton>(QApplication::activeModalWidget(), "bCancel")->click(); });
  EXPECT_FALSE(mFileGetClick(main).Committed);
  EXPECT_EQ(main.committed, 1);
}

TEST_F(GetDataRunTest, EachCommandLoadsTheModulesAfresh) {
  Install({"conv_script"});
  HttpTestServer server;
  HttpResponse stall;
  stall.body = "never sent";
  stall.stallAfter = 0;
  server.Serve("/stall", stall);
  Script("get " + server.Url("/stall"));
  WhenReady(scope, [&] { return server.RequestCount() >= 1; }, [] { GetDataWin->bCancelClick(); });
  EXPECT_EQ(RowIn(mFileLoadDataClick(main, false).Log, "get"), "get 0 breaks 1 data ");
  // A fresh module: its count of Cancel presses starts again.
  Script("msg 4 fresh");
  plat::ScopedMessageAnswers boxes;  // a run that received nothing says so
  EXPECT_EQ(mFileLoadDataClick(main, false).Log, std::vector<std::string>{"fresh"});
}

TEST_F(GetDataRunTest, HeadlessLoadUsesTheGivenConverterSourceAndDays) {
  Install({"conv_script", "conv_inet"});
  { std::ofstream("list.htm", std::ios::binary) << "19:00 A\r\n"; }
  Script("mode\necho\nstd 1 1 0");
  THeadlessLoad load;
  load.Converter = "Script";
  load.Source = 2;
  load.LocalFile = "list.htm";
  load.AllWeek = false;
  load.Days[1] = true;
  load.Days[4] = true;
  const TLoadOutcome out = RunLoadHeadless(main, load);
  EXPECT_TRUE(out.Committed);
  // Days[1] and Days[4] set bits 1 and 4, which is 2 + 16 = 18. The file ends in .htm, so the bit
  // for plain text is not added.
  EXPECT_EQ(RowIn(out.Log, "mode"), "mode 2 days 18");
  EXPECT_EQ(RowIn(out.Log, "data"), "data 1: 19:00 A");
  EXPECT_EQ(main.committed, 1);

  load.Converter = "Nobody";
  // An unknown converter name ends the load before it starts; no other converter is taken in its
  // place.
  EXPECT_FALSE(RunLoadHeadless(main, load).Started);
  EXPECT_EQ(CheckDataActionTag(0), kOKDiscard);
  EXPECT_EQ(CheckDataActionTag(1), kOKSave);
  EXPECT_EQ(CheckDataActionTag(2), kOKAsk);
}

// ---- Converter information and clipboard windows ---------------------------------------

class InfoWinTest : public GetDataWinTest {
 protected:
  // Builds the record by hand, so no module has to be loaded. The .vdc file named here need not
  // exist: the window uses its path to find the description. An empty infoFile selects the
  // fallback to the text file of the module.
  TOBJConvertInfo Record(const std::string& file, const char* infoFile) {
    TOBJConvertInfo info;
    info.FFileName = file;
    VD_SHORT_SET(info.FInfo.Name, "Zelvona");
    VD_SHORT_SET(info.FInfo.Version, "2.1");
    VD_SHORT_SET(info.FInfo.Author, "Author line");
    VD_SHORT_SET(info.FInfo.InfoFile, infoFile);
    return info;
  }
};

TEST_F(InfoWinTest, RtfDescriptionShowsFormatted) {
  { std::ofstream("data/conv/Zelvona.rtf", std::ios::binary) << "{\\rtf1\\ansi{\\b Bold} plain\\par\\qc Centre\\par}"; }
  TConvertInfoWin win;
  win.ShowInfo(Record("data/conv/Zelvona.vdc", "Zelvona.rtf"));
  EXPECT_EQ(Child<QLabel>(&win, "stName")->text(), QStringLiteral("Zelvona"));
  EXPECT_EQ(Child<QLabel>(&win, "stVersion")->text(), QStringLiteral(u"Версия 2.1"));
  EXPECT_EQ(Child<QLabel>(&win, "stAuthor")->text(), QStringLiteral("Author line"));
  EXPECT_TRUE(win.DescriptionShown());
  const QTextDocument* doc = win.Description();
  // The last \par closes the second paragraph and does not add an empty third one. Bold and
  // centring are checked on the document itself, since the plain text does not show them.
  EXPECT_EQ(doc->toPlainText(), QStringLiteral("Bold plain\nCentre"));
  const QTextBlock first = doc->begin();
  EXPECT_EQ(first.begin().fragment().charFormat().fontWeight(), QFont::Bold);
  EXPECT_EQ(first.next().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  EXPECT_GE(win.minimumHeight(), 300);
}

TEST_F(InfoWinTest, WithoutADescriptionTheWindowHasAFixedHeightAndKeepsTheStoredOne) {
  TFormPos stored;
  stored.Left = 10;
  stored.Top = 20;
  stored.Width = 500;
  stored.Height = 480;
  WriteFormPos("ConvertInfo", stored, true, false);
  {
    TConvertInfoWin win;
    // No Zelvona.rtf was written in this test, so the record names a description that is not
    // there. The window then leaves that part out and takes a fixed height.
    win.ShowInfo(Record("data/conv/Zelvona.vdc", "Zelvona.rtf"));
    EXPECT_FALSE(win.DescriptionShown());
    EXPECT_TRUE(Child<QPushButton>(&win, "bPrint")->isHidden());
    EXPECT_EQ(win.minimumHeight(), win.maximumHeight());
    Child<QPushButton>(&win, "bClose")->click();
  }
  TFormPos after;
  ReadFormPos("ConvertInfo", after);
  // The fixed height is not written over the stored 480, so a converter with a description opens
  // at the size the user had chosen.
  EXPECT_EQ(after.Height, 480);
}

TEST_F(InfoWinTest, EmptyInfoFileFallsBackToTheModulesTextFile) {
  { std::ofstream("data/conv/conv_script.txt", std::ios::binary) << W("Описание\r\nвторая строка"); }
  TConvertInfoWin win;
  win.ShowInfo(Record("data/conv/conv_script.vdc", ""));
  EXPECT_TRUE(win.DescriptionShown());
  EXPECT_EQ(win.Description()->toPlainText(), QStringLiteral(u"Описание\nвторая строка"));
}

TEST_F(InfoWinTest, UnreadableDescriptionShowsTheErrorLine) {
  {
    std::ofstream("data/conv/big.txt", std::ios::binary) << "x";
  }
  // A file too large to read counts as unreadable, and says why.
  fs::resize_file("data/conv/big.txt", plat::kMaxDataFileSize + 1);
  plat::ScopedMessageAnswers boxes;
  TConvertInfoWin win;
  win.ShowInfo(Record("data/conv/x.vdc", "big.txt"));
  EXPECT_EQ(win.Description()->toPlainText(), QStringLiteral(u"[ошибка загрузки файла \"big.txt\"]"));
  EXPECT_EQ(boxes.Requests().size(), 1u);
}

// A description of more than 1 MB - a text of tens of megabytes, a huge RTF - is refused with
// a message before anything is laid out; up to 1 MB it is shown.
TEST_F(InfoWinTest, DescriptionsOverOneMegabyteAreRefusedWithAMessage) {
  constexpr std::size_t kMegabyte = 1024 * 1024;
  struct Case {
    const char* name;
    std::string head;
    std::size_t size;
    bool refused;
  } const cases[] = {
      {"exact.txt", "plain", kMegabyte, false},
      {"over.txt", "plain", kMegabyte + 1, true},
      {"huge.dat", "not rtf at all", 40 * kMegabyte, true},
      {"huge.rtf", "{\\rtf1 ", 20 * kMegabyte, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // At most 1 MB and one byte of real text is built, and the loop may overshoot by part of a
      // line, which resize cuts off. The larger sizes come from extending the file below, so 40 MB
      // are neither held in memory nor written out.
      std::string text = c.head;
      while (text.size() < std::min(c.size, kMegabyte + 1)) text += "a line of the description\n";
      text.resize(std::min(c.size, kMegabyte + 1));
      std::ofstream(std::string("data/conv/") + c.name, std::ios::binary) << text;
    }
    fs::resize_file(std::string("data/conv/") + c.name, c.size);  // the rest a hole of zeros
    plat::ScopedMessageAnswers boxes;
    TConvertInfoWin win;
    win.ShowInfo(Record("data/conv/x.vdc", c.name));
    if (c.refused) {
      ASSERT_EQ(boxes.Requests().size(), 1u);
      EXPECT_EQ(boxes.Requests()[0].caption, QStringLiteral(u"Ошибка"));
      EXPECT_EQ(boxes.Requests()[0].text, QStringLiteral(u"Файл описания конвертора \"") + QString::fromLatin1(c.name) +
                                              QStringLiteral(u"\" больше 1 МБ и не может быть показан."));
      EXPECT_EQ(win.Description()->toPlainText(),
                QStringLiteral(u"[ошибка загрузки файла \"") + QString::fromLatin1(c.name) + QStringLiteral("\"]"));
    } else {
      EXPECT_TRUE(boxes.Requests().empty());
      // The text is plain ASCII, one character for each byte, so the length of the document equals
      // the size of the file and shows that nothing was cut off.
      EXPECT_EQ(win.Description()->toPlainText().size(), static_cast<qsizetype>(c.size));
    }
    fs::remove(std::string("data/conv/") + c.name);
  }
}

TEST_F(InfoWinTest, PrintsTheDescriptionAndReportsAFailure) {
  { std::ofstream("data/conv/Zelvona.rtf", std::ios::binary) << "{\\rtf1 Text to print\\par}"; }
  TConvertInfoWin win;
  win.ShowInfo(Record("data/conv/Zelvona.vdc", "Zelvona.rtf"));
  const std::string pdf = (dir_.path() / "out.pdf").string();
  // The answer accepts the dialog and sends the output to a PDF file, so no printer is needed and
  // the result can be checked on the disk.
  plat::ScopedPrintDialogAnswers dialogs({{true, QString::fromStdString(pdf)}});
  plat::ScopedMessageAnswers boxes;
  Child<QPushButton>(&win, "bPrint")->click();
  ASSERT_EQ(dialogs.Requests().size(), 1u);
  EXPECT_EQ(dialogs.Requests()[0].kind, plat::PrintDialogRequest::Kind::Print);
  EXPECT_EQ(dialogs.Requests()[0].docName, QStringLiteral("Zelvona"));
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_GT(fs::file_size(pdf), 0u);
  EXPECT_TRUE(boxes.Requests().empty());

  // The folder does not exist, so the output file cannot be created. The failure is reported in a
  // message instead of being passed over silently.
  dialogs.Queue({true, QString::fromStdString((dir_.path() / "no/such/folder/out.pdf").string())});
  Child<QPushButton>(&win, "bPrint")->click();
  ASSERT_EQ(boxes.Requests().size(), 1u);
  EXPECT_EQ(boxes.Requests()[0].text, QStringLiteral(u"Ошибка при печати описания конвертора!"));
  EXPECT_EQ(boxes.Requests()[0].caption, QStringLiteral(u"Ошибка"));

  // A cancelled dialog prints nothing.
  dialogs.Queue({false, QString()});
  Child<QPushButton>(&win, "bPrint")->click();
  EXPECT_EQ(dialogs.Requests().size(), 3u);
  // Still the one message from the failed print: cancelling the dialog is not treated as an error.
  EXPECT_EQ(boxes.Requests().size(), 1u);
}

TEST_F(InfoWinTest, ConversionWindowOpensItForTheSelectedConverter) {
  Install({"conv_inet"});
  { std::ofstream("data/conv/inet.rtf", std::ios::binary) << "{\\rtf1 About InternetOnly\\par}"; }
  auto win = Window();
  bool seen = false;
  // The information window is modal, so the click below returns just after it has been closed. The
  // callback reads the contents while it is open and then rejects it, or the test would hang.
  WhenReady(scope, [] { return qobject_cast<TConvertInfoWin*>(QApplication::activeModalWidget()) != nullptr; },
            [&] {
              auto* info = qobject_cast<TConvertInfoWin*>(QApplication::activeModalWidget());
              seen = info->Description()->toPlainText() == QStringLiteral("About InternetOnly") &&
                     Child<QLabel>(info, "stName")->text() == QStringLiteral("InternetOnly");
              info->reject();
            });
  Child<QToolButton>(win.get(), "sbMoreInfo")->click();
  EXPECT_TRUE(seen);
}

TEST_F(InfoWinTest, ClipboardWindowShowsTheTextOnly) {
  QGuiApplication::clipboard()->setText(QStringLiteral(u"строка 1\nстрока 2"));
  {
    TClipboardWin win;
    EXPECT_EQ(win.windowTitle(), QStringLiteral(u"Буфер обмена"));
    auto* text = Child<QPlainTextEdit>(&win, "mClipbrd");
    EXPECT_EQ(text->toPlainText(), QStringLiteral(u"строка 1\nстрока 2"));
    EXPECT_TRUE(text->isReadOnly());
    win.show();
    // Closing the window stores its place, which the check of ViewClipbrd below relies on. A width
    // other than -1 shows that a place was written.
    win.reject();
  }
  TFormPos pos;
  ReadFormPos("ViewClipbrd", pos);
  EXPECT_NE(pos.Width, -1);

  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  QGuiApplication::clipboard()->setImage(picture);
  TClipboardWin win;
  // The clipboard now holds a picture without text, and the second window has to open empty
  // instead of showing the earlier lines.
  EXPECT_TRUE(Child<QPlainTextEdit>(&win, "mClipbrd")->toPlainText().isEmpty());
}

}  // namespace
