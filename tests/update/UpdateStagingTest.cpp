// What the update window stages is what the real updater installs, and only that: the window
// runs against a local update server that signs what it serves, then the updater binary
// runs in the program folder as it would at the next logon.
#include <QProcess>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HttpTestServer.h"
#include "MessageBox.h"
#include "Signature.h"
#include "UpdateFixture.h"
#include "UpdateWinSupport.h"

namespace fs = std::filesystem;

namespace {

class UpdateStagingTest : public UpdateTest {
 protected:
  void SetUp() override {
    UpdateTest::SetUp();
    Ini.UpdateHost = server_.Url("/upd");
    fs::copy_file(VIDORRA_UPDATER_EXE, Prog() / "updater");
    fs::permissions(Prog() / "updater", fs::perms::owner_all, fs::perm_options::add);
    for (const auto& [file, text] : std::vector<std::pair<std::string, std::string>>{
             {"vidorra", "program 2.1"}, {"Plugins/Hypagen.vdp", "plug-in 2.1"}, {"hosts.lst", "old hosts"}}) {
      Put(file, text);
      Date(file, 2001, 1, 1);
    }
  }

  // Ticks every row the window offers for the list of the program folder and runs them.
  void RunWindow() {
    TUpdateWin win;
    const UpdateControls c(&win);
    c.TickAll();
    c.bBegin->click();
    EXPECT_FALSE(win.Error()) << c.Reason();
  }

  // The next logon: the updater installs what is staged; what it says on standard error.
  std::string RunUpdater() {
    QProcess run;
    run.start(QString::fromStdString((Prog() / "updater").string()), {});
    EXPECT_TRUE(run.waitForFinished(kHangLimitMs));
    EXPECT_EQ(run.exitCode(), 0);
    return run.readAllStandardError().toStdString();
  }

  HttpTestServer server_;
  plat::ScopedMessageAnswers boxes_;
};

}  // namespace

// A second run of the window before the next logon keeps what the first one staged: its
// entry is not offered again, and the updater installs both runs' files. A program and a
// plug-in planted in ~VDRUPD.TMP never ride along: the run clears what no run of this
// installation staged, and lines added for them to the list of verified files break its
// seal, so nothing of that list is kept (the first run's entry is then offered again).
TEST_F(UpdateStagingTest, ASecondRunKeepsWhatTheFirstStagedAndNothingPlantedRidesAlong) {
  const struct {
    const char* name;
    bool plantFiles;
    bool plantLines;
  } cases[] = {
      {"nothing planted", false, false},
      {"files planted", true, false},
      {"files planted, with lines added to the list", true, true},
  };
  TSignedUpdateSite site(server_);
  site.File("help.txt", "help");
  site.File("hosts.lst", "new hosts");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Stage());
    fs::remove(Prog() / "help.txt");
    Put("hosts.lst", "old hosts");
    Date("hosts.lst", 2001, 1, 1);
    site.PutLocal(Prog(), "[Updates]\n01.03.2024:Справка=$help.txt:help.txt\n");
    RunWindow();
    ASSERT_EQ(Get("~VDRUPD.TMP/help.txt"), "help");

    if (c.plantFiles) {
      Put("~VDRUPD.TMP/vidorra", "planted program");
      Put("~VDRUPD.TMP/Plugins/Hypagen.vdp", "planted plug-in");
    }
    if (c.plantLines)
      std::ofstream(Stage() / "~VDRUPD.SUM", std::ios::app)
          << plat::Sha256Hex("planted program") << " vidorra\n"
          << plat::Sha256Hex("planted plug-in") << " Plugins/Hypagen.vdp\n";

    site.PutLocal(Prog(), "[Updates]\n01.03.2024:Справка=$help.txt:help.txt\n01.03.2024:Хосты=$hosts.lst:hosts.lst\n");
    std::vector<std::string> offered;
    {
      TUpdateWin win;
      const UpdateControls w(&win);
      if (c.plantLines) {
        ASSERT_EQ(w.Rows(), (std::vector<std::string>{"01.03.2024|Справка|", "01.03.2024|Хосты|"}));
        w.Tick(1);
      } else {
        ASSERT_EQ(w.Rows(), (std::vector<std::string>{"01.03.2024|Хосты|"}));
        w.Tick(0);
      }
      w.bBegin->click();
      EXPECT_FALSE(win.Error()) << w.Reason();
      offered = w.Rows();
    }
    EXPECT_EQ(offered, c.plantLines ? std::vector<std::string>{"01.03.2024|Справка|"} : std::vector<std::string>{});
    EXPECT_FALSE(Exists("~VDRUPD.TMP/vidorra"));
    EXPECT_FALSE(Exists("~VDRUPD.TMP/Plugins"));

    EXPECT_EQ(RunUpdater(), "");
    EXPECT_EQ(Get("hosts.lst"), "new hosts");
    EXPECT_EQ(Exists("help.txt"), !c.plantLines);
    EXPECT_EQ(Get("vidorra"), "program 2.1");
    EXPECT_EQ(Get("Plugins/Hypagen.vdp"), "plug-in 2.1");
    EXPECT_FALSE(Exists("~VDRUPD.TMP"));
  }
}

// One file of an entry changed after the window staged it holds the entry's other file back
// as well, while another entry goes in.
TEST_F(UpdateStagingTest, AFileChangedAfterStagingHoldsBackItsWholeEntry) {
  TSignedUpdateSite site(server_);
  site.File("vidorra-2.2", "program 2.2");
  site.File("Hypagen-2.2.vdp", "plug-in 2.2");
  site.File("hosts.lst", "new hosts");
  site.PutLocal(Prog(),
                "[Updates]\n"
                "01.03.2024:Версия 2.2=$vidorra-2.2:vidorra;$Hypagen-2.2.vdp:Plugins\\Hypagen.vdp\n"
                "01.03.2024:Хосты=$hosts.lst:hosts.lst\n");
  RunWindow();
  ASSERT_EQ(Get("~VDRUPD.TMP/Plugins/Hypagen.vdp"), "plug-in 2.2");
  Put("~VDRUPD.TMP/Plugins/Hypagen.vdp", "swapped plug-in");

  const std::string said = RunUpdater();
  EXPECT_EQ(Get("hosts.lst"), "new hosts");
  EXPECT_EQ(Get("vidorra"), "program 2.1");
  EXPECT_EQ(Get("Plugins/Hypagen.vdp"), "plug-in 2.1");
  EXPECT_EQ(Get("~VDRUPD.TMP/vidorra"), "program 2.2");
  EXPECT_NE(said.find("~VDRUPD.TMP/Plugins/Hypagen.vdp"), std::string::npos) << said;
  EXPECT_NE(said.find("~VDRUPD.TMP/vidorra"), std::string::npos) << said;
}
