#pragma once
// The settings record of the program, its defaults and its storage in the per-user
// settings store (key Software\Orlanvesk\Vidorra and its sub-keys).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include <string_view>

// A colour: low byte red, then green, then blue; two system values are kept symbolic.
using TColor = std::int32_t;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clWindow = static_cast<TColor>(0x80000005u);

// Font style bits, as the list and the settings dialog apply them.
enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

// Look of one favourite level.
struct TFavoritInfo {
  TColor Color = clWindow;
  std::string FontName;
  TColor FontColor = clNone;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool Remind = true;
  friend bool operator==(const TFavoritInfo&, const TFavoritInfo&) = default;
};

// Look of the notes panel and of the titles of programmes with notes.
struct TNoteInfo {
  std::int32_t Show = 1;  // 0 always shown, 1 automatically, 2 never
  bool BreakTitle = false;  // lives for one run, never stored
  std::int32_t LengthTitle = 70;
  std::string FontName;
  TColor FontColor = clNone;
  bool Bold = false;
  bool Italic = false;
  bool Underline = true;
  bool StrikeOut = false;
  friend bool operator==(const TNoteInfo&, const TNoteInfo&) = default;
};

// Texts are Windows-1251.
struct TIni {
  std::string DirOfData;
  std::int32_t Channel = 0;
  bool InThisTime = false;
  bool FromThisTime = false;
  std::int32_t Sort = 1;
  std::int32_t Converter = 0;
  bool MoreRemind = false;
  std::string LastWriteDataDir;
  std::string LastReadDataDir;  // the folder File > Open last copied weeks from
  std::string LastConvertDir;
  bool AutoRun = false;
  bool AutoHide = false;
  bool OneCopy = true;
  bool GridLines = true;
  std::int32_t NewDay = 360;
  bool Types = true;
  bool Favorites = true;
  bool ShowText = true;
  std::int32_t Refresh = 5;
  bool DateInDays = true;
  std::int32_t RemindFor = 5;
  std::int32_t RemindRefresh = 5;
  std::string Format;
  bool IsSound = true;
  std::string Sound;
  std::int32_t Loop = 2;
  bool OnlySound = true;
  bool DelPoints = true;
  bool CoolMarks = true;
  bool ShowHints = true;
  bool ShowWarnings = true;
  bool AutoLoad = false;
  std::int32_t AutoLoadDay = 0;
  std::int32_t AutoLoadTime = 660;
  bool AutoLoadNextWeek = false;
  std::int32_t CheckDataAction = 0;
  std::string UpdateHost;
  std::string UpdateHostUserName;
  std::string UpdateHostPassword;  // plain in memory only; stored protected
  // The update publisher's public key (base64) the user set; empty: the built-in one
  // (UpdatePublicKey). Stored only when set, so each release's own key reaches its users.
  std::string UpdateKey;
  std::int32_t ArchiveWeeks = 2;
  std::array<std::string, 3> TimeFormat;  // [1] one channel, [2] all channels; [0] unused
  std::array<TFavoritInfo, 3> FavoritInfo;
  TNoteInfo NoteInfo;
  std::array<std::int32_t, 5> ColWidth{20, 80, 75, 380, 300};
  friend bool operator==(const TIni&, const TIni&) = default;
};

// The settings key below the per-user store's root, and the default update server folder.
inline constexpr std::string_view kRegistryKey = "Software\\Orlanvesk\\Vidorra";
inline constexpr std::string_view kDefaultUpdateHost = "http://update.example.org/vidorra/";
inline constexpr std::string_view kDefaultDirOfData = "Data\\Default\\";
// The public key updates of this program are signed with; its secret key never ships.
inline constexpr std::string_view kDefaultUpdateKey = "KLiFOp9LxlNg0VaawqXd6DEnRhkYQW3uxND3QV9z6aM=";

extern TIni Ini;
// The folder of the running executable, with a trailing separator; set once at start.
extern std::string ProgramDir;
// ProgramDir of a folder the code page cannot spell: the current folder, which the start made
// the program folder by its real path.
inline constexpr std::string_view kProgramDirHere = "./";
extern bool FirstRun;

void InitFavoritInfo(TFavoritInfo& info);
void DefaultIni();
void ReadIni();
void WriteIni();
TFontStyles FavoritFontStyle(const TFavoritInfo& info);
bool ReadOneCopy();
bool ReadTypeState(const std::string& name);
// The states of many names, one for each as ReadTypeState gives it, with the store read once.
std::vector<bool> ReadTypeStates(const std::vector<std::string>& names);
void WriteTypeState(const std::string& name, bool down);
void SetRunOnce(const std::string& commandLine);

// The public key updates are checked with: the one the user set, else the built-in one.
std::string UpdatePublicKey();

// Why the serial of the last accepted update list is not known.
enum class TAcceptedSerialProblem {
  None,
  Unreadable,     // a value is stored that is not a serial
  StoreRefused,   // the settings store cannot be read (not a regular file, too large, unreadable)
  StoreSetAside,  // the settings store could not be parsed and was moved aside, with the value
};

// The serial of the last signed update list this installation accepted (sub-key Update,
// value AcceptedSerial); 0 before the first; nothing, with the reason in *why, when a value
// is stored there that is not a serial, or when the settings store cannot be read or was
// moved aside and holds none (then no list can be told from an older one). Written when a
// list is accepted, not by WriteIni.
std::optional<std::uint64_t> ReadAcceptedUpdateSerial(TAcceptedSerialProblem* why = nullptr);
void WriteAcceptedUpdateSerial(std::uint64_t serial);

// A stored data folder as the program may use it: "\" appended when missing, and
// "Data\Default\" in place of anything that is not a folder inside "Data\" of the current
// folder (empty, absolute, with a drive colon, with "." or ".." parts, or elsewhere), so no
// setting can make the week clean-up or folder creation act outside the data packages.
std::string CheckedDirOfData(std::string stored);
