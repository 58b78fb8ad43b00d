// Favourite marks set on the list and written back to the listing file, and key phrases
// added from a selected title through the phrase dialog.
#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "Catalogues.h"
#include "Encoding.h"
#include "ImageList.h"
#include "IniFile.h"
#include "ItFavorWin.h"
#include "MainWin.h"
#include "OwnerDrawComboBox.h"
#include "Settings.h"
#include "ViewerFixture.h"

namespace {

// The value of a key of a listing file's section, as UTF-8.
std::string StoredValue(const char* file, const char* section, const char* key) {
  plat::TIniFile ini(std::string("Data/Default/11.03.2024/") + file);
  return U8(ini.ReadString(section, key, "<missing>"));
}

}  // namespace

class FavouritesTest : public ViewerTest {};

TEST_F(FavouritesTest, MarkIsWrittenBackWithoutTheShiftAndEveryProgrammeKept) {
  auto win = NewMainWin();
  win->SelectRow(RowOf(*win, "Хоккей"));  // channel 2, shifted by an hour: shown 15:00, stored 14:00
  Child<QAction>(win.get(), "tbGood")->trigger();
  EXPECT_TRUE(Child<QAction>(win.get(), "tbGood")->isChecked());
  EXPECT_TRUE(Child<QAction>(win.get(), "mPFavor1")->isChecked());
  EXPECT_EQ(StoredValue("ch2.vdg", "13.03.2024", "14:00"), "{1}Хоккей");
  plat::TIniFile ch2("Data/Default/11.03.2024/ch2.vdg");
  EXPECT_EQ(ch2.ReadSection("13.03.2024"),
            (std::vector<std::string>{"08:00-09:00", "11:00", "14:00", "23:30-00:30"}));
  EXPECT_EQ(StoredValue("ch2.vdg", "13.03.2024", "11:00"), "<b>x</b>");
  // The list keeps the shown times and the row its new level.
  const int row = RowOf(*win, "Хоккей");
  EXPECT_EQ(win->Rows()[static_cast<std::size_t>(row)].Data.FFavorLevel, 1);
  EXPECT_EQ(Child<QTableView>(win.get(), "lvData")->model()->index(row, 2).data().toString(),
            QStringLiteral("15:00-24:30"));
  // Other channels' files are untouched.
  EXPECT_EQ(StoredValue("ch1.vdg", "12.03.2024", "08:00"), "Вчерашняя передача");

  // Another level replaces the mark; the same level again removes it.
  Child<QAction>(win.get(), "tbCool")->trigger();
  EXPECT_EQ(StoredValue("ch2.vdg", "13.03.2024", "14:00"), "{2}Хоккей");
  EXPECT_FALSE(Child<QAction>(win.get(), "tbGood")->isChecked());
  Child<QAction>(win.get(), "mPFavor2")->trigger();
  EXPECT_EQ(StoredValue("ch2.vdg", "13.03.2024", "14:00"), "Хоккей");
  EXPECT_FALSE(Child<QAction>(win.get(), "tbCool")->isChecked());
  EXPECT_EQ(win->Rows()[static_cast<std::size_t>(row)].Data.FFavorLevel, -1);
}

TEST_F(FavouritesTest, CtrlDigitsOfTheMainKeyboardMarkTheKeypadDoesNot) {
  auto win = NewMainWin();
  auto* view = Child<QTableView>(win.get(), "lvData");
  win->SelectRow(RowOf(*win, "Погода"));
  SendKey(*view, Qt::Key_3, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_EQ(StoredValue("ch2.vdg", "13.03.2024", "08:00-09:00"), "Погода");
  SendKey(*view, Qt::Key_3, Qt::ControlModifier);
  EXPECT_EQ(StoredValue("ch2.vdg", "13.03.2024", "08:00-09:00"), "{2}Погода");
  SendKey(*view, Qt::Key_1, Qt::ControlModifier);
  EXPECT_EQ(StoredValue("ch2.vdg", "13.03.2024", "08:00-09:00"), "{0}Погода");
  SendKey(*view, Qt::Key_1, Qt::NoModifier);
  EXPECT_EQ(StoredValue("ch2.vdg", "13.03.2024", "08:00-09:00"), "{0}Погода");
  // Without a selected row nothing happens.
  win->SelectRow(-1);
  SendKey(*view, Qt::Key_2, Qt::ControlModifier);
  EXPECT_EQ(StoredValue("ch2.vdg", "13.03.2024", "08:00-09:00"), "{0}Погода");
}

TEST_F(FavouritesTest, AddToFavoritAppendsThePhraseToTheChosenLevelAndRemarksTheList) {
  auto win = NewMainWin();
  win->SelectRow(RowOf(*win, "«Вечерние новости»"));
  AnswerNext<TItFavorWin>([](TItFavorWin& dialog) {
    // The title without its quotation marks; the level of the row (none: the first).
    EXPECT_EQ(dialog.eIs->text(), QStringLiteral("Вечерние новости"));
    EXPECT_EQ(dialog.cbTypes->currentIndex(), 0);
    EXPECT_TRUE(dialog.cbTypes->isEnabled());
    EXPECT_TRUE(dialog.bOK->isEnabled());
    dialog.eNotIs->setText(QStringLiteral("повтор"));
    dialog.cbTypes->setCurrentIndex(1);
    dialog.bOK->click();
  });
  Child<QAction>(win.get(), "mPAddFavor")->trigger();
  TFavorWords words;
  ReadFavorites(words);
  EXPECT_EQ(U8(words[0]), "Сериал");
  EXPECT_EQ(U8(words[1]), "Вечерние новости|повтор");
  EXPECT_EQ(U8(words[2]), "Футбол");
  const int row = RowOf(*win, "«Вечерние новости»");
  ASSERT_GE(row, 0);
  EXPECT_EQ(win->Rows()[static_cast<std::size_t>(row)].Data.FFavorLevel, 1);

  // Cancel changes nothing.
  win->SelectRow(RowOf(*win, "Погода"));
  AnswerNext<TItFavorWin>([](TItFavorWin& dialog) { dialog.bCancel->click(); });
  Child<QAction>(win.get(), "tbAddFavor")->trigger();
  ReadFavorites(words);
  EXPECT_EQ(U8(words[1]), "Вечерние новости|повтор");
}

TEST_F(FavouritesTest, AddToCategAppendsThePhraseToTheChosenCategory) {
  auto win = NewMainWin();
  win->SelectRow(RowOf(*win, "Погода"));
  ASSERT_TRUE(Child<QAction>(win.get(), "mPAddCateg")->isEnabled());
  AnswerNext<TItFavorWin>([](TItFavorWin& dialog) {
    EXPECT_TRUE(dialog.TypesMode());
    EXPECT_EQ(dialog.cbTypes->count(), 6);
    EXPECT_EQ(dialog.cbTypes->itemText(3), QStringLiteral("<b>Кино</b>"));
    // The "-" separator cannot be chosen: the entry above it is taken.
    dialog.cbTypes->setCurrentIndex(2);
    EXPECT_EQ(dialog.cbTypes->currentIndex(), 1);
    dialog.cbTypes->setCurrentIndex(0);
    dialog.bOK->click();
  });
  Child<QAction>(win.get(), "mPAddCateg")->trigger();
  const auto types = ReadTypes();
  ASSERT_EQ(types.size(), 6u);
  EXPECT_EQ(U8(types[0].FWords), "Новости|Ночные;Погода");
  EXPECT_EQ(U8(types[4].FTitle), "Реклама");
  EXPECT_TRUE(types[4].FBlackList);
  EXPECT_FALSE(types[5].FEnabled);
  const int row = RowOf(*win, "Погода");
  EXPECT_EQ(U8(win->Rows()[static_cast<std::size_t>(row)].Caption), "Новости");
}

TEST(ItFavorWin, OkNeedsContainsTextAndACategoryToReceiveIt) {
  TItFavorWin levels;
  EXPECT_TRUE(levels.bOK->isEnabled());  // enabled when it opens
  levels.eIs->setText(QStringLiteral("  "));
  EXPECT_FALSE(levels.bOK->isEnabled());
  levels.eIs->setText(QStringLiteral("Футбол"));
  EXPECT_TRUE(levels.bOK->isEnabled());
  levels.InitForm(2, false);
  EXPECT_EQ(levels.cbTypes->currentIndex(), 2);
  EXPECT_FALSE(levels.cbTypes->isEnabled());

  // Adding to a category while there is none: OK stays off whatever is typed.
  TItFavorWin noCategory;
  noCategory.InitTypes2({});
  EXPECT_EQ(noCategory.cbTypes->count(), 0);
  EXPECT_FALSE(noCategory.bOK->isEnabled());
  noCategory.eIs->setText(QStringLiteral("Новости"));
  EXPECT_FALSE(noCategory.bOK->isEnabled());

  // A separator first: the second entry is taken.
  std::vector<TType> types(3);
  types[0].FTitle = "-";
  types[1].FTitle = W("Кино");
  types[1].FImageIndex = 5;
  types[2].FTitle = "-";
  TItFavorWin categories;
  categories.InitTypes2(types);
  EXPECT_EQ(categories.lTypes->text(), QStringLiteral("Тип классификации телепередачи:"));
  EXPECT_EQ(categories.cbTypes->currentIndex(), 1);
  EXPECT_EQ(categories.ImageIndexOf(1), 5);
  categories.cbTypes->setCurrentIndex(2);
  EXPECT_EQ(categories.cbTypes->currentIndex(), 1);
}
