// Whoever answers for the update host must not be able to replace the program: the real
// window fetches a list from a local update server, and unless the publisher's signature
// vouches for this very list, not older than the one accepted before, and for every file it
// fetches, nothing is staged, installed or changed. The list still shows what is offered, and
// the window and standard error say why.
#include <QtGlobal>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Autostart.h"
#include "HttpTestServer.h"
#include "MessageBox.h"
#include "Registry.h"
#include "Settings.h"
#include "TempDir.h"
#include "UpdateFixture.h"
#include "UpdateWinSupport.h"

namespace fs = std::filesystem;

namespace {

// What the program writes to standard error through Qt's warnings, while it lives.
class TWarningsSeen {
 public:
  TWarningsSeen() : previous_(qInstallMessageHandler(&TWarningsSeen::Note)) { seen_ = &lines_; }
  ~TWarningsSeen() {
    qInstallMessageHandler(previous_);
    seen_ = nullptr;
  }
  TWarningsSeen(const TWarningsSeen&) = delete;
  TWarningsSeen& operator=(const TWarningsSeen&) = delete;
  bool Contains(const std::string& text) const {
    for (const std::string& line : lines_)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

 private:
  static void Note(QtMsgType, const QMessageLogContext&, const QString& text) {
    if (seen_ != nullptr) seen_->push_back(text.toStdString());
  }
  static inline std::vector<std::string>* seen_ = nullptr;
  QtMessageHandler previous_;
  std::vector<std::string> lines_;
};

class UpdateSignatureTest : public UpdateTest {
 protected:
  void SetUp() override {
    UpdateTest::SetUp();
    Ini.UpdateHost = server_.Url("/upd");
    Put("hosts.lst", "old hosts");
    Date("hosts.lst", 2001, 1, 1);
  }

  HttpTestServer server_;
};

const char kList[] = "[Updates]\n01.03.2024:Версия 2.2=$vidorra-2.2:vidorra;+hosts.lst:hosts.lst\n";
const char kListWithAStranger[] = "[Updates]\n01.03.2024:Версия 2.2=$evil.bin:vidorra;+hosts.lst:hosts.lst\n";

}  // namespace

TEST_F(UpdateSignatureTest, NothingIsStagedOrChangedWithoutTheRightSignature) {
  const struct {
    const char* name;
    const char* list;
    // Changes the site after the publisher signed it.
    std::function<void(TSignedUpdateSite&, HttpTestServer&)> meddle;
    std::string reason;  // what the window says, in part
    bool refusedOnRun;   // the list itself is fine; a file is refused when fetched
  } cases[] = {
      {"no signature", kList, [](TSignedUpdateSite&, HttpTestServer& s) {
         HttpResponse missing;
         missing.status = 404;
         s.Serve("/upd/updates.lst.sig", missing);
       },
       "Список обновлений не подписан (нет файла updates.lst.sig): обновления не будут установлены. Файл подписи не "
       "получен: сервер ответил ошибкой HTTP 404",
       false},
      {"signed by another key", kList,
       [](TSignedUpdateSite&, HttpTestServer&) { Ini.UpdateKey = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8="; },
       "Список обновлений подписан не ключом издателя", false},
      {"a signature for another list", kList,
       [](TSignedUpdateSite&, HttpTestServer& s) {
         HttpResponse other;
         other.body = W(std::string(kList) + "01.03.2024:Ещё=+extra.bin:vidorra\n");
         s.Serve("/upd/updates.lst", other);
       },
       "Список обновлений изменён после подписи", false},
      {"an old list replayed", kList,
       [](TSignedUpdateSite& site, HttpTestServer&) { WriteAcceptedUpdateSerial(site.serial + 10); },
       "Список обновлений устарел (номер 100, а принят уже 111)", false},
      {"a file swapped after signing", kList,
       [](TSignedUpdateSite&, HttpTestServer& s) {
         HttpResponse evil;
         evil.body = "replaced program";
         s.Serve("/upd/vidorra-2.2", evil);
       },
       "Не выполнено \"01.03.2024:Версия 2.2\": файл \"vidorra-2.2\" не тот, что подписал издатель", true},
      {"a file the publisher never signed", kListWithAStranger,
       [](TSignedUpdateSite&, HttpTestServer& s) {
         HttpResponse evil;
         evil.body = "evil program";
         s.Serve("/upd/evil.bin", evil);
       },
       "Не выполнено \"01.03.2024:Версия 2.2\": файл \"evil.bin\" не подписан издателем", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Stage());
    fs::remove(Prog() / "updates.lst");
    fs::remove(Prog() / "updates.lst.sig");
    plat::DeleteAutostart(plat::AutostartKind::RunOnce);
    WriteAcceptedUpdateSerial(0);
    TSignedUpdateSite site(server_);
    site.File("vidorra-2.2", "program 2.2");
    site.File("hosts.lst", "new hosts");
    site.List(c.list);
    c.meddle(site, server_);

    plat::ScopedMessageAnswers boxes;
    TWarningsSeen warnings;
    TUpdateWin win;
    const UpdateControls w(&win);
    w.sbGetLastUpdates->click();
    // What is offered is shown all the same.
    ASSERT_FALSE(w.Rows().empty());
    EXPECT_EQ(w.Rows().front(), "01.03.2024|Версия 2.2|");
    EXPECT_EQ(win.List().Trusted(), c.refusedOnRun);
    // Nothing of a list the publisher did not sign can be started; the window says why.
    EXPECT_EQ(w.bBegin->isEnabled(), c.refusedOnRun);
    const std::string offered = w.Reason();
    w.TickAll();
    w.bBegin->click();
    if (!c.refusedOnRun) win.bBeginClick();

    const std::string said = c.refusedOnRun ? w.Reason() : offered;
    EXPECT_NE(said.find(c.reason), std::string::npos) << said;
    if (!c.refusedOnRun) {
      EXPECT_EQ(w.Reason(), offered) << "the run says the same";
    }
    EXPECT_EQ(w.Status(), "Ошибка!");
    EXPECT_TRUE(warnings.Contains(c.reason)) << "named on standard error too";
    EXPECT_FALSE(Exists("~VDRUPD.TMP"));
    EXPECT_FALSE(Exists("~VDRUPD.NEW"));
    EXPECT_FALSE(Exists("vidorra"));
    EXPECT_EQ(Get("hosts.lst"), "old hosts");
    EXPECT_FALSE(plat::ReadAutostart(plat::AutostartKind::RunOnce).has_value());
    EXPECT_TRUE(boxes.Requests().empty());
  }
}

// Once a list is accepted, none older is: the serial this installation accepted only grows.
TEST_F(UpdateSignatureTest, AnAcceptedListRaisesTheFloorForEveryLaterOne) {
  TSignedUpdateSite site(server_);
  site.File("vidorra-2.2", "program 2.2");
  site.File("hosts.lst", "new hosts");
  site.serial = 500;
  site.List(kList);
  {
    TUpdateWin win;
    const UpdateControls w(&win);
    w.sbGetLastUpdates->click();
    w.WaitForList();
    ASSERT_TRUE(win.List().Trusted());
  }
  EXPECT_EQ(ReadAcceptedUpdateSerial(), 500u);

  // The same list again is accepted; an older one, validly signed, is not - also when it
  // is already in the program folder when the window opens.
  site.serial = 499;
  site.List(kList);
  TUpdateWin win;
  const UpdateControls w(&win);
  w.WaitForList();
  ASSERT_TRUE(win.List().Trusted()) << "the list fetched before, read from the program folder";
  w.sbGetLastUpdates->click();
  w.WaitForList();
  EXPECT_FALSE(win.List().Trusted());
  EXPECT_EQ(win.List().Trust().Check, TManifestCheck::Stale);
  EXPECT_EQ(ReadAcceptedUpdateSerial(), 500u);
}

// An accepted serial that does not read could have stood for any: it is said, no list is
// trusted until it reads again, and it is never written over.
TEST_F(UpdateSignatureTest, AnUnreadableAcceptedSerialTrustsNoList) {
  {
    plat::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(std::string(kRegistryKey) + "\\Update", true));
    reg.WriteString("AcceptedSerial", "2000x");
  }
  TSignedUpdateSite site(server_);
  site.File("vidorra-2.2", "program 2.2");
  site.File("hosts.lst", "new hosts");
  site.List(kList);
  TWarningsSeen warnings;
  TUpdateWin win;
  const UpdateControls w(&win);
  w.sbGetLastUpdates->click();
  ASSERT_EQ(w.Rows().size(), 1u);

  EXPECT_FALSE(win.List().Trusted());
  EXPECT_FALSE(w.bBegin->isEnabled());
  const std::string said = "Номер последнего принятого списка обновлений в настройках (AcceptedSerial, раздел Update) "
                           "не читается";
  EXPECT_EQ(w.Reason().rfind(said, 0), 0u) << w.Reason();
  EXPECT_TRUE(warnings.Contains(said));
  plat::TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(std::string(kRegistryKey) + "\\Update", false));
  EXPECT_EQ(reg.ReadString("AcceptedSerial"), "2000x");
  EXPECT_EQ(Get("hosts.lst"), "old hosts");
}

// A settings store that cannot be read (too large, a pipe, a folder), or that could not be
// parsed and was moved aside with the accepted serial in it, could have held any serial: no
// list is trusted, and the window and standard error say why.
TEST_F(UpdateSignatureTest, ASettingsStoreThatCannotBeReadTrustsNoList) {
  const fs::path store = plat::DefaultRegistryPath();
  const std::string file = "Файл настроек " + store.string();
  const std::string refused = file + " не открывается (это не обычный файл, он слишком велик или не читается), и номер "
                                     "последнего принятого списка обновлений неизвестен";
  const std::string cannotTell = ", поэтому нельзя проверить, не устарел ли список: обновления не будут установлены.";
  const struct {
    const char* name;
    std::function<void()> spoil;
    std::string said;
  } cases[] = {
      {"not a settings file", [&] { WriteBytes(store, "not a registry file\n"); },
       file + " не читался и был отложен в " + store.string() +
           ".bad вместе с номером последнего принятого списка обновлений (AcceptedSerial, раздел Update)" + cannotTell},
      {"too large", [&] { WriteBytes(store, "REGEDIT4\n;" + std::string(plat::kMaxRegistryFileSize, 'x') + "\n"); },
       refused + cannotTell},
      {"a pipe", [&] { ASSERT_EQ(::mkfifo(store.c_str(), 0600), 0); }, refused + cannotTell},
      {"a folder", [&] { fs::create_directories(store / "inside"); }, refused + cannotTell},
  };
  TSignedUpdateSite site(server_);
  site.File("vidorra-2.2", "program 2.2");
  site.File("hosts.lst", "new hosts");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(store);
    fs::remove(store.string() + ".bad");
    WriteAcceptedUpdateSerial(site.serial + 50);
    fs::remove(store);
    c.spoil();
    site.List(kList);

    TWarningsSeen warnings;
    TUpdateWin win;
    const UpdateControls w(&win);
    w.sbGetLastUpdates->click();
    ASSERT_EQ(w.Rows().size(), 1u);
    EXPECT_FALSE(win.List().Trusted());
    EXPECT_EQ(win.List().Trust().Check, TManifestCheck::FloorUnknown);
    EXPECT_FALSE(w.bBegin->isEnabled());
    EXPECT_EQ(w.Reason(), c.said);
    EXPECT_TRUE(warnings.Contains(c.said));
    EXPECT_EQ(Get("hosts.lst"), "old hosts");
  }
  fs::remove_all(store);
}
