// The category and macro editors in the real main window, offscreen: opened by their menu
// commands, edited through their controls, OK writes the file and the window shows the
// change, Cancel writes nothing. Then the editors' own rules on a window of their own.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QToolBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Catalogues.h"
#include "Channels.h"
#include "Favor.h"
#include "FileDialogs.h"
#include "FormPos.h"
#include "ItFavorWin.h"
#include "ItTypes.h"
#include "MainWin.h"
#include "MainWindowTest.h"
#include "MessageBox.h"
#include "Resources.h"
#include "TempDir.h"
#include "Tools.h"
#include "Types.h"
#include "WidgetFit.h"

namespace {

using Lines = std::vector<std::string>;

// Fixture for the editor tests. It seeds one channel and one day of schedule, but neither
// categor.ctl nor macros.mcl. Tests write those themselves, and must do so before building an
// editor or the main window, because a freshly built window is expected to hold the rows already.
class EditorsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    InitVidorraResources();  // the tool-bar and default pictures
    // The channel title comes back in the warnings about channel logos, and the telecast on the
    // next line is the row that the "add to favourites" and "add to category" routes select.
    // Renaming either breaks the spelling test at the end.
    WriteText("Data/Default/channel.chl", "Первый = ch1.vdg\n");
    WriteText("Data/Default/11.03.2024/ch1.vdg", "[13.03.2024]\n07:00=Новости дня\n");
  }

  // The record lines of a catalogue file (header and comments left out), as UTF-8.
  Lines Records(const std::string& rel) const {
    Lines lines;
    std::string line;
    // A record is taken when its line feed arrives, so text after the last line break is dropped.
    // An editor that left out the final line break would therefore seem to have lost its last
    // record. A title that begins with a semicolon still counts, since the file stores it with a
    // backslash in front.
    for (const char c : ReadText(rel)) {
      if (c != '\n') {
        line += c;
        continue;
      }
      if (!line.empty() && line.front() != ';') lines.push_back(line);
      line.clear();
    }
    return lines;
  }

  // The file exactly as stored, in its own encoding and with its CR LF ends, which Records hides.
  // Text searched for in it has to go through W() first. Comparing it before and after also shows
  // whether a file was left untouched.
  std::string Bytes(const std::string& rel) const { return ReadBytes(ProgramFolder() / rel); }
};

// Whether a tool bar holds a button whose hint is that text.
bool HasButton(const TMainWin& win, const char* bar, const QString& hint) {
  // The title needs to be just a part of the hint, so a title contained in another button's hint
  // would match as well. Pick titles that do not overlap.
  for (QAction* action : Child<QToolBar>(&win, bar)->actions())
    if (action->toolTip().contains(hint)) return true;
  return false;
}

bool PhraseDialogRefused(QWidget*, const QString&, std::string&, std::string&) { return false; }

// ---- Category editor -------------------------------------------------------------------

TEST_F(EditorsTest, CategoryEditorWritesANewCategoryAndItsPhraseAndTheBarShowsIt) {
  // A record reads: title = logo, phrases. Phrases are parted by semicolons, and a bar splits the
  // wanted words from the unwanted. The second record is therefore switched off (@), on the black
  // list (_), has the logo film.bmp and two phrases: "фильм" without "мульт", and "кино".
  WriteText("Data/Default/categor.ctl", "Новости = , новост\n@_Кино = film.bmp, фильм|мульт;кино\n");
  auto win = NewMainWin();
  ASSERT_FALSE(HasButton(*win, "tbTypes", QStringLiteral("Спорт")));

  // The answer is queued before the command is triggered, because the command returns after the
  // editor has closed. The same holds for the dialogs inside it: each nested answer is set up just
  // before the action that opens its dialog.
  AnswerNext<TTypesWin>([](TTypesWin& w) {
    auto* types = Child<QTreeWidget>(&w, "lvTypes");
    auto* words = Child<QTreeWidget>(&w, "lvWords");
    ASSERT_EQ(types->topLevelItemCount(), 2);
    EXPECT_EQ(types->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(types->topLevelItem(1)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(types->topLevelItem(1)->text(1), QStringLiteral("Кино"));
    EXPECT_TRUE(types->topLevelItem(1)->font(1).strikeOut());
    // The first category is selected on showing, with its phrases.
    ASSERT_EQ(words->topLevelItemCount(), 1);
    EXPECT_EQ(words->topLevelItem(0)->text(0), QStringLiteral("новост"));

    AnswerNext<TItemTypeWin>([](TItemTypeWin& d) {
      Child<QLineEdit>(&d, "eTitle")->setText(QStringLiteral("Спорт"));
      Child<QPushButton>(&d, "bOK")->click();
    });
    Child<QAction>(&w, "tbTypesAdd")->trigger();
    ASSERT_EQ(types->topLevelItemCount(), 3);
    EXPECT_EQ(words->topLevelItemCount(), 0);  // the new category is selected

    AnswerNext<TItFavorWin>([](TItFavorWin& d) {
      d.eIs->setText(QStringLiteral("футбол"));
      d.eNotIs->setText(QStringLiteral("обзор"));
      d.bOK->click();
    });
    Child<QAction>(&w, "tbWordsAdd")->trigger();
    EXPECT_EQ(words->topLevelItemCount(), 1);
    Child<QPushButton>(&w, "bOK")->click();
  });
  Child<QAction>(win.get(), "mOptionsTypes")->trigger();

  // The two old records must come back character for character, with prefixes, logo and bar
  // intact. The new one has no logo, which leaves the bare comma after the equals sign.
  EXPECT_EQ(Records("Data/Default/categor.ctl"),
            (Lines{"Новости = , новост", "@_Кино = film.bmp, фильм|мульт;кино", "Спорт = , футбол|обзор"}));
  EXPECT_NE(Bytes("Data/Default/categor.ctl").find(W("Спорт = , футбол|обзор\r\n")), std::string::npos);
  EXPECT_TRUE(HasButton(*win, "tbTypes", QStringLiteral("Спорт")));
  // The window's category list counts the switched-off "Кино" too, so the new category is at index
  // 2. The macro list behaves differently and leaves switched-off entries out.
  ASSERT_EQ(win->TypeList().size(), 3u);
  EXPECT_EQ(U8(win->TypeList()[2].FWords), "футбол|обзор");
}

TEST_F(EditorsTest, CategoryEditorCancelWritesNothing) {
  WriteText("Data/Default/categor.ctl", "Новости = , новост\nСпорт = , футбол\n");
  const std::string before = Bytes("Data/Default/categor.ctl");
  auto win = NewMainWin();
  // The Yes confirms the deletion, so the row really goes from the editor's list. Cancel then has
  // something to throw away, and the unchanged file proves more than an editor closed without
  // edits would.
  plat::ScopedMessageAnswers answers({plat::IDYES});
  AnswerNext<TTypesWin>([](TTypesWin& w) {
    Child<QAction>(&w, "tbTypesDel")->trigger();
    EXPECT_EQ(Child<QTreeWidget>(&w, "lvTypes")->topLevelItemCount(), 1);
    Child<QPushButton>(&w, "bCancel")->click();
  });
  Child<QAction>(win.get(), "mOptionsTypes")->trigger();
  ASSERT_EQ(answers.Requests().size(), 1u);  // the deleted category had phrases
  EXPECT_EQ(Bytes("Data/Default/categor.ctl"), before);
  EXPECT_EQ(win->TypeList().size(), 2u);
}

// One typed title and what it must become. The title is both the text of the row and what
// ReadTypes gives back; the line is the record for a category without logo or phrases, so it ends
// at the equals sign. Editing the seeded category adds " , слово" to it.
struct PrefixCase {
  const char* typed;
  bool checked;
  bool blackList;
  const char* title;
  const char* line;
};

TEST_F(EditorsTest, PrefixesTypedIntoATitleMeanWhatTheyMeanInTheFile) {
  const PrefixCase cases[] = {
      {"@Утро", false, false, "Утро", "@Утро ="},
      {"_Утро", true, true, "Утро", "_Утро ="},
      {"@_Утро", false, true, "Утро", "@_Утро ="},
      {"Утро", true, false, "Утро", "Утро ="},
      {";Утро", true, false, ";Утро", "\\;Утро ="},
  };
  for (const PrefixCase& c : cases) {
    SCOPED_TRACE(c.typed);
    // Edit and Add read a typed prefix alike.
    for (const bool edit : {true, false}) {
      // Written again for each pass, since the OK of the pass before has replaced it. Without this
      // the Add pass would start from the edited title, and the row counts below would be off.
      WriteText("Data/Default/categor.ctl", "Старое = , слово\n");
      TTypesWin w(PhraseDialogRefused);
      auto* types = Child<QTreeWidget>(&w, "lvTypes");
      // Selected by hand: showing the editor is what selects its first category, and this window
      // is not shown. The Edit command needs the row; Add puts its new one after it.
      types->topLevelItem(0)->setSelected(true);
      AnswerNext<TItemTypeWin>([&](TItemTypeWin& d) {
        d.eTitle->setText(QString::fromUtf8(c.typed));
        // The box is cleared on purpose. For "_Утро" the category must still end up on the black
        // list, so the typed prefix wins over an unticked box.
        d.cbNegative->setChecked(false);
        d.bOK->click();
      });
      if (edit)
        w.tbTypesPropClick();
      else
        w.tbTypesAddClick();
      QTreeWidgetItem* row = types->topLevelItem(edit ? 0 : 1);
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(row->checkState(0) == Qt::Checked, c.checked);
      EXPECT_EQ(TTypesWin::TypeOf(row).FBlackList, c.blackList);
      EXPECT_EQ(row->text(1), QString::fromUtf8(c.title));
      w.bOKClick();
      const Lines lines = Records("Data/Default/categor.ctl");
      ASSERT_EQ(lines.size(), edit ? 1u : 2u);
      // The edited row is the sole record and the added one is the last, so back() finds the right
      // one in both passes. For "_Утро", Edit gives "_Утро = , слово", with the old phrase kept,
      // and Add gives "_Утро =".
      EXPECT_EQ(lines.back(), edit ? std::string(c.line) + " , слово" : c.line);
      // And the main window's reader takes it back the same way.
      const std::vector<TType> read = ReadTypes();
      // For ";Утро" this checks that the backslash is a matter of the file alone: it is written as
      // "\;Утро" so that the line is not taken for a comment, and it is gone again after reading.
      EXPECT_EQ(U8(read.back().FTitle), c.title);
      EXPECT_EQ(read.back().FEnabled, c.checked);
    }
  }
}

TEST_F(EditorsTest, MovingAPhraseWithoutContainsWordsMovesItToTheOtherCategory) {
  // The second phrase of "Кино" has unwanted words and nothing before its bar, so its first column
  // is empty. Code that took an empty first column for "no phrase" would lose it on the way to the
  // other category.
  WriteText("Data/Default/categor.ctl", "Кино = , фильм;|реклама\nСпорт = , спорт\n");
  TTypesWin w(PhraseDialogRefused);
  auto* types = Child<QTreeWidget>(&w, "lvTypes");
  auto* words = Child<QTreeWidget>(&w, "lvWords");
  types->topLevelItem(0)->setSelected(true);
  ASSERT_EQ(words->topLevelItemCount(), 2);
  words->topLevelItem(1)->setSelected(true);
  // The submenu offers every other category.
  w.BuildMoveTo();
  // BuildMoveTo has to run before the actions are read, as it fills the submenu from the current
  // selection. With two categories and the first one selected, a single entry remains.
  ASSERT_EQ(w.mWordsMoveTo->actions().size(), 1);
  EXPECT_EQ(w.mWordsMoveTo->actions()[0]->text(), QStringLiteral("Спорт"));
  w.mWordsMoveTo->actions()[0]->trigger();
  EXPECT_EQ(words->topLevelItemCount(), 1);
  w.bOKClick();
  EXPECT_EQ(Records("Data/Default/categor.ctl"), (Lines{"Кино = , фильм", "Спорт = , спорт;|реклама"}));
}

TEST_F(EditorsTest, MovingACategoryTakesItsTickAndUnsavedPhrasesAlong) {
  WriteText("Data/Default/categor.ctl", "А = , а\n@Б = , б\n");
  // Accepts the phrase "new" at once. Clearing the second string matters for the expected record:
  // with no unwanted words the phrase is written without a bar.
  TTypesWin w([](QWidget*, const QString&, std::string& is, std::string& notIs) {
    is = "new";
    notIs.clear();
    return true;
  });
  auto* types = Child<QTreeWidget>(&w, "lvTypes");
  types->topLevelItem(0)->setSelected(true);
  EXPECT_FALSE(Child<QAction>(&w, "tbTypesUp")->isEnabled());
  w.tbWordsAddClick();
  // The phrase added just before exists in the editor alone at this point. The move has to carry
  // it: "А" goes from row 0 to row 1 with its tick and two phrases, "@Б" rises to row 0 still
  // unticked, and the file ends with "А = , а;new".
  w.tbTypesDnClick();
  EXPECT_EQ(types->topLevelItem(1)->text(1), QStringLiteral("А"));
  EXPECT_EQ(types->topLevelItem(1)->checkState(0), Qt::Checked);
  EXPECT_EQ(types->topLevelItem(0)->checkState(0), Qt::Unchecked);
  EXPECT_TRUE(types->topLevelItem(1)->isSelected());
  EXPECT_EQ(Child<QTreeWidget>(&w, "lvWords")->topLevelItemCount(), 2);
  w.bOKClick();
  EXPECT_EQ(Records("Data/Default/categor.ctl"), (Lines{"@Б = , б", "А = , а;new"}));
}

TEST_F(EditorsTest, APhraseHoldingASemicolonIsRefusedWithAMessage) {
  WriteText("Data/Default/categor.ctl", "А = , а\n");
  TTypesWin w([](QWidget*, const QString&, std::string& is, std::string&) {
    is = "один;два";
    return true;
  });
  Child<QTreeWidget>(&w, "lvTypes")->topLevelItem(0)->setSelected(true);
  plat::ScopedMessageAnswers answers;
  w.tbWordsAddClick();
  EXPECT_EQ(answers.Requests().size(), 1u);
  EXPECT_EQ(Child<QTreeWidget>(&w, "lvWords")->topLevelItemCount(), 1);
}

TEST_F(EditorsTest, DeletingACategoryAsksOnlyWhenItHasStoredPhrases) {
  WriteText("Data/Default/categor.ctl", "А = , а\nБ =\nВ =\n");
  TTypesWin w(PhraseDialogRefused);
  auto* types = Child<QTreeWidget>(&w, "lvTypes");
  // One answer for two deletions. The first category has a phrase, so the question is asked and No
  // keeps it. The third has none and must go without asking, so the number of requests is still
  // one at the end.
  plat::ScopedMessageAnswers answers({plat::IDNO});
  types->topLevelItem(0)->setSelected(true);
  w.tbTypesDelClick();
  EXPECT_EQ(types->topLevelItemCount(), 3);  // No keeps it
  types->clearSelection();
  types->topLevelItem(2)->setSelected(true);
  w.tbTypesDelClick();
  EXPECT_EQ(answers.Requests().size(), 1u);
  ASSERT_EQ(types->topLevelItemCount(), 2);
  EXPECT_TRUE(types->topLevelItem(1)->isSelected());  // the last row, as the deleted was last
}

TEST_F(EditorsTest, SaveTakesTheShownPhrasesAndLoadReplacesTheList) {
  WriteText("Data/Default/categor.ctl", "А = , а\n");
  WriteText("Data/Default/other.ctl", "Икс = , икс|игрек;зет\nЭль = , эль\n");
  TTypesWin w([](QWidget*, const QString&, std::string& is, std::string& notIs) {
    is = "new";
    notIs = "old";
    return true;
  });
  auto* types = Child<QTreeWidget>(&w, "lvTypes");
  auto* words = Child<QTreeWidget>(&w, "lvWords");
  types->topLevelItem(0)->setSelected(true);
  w.tbWordsAddClick();

  const std::filesystem::path saved = ProgramFolder() / "Data/Default/saved";
  // The two answers are used up in order, the first by Save and the second by Load, so the calls
  // below must keep that order. The first path has no extension on purpose: Save must add ".ctl"
  // and create no file under the bare name.
  plat::ScopedFileDialogAnswers files({{true, QString::fromStdString(saved.string()), 0},
                                       {true, QString::fromStdString((ProgramFolder() / "Data/Default/other.ctl").string()), 0}});
  w.tbTypesSaveClick();
  // The phrase was added without pressing OK, so it is in the shown list but not in categor.ctl.
  // Finding it here proves that Save takes what the editor shows rather than copying the stored
  // file.
  EXPECT_EQ(Records("Data/Default/saved.ctl"), (Lines{"А = , а;new|old"}));
  EXPECT_FALSE(std::filesystem::exists(saved));

  w.tbTypesLoadClick();
  // Loading drops "А" with its unsaved phrase and selects the first loaded category, so its
  // phrases appear without a click. "икс|игрек;зет" becomes two rows, the first with "игрек" in
  // its second column.
  ASSERT_EQ(types->topLevelItemCount(), 2);
  EXPECT_EQ(types->topLevelItem(0)->text(1), QStringLiteral("Икс"));
  ASSERT_EQ(words->topLevelItemCount(), 2);
  EXPECT_EQ(words->topLevelItem(0)->text(1), QStringLiteral("игрек"));
  EXPECT_EQ(words->topLevelItem(1)->text(0), QStringLiteral("зет"));
  // The data package's own list stays as it was until OK.
  EXPECT_EQ(Records("Data/Default/categor.ctl"), (Lines{"А = , а"}));
}

// ---- Macro editor ----------------------------------------------------------------------

TEST_F(EditorsTest, MacroEditorWritesANewMacroAndTheBarShowsIt) {
  // A macro keeps its command lines on one line of the file, with a bar for each line break.
  // "%LaterTelecasts;|%SortByTime" therefore shows as two lines in the editor and goes back as
  // one.
  WriteText("Data/Default/macros.mcl",
            "@Evening = default.vdl:M2, %LaterTelecasts;|%SortByTime\nУтро = , %Today\n");
  auto win = NewMainWin();
  // The file has two macros, but the window's list leaves out the one switched off with @. Its
  // indexes therefore differ from the editor's rows: "Ночь" is row 2 in the editor and index 1 in
  // this list after the save.
  ASSERT_EQ(win->MacroList().size(), 1u);

  AnswerNext<TToolsWin>([](TToolsWin& w) {
    auto* macros = Child<QTreeWidget>(&w, "lvMacros");
    auto* data = Child<QTextEdit>(&w, "mData");
    ASSERT_EQ(macros->topLevelItemCount(), 2);
    EXPECT_EQ(macros->topLevelItem(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(macros->topLevelItem(0)->text(1), QStringLiteral("Evening"));
    EXPECT_EQ(data->toPlainText(), QStringLiteral("%LaterTelecasts;\n%SortByTime"));

    AnswerNext<TItemTypeWin>([](TItemTypeWin& d) {
      // Macros have no black list, so the dialog they share with the categories must hide that box
      // when the macro editor opens it.
      EXPECT_TRUE(d.cbNegative->isHidden());
      d.eTitle->setText(QStringLiteral("Ночь"));
      d.bOK->click();
    });
    Child<QAction>(&w, "tbAdd")->trigger();
    ASSERT_EQ(macros->topLevelItemCount(), 3);
    EXPECT_TRUE(macros->topLevelItem(2)->isSelected());
    // The text goes to the selected macro, which is the one just added. If adding did not move the
    // selection, these commands would overwrite those of another macro.
    data->setPlainText(QStringLiteral("%NowTelecasts;\n%SortByTitle"));
    Child<QPushButton>(&w, "bOK")->click();
  });
  Child<QAction>(win.get(), "mOptionsTools")->trigger();

  const Lines lines = Records("Data/Default/macros.mcl");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "@Evening = default.vdl:M2, %LaterTelecasts;|%SortByTime");
  EXPECT_EQ(lines[1], "Утро = , %Today");
  // rfind with position 0 can match at the start alone, so this is a prefix test. It and the byte
  // search below pin the title and the commands, and leave open what is written as the logo
  // between them.
  EXPECT_EQ(lines[2].rfind("Ночь = ", 0), 0u) << lines[2];
  EXPECT_NE(Bytes("Data/Default/macros.mcl").find(W(", %NowTelecasts;|%SortByTitle\r\n")), std::string::npos);
  ASSERT_EQ(win->MacroList().size(), 2u);
  // The main window's copy has its letters in upper case and its line break gone, so it is not the
  // text the editor holds. The editor's own copy, read with MacroOf, keeps both.
  EXPECT_EQ(U8(win->MacroList()[1].FCommands), "%NOWTELECASTS;%SORTBYTITLE");
  EXPECT_TRUE(HasButton(*win, "tbTools", QStringLiteral("Ночь")));
}

TEST_F(EditorsTest, MacroEditorCancelWritesNothing) {
  WriteText("Data/Default/macros.mcl", "Утро = , %Today\nВечер =\n");
  const std::string before = Bytes("Data/Default/macros.mcl");
  auto win = NewMainWin();
  plat::ScopedMessageAnswers answers({plat::IDYES});
  AnswerNext<TToolsWin>([](TToolsWin& w) {
    // Two kinds of change are pending when Cancel comes: altered commands and a deleted row. Both
    // go, in the file and in the main window's list.
    Child<QTextEdit>(&w, "mData")->setPlainText(QStringLiteral("%Refresh"));
    Child<QAction>(&w, "tbDel")->trigger();
    Child<QPushButton>(&w, "bCancel")->click();
  });
  Child<QAction>(win.get(), "mOptionsTools")->trigger();
  EXPECT_EQ(Bytes("Data/Default/macros.mcl"), before);
  ASSERT_EQ(win->MacroList().size(), 2u);
}

// One insertion. The tag chooses the token in AddCommandClick, and the caret is what the position
// label must read afterwards, as line:column counted from 1.
struct CommandCase {
  const char* what;
  const char* text;
  int line, col;  // caret, from 1
  int tag;
  const char* result;
  const char* caret;
};

TEST_F(EditorsTest, CommandMenuInsertsItsTokenAtTheCaret) {
  const CommandCase cases[] = {
      {"inside a line", "%Today;\n%AllTypes", 2, 5, 10, "%Today;\n%All%Refresh;Types", "2:14"},
      {"on the empty last line", "%Today;\n", 2, 1, 11, "%Today;\n%Today;", "2:8"},
      {"the parameter", "", 1, 1, -1, "$NoRefresh;", "1:12"},
      {"an action with an argument", "%Today", 1, 1, 12, "%Categ(;%Today", "1:9"},
  };
  WriteText("Data/Default/macros.mcl", "Один =\n");
  TToolsWin w;
  Child<QTreeWidget>(&w, "lvMacros")->topLevelItem(0)->setSelected(true);
  auto* data = Child<QTextEdit>(&w, "mData");
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.what);
    data->setPlainText(QString::fromUtf8(c.text));
    QTextCursor cursor(data->document()->findBlockByNumber(c.line - 1));
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, c.col - 1);
    data->setTextCursor(cursor);
    // Checks that the editor counts the caret the same way before anything is inserted, so that a
    // wrong result below can be blamed on the insertion and not on the starting place.
    ASSERT_EQ(w.CurLine(), c.line);
    ASSERT_EQ(w.CurCol(), c.col);
    w.AddCommandClick(c.tag);
    EXPECT_EQ(data->toPlainText(), QString::fromUtf8(c.result));
    EXPECT_EQ(Child<QLabel>(&w, "stCurPos")->text(), QString::fromUtf8(c.caret));
  }
  // The text widget's LF lines reach the macro as CR LF.
  EXPECT_EQ(TToolsWin::MacroOf(Child<QTreeWidget>(&w, "lvMacros")->topLevelItem(0)).FCommands,
            "%Categ(;%Today");
  data->setPlainText(QStringLiteral("A\nB"));
  EXPECT_EQ(TToolsWin::MacroOf(Child<QTreeWidget>(&w, "lvMacros")->topLevelItem(0)).FCommands, "A\r\nB");
}

TEST_F(EditorsTest, MacroMovesKeepTheirTicksAndTheFirstCannotGoUp) {
  WriteText("Data/Default/macros.mcl", "@Один = , %Today\nДва = , %Refresh\n");
  TToolsWin w;
  auto* macros = Child<QTreeWidget>(&w, "lvMacros");
  macros->topLevelItem(0)->setSelected(true);
  EXPECT_FALSE(Child<QAction>(&w, "tbUp")->isEnabled());
  EXPECT_TRUE(Child<QAction>(&w, "tbDn")->isEnabled());
  w.tbDnClick();
  EXPECT_EQ(macros->topLevelItem(1)->text(1), QStringLiteral("Один"));
  EXPECT_EQ(macros->topLevelItem(1)->checkState(0), Qt::Unchecked);
  // The moved macro stays selected, so the text box must still show its commands. Had it kept to
  // the row number instead, it would show "%Refresh".
  EXPECT_EQ(Child<QTextEdit>(&w, "mData")->toPlainText(), QStringLiteral("%Today"));
  w.bOKClick();
  EXPECT_EQ(Records("Data/Default/macros.mcl"), (Lines{"Два = , %Refresh", "@Один = , %Today"}));
}

// ---- Item dialog -----------------------------------------------------------------------

TEST_F(EditorsTest, ItemDialogLogos) {
  {
    TItemTypeWin d;
    d.eTitle->setText(QStringLiteral("   "));
    EXPECT_FALSE(d.bOK->isEnabled());
    // The disabled button does not stop a direct call, so accept() has to test the title itself.
    // The result stays 0, which is QDialog's value for not accepted.
    d.accept();  // the default key
    EXPECT_EQ(d.result(), 0);
    d.eTitle->setText(QStringLiteral("x"));
    EXPECT_TRUE(d.bOK->isEnabled());
  }
  {
    TItemTypeWin d;
    d.InitMacros(10);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Новый макрос"));
    EXPECT_EQ(d.LogoSpec(), "");
    EXPECT_EQ(d.eImage->currentText(), QString());
  }
  {
    // A bitmap of the data package is named without its folder and without an image.
    QImage bitmap(16, 16, QImage::Format_RGB32);
    bitmap.fill(Qt::red);
    ASSERT_TRUE(bitmap.save(QString::fromStdString((ProgramFolder() / "Data/Default/sport.bmp").string()), "BMP"));
    TItemTypeWin d;
    plat::ScopedFileDialogAnswers files(
        {{true, QString::fromStdString((ProgramFolder() / "Data/Default/sport.bmp").string()), 0}});
    d.sbLoadImageClick();
    EXPECT_EQ(d.LogoSpec(), "sport.bmp");
    d.sbClearClick();
    EXPECT_EQ(d.LogoSpec(), "");
  }
}

// ---- Layout --------------------------------------------------------------------------

TEST_F(EditorsTest, EveryCaptionHasItsRoomAtTheOpeningSize) {
  WriteText("Data/Default/categor.ctl", "Новости = , новост|спорт;выпуск\nСпорт =\n");
  WriteText("Data/Default/macros.mcl", "Вечер = , %LaterTelecasts;|%SortByTime\n");
  using Faults = std::vector<std::string>;
  // Each window is made by a function inside the loop, so one exists at a time and is destroyed
  // before the next is built. QWidget's virtual destructor makes it right to hold them all by the
  // base type.
  struct {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
  } const windows[] = {
      {"types", [] { return std::make_unique<TTypesWin>(PhraseDialogRefused); }},
      {"tools", [] { return std::make_unique<TToolsWin>(); }},
      {"item", [] { return std::make_unique<TItemTypeWin>(); }},
      {"macro item",
       [] {
         auto d = std::make_unique<TItemTypeWin>();
         // InitMacros belongs to the derived class, so it is called before the pointer is turned
         // into one to QWidget.
         d->InitMacros(3);
         return std::unique_ptr<QWidget>(std::move(d));
       }},
  };
  // Null unless the variable is set, and then no pictures are written. The folder must already
  // exist, as saving does not create it and its result is not checked.
  const char* shots = std::getenv("VIDORRA_SCREENSHOT_DIR");
  for (const auto& w : windows) {
    SCOPED_TRACE(w.name);
    const std::unique_ptr<QWidget> win = w.make();
    ShowForFit(*win);
    // Comparing with an empty list, instead of testing for emptiness, makes a failure print the
    // faults themselves, followed by the window's size.
    EXPECT_EQ(FitFaults(*win), Faults{}) << win->width() << "x" << win->height();
    if (shots) win->grab().save(QString::fromUtf8(shots) + QLatin1Char('/') + QString::fromUtf8(w.name) + QStringLiteral(".png"));
    win->hide();
  }
}

// Lets a test ask the list's own item delegate how it lays out a row.
class TRowOption : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::initStyleOption;
};

// The tick and the picture of every row lie whole in the list's first column, clear of each
// other and of the title beside them: also when the first column's width was stored
// narrower, as the width the form gave it was.
TEST_F(EditorsTest, ListPicturesShowWholeBesideTheirTitles) {
  // The middle record is a separator. Its row has no picture, so the picture checks skip it, but
  // its tick is still checked.
  WriteText("Data/Default/categor.ctl", "Новости = , новост\n- =\nСпорт =\n");
  WriteText("Data/Default/macros.mcl", "Вечер = , %LaterTelecasts;\n@Утро = default.vdl:M2, %Today\n");
  TFormPos narrow;
  narrow.Width = 35;
  // Stored before the windows are built, since they take their column widths from there. It
  // concerns the first column of the category list; the macro list is tested with the width it has
  // by itself.
  WriteFormPos("Categories\\TypesSection0", narrow, true, false);
  struct {
    const char* name;
    const char* list;
    std::function<std::unique_ptr<QWidget>()> make;
  } const windows[] = {
      {"types", "lvTypes", [] { return std::make_unique<TTypesWin>(PhraseDialogRefused); }},
      {"tools", "lvMacros", [] { return std::make_unique<TToolsWin>(); }},
  };
  for (const auto& w : windows) {
    SCOPED_TRACE(w.name);
    const std::unique_ptr<QWidget> win = w.make();
    ShowForFit(*win);
    auto* list = Child<QTreeWidget>(win.get(), w.list);
    ASSERT_GT(list->topLevelItemCount(), 1);
    const TRowOption delegate;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
      SCOPED_TRACE(row);
      const QModelIndex index = list->model()->index(row, 0);
      QStyleOptionViewItem option;
      // The order of these steps matters. initFrom sets the rectangle to the whole list, so the
      // row's own must be assigned later. The icon size goes in before initStyleOption, which
      // limits it to what the row's icon can give and adds the tick, picture and text from the
      // model.
      option.initFrom(list);
      option.decorationSize = list->iconSize();
      delegate.initStyleOption(&option, index);
      option.rect = list->visualRect(index);
      const QStyle* style = list->style();
      const QRect tick = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
      const QRect picture = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, list);
      const QRect title = list->visualRect(list->model()->index(row, 1));
      EXPECT_TRUE(option.rect.contains(tick));
      EXPECT_FALSE(tick.intersects(picture));
      if (!list->topLevelItem(row)->icon(0).isNull()) {  // a separator has no picture
        EXPECT_TRUE(option.rect.contains(picture));
        // right() is the last pixel inside the rectangle, so a picture ending at pixel 39 beside a
        // title starting at 40 passes: touching is allowed, overlapping is not.
        EXPECT_LT(picture.right(), title.left());
      }
    }
    win->hide();
  }
}

// A catalogue file that cannot be replaced (a folder takes its place once the editor has
// read it) is reported on OK, and the editor stays open with the user's edits instead of
// closing as if they were saved.
template <class Editor>
void OKWithTheFileBlocked(const std::filesystem::path& file) {
  // The path is captured by value because this function returns before the editor opens; the
  // lambda runs later, when the caller triggers the menu command.
  AnswerNext<Editor>([file](Editor& w) {
    std::filesystem::remove(file);
    // The inner folder makes the blocking one non-empty, so it cannot be removed or replaced like
    // a plain file or an empty folder. The test looks for it again afterwards to see that the save
    // left it alone.
    std::filesystem::create_directories(file / "kept");
    Child<QPushButton>(&w, "bOK")->click();
    EXPECT_TRUE(w.isVisible());
    // The failed OK leaves the editor open, so it must be cancelled here. Otherwise the menu
    // command that opened it would not return.
    Child<QPushButton>(&w, "bCancel")->click();
  });
}

TEST_F(EditorsTest, OKThatCannotWriteTheFileSaysSoAndKeepsTheEditorOpen) {
  WriteText("Data/Default/categor.ctl", "Новости = , новост\n");
  WriteText("Data/Default/macros.mcl", "Вечер = , %LaterTelecasts;\n");
  const std::filesystem::path folder = ProgramFolder() / "Data/Default";
  const struct {
    const char* command;
    const char* file;
    void (*answer)(const std::filesystem::path&);
  } cases[] = {
      {"mOptionsTypes", "categor.ctl", &OKWithTheFileBlocked<TTypesWin>},
      {"mOptionsTools", "macros.mcl", &OKWithTheFileBlocked<TToolsWin>},
  };
  // One main window serves both editors and is built while both files are still readable. The
  // first case leaves a folder in place of categor.ctl, which the macro editor must not mind.
  auto win = NewMainWin();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    plat::ScopedMessageAnswers answers({plat::IDOK});
    c.answer(folder / c.file);
    Child<QAction>(win.get(), c.command)->trigger();
    ASSERT_EQ(answers.Requests().size(), 1u);
    EXPECT_TRUE(answers.Requests()[0].text.startsWith(QStringLiteral("Unable to write to")));
    EXPECT_TRUE(answers.Requests()[0].text.contains(QString::fromLatin1(c.file)));
    EXPECT_TRUE(std::filesystem::is_directory(folder / c.file / "kept"));
  }
}

// ---- Characters the files cannot spell --------------------------------------------------

// One place where typed text goes into a catalogue file: how to get there from the main
// window and type it (`refused` runs where OK was pressed, with the window that stays open,
// and leaves by cancelling), the file, and the warning's start.
struct SpellingCase {
  const char* what;
  const char* typed;
  const char* file;
  const char* said;   // the field and what it belongs to
  const char* where;  // the file as the warning names it
  const char* named;  // the characters the warning names
  // A plain function pointer, so the routes in the table cannot capture anything and get all they
  // need as arguments. A route has to open its window and see it closed before it returns.
  void (*route)(TMainWin& win, const QString& typed, const std::function<void(QWidget&)>& refused);
};

// The item dialog opened by an editor's command; typed into the field of `field`, then OK or
// the logo's "Установить".
template <class Editor>
void ThroughItemDialog(TMainWin& win, const char* menu, const char* command, const QString& typed,
                       const std::function<void(QWidget&)>& refused, const char* field, const char* button) {
  AnswerNext<Editor>([=](Editor& editor) {
    AnswerNext<TItemTypeWin>([=](TItemTypeWin& d) {
      // Compared as std::string, because == on two const char pointers would compare addresses
      // instead of text.
      if (std::string(field) == "eTitle")
        d.eTitle->setText(typed);
      else
        d.eImage->setEditText(typed);
      Child<QAbstractButton>(&d, button)->click();
      refused(d);
      d.bCancel->click();
    });
    Child<QAction>(&editor, command)->trigger();
    // The item dialog was cancelled, but the editor is closed with OK. An unchanged file then
    // shows that the refused text did not reach the row, which cancelling the editor could not
    // prove.
    Child<QPushButton>(&editor, "bOK")->click();
  });
  Child<QAction>(&win, menu)->trigger();
}

// The channel editor on its first row: the logo's library box gets the typed text, then
// `button` is pressed ("bOK", "sbApplyImage", or "sbLoadImage" with a file picked).
void ThroughChannelLogo(const QString& typed, const std::function<void(QWidget&)>& refused, const char* button) {
  // This merely queues the answer. The caller must trigger the channel command afterwards, unlike
  // with ThroughItemDialog, which does so itself.
  AnswerNext<TChannWin>([=](TChannWin& editor) {
    editor.eImage->setEditText(typed);
    // Another row and back: the box shows what was typed, not what the file would get.
    editor.tbAdd->click();
    editor.lvChannels->setCurrentItem(editor.lvChannels->topLevelItem(0));
    EXPECT_EQ(editor.eImage->currentText(), typed);
    Child<QAbstractButton>(&editor, button)->click();
    refused(editor);
    editor.bCancel->click();
  });
}

// A bitmap of the data package whose name the file cannot spell, answered to the next open
// dialog; the answers last as long as the result.
std::unique_ptr<plat::ScopedFileDialogAnswers> PickBitmap(const QString& name) {
  // Built from the working directory, as a free function has no access to the fixture's folder.
  // The test must therefore run with the program folder as its current one, or saving the bitmap
  // fails.
  const QString picked =
      QString::fromStdString(std::filesystem::current_path().string()) + QStringLiteral("/Data/Default/") + name;
  QImage bitmap(16, 16, QImage::Format_RGB32);
  bitmap.fill(Qt::red);
  EXPECT_TRUE(bitmap.save(picked, "BMP"));
  return std::make_unique<plat::ScopedFileDialogAnswers>(std::vector<plat::FileDialogAnswer>{{true, picked, 0}});
}

// The key-phrase dialog, with the typed text in one of its two entries.
void TypePhrase(TItFavorWin& d, const QString& typed, bool contains, const std::function<void(QWidget&)>& refused) {
  // When the unwanted words are under test, the first entry gets a word the file can spell. The
  // phrase is then not empty, and the warning can concern the second entry alone.
  d.eIs->setText(contains ? typed : QStringLiteral("Новости"));
  d.eNotIs->setText(contains ? QString() : typed);
  d.bOK->click();
  refused(d);
  d.bCancel->click();
}

template <bool contains>
void ThroughPhraseDialog(TMainWin& win, const char* menu, const QString& typed,
                         const std::function<void(QWidget&)>& refused) {
  AnswerNext<TItFavorWin>([=](TItFavorWin& d) { TypePhrase(d, typed, contains, refused); });
  Child<QAction>(&win, menu)->trigger();
}

TEST_F(EditorsTest, TypedCharactersTheFilesCannotSpellAreRefusedWithAWarning) {
  const SpellingCase cases[] = {
      {"category title", "Драма ✓", "categor.ctl", "Поле \"Название\" типа \"Драма ✓\"", "списка категорий",
       "\"✓\" (U+2713)",
       [](TMainWin& win, const QString& typed, const std::function<void(QWidget&)>& refused) {
         ThroughItemDialog<TTypesWin>(win, "mOptionsTypes", "tbTypesAdd", typed, refused, "eTitle", "bOK");
       }},
      {"category logo", "Ωmega.bmp", "categor.ctl", "Поле \"Эмблема\" типа \"Кино\"", "списка категорий",
       "\"Ω\" (U+03A9)",
       [](TMainWin& win, const QString& typed, const std::function<void(QWidget&)>& refused) {
         // The command edits the selected category, which is the first one on showing. That is why
         // the warning names "Кино", and why the title is left alone.
         ThroughItemDialog<TTypesWin>(win, "mOptionsTypes", "tbTypesProp", typed, refused, "eImage", "bOK");
       }},
      {"category logo applied", "lib€ő", "categor.ctl", "Поле \"Эмблема\" типа \"Кино\"", "списка категорий",
       "\"ő\" (U+0151)",
       [](TMainWin& win, const QString& typed, const std::function<void(QWidget&)>& refused) {
         // Pressing the apply button must refuse the name at once, without waiting for OK. The
         // euro sign exists in Windows-1251, so the warning names the other letter alone.
         ThroughItemDialog<TTypesWin>(win, "mOptionsTypes", "tbTypesProp", typed, refused, "eImage", "sbApplyImage");
       }},
      {"category logo picked", "♫.bmp", "categor.ctl", "Поле \"Эмблема\" типа \"Кино\"", "списка категорий",
       "\"♫\" (U+266B)",
       [](TMainWin& win, const QString& typed, const std::function<void(QWidget&)>& refused) {
         const auto files = PickBitmap(typed);
         // Here the typed text is the name of the picked bitmap, so the box itself gets an empty
         // string and the bad character can come from the file dialog alone.
         ThroughItemDialog<TTypesWin>(win, "mOptionsTypes", "tbTypesProp", QString(), refused, "eImage",
                                      "sbLoadImage");
       }},
      {"channel logo", "эмблемы/✓.vdl", "channel.chl", "Поле \"Эмблема\" канала \"Первый\"", "списка каналов",
       "\"✓\" (U+2713)",
       [](TMainWin& win, const QString& typed, const std::function<void(QWidget&)>& refused) {
         ThroughChannelLogo(typed, refused, "bOK");
         Child<QAction>(&win, "mOptionsChannels")->trigger();
       }},
      {"channel logo applied", "lib€ő", "channel.chl", "Поле \"Эмблема\" канала \"Первый\"", "списка каналов",
       "\"ő\" (U+0151)",
       [](TMainWin& win, const QString& typed, const std::function<void(QWidget&)>& refused) {
         ThroughChannelLogo(typed, refused, "sbApplyImage");
         Child<QAction>(&win, "mOptionsChannels")->trigger();
       }},
      {"channel logo picked", "Ω♫.bmp", "channel.chl", "Поле \"Эмблема\" канала \"Первый\"", "списка каналов",
       "\"Ω\" (U+03A9), \"♫\" (U+266B)",
       [](TMainWin& win, const QString& typed, const std::function<void(QWidget&)>& refused) {
         const auto files = PickBitmap(typed);
         ThroughChannelLogo(QString(), refused, "sbLoadImage");
         Child<QAction>(&win, "mOptionsChannels")->trigger();
       }},
      {"category phrase", "кино 😀", "categor.ctl", "Поле \"Содержит\" ключевой фразы", "списка категорий",
       "\"😀\" (U+1F600)",
       [](TMainWin& win, const QString& typed, const std::function<void(QWidget&)>& refused) {
         // The emoji takes two UTF-16 units in a QString. The expected warning shows it once, as
         // U+1F600, so the check must join the pair instead of naming two halves.
         AnswerNext<TTypesWin>([=](TTypesWin& editor) {
           AnswerNext<TItFavorWin>([=](TItFavorWin& d) { TypePhrase(d, typed, true, refused); });
           Child<QAction>(&editor, "tbWordsAdd")->trigger();
           Child<QPushButton>(&editor, "bOK")->click();
         });
         Child<QAction>(&win, "mOptionsTypes")->trigger();
       }},
      {"macro title", "Ночь ✓ Ω", "macros.mcl", "Поле \"Название\" макроса \"Ночь ✓ Ω\"", "списка макросов",
       "\"✓\" (U+2713), \"Ω\" (U+03A9)",
       [](TMainWin& win, const QString& typed, const std::function<void(QWidget&)>& refused) {
         ThroughItemDialog<TToolsWin>(win, "mOptionsTools", "tbAdd", typed, refused, "eTitle", "bOK");
       }},
      {"macro logo", "ő.vdl", "macros.mcl", "Поле \"Эмблема\" макроса \"Утро\"", "списка макросов", "\"ő\" (U+0151)",
       [](TMainWin& win, const QString& typed, const std::function<void(QWidget&)>& refused) {
         ThroughItemDialog<TToolsWin>(win, "mOptionsTools", "tbEdit", typed, refused, "eImage", "bOK");
       }},
      {"macro commands", "%Today;\n%Channel(Ω)", "macros.mcl", "Поле \"Команды\" макроса \"Утро\"", "списка макросов",
       "\"Ω\" (U+03A9)",
       [](TMainWin& win, const QString& typed, const std::function<void(QWidget&)>& refused) {
         // Commands are typed straight into the macro editor, with no dialog between, so the
         // refusal comes at the editor's own OK. The text must still be there afterwards for the
         // user to correct, and the editor is then left by Cancel.
         AnswerNext<TToolsWin>([=](TToolsWin& editor) {
           editor.mData->setPlainText(typed);
           Child<QPushButton>(&editor, "bOK")->click();
           refused(editor);
           EXPECT_EQ(editor.mData->toPlainText(), typed);
           Child<QPushButton>(&editor, "bCancel")->click();
         });
         Child<QAction>(&win, "mOptionsTools")->trigger();
       }},
      {"favourites editor", "Сад ✓", "favorit.fvl", "Поле \"Содержит\" ключевой фразы", "списка любимых передач",
       "\"✓\" (U+2713)",
       [](TMainWin& win, const QString& typed, const std::function<void(QWidget&)>& refused) {
         AnswerNext<TFavorWin>([=](TFavorWin& editor) {
           AnswerNext<TItFavorWin>([=](TItFavorWin& d) { TypePhrase(d, typed, true, refused); });
           editor.sbAdd->click();
           editor.bOK->click();
         });
         Child<QAction>(&win, "mOptionsFavorits")->trigger();
       }},
      {"added to a favourite level", "Новости ✓", "favorit.fvl", "Поле \"Содержит\" ключевой фразы",
       "списка любимых передач", "\"✓\" (U+2713)",
       [](TMainWin& win, const QString& typed, const std::function<void(QWidget&)>& refused) {
         win.SelectRow(RowOf(win, "Новости дня"));
         ThroughPhraseDialog<true>(win, "mPAddFavor", typed, refused);
       }},
      {"added to a category", "повтор Ω", "categor.ctl", "Поле \"Не содержит\" ключевой фразы", "списка категорий",
       "\"Ω\" (U+03A9)",
       [](TMainWin& win, const QString& typed, const std::function<void(QWidget&)>& refused) {
         // The selected telecast comes from the fixture's schedule. The false in the next call
         // puts the typed text into the unwanted words, so the warning must name that entry.
         win.SelectRow(RowOf(win, "Новости дня"));
         ThroughPhraseDialog<false>(win, "mPAddCateg", typed, refused);
       }},
  };
  // Several routes close their editor with OK, and the records are then compared line for line.
  // Keep this text in the form the editors write, or the comparison fails without any refused
  // character being stored.
  WriteText("Data/Default/categor.ctl", "Кино = , фильм\nСпорт = , футбол\n");
  WriteText("Data/Default/macros.mcl", "Утро = , %Today\n");
  WriteText("Data/Default/favorit.fvl", "Normal = Сериал\nGood = \nCool = Футбол\n");
  for (const SpellingCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = std::string("Data/Default/") + c.file;
    const Lines before = Records(file);
    auto win = NewMainWin();
    plat::ScopedMessageAnswers boxes;
    // Shows that the checks in the callback ran at all. A route that never got to its dialog would
    // otherwise skip them without a failure there.
    bool refused = false;
    c.route(*win, QString::fromUtf8(c.typed), [&](QWidget& shown) {
      refused = true;
      EXPECT_TRUE(shown.isVisible());
      // A failed ASSERT leaves just this lambda, before the list is indexed. The route then goes
      // on to cancel its windows, so the test does not hang on an open dialog.
      ASSERT_EQ(boxes.Requests().size(), 1u);
      const plat::MessageRequest& box = boxes.Requests()[0];
      EXPECT_EQ(box.text, QString::fromUtf8(c.said) +
                              QStringLiteral(" содержит знаки, которых нет в кодировке Windows-1251 ") +
                              QString::fromUtf8(c.where) + QStringLiteral(": ") + QString::fromUtf8(c.named) +
                              QStringLiteral(". Замените или удалите их."));
      EXPECT_EQ(box.caption, plat::CaptionWarning());
      EXPECT_EQ(box.icon, plat::MsgIcon::Warning);
    });
    EXPECT_TRUE(refused);
    // Counted again after all windows have closed: cancelling the refused dialog, and the OK of
    // the editor behind it, must not bring a second warning.
    EXPECT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(Records(file), before);
  }
}

}  // namespace
