// Long channel names shown whole: the list's channel column, measured once the names first
// show (not kept from the empty list of a first start before any listings came), and the status
// bar's channel panel, whichever channel it shows.
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>

#include <filesystem>

#include "ChannelBox.h"
#include "IniFile.h"
#include "MainWindowTest.h"
#include "StatusBar.h"

namespace {

class ChannelNamesTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    WriteText("Data/Default/channel.chl",
              ";Channels List\n;Vidorra 2.1\n;(c) test\n\n"
              "Вестник-Информ Регион = vi.vdg\n"
              "Терра Инкогнита Плюс = ti.vdg\n"
              "Первый = p.vdg\n");
  }

  // The listings that come after the first start.
  void WriteWeek() const {
    WriteText("Data/Default/11.03.2024/vi.vdg", "[13.03.2024]\n09:00-10:00=Новости края\n");
    WriteText("Data/Default/11.03.2024/ti.vdg", "[13.03.2024]\n10:00-11:30=Путешествия\n");
    WriteText("Data/Default/11.03.2024/p.vdg", "[13.03.2024]\n12:00=Кино\n");
  }

  static QHeaderView* Header(TMainWin& win) { return Child<QTableView>(&win, "lvData")->horizontalHeader(); }

  // The widest channel name, as a favourite row draws it (bold).
  static int WidestName(TMainWin& win) {
    QFont bold = Child<QTableView>(&win, "lvData")->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    auto* channels = Child<TChannelBox>(&win, "cbChannel");
    int widest = 0;
    for (int i = 1; i < channels->count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(channels->itemText(i)));
    return widest;
  }

  // The user drags the right edge of a column's header by dx.
  static void DragColumnEdge(TMainWin& win, int column, int dx) {
    QHeaderView* header = Header(win);
    QWidget& area = *header->viewport();
    const QPointF edge(header->sectionViewportPosition(column) + header->sectionSize(column) - 1, header->height() / 2.0);
    SendMouse(area, QEvent::MouseButtonPress, Qt::LeftButton, edge);
    SendMouse(area, QEvent::MouseMove, Qt::NoButton, edge + QPointF(dx, 0), Qt::LeftButton);
    SendMouse(area, QEvent::MouseButtonRelease, Qt::LeftButton, edge + QPointF(dx, 0));
  }
};

}  // namespace

// As a new user goes: a first start before any listings, close, listings added, start again.
TEST_F(ChannelNamesTest, AChannelColumnFromAnEmptyFirstStartIsMeasuredWhenTheNamesFirstShow) {
  {
    auto win = NewMainWin();
    ASSERT_TRUE(win->Rows().empty());
    win->close();
  }
  {
    const plat::TIniFile cfg("Data/Default/desktop.cfg");
    EXPECT_TRUE(cfg.ValueExists("MainColumns", "Width0"));
    EXPECT_FALSE(cfg.ValueExists("MainColumns", "Width1"));
    EXPECT_FALSE(cfg.ValueExists("MainColumns", "Width2"));
  }
  WriteWeek();
  int measured = 0;
  {
    auto win = NewMainWin();
    ASSERT_FALSE(win->Rows().empty());
    measured = Header(*win)->sectionSize(1);
    EXPECT_GT(measured, WidestName(*win));
    win->close();
  }
  // Measured once, then kept like a width the user chose.
  const plat::TIniFile cfg("Data/Default/desktop.cfg");
  EXPECT_EQ(cfg.ReadInteger("MainColumns", "Width1", -1), measured);
  EXPECT_TRUE(cfg.ValueExists("MainColumns", "Width2"));
}

TEST_F(ChannelNamesTest, AChannelColumnTheUserWidenedOnAnEmptyListKeepsItsWidth) {
  {
    auto win = NewMainWin();
    ASSERT_TRUE(win->Rows().empty());
    const int before = Header(*win)->sectionSize(1);
    DragColumnEdge(*win, 1, 37);
    ASSERT_EQ(Header(*win)->sectionSize(1), before + 37);
    win->close();
  }
  const int chosen = plat::TIniFile("Data/Default/desktop.cfg").ReadInteger("MainColumns", "Width1", -1);
  ASSERT_GT(chosen, 0);
  WriteWeek();
  auto win = NewMainWin();
  ASSERT_FALSE(win->Rows().empty());
  EXPECT_EQ(Header(*win)->sectionSize(1), chosen);
}

// The panel shows the channel of the box, or of the selected programme in the all-channels
// view, whose name may be much longer than "[Все каналы]".
TEST_F(ChannelNamesTest, TheStatusChannelPanelHoldsTheWholeNameItShows) {
  WriteWeek();
  auto win = NewMainWin();
  auto* status = Child<TStatusBar>(win.get(), "stStatus");
  auto* channels = Child<TChannelBox>(win.get(), "cbChannel");
  // The logo takes the panel's first 30 pixels, its frame 4 more.
  const auto holds = [&](int channel) {
    return status->PanelRect(TMainWin::spChannel).width() >= status->TextWidth(channels->itemText(channel)) + 34;
  };
  EXPECT_TRUE(holds(0));
  ASSERT_EQ(win->Rows().size(), 3u);
  for (int row = 0; row < 3; ++row) {
    win->SelectRow(row);
    const int channel = win->DayList().Data(static_cast<std::size_t>(win->Rows()[static_cast<std::size_t>(row)].Data.FDataIndex)).FChannel;
    EXPECT_TRUE(holds(channel)) << channels->itemText(channel).toStdString();
  }
  win->SelectRow(-1);
  EXPECT_TRUE(holds(0));
  channels->setCurrentIndex(2);
  EXPECT_TRUE(holds(2));
}
