// A hostile update server: the real window downloads a list whose entries reach for files
// outside the program folder, or whose files fail on the way, and the user ticks every row
// and starts the run. Nothing outside the program folder may change, and nothing inside it
// may be lost; the entries that name forbidden places are not even offered.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Autostart.h"
#include "HttpTestServer.h"
#include "MessageBox.h"
#include "Shell.h"
#include "UpdateFixture.h"
#include "UpdateWinSupport.h"

namespace fs = std::filesystem;

namespace {

class UpdateHostileTest : public UpdateTest {
 protected:
  // The program folder and the folder beside it, as each case starts.
  void Lay() {
    fs::remove_all(Prog());
    fs::remove_all(Outside());
    Put("vidorra", "the program");
    Date("vidorra", 2001, 1, 1);
    Put("keep.txt", "kept text");
    Date("keep.txt", 2001, 1, 1);
    Put("Data/Default/channel.chl", "channels");
    Put("../outside/victim.txt", "victim");
    Put("../outside/program", "#!/bin/sh\ntouch pwned\n");
    fs::permissions(Outside() / "program", fs::perms::owner_exec, fs::perm_options::add);
    fs::create_directory_symlink(Outside(), Prog() / "linked");
    fs::create_symlink(Outside() / "victim.txt", Prog() / "victim-link");
  }

  HttpTestServer server_;
};

HttpResponse Redirect(const std::string& to) {
  HttpResponse r;
  r.status = 302;
  r.headers = {{"Location", to}};
  return r;
}

}  // namespace

TEST_F(UpdateHostileTest, AHostileListTouchesNothingOutsideAndLosesNothingInside) {
  const std::string out = Outside().string();
  HttpResponse huge;  // larger than any file may be
  huge.generatedSize = std::uint64_t{80} << 20;
  HttpResponse endless;  // no length, so no end is known
  endless.generatedSize = std::uint64_t{8} << 20;
  endless.contentLength = false;
  HttpResponse cut = Body("only the first bytes");
  cut.declaredLength = 100000;
  HttpResponse notFound;
  notFound.status = 404;
  notFound.body = "not here";

  const struct {
    const char* name;
    std::string entries;  // lines of [Updates]
    int offered;          // rows the window shows
    std::map<std::string, std::string> changed;  // program folder entries the run may change
  } cases[] = {
      {"absolute paths",
       "08.01.2001:a=+x.bin:" + out + "/victim.txt\n"
       "08.01.2001:b=-" + out + "/victim.txt:\n"
       "08.01.2001:c=#made:" + out + "\n"
       "08.01.2001:d=$x.bin:" + out + "/staged\n"
       "08.01.2001:e=+x.bin:\\\\server\\share\\x\n",
       0, {}},
      {"drive letters",
       "08.01.2001:a=+x.bin:C:\\victim.txt\n"
       "08.01.2001:b=+x.bin:c:keep.txt\n"
       "08.01.2001:c=-D\\:\\keep.txt:\n",
       0, {}},
      {"parent steps",
       "08.01.2001:a=+x.bin:..\\outside\\victim.txt\n"
       "08.01.2001:b=-..\\outside\\victim.txt:\n"
       "08.01.2001:c=#made:..\\outside\n"
       "08.01.2001:d=$x.bin:Data\\..\\..\\outside\\x\n"
       "08.01.2001:e=+x.bin:Data/../keep.txt\n",
       0, {}},
      {"links that lead out",
       "08.01.2001:a=+x.bin:linked\\new.txt\n"
       "08.01.2001:b=-linked\\victim.txt:\n"
       "08.01.2001:c=#made:linked\n"
       "08.01.2001:d=$x.bin:LINKED\\x\n"
       "08.01.2001:e=+x.bin:victim-link\n"
       "08.01.2001:f=-victim-link:\n",
       0, {}},
      {"the updater's own folder",
       "08.01.2001:a=+x.bin:~VDRUPD.TMP\\vidorra\n"
       "08.01.2001:b=#x:~VDRUPD.TMP\n",
       0, {}},
      {"programs and documents outside",
       "08.01.2001:a=@..\\outside\\program:;+x.bin:new.txt\n"
       "08.01.2001:b=@/bin/sh:-c \"touch pwned\";+x.bin:new.txt\n"
       "08.01.2001:c=@linked\\program:;+x.bin:new.txt\n"
       "08.01.2001:d=@file\\:///etc/passwd:;+x.bin:new.txt\n",
       0, {}},
      {"a huge file", "08.01.2001:a=+huge.bin:keep.txt\n", 1, {}},
      {"a file without a length", "08.01.2001:a=+endless.bin:keep.txt\n", 1, {}},
      {"a cut file", "08.01.2001:a=+cut.bin:keep.txt\n", 1, {}},
      {"a 404", "08.01.2001:a=+missing.bin:keep.txt\n", 1, {}},
      {"a 404 when staging", "08.01.2001:a=$missing.bin:vidorra\n", 1, {}},
      {"a redirect to a local file", "08.01.2001:a=+to-file.bin:keep.txt\n", 1, {}},
      {"a redirect to ftp", "08.01.2001:a=+to-ftp.bin:keep.txt\n", 1, {}},
      // A waiting room for downloads that someone made a link: it is cleared, never written
      // through.
      {"a planted waiting folder", "08.01.2001:a=+good.bin:keep.txt\n", 1, {{"keep.txt", "file:good file"}}},
      // A file the publisher never signed, or other bytes than those signed.
      {"an unsigned file", "08.01.2001:a=+unsigned.bin:keep.txt\n", 1, {}},
      {"a file swapped after signing", "08.01.2001:a=+swapped.bin:keep.txt\n", 1, {}},
  };

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Lay();
    if (std::string(c.name) == "a planted waiting folder") fs::create_directory_symlink(Outside(), Prog() / "~VDRUPD.NEW");
    Ini.UpdateHost = server_.Url("/upd/");
    // The publisher signs the list and its files: what is refused here is refused for what
    // the list asks, not for want of a signature.
    TSignedUpdateSite site(server_);
    site.File("x.bin", "hostile bytes");
    site.File("good.bin", "good file");
    site.File("swapped.bin", "signed bytes");
    site.List("[Updates]\n" + c.entries);
    server_.Serve("/upd/swapped.bin", Body("swapped bytes"));
    server_.Serve("/upd/unsigned.bin", Body("unsigned bytes"));
    server_.Serve("/upd/huge.bin", huge);
    server_.Serve("/upd/endless.bin", endless);
    server_.Serve("/upd/cut.bin", cut);
    server_.Serve("/upd/missing.bin", notFound);
    server_.Serve("/upd/to-file.bin", Redirect("file://" + out + "/victim.txt"));
    server_.Serve("/upd/to-ftp.bin", Redirect("ftp://127.0.0.1:1/victim.txt"));
    auto outsideBefore = Tree(Outside());
    auto insideBefore = Tree(Prog());
    insideBefore.erase("~VDRUPD.NEW");
    for (const auto& [path, state] : c.changed) insideBefore[path] = state;

    plat::ScopedMessageAnswers boxes;
    plat::ScopedShellRecorder shell;
    TUpdateWin win;
    const UpdateControls w(&win);
    w.sbGetLastUpdates->click();
    ASSERT_FALSE(win.Error());
    EXPECT_EQ(static_cast<int>(w.Rows().size()), c.offered);
    w.TickAll();
    w.bBegin->click();

    auto insideAfter = Tree(Prog());
    insideAfter.erase("updates.lst");
    insideAfter.erase("updates.lst.sig");
    EXPECT_EQ(Tree(Outside()), outsideBefore);
    EXPECT_EQ(insideAfter, insideBefore);
    EXPECT_TRUE(shell.Calls().empty());
    EXPECT_TRUE(boxes.Requests().empty());
    EXPECT_FALSE(plat::ReadAutostart(plat::AutostartKind::RunOnce).has_value());
    EXPECT_FALSE(fs::exists(dir_.path() / "pwned"));
    EXPECT_FALSE(fs::exists("~VDRUPD.TMP"));
    if (c.offered == 0) {
      EXPECT_FALSE(win.Refusals().empty());
    }
  }
}
