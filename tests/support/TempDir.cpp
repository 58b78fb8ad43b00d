/*
 * Gives a test a folder of its own under the system's temporary folder and moves the process into
 * it. TempDir makes the folder and deletes it with its contents. IsolatedTest saves three
 * environment variables and the current folder in SetUp, points them inside its TempDir, and puts
 * them back in TearDown.
 */
#include "TempDir.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::random_device rd;
  const fs::path base = fs::temp_directory_path();
  // create_directory returns false for a name already taken, so another number is drawn and the
  // object owns only a folder it made itself.
  for (;;) {
    path_ = base / ("vidorra-test-" + std::to_string(rd()));
    std::error_code ec;
    if (fs::create_directory(path_, ec)) break;
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  // A test may have taken the owner's rights from the folder; without them remove_all could not
  // list or empty it. The error code keeps the destructor from throwing.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

std::string TempDir::str() const { return path_.string() + "/"; }

void TempDir::Write(std::string_view rel, std::string_view bytes) const {
  WriteBytes(path_ / fs::path(std::string(rel)), bytes);
}

std::string TempDir::Read(std::string_view rel) const { return ReadBytes(path_ / fs::path(std::string(rel))); }

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteBytes(const fs::path& file, std::string_view bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

namespace {
const char* const kVars[3] = {"VIDORRA_REGISTRY", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"};
}

void IsolatedTest::SetUp() {
  for (int i = 0; i < 3; ++i) {
    const char* v = std::getenv(kVars[i]);
    hadEnv_[i] = v != nullptr;
    oldEnv_[i] = v ? v : "";
  }
  fs::create_directories(dir_.path() / "config");
  fs::create_directories(dir_.path() / "runtime");
  setenv(kVars[0], (dir_.path() / "config" / "registry.reg").c_str(), 1);
  setenv(kVars[1], (dir_.path() / "config").c_str(), 1);
  setenv(kVars[2], (dir_.path() / "runtime").c_str(), 1);
  oldCwd_ = fs::current_path();
  fs::create_directories(dir_.path() / "work");
  fs::current_path(dir_.path() / "work");
}

void IsolatedTest::TearDown() {
  // The current folder moves out first, since dir_ deletes it when the fixture is destroyed after
  // TearDown.
  fs::current_path(oldCwd_);
  for (int i = 0; i < 3; ++i) {
    if (hadEnv_[i])
      setenv(kVars[i], oldEnv_[i].c_str(), 1);
    else
      unsetenv(kVars[i]);
  }
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
  if (const char* old = std::getenv(name)) {
    had_ = true;
    old_ = old;
  }
  setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
  if (had_)
    setenv(name_.c_str(), old_.c_str(), 1);
  else
    unsetenv(name_.c_str());
}
