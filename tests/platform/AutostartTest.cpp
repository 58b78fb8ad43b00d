/*
 * Drives the autostart functions against real entry files under dir_ and checks both sides of the
 * format. Most write tests look at the raw text through Line and at the program path ReadAutostart
 * parses back. The reading test does the reverse, placing hand-written entries for the parser. Run
 * and RunOnce are separate files, so a change to one must leave the other alone.
 */
#include "Autostart.h"

#include <gtest/gtest.h>

#include "Canary.h"
#include "Encoding.h"
#include "TempDir.h"
#include "TextFile.h"

namespace fs = std::filesystem;
using plat::AutostartKind;

namespace {

class AutostartTest : public IsolatedTest {
 protected:
  // The value of one key of the entry as the file holds it.
  std::string Line(AutostartKind kind, std::string_view key) const {
    const auto text = plat::ReadWholeFile(plat::AutostartFile(kind));
    // The bracketed texts stand in for a value, so a failed comparison shows whether the file or
    // the key was absent.
    if (!text) return "<no file>";
    // Groups are ignored and the first match wins. Including the "=" keeps a key from matching a
    // longer one that begins with it.
    for (const auto& line : plat::SplitLines(*text))
      if (line.starts_with(std::string(key) + "=")) return line.substr(key.size() + 1);
    return "<no " + std::string(key) + ">";
  }
};

TEST_F(AutostartTest, EntriesLiveInTheAutostartFolder) {
  EXPECT_EQ(plat::AutostartFile(AutostartKind::Run), dir_ / "config/autostart/vidorra.desktop");
  EXPECT_EQ(plat::AutostartFile(AutostartKind::RunOnce), dir_ / "config/autostart/vidorra-updater.desktop");
}

// The Exec line is written by hand from the desktop entry rules: the path is one quoted
// argument ('"', '`', '$', '\' escaped inside it, '%' doubled), and the whole value then takes
// the string escapes (so each of those backslashes is doubled again).
TEST_F(AutostartTest, ExecLineQuotesEveryAwkwardPath) {
  struct Case {
    std::string program;
    std::string exec;
    std::string path;
  };
  // Path is the program's parent folder and takes only the string escapes, so 100%u keeps one
  // percent sign there but has two in Exec. The backslash in back\slash becomes two inside the
  // quoted argument, then four in the value. The last program is Windows-1251 while the file holds
  // UTF-8.
  const std::vector<Case> cases = {
      {"/opt/vidorra/vidorra", R"("/opt/vidorra/vidorra")", "/opt/vidorra"},
      {"/home/u/My Programs/vidorra", R"("/home/u/My Programs/vidorra")", "/home/u/My Programs"},
      {R"(/tmp/a"b/vidorra)", R"("/tmp/a\\"b/vidorra")", R"(/tmp/a"b)"},
      {"/tmp/$(touch x)/vidorra", R"("/tmp/\\$(touch x)/vidorra")", "/tmp/$(touch x)"},
      {"/tmp/`id`/vidorra", R"("/tmp/\\`id\\`/vidorra")", "/tmp/`id`"},
      {R"(/tmp/back\slash)", R"("/tmp/back\\\\slash")", "/tmp"},
      {"/tmp/100%u/vidorra", R"("/tmp/100%%u/vidorra")", "/tmp/100%u"},
      {"/tmp/a;b&c|d>e/vidorra", R"("/tmp/a;b&c|d>e/vidorra")", "/tmp/a;b&c|d>e"},
      {"/tmp/two\nlines/vidorra", R"("/tmp/two\nlines/vidorra")", R"(/tmp/two\nlines)"},
      {W1251("/tmp/Программы/vidorra"), "\"/tmp/Программы/vidorra\"", "/tmp/Программы"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    // Each case overwrites the same Run entry, so a failed write must stop the test before the
    // reads see the previous case's text.
    ASSERT_TRUE(plat::WriteAutostart(AutostartKind::Run, c.program));
    EXPECT_EQ(Line(AutostartKind::Run, "Exec"), c.exec);
    EXPECT_EQ(Line(AutostartKind::Run, "Path"), c.path);
    EXPECT_EQ(plat::ReadAutostart(AutostartKind::Run), c.program);
  }
}

TEST_F(AutostartTest, WorkingFolderAndKindsAreKeptApart) {
  ASSERT_TRUE(plat::WriteAutostart(AutostartKind::RunOnce, "/opt/v/updater", " /srv/with\\back"));
  // An explicit folder replaces the program's parent. Its leading blank is written as \s, and its
  // backslash is doubled.
  EXPECT_EQ(Line(AutostartKind::RunOnce, "Path"), R"(\s/srv/with\\back)");
  EXPECT_EQ(Line(AutostartKind::RunOnce, "Type"), "Application");
  EXPECT_EQ(plat::ReadAutostart(AutostartKind::RunOnce), "/opt/v/updater");
  EXPECT_FALSE(plat::ReadAutostart(AutostartKind::Run));
}

TEST_F(AutostartTest, DeleteRemovesTheEntryAndAMissingOneIsNoError) {
  // Nothing has been written yet, so this covers deleting an entry that never existed; the last
  // line covers one already deleted.
  EXPECT_TRUE(plat::DeleteAutostart(AutostartKind::Run));
  ASSERT_TRUE(plat::WriteAutostart(AutostartKind::Run, "/opt/v/vidorra"));
  ASSERT_TRUE(plat::WriteAutostart(AutostartKind::RunOnce, "/opt/v/updater"));
  EXPECT_TRUE(plat::DeleteAutostart(AutostartKind::Run));
  EXPECT_FALSE(fs::exists(plat::AutostartFile(AutostartKind::Run)));
  EXPECT_FALSE(plat::ReadAutostart(AutostartKind::Run));
  EXPECT_TRUE(fs::exists(plat::AutostartFile(AutostartKind::RunOnce)));
  EXPECT_TRUE(plat::DeleteAutostart(AutostartKind::Run));
}

// An entry that is a link - to a file of the user's, or to another program's entry - is
// replaced by the program's own entry; what the link named stays as it was.
TEST_F(AutostartTest, WritingAnEntryReplacesALinkInItsPlace) {
  for (const AutostartKind kind : {AutostartKind::Run, AutostartKind::RunOnce}) {
    const TCanary canary(dir_ / (kind == AutostartKind::Run ? "home" : "other-entry"));
    canary.LinkFrom(plat::AutostartFile(kind));
    ASSERT_TRUE(plat::WriteAutostart(kind, "/opt/Vidorra/vidorra"));
    EXPECT_TRUE(canary.Unchanged());
    EXPECT_TRUE(IsRegularFile(plat::AutostartFile(kind)));
    EXPECT_EQ(plat::ReadAutostart(kind), "/opt/Vidorra/vidorra");
    // Deleting removes the entry, never what a link named.
    canary.LinkFrom(plat::AutostartFile(kind));
    EXPECT_TRUE(plat::DeleteAutostart(kind));
    // symlink_status examines the link itself. A plain exists would follow it and report a
    // dangling link as gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(plat::AutostartFile(kind))));
    EXPECT_TRUE(canary.Unchanged());
  }
}

TEST_F(AutostartTest, PathsThatCannotBeWrittenAreRefused) {
  EXPECT_FALSE(plat::WriteAutostart(AutostartKind::Run, ""));
  // A line break in a path has an escape and is accepted above, but this control character is
  // refused, and no file is left behind.
  EXPECT_FALSE(plat::WriteAutostart(AutostartKind::Run, "/tmp/bell\x07/vidorra"));
  EXPECT_FALSE(fs::exists(plat::AutostartFile(AutostartKind::Run)));
}

TEST_F(AutostartTest, ReadsEntriesWrittenByOthers) {
  struct Case {
    std::string exec;
    std::optional<std::string> program;
  };
  // Arguments after the program are dropped. In the third case the string escapes go first,
  // turning \s into a blank and four backslashes into two; unquoting then leaves one. An unclosed
  // quote gives no program.
  const std::vector<Case> cases = {
      {"/usr/bin/vidorra --minimized %U", "/usr/bin/vidorra"},
      {R"("/opt/my app/vidorra" MINIMIZED)", "/opt/my app/vidorra"},
      {R"(\s"/opt/x\\\\y" a)", R"(/opt/x\y)"},
      {R"("/opt/unterminated)", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exec);
    // The Exec in the other group is a decoy, and the real one has blanks around its "=".
    dir_.Write("config/autostart/vidorra.desktop",
               "# comment\n[Other Group]\nExec=wrong\n[Desktop Entry]\nName=x\nExec = " + c.exec + "\n");
    EXPECT_EQ(plat::ReadAutostart(AutostartKind::Run), c.program);
  }
}

}  // namespace
