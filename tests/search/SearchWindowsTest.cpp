// Both searches in the real main window: find text from the list and again, and the
// advanced search with its filters, its run and the result menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "AdvFindWin.h"
#include "ItFavorWin.h"
#include "ItRemindWin.h"
#include "MainWindowTest.h"
#include "MessageBox.h"
#include "QtText.h"
#include "RemindWin.h"
#include "SearchFixture.h"
#include "SearchWin.h"
#include "WidgetFit.h"

namespace {

class SearchWindowsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    for (const TPackageFile& f : kSearchPackage) WriteText(f.rel, f.text);
    NewOtherWindows();
    win_ = NewMainWin();
  }
  void TearDown() override {
    win_.reset();
    MainWindowTest::TearDown();
  }

  // Opens the advanced search as the list's pop-up item does, runs body inside its modal
  // loop and closes it.
  void WithAdvFind(const std::function<void(TAdvFindWin&)>& body, const char* text = "") {
    bool ran = false;
    AnswerNext<TAdvFindWin>([&](TAdvFindWin& w) {
      ran = true;
      body(w);
      w.close();
    });
    win_->AdvFind(W(text));
    EXPECT_TRUE(ran);
    EXPECT_EQ(win_->AdvFindWindow(), nullptr);
  }

  std::unique_ptr<TMainWin> win_;
};

TEST_F(SearchWindowsTest, FindPrefillsTheSelectedTitleAndFindsItBelow) {
  const int first = RowOf(*win_, "Погода");
  ASSERT_GE(first, 0);
  win_->SelectRow(first);
  AnswerNext<TSearchWin>([](TSearchWin& w) {
    EXPECT_EQ(U8(w.Text()), "Погода");
    EXPECT_TRUE(w.bOK->isEnabled());
    w.bOK->click();
  });
  win_->mSearchFindClick();
  const int second = win_->SelectedRow();
  EXPECT_GT(second, first);
  EXPECT_EQ(U8(win_->Rows()[static_cast<std::size_t>(second)].Title), "Погода");

  // Again from there: nothing below, and no wrap-around to the first one.
  plat::ScopedMessageAnswers answers({plat::IDOK});
  win_->mSearchAgainClick();
  ASSERT_EQ(answers.Requests().size(), 1u);
  EXPECT_EQ(answers.Requests()[0].text, QStringLiteral("Строка \"Погода\" не найдена!"));
  EXPECT_EQ(win_->SelectedRow(), second);
}

TEST_F(SearchWindowsTest, FindAgainWithoutTextDoesNothing) {
  plat::ScopedMessageAnswers answers;
  win_->mSearchAgainClick();
  EXPECT_TRUE(answers.Requests().empty());
}

TEST_F(SearchWindowsTest, HistoryTakesEachTextOnceAndKeepsLetterCase) {
  for (const char* text : {"Погода", "Погода", "погода"}) {
    SearchWin->SetText(W(text));
    SearchWin->bOKClick();
  }
  ASSERT_EQ(SearchWin->History().size(), 2u);
  EXPECT_EQ(U8(SearchWin->History()[0]), "погода");
  EXPECT_EQ(SearchWin->cbText->count(), 2);
}

TEST_F(SearchWindowsTest, AdvancedSearchButtonNeedsThreeCharacters) {
  WithAdvFind([](TAdvFindWin& w) {
    struct Case {
      const char* text;
      bool enabled;
    } cases[] = {{"по", false}, {"пог", true}, {"по ", true}, {"", false}};
    for (const Case& c : cases) {
      w.cbText->setEditText(QString::fromUtf8(c.text));
      EXPECT_EQ(w.bFind->isEnabled(), c.enabled) << c.text;
    }
  });
}

TEST_F(SearchWindowsTest, AdvancedSearchOpensWithTheSelectedTitleAndSharesHistory) {
  win_->SelectRow(RowOf(*win_, "Дняпро"));
  bool ran = false;
  AnswerNext<TAdvFindWin>([&](TAdvFindWin& w) {
    ran = true;
    EXPECT_EQ(w.cbText->currentText(), QStringLiteral("Дняпро"));
    EXPECT_EQ(w.cmbDay->currentIndex(), 2);
    EXPECT_EQ(w.cmbChannel->count(), 3);
    EXPECT_FALSE(w.cmbChannel->isEnabled());
    w.cbChannel->setChecked(true);
    EXPECT_TRUE(w.cmbChannel->isEnabled());
    w.cmbChannel->setCurrentIndex(1);
    w.bFindClick();
    EXPECT_EQ(w.Results().size(), 1u);
    EXPECT_EQ(w.FoundText(), QStringLiteral("Найдено 1 совпадений"));
    EXPECT_EQ(w.lvResult->rowCount(), 1);
    if (w.lvResult->rowCount() == 1) {
      EXPECT_EQ(w.lvResult->item(0, TAdvFindWin::colTitle)->text(), QStringLiteral("Дняпро"));
    }
    w.close();
  });
  win_->mPAdvFindClick();
  EXPECT_TRUE(ran);
  ASSERT_FALSE(SearchWin->History().empty());
  EXPECT_EQ(U8(SearchWin->History()[0]), "Дняпро");
}

TEST_F(SearchWindowsTest, ResultMenuMakesReminderFavouriteAndCategoryEntries) {
  WithAdvFind([this](TAdvFindWin& w) {
    w.cbText->setEditText(QStringLiteral("ПОГОДА"));
    w.bFindClick();
    ASSERT_EQ(w.Results().size(), 2u);
    EXPECT_FALSE(w.mPRemind->isEnabled());
    w.lvResult->selectRow(1);
    EXPECT_TRUE(w.mPRemind->isEnabled());
    EXPECT_TRUE(w.mPCateg->isEnabled());

    TData reminded;
    TDateTime remindedDate = 0;
    QObject::connect(&w, &TAdvFindWin::RemindRequested, &w, [&](const TData& data, TDateTime date) {
      reminded = data;
      remindedDate = date;
    });
    // The main window's reminder editor opens for the result's own day; OK makes the reminder.
    QString reminderText;
    AnswerNext<TItRemindWin>([&](TItRemindWin& editor) {
      reminderText = Child<QPlainTextEdit>(&editor, "mText")->toPlainText();
      Child<QPushButton>(&editor, "bOK")->click();
    });
    w.mPRemind->trigger();
    EXPECT_EQ(U8(reminded.FTitle), "Погода");
    EXPECT_EQ(reminded.FDay, 2);
    EXPECT_EQ(reminded.FBegin, 15 * 60);
    EXPECT_EQ(remindedDate, plat::EncodeDate(2024, 3, 13));
    EXPECT_TRUE(reminderText.contains(QStringLiteral("Погода"))) << reminderText.toStdString();
    ASSERT_TRUE(RemindWin);
    EXPECT_EQ(RemindWin->List().Count(), 1);
    EXPECT_NE(ReadText("Data/Default/reminder.rml").find("Date=13.03.2024"), std::string::npos);

    AnswerNext<TItFavorWin>([](TItFavorWin& d) {
      EXPECT_EQ(U8(FromQ(d.eIs->text())), "Погода");
      d.bOK->click();
    });
    w.mPFavor->trigger();
    EXPECT_NE(win_->FavorWords()[0].find(W("Погода")), std::string::npos);

    AnswerNext<TItFavorWin>([](TItFavorWin& d) { d.bOK->click(); });
    w.mPCateg->trigger();
    EXPECT_NE(win_->TypeList()[0].FWords.find(W("Погода")), std::string::npos);

    // The rows are not matched again; a new run shows the new category.
    EXPECT_EQ(w.Results()[1].TypeIndex, -1);
    w.bFindClick();
    ASSERT_EQ(w.Results().size(), 2u);
    EXPECT_EQ(w.Results()[1].TypeIndex, 0);
    EXPECT_EQ(U8(w.ResultTexts(1).Caption), "Новости");
  });
  EXPECT_NE(ReadText("Data/Default/favorit.fvl").find("Погода"), std::string::npos);
}

TEST_F(SearchWindowsTest, ClosingDuringARunStopsItFirst) {
  WithAdvFind([](TAdvFindWin& w) {
    w.cbText->setEditText(QStringLiteral("погода"));
    bool closed = false;
    w.OnRunStep = [&] {
      EXPECT_TRUE(w.Running());
      EXPECT_EQ(w.bFind->text(), QStringLiteral("Стоп"));
      // Stop stays available whatever the text becomes meanwhile.
      w.cbText->setEditText(QString());
      EXPECT_TRUE(w.bFind->isEnabled());
      if (!closed) {
        closed = true;
        w.close();
      }
    };
    w.bFindClick();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(w.Running());
    EXPECT_TRUE(w.Find().Stopped());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.bFind->text(), QStringLiteral("Искать"));
  });
}

TEST_F(SearchWindowsTest, SeparatorInCategoryListSelectsTheOneAbove) {
  WithAdvFind([](TAdvFindWin& w) {
    ASSERT_EQ(w.cmbType->itemText(1), QStringLiteral("-"));
    w.cmbType->setCurrentIndex(1);
    EXPECT_EQ(w.cmbType->currentIndex(), 0);
    w.cmbType->setCurrentIndex(2);
    EXPECT_EQ(w.cmbType->currentIndex(), 2);
  });
}

TEST_F(SearchWindowsTest, WindowsFitTheirCaptions) {
  const char* shots = std::getenv("VIDORRA_SCREENSHOT_DIR");
  SearchWin->show();
  QApplication::processEvents();
  EXPECT_EQ(FitFaults(*SearchWin), std::vector<std::string>{});
  if (shots) SearchWin->grab().save(QString::fromUtf8(shots) + QStringLiteral("/search-find-text.png"));
  SearchWin->hide();
  WithAdvFind([&](TAdvFindWin& w) {
    QApplication::processEvents();
    EXPECT_EQ(FitFaults(w), std::vector<std::string>{});
    w.bFindClick();
    QApplication::processEvents();
    if (shots) w.grab().save(QString::fromUtf8(shots) + QStringLiteral("/search-advanced.png"));
  }, "дня");
}

}  // namespace
