// Both searches in the real main window: find text from the list and again, and the
// advanced search with its filters, its run and the result menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTableView>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "AdvFindWin.h"
#include "ItFavorWin.h"
#include "ItRemindWin.h"
#include "MainWindowTest.h"
#include "MessageBox.h"
#include "QtColor.h"
#include "QtText.h"
#include "RemindWin.h"
#include "SearchFixture.h"
#include "SearchWin.h"
#include "WidgetFit.h"

namespace {

class SearchWindowsTest : public SearchMainWindowTest {
 protected:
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
    const QAbstractItemModel& shown = *w.lvResult->model();
    EXPECT_EQ(shown.rowCount(), 1);
    EXPECT_EQ(shown.index(0, TAdvFindWin::colTitle).data().toString(), QStringLiteral("Дняпро"));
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

TEST_F(SearchWindowsTest, AdvancedSearchHoldsTheProgrammesTheMainListShows) {
  // The main list shows Wednesday of all channels: the search finds those very programmes
  // instead of reading the week's files again.
  WithAdvFind([this](TAdvFindWin& w) {
    w.bFindClick();
    ASSERT_EQ(w.Results().size(), 2u);
    for (const TFindRow& row : w.Results()) {
      const TData* found = &w.Find().Data(static_cast<std::size_t>(row.Data.FDataIndex));
      bool shown = false;
      for (std::size_t k = 0; k < win_->DayList().Count(); ++k) shown = shown || found == &win_->DayList().Data(k);
      EXPECT_TRUE(shown) << U8(found->FTitle);
    }
  }, "погода");
}

TEST_F(SearchWindowsTest, AdvancedSearchKeepsItsWeekWhileTheMainWindowMovesOn) {
  WriteText("Data/Default/18.03.2024/y.vdg", "[18.03.2024]\n08:00=Новости другой недели\n");
  win_ = NewMainWin();
  const TDateTime otherMonday = plat::EncodeDate(2024, 3, 18);
  WithAdvFind([&](TAdvFindWin& w) {
    // The main window goes to another week at the run's first turn.
    w.OnRunStep = [&] {
      if (win_->Navigation().WeekDates()[0] != otherMonday) win_->ShowWeekOf(otherMonday);
    };
    w.bFindClick();
    w.OnRunStep = nullptr;
    ASSERT_EQ(win_->Navigation().WeekDates()[0], otherMonday);
    // Then it drops what it held and comes back.
    win_->ReloadWeek();
    win_->ShowWeekOf(plat::EncodeDate(2024, 3, 13));
    win_->ReloadWeek();

    std::vector<std::string> titles;
    for (std::size_t r = 0; r < w.Results().size(); ++r) titles.push_back(U8(w.ResultTexts(r).Title));
    EXPECT_EQ(titles, (std::vector<std::string>{"Ранние новости", "НОВОСТИ ДНЯ", "Новости спорта", "новости региона"}));
    const auto spot = static_cast<std::size_t>(w.Results()[2].Data.FDataIndex);
    EXPECT_EQ(w.Find().DateOf(spot), plat::EncodeDate(2024, 3, 13));
    EXPECT_EQ(U8(w.Find().Programme(spot).FNotes), "заметка");
  }, "новости");
}

TEST_F(SearchWindowsTest, ResultListSortsAndShowsTheMainListsLook) {
  WithAdvFind([](TAdvFindWin& w) {
    w.bFindClick();
    const QAbstractItemModel& shown = *w.lvResult->model();
    ASSERT_GE(shown.rowCount(), 4);
    auto cell = [&](int row, int column) { return shown.index(row, column).data().toString(); };

    // "Альфа" sorts before "Ярило" by name, but is the second channel of the list.
    w.lvResultColumnClick(TAdvFindWin::colChannel);
    EXPECT_EQ(cell(0, TAdvFindWin::colChannel), QStringLiteral("Ярило"));
    EXPECT_EQ(cell(shown.rowCount() - 1, TAdvFindWin::colChannel), QStringLiteral("Альфа"));
    w.lvResultColumnClick(TAdvFindWin::colTitle);
    for (int r = 1; r < shown.rowCount(); ++r)
      EXPECT_LE(cell(r - 1, TAdvFindWin::colTitle).compare(cell(r, TAdvFindWin::colTitle), Qt::CaseInsensitive), 0);

    // The programme marked with level 2 in its file wears that level's colour on every
    // cell; a row without a level keeps the list's own.
    const QColor level2 = ColorFromTColor(Ini.FavoritInfo[2].Color);
    bool seen = false;
    for (int r = 0; r < shown.rowCount(); ++r) {
      const QVariant background = shown.index(r, TAdvFindWin::colTime).data(Qt::BackgroundRole);
      if (cell(r, TAdvFindWin::colTitle) == QStringLiteral("Сериал вечерний")) {
        seen = true;
        for (int c = 0; c < TAdvFindWin::ColumnCount; ++c)
          EXPECT_EQ(shown.index(r, c).data(Qt::BackgroundRole).value<QColor>(), level2) << c;
      } else if (w.Results()[static_cast<std::size_t>(r)].Data.FFavorLevel < 0) {
        EXPECT_FALSE(background.isValid()) << r;
      }
    }
    EXPECT_TRUE(seen);
  }, "н");
}

TEST_F(SearchWindowsTest, TheNotesColourIsOnTheTitleCellOfAProgrammeWithNotesAlone) {
  Ini.NoteInfo.FontColor = 0x0000FF;
  const QColor notes = ColorFromTColor(Ini.NoteInfo.FontColor);
  WithAdvFind([&](TAdvFindWin& w) {
    w.bFindClick();
    const QAbstractItemModel& shown = *w.lvResult->model();
    auto colour = [&](int row, int column) { return shown.index(row, column).data(Qt::ForegroundRole); };
    int withNotes = -1, without = -1;
    for (int r = 0; r < shown.rowCount(); ++r)
      (shown.index(r, TAdvFindWin::colTitle).data().toString() == QStringLiteral("Новости спорта") ? withNotes
                                                                                                  : without) = r;
    ASSERT_GE(withNotes, 0);
    ASSERT_GE(without, 0);
    // Cell after cell as a view asks, and back and forth between the rows.
    for (const int row : {withNotes, without, withNotes}) {
      for (const int c : {TAdvFindWin::colTitle, TAdvFindWin::colTime, TAdvFindWin::colTitle, TAdvFindWin::colChannel}) {
        if (row == withNotes && c == TAdvFindWin::colTitle)
          EXPECT_EQ(colour(row, c).value<QColor>(), notes) << row << " " << c;
        else
          EXPECT_FALSE(colour(row, c).isValid()) << row << " " << c;
      }
    }
  }, "новости");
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

// Qt takes the window's widgets and the result model down after the window's own members:
// whatever asks the model for cells meanwhile (here, anyone told that the result list is
// going) must still find the programmes its rows name.
TEST_F(SearchWindowsTest, TheResultModelAnswersWhileTheWindowIsTakenDown) {
  auto cells = [](const QAbstractItemModel& model) {
    QStringList texts;
    for (int r = 0; r < model.rowCount(); ++r)
      for (int c = 0; c < model.columnCount(); ++c) {
        const QModelIndex index = model.index(r, c);
        texts << index.data().toString() << index.data(Qt::ToolTipRole).toString()
              << index.data(Qt::FontRole).value<QFont>().toString();
      }
    return texts;
  };
  QStringList shown;
  QStringList whileGoing;
  bool asked = false;
  WithAdvFind([&](TAdvFindWin& w) {
    w.bFindClick();
    const QPointer<QAbstractItemModel> model = w.lvResult->model();
    shown = cells(*model);
    QObject::connect(w.lvResult, &QObject::destroyed, [&, model] {
      ASSERT_TRUE(model);
      asked = true;
      whileGoing = cells(*model);
    });
  }, "новости");
  EXPECT_TRUE(asked);
  EXPECT_EQ(shown.size(), 4 * TAdvFindWin::ColumnCount * 3);
  EXPECT_EQ(whileGoing, shown);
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

// The search text's caption sits on its box at the opening size and in a window made taller:
// the room the window has over its controls goes to the result list, not between the two.
TEST_F(SearchWindowsTest, SearchTextCaptionStaysOnItsBox) {
  WithAdvFind([&](TAdvFindWin& w) {
    auto* caption = Child<QLabel>(&w, "lText");
    auto* box = Child<QComboBox>(&w, "cbText");
    const int spacing = Child<QBoxLayout>(&w, "laySearch")->spacing();
    for (const int taller : {0, 300}) {
      SCOPED_TRACE(taller);
      w.resize(w.width(), w.height() + taller);
      QApplication::processEvents();
      EXPECT_EQ(caption->height(), caption->sizeHint().height());
      EXPECT_EQ(box->geometry().top() - caption->geometry().bottom() - 1, spacing);
    }
  });
}

}  // namespace
