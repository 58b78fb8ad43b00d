// The module side's C++ convenience layer over vidorra_sdk.h: header-only, standard library
// only (a module links neither Qt nor the host).
//
// Inside a module, failures may travel as exceptions (vd::Error and its kinds); at the
// boundary they become results again: wrap every exported entry point's body in vd::Guard
// (entry points without a value) or vd::GuardValue (entry points with one), which catch
// everything, so no exception ever leaves the module.
//
//   VD_EXPORT VdResult VD_CALL OnRun(void) {
//     return vd::Guard([] { WriteHtmlPage(); });
//   }
//   VD_EXPORT const char* VD_CALL OnGetPluginName(void) {
//     return vd::GuardValue<const char*>(nullptr, [] { return kName; });
//   }
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "vidorra_sdk.h"

namespace vd {

// ---------------------------------------------------------------------------------------
// Errors inside a module

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// A host function reported a failure, or the host lacks a function the module called.
class HostError : public Error {
 public:
  using Error::Error;
};
// A list operation failed (a line index outside the list, no list at all).
class ListError : public Error {
 public:
  using Error::Error;
};

// ---------------------------------------------------------------------------------------
// Entry-point guards

// Runs `body` (returning nothing); VD_OK when it returns, VD_FAILED when anything is thrown.
template <class F>
VdResult Guard(F&& body) noexcept {
  static_assert(std::is_void_v<std::invoke_result_t<F&>>, "use GuardValue for a body with a value");
  try {
    body();
    return VD_OK;
  } catch (...) {
    return VD_FAILED;
  }
}

// Runs `body` and returns its value, or `onError` when anything is thrown.
template <class T, class F>
T GuardValue(T onError, F&& body) noexcept {
  try {
    return static_cast<T>(body());
  } catch (...) {
    return onError;
  }
}

// ---------------------------------------------------------------------------------------
// Short strings

// The text of a short string of any capacity.
template <class S>
std::string ToString(const S& s) {
  return std::string(s.text, s.len);
}

// Stores `text` into a short string of any capacity, cut at the capacity.
template <class S>
void Assign(S& s, std::string_view text) noexcept {
  vd_short_assign(&s.len, sizeof s.text, text.data(), text.size());
}

// A short-string argument made from a text (cut at 255 characters); it converts to the
// `const VdShortString*` that host functions take: ConvertStatus(vd::ShortArg(text)).
class ShortArg {
 public:
  explicit ShortArg(std::string_view text) noexcept { Assign(s_, text); }
  operator const VdShortString*() const noexcept { return &s_; }
  const VdShortString* get() const noexcept { return &s_; }

 private:
  VdShortString s_{};
};

// ---------------------------------------------------------------------------------------
// Binding the host's functions

namespace detail {
#define VD_CHECK_NAME(name) \
  static_assert(std::string_view(#name) == std::string_view(VD_NAME_##name), "name macro of " #name);
VD_HOST_FUNCTIONS(VD_CHECK_NAME)
#undef VD_CHECK_NAME
#define VD_COUNT_ONE(name) +1
inline constexpr int kHostFunctionCount = 0 VD_HOST_FUNCTIONS(VD_COUNT_ONE);
#undef VD_COUNT_ONE
static_assert(kHostFunctionCount == VD_HOST_FUNCTION_COUNT, "every host function is listed");
}  // namespace detail

// One host function by name; nullptr when the host lacks it (or there is no host).
template <class Fn>
Fn Lookup(const VdHost* host, const char* name) noexcept {
  if (host == nullptr || host->get_proc == nullptr || name == nullptr) return nullptr;
  return reinterpret_cast<Fn>(host->get_proc(host, name));
}

// Every host function, each nullptr when the host lacks it.
struct HostApi {
#define VD_MEMBER(name) VdFn_##name name = nullptr;
  VD_HOST_FUNCTIONS(VD_MEMBER)
#undef VD_MEMBER
};

// Binds every host function by name; the names the host lacks are appended to `missing`
// (when given) in the host's order.
inline HostApi BindHost(const VdHost* host, std::vector<const char*>* missing = nullptr) {
  HostApi api;
#define VD_BIND(name)                                   \
  api.name = Lookup<VdFn_##name>(host, VD_NAME_##name); \
  if (api.name == nullptr && missing != nullptr) missing->push_back(VD_NAME_##name);
  VD_HOST_FUNCTIONS(VD_BIND)
#undef VD_BIND
  return api;
}

// The host record with the error check: Call runs a host function and turns a missing
// function or an error the host reports into a HostError. Catching that HostError handles
// the error; letting it reach the entry point's guard reports the entry point as failed.
class Host {
 public:
  explicit Host(const VdHost* host = nullptr) noexcept : host_(host) {}

  const VdHost* raw() const noexcept { return host_; }
  explicit operator bool() const noexcept { return host_ != nullptr; }

  template <class Fn>
  Fn Lookup(const char* name) const noexcept {
    return vd::Lookup<Fn>(host_, name);
  }

  // Throws HostError carrying the host's message when an error is pending (and clears it).
  void ThrowIfFailed() const {
    if (host_ == nullptr || host_->take_error == nullptr) return;
    VdShortString message{};
    if (host_->take_error(host_, &message) != 0) {
      std::string text = ToString(message);
      throw HostError(text.empty() ? std::string("host function failed") : text);
    }
  }

  // Calls `fn` with `args`, then checks for a pending host error.
  template <class Fn, class... Args>
  auto Call(Fn fn, Args&&... args) const {
    if (fn == nullptr) throw HostError("the host lacks a function the module needs");
    using R = decltype(fn(std::forward<Args>(args)...));
    if constexpr (std::is_void_v<R>) {
      fn(std::forward<Args>(args)...);
      ThrowIfFailed();
    } else {
      R result = fn(std::forward<Args>(args)...);
      ThrowIfFailed();
      return result;
    }
  }

  // Calls a host function whose first argument is a short-string result buffer and returns
  // that result as a text.
  template <class Fn, class... Args>
  std::string CallText(Fn fn, Args&&... args) const {
    VdShortString result{};
    Call(fn, &result, std::forward<Args>(args)...);
    return ToString(result);
  }

  // Looks a host function up by name at the moment of the call, as converters do.
  template <class Fn, class... Args>
  auto CallByName(const char* name, Args&&... args) const {
    Fn fn = Lookup<Fn>(name);
    if (fn == nullptr) throw HostError(std::string("the host lacks ") + (name ? name : "?"));
    return Call(fn, std::forward<Args>(args)...);
  }

 private:
  const VdHost* host_;
};

// ---------------------------------------------------------------------------------------
// Lists

// A non-owning view of a list of either side; every failure becomes a ListError.
class Strings {
 public:
  explicit Strings(VdStrings* list = nullptr) noexcept : list_(list) {}

  VdStrings* raw() const noexcept { return list_; }
  explicit operator bool() const noexcept { return list_ != nullptr; }

  int32_t Count() const { return ops().count(list_); }

  // Valid until the list changes.
  std::string_view View(int32_t index) const {
    const char* text = nullptr;
    size_t len = 0;
    Check(ops().get(list_, index, &text, &len), "line index outside the list");
    return text == nullptr ? std::string_view() : std::string_view(text, len);
  }
  std::string Get(int32_t index) const { return std::string(View(index)); }

  void Put(int32_t index, std::string_view text) {
    Check(ops().put(list_, index, text.data(), text.size()), "line index outside the list");
  }
  int32_t Add(std::string_view text) {
    int32_t index = -1;
    Check(ops().add(list_, text.data(), text.size(), &index), "cannot add a line");
    return index;
  }
  const void* Object(int32_t index) const {
    const void* object = nullptr;
    Check(ops().object(list_, index, &object), "line index outside the list");
    return object;
  }
  // The programme of a line of a day list.
  const VdProgramme* Programme(int32_t index) const { return static_cast<const VdProgramme*>(Object(index)); }
  void Clear() { Check(ops().clear(list_), "cannot clear the list"); }
  void Remove(int32_t index) { Check(ops().remove(list_, index), "line index outside the list"); }

  std::string Text() const {
    const char* text = nullptr;
    size_t len = 0;
    Check(ops().get_text(list_, &text, &len), "cannot read the list's text");
    return text == nullptr ? std::string() : std::string(text, len);
  }
  void SetText(std::string_view text) {
    Check(ops().set_text(list_, text.data(), text.size()), "cannot set the list's text");
  }

 private:
  const VdStringsOps& ops() const {
    if (list_ == nullptr || list_->ops == nullptr) throw ListError("no list");
    return *list_->ops;
  }
  static void Check(VdResult result, const char* what) {
    if (result != VD_OK) throw ListError(what);
  }

  VdStrings* list_;
};

// A day list borrowed from the host (ReadChannelData, ReadAllChannelsData), given back
// through DisposeData when this goes out of scope:
//   vd::LentList list(api.DisposeData);
//   host.Call(api.ReadChannelData, channel, date, list.Out());
class LentList {
 public:
  explicit LentList(VdFn_DisposeData dispose) noexcept : dispose_(dispose) {}
  ~LentList() { Reset(); }
  LentList(const LentList&) = delete;
  LentList& operator=(const LentList&) = delete;

  // The variable to hand to the host; a list held before is given back first.
  VdStrings** Out() noexcept {
    Reset();
    return &list_;
  }
  VdStrings* get() const noexcept { return list_; }
  Strings view() const noexcept { return Strings(list_); }

  void Reset() noexcept {
    if (list_ != nullptr && dispose_ != nullptr) dispose_(&list_);
    list_ = nullptr;
  }

 private:
  VdFn_DisposeData dispose_;
  VdStrings* list_ = nullptr;
};

// A list owned by the module (or by a test), handed to the other side as a VdStrings.
class LocalStrings {
 public:
  struct Line {
    std::string text;
    const void* object = nullptr;
  };

  LocalStrings() noexcept : handle_{&kOps, this} {}
  explicit LocalStrings(std::vector<std::string> lines) : LocalStrings() {
    for (auto& line : lines) lines_.push_back(Line{std::move(line), nullptr});
  }
  LocalStrings(const LocalStrings&) = delete;
  LocalStrings& operator=(const LocalStrings&) = delete;

  VdStrings* get() noexcept { return &handle_; }
  operator VdStrings*() noexcept { return &handle_; }

  std::vector<Line>& lines() noexcept { return lines_; }
  const std::vector<Line>& lines() const noexcept { return lines_; }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    out.reserve(lines_.size());
    for (const auto& line : lines_) out.push_back(line.text);
    return out;
  }
  void AddObject(std::string text, const void* object) { lines_.push_back(Line{std::move(text), object}); }

 private:
  static LocalStrings& Self(VdStrings* self) noexcept { return *static_cast<LocalStrings*>(self->impl); }
  bool Valid(int32_t index) const noexcept {
    return index >= 0 && static_cast<size_t>(index) < lines_.size();
  }

  static int32_t VD_CALL OpCount(VdStrings* self) noexcept {
    return static_cast<int32_t>(Self(self).lines_.size());
  }
  static VdResult VD_CALL OpGet(VdStrings* self, int32_t index, const char** text, size_t* len) noexcept {
    LocalStrings& s = Self(self);
    if (!s.Valid(index) || text == nullptr || len == nullptr) return VD_FAILED;
    const std::string& line = s.lines_[static_cast<size_t>(index)].text;
    *text = line.c_str();
    *len = line.size();
    return VD_OK;
  }
  static VdResult VD_CALL OpPut(VdStrings* self, int32_t index, const char* text, size_t len) noexcept {
    LocalStrings& s = Self(self);
    if (!s.Valid(index) || (text == nullptr && len != 0)) return VD_FAILED;
    return Guard([&] { s.lines_[static_cast<size_t>(index)].text.assign(text == nullptr ? "" : text, len); });
  }
  static VdResult VD_CALL OpObject(VdStrings* self, int32_t index, const void** object) noexcept {
    LocalStrings& s = Self(self);
    if (!s.Valid(index) || object == nullptr) return VD_FAILED;
    *object = s.lines_[static_cast<size_t>(index)].object;
    return VD_OK;
  }
  static VdResult VD_CALL OpAdd(VdStrings* self, const char* text, size_t len, int32_t* newIndex) noexcept {
    LocalStrings& s = Self(self);
    if (text == nullptr && len != 0) return VD_FAILED;
    if (s.lines_.size() >= static_cast<size_t>(INT32_MAX)) return VD_FAILED;
    VdResult r = Guard([&] { s.lines_.push_back(Line{std::string(text == nullptr ? "" : text, len), nullptr}); });
    if (r == VD_OK && newIndex != nullptr) *newIndex = static_cast<int32_t>(s.lines_.size() - 1);
    return r;
  }
  static VdResult VD_CALL OpClear(VdStrings* self) noexcept {
    Self(self).lines_.clear();
    return VD_OK;
  }
  static VdResult VD_CALL OpRemove(VdStrings* self, int32_t index) noexcept {
    LocalStrings& s = Self(self);
    if (!s.Valid(index)) return VD_FAILED;
    s.lines_.erase(s.lines_.begin() + index);
    return VD_OK;
  }
  static VdResult VD_CALL OpGetText(VdStrings* self, const char** text, size_t* len) noexcept {
    LocalStrings& s = Self(self);
    if (text == nullptr || len == nullptr) return VD_FAILED;
    VdResult r = Guard([&] {
      std::string joined;
      for (size_t i = 0; i < s.lines_.size(); ++i) {
        if (i > 0) joined += "\r\n";
        joined += s.lines_[i].text;
      }
      s.text_ = std::move(joined);
    });
    if (r == VD_OK) {
      *text = s.text_.c_str();
      *len = s.text_.size();
    }
    return r;
  }
  static VdResult VD_CALL OpSetText(VdStrings* self, const char* text, size_t len) noexcept {
    LocalStrings& s = Self(self);
    if (text == nullptr && len != 0) return VD_FAILED;
    return Guard([&] {
      std::vector<Line> lines;
      const std::string_view all(text == nullptr ? "" : text, len);
      size_t start = 0;
      for (size_t i = 0; i < all.size(); ++i) {
        if (all[i] != '\r' && all[i] != '\n') continue;
        lines.push_back(Line{std::string(all.substr(start, i - start)), nullptr});
        if (all[i] == '\r' && i + 1 < all.size() && all[i + 1] == '\n') ++i;
        start = i + 1;
      }
      if (start < all.size()) lines.push_back(Line{std::string(all.substr(start)), nullptr});
      s.lines_ = std::move(lines);
    });
  }

  static constexpr VdStringsOps kOps = {&OpCount, &OpGet,    &OpPut,     &OpObject, &OpAdd,
                                        &OpClear, &OpRemove, &OpGetText, &OpSetText};

  VdStrings handle_;
  std::vector<Line> lines_;
  std::string text_;
};

}  // namespace vd
