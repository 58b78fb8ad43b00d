// Which module files a data package may bring into the program: the program's own package
// loads as it is, any other module as this user allowed it for its place and bytes.
#include "ModulePermits.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "Module.h"
#include "Settings.h"
#include "TempDir.h"
#include "vidorra_sdk.h"

namespace fs = std::filesystem;

namespace {

void WriteModule(const fs::path& file, const char* bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::trunc) << bytes;
}

}  // namespace

class ModulePermitsTest : public IsolatedTest {};

TEST_F(ModulePermitsTest, OnlyTheProgramsOwnPackageLoadsUnasked) {
  WriteModule("Data/Default/own.vdc", "own");
  WriteModule("Data/Default/sub/deep.vdl", "deep");
  WriteModule("Data/Gift/conv.vdc", "gift");
  WriteModule("elsewhere/x.vdc", "x");
  // A link in a package to the program's own file is that file; a link in Data\Default\ to a
  // package's file is not the program's.
  fs::create_symlink(fs::absolute("Data/Default/own.vdc"), "Data/Gift/own-link.vdc");
  fs::create_symlink(fs::absolute("Data/Gift/conv.vdc"), "Data/Default/gift-link.vdc");

  struct Case {
    const char* file;
    TModuleUse use;
  } const cases[] = {
      {"Data/Default/own.vdc", TModuleUse::Load},
      {"Data/Default/sub/deep.vdl", TModuleUse::Load},
      {"Data/Gift/own-link.vdc", TModuleUse::Load},
      {"Data/Gift/conv.vdc", TModuleUse::Ask},
      {"Data/Default/gift-link.vdc", TModuleUse::Ask},
      {"elsewhere/x.vdc", TModuleUse::Ask},
      {"Data/Gift/missing.vdc", TModuleUse::Skip},
      {"Data/Gift", TModuleUse::Skip},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(CheckModule(c.file).Use, c.use);
  }

  // Allowed for these bytes; asked again once the file changes; refused for those bytes.
  ASSERT_TRUE(RememberModule(CheckModule("Data/Gift/conv.vdc").File, true));
  EXPECT_EQ(CheckModule("Data/Gift/conv.vdc").Use, TModuleUse::Load);
  EXPECT_EQ(CheckModule("Data/Default/gift-link.vdc").Use, TModuleUse::Load);
  WriteModule("Data/Gift/conv.vdc", "gift, changed");
  EXPECT_EQ(CheckModule("Data/Gift/conv.vdc").Use, TModuleUse::Ask);
  ASSERT_TRUE(RememberModule(CheckModule("Data/Gift/conv.vdc").File, false));
  EXPECT_EQ(CheckModule("Data/Gift/conv.vdc").Use, TModuleUse::Skip);
  // One answer is kept per module: the refusal took the place of the allowance.
  WriteModule("Data/Gift/conv.vdc", "gift");
  EXPECT_EQ(CheckModule("Data/Gift/conv.vdc").Use, TModuleUse::Ask);
  // The same bytes in another place are another module.
  WriteModule("Data/Other/conv.vdc", "gift");
  EXPECT_EQ(CheckModule("Data/Other/conv.vdc").Use, TModuleUse::Ask);
  EXPECT_FALSE(RememberModule(CheckModule("Data/Gift/missing.vdc").File, true));
}

TEST(ModuleNames, PackageAndFilesAsAQuestionNamesThem) {
  EXPECT_EQ(PackageFolderName("Data\\Gift\\"), "Gift");
  EXPECT_EQ(PackageFolderName("Data/Gift"), "Gift");
  EXPECT_EQ(PackageFolderName("Gift\\"), "Gift");
}

// What loads is the very file whose bytes were checked: another file renamed over the
// module's path after the check does not run (the checked one does), nor does the module
// once it was written into since. A module loaded so lets go of its descriptor when it is
// unloaded.
TEST_F(ModulePermitsTest, TheFileThatLoadsIsTheFileThatWasChecked) {
  const fs::path built = VIDORRA_TEST_CONV_MODULES_DIR;
  const fs::path module = "Data/Gift/conv.vdc";
  struct Case {
    const char* name;
    std::function<void()> change;  // between the check and the load
    bool loads;
  };
  const Case cases[] = {
      {"unchanged", [] {}, true},
      {"another file renamed over it",
       [&] {
         fs::copy_file(built / "conv_nodata.vdc", "Data/Gift/swap.tmp");
         fs::rename("Data/Gift/swap.tmp", module);
       },
       true},
      {"written into", [&] { fs::copy_file(built / "conv_nodata.vdc", module, fs::copy_options::overwrite_existing); },
       false},
  };
  const auto openDescriptors = [] {
    return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directories(module.parent_path());
    fs::remove(module);
    fs::copy_file(built / "conv_script.vdc", module);
    ASSERT_TRUE(RememberModule(CheckModule(module).File, true));
    const auto before = openDescriptors();
    {
      const TModuleCheck check = CheckModule(module);
      ASSERT_EQ(check.Use, TModuleUse::Load);
      c.change();
      plat::Module loaded;
      EXPECT_EQ(LoadCheckedModule(check, loaded), c.loads);
      EXPECT_EQ(loaded.IsLoaded(), c.loads);
      // The checked converter converts; the one put in its place has no conversion.
      if (c.loads) {
        EXPECT_TRUE(loaded.HasExport(VD_NAME_OnConvertGetData));
        EXPECT_EQ(loaded.FileName(), fs::canonical(module));
      }
    }
    EXPECT_EQ(openDescriptors(), before);
  }
  // Never answered, or refused: nothing loads.
  fs::copy_file(built / "conv_inet.vdc", module, fs::copy_options::overwrite_existing);
  plat::Module loaded;
  EXPECT_FALSE(LoadCheckedModule(CheckModule(module), loaded));
  ASSERT_TRUE(RememberModule(CheckModule(module).File, false));
  EXPECT_FALSE(LoadCheckedModule(CheckModule(module), loaded));
  EXPECT_FALSE(loaded.IsLoaded());
}
