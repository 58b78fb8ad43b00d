// The favourites editor, opened by its menu command in the real main window and driven
// through its controls by name, with the phrase dialog it opens.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

#include "Catalogues.h"
#include "EditorsFixture.h"
#include "Favor.h"
#include "ItFavorWin.h"
#include "MessageBox.h"
#include "OwnerDrawComboBox.h"
#include "QtText.h"
#include "TempDir.h"
#include "TextFile.h"

namespace {

// The rows the editor shows, "contains|does not contain" each, as UTF-8.
std::vector<std::string> Shown(const TFavorWin& editor) {
  // Only the tab now open is read, since one list control serves every level.
  std::vector<std::string> rows;
  for (int i = 0; i < editor.lvFavor->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = editor.lvFavor->topLevelItem(i);
    rows.push_back(QString(item->text(0) + QLatin1Char('|') + item->text(1)).toStdString());
  }
  return rows;
}

// A row outside the list gives a null item, which leaves no row current.
void SelectRow(TFavorWin& editor, int row) { editor.lvFavor->setCurrentItem(editor.lvFavor->topLevelItem(row)); }

}  // namespace

class FavorWinTest : public EditorsTest {
 protected:
  void SetUp() override {
    EditorsTest::SetUp();
    // Written after the base set-up, so the klen.vdg below takes the place of the shorter one from
    // there. Its second title contains a ";", which the tests need for a proposed phrase that must
    // be refused.
    WriteText("Data/Default/categor.ctl",
              ";Categories List\n;Vidorra 2.1\n;(c) test\n\n"
              "Лес = , Лесные\n"
              "Спорт = , Футбол\n");
    WriteText("Data/Default/11.03.2024/klen.vdg",
              "[13.03.2024]\n"
              "10:00=Кленовый час\n"
              "11:00=Сад; сезон 2\n");
  }
};

namespace {

// One way a phrase reaches a key-phrase list from the main window, and the file it goes to.
struct PhraseRoute {
  const char* name;
  const char* file;
  const char* action;  // the command of the main window
  bool editor;         // through the favourites editor's add command and its OK
};

// The semicolon test picks routes by their index here, so the order matters.
const PhraseRoute kPhraseRoutes[] = {
    {"favourites editor", "Data/Default/favorit.fvl", "mOptionsFavorits", true},
    {"add to a favourite level", "Data/Default/favorit.fvl", "mPAddFavor", false},
    {"add to a category", "Data/Default/categor.ctl", "mPAddCateg", false},
};

// Runs the route's command; `phrase` answers the phrase dialog, `editor` (for the editor's
// route) the editor once the phrase is in its list.
void RunRoute(TMainWin& win, const PhraseRoute& route, std::function<void(TItFavorWin&)> phrase,
              std::function<void(TFavorWin&)> editor) {
  // Answers are lined up before the command is triggered, because the dialogs run inside that
  // call. The phrase dialog's answer is set inside the editor's, as that dialog opens only when
  // the add button is clicked. The two main window commands never call `editor`.
  if (route.editor) {
    AnswerNext<TFavorWin>([phrase, editor](TFavorWin& favorites) {
      AnswerNext<TItFavorWin>(phrase);
      favorites.sbAdd->click();
      editor(favorites);
    });
  } else {
    // These commands work on the selected programme and propose its title as the phrase.
    win.SelectRow(RowOf(win, "Сад; сезон 2"));
    AnswerNext<TItFavorWin>(phrase);
  }
  Child<QAction>(&win, route.action)->trigger();
}

}  // namespace

// Takes each route twice, once giving up after the failed write and once pressing OK again. Every
// round builds a new main window, so its lists come from the file as it stands at that moment.
TEST_F(FavorWinTest, AFailedWriteIsReportedAndTheListsWaitForOne) {
  for (const PhraseRoute& route : kPhraseRoutes) {
    for (const bool retry : {false, true}) {
      SCOPED_TRACE(std::string(route.name) + (retry ? ", written at the second OK" : ", then cancelled"));
      const std::string before = Bytes(route.file);
      auto win = NewMainWin();
      const TFavorWords words = win->FavorWords();
      const std::vector<TType> types = win->TypeList();
      plat::ScopedMessageAnswers boxes;
      // OK while the file cannot be written: the box names it, the window stays with the
      // edit, and neither the file nor the main window's lists change.
      const auto okThatFails = [&](QDialog& dialog, QPushButton& ok, QPushButton& cancel) {
        // Returning false stops the write at its last step, the rename over the old file. The hook
        // is removed right after the click so that a second OK can succeed.
        plat::SetBeforeRenameHook([](const std::filesystem::path&, const std::filesystem::path&) { return false; });
        ok.click();
        plat::SetBeforeRenameHook(nullptr);
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(boxes.Requests().size(), 1u);
        // The box gives the file name without its folder: "Data/Default/favorit.fvl" is reported
        // as "favorit.fvl".
        EXPECT_EQ(boxes.Requests()[0].text,
                  QStringLiteral("Unable to write to %1").arg(QString::fromLatin1(route.file).section(QLatin1Char('/'), -1)));
        EXPECT_EQ(boxes.Requests()[0].caption, QStringLiteral("Ошибка"));
        EXPECT_EQ(Bytes(route.file), before);
        EXPECT_EQ(win->FavorWords(), words);
        // Categories are compared by their phrase lists, the part this command would change. The
        // size check comes first and the loop is bounded by both sizes, so a changed count fails
        // without reading past an end.
        EXPECT_EQ(win->TypeList().size(), types.size());
        for (std::size_t i = 0; i < types.size() && i < win->TypeList().size(); ++i)
          EXPECT_EQ(win->TypeList()[i].FWords, types[i].FWords);
        (retry ? ok : cancel).click();
      };
      RunRoute(
          *win, route,
          [&](TItFavorWin& phrase) {
            phrase.eIs->setText(QStringLiteral("Сад"));
            // In the editor's route the phrase dialog only adds to the editor's list and writes
            // nothing, so the failing OK has to be the editor's own.
            if (route.editor)
              phrase.bOK->click();
            else
              okThatFails(phrase, *phrase.bOK, *phrase.bCancel);
          },
          [&](TFavorWin& editor) { okThatFails(editor, *editor.bOK, *editor.bCancel); });

      // Still one box after the window has closed, so neither the second OK nor the cancel raised
      // another.
      EXPECT_EQ(boxes.Requests().size(), 1u);
      const std::string after = Bytes(route.file);
      if (!retry) {
        EXPECT_EQ(after, before);
        EXPECT_EQ(win->FavorWords(), words);
        continue;
      }
      // The leading ";" shows that the phrase was appended to the existing ones and did not
      // replace them.
      EXPECT_NE(after.find(W(";Сад")), std::string::npos) << U8(after);
      TFavorWords stored;
      // Reading the file again shows that the main window holds what was stored, not just what was
      // typed.
      ReadFavorites(stored);
      EXPECT_EQ(win->FavorWords(), stored);
      const auto row = static_cast<std::size_t>(RowOf(*win, "Сад; сезон 2"));
      // One side is made a std::string so that the text is compared; two char pointers would
      // compare addresses.
      if (route.file == std::string("Data/Default/categor.ctl")) {
        // The first category began with "Лесные", so adding "Сад" gives "Лесные;Сад". The
        // programme's row then carries that category's name without a restart.
        EXPECT_EQ(U8(win->TypeList()[0].FWords), "Лесные;Сад");
        EXPECT_EQ(U8(win->Rows()[row].Caption), "Лес");
      } else {
        // The test leaves the proposed level as it is, so any level will do; -1 would mean that
        // the row matches none.
        EXPECT_GE(win->Rows()[row].Data.FFavorLevel, 0);
      }
      WriteBytes(ProgramFolder() / route.file, before);  // the next round starts from the fixture's file
    }
  }
}

// A ";" separates phrases in the stored list, so "Сад;Огород" would be read back as two entries.
// Both fields are tried, as is a title proposed by the command that already contains the sign.
TEST_F(FavorWinTest, ASemicolonInAPhraseIsRefusedWithAWord) {
  struct Case {
    const PhraseRoute& route;
    const char* contains;  // nullptr: the programme's title as the command proposes it
    const char* notContains;
  } const cases[] = {
      {kPhraseRoutes[0], "Сад;Огород", ""},
      {kPhraseRoutes[0], "Сад", "повтор;анонс"},
      {kPhraseRoutes[1], nullptr, ""},
      {kPhraseRoutes[1], "Сад", ";"},
      {kPhraseRoutes[2], nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.route.name) + ": " + (c.contains ? c.contains : "the title") + " | " + c.notContains);
    const std::string before = Bytes(c.route.file);
    auto win = NewMainWin();
    const TFavorWords words = win->FavorWords();
    plat::ScopedMessageAnswers boxes;
    RunRoute(
        *win, c.route,
        [&](TItFavorWin& phrase) {
          // With nullptr the field keeps the title put there by the command, "Сад; сезон 2", which
          // must be refused like typed text.
          if (c.contains) phrase.eIs->setText(QString::fromUtf8(c.contains));
          phrase.eNotIs->setText(QString::fromUtf8(c.notContains));
          phrase.bOK->click();
          EXPECT_TRUE(phrase.isVisible());
          ASSERT_EQ(boxes.Requests().size(), 1u);
          EXPECT_EQ(boxes.Requests()[0].text,
                    QStringLiteral("Знак \";\" разделяет ключевые фразы и не может входить в фразу."));
          EXPECT_EQ(boxes.Requests()[0].icon, plat::MsgIcon::Warning);
          phrase.bCancel->click();
        },
        [](TFavorWin& editor) { editor.bOK->click(); });
    EXPECT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(win->FavorWords(), words);
    // The editor's OK wrote its unchanged lists; nothing else touched the file.
    if (!c.route.editor) {
      EXPECT_EQ(Bytes(c.route.file), before);
    }
    // The editor's route is judged by the lists read back, because its OK may write the same lists
    // in different bytes.
    TFavorWords stored;
    ReadFavorites(stored);
    EXPECT_EQ(stored, words);
  }
}

TEST_F(FavorWinTest, AddedPhraseIsWrittenAndMarksTheList) {
  auto win = NewMainWin();
  ASSERT_GE(RowOf(*win, "Кленовый час"), 0);
  // -1 marks a programme that matches no favourite level; the same row must show 2 at the end.
  EXPECT_EQ(win->Rows()[static_cast<std::size_t>(RowOf(*win, "Кленовый час"))].Data.FFavorLevel, -1);

  plat::ScopedMessageAnswers boxes;
  AnswerNext<TFavorWin>([&boxes](TFavorWin& editor) {
    // Tab 2 is the "Cool" level. The phrase dialog opened from it must show that level and not let
    // it be changed.
    Child<QTabBar>(&editor, "pcMain")->setCurrentIndex(2);
    AnswerNext<TItFavorWin>([&boxes](TItFavorWin& phrase) {
      EXPECT_FALSE(phrase.cbTypes->isEnabled());
      EXPECT_EQ(phrase.cbTypes->currentIndex(), 2);
      // Sent key by key instead of with setText, so the edit's own input handling is exercised and
      // lets the ";" through to the check at OK.
      TypeInto(*Child<QLineEdit>(&phrase, "eIs"), QStringLiteral("Кленовый;"));
      // The ";" would split the phrase in two: OK says so and the dialog stays.
      Child<QPushButton>(&phrase, "bOK")->click();
      EXPECT_TRUE(phrase.isVisible());
      ASSERT_EQ(boxes.Requests().size(), 1u);
      // Removing the last character leaves "Кленовый", which the second OK accepts without another
      // box.
      Child<QLineEdit>(&phrase, "eIs")->backspace();
      Child<QPushButton>(&phrase, "bOK")->click();
    });
    Child<QToolButton>(&editor, "sbAdd")->click();
    Child<QPushButton>(&editor, "bOK")->click();
  });
  Child<QAction>(win.get(), "mOptionsFavorits")->trigger();
  EXPECT_EQ(boxes.Requests().size(), 1u);

  const std::string bytes = Bytes("Data/Default/favorit.fvl");
  // The three lines are matched whole with their line ends: the new phrase follows "Футбол" after
  // a ";", and the empty level keeps its line.
  EXPECT_NE(bytes.find(W("\r\nNormal = Сериал|Повтор;Погода\r\nGood = \r\nCool = Футбол;Кленовый\r\n")),
            std::string::npos);
  EXPECT_EQ(U8(win->FavorWords()[2]), "Футбол;Кленовый");
  // "Кленовый" occurs in "Кленовый час", so the row is marked again with level 2 as soon as the
  // editor closes.
  EXPECT_EQ(win->Rows()[static_cast<std::size_t>(RowOf(*win, "Кленовый час"))].Data.FFavorLevel, 2);
}

TEST_F(FavorWinTest, EditsOnEveryTabAreKeptUntilCancel) {
  const std::string before = Bytes("Data/Default/favorit.fvl");
  auto win = NewMainWin();
  const TFavorWords words = win->FavorWords();
  AnswerNext<TFavorWin>([](TFavorWin& editor) {
    auto* tabs = Child<QTabBar>(&editor, "pcMain");
    // "Сериал|Повтор;Погода" is shown as two rows: ";" parts the entries and "|" parts what a
    // title must contain from what it must not.
    EXPECT_EQ(Shown(editor), (std::vector<std::string>{"Сериал|Повтор", "Погода|"}));
    SelectRow(editor, 1);
    // Clear empties the whole list, not just the selected row; both rows are gone when the tab is
    // opened again.
    Child<QToolButton>(&editor, "sbClear")->click();
    tabs->setCurrentIndex(2);
    EXPECT_EQ(Shown(editor), std::vector<std::string>{"Футбол|"});
    // Going to another tab and back shows that the edit is held by the editor, while the file and
    // the main window stay untouched until OK.
    tabs->setCurrentIndex(0);
    EXPECT_TRUE(Shown(editor).empty());
    EXPECT_EQ(editor.FavorWords()[0], "");
    Child<QPushButton>(&editor, "bCancel")->click();
  });
  Child<QAction>(win.get(), "mOptionsFavorits")->trigger();
  EXPECT_EQ(Bytes("Data/Default/favorit.fvl"), before);
  EXPECT_EQ(win->FavorWords(), words);
}

// The entry moves whole, with its exclusions, and goes to the end of the target level. In the
// first case row 0 of "A|B;C" is "A|B", so level 0 keeps "C" and level 1 becomes "A|B".
TEST_F(FavorWinTest, MovingAnEntryTakesItToTheOtherLevel) {
  struct Case {
    const char* label;
    TFavorWords words;
    int row;
    int target;
    TFavorWords expected;
  };
  const Case cases[] = {
      {"into an empty level", {"A|B;C", "", ""}, 0, 1, {"C", "A|B", ""}},
      {"after the entries there", {"A;C", "", "X"}, 1, 2, {"A", "", "X;C"}},
      {"exclusions only", {W("|реклама;Новости"), "", "X"}, 0, 2, {W("Новости"), "", W("X;|реклама")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TFavorWin editor(c.words, nullptr);
    editor.show();
    SelectRow(editor, c.row);
    // The menu is never opened here, so its signal is sent by hand to bring the move commands up
    // to date with the tab and the selection.
    editor.PopupMenu1->aboutToShow();
    // The editor opens on level 0, and moving an entry to its own level is not offered.
    EXPECT_FALSE(editor.mMoveTo0->isVisible());
    EXPECT_TRUE(editor.mMoveTo1->isVisible());
    EXPECT_TRUE(editor.mMoveTo->menuAction()->isEnabled());
    Child<QAction>(&editor, c.target == 1 ? "mMoveTo1" : "mMoveTo2")->trigger();
    Child<QPushButton>(&editor, "bOK")->click();
    EXPECT_EQ(editor.FavorWords(), c.expected);
  }
}

TEST_F(FavorWinTest, RowCommandsFollowTheSelection) {
  TFavorWin editor({"A;B;C", "", ""}, nullptr);
  editor.show();
  // No row is current when the editor opens, so commands that need one are off.
  EXPECT_FALSE(editor.sbDel->isEnabled());
  EXPECT_FALSE(editor.mMoveTo->menuAction()->isEnabled());
  SelectRow(editor, 0);
  EXPECT_FALSE(editor.sbUp->isEnabled());
  EXPECT_TRUE(editor.sbDn->isEnabled());
  // A changes places with B and stays selected at row 1, so repeated clicks would carry the same
  // entry on down.
  editor.sbDn->click();
  EXPECT_EQ(Shown(editor), (std::vector<std::string>{"B|", "A|", "C|"}));
  EXPECT_EQ(editor.lvFavor->currentItem(), editor.lvFavor->topLevelItem(1));
  SelectRow(editor, 2);
  EXPECT_FALSE(editor.sbDn->isEnabled());
  // Deleting the last row selects the one now last.
  editor.sbDel->click();
  EXPECT_EQ(Shown(editor), (std::vector<std::string>{"B|", "A|"}));
  EXPECT_EQ(editor.lvFavor->currentItem(), editor.lvFavor->topLevelItem(1));

  // After the deletion the current row is 1, which holds A, so the edit dialog must open with that
  // phrase.
  AnswerNext<TItFavorWin>([](TItFavorWin& phrase) {
    EXPECT_EQ(phrase.windowTitle(), QStringLiteral("Редактировать запись"));
    EXPECT_EQ(phrase.eIs->text(), QStringLiteral("A"));
    phrase.eNotIs->setText(QStringLiteral("Z"));
    phrase.bOK->click();
  });
  editor.sbEdit->click();
  Child<QPushButton>(&editor, "bOK")->click();
  // Moving down made "B;A;C", deleting took C away, and the edit gave A the exclusion Z, which
  // leaves "B;A|Z".
  EXPECT_EQ(editor.FavorWords()[0], "B;A|Z");
}
