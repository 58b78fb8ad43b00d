// Data packages on disk: the name rules, and add, delete and rename never reaching outside
// Data\ nor ending with a package's files lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "DataPackages.h"
#include "ProgramFolder.h"
#include "Text1251.h"

namespace fs = std::filesystem;

// Runs the package functions against real folders under ProgramFolder()/Data and then reads the
// disk back, so that a returned TPackageResult is checked together with what the call left behind.
// A fixture test builds its folders first, calls the operations by bare package name and compares
// the folder listing or the file contents. Names are passed in the Windows-1251 form made by W()
// and turned back with U8() for comparison. The name rules and the selection model TPackageList
// need no folder, so they are plain tests.
class DataPackagesTest : public ProgramFolderTest {
 protected:
  fs::path Data() const { return ProgramFolder() / "Data"; }
  // The names of the folders and files directly in Data/, as the file system has them.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Data())) names.push_back(e.path().filename().string());
    // directory_iterator promises no order, so the names are sorted by byte. Capitals come before
    // small letters and Cyrillic after both, which is why a rename to "north" is expected as
    // {"Other", "north"}.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST(PackageNames, BareFolderNamesOnly) {
  struct Case {
    const char* typed;
    const char* name;  // after trimming
    bool valid;
  } const cases[] = {
      {"  Северный  ", "Северный", true},
      {"Юг-2", "Юг-2", true},
      {"a.b..c", "a.b..c", true},
      {"", "", false},
      {"   ", "", false},
      {".", ".", false},
      {"..", "..", false},
      {".hidden", ".hidden", false},
      {"a/b", "a/b", false},
      {"..\\..\\outside", "..\\..\\outside", false},
      {"a\\b", "a\\b", false},
      {"c:", "c:", false},
      {"tab\there", "tab\there", false},
      {"del\x7f", "del\x7f", false},
  };
  for (const Case& c : cases) {
    const std::string name = PackageNameOf(W(c.typed));
    // The name is compared for invalid rows too: trimming takes off outer blanks and nothing else.
    // "a/b" comes back as "a/b", and it is IsValidPackageName that turns it down.
    EXPECT_EQ(U8(name), c.name) << c.typed;
    EXPECT_EQ(IsValidPackageName(name), c.valid) << c.typed;
  }
}

TEST_F(DataPackagesTest, ListIsSortedIgnoringCaseWithoutHiddenFoldersFilesOrLinks) {
  for (const char* dir : {"Data/Default", "Data/beta", "Data/Alpha", "Data/.trash", "Data/Гамма"})
    fs::create_directories(ProgramFolder() / fs::path(dir));
  WriteText("Data/readme.txt", "x");
  // The link leads to a folder that is itself listed; if links were followed, Alpha's files would
  // appear a second time as a package called "Link".
  fs::create_directory_symlink(Data() / "Alpha", Data() / "Link");
  std::vector<std::string> names;
  for (const std::string& n : ListPackages()) names.push_back(U8(n));
  // Plain byte order would give Alpha, Default, beta; ignoring case puts beta before Default.
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta", "Default", "Гамма"}));
  // The argument has the form of the settings' DirOfData: the "data" prefix, either kind of slash,
  // the closing slash and the letter case make no difference, so this finds "beta" at index 1.
  EXPECT_EQ(IndexOfPackage(ListPackages(), "data\\BETA\\"), 1);
  EXPECT_EQ(IndexOfPackage(ListPackages(), "Data/Default"), 2);
  EXPECT_EQ(IndexOfPackage(ListPackages(), "Data\\Missing\\"), -1);
}

TEST_F(DataPackagesTest, CreateRefusesTakenAndInvalidNames) {
  fs::create_directories(Data() / "Default");
  EXPECT_EQ(CreatePackage(W("Восток")), TPackageResult::Done);
  EXPECT_TRUE(fs::is_directory(Data() / "Восток"));
  // A case-sensitive file system would let both spellings exist side by side, so the clash has to
  // be found by comparing names, Cyrillic letters included.
  EXPECT_EQ(CreatePackage(W("ВОСТОК")), TPackageResult::Exists);
  EXPECT_EQ(CreatePackage("default"), TPackageResult::Exists);
  EXPECT_EQ(CreatePackage("../outside"), TPackageResult::InvalidName);
  EXPECT_EQ(CreatePackage(".."), TPackageResult::InvalidName);
  // Joined to Data/, "../outside" would land directly in the program folder, so that is where a
  // leak would show.
  EXPECT_FALSE(fs::exists(ProgramFolder() / "outside"));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Default", "Восток"}));
}

TEST_F(DataPackagesTest, DefaultIsNeverDeletedOrRenamedInAnyLetterCase) {
  WriteText("Data/DEFAULT/channel.chl", "Первый = ch1.vdg\n");
  EXPECT_EQ(RemoveEmptyPackage("DEFAULT"), TPackageResult::IsDefault);
  EXPECT_EQ(DeletePackage("DEFAULT"), TPackageResult::IsDefault);
  EXPECT_EQ(RenamePackage("DEFAULT", "Other"), TPackageResult::IsDefault);
  EXPECT_EQ(ReadText("Data/DEFAULT/channel.chl"), "Первый = ch1.vdg\n");
}

TEST_F(DataPackagesTest, DeleteOnlyRemovesAnEmptyFolderUntilAskedForAll) {
  fs::create_directories(Data() / "Empty");
  WriteText("Data/Full/sub/file.txt", "x");
  EXPECT_EQ(RemoveEmptyPackage("Empty"), TPackageResult::Done);
  // A full package gives NotEmpty and stays whole, which lets a caller ask before calling
  // DeletePackage. The file lies one folder down, so DeletePackage must also remove what is
  // nested.
  EXPECT_EQ(RemoveEmptyPackage("Full"), TPackageResult::NotEmpty);
  EXPECT_TRUE(fs::exists(Data() / "Full/sub/file.txt"));
  EXPECT_EQ(DeletePackage("Full"), TPackageResult::Done);
  EXPECT_TRUE(Entries().empty());
}

TEST_F(DataPackagesTest, RenameMovesEveryFileAndRefusesAnotherPackagesName) {
  struct Case {
    const char* to;
    TPackageResult result;
    // What Data/ must hold afterwards, in the byte order of Entries().
    std::vector<std::string> after;
  } const cases[] = {
      {"Север", TPackageResult::Done, {"Other", "Север"}},
      {"north", TPackageResult::Done, {"Other", "north"}},  // letter case only: one real rename
      {"other", TPackageResult::Exists, {"North", "Other"}},
      {"OTHER", TPackageResult::Exists, {"North", "Other"}},
      {"North", TPackageResult::SameName, {"North", "Other"}},
      {"a/b", TPackageResult::InvalidName, {"North", "Other"}},
  };
  for (const Case& c : cases) {
    // Rows that succeed move North away, so both packages are built afresh for each row.
    fs::remove_all(Data());
    WriteText("Data/North/channel.chl", "Первый = ch1.vdg\n");
    WriteText("Data/North/11.03.2024/ch1.vdg", "[13.03.2024]\n07:00=Новости\n");
    WriteText("Data/North/.keep", "dot file");
    WriteText("Data/Other/channel.chl", "Другой = x.vdg\n");
    EXPECT_EQ(RenamePackage("North", W(c.to)), c.result) << c.to;
    std::vector<std::string> after;
    for (const std::string& e : Entries()) after.push_back(e);
    EXPECT_EQ(after, c.after) << c.to;
    // Where North's three files must be now: under the new name after Done, otherwise still in
    // North.
    const std::string moved = c.result == TPackageResult::Done ? c.to : "North";
    EXPECT_EQ(ReadText("Data/" + moved + "/channel.chl"), "Первый = ch1.vdg\n") << c.to;
    EXPECT_EQ(ReadText("Data/" + moved + "/11.03.2024/ch1.vdg"), "[13.03.2024]\n07:00=Новости\n") << c.to;
    EXPECT_EQ(ReadText("Data/" + moved + "/.keep"), "dot file") << c.to;
    EXPECT_EQ(ReadText("Data/Other/channel.chl"), "Другой = x.vdg\n") << c.to;
  }
}

TEST(PackageList, DeleteAndRenameOfferedForAnyEntryButDefaultAndSelectionFollowsRemoval) {
  TPackageList list;
  // "Archa" sorts before Default: the first entry is no longer the protected one.
  for (const char* name : {"Archa", "default", "Zeta"}) list.Added(name);
  struct Case {
    // Index into Archa, default, Zeta; -1 stands for no selection. Index 1 is protected although
    // it is written in small letters.
    int selected;
    bool offered;
  } const cases[] = {{-1, false}, {0, true}, {1, false}, {2, true}};
  for (const Case& c : cases) {
    list.Select(c.selected);
    EXPECT_EQ(list.CanDeleteOrRename(), c.offered) << c.selected;
  }
  list.Select(2);
  list.Removed(2);  // the last entry: the one before it is selected
  EXPECT_EQ(list.Selected(), 1);
  list.Select(0);
  list.Removed(0);  // the entry moving into its place is selected
  EXPECT_EQ(list.SelectedName(), "default");
  // After the removal above, "default" had moved to index 0 and Zeta was long gone, so this
  // empties the list and leaves nothing to select.
  list.Removed(0);
  EXPECT_EQ(list.Selected(), -1);
}
