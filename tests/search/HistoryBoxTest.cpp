// The search text boxes of both searches as typed into with the keyboard and left with a
// mouse click on the search button: the history completes what is typed ignoring letter
// case, and the text typed is the text searched.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "AdvFindWin.h"
#include "MainWindowTest.h"
#include "MessageBox.h"
#include "QtText.h"
#include "SearchFixture.h"
#include "SearchWin.h"

namespace {

class HistoryBoxTest : public SearchMainWindowTest {
 protected:
  // Types into the box as a user does: the box focused in its active window, its text
  // replaced key by key.
  static void Type(QWidget& window, QComboBox& box, const QString& text) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, kHangLimitMs));
    box.lineEdit()->setFocus();
    box.lineEdit()->selectAll();
    QTest::keyClick(box.lineEdit(), Qt::Key_Delete);
    // Letters beyond ASCII go as a keyboard sends them: the key of the capital, the text typed.
    for (const QChar c : text) {
      const auto key = static_cast<Qt::Key>(c.toUpper().unicode());
      QTest::sendKeyEvent(QTest::Click, box.lineEdit(), key, QString(c), Qt::NoModifier);
    }
  }
};

TEST_F(HistoryBoxTest, FindTextSearchesTheCaseTypedNotTheHistoryEntry) {
  // Left by a click on "Искать", or by Enter in the box.
  for (const bool byClick : {true, false}) {
    SearchWin->AddHistory(W("новости"));
    win_ = NewMainWin();  // no row focused: the search starts at the top
    plat::ScopedMessageAnswers answers({plat::IDOK});
    AnswerNext<TSearchWin>([byClick](TSearchWin& w) {
      w.cbCaseSensitive->setChecked(true);
      Type(w, *w.cbText, QStringLiteral("Новости"));
      if (byClick)
        QTest::mouseClick(w.bOK, Qt::LeftButton);
      else
        QTest::keyClick(w.cbText->lineEdit(), Qt::Key_Return);
    });
    win_->mSearchFindClick();
    EXPECT_TRUE(answers.Requests().empty()) << byClick << " " << answers.Requests().front().text.toStdString();
    ASSERT_GE(win_->SelectedRow(), 0) << byClick;
    EXPECT_EQ(U8(win_->Rows()[static_cast<std::size_t>(win_->SelectedRow())].Title), "Новости спорта");
    // Letter-case variants are entries of their own.
    EXPECT_EQ(SearchWin->History(), (std::vector<std::string>{W("Новости"), W("новости")}));
    EXPECT_EQ(SearchWin->cbText->currentText(), QStringLiteral("Новости"));
  }
}

TEST_F(HistoryBoxTest, BothBoxesCompleteWhatIsTypedIgnoringCase) {
  SearchWin->AddHistory(W("Погода"));
  // The letters typed stay as typed; the rest of the entry is offered, selected.
  auto expectCompleted = [](QComboBox& box) {
    EXPECT_EQ(box.lineEdit()->text(), QStringLiteral("погода"));
    EXPECT_EQ(box.lineEdit()->selectedText(), QStringLiteral("ода"));
  };
  AnswerNext<TSearchWin>([&](TSearchWin& w) {
    Type(w, *w.cbText, QStringLiteral("пог"));
    expectCompleted(*w.cbText);
    w.bCancel->click();
  });
  win_->mSearchFindClick();
  bool ran = false;
  AnswerNext<TAdvFindWin>([&](TAdvFindWin& w) {
    ran = true;
    Type(w, *w.cbText, QStringLiteral("пог"));
    expectCompleted(*w.cbText);
    w.close();
  });
  win_->AdvFind(std::string());
  EXPECT_TRUE(ran);
}

TEST_F(HistoryBoxTest, AdvancedSearchRunsOnTheCaseTyped) {
  SearchWin->AddHistory(W("дняпро"));
  bool ran = false;
  AnswerNext<TAdvFindWin>([&](TAdvFindWin& w) {
    ran = true;
    Type(w, *w.cbText, QStringLiteral("Дняпро"));
    QTest::mouseClick(w.bFind, Qt::LeftButton);
    EXPECT_EQ(w.cbText->currentText(), QStringLiteral("Дняпро"));
    EXPECT_EQ(w.Results().size(), 1u);
    w.close();
  });
  win_->AdvFind(std::string());
  EXPECT_TRUE(ran);
  EXPECT_EQ(SearchWin->History(), (std::vector<std::string>{W("Дняпро"), W("дняпро")}));
}

}  // namespace
