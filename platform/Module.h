#pragma once
// Loading plug-in modules (converters, tool plug-ins, image libraries): ELF shared objects
// opened with every symbol resolved at once and kept private to the module, looked up by
// export name, and unloaded again. A module is accepted only when it declares an API version
// this program understands (see vidorra_sdk.h).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace plat {

enum class ModuleError {
  None,
  NotLoaded,     // the file is missing, not a module, or has unresolved symbols
  NoApiVersion,  // the module does not say which API version it was built for
  NewerApi,      // built for a newer program
};

class Module {
 public:
  Module() = default;
  ~Module();
  Module(Module&& other) noexcept;
  Module& operator=(Module&& other) noexcept;
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  // Loads the module file (a module loaded before is unloaded first). False on any failure;
  // Error() and ErrorText() then tell why and nothing stays loaded.
  bool Load(const std::filesystem::path& file);
  // The same for the module file open at descriptor `fd` (the very file that was checked:
  // another file put at its path meanwhile is not what loads), named `file` in messages and
  // by FileName(). The module keeps a descriptor of its own while it stays loaded.
  bool LoadFromDescriptor(int fd, const std::filesystem::path& file);
  // A shared library that is no module of this program's contract, loaded for the rest of
  // the run without the API version check: a library of the system named by its file name
  // alone ("libfoo.so.4"), found where the system's loader looks, or a part of the program
  // named by its path. It stays mapped even after Unload, since such libraries keep global
  // state and threads that nothing tears down. False on failure, with Error() NotLoaded.
  bool LoadLibraryForRun(const std::filesystem::path& file);
  // Calls nothing in the module; the caller runs its free entry point first.
  void Unload() noexcept;

  bool IsLoaded() const noexcept { return handle_ != nullptr; }
  const std::filesystem::path& FileName() const noexcept { return file_; }
  ModuleError Error() const noexcept { return error_; }
  // The loader's message for NotLoaded, a short explanation otherwise; empty after success.
  const std::string& ErrorText() const noexcept { return errorText_; }
  // The API version the module declared (0 when not loaded).
  std::uint32_t ApiVersion() const noexcept { return apiVersion_; }

  // The address of an export, nullptr when the module lacks it or nothing is loaded.
  void* Symbol(const char* name) const noexcept;
  bool HasExport(const char* name) const noexcept { return Symbol(name) != nullptr; }
  // An export as a function pointer type: module.Proc<VdFn_OnInit>("OnInit").
  template <class Fn>
  Fn Proc(const char* name) const noexcept {
    return reinterpret_cast<Fn>(Symbol(name));
  }
  // The same into a table of entry points: false, and fn null, when the export is missing.
  template <class Fn>
  bool Bind(Fn& fn, const char* name) const noexcept {
    fn = Proc<Fn>(name);
    return fn != nullptr;
  }
  // Several at once, Bind(a, "a", b, "b", ...): false when any of them is missing.
  template <class Fn, class... More>
  bool Bind(Fn& fn, const char* name, More&&... more) const noexcept {
    const bool found = Bind(fn, name);
    return Bind(std::forward<More>(more)...) && found;
  }

  // The bytes of a bitmap of the module's bitmap table, found ignoring ASCII letter case;
  // empty when the module has no table or no such bitmap. Valid while the module stays
  // loaded.
  std::span<const unsigned char> FindBitmap(std::string_view name) const noexcept;

 private:
  // Unloads what is loaded and forgets the last error: the start of every load.
  void Restart(const std::filesystem::path& file);
  // dlopen with the loader's reason kept on failure.
  bool Open(const std::filesystem::path& name, int flags);
  // The API version check of a module just opened; `shown` names it in messages.
  bool CheckApiVersion(const std::filesystem::path& shown);
  void Fail(ModuleError error, std::string text);
  // Lets go of the descriptor a module loaded from one was opened through.
  void ReleaseDescriptor() noexcept;

  void* handle_ = nullptr;
  std::filesystem::path file_;
  ModuleError error_ = ModuleError::None;
  std::string errorText_;
  std::uint32_t apiVersion_ = 0;
  // The descriptor a module loaded from one was opened through ("/proc/self/fd/N"), or -1.
  int fd_ = -1;
};

// The check the loader applies: a declared version from 1 to this program's own.
bool IsApiVersionAccepted(std::uint32_t moduleVersion) noexcept;

// A library opened for the rest of the run (Module::LoadLibraryForRun) with its entry points
// bound into an Api record by bind(const Module&, Api&), which says whether it found them all.
// Nothing when the library cannot be opened or lacks an entry point; `error` then says why.
// The entry points stay valid for the run: such a library is never unmapped.
template <class Api, class BindEntries>
std::optional<Api> BindLibraryForRun(const std::filesystem::path& file, BindEntries bind, std::string& error) {
  Module library;
  if (!library.LoadLibraryForRun(file)) {
    error = library.ErrorText();
    return std::nullopt;
  }
  Api api{};
  if (!bind(std::as_const(library), api)) {
    error = file.string() + ": an entry point is missing";
    return std::nullopt;
  }
  return api;
}

}  // namespace plat
