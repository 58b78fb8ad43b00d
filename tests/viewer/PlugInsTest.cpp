// Tool plug-ins in the real main window: the probe tool of tests/fixtures/hostmodules placed
// in the program folder's Plugins folder joins the "Дополнения" and "О дополнениях" menus, runs
// against the window through the host functions, starts up with the timers and is freed in
// load order when the window closes. The probe logs its entry points into events.log of the
// data package and answers the commands of probe.cmd in probe.out.
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTimer>

#include <filesystem>
#include <fstream>

#include "ChannelBox.h"
#include "Encoding.h"
#include "HostApi.h"
#include "MainWin.h"
#include "MessageBox.h"
#include "ProgressWin.h"
#include "ViewerFixture.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

Lines ReadLines(const fs::path& path) {
  Lines lines;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class PlugInsTest : public ViewerTest {
 protected:
  void Place(const char* module, const std::string& rel) const {
    ViewerTest::Place(fs::path(VIDORRA_HOST_MODULES_DIR) / module, "Plugins/" + rel);
  }
  // The file name the loader gives a module of Plugins.
  static std::string Found(const std::string& rel) { return ProgramDir + "Plugins\\" + rel; }

  void Commands(const Lines& lines) const {
    std::ofstream out(ProgramFolder() / "Data/Default/probe.cmd", std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) out << line << "\n";
  }
  Lines Answers() const { return ReadLines(ProgramFolder() / "Data/Default/probe.out"); }
  Lines Events() const { return ReadLines(ProgramFolder() / "Data/Default/events.log"); }

  static QMenu* Menu(TMainWin& win, const char* name) { return Child<QMenu>(&win, name); }

  plat::ScopedMessageAnswers boxes_;
};

TEST_F(PlugInsTest, ToolPlugInsJoinTheMenusRunOnTheWindowAndAreFreedInLoadOrder) {
  Place("probe_tool.vdp", "a_probe.vdp");
  Place("tool_quiet.vdp", "b_quiet.vdp");
  Place("probe_tool.vdp", "sub/c_probe.vdp");
  auto win = NewMainWin();
  const std::string a = Found("a_probe.vdp"), c = Found("sub\\c_probe.vdp");
  ASSERT_NE(win->ToolPlugIns(), nullptr);
  ASSERT_EQ(win->ToolPlugIns()->size(), 3u);
  ASSERT_NE(HostSide(), nullptr);
  EXPECT_EQ(HostSide()->OwnerWidget(), win.get());

  // The run items in load order; the quiet tool has nothing to run, so its item is hidden.
  QMenu* plugins = Menu(*win, "mPlugins");
  QMenu* about = Menu(*win, "mHelpPlugins");
  EXPECT_TRUE(plugins->menuAction()->isVisible());
  EXPECT_TRUE(about->menuAction()->isVisible());
  const QList<QAction*> runs = plugins->actions();
  ASSERT_EQ(runs.size(), 3);
  EXPECT_EQ(runs[0]->text(), QStringLiteral("Probe Tool"));
  EXPECT_TRUE(runs[0]->isVisible());
  EXPECT_EQ(runs[1]->text(), QStringLiteral("Quiet Tool"));
  EXPECT_FALSE(runs[1]->isVisible());
  EXPECT_TRUE(runs[2]->isVisible());
  ASSERT_EQ(about->actions().size(), 3);
  EXPECT_EQ(Events(), (Lines{"init 0 " + a, "init 2 " + c}));

  // A run sees the window as it is: the shown day, its channels, its week and its day lists.
  const int wednesday = static_cast<int>(plat::EncodeDate(2024, 3, 13));
  Commands({"GetCurrentDayOfWeek", "GetChannelsCount", "GetChannelName\t2", "GetCurrentChannelIndex",
            "GetWeekDay\t0", "ReadChannelData\t2\t" + std::to_string(wednesday),
            "MsgBox\tquestion\tcaption\t4"});
  boxes_.Queue(plat::IDNO);
  runs[0]->trigger();
  const Lines answers = Answers();
  ASSERT_EQ(answers.size(), 7u);
  EXPECT_EQ(answers[0], "2");
  EXPECT_EQ(answers[1], "5");
  EXPECT_EQ(U8(answers[2]), "Второй");
  EXPECT_EQ(answers[3], "0");
  EXPECT_EQ(answers[4], std::to_string(static_cast<int>(plat::EncodeDate(2024, 3, 11))));
  // The second channel's day in file order, shifted by its hour, given back afterwards.
  EXPECT_EQ(U8(answers[5]), "00540 09:00–10:00 Погода^00720 12:00 <b>x</b>^00900 15:00 Хоккей^01470 00:30–01:30 Поздний эфир\tlist=null");
  EXPECT_EQ(answers[6], std::to_string(plat::IDNO));
  ASSERT_EQ(boxes_.Requests().size(), 1u);
  EXPECT_EQ(boxes_.Requests()[0].text, QStringLiteral("question"));

  // The about item shows the module's own text.
  about->actions()[0]->trigger();
  ASSERT_EQ(boxes_.Requests().size(), 2u);
  EXPECT_TRUE(boxes_.Requests()[1].text.startsWith(QStringLiteral("Probe Tool 1.0")));

  // The start-up entries come with the timers, once the windows exist.
  win->StartUpPlugIns();
  EXPECT_TRUE(Child<QTimer>(win.get(), "tRemind")->isActive());
  EXPECT_TRUE(Child<QTimer>(win.get(), "tNewDay")->isActive());
  win->close();
  EXPECT_EQ(Events(), (Lines{"init 0 " + a, "init 2 " + c, "startup 0 " + a, "startup 2 " + c, "free 0 " + a,
                             "free 2 " + c}));
  EXPECT_EQ(win->ToolPlugIns(), nullptr);
  // Their items stay with the window and do nothing any more.
  runs[0]->trigger();
  EXPECT_EQ(Events().size(), 6u);
  win.reset();
  EXPECT_EQ(HostSide(), nullptr);
}

TEST_F(PlugInsTest, APlugInChangesTheWindowsChannelsAndListThroughTheHost) {
  Place("probe_tool.vdp", "probe.vdp");
  auto win = NewMainWin();
  auto* channels = Child<QComboBox>(win.get(), "cbChannel");
  channels->setCurrentIndex(4);
  ASSERT_EQ(win->Rows().size(), 2u);

  // The channel list is read again; the shown index is kept when it still exists, and the
  // shown day is read again for it, though the index did not change.
  WriteText("Data/Default/channel.chl",
            ";Channels List\n;Vidorra 2.1\n;(c) test\n\n"
            "Первый = ch1.vdg\nВторой = ch2.vdg, , 60\nТретий = ch3.vdg, , , Y\nЧетвёртый = ch2.vdg\nПятый = ch4.vdg\n");
  Commands({"UpdateChannels", "GetChannelsCount", "GetCurrentChannelIndex"});
  Child<QMenu>(win.get(), "mPlugins")->actions()[0]->trigger();
  EXPECT_EQ(Answers(), (Lines{"done", "6", "4"}));
  EXPECT_EQ(channels->count(), 6);
  EXPECT_EQ(channels->currentIndex(), 4);
  EXPECT_EQ(win->Rows().size(), 4u);  // the fourth entry now reads ch2.vdg

  // The list is filled again on request; a reset drops the selection.
  win->SelectRow(1);
  Commands({"UpdateDataList\t0"});
  Child<QMenu>(win.get(), "mPlugins")->actions()[0]->trigger();
  EXPECT_EQ(win->SelectedRow(), 1);
  Commands({"UpdateDataList\t1"});
  Child<QMenu>(win.get(), "mPlugins")->actions()[0]->trigger();
  EXPECT_EQ(win->SelectedRow(), -1);
}

TEST_F(PlugInsTest, WithoutToolPlugInsBothMenusAreHidden) {
  {
    auto win = NewMainWin();
    ASSERT_NE(win->ToolPlugIns(), nullptr);
    EXPECT_TRUE(win->ToolPlugIns()->empty());
    EXPECT_FALSE(Menu(*win, "mPlugins")->menuAction()->isVisible());
    EXPECT_FALSE(Menu(*win, "mHelpPlugins")->menuAction()->isVisible());
  }
  // A plug-in with nothing to run: only its about item shows.
  Place("tool_quiet.vdp", "quiet.vdp");
  auto win = NewMainWin();
  EXPECT_FALSE(Menu(*win, "mPlugins")->menuAction()->isVisible());
  EXPECT_TRUE(Menu(*win, "mHelpPlugins")->menuAction()->isVisible());
}

TEST_F(PlugInsTest, AFailingRunIsReportedAndTheWindowGoesOn) {
  Place("probe_tool.vdp", "probe.vdp");
  auto win = NewMainWin();
  Commands({"GetVersion", "Fail"});
  QAction* run = Child<QMenu>(win.get(), "mPlugins")->actions()[0];
  run->trigger();
  run->trigger();
  ASSERT_EQ(boxes_.Requests().size(), 2u);
  EXPECT_EQ(boxes_.Requests()[1].text, QStringLiteral("Ошибка выполнения Plugins!"));
  EXPECT_EQ(win->Rows().size(), 13u);
}

TEST_F(PlugInsTest, ClosingWhileAPlugInsProgressWindowIsOpenUnloadsAndSavesNothing) {
  Place("probe_tool.vdp", "probe.vdp");
  auto win = NewMainWin();
  const std::string self = Found("probe.vdp");
  // The close arrives while the run shows its progress window and handles messages.
  bool progressSeen = false;
  QTimer::singleShot(0, win.get(), [&] {
    progressSeen = ProgressWin != nullptr && CurrentProgressWindow() == ProgressWin;
    win->close();
  });
  Commands({"InitProgress\t0\t10\t0\tunload", "ProcessMessages", "GetVersion"});
  Child<QMenu>(win.get(), "mPlugins")->actions()[0]->trigger();
  EXPECT_TRUE(progressSeen);
  EXPECT_FALSE(win->isVisible());
  EXPECT_EQ(Answers().size(), 3u);
  // The progress window the run left open went with it.
  EXPECT_EQ(ProgressWin, nullptr);
  EXPECT_EQ(Events(), Lines{"init 0 " + self});
  EXPECT_NE(win->ToolPlugIns(), nullptr);
  EXPECT_FALSE(fs::exists(ProgramFolder() / "Data/Default/desktop.cfg"));
  EXPECT_FALSE(fs::exists(dir_.path() / "config" / "registry.reg"));
}

}  // namespace
