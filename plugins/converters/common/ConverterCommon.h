#pragma once
// What every listing converter module shares: its globals (the host record, its plug-in
// index, the break flag), the binding of the host's functions at the start of each
// conversion, and the small day and text helpers of the conversion loops.
//
// Texts are Windows-1251. A converter reaches the host only through the functions it looks
// up by name on the host record that OnInit gave it; every call goes through vd::Host, so
// an error the host reports ends the conversion as failed, which the host logs.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "vidorra_module.hpp"

namespace conv {

// ---- Module globals ----------------------------------------------------------------------
// Each converter module links its own copy of this library, so these belong to one module.

extern const VdHost* HostModule;  // from OnInit; every host function is looked up on it
extern int32_t PluginIndex;       // from OnInit; kept, not used
// Set by OnConvertBreak, which arrives while a conversion waits inside a host service;
// cleared when the module is loaded and at the start of each conversion.
extern bool BreakFlag;

// OnInit's work: keeps both arguments.
void StoreInit(int32_t index, const VdHost* host) noexcept;

// ---- Days and texts -----------------------------------------------------------------------

// "Понедельник" .. "Воскресенье" in Windows-1251, Monday = 0; empty outside 0..6.
const std::string& DayNamesRus(int day);

// Non-breaking spaces (160) become blanks, leading blanks go, then every trailing blank,
// "*" or "." goes.
std::string CleanLine(std::string_view s);
// The first n characters of s (all of s when it is shorter; nothing for n <= 0).
std::string LeftStr(std::string_view s, int n);
// Upper-casing of the Windows-1251 code page, Cyrillic included.
std::string UpperCase(std::string_view s);
bool StartsWith(std::string_view s, std::string_view prefix) noexcept;

// Internet, a local file or the clipboard (modes 1, 2, 3): the sources most converters offer.
bool IsAnySource(int32_t mode) noexcept;

// The number of days ticked: set bits among bits 0..6 of the low 16 bits of days.
int CountDays(int32_t days) noexcept;
// Whether day (0..6) is to be converted: every day when no day or every day is ticked,
// else only the ticked ones. Any other day gives false.
bool IsDayEnabled(int32_t days, int day) noexcept;

// A text to put into a request address: every byte but letters, digits and "-._~" as %XX,
// so a site's text can never add query keys or change the path.
std::string PercentEncode(std::string_view text);

// ---- One conversion -------------------------------------------------------------------------

// The host functions every converter binds, under the same codes: 1 to 3, then the
// converter's own code 4 (if it has one), then 5 to 7.
struct TCommonApi {
  VdFn_ConvertStatus ConvertStatus = nullptr;              // 1
  VdFn_ConvertStdWriteData write = nullptr;                // 2: its line collector
  VdFn_ConvertIsChannel ConvertIsChannel = nullptr;        // 3
  VdFn_ConvertWeekDay ConvertWeekDay = nullptr;            // 5
  VdFn_ConvertSuccessSteps ConvertSuccessSteps = nullptr;  // 6
  VdFn_ConvertGetHTML ConvertGetHTML = nullptr;            // 7
};

// The host side of one OnConvertGetData: clears the break flag, binds the host's functions
// in the converter's order and reports the first one missing.
//
//   conv::TConversion run(Data);
//   if (!run.Begin()) return;                       // no ConvertMessage: silent end
//   run.BindCommon(common, VD_NAME_ConvertStdWriteData, [&] { run.Bind(4, ...); });
//   run.Bind(8, ...);                               // the converter's own functions
//   const auto channels = run.Start(9, modeEnabled);
//   if (!channels) return;                          // "<code>: Внутренняя ошибка!" was logged
class TConversion {
 public:
  explicit TConversion(VdStrings* data) noexcept : data(data), host(HostModule) {}

  vd::Strings data;
  vd::Host host;

  // Clears the break flag and binds ConvertMessage; false when the host lacks it.
  bool Begin();
  // Binds one function unless an earlier one was missing; a missing one is reported with
  // its code (ReportMissingApi) and makes Bound() false.
  template <class Fn>
  void Bind(int code, const char* name, Fn& slot) {
    if (!bound_) return;
    slot = host.Lookup<Fn>(name);
    if (slot == nullptr) {
      bound_ = false;
      ReportMissingApi(code);
    }
  }
  bool Bound() const noexcept { return bound_; }

  // Binds codes 1 to 7 in order, the line collector `writeName` as code 2; `ownCode4` binds
  // the converter's own function of code 4 between 3 and 5 (none when empty).
  void BindCommon(TCommonApi& api, const char* writeName, const std::function<void()>& ownCode4 = {});

  // The end of the binding, common to every converter: GetChannelsCount is bound last, with
  // `code`. Nothing when a function was missing; else the number of real channels
  // (GetChannelsCount - 1, taken once for the whole run), unless the converter does not
  // offer the mode, which logs "Данный режим не поддерживается!" and gives nothing.
  std::optional<int32_t> Start(int code, bool modeEnabled);

  // One log row (kinds VD_MSG_*), cut at 255 characters.
  void Message(int kind, std::string_view text) const;
  // "<code>: Внутренняя ошибка!" as an error row.
  void ReportMissingApi(int code) const;

  // Host functions looked up anew at each use; a missing one ends the conversion as failed.
  std::string ChannelName(int32_t index) const;
  std::string CurrentDataDir() const;

 private:
  VdFn_ConvertMessage convertMessage_ = nullptr;
  bool bound_ = true;
};

// ---- The module's entry points -------------------------------------------------------------

// What the information record of a converter says (Windows-1251); the author line is the
// same for every converter.
struct TConverterInfo {
  std::string name;
  std::string description;
  std::string version;
  std::string infoFile;
};

// What makes one converter module: its texts and its conversion. Every converter defines
// ThisConverter; the shared entry points (ConverterExports.cpp, compiled into each module)
// are built on it.
struct TConverterModule {
  const char* pluginName;                // OnGetPluginName
  bool (*modeEnabled)(int32_t mode);     // OnConvertEnableMode
  TConverterInfo (*info)();              // OnConvertGetInfo
  void (*convert)(VdStrings* data, int32_t mode, int32_t days);  // OnConvertGetData
};

extern const TConverterModule ThisConverter;

}  // namespace conv
