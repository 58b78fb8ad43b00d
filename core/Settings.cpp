#include "Settings.h"

#include <charconv>
#include <filesystem>
#include <optional>
#include <vector>

#include "Autostart.h"
#include "Encoding.h"
#include "Paths.h"
#include "Registry.h"
#include "SecretBox.h"
#include "SettingsFields.h"
#include "Trim.h"

namespace {

const std::string& Key(std::string_view sub = {}) {
  static const std::string main(kRegistryKey);
  static const std::string reminder = main + "\\Reminder";
  static const std::string announce = main + "\\Announce";
  static const std::string types = main + "\\Types";
  static const std::string normal = main + "\\Favorites\\Normal";
  static const std::string good = main + "\\Favorites\\Good";
  static const std::string cool = main + "\\Favorites\\Cool";
  if (sub == "Reminder") return reminder;
  if (sub == "Announce") return announce;
  static const std::string update = main + "\\Update";
  if (sub == "Types") return types;
  if (sub == "Update") return update;
  if (sub == "Normal") return normal;
  if (sub == "Good") return good;
  if (sub == "Cool") return cool;
  return main;
}

constexpr std::string_view kPassword = "UpdateHostPassword";
constexpr std::string_view kUpdateKey = "UpdateKey";

TIni DefaultRecord() {
  TIni ini;
  ini.DirOfData = std::string(kDefaultDirOfData);
  ini.Format = W1251("Через %beforebegin% мин на канале \"%channel%\" начнется телепередача \"%title%\"");
  ini.Sound = "Sounds\\Reminder.wav";
  ini.UpdateHost = std::string(kDefaultUpdateHost);
  ini.TimeFormat = {"", "", "%begin%-%end%"};
  constexpr TColor colors[3] = {0xCCFFFF, 0xCCFFCC, 0xFFCCFF};
  for (int i = 0; i < 3; ++i) {
    InitFavoritInfo(ini.FavoritInfo[i]);
    ini.FavoritInfo[i].Color = colors[i];
  }
  return ini;
}

// Longer than any path, template or font name the settings dialog can make: a text beyond
// it came from elsewhere, and is dropped for the default rather than carried into every
// window that uses it.
constexpr std::size_t kMaxSettingText = 4096;

// Takes each value that exists with the field's type; anything else leaves the field alone.
struct Reader {
  const plat::TRegistry& reg;
  void operator()(std::string_view name, std::string& field) const {
    if (auto v = reg.ReadString(name); v && v->size() <= kMaxSettingText) field = *v;
  }
  void operator()(std::string_view name, std::int32_t& field) const {
    if (auto v = reg.ReadInteger(name)) field = *v;
  }
  void operator()(std::string_view name, bool& field) const {
    if (auto v = reg.ReadBool(name)) field = *v;
  }
};

struct Writer {
  plat::TRegistry& reg;
  void operator()(std::string_view name, const std::string& field) const { reg.WriteString(name, field); }
  void operator()(std::string_view name, std::int32_t field) const { reg.WriteInteger(name, field); }
  void operator()(std::string_view name, bool field) const { reg.WriteBool(name, field); }
};

// A stored number that would stall a timer, empty the archive or break the day arithmetic
// is dropped for the default.
void KeepInRange(std::int32_t& field, std::int32_t low, std::int32_t high, std::int32_t def) {
  if (field < low || field > high) field = def;
}

std::string ReadPassword(const plat::TRegistry& reg) {
  if (auto bytes = reg.ReadBinary(kPassword)) {
    if (bytes->empty()) return {};
    return plat::UnprotectSecret(*bytes).value_or(std::string());
  }
  // Written by an older version in the clear; the next WriteIni stores it protected.
  return reg.ReadString(kPassword).value_or(std::string());
}

// A key stored the same as the built-in one was not set by the user: an earlier version
// stored the built-in key too.
std::string ReadUpdateKey(const plat::TRegistry& reg) {
  std::string key;
  Reader{reg}(kUpdateKey, key);
  return plat::TrimSpacesAndTabs(key) == kDefaultUpdateKey ? std::string() : key;
}

void WriteUpdateKey(plat::TRegistry& reg, const std::string& key) {
  if (key.empty())
    reg.DeleteValue(kUpdateKey);
  else
    reg.WriteString(kUpdateKey, key);
}

void WritePassword(plat::TRegistry& reg, const std::string& password) {
  if (password.empty()) {
    reg.WriteBinary(kPassword, {});
    return;
  }
  // Without a usable key the stored value is left as it was rather than written in the clear.
  if (auto sealed = plat::ProtectSecret(password)) reg.WriteBinary(kPassword, *sealed);
}

bool IsPackagePart(std::string_view part) { return !part.empty() && part != "." && part != ".."; }

}  // namespace

TIni Ini = DefaultRecord();
std::string ProgramDir;
bool FirstRun = false;

void InitFavoritInfo(TFavoritInfo& info) { info = TFavoritInfo{}; }

void DefaultIni() {
  const bool moreRemind = Ini.MoreRemind;
  Ini = DefaultRecord();
  Ini.MoreRemind = moreRemind;
}

std::string CheckedDirOfData(std::string stored) {
  if (stored.empty()) return std::string(kDefaultDirOfData);
  if (stored.back() != '\\') stored += '\\';
  if (stored.front() == '\\' || stored.front() == '/' || stored.find(':') != std::string::npos)
    return std::string(kDefaultDirOfData);
  std::vector<std::string_view> parts;
  std::string_view rest = stored;
  while (!rest.empty()) {
    const std::size_t sep = rest.find_first_of("\\/");
    const std::string_view part = rest.substr(0, sep);
    if (!part.empty()) parts.push_back(part);
    rest = sep == std::string_view::npos ? std::string_view() : rest.substr(sep + 1);
  }
  bool ok = parts.size() >= 2 && plat::AnsiSameText(parts[0], "Data");
  for (auto part : parts) ok = ok && IsPackagePart(part);
  return ok ? stored : std::string(kDefaultDirOfData);
}

void ReadIni() {
  DefaultIni();
  const TIni defaults = DefaultRecord();
  plat::TRegistry reg;

  if (reg.OpenKey(Key(), false)) {
    MainFields(Ini, Reader{reg});
    Ini.UpdateKey = ReadUpdateKey(reg);
    Ini.UpdateHostPassword = ReadPassword(reg);
    FirstRun = !reg.ValueExists("Author");
    reg.CloseKey();
  }
  KeepInRange(Ini.ArchiveWeeks, 1, INT32_MAX, defaults.ArchiveWeeks);
  KeepInRange(Ini.Refresh, 1, INT32_MAX, defaults.Refresh);
  KeepInRange(Ini.NewDay, 0, 1439, defaults.NewDay);

  if (reg.OpenKey(Key("Reminder"), false)) {
    ReminderFields(Ini, Reader{reg});
    reg.CloseKey();
  }
  KeepInRange(Ini.RemindRefresh, 1, INT32_MAX, defaults.RemindRefresh);

  for (int level = 0; level < 3; ++level) {
    if (reg.OpenKey(Key(kFavorKeys[level]), false)) {
      FavoritFields(Ini.FavoritInfo[level], Reader{reg});
      reg.CloseKey();
    }
  }

  if (reg.OpenKey(Key("Announce"), false)) {
    AnnounceFields(Ini.NoteInfo, Reader{reg});
    reg.CloseKey();
  }

  Ini.DirOfData = CheckedDirOfData(Ini.DirOfData);
  if (!Ini.UpdateHost.empty() && Ini.UpdateHost.back() != '/') Ini.UpdateHost += '/';
  // An autostarted copy begins in another folder, and every data path is relative to the
  // current one.
  if (Ini.AutoRun && !ProgramDir.empty()) plat::SetCurrentDir(ProgramDir);
}

void WriteIni() {
  plat::TRegistry reg;

  if (reg.OpenKey(Key(), true)) {
    reg.WriteString("Version", "2.1");
    reg.WriteString("Author", "Orlanvesk");
    MainFields(Ini, Writer{reg});
    WriteUpdateKey(reg, Ini.UpdateKey);
    WritePassword(reg, Ini.UpdateHostPassword);
    reg.CloseKey();
  }

  if (reg.OpenKey(Key("Reminder"), true)) {
    ReminderFields(Ini, Writer{reg});
    reg.CloseKey();
  }

  for (int level = 0; level < 3; ++level) {
    if (reg.OpenKey(Key(kFavorKeys[level]), true)) {
      FavoritFields(Ini.FavoritInfo[level], Writer{reg});
      reg.CloseKey();
    }
  }

  if (reg.OpenKey(Key("Announce"), true)) {
    AnnounceFields(Ini.NoteInfo, Writer{reg});
    reg.CloseKey();
  }

  if (Ini.AutoRun)
    plat::WriteAutostartPath(plat::AutostartKind::Run, plat::ExecutableFsPath());
  else
    plat::DeleteAutostart(plat::AutostartKind::Run);
}

TFontStyles FavoritFontStyle(const TFavoritInfo& info) {
  TFontStyles style = 0;
  if (info.Bold) style |= fsBold;
  if (info.Italic) style |= fsItalic;
  if (info.Underline) style |= fsUnderline;
  return style;
}

bool ReadOneCopy() {
  plat::TRegistry reg;
  if (!reg.OpenKey(Key(), false)) return true;
  return reg.ReadBool("OneCopy").value_or(true);
}

bool ReadTypeState(const std::string& name) {
  plat::TRegistry reg;
  if (!reg.OpenKey(Key("Types"), false)) return false;
  return reg.ReadBool(name).value_or(false);
}

std::vector<bool> ReadTypeStates(const std::vector<std::string>& names) {
  std::vector<bool> states(names.size(), false);
  plat::TRegistry reg;
  if (!reg.OpenKey(Key("Types"), false)) return states;
  for (std::size_t i = 0; i < names.size(); ++i) states[i] = reg.ReadBool(names[i]).value_or(false);
  return states;
}

void WriteTypeState(const std::string& name, bool down) {
  plat::TRegistry reg;
  if (reg.OpenKey(Key("Types"), true)) reg.WriteBool(name, down);
}

void SetRunOnce(const std::string& commandLine) {
  // The entry runs from the session's folder: a program folder named "./" (one the code page
  // cannot spell) is written as the real path of the current folder.
  const std::filesystem::path program = plat::ToFsPath(commandLine);
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(program, ec);
  plat::WriteAutostartPath(plat::AutostartKind::RunOnce, ec ? program : absolute.lexically_normal());
}

std::string UpdatePublicKey() { return Ini.UpdateKey.empty() ? std::string(kDefaultUpdateKey) : Ini.UpdateKey; }

std::optional<std::uint64_t> ReadAcceptedUpdateSerial(TAcceptedSerialProblem* why) {
  // Anything else than the number written here may have stood for any serial: taking it for
  // 0 would let every older list back in. So may a store that does not read, or one that was
  // set aside with the value in it.
  const auto unknown = [why](TAcceptedSerialProblem problem) -> std::optional<std::uint64_t> {
    if (why != nullptr) *why = problem;
    return std::nullopt;
  };
  if (why != nullptr) *why = TAcceptedSerialProblem::None;
  plat::TRegistry reg;
  const bool opened = reg.OpenKey(Key("Update"), false);
  if (reg.StoreState() == plat::RegStoreState::Refused) return unknown(TAcceptedSerialProblem::StoreRefused);
  if (!opened || !reg.ValueExists("AcceptedSerial")) {
    if (reg.StoreState() == plat::RegStoreState::SetAside) return unknown(TAcceptedSerialProblem::StoreSetAside);
    return 0;
  }
  const std::string text = reg.ReadString("AcceptedSerial").value_or(std::string());
  std::uint64_t serial = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), serial);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    return unknown(TAcceptedSerialProblem::Unreadable);
  return serial;
}

void WriteAcceptedUpdateSerial(std::uint64_t serial) {
  plat::TRegistry reg;
  // A text: the serial may outgrow a DWORD.
  if (reg.OpenKey(Key("Update"), true)) reg.WriteString("AcceptedSerial", std::to_string(serial));
}
