// Macros run from the macro buttons of the real main window: what each action changes in
// the window, the tokens that are ignored, and when the list is rebuilt.
#include <QAction>
#include <QComboBox>
#include <QTextDocument>
#include <QToolBar>

#include <algorithm>
#include <functional>

#include "MainWin.h"
#include "ViewerFixture.h"

namespace {

// Checks macros by writing small category and macro lists to disk, opening the main window on
// them, triggering a tool button found by its displayed title, and then reading the filters,
// buttons, rows and the global Ini. SetUp writes both lists before a test creates its window, so
// the expected indexes and titles depend on those texts. Macros run one after another on the same
// window build on each other's state, so their order within a test matters.
class MacrosTest : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    // Entries count from 0 in file order, including the "-" line and the "@" line, which gives six
    // states. Кино is therefore 3 and "Новости, спорт" is 4.
    WriteText("Data/Default/categor.ctl",
              ";Categories List\n;Vidorra 2.1\n;(c) test\n\n"
              "Новости = , Новости|Ночные\n"
              "Спорт = , Футбол;Хоккей\n"
              "- =\n"
              "Кино = , Фильм\n"
              "Новости, спорт = , Погода\n"
              "@Отключено = , Сериал\n");
    // Опечатки collects near misses: a misspelt name, level 4 of three, empty arguments, a missing
    // "%" and an unknown "$" word. The lower-case "%today" and "второй" check that letter case
    // does not matter.
    WriteText("Data/Default/macros.mcl",
              ";Macros List\n;Vidorra 2.1\n;(c) test\n\n"
              "Набор = , %AllTypes;|%Categ(Новости,Спорт);|%SortByTime\n"
              "Время = , %NowTelecasts;%LaterTelecasts\n"
              "Уровни = , %Favorite(1,3)\n"
              "Опечатки = , %Favorites(1,3);%Favorite(4);%Categ();%Channel();%Nothing;Today;$Other\n"
              "Второй = , %Channel(второй)\n"
              "Пятый = , %Channel(Пятый)\n"
              "Все = , %AllChannels\n"
              "Любимые = , %AllFavorites\n"
              "Обновить = , %Favorite(2);%Refresh;$NoRefresh\n"
              "Тихо = , $NoRefresh;%Favorite(2)\n"
              "Сегодня = , %today\n"
              "Пустой = ,  \n"
              "Запятая = , %Categ(Новости\\, спорт)\n"
              "По каналу = , %SortByChannel\n"
              "По категории = , %SortByCateg\n"
              "По названию = , %SortByTitle\n");
  }

  // Tool tips may hold markup or escaped characters, so titles are compared as the user would see
  // them.
  static QString Shown(const QString& tip) {
    QTextDocument doc;
    doc.setHtml(tip);
    return doc.toPlainText();
  }

  static void Run(TMainWin& win, const char* title) {
    for (QAction* button : Child<QToolBar>(&win, "tbTools")->actions()) {
      if (Shown(button->toolTip()) == QString::fromUtf8(title)) {
        button->trigger();
        return;
      }
    }
    // This failure does not stop the test, so the checks after a missing macro still run.
    ADD_FAILURE() << "no macro " << title;
  }

  // Whether running `action` rebuilds the list: with the categories switched off behind the
  // list's back, only a rebuild takes the pictures away.
  static bool Rebuilds(TMainWin& win, const std::function<void()>& action) {
    // A row without a category picture has ImageIndex -1. At least one picture must be listed
    // beforehand, otherwise Rebuilds returns false whatever the action does.
    auto pictures = [&] {
      return std::count_if(win.Rows().begin(), win.Rows().end(), [](const TListRow& r) { return r.ImageIndex >= 0; });
    };
    Ini.Types = false;
    const bool before = pictures() > 0;
    action();
    const bool rebuilt = before && pictures() == 0;
    Ini.Types = true;
    // Brings the pictures back under the filters the action left, so that Rebuilds can be called
    // again on the same window.
    win.ViewData(false);
    return rebuilt;
  }

  static std::vector<std::string> Captions(const TMainWin& win) {
    std::vector<std::string> captions;
    for (const TListRow& row : win.Rows()) captions.push_back(U8(row.Caption));
    std::sort(captions.begin(), captions.end());
    // unique drops only neighbouring duplicates, hence the sort before it.
    captions.erase(std::unique(captions.begin(), captions.end()), captions.end());
    return captions;
  }

  static std::vector<bool> TypeStates(const TMainWin& win) {
    std::vector<bool> states;
    for (const TType& type : win.TypeList()) states.push_back(type.FSelected);
    return states;
  }

  // Levels have tags 0 to 2 and categories start at kTagFirstType. The isCheckable test matters
  // because an action without data would also read as tag 0.
  static bool ButtonDown(TMainWin& win, int tag) {
    for (QAction* button : Child<QToolBar>(&win, "tbTypes")->actions())
      if (button->data().toInt() == tag && button->isCheckable()) return button->isChecked();
    ADD_FAILURE() << "no button with tag " << tag;
    return false;
  }

  // Returns null without reporting a failure, so pass only tags that the bar holds.
  static QAction* TypeButton(TMainWin& win, int tag) {
    for (QAction* button : Child<QToolBar>(&win, "tbTypes")->actions())
      if (button->data().toInt() == tag && button->isCheckable()) return button;
    return nullptr;
  }
};

TEST_F(MacrosTest, FiltersAreClearedAndSetAndTheListFollows) {
  auto win = NewMainWin();
  // Кино and a level chosen before.
  TypeButton(*win, TMainWin::kTagFirstType + 3)->trigger();
  TypeButton(*win, 1)->trigger();
  Run(*win, "Набор");
  // Кино, index 3, was on before the macro. %AllTypes clears it and %Categ then sets indexes 0 and
  // 1.
  EXPECT_EQ(TypeStates(*win), (std::vector<bool>{true, true, false, false, false, false}));
  EXPECT_TRUE(ButtonDown(*win, TMainWin::kTagFirstType));
  EXPECT_TRUE(ButtonDown(*win, TMainWin::kTagFirstType + 1));
  EXPECT_FALSE(ButtonDown(*win, TMainWin::kTagFirstType + 3));
  EXPECT_FALSE(ButtonDown(*win, 1));
  EXPECT_EQ(win->FavorFilter(), (TFavorFilter{false, false, false}));
  EXPECT_EQ(Ini.Sort, 1);
  EXPECT_EQ(Captions(*win), (std::vector<std::string>{"Новости", "Спорт"}));

  // A title holding a comma is named with "\,".
  Run(*win, "Запятая");
  EXPECT_TRUE(win->TypeList()[4].FSelected);
  EXPECT_TRUE(ButtonDown(*win, TMainWin::kTagFirstType + 4));

  // Levels: only the ones named, switched on.
  Run(*win, "Уровни");
  // Macros number levels from 1 and the filter from 0, so %Favorite(1,3) sets elements 0 and 2.
  EXPECT_EQ(win->FavorFilter(), (TFavorFilter{true, false, true}));
  EXPECT_TRUE(ButtonDown(*win, 0));
  EXPECT_FALSE(ButtonDown(*win, 1));
  EXPECT_TRUE(ButtonDown(*win, 2));
  Run(*win, "Любимые");
  EXPECT_EQ(win->FavorFilter(), (TFavorFilter{true, true, true}));
}

TEST_F(MacrosTest, TokensThatNameNoActionChangeNothing) {
  auto win = NewMainWin();
  const auto rows = win->Rows().size();
  Run(*win, "Опечатки");
  EXPECT_EQ(win->FavorFilter(), (TFavorFilter{false, false, false}));
  EXPECT_EQ(TypeStates(*win), std::vector<bool>(6, false));
  EXPECT_EQ(Child<QComboBox>(win.get(), "cbChannel")->currentIndex(), 0);
  EXPECT_EQ(win->Rows().size(), rows);
}

TEST_F(MacrosTest, TimeFiltersEndWithTheLastOneNamed) {
  auto win = NewMainWin();
  Run(*win, "Время");
  // The two time filters exclude each other: %LaterTelecasts comes second and switches off what
  // %NowTelecasts set.
  EXPECT_FALSE(Ini.InThisTime);
  EXPECT_TRUE(Ini.FromThisTime);
  EXPECT_FALSE(Child<QAction>(win.get(), "FNowButton")->isChecked());
  EXPECT_TRUE(Child<QAction>(win.get(), "FLaterButton")->isChecked());
  // Nothing that ended before 12:10 is listed.
  for (const TListRow& row : win->Rows()) EXPECT_NE(U8(row.Title), "Утренний сериал");
}

TEST_F(MacrosTest, ChannelsAreChosenByNameAsInTheChannelBox) {
  auto win = NewMainWin();
  auto* box = Child<QComboBox>(win.get(), "cbChannel");
  Run(*win, "Второй");
  EXPECT_EQ(box->currentIndex(), 2);
  EXPECT_EQ(Ini.Channel, 2);
  EXPECT_EQ(win->Rows().size(), 4u);
  // Run while channel 2 is chosen, so that leaving the choice alone can be told from falling back
  // to all channels at index 0.
  Run(*win, "Пятый");
  EXPECT_EQ(box->currentIndex(), 2);
  EXPECT_EQ(win->Rows().size(), 4u);
  Run(*win, "Все");
  EXPECT_EQ(box->currentIndex(), 0);
  EXPECT_EQ(win->Rows().size(), 13u);
}

TEST_F(MacrosTest, SortActionsSetTheOrder) {
  auto win = NewMainWin();
  // Each expected key differs from the one before it, so a macro that did nothing would be
  // noticed. Набор comes last to bring 3 back to 1.
  const struct {
    const char* macro;
    int sort;
  } cases[] = {{"По категории", 0}, {"По каналу", 2}, {"По названию", 3}, {"Набор", 1}};
  for (const auto& c : cases) {
    Run(*win, c.macro);
    EXPECT_EQ(Ini.Sort, c.sort) << c.macro;
  }
}

TEST_F(MacrosTest, TheListIsRebuiltOnceAtTheEndUnlessToldOtherwise) {
  auto win = NewMainWin();
  // These runs share one window and its filters. Each filter must leave a row with a picture, or
  // the next Rebuilds could not detect anything.
  EXPECT_TRUE(Rebuilds(*win, [&] { Run(*win, "Уровни"); }));
  // An empty command text does nothing at all.
  EXPECT_FALSE(Rebuilds(*win, [&] { Run(*win, "Пустой"); }));
  // "$NoRefresh" keeps the list as it was, though the filter changed ...
  EXPECT_FALSE(Rebuilds(*win, [&] { Run(*win, "Тихо"); }));
  // Element 1 is the macro's level 2.
  EXPECT_TRUE(win->FavorFilter()[1]);
  // ... unless an action rebuilds it itself.
  EXPECT_TRUE(Rebuilds(*win, [&] { Run(*win, "Обновить"); }));
}

TEST_F(MacrosTest, TodayShowsTheProgrammeDate) {
  auto win = NewMainWin();
  // Moves away from the programme date first, so that the return to it is visible.
  Child<QAction>(win.get(), "tbDay5")->trigger();
  auto* weeks = Child<QComboBox>(win.get(), "cbWeek");
  Run(*win, "Опечатки");  // "Today" without "%" is no action
  EXPECT_EQ(win->ShownDay(), 5);
  Run(*win, "Сегодня");
  // Days count from Monday as 0, so Wednesday 13 March 2024 is 2.
  EXPECT_EQ(win->ShownDay(), 2);
  EXPECT_EQ(weeks->currentIndex(), 0);
  EXPECT_EQ(win->Rows().size(), 13u);
}

TEST_F(MacrosTest, AllCategoriesButtonClearsEveryFilterAndRebuildsOnlyWhenOneWasOn) {
  auto win = NewMainWin();
  QAction* esc = Child<QAction>(win.get(), "tbEsc");
  // No filter is on yet, so the button has nothing to clear and leaves the list alone.
  EXPECT_FALSE(Rebuilds(*win, [&] { esc->trigger(); }));
  TypeButton(*win, TMainWin::kTagFirstType + 1)->trigger();
  TypeButton(*win, 2)->trigger();
  // Proves that the two filters really hide rows, which gives the final count of 13 its meaning.
  // Футбол. Лига passes both and supplies the picture Rebuilds needs.
  ASSERT_LT(win->Rows().size(), 13u);
  EXPECT_TRUE(Rebuilds(*win, [&] { esc->trigger(); }));
  EXPECT_EQ(TypeStates(*win), std::vector<bool>(6, false));
  EXPECT_EQ(win->FavorFilter(), (TFavorFilter{false, false, false}));
  EXPECT_FALSE(ButtonDown(*win, TMainWin::kTagFirstType + 1));
  EXPECT_FALSE(ButtonDown(*win, 2));
  EXPECT_EQ(win->Rows().size(), 13u);
}

}  // namespace
