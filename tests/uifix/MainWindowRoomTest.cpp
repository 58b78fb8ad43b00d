// The main window in the room a desktop gives it: the title column reaches the list's right
// edge while the other columns keep their stored widths, every category button shows once
// the window is wide enough for it, the date panel never shows a fragment of the date, and the
// favourite-level buttons follow the selection when the selected row goes away.
#include <QAbstractItemView>
#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "ChannelBox.h"
#include "IniFile.h"
#include "MainWindowTest.h"
#include "StatusBar.h"
#include "WidgetFit.h"
#include "frame/CoolBar.h"
#include "qvCtrls.h"

namespace fs = std::filesystem;

namespace {

QString Plain(const QString& tip) {
  QTextDocument doc;
  doc.setHtml(tip);
  return doc.toPlainText();
}

// The button of a tool bar whose hint reads `hint`.
QAction* Button(TMainWin& win, const char* bar, const char* hint) {
  for (QAction* button : Child<QToolBar>(&win, bar)->actions())
    if (Plain(button->toolTip()) == QString::fromUtf8(hint)) return button;
  ADD_FAILURE() << "no button " << hint << " on " << bar;
  return nullptr;
}

class MainWindowRoomTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The data package a new user starts with, and a day of listings for its channels.
    for (const char* file : {"channel.chl", "categor.ctl", "favorit.fvl", "macros.mcl"})
      Place(fs::path(VIDORRA_SOURCE_DIR) / "resources/program/Data/Default" / file, std::string("Data/Default/") + file);
    for (int channel = 0; channel < 6; ++channel)
      WriteText("Data/Default/11.03.2024/channel" + std::to_string(channel) + ".vdg",
                "[13.03.2024]\n"
                "07:00=Новости\n"
                "09:00=Т/с \"Тихая заводь\"\n"
                "12:00=Футбол. Кубок Заречья\n"
                "13:30={2}Х/ф \"Дом у реки\"\n"
                "18:00=Погода\n");
  }

  // A main window shown at `width` x 700 and laid out.
  std::unique_ptr<TMainWin> ShownAt(int width) const {
    auto win = NewMainWin(false);
    win->resize(width, 700);
    win->show();
    SettleWindows();
    return win;
  }
};

}  // namespace

TEST_F(MainWindowRoomTest, TitleColumnReachesTheListsEdgeAndTheOtherColumnsKeepTheirStoredWidths) {
  struct Case {
    const char* name;
    int channel;  // 0: all channels
    int width;
  };
  const Case cases[] = {
      {"all channels, wide window", 0, 1600},
      {"one channel, wide window", 2, 1600},
      {"all channels, ordinary window", 0, 800},
      {"all channels, window narrower than the columns", 0, 400},
  };
  const int stored[5] = {22, 140, 75, 260, 230};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteText("Data/Default/desktop.cfg",
              "[MainColumns]\nWidth0=22\nWidth1=140\nWidth2=75\nWidth3=260\nWidth4=230\n");
    {
      auto win = ShownAt(c.width);
      Child<TChannelBox>(win.get(), "cbChannel")->setCurrentIndex(c.channel);
      SettleWindows();
      auto* list = Child<QTableView>(win.get(), "lvData");
      QHeaderView* header = list->horizontalHeader();
      const std::vector<int> slots = c.channel == 0 ? std::vector<int>{0, 1, 2, 4} : std::vector<int>{0, 2, 3};
      ASSERT_EQ(header->count(), static_cast<int>(slots.size()));
      const int title = header->count() - 1;
      int others = 0;
      for (int column = 0; column < title; ++column) {
        EXPECT_EQ(header->sectionSize(column), stored[slots[static_cast<std::size_t>(column)]]) << "column " << column;
        others += header->sectionSize(column);
      }
      const int room = list->viewport()->width() - others;
      EXPECT_EQ(header->sectionSize(title), std::max(room, stored[slots.back()]));

      // Growing the window widens the title with it, and only the title.
      win->resize(c.width + 300, 700);
      SettleWindows();
      EXPECT_EQ(header->sectionViewportPosition(title) + header->sectionSize(title),
                std::max(list->viewport()->width(), others + stored[slots.back()]));
      EXPECT_EQ(header->sectionSize(0), stored[0]);
      win->close();
    }
    // What the window had to spare is not taken for a width the user chose.
    plat::TIniFile cfg("Data/Default/desktop.cfg");
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(cfg.ReadInteger("MainColumns", "Width" + std::to_string(i), -1), stored[i]) << "Width" << i;
  }
}

// A new user has no stored widths: the channel and time columns show their texts whole (a
// fixed width would cut the longest channel names of the default package), the title
// keeps most of the room, and the widths given are the ones stored.
TEST_F(MainWindowRoomTest, OnAFirstStartTheColumnsShowWhatTheyHold) {
  for (const int width : {700, 1366}) {
    SCOPED_TRACE(width);
    fs::remove("Data/Default/desktop.cfg");
    std::vector<int> shown;
    {
      auto win = ShownAt(width);
      auto* list = Child<QTableView>(win.get(), "lvData");
      auto* channels = Child<TChannelBox>(win.get(), "cbChannel");
      QFont bold = list->font();
      bold.setBold(true);
      const QFontMetrics metrics(bold);
      for (const int channel : {0, 2}) {
        SCOPED_TRACE(channel);
        channels->setCurrentIndex(channel);
        SettleWindows();
        QHeaderView* header = list->horizontalHeader();
        const QAbstractItemModel* model = list->model();
        const int time = channel == 0 ? 2 : 1;
        const int title = header->count() - 1;
        ASSERT_GT(model->rowCount(), 0);
        for (int row = 0; row < model->rowCount(); ++row) {
          const QString text = model->index(row, time).data().toString();
          EXPECT_LT(metrics.horizontalAdvance(text), header->sectionSize(time)) << text.toStdString();
        }
        if (channel == 0) {
          for (int i = 1; i < channels->count(); ++i)
            EXPECT_LT(metrics.horizontalAdvance(channels->itemText(i)), header->sectionSize(1))
                << channels->itemText(i).toStdString();
        }
        EXPECT_GE(header->sectionSize(title), list->viewport()->width() / 3);
      }
      channels->setCurrentIndex(0);
      SettleWindows();
      QHeaderView* header = list->horizontalHeader();
      for (int column = 0; column < header->count() - 1; ++column) shown.push_back(header->sectionSize(column));
      win->close();
    }
    plat::TIniFile cfg("Data/Default/desktop.cfg");
    EXPECT_EQ(cfg.ReadInteger("MainColumns", "Width1", -1), shown[1]);
    EXPECT_EQ(cfg.ReadInteger("MainColumns", "Width2", -1), shown[2]);
  }
}

TEST_F(MainWindowRoomTest, AWidenedTitleColumnIsStoredAsTheUserLeftIt) {
  {
    auto win = ShownAt(500);
    QHeaderView* header = Child<QTableView>(win.get(), "lvData")->horizontalHeader();
    header->resizeSection(header->count() - 1, 900);
    SettleWindows();
    EXPECT_EQ(header->sectionSize(header->count() - 1), 900);
    win->close();
  }
  plat::TIniFile cfg("Data/Default/desktop.cfg");
  EXPECT_EQ(cfg.ReadInteger("MainColumns", "Width4", -1), 900);
}

TEST_F(MainWindowRoomTest, EveryCategoryButtonShowsWhenTheWindowHasRoomForIt) {
  for (const int width : {1200, 1600}) {
    SCOPED_TRACE(width);
    auto win = ShownAt(width);
    auto* bar = Child<QToolBar>(win.get(), "tbTypes");
    for (const char* name : {"tbTypes", "tbIssue"}) {
      QToolBar* tools = Child<QToolBar>(win.get(), name);
      for (QAction* button : tools->actions()) {
        if (!button->isVisible()) continue;  // a level or category switched off
        QWidget* shown = tools->widgetForAction(button);
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->isVisible()) << name << ": " << Plain(button->toolTip()).toStdString()
                                        << " waits behind the overflow arrow";
      }
    }
    EXPECT_TRUE(bar->widgetForAction(Child<QAction>(win.get(), "tbEsc"))->isVisible());
    // The room is lent, not stored: the bands keep the widths they are stored with.
    EXPECT_EQ(win->CoolBar()->Layout(), BuiltInBands());
  }
}

TEST_F(MainWindowRoomTest, DatePanelShowsTheWholeDateAtEveryWidth) {
  for (const int width : {0, 500, 800, 1200}) {
    SCOPED_TRACE(width);
    auto win = ShownAt(std::max(width, 100));
    if (width == 0) {
      win->resize(win->minimumSizeHint().width(), 700);
      SettleWindows();
    }
    auto* date = Child<TQVPanel>(win.get(), "stDate");
    const QString caption = date->text().trimmed();
    EXPECT_TRUE(caption.startsWith(QStringLiteral("13 марта 2024"))) << caption.toStdString();
    EXPECT_GE(date->contentsRect().width(), date->fontMetrics().horizontalAdvance(caption)) << "at " << win->width();
    // The whole panel lies inside the window.
    EXPECT_LE(date->mapTo(win.get(), QPoint(date->width(), 0)).x(), win->width()) << "at " << win->width();
    if (width >= 1200) {
      EXPECT_TRUE(caption.endsWith(QStringLiteral("(Среда)"))) << caption.toStdString();
    }
  }
}

// The number of programmes listed, in the status bar's last panel, shows whole however narrow
// the window: the panels before it give way. With room for all, every panel keeps its text.
TEST_F(MainWindowRoomTest, StatusBarShowsTheWholeProgrammeCountAtEveryWidth) {
  for (const int width : {0, 400, 500, 560, 660, 825, 1200}) {
    SCOPED_TRACE(width);
    auto win = ShownAt(std::max(width, 100));
    if (width == 0) {
      win->resize(win->minimumSizeHint().width(), 700);
      SettleWindows();
    }
    auto* status = Child<TStatusBar>(win.get(), "stStatus");
    auto* channels = Child<TChannelBox>(win.get(), "cbChannel");
    // A programme of the channel with the longest name, which widens the channel panel.
    int longest = 0;
    const auto channelOf = [&](int row) {
      const TListRow& shown = win->Rows()[static_cast<std::size_t>(row)];
      return channels->itemText(win->DayList().Data(static_cast<std::size_t>(shown.Data.FDataIndex)).FChannel);
    };
    for (int row = 0; row < static_cast<int>(win->Rows().size()); ++row)
      if (status->TextWidth(channelOf(row)) > status->TextWidth(channelOf(longest))) longest = row;
    win->SelectRow(longest);
    SettleWindows();
    ASSERT_EQ(status->width(), win->centralWidget()->contentsRect().width());
    const QString count = status->Panel(TMainWin::spCount).Text;
    ASSERT_TRUE(count.endsWith(QStringLiteral("телепередач"))) << count.toStdString();
    const QRect text = status->TextRect(TMainWin::spCount);
    EXPECT_GE(text.width(), status->TextWidth(count)) << "at " << win->width();
    EXPECT_LE(text.right(), status->width()) << "at " << win->width();
    if (width >= 1200) {
      for (const int panel : {TMainWin::spDate, TMainWin::spSort})
        EXPECT_GE(status->TextRect(panel).width(), status->TextWidth(status->Panel(panel).Text)) << "panel " << panel;
      EXPECT_EQ(status->PanelRect(TMainWin::spProgress).width(), status->Panel(TMainWin::spProgress).Width);
    }
  }
}

TEST_F(MainWindowRoomTest, LevelButtonsFollowTheSelectionWhenItsRowGoesAway) {
  struct Case {
    const char* name;
    std::function<void(TMainWin&)> dropRow;
  };
  const Case cases[] = {
      {"a category filter", [](TMainWin& w) { Button(w, "tbTypes", "Спорт")->trigger(); }},
      {"a macro", [](TMainWin& w) { Button(w, "tbTools", "Спорт")->trigger(); }},
      {"another day", [](TMainWin& w) { Child<QAction>(&w, "tbDay0")->trigger(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto win = ShownAt(1000);
    const int row = RowOf(*win, "Х/ф \"Дом у реки\"");
    ASSERT_GE(row, 0);
    win->SelectRow(row);
    QAction* cool = Child<QAction>(win.get(), "tbCool");
    ASSERT_TRUE(cool->isChecked()) << "the marked programme shows its level";
    ASSERT_TRUE(cool->isEnabled());

    c.dropRow(*win);
    ASSERT_EQ(RowOf(*win, "Х/ф \"Дом у реки\""), -1) << "the row must be gone";
    ASSERT_EQ(win->SelectedRow(), -1);
    for (const char* name : {"tbNormal", "tbGood", "tbCool"}) {
      QAction* button = Child<QAction>(win.get(), name);
      EXPECT_FALSE(button->isEnabled()) << name;
      EXPECT_FALSE(button->isChecked()) << name << " still shown pressed";
    }
    for (QAction* item : Child<QMenu>(win.get(), "pMainList")->actions())
      EXPECT_FALSE(item->isChecked()) << item->text().toStdString();
  }
}

// The closed channel box shows the longest name of the channel list whole beside its logo
// when the window has room for it; a name beyond all reason is cut rather than widen the box
// past its neighbours.
TEST_F(MainWindowRoomTest, ChannelBoxShowsTheLongestChannelNameWhole) {
  const QString endless = QStringLiteral("Канал, которому не хватит никакого поля выбора, как его ни растягивай");
  struct Case {
    const char* name;
    bool withEndless;
  };
  for (const Case& c : {Case{"the package a new user starts with", false}, Case{"a name beyond reason", true}}) {
    SCOPED_TRACE(c.name);
    if (c.withEndless)
      WriteText("Data/Default/channel.chl", ReadText("Data/Default/channel.chl") + endless.toStdString() + " = endless.vdg\n");
    for (const int width : {1000, 1366}) {
      SCOPED_TRACE(width);
      auto win = ShownAt(width);
      auto* box = Child<TChannelBox>(win.get(), "cbChannel");
      ASSERT_GT(box->count(), 5);
      QStyleOptionComboBox option;
      option.initFrom(box);
      option.editable = box->isEditable();
      option.frame = box->hasFrame();
      const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
      const int room = TChannelBox::TextRect(field).width();
      const QFontMetrics metrics = box->fontMetrics();
      for (int i = 0; i < box->count(); ++i) {
        if (box->itemText(i) == endless) continue;
        EXPECT_GE(room, metrics.horizontalAdvance(box->itemText(i))) << box->itemText(i).toStdString();
      }
      EXPECT_LE(room, (TChannelBox::kMostNameChars + 2) * metrics.averageCharWidth());
      if (c.withEndless) {
        EXPECT_LT(room, metrics.horizontalAdvance(endless));
      }
    }
  }
}

// The channel box's list as it is drawn: each logo inside its own row with a clear pixel
// above and below, so the logos of neighbouring rows never touch, left of the name and clear
// of it, and the name whole in its row.
TEST_F(MainWindowRoomTest, ChannelLogosKeepApartFromEachOtherAndFromTheNames) {
  auto win = ShownAt(1000);
  auto* box = Child<TChannelBox>(win.get(), "cbChannel");
  box->showPopup();
  SettleWindows();
  const QAbstractItemView* list = box->view();
  const QFontMetrics metrics(list->font());
  ASSERT_GT(box->count(), 2);
  QRect above;
  for (int i = 0; i < box->count(); ++i) {
    SCOPED_TRACE(box->itemText(i).toStdString());
    const QRect row = list->visualRect(box->model()->index(i, box->modelColumn()));
    const QPixmap picture = box->Picture(i);
    ASSERT_FALSE(picture.isNull());
    const QRect logo = TChannelBox::PictureRect(row, picture.size());
    EXPECT_EQ(logo.size(), picture.size());
    EXPECT_TRUE(row.adjusted(0, 1, 0, -1).contains(logo));
    if (!above.isNull()) {
      EXPECT_GT(logo.top(), above.bottom() + 1);
    }
    above = logo;
    const QRect text = TChannelBox::TextRect(row);
    const QRect name = metrics.boundingRect(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, box->itemText(i));
    EXPECT_LT(logo.right(), name.left());
    EXPECT_GE(name.top(), row.top());
    EXPECT_LE(name.bottom(), row.bottom());
  }
  if (const char* out = std::getenv("VIDORRA_SCREENSHOT_DIR"))
    list->window()->grab().save(QString::fromUtf8(out) + QStringLiteral("/channel-box.png"));
  box->hidePopup();
}
