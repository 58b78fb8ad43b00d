// What the started program has loaded: the libraries that only some runs need (downloads,
// sound) wait until they are needed.
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;

class ProgramStartTest : public IsolatedTest {};

TEST_F(ProgramStartTest, DownloadAndSoundLibrariesAreNotLoadedByTheStart) {
  // The whole built program folder, the sound module and the tool plug-in included.
  const fs::path folder = dir_.path() / "Vidorra";
  fs::copy(VIDORRA_PROGRAM_DIR, folder, fs::copy_options::recursive);
  ChildProcess program(folder / "vidorra", {"NOSPLASH"});
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(program.WaitUntilCatches(SIGTERM)) << "the program did not finish its start";

  std::ifstream maps("/proc/" + std::to_string(program.Pid()) + "/maps");
  std::string mapped((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
  ASSERT_NE(mapped.find("libQt6Widgets"), std::string::npos) << mapped;
  for (const char* library : {"libcurl", "libQt6Multimedia", "vidorra-sound", "libpulse", "libssl"}) {
    SCOPED_TRACE(library);
    EXPECT_EQ(mapped.find(library), std::string::npos);
  }
  ::kill(program.Pid(), SIGTERM);
  EXPECT_EQ(program.WaitForExit(), 0);
}

}  // namespace
