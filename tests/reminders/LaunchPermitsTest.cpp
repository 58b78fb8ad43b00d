// Answers about files that came from elsewhere, as the settings store keeps them: bound to
// the file the path leads to and its bytes, for the launches of reminders in particular.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "FilePermits.h"
#include "LaunchPermits.h"
#include "Registry.h"
#include "Settings.h"
#include "TempDir.h"
#include "TextFile.h"

namespace fs = std::filesystem;

namespace {

void WriteScript(const fs::path& file, const std::string& body) {
  if (file.has_parent_path()) fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::trunc) << "#!/bin/sh\n" << body << "\n";
  fs::permissions(file, fs::perms::owner_all);
}

}  // namespace

class FilePermitsTest : public IsolatedTest {};

// An answer holds while the path leads to the same file with the same bytes; a file rewritten,
// a link pointed elsewhere (even at a copy with the same bytes) or an answer kept in the old
// form reads as never given. Refusals are bound the same way.
TEST_F(FilePermitsTest, AnAnswerHoldsOnlyForTheFileAndBytesItWasGivenFor) {
  const TFilePermits permits("Test\\Permits", "test");
  struct Case {
    const char* name;
    bool allowed;
    std::function<void()> change;  // after the answer
    TPermitVerdict expected;
  };
  const Case cases[] = {
      {"as it was", true, [] {}, TPermitVerdict::Allowed},
      {"refused as it was", false, [] {}, TPermitVerdict::Refused},
      {"rewritten", true, [] { WriteScript("tools/run.sh", "echo other"); }, TPermitVerdict::Unasked},
      {"refused, then rewritten", false, [] { WriteScript("tools/run.sh", "echo other"); }, TPermitVerdict::Unasked},
      {"rewritten with the same bytes", true, [] { WriteScript("tools/run.sh", "echo one"); }, TPermitVerdict::Allowed},
      {"link pointed at a copy",
       true,
       [] {
         fs::remove("tools/link.sh");
         fs::create_symlink("copy.sh", "tools/link.sh");
       },
       TPermitVerdict::Unasked},
      {"link pointed at nothing",
       true,
       [] {
         fs::remove("tools/link.sh");
         fs::create_symlink("gone.sh", "tools/link.sh");
       },
       TPermitVerdict::Unasked},
      {"kept in the old form",
       true,
       [] {
         plat::TRegistry reg;
         ASSERT_TRUE(reg.OpenKey(std::string(kRegistryKey) + "\\Test\\Permits", true));
         for (const std::string& name : reg.GetValueNames()) ASSERT_TRUE(reg.WriteBool(name, true));
         ASSERT_TRUE(reg.CloseKey());
       },
       TPermitVerdict::Unasked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteScript("tools/run.sh", "echo one");
    WriteScript("tools/copy.sh", "echo one");
    fs::remove("tools/link.sh");
    fs::create_symlink("run.sh", "tools/link.sh");
    plat::TRegistry().DeleteKey(std::string(kRegistryKey) + "\\Test");

    const TFileIdentity asked = FileIdentityOf("tools/link.sh");
    ASSERT_TRUE(asked.Exists());
    EXPECT_EQ(asked.Real, fs::canonical("tools/run.sh"));
    ASSERT_TRUE(permits.Remember("subject", asked, c.allowed));
    c.change();
    EXPECT_EQ(permits.Verdict("subject", FileIdentityOf("tools/link.sh")), c.expected);
    // Another subject about the same file was never answered.
    EXPECT_EQ(permits.Verdict("other subject", FileIdentityOf("tools/link.sh")), TPermitVerdict::Unasked);
  }
  // The store names neither the file nor its bytes.
  const auto store = plat::ReadWholeFile(plat::DefaultRegistryPath());
  ASSERT_TRUE(store);
  EXPECT_EQ(store->find("run.sh"), std::string::npos);
  EXPECT_EQ(store->find(FileIdentityOf("tools/run.sh").Sha256), std::string::npos);
}

class LaunchPermitsTest : public IsolatedTest {};

// A bare program name is what the search path finds now: the question shows that file, the
// answer is bound to it, and another file found there later is asked about again.
TEST_F(LaunchPermitsTest, ABareNameIsBoundToTheFileTheSearchPathFinds) {
  const fs::path first = fs::current_path() / "first";
  const fs::path second = fs::current_path() / "second";
  WriteScript(second / "mytool", "echo second");
  // A relative folder of the search path would make the current folder's files programs.
  WriteScript("relative/mytool", "echo relative");
  // Not executable: passed over.
  fs::create_directories(first);
  std::ofstream(first / "mytool") << "text";
  fs::permissions(first / "mytool", fs::perms::owner_read | fs::perms::owner_write);
  const ScopedEnv path("PATH", "relative:" + first.string() + "::" + second.string());

  const TLaunchTarget target = LaunchTargetOf("mytool - --one \"two words\"");
  EXPECT_EQ(target.Program, second / "mytool");
  EXPECT_EQ(target.Parameters, "--one \"two words\"");
  EXPECT_EQ(target.File, FileIdentityOf(second / "mytool"));
  EXPECT_EQ(LaunchVerdict(target), TLaunchVerdict::Unasked);
  ASSERT_TRUE(RememberLaunch(target, true));
  EXPECT_EQ(LaunchVerdict("mytool - --one \"two words\""), TLaunchVerdict::Allowed);
  EXPECT_EQ(LaunchVerdict("mytool - --other"), TLaunchVerdict::Unasked);

  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"rewritten where it is found", [&] { WriteScript(second / "mytool", "echo changed"); }},
      {"found earlier in the search path", [&] { WriteScript(first / "mytool", "echo second"); }},
      {"found in the current folder", [&] { WriteScript("mytool", "echo second"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteScript(second / "mytool", "echo second");
    fs::permissions(first / "mytool", fs::perms::owner_read | fs::perms::owner_write);
    fs::remove("mytool");
    ASSERT_EQ(LaunchVerdict("mytool - --one \"two words\""), TLaunchVerdict::Allowed);
    c.change();
    EXPECT_EQ(LaunchVerdict("mytool - --one \"two words\""), TLaunchVerdict::Unasked);
  }
  // A name found nowhere starts nothing that could be bound: it stays as written.
  const TLaunchTarget missing = LaunchTargetOf("nosuchtool");
  EXPECT_EQ(missing.Program, fs::path("nosuchtool"));
  EXPECT_FALSE(missing.File.Exists());
}
