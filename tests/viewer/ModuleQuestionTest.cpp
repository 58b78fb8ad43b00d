// The module question as a user meets it on a desktop, with a second data package made from
// a copy of the program's own and chosen in the settings: its libraries are asked about over
// the main window, its converters over the modal conversion window, and both again over the
// modal settings dialog. A window manager decides
// what stays above what, so the checks run on a virtual display with one, at 96 and 120 DPI.
// With VIDORRA_SCREENSHOT_DIR set, each step also leaves a picture of the screen there.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "GetDataRun.h"
#include "GetDataWin.h"
#include "MainWindowTest.h"
#include "ModuleAskWin.h"
#include "OptionsWin.h"
#include "Settings.h"
#include "VirtualDisplay.h"
#include "WidgetFit.h"
#include "WindowManager.h"

namespace {

namespace fs = std::filesystem;

TEST(ModuleQuestionOnADisplay, StaysAboveTheWindowItConcernsAt96And120Dpi) {
  RunTestsOnAVirtualDisplay("ModuleQuestionAbove.*", {96, 120});
}

class ModuleQuestionAbove : public MainWindowTest {
 protected:
  void SetUp() override {
    // Made absolute before the test moves into its own folder.
    if (const char* out = std::getenv("VIDORRA_SCREENSHOT_DIR")) shots_ = fs::absolute(out);
    MainWindowTest::SetUp();
  }

  // The whole screen as the user sees it, when pictures are asked for.
  void Shot(const char* step) const {
    if (!shots_.empty()) SaveScreen(shots_, "module-question", step);
  }

  // The one module question open now, or null (and a failure).
  static TModuleAskWin* OnlyQuestion() {
    const std::vector<TModuleAskWin*> open = ModuleQuestions();
    EXPECT_EQ(open.size(), 1u);
    return open.size() == 1 ? open[0] : nullptr;
  }

  fs::path shots_;
};

// The libraries' question stays above the main window when the main window is clicked; the
// converters' question comes above the modal conversion window, stays there when that window
// is clicked, and after "Нет" the window says why its converter box is empty and asks again
// at "Разрешить...".
TEST_F(ModuleQuestionAbove, OverTheMainWindowAndOverTheConversionWindow) {
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "runs on the display that ModuleQuestionOnADisplay starts";
  fs::create_directories(ProgramFolder() / "Data");
  for (const char* package : {"Default", "Second"})
    fs::copy(fs::path(VIDORRA_PROGRAM_DIR) / "Data" / "Default", ProgramFolder() / "Data" / package,
             fs::copy_options::recursive);

  // Started as the program starts, on its own package: nothing to ask.
  auto win = std::make_unique<TMainWin>(TMainWin::TFirstList::AfterFirstPaint);
  win->StartShown(true);
  SettleWindows();
  EXPECT_TRUE(ModuleQuestions().empty());
  // The copy chosen in the settings.
  AnswerNext<TOptionsWin>([](TOptionsWin& settings) {
    Child<QComboBox>(&settings, "lbCity")->setCurrentText(QStringLiteral("Second"));
    Child<QPushButton>(&settings, "bOK")->click();
  });
  Child<QAction>(win.get(), "mOptionsMain")->trigger();
  EXPECT_EQ(Ini.DirOfData, "Data\\Second\\");
  ASSERT_TRUE(WaitUntil([] { return ModuleQuestions().size() == 1 && ModuleQuestions()[0]->isVisible(); }));
  TModuleAskWin* libraries = ModuleQuestions()[0];
  EXPECT_EQ(libraries->parentWidget(), win.get());
  EXPECT_FALSE(libraries->isModal());
  SettleWindows();
  EXPECT_TRUE(StaysStackedAbove(libraries, win.get()));
  Shot("1-libraries");
  // A click on the main window raises it and makes it active.
  ClickBeside(*win, *libraries);
  EXPECT_TRUE(StaysStackedAbove(libraries, win.get()));
  Shot("2-libraries-main-clicked");
  Child<QPushButton>(libraries, "bNo")->click();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  int steps = 0;
  AnswerNext<TGetDataWin>([&](TGetDataWin& conversion) {
    // Whatever fails, the window closes, so the modal loop ends.
    struct TClose {
      TGetDataWin& window;
      ~TClose() { Child<QPushButton>(&window, "bCancel")->click(); }
    } const close{conversion};
    auto* held = Child<QWidget>(&conversion, "pModulesHeld");
    auto* reason = Child<QLabel>(&conversion, "lModulesHeld");
    TModuleAskWin* converters = OnlyQuestion();
    if (converters == nullptr) return;
    EXPECT_EQ(converters->parentWidget(), &conversion);
    SettleWindows();
    EXPECT_TRUE(StaysStackedAbove(converters, &conversion));
    EXPECT_TRUE(StaysStackedAbove(&conversion, win.get()));
    Shot("3-converters");
    ClickBeside(conversion, *converters);
    EXPECT_TRUE(StaysStackedAbove(converters, &conversion));
    ++steps;

    Child<QPushButton>(converters, "bNo")->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SettleWindows();
    EXPECT_EQ(conversion.ConverterCount(), 0);
    EXPECT_TRUE(held->isVisible());
    EXPECT_TRUE(reason->text().contains(QStringLiteral("«Second»"))) << reason->text().toStdString();
    EXPECT_TRUE(conversion.rect().contains(held->geometry().translated(held->parentWidget()->mapTo(&conversion, QPoint()))));
    Shot("4-conversion-refused");
    ++steps;

    Child<QPushButton>(&conversion, "bAllowModules")->click();
    TModuleAskWin* again = OnlyQuestion();
    if (again == nullptr) return;
    SettleWindows();
    EXPECT_TRUE(StaysStackedAbove(again, &conversion));
    Shot("5-converters-asked-again");
    Child<QPushButton>(again, "bYes")->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SettleWindows();
    EXPECT_EQ(conversion.ConverterCount(), 5);
    EXPECT_FALSE(held->isVisible());
    Shot("6-conversion-allowed");
    ++steps;
  });
  Child<QAction>(win.get(), "mFileGet")->trigger();
  EXPECT_EQ(steps, 3);
}

// A library refused at the start is asked about again from the settings: «Модули пакета...»
// brings the question above the modal settings dialog, it stays there when the dialog is
// clicked, and once it is answered "Да" there is nothing left to ask.
TEST_F(ModuleQuestionAbove, AskedAgainOverTheSettingsDialog) {
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "runs on the display that ModuleQuestionOnADisplay starts";
  fs::create_directories(ProgramFolder() / "Data");
  for (const char* package : {"Default", "Second"})
    fs::copy(fs::path(VIDORRA_PROGRAM_DIR) / "Data" / "Default", ProgramFolder() / "Data" / package,
             fs::copy_options::recursive);
  Ini.DirOfData = "Data\\Second\\";
  WriteIni();
  auto win = std::make_unique<TMainWin>(TMainWin::TFirstList::AfterFirstPaint);
  win->StartShown(true);
  ASSERT_TRUE(WaitUntil([] { return ModuleQuestions().size() == 1 && ModuleQuestions()[0]->isVisible(); }));
  Child<QPushButton>(ModuleQuestions()[0], "bNo")->click();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  SettleWindows();

  int steps = 0;
  AnswerNext<TOptionsWin>([&](TOptionsWin& settings) {
    struct TClose {
      TOptionsWin& window;
      ~TClose() { Child<QPushButton>(&window, "bCancel")->click(); }
    } const close{settings};
    auto* modules = Child<QPushButton>(&settings, "bPacketModules");
    EXPECT_TRUE(modules->isEnabled());
    SettleWindows();
    Shot("7-settings");
    modules->click();
    TModuleAskWin* question = OnlyQuestion();
    if (question == nullptr) return;
    EXPECT_EQ(question->parentWidget(), &settings);
    EXPECT_TRUE(question->Question().contains(QStringLiteral("default.vdl"))) << question->Question().toStdString();
    SettleWindows();
    EXPECT_TRUE(StaysStackedAbove(question, &settings));
    EXPECT_TRUE(StaysStackedAbove(&settings, win.get()));
    Shot("8-settings-asked-again");
    ClickBeside(settings, *question);
    EXPECT_TRUE(StaysStackedAbove(question, &settings));
    Shot("9-settings-clicked");
    ++steps;

    Child<QPushButton>(question, "bYes")->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ModuleQuestions().empty());
    EXPECT_FALSE(modules->isEnabled());
    ++steps;
  });
  Child<QAction>(win.get(), "mOptionsMain")->trigger();
  EXPECT_EQ(steps, 2);
}

}  // namespace
