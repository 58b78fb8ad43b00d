// Loading, refusing and unloading module files, and reading their bitmap tables.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "Module.h"
#include "TempDir.h"
#include "vidorra_sdk.h"

namespace fs = std::filesystem;

namespace {

// Loads real module files through plat::Module and checks what a good file gives and what state a
// bad one leaves behind. Load or LoadLibraryForRun fills the object; Symbol, Proc, Bind, HasExport
// and FindBitmap then look things up in it, while Error and ErrorText tell how the load went.
// After Unload or a failed Load the object holds nothing, and lookups answer null. Load insists on
// an accepted API version and takes a bare name as a file of the current folder; LoadLibraryForRun
// asks for no version and lets the system find a bare name.
fs::path TestModule(const char* name) { return fs::path(VIDORRA_TEST_MODULES_DIR) / name; }

// The length comes from the span, not from a terminator, so zero bytes inside a bitmap are kept
// and the result can be compared with a whole file.
std::string AsString(std::span<const unsigned char> bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

TEST(ModuleLoader, LoadsUsesAndUnloadsAModule) {
  plat::Module module;
  ASSERT_TRUE(module.Load(TestModule("conv_full.vdc"))) << module.ErrorText();
  EXPECT_TRUE(module.IsLoaded());
  EXPECT_EQ(module.Error(), plat::ModuleError::None);
  EXPECT_TRUE(module.ErrorText().empty());
  EXPECT_EQ(module.ApiVersion(), VD_API_VERSION);
  EXPECT_EQ(module.FileName(), TestModule("conv_full.vdc"));

  // The pointer leads into the module's own code, so it may be called only while some Module
  // object still holds that module loaded.
  auto name = module.Proc<VdFn_OnGetPluginName>(VD_NAME_OnGetPluginName);
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name(), "Full Converter");
  EXPECT_EQ(module.Symbol("NoSuchExport"), nullptr);
  EXPECT_EQ(module.Symbol(nullptr), nullptr);

  // Moving hands the loaded module over; the moved-from object no longer holds it.
  plat::Module moved = std::move(module);
  EXPECT_FALSE(module.IsLoaded());  // NOLINT(bugprone-use-after-move)
  ASSERT_TRUE(moved.IsLoaded());
  EXPECT_STREQ(moved.Proc<VdFn_OnGetPluginName>(VD_NAME_OnGetPluginName)(), "Full Converter");

  moved.Unload();
  EXPECT_FALSE(moved.IsLoaded());
  // The table in the next test shows that conv_full.vdc does export this name, so null here comes
  // from the unload and not from a missing export.
  EXPECT_EQ(moved.Symbol(VD_NAME_OnInit), nullptr);
  EXPECT_EQ(moved.ApiVersion(), 0u);
  moved.Unload();  // a second unload is harmless
}

TEST(ModuleLoader, ExportsAreExactlyWhatTheModuleDeclares) {
  struct Case {
    const char* file;
    const char* exportName;
    bool present;
  };
  // A module without OnInit or OnConvertGetInfo still loads: a missing export is no reason to
  // refuse the file, and callers must ask HasExport or check for null.
  const Case cases[] = {
      {"conv_full.vdc", VD_NAME_OnInit, true},
      {"conv_full.vdc", VD_NAME_OnConvertBreak, true},
      {"conv_full.vdc", VD_NAME_OnRun, false},
      {"conv_noinit.vdc", VD_NAME_OnInit, false},
      {"conv_noinit.vdc", VD_NAME_OnConvertGetInfo, true},
      {"conv_noinfo.vdc", VD_NAME_OnConvertGetInfo, false},
      {"conv_noinfo.vdc", VD_NAME_OnConvertGetData, true},
      {"tool_noname.vdp", VD_NAME_OnGetPluginName, false},
      {"tool_noname.vdp", VD_NAME_OnRun, true},
      {"images.vdl", VD_NAME_GetCountChannelImages, true},
      {"images.vdl", VD_NAME_GetCountCategImages, false},
      // Code linked into a module stays private to it, even when it asks to be visible.
      {"conv_full.vdc", "vd_test_visible_helper", false},
  };
  for (const Case& c : cases) {
    plat::Module module;
    ASSERT_TRUE(module.Load(TestModule(c.file))) << c.file << ": " << module.ErrorText();
    // Compared with the expected flag rather than just tested for true, so an export too many
    // fails as surely as one too few.
    EXPECT_EQ(module.HasExport(c.exportName), c.present) << c.file << " " << c.exportName;
  }
}

TEST(ModuleLoader, RefusesWhatIsNotAUsableModule) {
  TempDir dir;
  dir.Write("text.vdc", "this is not a module\r\n");
  dir.Write("empty.vdc", "");
  fs::create_directory(dir / "folder.vdc");
  // Opening a FIFO for reading normally blocks until someone opens it for writing, and nobody does
  // here. A loader that opened the path without looking at its kind would stall the whole test
  // run.
  ASSERT_EQ(mkfifo((dir / "fifo.vdc").c_str(), 0600), 0);

  struct Case {
    fs::path file;
    plat::ModuleError error;
    // Text that ErrorText must contain: usually the file's name, but for unresolved.vdc the
    // function that could not be found.
    const char* inMessage;
  };
  // Three outcomes are kept apart: the file could not be loaded at all, it loaded but states no
  // API version, or it states one above ours. The unresolved.vdc row also shows that missing
  // functions are found out at load time, not at the first call.
  const Case cases[] = {
      {dir / "missing.vdc", plat::ModuleError::NotLoaded, "missing.vdc"},
      {dir / "text.vdc", plat::ModuleError::NotLoaded, "text.vdc"},
      {dir / "empty.vdc", plat::ModuleError::NotLoaded, "empty.vdc"},
      {dir / "folder.vdc", plat::ModuleError::NotLoaded, "folder.vdc"},
      {dir / "fifo.vdc", plat::ModuleError::NotLoaded, "fifo.vdc"},  // must not hang
      {fs::path(), plat::ModuleError::NotLoaded, ""},
      {TestModule("unresolved.vdc"), plat::ModuleError::NotLoaded, "vd_test_function_nobody_defines"},
      {TestModule("tool_noversion.vdp"), plat::ModuleError::NoApiVersion, "tool_noversion.vdp"},
      {TestModule("tool_newer.vdp"), plat::ModuleError::NewerApi, "API version"},
  };
  for (const Case& c : cases) {
    plat::Module module;
    EXPECT_FALSE(module.Load(c.file)) << c.file;
    EXPECT_EQ(module.Error(), c.error) << c.file;
    EXPECT_NE(module.ErrorText().find(c.inMessage), std::string::npos) << c.file << ": " << module.ErrorText();
    EXPECT_FALSE(module.IsLoaded()) << c.file;
    EXPECT_EQ(module.Symbol(VD_NAME_OnInit), nullptr) << c.file;
  }
}

// The second Load fails on an object that already holds a good module. The old module must go as
// well, otherwise callers would go on using conv_full.vdc after asking for another file.
TEST(ModuleLoader, AFailedLoadLeavesNothingLoaded) {
  plat::Module module;
  ASSERT_TRUE(module.Load(TestModule("conv_full.vdc")));
  EXPECT_FALSE(module.Load(TestModule("tool_newer.vdp")));
  EXPECT_FALSE(module.IsLoaded());
  EXPECT_EQ(module.Symbol(VD_NAME_OnInit), nullptr);

  // Loading again after a failure starts afresh.
  ASSERT_TRUE(module.Load(TestModule("tool_noname.vdp")));
  // The NewerApi error and its text from the failed attempt must not survive a successful load.
  EXPECT_EQ(module.Error(), plat::ModuleError::None);
  EXPECT_TRUE(module.ErrorText().empty());
  EXPECT_TRUE(module.HasExport(VD_NAME_OnRun));
}

// The test below writes into the current folder and loads from it by bare name, so it needs the
// fixture and not a plain TEST.
class ModuleLoaderInFolder : public IsolatedTest {};

TEST_F(ModuleLoaderInFolder, ABareNameIsAFileOfTheCurrentFolderNeverALibraryOfTheSystem) {
  fs::copy_file(TestModule("conv_full.vdc"), fs::current_path() / "conv_full.vdc");
  plat::Module module;
  // The system loader looks for a name without a slash in its library folders and not in the
  // current one, so Load has to turn the bare name into a path first.
  EXPECT_TRUE(module.Load("conv_full.vdc")) << module.ErrorText();
  // FileName gives back the path as the caller wrote it, not the one used to open the file.
  EXPECT_EQ(module.FileName(), fs::path("conv_full.vdc"));

  // The loader itself would find this one in the system's library folders.
  EXPECT_FALSE(module.Load("libc.so.6"));
  EXPECT_EQ(module.Error(), plat::ModuleError::NotLoaded);
}

// The libraries the program opens for itself at their first use: a system library by its
// name alone, a part of the program by its path, neither asked for an API version.
TEST(ModuleLoader, ALibraryForTheRunIsFoundByNameAndNeedsNoApiVersion) {
  plat::Module system;
  ASSERT_TRUE(system.LoadLibraryForRun("libm.so.6")) << system.ErrorText();
  double (*cosine)(double) = nullptr;
  ASSERT_TRUE(system.Bind(cosine, "cos"));
  EXPECT_EQ(cosine(0.0), 1.0);
  // Starts out non-null on purpose: only then does the null below prove that a failed Bind clears
  // the pointer instead of leaving it untouched.
  int (*missing)() = reinterpret_cast<int (*)()>(&std::abort);
  EXPECT_FALSE(system.Bind(missing, "no_such_function_anywhere"));
  EXPECT_EQ(missing, nullptr);
  EXPECT_EQ(system.ApiVersion(), 0u);

  plat::Module part;
  // The same file is refused by Load with NoApiVersion.
  EXPECT_TRUE(part.LoadLibraryForRun(TestModule("tool_noversion.vdp"))) << part.ErrorText();
  EXPECT_EQ(part.Error(), plat::ModuleError::None);

  for (const fs::path& refused : {fs::path(), fs::path("libvidorra-nothing.so.9"), TestModule("unresolved.vdc")}) {
    plat::Module module;
    EXPECT_FALSE(module.LoadLibraryForRun(refused)) << refused;
    EXPECT_EQ(module.Error(), plat::ModuleError::NotLoaded) << refused;
    EXPECT_FALSE(module.ErrorText().empty()) << refused;
    EXPECT_FALSE(module.IsLoaded()) << refused;
  }
}

// Both ends of the range are tried from each side: 0 and one above ours are refused, 1 and ours
// are accepted.
TEST(ModuleLoader, ApiVersionsFromOneToOursAreAccepted) {
  EXPECT_FALSE(plat::IsApiVersionAccepted(0));
  EXPECT_TRUE(plat::IsApiVersionAccepted(1));
  EXPECT_TRUE(plat::IsApiVersionAccepted(VD_API_VERSION));
  EXPECT_FALSE(plat::IsApiVersionAccepted(VD_API_VERSION + 1));
  EXPECT_FALSE(plat::IsApiVersionAccepted(UINT32_MAX));
}

TEST(ModuleLoader, BitmapsAreFoundByNameIgnoringCase) {
  const fs::path sources = fs::path(VIDORRA_TEST_MODULE_BITMAPS);
  const std::string alpha = ReadBytes(sources / "alpha.bmp");
  const std::string beta = ReadBytes(sources / "beta.bmp");
  // An empty file would compare equal to the empty span that means "not found", and the checks
  // below would then pass without a bitmap.
  ASSERT_FALSE(alpha.empty());

  plat::Module library;
  ASSERT_TRUE(library.Load(TestModule("images.vdl"))) << library.ErrorText();
  struct Case {
    const char* name;
    const std::string* bytes;  // nullptr: not found
  };
  // Only letter case is forgiven. "ALPH" and "ALPHAS" make sure that neither a shorter nor a
  // longer name passes for "ALPHA".
  const Case cases[] = {
      {"ALPHA", &alpha}, {"alpha", &alpha}, {"Alpha", &alpha}, {"bEtA", &beta},
      {"ALPH", nullptr}, {"ALPHAS", nullptr}, {"", nullptr},   {"Gamma", nullptr},
  };
  for (const Case& c : cases) {
    auto bytes = library.FindBitmap(c.name);
    if (c.bytes == nullptr) {
      EXPECT_TRUE(bytes.empty()) << c.name;
    } else {
      EXPECT_EQ(AsString(bytes), *c.bytes) << c.name;
    }
  }

  // A tool plug-in's menu picture, stored in capitals and asked for as the host names it.
  plat::Module tool;
  ASSERT_TRUE(tool.Load(TestModule("tool_runfails.vdp")));
  EXPECT_EQ(AsString(tool.FindBitmap(VD_BITMAP_MAIN)), alpha);

  // Without a table, or without a module, there is nothing to find.
  plat::Module plain;
  ASSERT_TRUE(plain.Load(TestModule("conv_full.vdc")));
  EXPECT_TRUE(plain.FindBitmap(VD_BITMAP_MAIN).empty());
  plain.Unload();
  // After Unload the answer is an empty span again, so callers need no IsLoaded check before
  // asking.
  EXPECT_TRUE(plain.FindBitmap(VD_BITMAP_MAIN).empty());
}
