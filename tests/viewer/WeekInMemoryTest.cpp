// The main window on the week kept in memory: the first list of the program's start waits
// for the window's first paint, marks shared by the items of one stored entry show on every
// row they mark, a mark that cannot be written is not shown, and whatever changes the files
// behind the window (another program, a committed load) shows at the next switch.
#include <QAction>
#include <QTableView>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "ChannelBox.h"
#include "Encoding.h"
#include "MainWin.h"
#include "SettledFiles.h"
#include "TextFile.h"
#include "ViewerFixture.h"

namespace fs = std::filesystem;

namespace {

std::vector<int> RowsTitled(const TMainWin& win, std::string_view utf8Title) {
  std::vector<int> rows;
  for (std::size_t i = 0; i < win.Rows().size(); ++i)
    if (win.Rows()[i].Title == W(utf8Title)) rows.push_back(static_cast<int>(i));
  return rows;
}

}  // namespace

class WeekInMemoryWindowTest : public ViewerTest {};

TEST_F(WeekInMemoryWindowTest, TheProgramsFirstListIsReadAfterTheWindowHasPainted) {
  TMainWin win(TMainWin::TFirstList::AfterFirstPaint);
  EXPECT_TRUE(win.FirstListPending());
  EXPECT_TRUE(win.Rows().empty());
  win.StartShown(true);
  WaitUntil([&] { return !win.FirstListPending(); });
  EXPECT_FALSE(win.FirstListPending());
  EXPECT_FALSE(win.Rows().empty());

  // A window that starts hidden reads its list as soon as the loop runs.
  TMainWin hidden(TMainWin::TFirstList::AfterFirstPaint);
  hidden.StartShown(false);
  WaitUntil([&] { return !hidden.FirstListPending(); });
  EXPECT_FALSE(hidden.Rows().empty());
}

// The files of the first list are read while the window is made; when that is over before the
// window shows, the window paints its filled list at once, and it shows the files as they are
// then, whatever another program wrote meanwhile.
TEST_F(WeekInMemoryWindowTest, TheFirstListReadAheadShowsTheFilesAsTheyAreWhenItIsFilled) {
  // Files written just before are read again anyway: these have settled.
  ASSERT_TRUE(WaitUntilSettled(ProgramFolder()));
  TMainWin win(TMainWin::TFirstList::AfterFirstPaint);
  WaitUntil([&] { return !win.ReadingAhead(); });
  WriteText("Data/Default/11.03.2024/ch2.vdg", "[13.03.2024]\n08:00-09:00=Погода\n14:00=Хоккей после правки\n");
  WriteText("Data/Default/11.03.2024/ch4.vdg", "[13.03.2024]\n18:00=Новый канал недели\n");
  win.StartShown(true);
  EXPECT_FALSE(win.FirstListPending()) << "filled before the window's first paint";
  EXPECT_GE(RowOf(win, "Хоккей после правки"), 0);
  EXPECT_GE(RowOf(win, "Новый канал недели"), 0);
  EXPECT_LT(RowOf(win, "Хоккей"), 0);
  EXPECT_GE(RowOf(win, "Утренний сериал"), 0);
}

TEST_F(WeekInMemoryWindowTest, AMarkShowsOnEveryRowOfItsEntryAndOnlyWhenWritten) {
  WriteText("Data/Default/11.03.2024/ch4.vdg",
            "[13.03.2024]\n"
            "16:00,19:00=Повтор дня\n"
            "18:00=Без категории\n");
  auto win = NewMainWin();
  const std::vector<int> rows = RowsTitled(*win, "Повтор дня");
  ASSERT_EQ(rows.size(), 2u);
  win->SelectRow(rows[0]);
  Child<QAction>(win.get(), "tbCool")->trigger();
  EXPECT_EQ(ReadText("Data/Default/11.03.2024/ch4.vdg"),
            "[13.03.2024]\n16:00,19:00={2}Повтор дня\n18:00=Без категории\n");
  for (const int row : RowsTitled(*win, "Повтор дня")) EXPECT_EQ(win->Rows()[static_cast<std::size_t>(row)].Data.FFavorLevel, 2);

  // A write that fails leaves the file, the row and the buttons as they were.
  plat::SetBeforeRenameHook([](const fs::path&, const fs::path&) { return false; });
  win->SelectRow(RowsTitled(*win, "Без категории").front());
  Child<QAction>(win.get(), "tbGood")->trigger();
  plat::SetBeforeRenameHook(nullptr);
  EXPECT_EQ(ReadText("Data/Default/11.03.2024/ch4.vdg"),
            "[13.03.2024]\n16:00,19:00={2}Повтор дня\n18:00=Без категории\n");
  const int plain = RowsTitled(*win, "Без категории").front();
  EXPECT_EQ(win->Rows()[static_cast<std::size_t>(plain)].Data.FFavorLevel, -1);
  EXPECT_FALSE(Child<QAction>(win.get(), "tbGood")->isChecked());
}

// Another program rewrites one listing file of the shown week and adds another while the
// window runs: the next day switch, channel switch or F5 shows what it wrote, and a mark set
// then goes into its content.
TEST_F(WeekInMemoryWindowTest, WhatAnotherProgramWritesShowsAtTheNextSwitchAndTakesMarks) {
  struct Case {
    const char* what;
    std::function<void(TMainWin&)> show;
    std::vector<std::string> titles;  // shown afterwards, sorted
    const char* marked;               // the new title marked afterwards
    const char* file;                 // where its mark goes
    std::string expected;             // that file afterwards
  };
  const std::string ch2 = "[13.03.2024]\n08:00-09:00=Свежая погода\n14:00=Хоккей\n[14.03.2024]\n08:00=Погода четверга\n";
  const std::string ch4 = "[13.03.2024]\n16:00=Новый канал\n[14.03.2024]\n16:00=Новый четверг\n";
  const Case cases[] = {
      {"a day switch", [](TMainWin& win) { Child<QAction>(&win, "tbDay3")->trigger(); },
       {"Новый четверг", "Погода четверга"}, "Новый четверг", "ch4.vdg",
       "[13.03.2024]\n16:00=Новый канал\n[14.03.2024]\n16:00={2}Новый четверг\n"},
      {"a channel switch", [](TMainWin& win) { Child<TChannelBox>(&win, "cbChannel")->setCurrentIndex(2); },
       {"Свежая погода", "Хоккей"}, "Свежая погода", "ch2.vdg",
       "[13.03.2024]\n08:00-09:00={2}Свежая погода\n14:00=Хоккей\n[14.03.2024]\n08:00=Погода четверга\n"},
      {"F5", [](TMainWin& win) { Child<QAction>(&win, "mViewRefrash")->trigger(); },
       {"Новости", "Новый канал", "Ночные новости", "Реклама", "Свежая погода", "Утренний сериал",
        "Фильм дня", "Футбол. Лига", "Хоккей"},
       "Новый канал", "ch4.vdg", "[13.03.2024]\n16:00={2}Новый канал\n[14.03.2024]\n16:00=Новый четверг\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteListings();
    fs::remove(ProgramFolder() / "Data/Default/11.03.2024/ch4.vdg");
    auto win = NewMainWin();
    ASSERT_NE(RowOf(*win, "Погода"), -1);

    WriteText("Data/Default/11.03.2024/ch2.vdg", ch2);
    WriteText("Data/Default/11.03.2024/ch4.vdg", ch4);
    c.show(*win);
    std::vector<std::string> titles = Titles(*win);
    titles.erase(std::remove(titles.begin(), titles.end(), ""), titles.end());
    EXPECT_EQ(titles, c.titles);

    win->SelectRow(RowOf(*win, c.marked));
    ASSERT_GE(win->SelectedRow(), 0);
    Child<QAction>(win.get(), "tbCool")->trigger();
    EXPECT_EQ(ReadText(std::string("Data/Default/11.03.2024/") + c.file), c.expected);
    EXPECT_EQ(win->Rows()[static_cast<std::size_t>(RowOf(*win, c.marked))].Data.FFavorLevel, 2);
  }
}

// A mark set on a list that another program has outdated meanwhile keeps what that program
// wrote: it goes into the file as it is now when its programme is still there, and is not
// written when that programme changed; either way the list then shows the file.
TEST_F(WeekInMemoryWindowTest, AMarkOnAnOutdatedListKeepsWhatAnotherProgramWrote) {
  auto win = NewMainWin();
  const std::string file = "Data/Default/11.03.2024/ch4.vdg";
  WriteText(file, "[13.03.2024]\n16:00=«Вечерние новости»\n18:00=Без категории|<b>важно</b>\n20:00=Добавлено\n");
  win->SelectRow(RowOf(*win, "Без категории"));
  Child<QAction>(win.get(), "tbGood")->trigger();
  EXPECT_EQ(ReadText(file), "[13.03.2024]\n16:00=«Вечерние новости»\n18:00={1}Без категории|<b>важно</b>\n20:00=Добавлено\n");
  ASSERT_NE(RowOf(*win, "Добавлено"), -1);
  EXPECT_EQ(win->Rows()[static_cast<std::size_t>(RowOf(*win, "Без категории"))].Data.FFavorLevel, 1);
  EXPECT_EQ(win->SelectedRow(), RowOf(*win, "Без категории"));

  WriteText(file, "[13.03.2024]\n18:00=Другая передача\n");
  Child<QAction>(win.get(), "tbCool")->trigger();
  EXPECT_EQ(ReadText(file), "[13.03.2024]\n18:00=Другая передача\n");
  EXPECT_EQ(RowOf(*win, "Без категории"), -1);
  ASSERT_NE(RowOf(*win, "Другая передача"), -1);
  EXPECT_EQ(win->Rows()[static_cast<std::size_t>(RowOf(*win, "Другая передача"))].Data.FFavorLevel, -1);
  EXPECT_FALSE(Child<QAction>(win.get(), "tbCool")->isChecked());
}

TEST_F(WeekInMemoryWindowTest, ACommittedLoadHasTheWeekReadAgain) {
  auto win = NewMainWin();
  EXPECT_FALSE(RowsTitled(*win, "Погода").empty());
  WriteText("Data/Default/11.03.2024/ch2.vdg", "[13.03.2024]\n08:00-09:00=Свежая погода\n");
  win->DataCommitted();
  EXPECT_TRUE(RowsTitled(*win, "Погода").empty());
  EXPECT_FALSE(RowsTitled(*win, "Свежая погода").empty());
}
