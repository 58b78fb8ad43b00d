// The settings dialog opened from the real main window: settings applied and kept for the
// next start, packages switched, deleted and renamed with the window showing the package
// that is current, and the first start leading from the greeting into the dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <filesystem>

#include "InputBox.h"
#include "MainWindowTest.h"
#include "MessageBox.h"
#include "OptionsWin.h"
#include "Settings.h"
#include "WelcomeWin.h"

namespace fs = std::filesystem;

namespace {

// Drives a real main window through its settings dialog and then checks the grid, the channel
// list, the global Ini and the files of the packages. SetUp writes two packages, Default and
// South, with different channels and programmes, so the names on screen tell which one was read.
// The dialog holds up the code that opens it, so a test first queues its answer with AnswerNext
// and then triggers the menu action. Ini outlives the windows, and a test of stored settings has
// to clear it between two starts.
constexpr char kDefaultChannels[] = ";Channels List\n;Vidorra 2.1\n;(c) test\n\nПервый = ch1.vdg\nВторой = ch2.vdg\n";
constexpr char kSouthChannels[] = ";Channels List\n;Vidorra 2.1\n;(c) test\n\nЮжный = s1.vdg\n";

std::vector<std::string> ChannelNames(const TMainWin& win) {
  std::vector<std::string> names;
  // The box holds one entry more than the package has channels: "[Все каналы]" comes first, so the
  // expected lists below start with it.
  auto* box = Child<QComboBox>(&win, "cbChannel");
  for (int i = 0; i < box->count(); ++i) names.push_back(box->itemText(i).toStdString());
  return names;
}

}  // namespace

class MainWinOptionsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    // This override replaces the base SetUp, which would not run at all without this call.
    MainWindowTest::SetUp();
    WriteText("Data/Default/channel.chl", kDefaultChannels);
    // "Cool" fills index 2 of FavorWords() and "Good", used by South, fills index 1. Each package
    // names just one of them, so a phrase carried over from the other package would be noticed.
    WriteText("Data/Default/favorit.fvl", ";Favorites List\n;Vidorra 2.1\n;(c) test\n\nCool = Футбол\n");
    WriteText("Data/Default/11.03.2024/ch1.vdg", "[13.03.2024]\n07:00=Новости\n12:00=Футбол. Лига\n");
    WriteText("Data/Default/11.03.2024/ch2.vdg", "[13.03.2024]\n08:00=Погода\n");
    WriteText("Data/South/channel.chl", kSouthChannels);
    WriteText("Data/South/favorit.fvl", ";Favorites List\n;Vidorra 2.1\n;(c) test\n\nGood = Погода\n");
    WriteText("Data/South/11.03.2024/s1.vdg", "[13.03.2024]\n09:00=Южная погода\n10:00=Футбол юга\n");
  }

  // Opens the dialog from the File menu and lets change act on it before OK.
  static void Options(TMainWin& win, std::function<void(TOptionsWin&)> change) {
    // Queued before the trigger below, because the dialog does not return until it is closed. The
    // handler takes its own copy of change, as it runs later from inside the dialog.
    AnswerNext<TOptionsWin>([change](TOptionsWin& dialog) {
      change(dialog);
      Child<QPushButton>(&dialog, "bOK")->click();
    });
    Child<QAction>(&win, "mOptionsMain")->trigger();
  }
};

TEST_F(MainWinOptionsTest, SettingsChangedInTheDialogAreAppliedStoredAndShownAtTheNextStart) {
  {
    // The window lives in an inner block so that it is destroyed, as at the end of a run, before
    // the second start.
    auto win = NewMainWin();
    ASSERT_TRUE(Child<QAction>(win.get(), "mOptionsMain")->isEnabled());
    Options(*win, [](TOptionsWin& d) {
      Child<QCheckBox>(&d, "cbGridLines")->setChecked(false);
      Child<QCheckBox>(&d, "cbDateInDays")->setChecked(false);
      Child<QCheckBox>(&d, "cbTypes")->setChecked(false);
      // This box feeds TimeFormat[2], the format used while all channels are shown, which is the
      // view checked below.
      Child<QComboBox>(&d, "cbTimeFormat2")->setEditText(QStringLiteral("%begin%"));
    });
    EXPECT_FALSE(Child<QTableView>(win.get(), "lvData")->showGrid());
    EXPECT_FALSE(Child<QAction>(win.get(), "mViewGrid")->isChecked());
    EXPECT_FALSE(Child<QAction>(win.get(), "mViewDateInDays")->isChecked());
    EXPECT_FALSE(Child<QAction>(win.get(), "mViewTypes")->isChecked());
    const int row = RowOf(*win, "Погода");
    // RowOf gives -1 when no row has the title; going on with that would read an invalid index and
    // report a misleading empty text.
    ASSERT_GE(row, 0);
    EXPECT_EQ(Child<QTableView>(win.get(), "lvData")->model()->index(row, 2).data().toString(), QStringLiteral("08:00"));
  }
  // Clears what is still in memory, so the values checked next can come only from what the first
  // run stored.
  Ini = TIni{};
  auto again = NewMainWin();
  EXPECT_FALSE(Ini.GridLines);
  EXPECT_EQ(Ini.TimeFormat[2], "%begin%");
  EXPECT_FALSE(Child<QTableView>(again.get(), "lvData")->showGrid());
  AnswerNext<TOptionsWin>([](TOptionsWin& d) {
    EXPECT_FALSE(Child<QCheckBox>(&d, "cbGridLines")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(&d, "cbTypes")->isChecked());
    Child<QPushButton>(&d, "bCancel")->click();
  });
  Child<QAction>(again.get(), "mOptionsMain")->trigger();
}

TEST_F(MainWinOptionsTest, AnotherPackageIsReadAtOnceAndTheOldOneKeepsItsFiles) {
  auto win = NewMainWin();
  EXPECT_EQ(ChannelNames(*win), (std::vector<std::string>{"[Все каналы]", "Первый", "Второй"}));
  EXPECT_EQ(win->FavorWords()[2], W("Футбол"));
  Options(*win, [](TOptionsWin& d) { Child<QComboBox>(&d, "lbCity")->setCurrentText(QStringLiteral("South")); });
  EXPECT_EQ(Ini.DirOfData, "Data\\South\\");
  EXPECT_EQ(ChannelNames(*win), (std::vector<std::string>{"[Все каналы]", "Южный"}));
  EXPECT_EQ(Titles(*win), (std::vector<std::string>{"Футбол юга", "Южная погода"}));
  // The new package names no phrase for the top level: the old one is gone, not carried over.
  EXPECT_EQ(win->FavorWords()[1], W("Погода"));
  EXPECT_TRUE(win->FavorWords()[2].empty());
  // The package left got the window's places; its lists are as they were.
  EXPECT_TRUE(fs::exists(ProgramFolder() / "Data/Default/desktop.cfg"));
  EXPECT_EQ(ReadText("Data/Default/channel.chl"), kDefaultChannels);

  // Back again.
  Options(*win, [](TOptionsWin& d) { Child<QComboBox>(&d, "lbCity")->setCurrentText(QStringLiteral("Default")); });
  EXPECT_EQ(ChannelNames(*win), (std::vector<std::string>{"[Все каналы]", "Первый", "Второй"}));
  // Default's rows must replace South's, not join them: a title from South is looked for and must
  // be absent.
  EXPECT_EQ(RowOf(*win, "Южная погода"), -1);
  EXPECT_GE(RowOf(*win, "Погода"), 0);
  EXPECT_TRUE(fs::exists(ProgramFolder() / "Data/South/desktop.cfg"));
  EXPECT_EQ(ReadText("Data/South/channel.chl"), kSouthChannels);
}

TEST_F(MainWinOptionsTest, DeletingOrRenamingTheShownPackageShowsDefaultAtOnce) {
  struct Case {
    const char* what;
    const char* action;
  } const cases[] = {{"delete", "pmPDel"}, {"rename", "pmPRename"}};
  for (const Case& c : cases) {
    // The rename row needs its new name to be free.
    fs::remove_all(ProgramFolder() / "Data/Elsewhere");
    WriteText("Data/South/channel.chl", kSouthChannels);
    WriteText("Data/South/11.03.2024/s1.vdg", "[13.03.2024]\n09:00=Южная погода\n");
    auto win = NewMainWin();
    // South is made current first, so the menu command below acts on the very package the window
    // is showing.
    Options(*win, [](TOptionsWin& d) { Child<QComboBox>(&d, "lbCity")->setCurrentText(QStringLiteral("South")); });
    ASSERT_EQ(ChannelNames(*win), (std::vector<std::string>{"[Все каналы]", "Южный"})) << c.what;

    // The delete row uses the IDYES, since South has files and the dialog asks first; the rename
    // row takes "Elsewhere" from the input answer.
    plat::ScopedMessageAnswers answers({plat::IDYES});
    plat::ScopedInputAnswers input({QStringLiteral("Elsewhere")});
    AnswerNext<TOptionsWin>([&c](TOptionsWin& d) {
      Child<QComboBox>(&d, "lbCity")->setCurrentText(QStringLiteral("South"));
      Child<QAction>(&d, c.action)->trigger();
      // The package commands act at once, so leaving with Cancel must not bring South back or keep
      // the window on it.
      Child<QPushButton>(&d, "bCancel")->click();
    });
    Child<QAction>(win.get(), "mOptionsMain")->trigger();
    EXPECT_EQ(Ini.DirOfData, "Data\\Default\\") << c.what;
    EXPECT_EQ(ChannelNames(*win), (std::vector<std::string>{"[Все каналы]", "Первый", "Второй"})) << c.what;
    EXPECT_GE(RowOf(*win, "Погода"), 0) << c.what;
    EXPECT_FALSE(fs::exists(ProgramFolder() / "Data/South")) << c.what;
  }
  // The renamed package took its files, and the places the window held of it.
  EXPECT_EQ(ReadText("Data/Elsewhere/channel.chl"), kSouthChannels);
  EXPECT_EQ(ReadText("Data/Elsewhere/11.03.2024/s1.vdg"), "[13.03.2024]\n09:00=Южная погода\n");
  EXPECT_TRUE(fs::exists(ProgramFolder() / "Data/Elsewhere/desktop.cfg"));
}

TEST_F(MainWinOptionsTest, FirstStartShowsTheGreetingAndThenTheSettings) {
  // Set before the window is made, because it decides whether the greeting timer is started.
  FirstRun = true;
  auto win = NewMainWin();
  auto* timer = Child<QTimer>(win.get(), "tWelcome");
  ASSERT_TRUE(timer->isActive());
  std::vector<std::string> shown;
  AnswerNext<TWelcomeWin>([&shown](TWelcomeWin& w) {
    shown.push_back("greeting");
    // Queued while the greeting is still open: accepting the greeting leads straight into the
    // settings dialog, which needs its answer ready by then.
    AnswerNext<TOptionsWin>([&shown](TOptionsWin& d) {
      shown.push_back("settings");
      Child<QPushButton>(&d, "bCancel")->click();
    });
    w.accept();
  });
  // Called directly instead of waiting for the timer to fire. It returns after both windows have
  // closed, so the order in shown is complete.
  win->tWelcomeTimer();
  EXPECT_EQ(shown, (std::vector<std::string>{"greeting", "settings"}));
}
