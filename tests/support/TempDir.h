#pragma once
// A fresh folder per test, removed afterwards, and a private settings store and config
// home, so no test reads or writes the user's own files.
#include <filesystem>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The folder as a program path (1251) with a trailing "/".
  std::string str() const;
  std::filesystem::path operator/(std::string_view rel) const { return path_ / std::filesystem::path(std::string(rel)); }
  // Writes a file (bytes as given), creating folders.
  void Write(std::string_view rel, std::string_view bytes) const;
  std::string Read(std::string_view rel) const;

 private:
  std::filesystem::path path_;
};

// A whole file as bytes; empty when it cannot be read.
std::string ReadBytes(const std::filesystem::path& file);
// Writes a file with exactly these bytes, making its folders and replacing what is there.
void WriteBytes(const std::filesystem::path& file, std::string_view bytes);

// An environment variable set for the life of the object, then restored (or removed when it
// was not set before).
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::string old_;
  bool had_ = false;
};

// Points VIDORRA_REGISTRY, XDG_CONFIG_HOME and XDG_RUNTIME_DIR into a temporary folder for
// the whole test, and the current folder too; restores everything afterwards.
class IsolatedTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  TempDir dir_;

 private:
  std::filesystem::path oldCwd_;
  std::string oldEnv_[3];
  bool hadEnv_[3] = {};
};
