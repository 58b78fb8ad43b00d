// Tool plug-ins in a program folder's Plugins folder, loaded into a stand-in main window's
// two menus and driven through their menu items, as the main window does. The probe tool
// (tests/fixtures/hostmodules/ProbeTool.cpp) logs its entry points into events.log of the
// data package and runs the host-function commands of probe.cmd into probe.out.
#include <QAction>
#include <QTimer>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HostTestSides.h"
#include "MessageBox.h"
#include "Paths.h"

namespace {

using namespace hosttest;
using Lines = std::vector<std::string>;

class PlugInHostTest : public HostTest {
 protected:
  void PlaceProbe(const std::string& rel) { Place(HostModuleFile("probe_tool.vdp"), PluginsDir() / rel); }
  void PlaceContract(const char* module, const std::string& rel) { Place(ContractModuleFile(module), PluginsDir() / rel); }
  // The file name the loader gives a module of Plugins.
  static std::string Found(const std::string& rel) { return ProgramDir + "Plugins\\" + rel; }

  void Commands(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    WriteText(DataDir() / "probe.cmd", text);
    fs::remove(DataDir() / "probe.out");
  }
  static Lines Answers() { return ReadLinesOf(DataDir() / "probe.out"); }
  static Lines Events() { return ReadLinesOf(DataDir() / "events.log"); }

  QAction* RunItem(int i) { return window_.mPlugins->actions().at(i); }
  QAction* AboutItem(int i) { return window_.mHelpPlugins->actions().at(i); }

  std::vector<QString> Boxes() const {
    std::vector<QString> texts;
    for (const plat::MessageRequest& r : boxes_.Requests()) texts.push_back(r.text);
    return texts;
  }

  plat::ScopedMessageAnswers boxes_;
};

TEST_F(PlugInHostTest, ModulesLoadInFolderOrderAndOnlyAcceptedOnesTakeAnIndex) {
  PlaceProbe("a_probe.vdp");
  PlaceContract("conv_noinit.vdc", "b_noinit.vdp");
  WriteText(PluginsDir() / "broken.vdp", "not a module");
  Place(HostModuleFile("tool_quiet.vdp"), PluginsDir() / "c_quiet.vdp");
  PlaceContract("tool_newer.vdp", "d_newer.vdp");
  PlaceContract("tool_noversion.vdp", "e_noversion.vdp");
  PlaceContract("unresolved.vdc", "f_unresolved.vdp");
  WriteText(PluginsDir() / "readme.txt", "");
  PlaceProbe("sub/Tool.VDP");  // the extension in another letter case
  // Names that merely contain the extension are no modules: their code never runs.
  PlaceProbe("sub/tool.vdp.old");
  PlaceProbe("sub/tool.vdp~");
  PlaceProbe("sub/tool.vdpx");

  EXPECT_TRUE(LoadTools());
  ASSERT_TRUE(tools_);
  ASSERT_EQ(tools_->size(), 3u);
  const std::string probe0 = Found("a_probe.vdp");
  const std::string probe2 = Found("sub\\Tool.VDP");
  EXPECT_EQ((*tools_)[0]->FFileName, probe0);
  EXPECT_EQ((*tools_)[1]->FFileName, Found("c_quiet.vdp"));
  EXPECT_EQ((*tools_)[2]->FFileName, probe2);
  EXPECT_EQ((*tools_)[1]->FName, "Quiet Tool");
  EXPECT_EQ((*tools_)[1]->FOnRun, nullptr);

  // Each OnInit got its index, ran after OnGetPluginName, and found its record and menu
  // items in place.
  EXPECT_EQ(Events(), (Lines{"init 0 " + probe0, "init 2 " + probe2}));
  Commands({"InitReport"});
  RunItem(0)->trigger();
  EXPECT_EQ(Answers(), Lines{"name-first=1 menu=set dll=" + probe0});
  RunItem(2)->trigger();
  EXPECT_EQ(Answers(), Lines{"name-first=1 menu=set dll=" + probe2});

  // Two items per named module, the tag being the index; the run item of a module without
  // OnRun is hidden; "MainBmp" is the picture.
  ASSERT_EQ(window_.mPlugins->actions().size(), 3);
  ASSERT_EQ(window_.mHelpPlugins->actions().size(), 3);
  const bool visible[] = {true, false, true};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(RunItem(i)->data().toInt(), i);
    EXPECT_EQ(AboutItem(i)->data().toInt(), i);
    EXPECT_EQ(RunItem(i)->isVisible(), visible[i]) << i;
    EXPECT_TRUE(AboutItem(i)->isVisible());
    EXPECT_EQ(RunItem(i)->text(), AboutItem(i)->text());
  }
  EXPECT_EQ(RunItem(0)->text(), QStringLiteral("Probe Tool"));
  EXPECT_EQ((*tools_)[0]->FMenuItem, RunItem(0));
  EXPECT_FALSE(RunItem(0)->icon().isNull());
  EXPECT_FALSE(AboutItem(0)->icon().isNull());
  EXPECT_TRUE(RunItem(1)->icon().isNull());
  EXPECT_TRUE(Boxes().empty());
}

// A program folder whose own path holds "\\" (a real name on this file system) starts in
// its folder and finds its plug-ins: only the separators the program adds are taken as "/".
TEST_F(PlugInHostTest, AProgramFolderWithABackslashInItsPathLoadsItsPlugIns) {
  const fs::path program = dir_.path() / "Apps\\2.1" / "Vid\\orra";
  Place(HostModuleFile("tool_quiet.vdp"), program / "Plugins" / "sub" / "quiet.vdp");
  ProgramDir = plat::FromFsPath(program) + "/";
  ASSERT_TRUE(plat::SetCurrentDir(ProgramDir));
  EXPECT_EQ(fs::current_path(), program);

  LoadTools();
  ASSERT_TRUE(tools_);
  ASSERT_EQ(tools_->size(), 1u);
  EXPECT_EQ((*tools_)[0]->FFileName, ProgramDir + "Plugins\\sub\\quiet.vdp");
  EXPECT_EQ((*tools_)[0]->FName, "Quiet Tool");
  EXPECT_EQ(window_.mHelpPlugins->actions().size(), 1);
}

TEST_F(PlugInHostTest, PlugInFunctionsWorkOnTheToolList) {
  PlaceProbe("a_probe.vdp");
  PlaceContract("tool_noname.vdp", "b_noname.vdp");
  Place(HostModuleFile("tool_quiet.vdp"), PluginsDir() / "c_quiet.vdp");
  ASSERT_TRUE(LoadTools());
  ASSERT_EQ(tools_->size(), 3u);
  EXPECT_EQ(window_.mPlugins->actions().size(), 2);  // the nameless module has no items

  boxes_.Queue(plat::IDOK);
  Commands({"GetPluginDLLName\t1", "GetPluginMenuItem\t1", "GetPluginMenuItem\t2", "GetPluginMenuItem\t3",
            "GetPluginDLLName\t-1", "ShowAboutPlugin\t2", "ShowAboutPlugin\t0", "ShowAboutPlugin\t3"});
  RunItem(0)->trigger();
  const std::string outside = "error:plug-in index outside the list of tool plug-ins";
  EXPECT_EQ(Answers(), (Lines{Found("b_noname.vdp"), "null", "set", outside, outside, "done", "done", outside}));
  // Only the probe itself has an about text to show.
  EXPECT_EQ(Boxes(), std::vector<QString>{QStringLiteral("Probe Tool 1.0\n\nA plug-in for tests")});
}

TEST_F(PlugInHostTest, AboutItemsShowTheTextOfTheirModuleOnly) {
  PlaceProbe("a_probe.vdp");
  Place(HostModuleFile("tool_quiet.vdp"), PluginsDir() / "b_quiet.vdp");
  ASSERT_TRUE(LoadTools());
  AboutItem(1)->trigger();
  EXPECT_TRUE(Boxes().empty());
  AboutItem(0)->trigger();
  ASSERT_EQ(boxes_.Requests().size(), 1u);
  EXPECT_TRUE(boxes_.Requests()[0].plain);
  EXPECT_EQ(boxes_.Requests()[0].text, QStringLiteral("Probe Tool 1.0\n\nA plug-in for tests"));
  // Without a list there is nothing to ask.
  EXPECT_TRUE(AboutPlugInRun(nullptr, 0));
  EXPECT_EQ(boxes_.Requests().size(), 1u);
}

TEST_F(PlugInHostTest, AFailingRunIsReportedOncePerClickAndTheProgramGoesOn) {
  PlaceContract("tool_runfails.vdp", "a_fails.vdp");
  PlaceProbe("b_probe.vdp");
  ASSERT_TRUE(LoadTools());
  const QString failed = QStringLiteral("Ошибка выполнения Plugins!");
  RunItem(0)->trigger();
  RunItem(0)->trigger();
  EXPECT_EQ(Boxes(), (std::vector<QString>{QStringLiteral("before the failure"), failed,
                                           QStringLiteral("before the failure"), failed}));
  EXPECT_FALSE(RunItem(0)->icon().isNull());  // its bitmap is stored as "MAINBMP"

  // The probe fails on request after its first answer; the next run is a normal one.
  Commands({"GetVersion", "Fail", "GetVersion"});
  RunItem(1)->trigger();
  EXPECT_EQ(Answers(), Lines{"513"});
  EXPECT_EQ(boxes_.Requests().size(), 5u);
  EXPECT_EQ(Boxes().back(), failed);
  Commands({"GetVersion"});
  RunItem(1)->trigger();
  EXPECT_EQ(Answers(), Lines{"513"});
  EXPECT_EQ(boxes_.Requests().size(), 5u);
}

TEST_F(PlugInHostTest, AModuleWhoseOnInitFailedKeepsItsPlace) {
  Place(HostModuleFile("tool_initfails.vdp"), PluginsDir() / "a_initfails.vdp");
  PlaceProbe("b_probe.vdp");
  ASSERT_TRUE(LoadTools());
  ASSERT_EQ(tools_->size(), 2u);
  EXPECT_EQ(Events(), Lines{"init 1 " + Found("b_probe.vdp")});
  RunItem(0)->trigger();
  EXPECT_EQ(Boxes(), std::vector<QString>{QStringLiteral("ran after a failed start")});
}

TEST_F(PlugInHostTest, StartUpAndFreeReachEveryModuleOnceInLoadOrder) {
  PlaceProbe("a_probe.vdp");
  Place(HostModuleFile("tool_quiet.vdp"), PluginsDir() / "b_quiet.vdp");
  PlaceProbe("c_probe.vdp");
  PlaceContract("tool_runfails.vdp", "d_fails.vdp");
  ASSERT_TRUE(LoadTools());
  const TPlugInList loaded = *tools_;
  const std::string a = Found("a_probe.vdp"), c = Found("c_probe.vdp");

  StartUpPlugIns(tools_.get());
  EXPECT_EQ(Events(), (Lines{"init 0 " + a, "init 2 " + c, "startup 0 " + a, "startup 2 " + c}));
  EXPECT_EQ(Boxes(), std::vector<QString>{QStringLiteral("start-up")});

  FreePlugIns(tools_);
  EXPECT_FALSE(tools_);
  EXPECT_EQ(Events(), (Lines{"init 0 " + a, "init 2 " + c, "startup 0 " + a, "startup 2 " + c, "free 0 " + a,
                             "free 2 " + c}));
  EXPECT_EQ(Boxes().back(), QStringLiteral("free"));
  for (const auto& plugin : loaded) EXPECT_FALSE(plugin->FModule.IsLoaded()) << plugin->FFileName;

  // Nothing is freed twice; the items stay with the window and do nothing any more.
  FreePlugIns(tools_);
  RunItem(0)->trigger();
  StartUpPlugIns(tools_.get());
  EXPECT_EQ(Events().size(), 6u);
  EXPECT_EQ(boxes_.Requests().size(), 2u);
}

TEST_F(PlugInHostTest, WithoutPlugInsBothMenusAreHidden) {
  EXPECT_FALSE(LoadTools());  // no Plugins folder at all
  ASSERT_TRUE(tools_);
  EXPECT_TRUE(tools_->empty());
  ApplyPlugInMenus(window_.Menus(), false);
  EXPECT_FALSE(window_.mPlugins->menuAction()->isVisible());
  EXPECT_FALSE(window_.mHelpPlugins->menuAction()->isVisible());

  fs::create_directories(PluginsDir());
  EXPECT_FALSE(LoadTools());
  EXPECT_TRUE(tools_->empty());

  // Named modules without a run entry: about items only.
  Place(HostModuleFile("tool_quiet.vdp"), PluginsDir() / "quiet.vdp");
  const bool anyRun = LoadTools();
  EXPECT_FALSE(anyRun);
  ApplyPlugInMenus(window_.Menus(), anyRun);
  EXPECT_FALSE(window_.mPlugins->menuAction()->isVisible());
  EXPECT_TRUE(window_.mHelpPlugins->menuAction()->isVisible());
}

TEST_F(PlugInHostTest, ProgressWindowsARunLeavesOpenAreClosedWhenItReturns) {
  PlaceProbe("probe.vdp");
  ASSERT_TRUE(LoadTools());
  VdShortString none{};
  hostapi::InitProgress(0, 100, 0, &none);  // opened by someone else before the run
  QWidget* earlier = CurrentProgressWindow();
  ASSERT_NE(earlier, nullptr);

  Commands({"InitProgress\t0\t10\t0\tone", "InitProgress\t0\t10\t2\ttwo", "ViewProgress\t3\tx"});
  RunItem(0)->trigger();
  EXPECT_EQ(Answers(), (Lines{"done", "done", "done"}));
  EXPECT_EQ(CurrentProgressWindow(), nullptr);
  const auto open = window_.findChildren<QWidget*>(QStringLiteral("ProgressWin"));
  EXPECT_EQ(open.size(), 1);
  EXPECT_TRUE(open.contains(earlier));
}

TEST_F(PlugInHostTest, AListFreedWhileARunIsUnderWayWaitsForTheRunToReturn) {
  PlaceProbe("probe.vdp");
  ASSERT_TRUE(LoadTools());
  const std::shared_ptr<TPlugInModule> probe = tools_->at(0);
  const std::string self = Found("probe.vdp");

  // The close arrives while the run handles window messages.
  QTimer::singleShot(0, &window_, [this] { FreePlugIns(tools_); });
  Commands({"ProcessMessages", "GetVersion"});
  RunItem(0)->trigger();
  EXPECT_FALSE(tools_);
  EXPECT_EQ(Answers(), (Lines{"done", "513"}));
  EXPECT_EQ(Events(), (Lines{"init 0 " + self, "free 0 " + self}));
  EXPECT_FALSE(probe->FModule.IsLoaded());
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
