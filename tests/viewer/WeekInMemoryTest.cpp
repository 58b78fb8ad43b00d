// The main window on the week kept in memory: the first list of the program's start waits
// for the window's first paint, marks shared by the items of one stored entry show on every
// row they mark, a mark that cannot be written is not shown, and whatever changes the files
// behind the store has the week read again.
#include <QAction>
#include <QTableView>
#include <filesystem>

#include "Encoding.h"
#include "MainWin.h"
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

TEST_F(WeekInMemoryWindowTest, ACommittedLoadHasTheWeekReadAgain) {
  auto win = NewMainWin();
  EXPECT_FALSE(RowsTitled(*win, "Погода").empty());
  WriteText("Data/Default/11.03.2024/ch2.vdg", "[13.03.2024]\n08:00-09:00=Свежая погода\n");
  // Moving around shows the week in memory ...
  win->ChangeDay(1);
  win->ChangeDay(2);
  EXPECT_FALSE(RowsTitled(*win, "Погода").empty());
  // ... until the files are known to have changed.
  win->DataCommitted();
  EXPECT_TRUE(RowsTitled(*win, "Погода").empty());
  EXPECT_FALSE(RowsTitled(*win, "Свежая погода").empty());
}
