// Listing loads from the real main window with the scripted test converter of
// tests/fixtures/convmodules in the data package: File > Get data with its window, the quick
// load, the scheduled load at its minute on a set clock, the commands that wait while a
// conversion runs, and a close that cancels a running conversion first.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>

#include <cstdlib>
#include <filesystem>

#include "Dates.h"
#include "GetDataRun.h"
#include "GetDataWin.h"
#include "MainWin.h"
#include "MessageBox.h"
#include "ProgressWin.h"
#include "StatusBar.h"
#include "ViewerFixture.h"

namespace fs = std::filesystem;

namespace {

TGetDataWin* ModalGetDataWin() { return qobject_cast<TGetDataWin*>(QApplication::activeModalWidget()); }

bool HasTitle(const TMainWin& win, std::string_view title) {
  for (const TListRow& row : win.Rows())
    if (row.Title == title) return true;
  return false;
}

class LoadTest : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    Place(fs::path(VIDORRA_TEST_CONV_MODULES_DIR) / "conv_script.vdc", "Data/Default/conv/conv_script.vdc");
    Script("set 19:00 Fresh film\nstd 1 1 0");
  }
  void TearDown() override {
    unsetenv("VD_TESTCONV_SCRIPT");
    ViewerTest::TearDown();
  }
  static void Script(const std::string& script) { setenv("VD_TESTCONV_SCRIPT", script.c_str(), 1); }

  // The commands a running conversion must not meet.
  static std::vector<bool> LoadCommandsEnabled(TMainWin& win) {
    return {Child<QAction>(&win, "mFileGet")->isEnabled(), Child<QAction>(&win, "mFileLoadData")->isEnabled(),
            Child<QComboBox>(&win, "cbWeek")->isEnabled(), Child<QMenu>(&win, "mWeek")->menuAction()->isEnabled()};
  }

  static void ScheduleAt(int day, int minute) {
    Ini.AutoLoad = true;
    Ini.AutoLoadDay = day;
    Ini.AutoLoadTime = minute;
  }

  plat::ScopedMessageAnswers boxes_;
  QObject scope_;
};

TEST_F(LoadTest, GetDataOpensTheConversionWindowAndTheListShowsWhatItCommitted) {
  auto win = NewMainWin();
  ASSERT_TRUE(HasTitle(*win, W("Футбол. Лига")));
  std::vector<bool> whileOpen;
  WhenReady(scope_, [] { return ModalGetDataWin() != nullptr; },
            [&] {
              whileOpen = LoadCommandsEnabled(*win);
              TGetDataWin* dialog = ModalGetDataWin();
              EXPECT_EQ(dialog->parentWidget(), win.get());
              Child<QPushButton>(dialog, "bGetData")->click();
              Child<QPushButton>(dialog, "bOK")->click();
            });
  Child<QAction>(win.get(), "mFileGet")->trigger();
  EXPECT_EQ(whileOpen, (std::vector<bool>{false, false, false, false}));
  EXPECT_EQ(LoadCommandsEnabled(*win), (std::vector<bool>{true, true, true, true}));
  EXPECT_EQ(GetDataWin, nullptr);
  // The conversion filled the shown day of the shown week; the channel's file now holds it.
  EXPECT_TRUE(HasTitle(*win, "Fresh film"));
  EXPECT_FALSE(HasTitle(*win, W("Футбол. Лига")));
  EXPECT_TRUE(HasTitle(*win, W("Хоккей")));
  EXPECT_FALSE(fs::exists(ProgramFolder() / "Data/Default/_11.03.2024"));
  EXPECT_TRUE(boxes_.Requests().empty());
}

TEST_F(LoadTest, QuickLoadConvertsUnseenReportsAndShowsTheNewData) {
  auto win = NewMainWin();
  Child<QAction>(win.get(), "mFileLoadData")->trigger();
  ASSERT_EQ(boxes_.Requests().size(), 1u);
  EXPECT_EQ(boxes_.Requests()[0].text, QStringLiteral("Загрузка закончилась успешно!"));
  EXPECT_EQ(boxes_.Requests()[0].parent, win.get());
  EXPECT_TRUE(HasTitle(*win, "Fresh film"));
  EXPECT_EQ(ProgressWin, nullptr);
  EXPECT_EQ(GetDataWin, nullptr);
  EXPECT_EQ(LoadCommandsEnabled(*win), (std::vector<bool>{true, true, true, true}));
}

// When every download fails nothing is received and nothing stored: the quick load must say
// so, not end without a word.
TEST_F(LoadTest, QuickLoadThatReceivedNothingSaysSo) {
  Script("msg 1 no connection\nfail");
  auto win = NewMainWin();
  Child<QAction>(win.get(), "mFileLoadData")->trigger();
  ASSERT_EQ(boxes_.Requests().size(), 1u);
  EXPECT_EQ(boxes_.Requests()[0].text, QStringLiteral("Загрузить данные не удалось!"));
  EXPECT_EQ(boxes_.Requests()[0].caption, QStringLiteral("Ошибка"));
  EXPECT_TRUE(HasTitle(*win, W("Футбол. Лига")));
  EXPECT_EQ(GetDataWin, nullptr);
}

TEST_F(LoadTest, QuickLoadReportsInItsOwnProgressWindow) {
  auto win = NewMainWin();
  win->OpenLoadProgress();
  ASSERT_NE(ProgressWin, nullptr);
  EXPECT_EQ(ProgressWin->windowTitle(), QStringLiteral("Загрузка данных..."));
  EXPECT_FALSE(ProgressWin->isVisible());
  win->ShowLoadProgress(3, 4, W("Канал Первый"));
  EXPECT_TRUE(ProgressWin->isVisible());
  EXPECT_EQ(ProgressWin->ProgressBar()->maximum(), 4);
  EXPECT_EQ(ProgressWin->ProgressBar()->value(), 3);
  EXPECT_EQ(ProgressWin->TextLabel()->text(), QStringLiteral("Канал Первый"));
  // Counts alone keep the text.
  win->ShowLoadProgress(4, 4, "");
  EXPECT_EQ(ProgressWin->TextLabel()->text(), QStringLiteral("Канал Первый"));
  win->CloseLoadProgress();
  EXPECT_FALSE(ProgressWin->isVisible());
  win->FreeLoadProgress();
  EXPECT_EQ(ProgressWin, nullptr);
}

TEST_F(LoadTest, ScheduledLoadStartsOnceInItsMinuteAndAgainTheNextWeek) {
  // The clock stands at Wednesday 12:10.
  auto win = NewMainWin();
  ScheduleAt(2, 12 * 60 + 10);
  win->tRemindTimer();
  EXPECT_TRUE(win->AutoLoadDone());
  EXPECT_TRUE(HasTitle(*win, "Fresh film"));
  EXPECT_FALSE(Child<TStatusBar>(win.get(), "stStatus")->SimplePanel());
  EXPECT_TRUE(boxes_.Requests().empty());

  // Later ticks of the same minute do not load again.
  Script("set 20:00 Second film\nstd 1 1 0");
  clock_.Set(clock_.Now() + plat::EncodeTime(0, 0, 30));
  win->tRemindTimer();
  EXPECT_FALSE(HasTitle(*win, "Second film"));
  // The next minute clears the flag; the same minute a week on loads again.
  clock_.Set(plat::EncodeDate(2024, 3, 13) + plat::EncodeTime(12, 11));
  win->tRemindTimer();
  EXPECT_FALSE(win->AutoLoadDone());
  EXPECT_FALSE(HasTitle(*win, "Second film"));
  clock_.Set(plat::EncodeDate(2024, 3, 20) + plat::EncodeTime(12, 10, 5));
  win->tRemindTimer();
  EXPECT_TRUE(win->AutoLoadDone());
  EXPECT_TRUE(HasTitle(*win, "Second film"));

  // Another weekday or another minute, or the setting off: nothing.
  Script("set 21:00 Third film\nstd 1 1 0");
  clock_.Set(plat::EncodeDate(2024, 3, 27) + plat::EncodeTime(12, 10));
  for (const auto& [day, minute, on] : {std::tuple{3, 12 * 60 + 10, true}, std::tuple{2, 12 * 60 + 9, true},
                                        std::tuple{2, 12 * 60 + 10, false}}) {
    ScheduleAt(day, minute);
    Ini.AutoLoad = on;
    win->tRemindTimer();
    EXPECT_FALSE(win->AutoLoadDone());
    EXPECT_FALSE(HasTitle(*win, "Third film")) << day << " " << minute << " " << on;
  }
}

TEST_F(LoadTest, ScheduledLoadWaitsForAnOpenConversionWindowWithinItsMinute) {
  auto win = NewMainWin();
  ScheduleAt(2, 12 * 60 + 10);
  bool startedWhileOpen = true;
  WhenReady(scope_, [] { return ModalGetDataWin() != nullptr; },
            [&] {
              win->tRemindTimer();
              startedWhileOpen = win->AutoLoadDone();
              Child<QPushButton>(ModalGetDataWin(), "bCancel")->click();
            });
  win->mFileGetClick();
  EXPECT_FALSE(startedWhileOpen);
  EXPECT_FALSE(HasTitle(*win, "Fresh film"));
  // Closed within the same minute: the next tick starts it.
  win->tRemindTimer();
  EXPECT_TRUE(win->AutoLoadDone());
  EXPECT_TRUE(HasTitle(*win, "Fresh film"));
}

TEST_F(LoadTest, ScheduledLoadCanFillNextWeekWhichTheWindowThenShows) {
  auto win = NewMainWin();
  ScheduleAt(2, 12 * 60 + 10);
  Ini.AutoLoadNextWeek = true;
  win->tRemindTimer();
  EXPECT_TRUE(fs::exists(ProgramFolder() / "Data/Default/18.03.2024/ch1.vdg"));
  EXPECT_EQ(win->ShownDate(), plat::EncodeDate(2024, 3, 20));
  auto* weeks = Child<QComboBox>(win.get(), "cbWeek");
  EXPECT_EQ(weeks->currentText(), QStringLiteral("18.03.2024 – 24.03.2024"));
  ASSERT_EQ(win->Rows().size(), 1u);
  EXPECT_EQ(win->Rows()[0].Title, "Fresh film");
  // The Week menu checks the new week only.
  int checked = 0;
  for (QAction* item : Child<QMenu>(win.get(), "mWeek")->actions()) checked += item->isChecked() ? 1 : 0;
  EXPECT_EQ(checked, 1);
}

TEST_F(LoadTest, ClosingTheWindowCancelsARunningConversionAndThenCloses) {
  Script("wait\nset 19:00 Fresh film\nstd 1 1 0");
  auto win = NewMainWin();
  bool keptOpen = false;
  WhenReady(scope_, [] { return GetDataWin != nullptr && GetDataWin->Converting(); },
            [&] {
              win->close();
              keptOpen = win->isVisible();
            });
  win->mFileLoadDataClick();
  EXPECT_TRUE(keptOpen);
  EXPECT_EQ(GetDataWin, nullptr);
  EXPECT_FALSE(HasTitle(*win, "Fresh film"));
  EXPECT_TRUE(boxes_.Requests().empty());
  // The close comes again once the load has ended, and goes ahead as usual.
  QCoreApplication::processEvents();
  EXPECT_FALSE(win->isVisible());
  EXPECT_TRUE(fs::exists(ProgramFolder() / "Data/Default/desktop.cfg"));
  EXPECT_FALSE(fs::exists(ProgramFolder() / "Data/Default/_11.03.2024"));
}

TEST_F(LoadTest, ConversionsWriteOnlyChannelFilesThatStayInTheWeekFolder) {
  WriteText("Data/Default/channel.chl",
            ";Channels List\n;Vidorra 2.1\n;(c) test\n\n"
            "Первый = ch1.vdg\nЧужой = ..\\..\\outside.vdg\nВложенный = sub\\ch.vdg\n");
  auto win = NewMainWin();
  EXPECT_EQ(win->ChannelFiles(), (std::vector<std::string>{"", "ch1.vdg", "", ""}));
  const std::vector<TWeekDays> weeks = win->StoredWeeks();
  ASSERT_EQ(weeks.size(), 1u);
  EXPECT_EQ(weeks[0][0], plat::EncodeDate(2024, 3, 11));
  EXPECT_EQ(weeks[0][6], plat::EncodeDate(2024, 3, 17));

  Script("set 19:00 Escape\nstd 1 2 0\nstd 1 3 0");
  win->mFileLoadDataClick();
  EXPECT_FALSE(fs::exists(ProgramFolder() / "Data/outside.vdg"));
  EXPECT_FALSE(fs::exists(ProgramFolder() / "outside.vdg"));
}

}  // namespace
