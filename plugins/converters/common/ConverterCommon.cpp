/*
 * Carries a conversion from the stored host record to its bound functions, and holds the day and
 * text helpers used along the way. StoreInit has to run before a TConversion is constructed,
 * because the constructor takes HostModule as it is then. Begin obtains the message function that
 * later reports need, then BindCommon and Start look up the rest. The first missing function
 * clears bound_, which turns the bindings after it into no-ops.
 */
#include "ConverterCommon.h"

#include <algorithm>
#include <array>

#include "Encoding.h"

namespace conv {

const VdHost* HostModule = nullptr;
int32_t PluginIndex = 0;
bool BreakFlag = false;

void StoreInit(int32_t index, const VdHost* host) noexcept {
  PluginIndex = index;
  HostModule = host;
}

// The names are recoded once, at the first call, and the returned reference stays valid because
// both the table and the empty text are static.
const std::string& DayNamesRus(int day) {
  static const std::array<std::string, 7> names = {
      plat::Utf8ToCp1251("Понедельник"), plat::Utf8ToCp1251("Вторник"), plat::Utf8ToCp1251("Среда"),
      plat::Utf8ToCp1251("Четверг"),     plat::Utf8ToCp1251("Пятница"), plat::Utf8ToCp1251("Суббота"),
      plat::Utf8ToCp1251("Воскресенье"),
  };
  static const std::string none;
  return day >= 0 && day < 7 ? names[static_cast<std::size_t>(day)] : none;
}

namespace {
bool IsBlank(char c) noexcept { return static_cast<unsigned char>(c) <= ' '; }
}  // namespace

std::string CleanLine(std::string_view s) {
  std::string out(s);
  // This must precede the trimming, since byte 160 is above ' ' and IsBlank would leave it at the
  // ends.
  for (char& c : out)
    if (static_cast<unsigned char>(c) == 160) c = ' ';
  std::size_t begin = 0;
  while (begin < out.size() && IsBlank(out[begin])) ++begin;
  // Blanks, "*" and "." may come mixed: "12.30 News. *" ends as "12.30 News". Stopping at begin
  // makes a line of nothing but "***" empty.
  std::size_t end = out.size();
  while (end > begin && (IsBlank(out[end - 1]) || out[end - 1] == '*' || out[end - 1] == '.')) --end;
  return out.substr(begin, end - begin);
}

std::string LeftStr(std::string_view s, int n) {
  // A negative n cast to size_t would become huge and return the whole text.
  if (n <= 0) return {};
  return std::string(s.substr(0, static_cast<std::size_t>(n)));
}

std::string UpperCase(std::string_view s) { return plat::AnsiUpperCase(s); }

// When s is shorter than the prefix, substr yields just s and the comparison fails; an empty
// prefix matches everything.
bool StartsWith(std::string_view s, std::string_view prefix) noexcept { return s.substr(0, prefix.size()) == prefix; }

bool IsAnySource(int32_t mode) noexcept {
  return mode == VD_MODE_INTERNET || mode == VD_MODE_LOCAL_FILE || mode == VD_MODE_CLIPBOARD;
}

int CountDays(int32_t days) noexcept {
  int n = 0;
  for (int d = 0; d < 7; ++d) n += (days >> d) & 1;
  return n;
}

bool IsDayEnabled(int32_t days, int day) noexcept {
  if (day < 0 || day > 6) return false;
  // Bits above the seven days are dropped first, so they can't hide the none-ticked or all-ticked
  // case. With days = 5, only days 0 and 2 are enabled.
  const int32_t week = days & 0x7F;
  if (week == 0 || week == 0x7F) return true;
  return ((week >> day) & 1) != 0;
}

std::string PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    // Unsigned, because a negative char would make c >> 4 a negative index into kHex. Byte 0xCF
    // becomes %CF.
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~';
    if (plain) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

bool TConversion::Begin() {
  BreakFlag = false;
  // Looked up directly instead of through Bind, which would report a failure through this same,
  // still missing function.
  convertMessage_ = host.Lookup<VdFn_ConvertMessage>(VD_NAME_ConvertMessage);
  bound_ = convertMessage_ != nullptr;
  return bound_;
}

void TConversion::BindCommon(TCommonApi& api, const char* writeName, const std::function<void()>& ownCode4) {
  Bind(1, VD_NAME_ConvertStatus, api.ConvertStatus);
  Bind(2, writeName, api.write);
  Bind(3, VD_NAME_ConvertIsChannel, api.ConvertIsChannel);
  // Called even after a failed binding; a Bind inside it then does nothing, so the first missing
  // code remains the one reported.
  if (ownCode4) ownCode4();
  Bind(5, VD_NAME_ConvertWeekDay, api.ConvertWeekDay);
  Bind(6, VD_NAME_ConvertSuccessSteps, api.ConvertSuccessSteps);
  Bind(7, VD_NAME_ConvertGetHTML, api.ConvertGetHTML);
}

std::optional<int32_t> TConversion::Start(int code, bool modeEnabled) {
  // The host always has it; without it there would be no channel to convert, so it is
  // reported like the others.
  VdFn_GetChannelsCount channelsCount = nullptr;
  Bind(code, VD_NAME_GetChannelsCount, channelsCount);
  if (!bound_) return std::nullopt;
  // Reached only with every binding in place. A host count of 1 or less gives 0 channels, which is
  // still a value and differs from the empty result that stops the run.
  const int32_t channels = std::max(host.Call(channelsCount) - 1, 0);
  if (!modeEnabled) {
    Message(VD_MSG_ERROR, W1251("Данный режим не поддерживается!"));
    return std::nullopt;
  }
  return channels;
}

void TConversion::Message(int kind, std::string_view text) const {
  host.Call(convertMessage_, kind, vd::ShortArg(text));
}

void TConversion::ReportMissingApi(int code) const {
  Message(VD_MSG_ERROR, std::to_string(code) + W1251(": Внутренняя ошибка!"));
}

std::string TConversion::ChannelName(int32_t index) const {
  // The host writes the name into this local buffer, and the returned string is made from it
  // before it goes out of scope.
  VdShortString result{};
  host.CallByName<VdFn_GetChannelName>(VD_NAME_GetChannelName, &result, index);
  return vd::ToString(result);
}

std::string TConversion::CurrentDataDir() const {
  VdShortString result{};
  host.CallByName<VdFn_GetCurrentDataDir>(VD_NAME_GetCurrentDataDir, &result);
  return vd::ToString(result);
}

}  // namespace conv
