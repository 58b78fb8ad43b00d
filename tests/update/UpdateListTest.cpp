// The update list without a window: reading its entries and actions, the paths it may name,
// the work each entry still has, and carrying out an entry against a recording stand-in
// that writes real files where a download would.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Dates.h"
#include "NoNameSwaps.h"
#include "Paths.h"
#include "SecretBox.h"
#include "Signature.h"
#include "TextFile.h"
#include "UpdateFixture.h"
#include "UpdateList.h"
#include "UpdateManifest.h"

namespace fs = std::filesystem;

namespace {

std::string OpsText(const std::vector<UpdateOp>& ops) {
  std::string s;
  for (const UpdateOp& op : ops) s += "[" + std::string(1, op.Action) + "|" + op.Argument + "|" + op.Path + "]";
  return s;
}

int Key(int year, int month, int day) { return DateKey(plat::EncodeDate(year, month, day)); }

// Records what an entry asks for. Downloads write the server name into the target unless
// the name is in `failing`; `stopAfter` downloads make the run look stopped; `meanwhile`
// runs during each download, with the server name.
class RecordingActions : public IUpdateActions {
 public:
  std::vector<std::string> log;
  std::vector<std::string> failing;
  int stopAfter = -1;
  std::function<void(const std::string& name)> meanwhile;

  bool Download(const std::string& name, const fs::path& target) override {
    log.push_back("get " + name + " -> " + target.string());
    ++downloads_;
    if (meanwhile) meanwhile(name);
    for (const std::string& f : failing)
      if (f == name) return false;
    std::ofstream(target, std::ios::binary) << name;
    return true;
  }
  bool Stopped() const override { return stopAfter >= 0 && downloads_ >= stopAfter; }
  void RegisterUpdater() override { log.push_back("register"); }
  void OpenDocument(const fs::path& file) override { log.push_back("open " + file.string()); }
  void OpenAddress(const std::string& url) override { log.push_back("address " + url); }
  void StartProgram(const fs::path& program, const std::string& parameters) override {
    log.push_back("start " + program.string() + " [" + parameters + "]");
  }
  void Refuse(const std::string& reason) override { log.push_back("refuse " + reason); }

 private:
  int downloads_ = 0;
};

UpdateEntry Entry(std::string_view value, std::optional<int> date = Key(2001, 1, 8)) {
  UpdateEntry entry;
  entry.Key = "08.01.2001:entry";
  entry.Date = date;
  entry.Ops = SplitUpdateOps(value);
  return entry;
}

}  // namespace

TEST(UpdateListParse, ActionsAreSplitTrimmedAndEscaped) {
  const struct {
    const char* value;
    const char* ops;
  } cases[] = {
      {"+vidorra:vidorra", "[+|vidorra|vidorra]"},
      {" +a.txt : docs\\a.txt ; -old.txt: ;@readme.txt:", "[+|a.txt|docs\\a.txt][-|old.txt|][@|readme.txt|]"},
      // "\;" stays inside an action, "\:" inside its left part; an empty left part is dropped.
      {"+a\\;b:c;:orphan;#dir:", "[+|a;b|c][#|dir|]"},
      {"@notes\\:1.txt:", "[@|notes:1.txt|]"},
      // The path keeps what follows its own ":" (a drive, for the path check to see).
      {"+a:C:\\x", "[+|a|C:\\x]"},
      {"   ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(OpsText(SplitUpdateOps(c.value)), c.ops) << c.value;
}

TEST(UpdateListParse, EntryDatesReadDayMonthYearFirst) {
  const struct {
    const char* text;
    std::optional<int> key;
  } cases[] = {
      {"08.01.2001", Key(2001, 1, 8)},
      {" 8.1.2001 ", Key(2001, 1, 8)},
      // Day first: never read as the 1st of August.
      {"01.08.2001", Key(2001, 8, 1)},
      {"29.02.2004", Key(2004, 2, 29)},
      {"2001-01-08", Key(2001, 1, 8)},
      {"", std::nullopt},
      {"29.02.2001", std::nullopt},
      {"32.01.2001", std::nullopt},
      {"08.13.2001", std::nullopt},
      {"08.01.01", std::nullopt},
      {"8.1", std::nullopt},
      {"a.b.cdef", std::nullopt},
      {"08.01.2001x", std::nullopt},
      {"01/08/2001", std::nullopt},
      {"2001-1-8", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(UpdateDateKey(c.text), c.key) << c.text;
}

class UpdateListTest : public UpdateTest {
 protected:
  // A list of the program folder that the publisher signed, vouching for the server files
  // `bodies` (name -> bytes); RecordingActions downloads a file's name as its bytes.
  void Trust(TUpdateList& list, const std::map<std::string, std::string>& bodies) {
    const std::string bytes = "[Updates]\r\n";
    TUpdateManifest m;
    m.Serial = 5;
    m.ListSha256 = plat::Sha256Hex(bytes);
    for (const auto& [name, body] : bodies) m.Files.push_back({name, body.size(), plat::Sha256Hex(body)});
    ASSERT_TRUE(plat::WriteFileAtomic(Prog() / "updates.lst", bytes));
    ASSERT_TRUE(plat::WriteFileAtomic(Prog() / "updates.lst.sig", *SignManifest(m, keys_.Secret)));
    list.SetPublisher(plat::ToBase64(keys_.Public), 0);
    ASSERT_TRUE(list.Read());
    ASSERT_TRUE(list.Trusted()) << U8(list.TrustProblem());
  }
  void TrustNames(TUpdateList& list, const std::vector<std::string>& names) {
    std::map<std::string, std::string> bodies;
    for (const std::string& name : names) bodies[name] = name;
    Trust(list, bodies);
  }
  // The list of staged files as the update window seals it for the program folder.
  std::string Sealed(const std::vector<TStagedEntry>& entries) const {
    const std::optional<std::string> sealed = SealStagedManifest(entries, fs::canonical(Prog()));
    EXPECT_TRUE(sealed.has_value());
    return sealed.value_or(std::string());
  }
  // The entries of the staging folder's list; nothing when it is not sealed here.
  std::optional<std::vector<TStagedEntry>> StagedList() const {
    return OpenSealedStagedManifest(Get("~VDRUPD.TMP/~VDRUPD.SUM"), fs::canonical(Prog()));
  }

  plat::TSignKeyPair keys_ = *plat::MakeSignKeyPair();
};

TEST_F(UpdateListTest, PathsAreTakenFromTheProgramFolderAndStayInsideIt) {
  Put("Data/Default/channel.chl", "channels");
  Put("Inner/doc.txt", "doc");
  Put("../outside/secret.txt", "secret");
  fs::create_directory_symlink(Prog() / "Inner", Prog() / "inlink");
  fs::create_directory_symlink(Outside(), Prog() / "outlink");
  fs::create_directory_symlink(Outside(), Prog() / "Data" / "deeplink");
  fs::create_symlink(Outside() / "secret.txt", Prog() / "outfile");
  fs::create_symlink(Prog() / "nothing-here", Prog() / "dangling");
  const TUpdateFolder folder(ProgramDir);
  const fs::path root = plat::ToFsPath(ProgramDir);

  const struct {
    const char* path;
    const char* resolved;  // below the program folder; nullptr: refused
    const char* why;       // a part of the reason
  } cases[] = {
      {"vidorra", "vidorra", ""},
      {"Data\\Default\\channel.chl", "Data/Default/channel.chl", ""},
      {"DATA\\default\\CHANNEL.CHL", "Data/Default/channel.chl", ""},  // letter case as on disk
      {"Plugins/New/Hypagen.vdp", "Plugins/New/Hypagen.vdp", ""},
      {".\\a..b", "a..b", ""},
      {"inlink\\doc.txt", "inlink/doc.txt", ""},  // a link that stays inside
      {"", nullptr, "no file"},
      {"/etc/passwd", nullptr, "absolute"},
      {"\\vidorra", nullptr, "absolute"},
      {"\\\\server\\share\\x", nullptr, "absolute"},
      {"C:\\vidorra", nullptr, "drive"},
      {"c:vidorra", nullptr, "drive"},
      {"notes.txt:hidden", nullptr, "stream"},
      {"..", nullptr, "\"..\""},
      {"..\\outside\\secret.txt", nullptr, "\"..\""},
      {"Data\\..\\..\\outside", nullptr, "\"..\""},
      {"Data/../vidorra", nullptr, "\"..\""},
      {"a\nb", nullptr, "control"},
      {"~VDRUPD.TMP\\vidorra", nullptr, "staging"},
      {"~vdrupd.tmp/vidorra", nullptr, "staging"},
      {"~VDRUPD.NEW\\1", nullptr, "staging"},
      {"~VDRUPD.SUM", nullptr, "staging"},
      {"outlink\\secret.txt", nullptr, "leads out"},
      {"OUTLINK\\new.txt", nullptr, "leads out"},
      {"Data\\deeplink\\x\\y", nullptr, "leads out"},
      {"outfile", nullptr, "leads out"},
      {"dangling", nullptr, "nowhere"},
  };
  for (const auto& c : cases) {
    std::string why;
    const auto resolved = folder.Resolve(c.path, &why);
    if (c.resolved == nullptr) {
      EXPECT_FALSE(resolved.has_value()) << c.path << " -> " << resolved.value_or("").string();
      EXPECT_NE(why.find(c.why), std::string::npos) << c.path << ": " << why;
    } else {
      ASSERT_TRUE(resolved.has_value()) << c.path << ": " << why;
      EXPECT_EQ(*resolved, root / c.resolved) << c.path;
    }
  }
  EXPECT_EQ(Tree(Outside()).size(), 1u) << "looking never creates anything";
}

TEST_F(UpdateListTest, StagedFilesMirrorTheNamesOfTheProgramFolder) {
  Put("Data/Default/channel.chl", "channels");
  const TUpdateFolder folder(ProgramDir);
  const fs::path root = plat::ToFsPath(ProgramDir);
  EXPECT_EQ(folder.ResolveStaged("DATA\\default\\CHANNEL.CHL"), root / "~VDRUPD.TMP/Data/Default/channel.chl");
  EXPECT_EQ(folder.ResolveStaged("Data\\New\\x.vdc"), root / "~VDRUPD.TMP/Data/New/x.vdc");
  EXPECT_EQ(folder.StageFolder(), root / "~VDRUPD.TMP");

  // A staging folder that is a link is refused, even one that stays inside: the updater
  // would never look into it.
  fs::create_directory_symlink(Prog() / "Data", Stage());
  std::string why;
  EXPECT_FALSE(folder.ResolveStaged("vidorra", &why).has_value());
  EXPECT_NE(why.find("staging folder that is a link"), std::string::npos) << why;
  EXPECT_FALSE(folder.StageFolder().has_value());
}

TEST_F(UpdateListTest, ReadingKeepsEachLineAndRefusesEntriesThatLeaveTheProgramFolder) {
  fs::create_directory_symlink(Outside(), Prog() / "linked");
  Put("updates.lst",
      "[Updates]\n"
      "08.01.2001:Новая версия=+vidorra:vidorra;$Hypagen.vdp:Plugins\\Hypagen.vdp\n"
      "09.01.2001:Пусто=   \n"
      "   =+nokey:nokey\n"
      "10.01.2001:Чужой путь=+passwd:/etc/passwd\n"
      "11.01.2001:Наверх=-..\\..\\victim\n"
      "12.01.2001:Папка наверх=#new:..\n"
      "13.01.2001:Через ссылку=+x:linked\\x\n"
      "14.01.2001:Неизвестное=*anything:/etc/passwd;-old.txt:\n"
      "15.01.2001:Документ=@\\etc\\motd:\n"
      "16.01.2001:Дважды=+first:first.txt\n"
      "16.01.2001:Дважды=+second:second.txt\n"
      "17.01.2001 : Пробелы = \"+quoted:quoted.txt\"\n"
      "[Other]\n"
      "18.01.2001:Не тот раздел=+a:a\n");
  TUpdateList list(ProgramDir);
  ASSERT_TRUE(list.Read());
  EXPECT_EQ(list.Trust().Check, TManifestCheck::Missing) << "read, shown, but not trusted";
  std::vector<std::string> entries;
  for (const UpdateEntry& e : list.Entries())
    entries.push_back(U8(e.DateText + "|" + e.Description + "|") + OpsText(e.Ops));
  EXPECT_EQ(entries, (std::vector<std::string>{
                         "08.01.2001|Новая версия|[+|vidorra|vidorra][$|Hypagen.vdp|Plugins\\Hypagen.vdp]",
                         "14.01.2001|Неизвестное|[*|anything|/etc/passwd][-|old.txt|]",
                         "16.01.2001|Дважды|[+|first|first.txt]",
                         "16.01.2001|Дважды|[+|second|second.txt]",
                         "17.01.2001|Пробелы|[+|quoted|quoted.txt]",
                     }));
  EXPECT_EQ(list.Entries()[0].Date, Key(2001, 1, 8));
  ASSERT_EQ(list.Refused().size(), 5u);
  EXPECT_NE(list.Refused()[0].find("/etc/passwd"), std::string::npos);
  EXPECT_NE(list.Refused()[3].find("leads out"), std::string::npos);

  TUpdateList none(dir_.str() + "elsewhere/");
  EXPECT_FALSE(none.Read());
  EXPECT_TRUE(none.Entries().empty());
}

TEST_F(UpdateListTest, WorkTestFollowsFileDatesFoldersAndStagedCopies) {
  Put("same-day.txt", "x");
  Date("same-day.txt", 2001, 1, 8);
  Put("day-before.txt", "x");
  Date("day-before.txt", 2001, 1, 7);
  Put("~VDRUPD.TMP/staged.txt", "x");
  Put("~VDRUPD.TMP/Data/deep.txt", "x");
  Put("~VDRUPD.TMP/unlisted.txt", "x");
  Put("~VDRUPD.TMP/kept.txt", "x");
  Put("~VDRUPD.TMP/changed.txt", "changed after staging");
  Put("~VDRUPD.TMP/~VDRUPD.SUM", Sealed({{{"staged.txt", plat::Sha256Hex("x")}, {"Data/deep.txt", plat::Sha256Hex("x")}},
                                         {{"kept.txt", plat::Sha256Hex("x")}, {"changed.txt", plat::Sha256Hex("x")}}}));
  Put("old.txt", "x");
  fs::create_directories(Prog() / "Data" / "Have");
  fs::create_directory_symlink(Outside(), Prog() / "linked");
  Put("../outside/there.txt", "x");
  TUpdateList list(ProgramDir);
  EXPECT_FALSE(list.Read()) << "no list, but the staged files are known";
  const std::optional<int> day = Key(2001, 1, 8);
  const struct {
    UpdateOp op;
    std::optional<int> date;
    bool work;
  } cases[] = {
      {{'+', "f", "same-day.txt"}, day, false},
      {{'+', "f", "day-before.txt"}, day, true},
      {{'+', "f", "missing.txt"}, day, true},
      {{'$', "f", "day-before.txt"}, day, true},
      {{'$', "f", "staged.txt"}, day, false},  // missing locally, but already staged
      {{'$', "f", "DATA\\deep.txt"}, day, false},
      {{'$', "f", "unlisted.txt"}, day, true},  // there, but never verified: fetched again
      // An entry with a file changed after staging is not staged at all.
      {{'$', "f", "changed.txt"}, day, true},
      {{'$', "f", "kept.txt"}, day, true},
      {{'$', "f", "same-day.txt"}, day, false},
      {{'#', "Have", "Data"}, day, false},
      {{'#', "New", "Data"}, day, true},
      {{'#', "Data", ""}, day, false},  // no "\" before a name without parent
      {{'-', "old.txt", ""}, day, true},
      {{'-', "gone.txt", ""}, day, false},
      {{'-', "Data", ""}, day, false},  // a folder is no file
      {{'@', "old.txt", ""}, day, false},
      {{'?', "old.txt", ""}, day, false},
      // A date that does not read: the entry is newer than every file, so it is shown.
      {{'+', "f", "same-day.txt"}, std::nullopt, true},
      {{'$', "f", "staged.txt"}, std::nullopt, false},
      {{'#', "Have", "Data"}, std::nullopt, false},
      // Refused actions never count as work.
      {{'+', "f", "linked\\there.txt"}, day, false},
      {{'-', "..\\outside\\there.txt", ""}, day, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(list.OpHasWork(c.op, c.date), c.work)
        << c.op.Action << c.op.Argument << ":" << c.op.Path << (c.date ? "" : " (no date)");

  EXPECT_FALSE(list.HasWork(Entry("@old.txt:")));
  EXPECT_TRUE(list.HasWork(Entry("@old.txt:;+f:day-before.txt")));

  // A list that was not sealed here vouches for nothing.
  Put("~VDRUPD.TMP/~VDRUPD.SUM", FormatStagedManifest({{{"staged.txt", plat::Sha256Hex("x")}}}));
  TUpdateList unsealed(ProgramDir);
  unsealed.Read();
  EXPECT_TRUE(unsealed.OpHasWork({'$', "f", "staged.txt"}, day));
}

TEST_F(UpdateListTest, AnEntryIsCarriedOutInOrderAndStagesItsProgramFilesTogether) {
  Put("old.txt", "x");
  Put("fresh.txt", "keep");
  Date("fresh.txt", 2001, 1, 9);
  Put("readme.txt", "text");
  Put("tools/run.sh", "#!/bin/sh\n");
  fs::permissions(Prog() / "tools" / "run.sh", fs::perms::owner_exec, fs::perm_options::add);
  TUpdateList list(ProgramDir);
  TrustNames(list, {"fresh", "new", "vidorra", "region.vdl"});
  RecordingActions actions;
  const TUpdateRunResult result = list.CarryOut(
      Entry("#Sub:Data;-old.txt:;+fresh:fresh.txt;+new:Data\\Sub\\new.txt;$vidorra:vidorra;"
            "$region.vdl:Data\\Default\\region.vdl;@readme.txt:ignored;@tools\\run.sh:--quiet \"two words\";"
            "@www.example.org/news:;@HTTPS\\://example.org/a:;@missing.txt:"),
      actions);

  EXPECT_FALSE(result.Failed);
  EXPECT_TRUE(result.Staged);
  EXPECT_TRUE(fs::is_directory(Prog() / "Data" / "Sub"));
  EXPECT_FALSE(Exists("old.txt"));
  EXPECT_EQ(Get("fresh.txt"), "keep");  // not older than the entry: left alone
  EXPECT_EQ(Get("Data/Sub/new.txt"), "new");
  EXPECT_EQ(Get("~VDRUPD.TMP/vidorra"), "vidorra");
  // Staging makes the sub-folders the file needs, and lists what the updater may install,
  // as one entry.
  EXPECT_EQ(Get("~VDRUPD.TMP/Data/Default/region.vdl"), "region.vdl");
  EXPECT_EQ(StagedList(),
            (std::vector<TStagedEntry>{{{"Data/Default/region.vdl", plat::Sha256Hex("region.vdl")},
                                        {"vidorra", plat::Sha256Hex("vidorra")}}}));
  // Nobody may change a staged file but its owner.
  EXPECT_EQ(fs::status(Prog() / "~VDRUPD.TMP" / "vidorra").permissions() &
                (fs::perms::group_write | fs::perms::others_write),
            fs::perms::none);
  EXPECT_FALSE(Exists("Data/Default/region.vdl"));
  EXPECT_FALSE(Exists("~VDRUPD.NEW")) << "nothing waits after the entry";
  const std::string p = plat::ToFsPath(ProgramDir).string();
  EXPECT_EQ(actions.log, (std::vector<std::string>{
                             "get new -> " + p + "~VDRUPD.NEW/1",
                             "get vidorra -> " + p + "~VDRUPD.NEW/2",
                             "get region.vdl -> " + p + "~VDRUPD.NEW/3",
                             "open " + p + "readme.txt",
                             "start " + p + "tools/run.sh [--quiet \"two words\"]",
                             "address http://www.example.org/news",
                             "address HTTPS://example.org/a",
                             "refuse 08.01.2001:entry: \"@missing.txt:\": names nothing",
                             "register",
                         }));
}

// What one run stages is all the updater finds: whatever stood in the staging folder before
// the run (planted there, with lines of its own in a list not sealed here) is cleared at its
// first staging;
// each entry is listed as one, an entry that stages a file again joins the entry that staged
// it first, and the updater is registered once, when the run ends.
TEST_F(UpdateListTest, ARunListsItsOwnEntriesAndNothingItDidNotStage) {
  Put("~VDRUPD.TMP/planted.so", "planted");
  Put("~VDRUPD.TMP/Plugins/Evil.vdp", "planted plug-in");
  Put("~VDRUPD.TMP/~VDRUPD.SUM", FormatStagedManifest({{{"planted.so", plat::Sha256Hex("planted")},
                                                       {"Plugins/Evil.vdp", plat::Sha256Hex("planted plug-in")}}}));
  fs::create_symlink(Outside(), Stage() / "outlink");
  TUpdateList list(ProgramDir);
  TrustNames(list, {"vidorra", "region.vdl", "hosts", "help", "vidorra-fix", "late"});
  RecordingActions actions;
  TUpdateRun run(list, actions);

  EXPECT_TRUE(run.CarryOut(Entry("$vidorra:vidorra;$region.vdl:Data\\Default\\region.vdl")).Staged);
  EXPECT_FALSE(Exists("~VDRUPD.TMP/planted.so"));
  EXPECT_FALSE(Exists("~VDRUPD.TMP/Plugins"));
  EXPECT_FALSE(Exists("~VDRUPD.TMP/outlink"));
  EXPECT_TRUE(run.CarryOut(Entry("$hosts:hosts.lst")).Staged);
  EXPECT_TRUE(run.CarryOut(Entry("$help:help.txt;$vidorra-fix:vidorra")).Staged);
  // An entry that fails leaves what the run staged before as it was.
  plat::SetBeforeRenameHook([](const fs::path&, const fs::path& target) { return target.filename() != "~VDRUPD.SUM"; });
  EXPECT_TRUE(run.CarryOut(Entry("$late:late.txt")).Failed);
  plat::SetBeforeRenameHook(nullptr);
  EXPECT_EQ(std::count(actions.log.begin(), actions.log.end(), "register"), 0) << "not before the run ends";

  EXPECT_TRUE(run.End());
  EXPECT_TRUE(run.End());
  EXPECT_EQ(std::count(actions.log.begin(), actions.log.end(), "register"), 1);
  EXPECT_EQ(StagedList(),
            (std::vector<TStagedEntry>{
                {{"hosts.lst", plat::Sha256Hex("hosts")}},
                {{"Data/Default/region.vdl", plat::Sha256Hex("region.vdl")},
                 {"help.txt", plat::Sha256Hex("help")},
                 {"vidorra", plat::Sha256Hex("vidorra-fix")}},
            }));
  std::map<std::string, std::string> staged = Tree(Stage());
  staged.erase("~VDRUPD.SUM");
  EXPECT_EQ(staged, (std::map<std::string, std::string>{{"Data", "dir"},
                                                        {"Data/Default", "dir"},
                                                        {"Data/Default/region.vdl", "file:region.vdl"},
                                                        {"help.txt", "file:help"},
                                                        {"hosts.lst", "file:hosts"},
                                                        {"vidorra", "file:vidorra-fix"}}));
  EXPECT_EQ(Tree(Outside()).size(), 0u) << "a link in the staging folder goes, not what it names";

  RecordingActions next;
  TUpdateRun again(list, next);
  EXPECT_FALSE(again.End()) << "a run that staged nothing registers nothing";
  EXPECT_TRUE(next.log.empty());
}

// An entry whose "$" files cannot all be staged stages none of them, says why, and registers
// no updater: a folder that cannot be made, a file that cannot be moved in, a list of staged
// files that cannot be written.
TEST_F(UpdateListTest, AnEntryThatCannotStageAllItsFilesStagesNone) {
  const struct {
    const char* name;
    const char* value;
    bool listFails;
    const char* why;
  } cases[] = {
      {"a folder where a file of the entry stands", "$vidorra:vidorra;$x:Data;$y:Data\\y", false,
       "не удалось создать папку ~VDRUPD.TMP/Data"},
      {"a file where a folder of the entry stands", "$vidorra:vidorra;$y:Data\\y;$x:Data", false,
       "не удалось поместить файл в ~VDRUPD.TMP/Data"},
      {"the list of staged files", "$vidorra:vidorra;$x:x.bin", true, "не удалось записать список проверенных файлов"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Stage());
    TUpdateList list(ProgramDir);
    TrustNames(list, {"vidorra", "x", "y"});
    RecordingActions actions;
    if (c.listFails)
      plat::SetBeforeRenameHook([](const fs::path&, const fs::path& target) { return target.filename() != "~VDRUPD.SUM"; });
    const TUpdateRunResult result = list.CarryOut(Entry(c.value), actions);
    plat::SetBeforeRenameHook(nullptr);

    EXPECT_TRUE(result.Failed);
    EXPECT_FALSE(result.Staged);
    EXPECT_NE(result.Why.find(W(c.why)), std::string::npos) << U8(result.Why);
    EXPECT_EQ(std::count(actions.log.begin(), actions.log.end(), "register"), 0);
    for (const auto& [path, state] : Tree(Stage())) EXPECT_EQ(state, "dir") << path << " is staged";
    EXPECT_FALSE(Exists("~VDRUPD.NEW"));
  }
}

// A failed download, a file the publisher did not sign, a file that is not the one signed,
// or a stop: the run ends there, nothing more of the entry is fetched, none of its program
// files is staged and nothing is left waiting.
TEST_F(UpdateListTest, AnEntryThatFailsStagesNoneOfItsFiles) {
  const std::string p = plat::ToFsPath(ProgramDir).string();
  const struct {
    const char* name;
    const char* value;
    int stopAfter;
    const char* why;  // a part of the reason; empty for a failed download
    std::vector<std::string> log;
  } cases[] = {
      {"a failed download", "$vidorra:vidorra;$broken:broken;+never:never.txt", -1, "",
       {"get vidorra -> " + p + "~VDRUPD.NEW/1", "get broken -> " + p + "~VDRUPD.NEW/2"}},
      {"a file not signed", "$vidorra:vidorra;$stranger:stranger", -1, "не подписан",
       {"get vidorra -> " + p + "~VDRUPD.NEW/1", "get stranger -> " + p + "~VDRUPD.NEW/2",
        "refuse 08.01.2001:entry: " + W("файл \"stranger\" не подписан издателем")}},
      {"a file swapped after signing", "+swapped:swapped.txt;+never:never.txt", -1, "не тот",
       {"get swapped -> " + p + "~VDRUPD.NEW/1",
        "refuse 08.01.2001:entry: " + W("файл \"swapped\" не тот, что подписал издатель")}},
      {"a stop", "$vidorra:vidorra;+never:never.txt", 1, "", {"get vidorra -> " + p + "~VDRUPD.NEW/1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TUpdateList list(ProgramDir);
    Trust(list, std::map<std::string, std::string>{
                    {"vidorra", "vidorra"}, {"broken", "broken"}, {"never", "never"}, {"swapped", "signed bytes"}});
    RecordingActions actions;
    actions.failing = {"broken"};
    actions.stopAfter = c.stopAfter;
    const TUpdateRunResult result = list.CarryOut(Entry(c.value), actions);
    EXPECT_TRUE(result.Failed);
    EXPECT_FALSE(result.Staged);
    EXPECT_NE(result.Why.find(W(c.why)), std::string::npos) << U8(result.Why);
    EXPECT_EQ(actions.log, c.log);
    EXPECT_FALSE(Exists("~VDRUPD.TMP"));
    EXPECT_FALSE(Exists("~VDRUPD.NEW"));
    EXPECT_FALSE(Exists("swapped.txt"));
    EXPECT_FALSE(Exists("never.txt"));
  }
}

// Nothing at all of a list the publisher did not sign is carried out, not even a folder.
TEST_F(UpdateListTest, AnUntrustedListCarriesOutNothing) {
  Put("updates.lst", "[Updates]\n08.01.2001:entry=#Sub:;+x:x.txt\n");
  TUpdateList list(ProgramDir);
  ASSERT_TRUE(list.Read());
  RecordingActions actions;
  const TUpdateRunResult result = list.CarryOut(list.Entries().at(0), actions);
  EXPECT_TRUE(result.Failed);
  EXPECT_EQ(result.Why, list.TrustProblem());
  EXPECT_NE(U8(result.Why).find("не подписан"), std::string::npos) << U8(result.Why);
  ASSERT_EQ(actions.log.size(), 1u);
  EXPECT_EQ(actions.log[0].rfind("refuse ", 0), 0u);
  EXPECT_FALSE(Exists("Sub"));
}

// The folder may change between reading the list and carrying it out: the paths are checked
// again, and an entry with a refused action is not touched at all, not even its first,
// harmless actions. Entries whose paths were refused when read are refused here too.
TEST_F(UpdateListTest, CarryingOutChecksThePathsAgainAndTouchesNothingOfARefusedEntry) {
  Put("keep.txt", "keep");
  Put("../outside/victim.txt", "victim");
  Put("../outside/program", "#!/bin/sh\n");
  fs::permissions(Outside() / "program", fs::perms::owner_exec, fs::perm_options::add);
  fs::create_directories(Prog() / "Sub");
  TUpdateList list(ProgramDir);
  TrustNames(list, {"x"});
  const UpdateEntry later = Entry("#New:;-keep.txt:;+x:Sub\\x.txt");
  ASSERT_TRUE(list.HasWork(later));
  fs::remove(Prog() / "Sub");
  fs::create_directory_symlink(Outside(), Prog() / "Sub");

  const struct {
    const char* value;
  } cases[] = {
      {"#New:;-keep.txt:;+x:Sub\\x.txt"},
      {"-keep.txt:;-Sub\\victim.txt:"},
      {"+x:/etc/hostname"},
      {"$x:..\\outside\\x"},
      {"#evil:..\\.."},
      {"@Sub\\program:"},
      {"@..\\outside\\program:"},
      {"@/bin/sh:-c \"touch pwned\""},
      {"@file\\:///etc/passwd:"},
      {"@javascript\\:alert(1):"},
      {"-~VDRUPD.TMP\\x:"},
      {"+x:~VDRUPD.NEW\\1"},
  };
  const auto before = Tree(dir_.path());
  for (const auto& c : cases) {
    RecordingActions actions;
    const TUpdateRunResult result = list.CarryOut(Entry(c.value), actions);
    EXPECT_FALSE(result.Failed) << c.value;
    EXPECT_FALSE(result.Staged) << c.value;
    ASSERT_EQ(actions.log.size(), 1u) << c.value;
    EXPECT_EQ(actions.log[0].rfind("refuse ", 0), 0u) << c.value << ": " << actions.log[0];
  }
  EXPECT_EQ(Tree(dir_.path()), before);
}

// A "$" or "+" path that the folder changed under while the entry ran (here during its first
// download) fails the entry and the run like a failed download: nothing of the entry is
// staged, the updater is not registered, and why is said.
TEST_F(UpdateListTest, APathRefusedOnTheWayFailsTheEntryAndStagesNothingOfIt) {
  const struct {
    const char* name;
    const char* value;
    const char* meddled;  // made a link out of the program folder during the download
    const char* path;     // named in the reason
    const char* logged;   // a part of the refusal on standard error
  } cases[] = {
      {"a staged file's folder", "$vidorra:vidorra;$x:Sub\\x.txt", "Sub", "Sub\\x.txt", "leads out"},
      {"a file's folder in place", "$vidorra:vidorra;+x:Sub\\x.txt", "Sub", "Sub\\x.txt", "leads out"},
      {"the staging folder", "$vidorra:vidorra;$x:x.txt", "~VDRUPD.TMP", "x.txt", "staging folder that is a link"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Stage());
    fs::remove_all(Prog() / "Sub");
    fs::create_directories(Prog() / "Sub");
    TUpdateList list(ProgramDir);
    TrustNames(list, {"vidorra", "x"});
    const UpdateEntry entry = Entry(c.value);
    ASSERT_TRUE(list.HasWork(entry));
    RecordingActions actions;
    actions.meanwhile = [&](const std::string& name) {
      if (name != "vidorra") return;
      fs::remove_all(Prog() / c.meddled);
      fs::create_directory_symlink(Outside(), Prog() / c.meddled);
    };
    TUpdateRun run(list, actions);
    const TUpdateRunResult result = run.CarryOut(entry);

    EXPECT_TRUE(result.Failed);
    EXPECT_FALSE(result.Staged);
    EXPECT_EQ(result.Why, W("папка программы изменилась во время обновления: путь \"") + c.path +
                              W("\" больше нельзя использовать"));
    EXPECT_FALSE(run.End());
    EXPECT_EQ(std::count(actions.log.begin(), actions.log.end(), "register"), 0);
    ASSERT_EQ(actions.log.size(), 2u);
    EXPECT_EQ(actions.log[1].rfind("refuse 08.01.2001:entry: \"", 0), 0u) << actions.log[1];
    EXPECT_NE(actions.log[1].find(c.logged), std::string::npos) << actions.log[1];
    EXPECT_TRUE(Tree(Outside()).empty()) << "nothing went through the link";
    fs::remove(Prog() / c.meddled);
    for (const auto& [path, state] : Tree(Prog())) EXPECT_EQ(path.rfind("~VDRUPD", 0), std::string::npos) << path;
  }
}

// A second run before the next logon keeps what this installation staged and can still
// vouch for: the entries of a list sealed here whose every file is still as it was staged.
// They stay hidden from the list, the next staging lists them with its own, and only what
// cannot be recognised goes: a planted file, an entry with a file changed or gone, a list
// that was added to, sealed with another key, or is gone.
TEST_F(UpdateListTest, ASecondRunKeepsWhatThisInstallationStagedAndCanStillVouchFor) {
  const TStagedEntry program = {{"Data/Default/region.vdl", plat::Sha256Hex("region.vdl")},
                                {"vidorra", plat::Sha256Hex("vidorra")}};
  const TStagedEntry hosts = {{"hosts.lst", plat::Sha256Hex("hosts")}};
  const struct {
    const char* name;
    std::function<void()> meddle;
    bool programKept, hostsKept;
  } cases[] = {
      {"nothing changed", [] {}, true, true},
      {"a file planted", [this] { Put("~VDRUPD.TMP/Plugins/Evil.vdp", "planted"); }, true, true},
      {"a file of an entry changed", [this] { Put("~VDRUPD.TMP/Data/Default/region.vdl", "swapped"); }, false, true},
      {"a file of an entry gone", [this] { fs::remove(Stage() / "vidorra"); }, false, true},
      {"a line added to the list",
       [this] {
         std::string text = Get("~VDRUPD.TMP/~VDRUPD.SUM");
         Put("~VDRUPD.TMP/~VDRUPD.SUM", text.insert(text.rfind("seal "), plat::Sha256Hex("p") + " Plugins/Evil.vdp\n"));
       },
       false, false},
      {"the list sealed with another key", [] { fs::remove(plat::SecretKeyPath()); }, false, false},
      {"the list gone", [this] { fs::remove(Stage() / "~VDRUPD.SUM"); }, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Stage());
    const UpdateEntry programEntry = Entry("$vidorra:vidorra;$region.vdl:Data\\Default\\region.vdl");
    const UpdateEntry hostsEntry = Entry("$hosts:hosts.lst");
    {
      TUpdateList list(ProgramDir);
      TrustNames(list, {"vidorra", "region.vdl", "hosts", "help"});
      RecordingActions first;
      TUpdateRun run(list, first);
      ASSERT_TRUE(run.CarryOut(programEntry).Staged);
      ASSERT_TRUE(run.CarryOut(hostsEntry).Staged);
      ASSERT_TRUE(run.End());
    }
    c.meddle();

    TUpdateList list(ProgramDir);
    TrustNames(list, {"vidorra", "region.vdl", "hosts", "help"});
    EXPECT_EQ(list.HasWork(programEntry), !c.programKept);
    EXPECT_EQ(list.HasWork(hostsEntry), !c.hostsKept);
    RecordingActions second;
    TUpdateRun run(list, second);
    ASSERT_TRUE(run.CarryOut(Entry("$help:help.txt")).Staged);
    EXPECT_TRUE(run.End());

    std::vector<TStagedEntry> listed;
    std::map<std::string, std::string> files;
    if (c.programKept) {
      listed.push_back(program);
      files.insert({{"Data", "dir"}, {"Data/Default", "dir"}, {"Data/Default/region.vdl", "file:region.vdl"},
                    {"vidorra", "file:vidorra"}});
    }
    if (c.hostsKept) {
      listed.push_back(hosts);
      files.insert({"hosts.lst", "file:hosts"});
    }
    listed.push_back({{"help.txt", plat::Sha256Hex("help")}});
    files.insert({"help.txt", "file:help"});
    EXPECT_EQ(StagedList(), listed);
    std::map<std::string, std::string> staged = Tree(Stage());
    staged.erase("~VDRUPD.SUM");
    std::erase_if(staged, [&files](const auto& f) { return f.second == "dir" && !files.contains(f.first); });
    EXPECT_EQ(staged, files);

    TUpdateList after(ProgramDir);
    TrustNames(after, {"vidorra", "region.vdl", "hosts", "help"});
    EXPECT_EQ(after.HasWork(programEntry), !c.programKept);
    EXPECT_EQ(after.HasWork(hostsEntry), !c.hostsKept);
  }
}

// Where names cannot be swapped, an entry that stages a file again and then fails brings the
// file an earlier entry staged under that name back, and the list still vouches for it.
TEST_F(UpdateListTest, WhereNamesCannotBeSwappedAFailedStagingKeepsTheEarlierStagedFile) {
  TUpdateList list(ProgramDir);
  TrustNames(list, {"vidorra", "vidorra-fix", "zz"});
  RecordingActions actions;
  TUpdateRun run(list, actions);
  const TNoNameSwaps noSwaps([](const std::string&, const std::string& to) { return to == "zz.txt"; });
  ASSERT_TRUE(run.CarryOut(Entry("$vidorra:vidorra")).Staged);

  const TUpdateRunResult result = run.CarryOut(Entry("$vidorra-fix:vidorra;$zz:zz.txt"));
  EXPECT_TRUE(result.Failed);
  EXPECT_NE(result.Why.find(W("не удалось поместить файл в ~VDRUPD.TMP/zz.txt")), std::string::npos) << U8(result.Why);
  EXPECT_EQ(Get("~VDRUPD.TMP/vidorra"), "vidorra");
  EXPECT_EQ(StagedList(), (std::vector<TStagedEntry>{{{"vidorra", plat::Sha256Hex("vidorra")}}}));
  std::map<std::string, std::string> staged = Tree(Stage());
  staged.erase("~VDRUPD.SUM");
  EXPECT_EQ(staged, (std::map<std::string, std::string>{{"vidorra", "file:vidorra"}})) << "nothing is left aside";
  EXPECT_TRUE(run.End());
}
