#pragma once
// A file outside the program folder that a hostile link in a data package points at. It has
// to come through a test as it was: the same bytes, permission bits and modification time,
// still a regular file, and nothing new beside it in its folder.
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

class TCanary {
 public:
  // Makes folder/canary.txt (folder created) with the content, mode 0640 and an old
  // modification time.
  explicit TCanary(std::filesystem::path folder, std::string content = "canary: the user's own file\n")
      : folder_(std::move(folder)), content_(std::move(content)) {
    std::filesystem::create_directories(folder_);
    std::ofstream(File(), std::ios::binary | std::ios::trunc) << content_;
    std::filesystem::permissions(File(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                             std::filesystem::perms::group_read);
    const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ::utimensat(AT_FDCWD, File().c_str(), times, 0);
  }

  std::filesystem::path File() const { return folder_ / "canary.txt"; }

  // Puts a symbolic link to the canary at `link` (its folder created), replacing whatever
  // was there.
  void LinkFrom(const std::filesystem::path& link) const {
    std::error_code ec;
    std::filesystem::create_directories(link.parent_path(), ec);
    std::filesystem::remove(link, ec);
    std::filesystem::create_symlink(File(), link);
  }

  ::testing::AssertionResult Unchanged() const {
    struct stat st {};
    if (::lstat(File().c_str(), &st) != 0 || !S_ISREG(st.st_mode))
      return ::testing::AssertionFailure() << File() << " is gone or no regular file any more";
    std::ifstream in(File(), std::ios::binary);
    const std::string content{std::istreambuf_iterator<char>(in), {}};
    if (content != content_) return ::testing::AssertionFailure() << "canary rewritten: \"" << content << "\"";
    if ((st.st_mode & 07777) != 0640) return ::testing::AssertionFailure() << "canary mode changed";
    if (st.st_mtim.tv_sec != 1000000000) return ::testing::AssertionFailure() << "canary touched";
    for (const auto& e : std::filesystem::directory_iterator(folder_))
      if (e.path().filename() != "canary.txt")
        return ::testing::AssertionFailure() << "written beside the canary: " << e.path();
    return ::testing::AssertionSuccess();
  }

 private:
  std::filesystem::path folder_;
  std::string content_;
};

// Whether path is a regular file now (not a link) holding exactly `bytes`.
inline ::testing::AssertionResult RegularFileHolds(const std::filesystem::path& path, const std::string& bytes) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return ::testing::AssertionFailure() << path << " is missing";
  if (!S_ISREG(st.st_mode)) return ::testing::AssertionFailure() << path << " is no regular file";
  std::ifstream in(path, std::ios::binary);
  const std::string content{std::istreambuf_iterator<char>(in), {}};
  if (content != bytes) return ::testing::AssertionFailure() << path << " holds \"" << content << "\"";
  return ::testing::AssertionSuccess();
}

// Whether path is a regular file now (not a link).
inline bool IsRegularFile(const std::filesystem::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
