// The favourites editor, opened by its menu command in the real main window and driven
// through its controls by name, with the phrase dialog it opens.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>

#include "Catalogues.h"
#include "EditorsFixture.h"
#include "Favor.h"
#include "ItFavorWin.h"
#include "OwnerDrawComboBox.h"

namespace {

// The rows the editor shows, "contains|does not contain" each, as UTF-8.
std::vector<std::string> Shown(const TFavorWin& editor) {
  std::vector<std::string> rows;
  for (int i = 0; i < editor.lvFavor->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = editor.lvFavor->topLevelItem(i);
    rows.push_back(QString(item->text(0) + QLatin1Char('|') + item->text(1)).toStdString());
  }
  return rows;
}

void SelectRow(TFavorWin& editor, int row) { editor.lvFavor->setCurrentItem(editor.lvFavor->topLevelItem(row)); }

}  // namespace

class FavorWinTest : public EditorsTest {};

TEST_F(FavorWinTest, AddedPhraseIsWrittenAndMarksTheList) {
  auto win = NewMainWin();
  ASSERT_GE(RowOf(*win, "Кленовый час"), 0);
  EXPECT_EQ(win->Rows()[static_cast<std::size_t>(RowOf(*win, "Кленовый час"))].Data.FFavorLevel, -1);

  AnswerNext<TFavorWin>([](TFavorWin& editor) {
    Child<QTabBar>(&editor, "pcMain")->setCurrentIndex(2);
    AnswerNext<TItFavorWin>([](TItFavorWin& phrase) {
      EXPECT_FALSE(phrase.cbTypes->isEnabled());
      EXPECT_EQ(phrase.cbTypes->currentIndex(), 2);
      TypeInto(*Child<QLineEdit>(&phrase, "eIs"), QStringLiteral("Кленовый;"));
      Child<QPushButton>(&phrase, "bOK")->click();
    });
    Child<QToolButton>(&editor, "sbAdd")->click();
    Child<QPushButton>(&editor, "bOK")->click();
  });
  Child<QAction>(win.get(), "mOptionsFavorits")->trigger();

  // The ";" never reached the phrase: it would have split it in two.
  const std::string bytes = Bytes("Data/Default/favorit.fvl");
  EXPECT_NE(bytes.find(W("\r\nNormal = Сериал|Повтор;Погода\r\nGood = \r\nCool = Футбол;Кленовый\r\n")),
            std::string::npos);
  EXPECT_EQ(U8(win->FavorWords()[2]), "Футбол;Кленовый");
  EXPECT_EQ(win->Rows()[static_cast<std::size_t>(RowOf(*win, "Кленовый час"))].Data.FFavorLevel, 2);
}

TEST_F(FavorWinTest, EditsOnEveryTabAreKeptUntilCancel) {
  const std::string before = Bytes("Data/Default/favorit.fvl");
  auto win = NewMainWin();
  const TFavorWords words = win->FavorWords();
  AnswerNext<TFavorWin>([](TFavorWin& editor) {
    auto* tabs = Child<QTabBar>(&editor, "pcMain");
    EXPECT_EQ(Shown(editor), (std::vector<std::string>{"Сериал|Повтор", "Погода|"}));
    SelectRow(editor, 1);
    Child<QToolButton>(&editor, "sbClear")->click();
    tabs->setCurrentIndex(2);
    EXPECT_EQ(Shown(editor), std::vector<std::string>{"Футбол|"});
    tabs->setCurrentIndex(0);
    EXPECT_TRUE(Shown(editor).empty());
    EXPECT_EQ(editor.FavorWords()[0], "");
    Child<QPushButton>(&editor, "bCancel")->click();
  });
  Child<QAction>(win.get(), "mOptionsFavorits")->trigger();
  EXPECT_EQ(Bytes("Data/Default/favorit.fvl"), before);
  EXPECT_EQ(win->FavorWords(), words);
}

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
    editor.PopupMenu1->aboutToShow();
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
  EXPECT_FALSE(editor.sbDel->isEnabled());
  EXPECT_FALSE(editor.mMoveTo->menuAction()->isEnabled());
  SelectRow(editor, 0);
  EXPECT_FALSE(editor.sbUp->isEnabled());
  EXPECT_TRUE(editor.sbDn->isEnabled());
  editor.sbDn->click();
  EXPECT_EQ(Shown(editor), (std::vector<std::string>{"B|", "A|", "C|"}));
  EXPECT_EQ(editor.lvFavor->currentItem(), editor.lvFavor->topLevelItem(1));
  SelectRow(editor, 2);
  EXPECT_FALSE(editor.sbDn->isEnabled());
  // Deleting the last row selects the one now last.
  editor.sbDel->click();
  EXPECT_EQ(Shown(editor), (std::vector<std::string>{"B|", "A|"}));
  EXPECT_EQ(editor.lvFavor->currentItem(), editor.lvFavor->topLevelItem(1));

  AnswerNext<TItFavorWin>([](TItFavorWin& phrase) {
    EXPECT_EQ(phrase.windowTitle(), QStringLiteral("Редактировать запись"));
    EXPECT_EQ(phrase.eIs->text(), QStringLiteral("A"));
    phrase.eNotIs->setText(QStringLiteral("Z"));
    phrase.bOK->click();
  });
  editor.sbEdit->click();
  Child<QPushButton>(&editor, "bOK")->click();
  EXPECT_EQ(editor.FavorWords()[0], "B;A|Z");
}
