// Putting a checked file in place: only the very file that was opened and hashed moves, what
// stood at the place comes back when the move is undone - also where the file system cannot
// swap two names - and nothing goes through a link.
#include "PlaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "NoNameSwaps.h"
#include "Signature.h"
#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

class PlaceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(From() / "new", "new bytes");
    fs::create_directories(To());
    from_ = plat::OpenFolderAt(AT_FDCWD, From().string());
    to_ = plat::OpenFolderAt(AT_FDCWD, To().string());
    ASSERT_TRUE(from_ && to_);
  }
  fs::path From() const { return dir_.path() / "from"; }
  fs::path To() const { return dir_.path() / "to"; }
  plat::TCheckedFile Checked() const {
    std::optional<plat::TCheckedFile> file = plat::OpenCheckedFile(from_.Get(), "new");
    EXPECT_TRUE(file.has_value());
    return file ? std::move(*file) : plat::TCheckedFile{};
  }

  TempDir dir_;
  plat::TFd from_, to_;
};

}  // namespace

TEST_F(PlaceFileTest, OnlyARegularFileIsOpenedAndItsBytesAreHashedThroughTheDescriptor) {
  const plat::TCheckedFile file = Checked();
  EXPECT_EQ(file.Sha256, plat::Sha256Hex("new bytes"));
  EXPECT_EQ(file.Size, 9u);
  fs::create_symlink(From() / "new", From() / "link");
  ASSERT_EQ(::mkfifo((From() / "pipe").c_str(), 0600), 0);
  fs::create_directories(From() / "folder");
  for (const char* name : {"link", "pipe", "folder", "missing"})
    EXPECT_FALSE(plat::OpenCheckedFile(from_.Get(), name).has_value()) << name;
  EXPECT_FALSE(plat::OpenFolderAt(from_.Get(), "new")) << "a file is no folder";
  fs::create_directory_symlink(From() / "folder", From() / "linked");
  EXPECT_FALSE(plat::OpenFolderAt(from_.Get(), "linked")) << "nor is a link to one";
}

// What stood at the place is kept until the placement is kept: swapped out where the file
// system can swap two names, else (vfat, NFS, CIFS: a rename with any flag fails with EINVAL)
// renamed aside beside the file that came; undone, both names are as they were.
TEST_F(PlaceFileTest, APlacementKeepsWhatStoodThereUntilItIsKept) {
  const struct {
    const char* name;
    bool link;  // a link stands at the place (to a file that must stay as it is)
    bool keep;
    bool swaps;  // the file system can swap two names
  } cases[] = {{"a file, kept", false, true, true},   {"a file, undone", false, false, true},
               {"a link, kept", true, true, true},    {"a link, undone", true, false, true},
               {"a file, kept, no swap", false, true, false}, {"a file, undone, no swap", false, false, false},
               {"a link, kept, no swap", true, true, false},  {"a link, undone, no swap", true, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(From() / "new", "new bytes");
    fs::remove(To() / "target");
    WriteBytes(dir_.path() / "elsewhere", "elsewhere");
    if (c.link)
      fs::create_symlink(dir_.path() / "elsewhere", To() / "target");
    else
      WriteBytes(To() / "target", "old bytes");
    plat::TCheckedFile file = Checked();
    ASSERT_TRUE(plat::SetCheckedMode(file, 0751));
    std::optional<TNoNameSwaps> noSwaps;
    if (!c.swaps) noSwaps.emplace();

    plat::TPlacement placement;
    ASSERT_EQ(plat::PlaceCheckedFile(file, from_.Get(), "new", to_.Get(), "target", &placement),
              plat::TPlaceResult::Placed);
    EXPECT_EQ(ReadBytes(To() / "target"), "new bytes");
    EXPECT_FALSE(fs::is_symlink(To() / "target"));
    EXPECT_EQ(fs::status(To() / "target").permissions(), static_cast<fs::perms>(0751));
    EXPECT_EQ(placement.Swapped, c.swaps);
    // Set aside, the old entry waits beside the file that came, under a name that says what it was.
    EXPECT_EQ(placement.AsideName, c.swaps ? "" : "target.~old");
    if (!c.swaps) {
      EXPECT_EQ(fs::is_symlink(From() / "target.~old"), c.link);
    }
    if (c.keep) {
      plat::KeepPlacement(placement);
      EXPECT_FALSE(fs::exists(fs::symlink_status(From() / "new")));
    } else {
      ASSERT_TRUE(plat::UndoPlacement(placement));
      EXPECT_EQ(ReadBytes(From() / "new"), "new bytes");
      EXPECT_EQ(fs::is_symlink(To() / "target"), c.link);
      EXPECT_EQ(ReadBytes(To() / "target"), c.link ? "elsewhere" : "old bytes");
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(From() / "target.~old"))) << "nothing is left aside";
    EXPECT_EQ(ReadBytes(dir_.path() / "elsewhere"), "elsewhere");
  }
}

// Where names cannot be swapped, a move that fails after the old entry was set aside, or an
// undo whose file cannot go back, still leaves the old entry at its place.
TEST_F(PlaceFileTest, WithoutSwapsTheOldFileEndsAtItsPlaceWhateverFails) {
  const struct {
    const char* name;
    bool placed;  // the move was made and is undone
    const char* failingFrom;
    const char* failingTo;
    const char* leftAtFrom;  // what "new" then holds; nullptr: nothing
  } cases[] = {
      {"the move after setting aside", false, "new", "target", "new bytes"},
      {"setting aside", false, "target", "target.~old", "new bytes"},
      {"the file going back on undo", true, "target", "new", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(From() / "new", "new bytes");
    WriteBytes(To() / "target", "old bytes");
    const plat::TCheckedFile file = Checked();
    plat::TPlacement placement;
    const TNoNameSwaps::Fails failing = [&c](const std::string& from, const std::string& to) {
      return from == c.failingFrom && to == c.failingTo;
    };
    {
      TNoNameSwaps noSwaps(c.placed ? TNoNameSwaps::Fails() : failing);
      ASSERT_EQ(plat::PlaceCheckedFile(file, from_.Get(), "new", to_.Get(), "target", &placement),
                c.placed ? plat::TPlaceResult::Placed : plat::TPlaceResult::Failed);
    }
    if (c.placed) {
      TNoNameSwaps noSwaps(failing);
      EXPECT_FALSE(plat::UndoPlacement(placement)) << "said, though the place is as it was";
    }
    EXPECT_EQ(ReadBytes(To() / "target"), "old bytes");
    if (c.leftAtFrom != nullptr) {
      EXPECT_EQ(ReadBytes(From() / "new"), c.leftAtFrom);
    } else {
      EXPECT_FALSE(fs::exists(From() / "new"));
    }
    EXPECT_FALSE(fs::exists(From() / "target.~old"));
  }
}

TEST_F(PlaceFileTest, ANewPlaceIsTakenAndGivenBackWhenUndone) {
  for (const bool swaps : {true, false}) {
    SCOPED_TRACE(swaps ? "a file system that swaps" : "no swaps");
    WriteBytes(From() / "new", "new bytes");
    std::optional<TNoNameSwaps> noSwaps;
    if (!swaps) noSwaps.emplace();
    const plat::TCheckedFile file = Checked();
    plat::TPlacement placement;
    ASSERT_EQ(plat::PlaceCheckedFile(file, from_.Get(), "new", to_.Get(), "fresh", &placement),
              plat::TPlaceResult::Placed);
    EXPECT_FALSE(placement.Swapped);
    EXPECT_EQ(placement.AsideName, "");
    EXPECT_TRUE(plat::IsCheckedFile(file, to_.Get(), "fresh"));
    ASSERT_TRUE(plat::UndoPlacement(placement));
    EXPECT_FALSE(fs::exists(To() / "fresh"));
    EXPECT_TRUE(plat::IsCheckedFile(file, from_.Get(), "new"));
  }
}

// Another file under the checked file's name after the check, or a folder at the place: the
// move is not made and both places stay as they were.
TEST_F(PlaceFileTest, NothingMovesButTheCheckedFileAndNeverOverAFolder) {
  {
    const plat::TCheckedFile file = Checked();
    WriteBytes(From() / "other", "other bytes");
    fs::rename(From() / "other", From() / "new");
    WriteBytes(To() / "target", "old bytes");
    plat::TPlacement placement;
    EXPECT_EQ(plat::PlaceCheckedFile(file, from_.Get(), "new", to_.Get(), "target", &placement),
              plat::TPlaceResult::NotThatFile);
    EXPECT_EQ(ReadBytes(From() / "new"), "other bytes");
    EXPECT_EQ(ReadBytes(To() / "target"), "old bytes");
  }
  {
    const plat::TCheckedFile file = Checked();
    fs::remove(To() / "target");
    WriteBytes(To() / "target" / "inside", "inside");
    plat::TPlacement placement;
    EXPECT_EQ(plat::PlaceCheckedFile(file, from_.Get(), "new", to_.Get(), "target", &placement),
              plat::TPlaceResult::Failed);
    EXPECT_TRUE(plat::IsCheckedFile(file, from_.Get(), "new"));
    EXPECT_EQ(ReadBytes(To() / "target" / "inside"), "inside");
  }
}
