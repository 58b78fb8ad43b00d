#pragma once
// The program's start and end: the command line, the program folder, the single-copy lock,
// the splash, the windows in their order, the event loop and what is released after it.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "SingleCopy.h"

// What the first argument asks for. "NOSPLASH" counts only as written (any letter case);
// "MINIMIZED" also after a leading "-" or "/". Later arguments are ignored.
struct TCommandLine {
  bool NoSplash = false;
  bool Minimized = false;
};
// args: the arguments after the program's name, Windows-1251.
TCommandLine ParseCommandLine(const std::vector<std::string>& args);

// The program folder as the Windows-1251 text every data path is built from: the folder of
// the executable's full path with a trailing "/" ("" when it has none). A folder the code page
// cannot spell ("Café", "テレビ") is named "./", the current folder, which Prepare makes the
// program folder through the file system's own path.
std::string ProgramDirOf(const std::filesystem::path& executable);

// The program's font: the windows' pixel sizes (list columns, status panels, dialogs) were
// laid out for a narrow sans-serif face, so that face is used where the system has it.
void ApplyProgramFont();

// The name of the single-copy lock, also the application's title.
inline constexpr std::string_view kProgramTitle = "Vidorra 2.1";

// What a start did, for those who watch it (tests).
struct TStartReport {
  std::vector<std::string> Created;  // object names of the windows, in creation order
  int SplashSteps = -1;              // the splash bar when it was freed; -1 without a splash
  bool MainShown = false;            // the main window was shown when the loop started
  bool MainMinimized = false;        // ... minimised
};

class TProgramEntry {
 public:
  // args: the arguments after the program's name, Windows-1251.
  explicit TProgramEntry(std::vector<std::string> args);

  // Before the application object: the program folder (from the executable's path) becomes
  // ProgramDir and the current folder, and, with OneCopy on, the single-copy lock is taken.
  // False when another copy runs: the program must end at once, silently.
  bool Prepare(const std::filesystem::path& executable);

  // With the application object: the windows, the event loop and the clean-up after it.
  int Run(TStartReport* report = nullptr);

  const TCommandLine& CommandLine() const { return FCommandLine; }
  bool OneCopy() const { return FOneCopy; }

 private:
  TCommandLine FCommandLine;
  bool FOneCopy = false;
  plat::SingleCopyLock FLock;
};
