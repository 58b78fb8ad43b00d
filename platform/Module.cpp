#include "Module.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include <string>
#include <system_error>
#include <utility>

#include "vidorra_sdk.h"

namespace plat {
namespace {

bool SameAsciiText(const char* a, std::string_view b) noexcept {
  size_t i = 0;
  for (; i < b.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x == 0) return false;
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return a[i] == 0;
}

// A table without its closing entry must not send the lookup through all of memory.
constexpr size_t kMaxBitmapEntries = 65536;

// The name an open file is loaded by: the descriptor's entry of the process's own folder
// leads to the very file the descriptor holds, whatever its path leads to now.
std::filesystem::path DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace

bool IsApiVersionAccepted(std::uint32_t moduleVersion) noexcept {
  return moduleVersion >= 1 && moduleVersion <= VD_API_VERSION;
}

Module::~Module() { Unload(); }

Module::Module(Module&& other) noexcept { *this = std::move(other); }

Module& Module::operator=(Module&& other) noexcept {
  if (this != &other) {
    Unload();
    handle_ = std::exchange(other.handle_, nullptr);
    file_ = std::move(other.file_);
    error_ = std::exchange(other.error_, ModuleError::None);
    errorText_ = std::move(other.errorText_);
    apiVersion_ = std::exchange(other.apiVersion_, 0);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

void Module::Fail(ModuleError error, std::string text) {
  Unload();
  error_ = error;
  errorText_ = std::move(text);
}

void Module::Restart(const std::filesystem::path& file) {
  Unload();
  error_ = ModuleError::None;
  errorText_.clear();
  file_ = file;
}

bool Module::Open(const std::filesystem::path& name, int flags) {
  dlerror();
  handle_ = dlopen(name.c_str(), flags);
  if (handle_ != nullptr) return true;
  const char* why = dlerror();
  Fail(ModuleError::NotLoaded, why != nullptr ? why : name.string() + ": cannot load");
  return false;
}

bool Module::Load(const std::filesystem::path& file) {
  Restart(file);

  // A name without a "/" would make the loader search the system's library folders, so
  // the module is always named by its absolute path.
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(file, ec);
  if (ec || file.empty()) {
    Fail(ModuleError::NotLoaded, file.string() + ": not a valid module path");
    return false;
  }
  // Opening a FIFO or a device would block or read endlessly; only plain files are modules.
  if (!std::filesystem::is_regular_file(full, ec)) {
    Fail(ModuleError::NotLoaded, full.string() + ": no such module file");
    return false;
  }

  if (!Open(full, RTLD_NOW | RTLD_LOCAL)) return false;
  return CheckApiVersion(full);
}

bool Module::LoadFromDescriptor(int fd, const std::filesystem::path& file) {
  Restart(file);
  // A descriptor of its own, kept while the module is loaded: the loader knows the module by
  // the name "/proc/self/fd/N" and takes a later load of that name for this one, so the
  // number must not go to another file meanwhile.
  fd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    Fail(ModuleError::NotLoaded, file.string() + ": no such module file");
    return false;
  }
  if (!Open(DescriptorPath(fd_), RTLD_NOW | RTLD_LOCAL)) {
    errorText_ = file.string() + ": " + errorText_;
    return false;
  }
  return CheckApiVersion(file);
}

bool Module::CheckApiVersion(const std::filesystem::path& shown) {
  auto version = Proc<VdFn_VdModuleApiVersion>(VD_NAME_VdModuleApiVersion);
  if (version == nullptr) {
    Fail(ModuleError::NoApiVersion, shown.string() + ": not built as a module of this program");
    return false;
  }
  const std::uint32_t declared = version();
  if (declared == 0) {
    Fail(ModuleError::NoApiVersion, shown.string() + ": declares no API version");
    return false;
  }
  if (!IsApiVersionAccepted(declared)) {
    Fail(ModuleError::NewerApi, shown.string() + ": built for API version " + std::to_string(declared) +
                                    ", this program has " + std::to_string(VD_API_VERSION));
    return false;
  }
  apiVersion_ = declared;
  return true;
}

bool Module::LoadLibraryForRun(const std::filesystem::path& file) {
  Restart(file);
  if (file.empty()) {
    Fail(ModuleError::NotLoaded, "no library named");
    return false;
  }
  return Open(file, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
}

void Module::Unload() noexcept {
  if (handle_ != nullptr) {
    dlclose(handle_);
    handle_ = nullptr;
  }
  ReleaseDescriptor();
  apiVersion_ = 0;
}

void Module::ReleaseDescriptor() noexcept {
  if (fd_ < 0) return;
  // A module the loader keeps mapped after dlclose (one that asked never to be unloaded)
  // keeps its name, and with it the descriptor's number, for the rest of the run.
  if (void* still = dlopen(DescriptorPath(fd_).c_str(), RTLD_NOW | RTLD_NOLOAD)) {
    dlclose(still);
  } else {
    ::close(fd_);
  }
  fd_ = -1;
}

void* Module::Symbol(const char* name) const noexcept {
  if (handle_ == nullptr || name == nullptr) return nullptr;
  return dlsym(handle_, name);
}

std::span<const unsigned char> Module::FindBitmap(std::string_view name) const noexcept {
  auto getTable = Proc<VdFn_VdGetBitmapTable>(VD_NAME_VdGetBitmapTable);
  if (getTable == nullptr) return {};
  const VdBitmapEntry* entry = getTable();
  for (size_t i = 0; entry != nullptr && entry->name != nullptr && i < kMaxBitmapEntries; ++entry, ++i) {
    if (entry->bytes == nullptr || entry->size == 0) continue;
    if (SameAsciiText(entry->name, name)) return {entry->bytes, entry->size};
  }
  return {};
}

}  // namespace plat
