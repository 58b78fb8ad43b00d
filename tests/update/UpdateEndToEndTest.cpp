// An update the way a user gets one: the publisher signs an update folder with the real
// updsign tool and a local update server serves it; the real main window, offscreen, opens
// Help > "Обновление программы..."; the real update window downloads the list and its
// signature, shows what is new, and carries out the ticked entries in a copy of the program
// folder, staging program files and registering the updater in its autostart entry. Then
// the real updater binary, started as that entry says, installs the staged files and
// removes its entry.
#include <QAction>
#include <QProcess>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Autostart.h"
#include "HttpTestServer.h"
#include "MainWin.h"
#include "MessageBox.h"
#include "Settings.h"
#include "UpdateFixture.h"
#include "UpdateWinSupport.h"
#include "frame/TrayIcon.h"

namespace fs = std::filesystem;

namespace {

class UpdateEndToEnd : public UpdateTest {
 protected:
  void SetUp() override {
    UpdateTest::SetUp();
    FirstRun = false;
    TTrayIcon::SetAvailableForTests(0);
    // The program folder as the build lays it out, with the updater beside the program.
    fs::copy(VIDORRA_PROGRAM_FILES, Prog(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::copy_file(VIDORRA_UPDATER_EXE, Prog() / "updater");
    fs::permissions(Prog() / "updater", fs::perms::owner_all, fs::perm_options::add);
    Put("vidorra", "program 2.1");
    fs::permissions(Prog() / "vidorra", fs::perms::owner_all, fs::perm_options::add);
    Put("Sounds/Old.wav", "old sound");
    Date("hosts.lst", 2001, 1, 1);
    // The program runs in its own folder.
    fs::current_path(Prog());
  }
  void TearDown() override {
    TTrayIcon::SetAvailableForTests(-1);
    UpdateTest::TearDown();
  }

  // Runs updsign as the publisher would; its standard output.
  static std::string Publisher(const QStringList& args) {
    QProcess tool;
    tool.start(QStringLiteral(VIDORRA_UPDSIGN_EXE), args);
    EXPECT_TRUE(tool.waitForFinished(kHangLimitMs));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    return tool.readAllStandardOutput().trimmed().toStdString();
  }
  // The publisher's update folder, signed, served file by file under /vidorra/.
  std::string PublishSigned(const std::map<std::string, std::string>& files) {
    const fs::path site = dir_.path() / "site";
    for (const auto& [name, body] : files) WriteBytes(site / name, body);
    const QString key = QString::fromStdString((dir_.path() / "publisher.key").string());
    const std::string publicKey = Publisher({QStringLiteral("keygen"), key});
    Publisher({QStringLiteral("sign"), key, QString::fromStdString(site.string())});
    for (const auto& entry : fs::directory_iterator(site))
      server_.Serve("/vidorra/" + entry.path().filename().string(), Body(ReadBytes(entry.path())));
    return publicKey;
  }

  QObject scope_;
  HttpTestServer server_;
  plat::ScopedMessageAnswers boxes_;
};

}  // namespace

TEST_F(UpdateEndToEnd, TheHelpMenuUpdatesTheProgramFolderAndTheUpdaterInstallsTheStagedFiles) {
  const std::string publicKey = PublishSigned({
      {"updates.lst", W("[Updates]\n"
                        "01.03.2024:Версия 2.2=$vidorra-2.2:vidorra;$Hypagen-2.2.vdp:Plugins\\Hypagen.vdp;"
                        "$default-2.2.vdl:Data\\Default\\default.vdl\n"
                        "01.03.2024:Региональный пакет=#Region:Data;+region.chl:Data\\Region\\channel.chl;"
                        "+hosts.lst:hosts.lst\n"
                        "01.03.2024:Старые звуки=-Sounds\\old.wav:\n"
                        "01.01.2001:Каналы=+channel.chl:Data\\Default\\channel.chl\n"
                        "01.03.2024:Не выбрано=+extra.txt:extra.txt\n")},
      {"vidorra-2.2", "program 2.2"},
      {"Hypagen-2.2.vdp", "plug-in 2.2"},
      {"default-2.2.vdl", "images 2.2"},
      {"region.chl", "region channels"},
      {"hosts.lst", "hosts 2.2"},
  });
  const std::string channels = Get("Data/Default/channel.chl");

  TMainWin main;
  main.show();
  QCoreApplication::processEvents();
  // The settings the user chose, as the main window holds them after loading.
  Ini.UpdateHost = server_.Url("/vidorra");
  Ini.UpdateHostUserName = "viewer";
  Ini.UpdateHostPassword = "pass word";
  Ini.UpdateKey = publicKey;
  auto* command = Child<QAction>(&main, "mHelpUpdate");
  ASSERT_TRUE(command->isEnabled());

  bool modal = false;
  std::vector<std::string> offered, afterRun;
  std::string statusAfterList, reasonAfterList;
  WhenReady(scope_, [] { return qobject_cast<TUpdateWin*>(QApplication::activeModalWidget()) != nullptr; },
            [&] {
              auto* win = qobject_cast<TUpdateWin*>(QApplication::activeModalWidget());
              const UpdateControls c(win);
              modal = win->isModal() && win->parentWidget() == &main;
              c.sbGetLastUpdates->click();
              statusAfterList = c.Status();
              offered = c.Rows();
              reasonAfterList = c.Reason();
              c.Tick(0);
              c.Tick(1);
              c.Tick(2);
              c.bBegin->click();
              afterRun = c.Rows();
              c.bExit->click();
            });
  command->trigger();

  EXPECT_TRUE(modal);
  EXPECT_EQ(statusAfterList, "");
  EXPECT_EQ(reasonAfterList, "") << "the list is signed by the publisher whose key the program holds";
  EXPECT_EQ(offered, (std::vector<std::string>{"01.03.2024|Версия 2.2|", "01.03.2024|Региональный пакет|",
                                               "01.03.2024|Старые звуки|", "01.03.2024|Не выбрано|"}));
  EXPECT_EQ(afterRun, (std::vector<std::string>{"01.03.2024|Не выбрано|"}));
  EXPECT_TRUE(main.findChildren<TUpdateWin*>().isEmpty()) << "the window is freed when it closes";
  for (const HttpRequest& r : server_.Requests())
    EXPECT_EQ(r.Header("Authorization"), "Basic " + QByteArray("viewer:pass word").toBase64().toStdString())
        << r.path;

  // Carried out in place; program files staged, the program itself untouched so far.
  EXPECT_EQ(Get("Data/Region/channel.chl"), "region channels");
  EXPECT_EQ(Get("hosts.lst"), "hosts 2.2");
  EXPECT_FALSE(Exists("Sounds/Old.wav"));
  EXPECT_TRUE(Exists("Sounds/Reminder.wav"));
  EXPECT_EQ(Get("Data/Default/channel.chl"), channels);
  EXPECT_FALSE(Exists("extra.txt"));
  EXPECT_EQ(Get("vidorra"), "program 2.1");
  EXPECT_EQ(Get("~VDRUPD.TMP/vidorra"), "program 2.2");
  EXPECT_EQ(Get("~VDRUPD.TMP/Plugins/Hypagen.vdp"), "plug-in 2.2");
  EXPECT_EQ(Get("~VDRUPD.TMP/Data/Default/default.vdl"), "images 2.2");
  ASSERT_EQ(boxes_.Requests().size(), 1u);
  EXPECT_EQ(boxes_.Requests()[0].text.toStdString(), "Для обновления программы необходимо перезагрузить систему!");
  const std::optional<std::string> updater = plat::ReadAutostart(plat::AutostartKind::RunOnce);
  ASSERT_TRUE(updater.has_value());
  EXPECT_EQ(*updater, ProgramDir + "updater");

  // The next logon: the updater runs as the entry names it, from wherever the session starts.
  QProcess run;
  run.setWorkingDirectory(QString::fromStdString(dir_.path().string()));
  run.start(QString::fromStdString(U8(*updater)), {});
  ASSERT_TRUE(run.waitForFinished(kHangLimitMs));
  EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(run.exitCode(), 0);
  EXPECT_TRUE(run.readAllStandardOutput().isEmpty());
  EXPECT_TRUE(run.readAllStandardError().isEmpty());

  EXPECT_EQ(Get("vidorra"), "program 2.2");
  EXPECT_TRUE((fs::status(Prog() / "vidorra").permissions() & fs::perms::owner_exec) != fs::perms::none)
      << "the program stays a program";
  EXPECT_EQ(Get("Plugins/Hypagen.vdp"), "plug-in 2.2");
  EXPECT_EQ(Get("Data/Default/default.vdl"), "images 2.2");
  EXPECT_EQ(Get("Data/Default/channel.chl"), channels);
  EXPECT_EQ(Get("Data/Region/channel.chl"), "region channels");
  EXPECT_FALSE(Exists("~VDRUPD.TMP"));
  EXPECT_FALSE(plat::ReadAutostart(plat::AutostartKind::RunOnce).has_value());
  EXPECT_FALSE(fs::exists(plat::AutostartFile(plat::AutostartKind::RunOnce)));
}
