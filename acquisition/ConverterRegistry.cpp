/*
 * Turns loaded plug-in modules into entries of the converter list, and handles the options and
 * calls that go with them. RegisterConverter has the module fill its record and stores the
 * addresses of its other entry points, which may be null. ConverterModes, CallConvertGetData and
 * CallConvertBreak later call through those addresses, after a null check and inside
 * GuardEntryPoint. The addresses point into the module, so it must stay loaded for as long as its
 * entry is used.
 */
#include "ConverterRegistry.h"

#include "Dates.h"
#include "Folders.h"
#include "HostApi.h"
#include "IniFile.h"

namespace {

// The record's texts are counted, not ended by a zero: only the first len characters are valid,
// and a length of 0 gives an empty string.
template <class S>
std::string Field(const S& s) {
  return std::string(s.text, s.len);
}

// A given name is appended to the module's folder as it stands. Without one, a module conv.dll and
// the extension ".ini" give conv.ini in the same folder.
std::string FileBeside(const TOBJConvertInfo& info, const std::string& given, const char* extension) {
  const std::string name = given.empty() ? FileNameNoExt(info.FFileName) + extension : given;
  return ExtractFilePath(info.FFileName) + name;
}

constexpr const char* kMain = "Main";

}  // namespace

std::string TOBJConvertInfo::Name() const { return Field(FInfo.Name); }
std::string TOBJConvertInfo::Description() const { return Field(FInfo.Description); }
std::string TOBJConvertInfo::Version() const { return Field(FInfo.Version); }
std::string TOBJConvertInfo::Author() const { return Field(FInfo.Author); }
std::string TOBJConvertInfo::InfoFile() const { return Field(FInfo.InfoFile); }
std::string TOBJConvertInfo::IniFile() const { return Field(FInfo.IniFile); }

bool RegisterConverter(const TPlugInModule& Module, TConverterList& List) {
  if (!Module.FModule.IsLoaded()) return false;
  auto getInfo = Module.FModule.Proc<VdFn_OnConvertGetInfo>(VD_NAME_OnConvertGetInfo);
  if (getInfo == nullptr) return false;

  auto info = std::make_unique<TOBJConvertInfo>();
  info->FFileName = Module.FFileName;
  // Only the six length bytes are cleared; the converter writes the fields it wants.
  TConvertInfo& record = info->FInfo;
  record.Name.len = record.Description.len = record.Version.len = 0;
  record.Author.len = record.InfoFile.len = record.IniFile.len = 0;
  // A converter whose information call fails is not offered: its record cannot be trusted.
  if (!GuardEntryPoint([&] { return getInfo(&record) == VD_OK; })) return false;

  info->FOnConvertGetData = Module.FModule.Proc<VdFn_OnConvertGetData>(VD_NAME_OnConvertGetData);
  info->FOnConvertBreak = Module.FModule.Proc<VdFn_OnConvertBreak>(VD_NAME_OnConvertBreak);
  info->FOnConvertEnableMode = Module.FModule.Proc<VdFn_OnConvertEnableMode>(VD_NAME_OnConvertEnableMode);

  // The text is settled before info is moved into the list entry. A converter that left its name
  // empty is listed under its module's name.
  std::string text = info->Name();
  if (text.empty()) text = Module.FName;
  List.push_back(TConverterItem{std::move(text), std::move(info)});
  return true;
}

// A module that is null or fails to register is passed over without stopping the rest, and the
// list keeps the order of the modules.
void RegisterConverters(const TPlugInList& Modules, TConverterList& List) {
  for (const std::shared_ptr<TPlugInModule>& module : Modules) {
    if (module) RegisterConverter(*module, List);
  }
}

std::string ConverterIniFile(const TOBJConvertInfo& Info) { return FileBeside(Info, Info.IniFile(), ".ini"); }

std::string ConverterInfoFile(const TOBJConvertInfo& Info) { return FileBeside(Info, Info.InfoFile(), ".txt"); }

// Keys that are absent read as the whole week, no single day, no file name and source 1.
TConverterOptions ReadConverterOptions(const std::string& FileName) {
  const plat::TIniFile ini(FileName);
  TConverterOptions options;
  options.AllWeek = ini.ReadBool(kMain, "AllWeek", true);
  for (int d = 0; d < 7; ++d) options.Days[static_cast<std::size_t>(d)] = ini.ReadBool(kMain, DayNamesEng(d + 1), false);
  options.LocalFile = ini.ReadString(kMain, "LocalFile", "");
  options.DataPlace = ini.ReadInteger(kMain, "DataPlace", 1);
  return options;
}

bool WriteConverterOptions(const std::string& FileName, const TConverterOptions& Options) {
  plat::TIniFile ini(FileName);
  // The keys of a new file come in this fixed order: the source before the file name
  // (reading takes them the other way round).
  ini.WriteBool(kMain, "AllWeek", Options.AllWeek);
  for (int d = 0; d < 7; ++d) ini.WriteBool(kMain, DayNamesEng(d + 1), Options.Days[static_cast<std::size_t>(d)]);
  ini.WriteInteger(kMain, "DataPlace", Options.DataPlace);
  ini.WriteString(kMain, "LocalFile", Options.LocalFile);
  return ini.UpdateFile();
}

// Bit 0 stands for Days[0], so Days[0] and Days[2] alone give 1 + 4 = 5. AllWeek overrides the
// single days.
int GetDaysMask(bool AllWeek, const std::array<bool, 7>& Days, bool PlainTextFile) {
  int mask = 0;
  if (AllWeek) {
    mask = VD_DAYS_WEEK;
  } else {
    for (int d = 0; d < 7; ++d) {
      if (Days[static_cast<std::size_t>(d)]) mask |= 1 << d;
    }
  }
  // Adding works as setting a flag only while kDaysPlainText shares no bit with the day mask.
  if (PlainTextFile) mask += kDaysPlainText;
  return mask;
}

// The tests run in sequence, so one call can fall several steps: from the Internet with only the
// clipboard enabled, it passes the local file and ends at the clipboard. It never climbs back, so
// a disabled clipboard gives VD_MODE_NONE even when a local file is possible.
int FallBackDataPlace(int DataPlace, const std::array<bool, 3>& Enabled) {
  if (DataPlace == VD_MODE_INTERNET && !Enabled[0]) DataPlace = VD_MODE_LOCAL_FILE;
  if (DataPlace == VD_MODE_LOCAL_FILE && !Enabled[1]) DataPlace = VD_MODE_CLIPBOARD;
  if (DataPlace == VD_MODE_CLIPBOARD && !Enabled[2]) DataPlace = VD_MODE_NONE;
  return DataPlace;
}

// Mode 1 to 3 is stored at index 0 to 2, the order FallBackDataPlace expects. Without the entry
// point all three stay disabled.
std::array<bool, 3> ConverterModes(const TOBJConvertInfo& Info) {
  std::array<bool, 3> enabled{};
  if (Info.FOnConvertEnableMode == nullptr) return enabled;
  for (int mode = 1; mode <= 3; ++mode) {
    bool on = false;
    // The lambda returns true whatever the answer, so ok tells that the call went through and on
    // carries the answer; a mode needs both.
    const bool ok = GuardEntryPoint([&] {
      on = Info.FOnConvertEnableMode(mode) != VD_FALSE;
      return true;
    });
    enabled[static_cast<std::size_t>(mode - 1)] = ok && on;
  }
  return enabled;
}

// False covers both a converter without this entry point and a call that did not return VD_OK; the
// caller cannot tell them apart.
bool CallConvertGetData(const TOBJConvertInfo& Info, VdStrings* Data, int Mode, int Days) {
  if (Info.FOnConvertGetData == nullptr) return false;
  return GuardEntryPoint([&] { return Info.FOnConvertGetData(Data, Mode, Days) == VD_OK; });
}

// The outcome is dropped, so the caller does not learn whether the converter accepted the break.
void CallConvertBreak(const TOBJConvertInfo& Info) {
  if (Info.FOnConvertBreak == nullptr) return;
  GuardEntryPoint([&] { return Info.FOnConvertBreak() == VD_OK; });
}
