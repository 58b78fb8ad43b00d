/*
 * Checks how a string or path becomes a URL to open, a program to start or a refusal. Most tests
 * write files under the work folder of a temporary directory, name them relative to it and let a
 * ScopedShellRecorder collect the calls, which are then compared in order. One test does without
 * the recorder and starts a real script. The death test at the end checks that opening a link with
 * no recorder in place aborts.
 */
#include "Shell.h"

#include <QDir>
#include <QFile>
#include <filesystem>

#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "TempDir.h"

using namespace plat;

namespace {

class Shell : public IsolatedTest {
 protected:
  // Expected paths are built from the current folder, which has to be the work folder of dir_:
  // what a test writes as work/local is Here("local").
  QString Here(const QString& rel) const { return QDir::current().absoluteFilePath(rel); }
};

}  // namespace

TEST_F(Shell, TargetsAreAddressesOrFilesAsTheWindowsShellReadsThem) {
  dir_.Write("work/Docs/Readme.TXT", "x");
  dir_.Write("work/www.local", "x");
  const std::pair<QString, QUrl> cases[] = {
      {QStringLiteral("http://example.org/a?b=1"), QUrl(QStringLiteral("http://example.org/a?b=1"))},
      {QStringLiteral("  https://example.org  "), QUrl(QStringLiteral("https://example.org"))},
      {QStringLiteral("mailto:info@example.org"), QUrl(QStringLiteral("mailto:info@example.org"))},
      {QStringLiteral("www.example.org"), QUrl(QStringLiteral("http://www.example.org"))},
      {QStringLiteral("FTP.example.org/pub"), QUrl(QStringLiteral("ftp://FTP.example.org/pub"))},
      // Files: Windows separators and another letter case find the file; a file wins over
      // the "www." reading.
      {QStringLiteral("docs\\readme.txt"), QUrl::fromLocalFile(Here(QStringLiteral("Docs/Readme.TXT")))},
      {QStringLiteral("www.local"), QUrl::fromLocalFile(Here(QStringLiteral("www.local")))},
      {QStringLiteral("Docs"), QUrl::fromLocalFile(Here(QStringLiteral("Docs")))},
      // Nothing to open: a drive path, a missing file, blanks.
      {QStringLiteral("C:\\Program Files\\x.exe"), QUrl()},
      {QStringLiteral("missing.txt"), QUrl()},
      {QStringLiteral("   "), QUrl()},
  };
  for (const auto& [target, expected] : cases) EXPECT_EQ(ShellTargetUrl(target), expected) << target.toStdString();
}

TEST_F(Shell, OpenHandsTheUrlToTheDesktopAndRefusesNothing) {
  ScopedShellRecorder recorder;
  EXPECT_TRUE(ShellOpen(QStringLiteral("www.example.org")));
  EXPECT_FALSE(ShellOpen(QStringLiteral("no such file.txt")));
  EXPECT_FALSE(ShellOpen(QString()));
  // From here the recorder reports failure, and ShellOpen has to hand that on as its own result.
  recorder.SetResult(false);
  EXPECT_FALSE(ShellOpen(QStringLiteral("http://example.org")));
  // Two of the four calls reach the recorder: the first one and the one it was told to fail. The
  // missing file and the null string are refused before that.
  ASSERT_EQ(recorder.Calls().size(), 2u);
  EXPECT_EQ(recorder.Calls()[0].kind, ShellCall::Kind::OpenUrl);
  EXPECT_EQ(recorder.Calls()[0].target, QStringLiteral("www.example.org"));
  EXPECT_EQ(recorder.Calls()[0].url, QUrl(QStringLiteral("http://www.example.org")));
}

TEST_F(Shell, ProgramsAreResolvedAndArgumentsPassedAsTheyAre) {
  dir_.Write("work/Tools/Run.sh", "#!/bin/sh\n");
  dir_.Write("work/local", "#!/bin/sh\n");
  // Writing a file inside it creates the folder Sub, which the first start names as "sub" for its
  // working folder.
  dir_.Write("work/Sub/x", "");
  ScopedShellRecorder recorder;
  // Each of these would change if a shell read it: the blank would split the first, the others
  // would run commands. The recorded list has to equal this one.
  const QStringList tricky = {QStringLiteral("a b"), QStringLiteral("; rm -rf ."), QStringLiteral("$(touch x)")};
  EXPECT_TRUE(StartProgram(QStringLiteral("tools\\run.sh"), tricky, QStringLiteral("sub")));
  EXPECT_TRUE(StartProgram(QStringLiteral("local")));
  EXPECT_TRUE(StartProgram(QStringLiteral("xdg-open"), {}, QStringLiteral("/tmp")));
  EXPECT_FALSE(StartProgram(QStringLiteral("  ")));

  const auto& calls = recorder.Calls();
  // The blank program name is refused without a record, so four starts leave three calls.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].kind, ShellCall::Kind::StartProgram);
  EXPECT_EQ(calls[0].program, Here(QStringLiteral("Tools/Run.sh")));
  EXPECT_EQ(calls[0].args, tricky);
  EXPECT_EQ(calls[0].workingDir, Here(QStringLiteral("Sub")));
  EXPECT_EQ(calls[1].program, Here(QStringLiteral("local")));  // the current folder comes first
  // No working folder was given, so the current one is expected.
  EXPECT_EQ(calls[1].workingDir, QDir::currentPath());
  EXPECT_EQ(calls[2].program, QStringLiteral("xdg-open"));  // left to PATH
  EXPECT_EQ(calls[2].workingDir, QStringLiteral("/tmp"));
}

TEST(ShellParameters, SplitLikeACommandLineWithoutAShell) {
  // Quotes group words and are dropped, while ";", "$", backquotes and "|" are plain characters:
  // the second text gives five arguments. Text of blanks gives an empty list, not one empty
  // argument.
  const std::pair<QString, QStringList> cases[] = {
      {QStringLiteral("-x \"two words\" last"), {QStringLiteral("-x"), QStringLiteral("two words"), QStringLiteral("last")}},
      {QStringLiteral("a;b $HOME `id` | c"),
       {QStringLiteral("a;b"), QStringLiteral("$HOME"), QStringLiteral("`id`"), QStringLiteral("|"), QStringLiteral("c")}},
      {QStringLiteral("   "), {}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(SplitParameters(text), expected) << text.toStdString();
}

TEST_F(Shell, ExecuteOpenStartsProgramsAndOpensDocuments) {
  dir_.Write("work/player", "#!/bin/sh\n");
  // player gets the execute bit and notes.txt does not; the first is expected to be started, the
  // second to be opened as a document.
  std::filesystem::permissions(dir_ / "work/player", std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
  dir_.Write("work/notes.txt", "x");
  ScopedShellRecorder recorder;
  EXPECT_TRUE(ShellExecuteOpen(QStringLiteral("player"), QStringLiteral("\"My Song.wav\" -q"), QString()));
  EXPECT_TRUE(ShellExecuteOpen(QStringLiteral("notes.txt"), QStringLiteral("ignored")));
  EXPECT_TRUE(ShellExecuteOpen(QStringLiteral("https://example.org")));
  // There is no gedit in the work folder, yet a bare name is still passed on as a program. A
  // missing name with a folder in it, as in the next call, is refused.
  EXPECT_TRUE(ShellExecuteOpen(QStringLiteral("gedit"), QStringLiteral("a.txt")));
  EXPECT_FALSE(ShellExecuteOpen(QStringLiteral("folder\\missing.exe")));

  const auto& calls = recorder.Calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].kind, ShellCall::Kind::StartProgram);
  EXPECT_EQ(calls[0].program, Here(QStringLiteral("player")));
  // The extra parentheses keep the preprocessor from taking the comma inside the braces as one
  // between macro arguments.
  EXPECT_EQ(calls[0].args, (QStringList{QStringLiteral("My Song.wav"), QStringLiteral("-q")}));
  EXPECT_EQ(calls[1].kind, ShellCall::Kind::OpenUrl);
  EXPECT_EQ(calls[1].url, QUrl::fromLocalFile(Here(QStringLiteral("notes.txt"))));
  EXPECT_EQ(calls[2].url, QUrl(QStringLiteral("https://example.org")));
  EXPECT_EQ(calls[3].kind, ShellCall::Kind::StartProgram);
  EXPECT_EQ(calls[3].program, QStringLiteral("gedit"));
}

// A file already resolved goes on by its path as it stands: a folder whose name the program's
// code page cannot spell ("ü") leads to that file, not to a neighbour named with "?" or in
// another letter case; a name Qt cannot hand back to the system unchanged starts nothing.
TEST_F(Shell, ExecuteFileTakesThePathAsItStands) {
  namespace fs = std::filesystem;
  const fs::path work = dir_ / "work";
  // The three folders hold the same files, so a path that lost or folded a character would still
  // lead to a file, only the wrong one. Comparing the full paths below shows the difference.
  for (const char* folder : {"Zürich", "Z?rich", "ZÜRICH"}) {
    fs::create_directories(work / folder);
    dir_.Write(std::string("work/") + folder + "/run", "#!/bin/sh\n");
    fs::permissions(work / folder / "run", fs::perms::owner_all);
    dir_.Write(std::string("work/") + folder + "/notes.txt", "x");
  }
  // The byte 0xFC never occurs in valid UTF-8, so converting this name to a QString and back
  // cannot give the same bytes.
  const fs::path notUtf8 = work / "Z\xFCrich";
  fs::create_directories(notUtf8);
  dir_.Write("work/Z\xFCrich/run", "#!/bin/sh\n");
  fs::permissions(notUtf8 / "run", fs::perms::owner_all);

  ScopedShellRecorder recorder;
  const fs::path here = work / "Zürich";
  EXPECT_TRUE(ShellExecuteFile(here / "run", QStringLiteral("--one \"two words\""), here));
  EXPECT_TRUE(ShellExecuteFile(here / "notes.txt", QStringLiteral("ignored")));
  EXPECT_FALSE(ShellExecuteFile(here / "missing"));
  EXPECT_FALSE(ShellExecuteFile(notUtf8 / "run"));
  // Here the file itself is fine and only the working folder cannot be spelled; that alone has to
  // stop the start.
  EXPECT_FALSE(ShellExecuteFile(here / "run", {}, notUtf8));

  const auto& calls = recorder.Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].kind, ShellCall::Kind::StartProgram);
  EXPECT_EQ(calls[0].program.toStdString(), (here / "run").string());
  EXPECT_EQ(calls[0].args, (QStringList{QStringLiteral("--one"), QStringLiteral("two words")}));
  EXPECT_EQ(calls[0].workingDir.toStdString(), here.string());
  EXPECT_EQ(calls[1].kind, ShellCall::Kind::OpenUrl);
  EXPECT_EQ(calls[1].url.toLocalFile().toStdString(), (here / "notes.txt").string());
}

// A real start: the program gets each argument whole, and nothing in them is run.
TEST_F(Shell, RealStartPassesArgumentsUntouched) {
  // The script writes one line for each argument it gets, so an argument split at its blank would
  // show up as two lines.
  dir_.Write("work/my prog.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > args.out\n");
  std::filesystem::permissions(dir_ / "work/my prog.sh", std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
  const QStringList args = {QStringLiteral("two words"), QStringLiteral("$(touch pwned)"), QStringLiteral("; touch pwned2")};
  ASSERT_TRUE(StartProgram(QStringLiteral("my prog.sh"), args, QStringLiteral(".")));
  const std::string expected = "two words\n$(touch pwned)\n; touch pwned2\n";
  // The program writes its file some time after StartProgram returns, so the full text is waited
  // for. The result of the wait is not used: the comparison below decides, and prints what was
  // found.
  WaitUntil([&] { return dir_.Read("work/args.out") == expected; });
  EXPECT_EQ(dir_.Read("work/args.out"), expected);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "work/pwned"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "work/pwned2"));
}

TEST(ShellDeathTest, OpeningOffscreenWithoutARecorderAborts) {
  // This style runs the test binary anew for the child instead of only forking, which matters in a
  // process that may already have threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Cleared first, so that a value inherited from the environment cannot lift the check this test
  // relies on.
  unsetenv("VIDORRA_ALLOW_OFFSCREEN_DIALOGS");
  // The text is matched against what the child writes to stderr, so dying for another reason does
  // not pass.
  EXPECT_DEATH(ShellOpen(QStringLiteral("http://example.org")), "nobody to answer");
}
