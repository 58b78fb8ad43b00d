#pragma once
// Runs a built program as a child process in a given current folder and collects what it
// writes to standard output and to standard error.
#include <filesystem>
#include <string>
#include <vector>

struct TRunResult {
  int exitCode = -1;  // -1 when it could not be started or did not exit normally
  std::string out;
  std::string err;
};

TRunResult RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::filesystem::path& currentDir);
