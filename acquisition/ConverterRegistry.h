#pragma once
// The listing converters of a conversion window: which loaded modules are listed and under
// which name, the record kept for each (TOBJConvertInfo), the converter's options file, the
// days mask and the source-mode fall-back handed to OnConvertGetData, and the guarded calls
// of a converter's entry points. Plain logic: the window keeps the lists and the controls.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "PlugInHost.h"
#include "vidorra_sdk.h"

// The host's record of one listed converter.
class TOBJConvertInfo {
 public:
  TConvertInfo FInfo{};      // as the converter filled it
  std::string FFileName;     // full path of the module file
  VdFn_OnConvertGetData FOnConvertGetData = nullptr;
  VdFn_OnConvertBreak FOnConvertBreak = nullptr;
  VdFn_OnConvertEnableMode FOnConvertEnableMode = nullptr;

  // The fields of FInfo as texts.
  std::string Name() const;
  std::string Description() const;
  std::string Version() const;
  std::string Author() const;
  std::string InfoFile() const;
  std::string IniFile() const;
};

// One item of the converter list: its text and its record.
struct TConverterItem {
  std::string Text;
  std::unique_ptr<TOBJConvertInfo> Info;
};
using TConverterList = std::vector<TConverterItem>;

// Registers one loaded module: skipped (false) when it is not loaded, lacks
// OnConvertGetInfo, or that call fails. Otherwise OnConvertGetInfo fills a record whose six
// length bytes were cleared, the text is its Name or else the module's name, and the three
// entry addresses are looked up (null when missing).
bool RegisterConverter(const TPlugInModule& Module, TConverterList& List);
// Every module of a converter list, in load order.
void RegisterConverters(const TPlugInList& Modules, TConverterList& List);

// The options file of a converter, in the module's own folder: IniFile when set, else the
// module's file name without its extension + ".ini".
std::string ConverterIniFile(const TOBJConvertInfo& Info);
// Its description file: InfoFile when set, else the module's name without extension + ".txt".
std::string ConverterInfoFile(const TOBJConvertInfo& Info);

// The choices kept in a converter's options file, section [Main].
struct TConverterOptions {
  bool AllWeek = true;               // "Вся неделя"
  std::array<bool, 7> Days{};        // Monday..Sunday, keys from DayNamesEng
  std::string LocalFile;             // the file-name box
  int DataPlace = 1;                 // source mode: 1 Internet, 2 local file, 3 clipboard, 0 none
  friend bool operator==(const TConverterOptions&, const TConverterOptions&) = default;
};
// A missing or unreadable file gives the defaults.
TConverterOptions ReadConverterOptions(const std::string& FileName);
// False when the file could not be written (the previous one then stays as it was).
bool WriteConverterOptions(const std::string& FileName, const TConverterOptions& Options);

// Bit 7 of the days mask: the local file is plain text rather than a web page.
inline constexpr int kDaysPlainText = VD_DAYS_PLAIN_TEXT;
// $7F with the whole week, else bit i for each ticked day i (0 = Monday); + $80 when the
// file box's filter is the text-file one, whatever the source.
int GetDaysMask(bool AllWeek, const std::array<bool, 7>& Days, bool PlainTextFile);

// The source after the fall-back of a converter that enables only some modes: 1 without
// Internet becomes 2, then 2 without the local file 3, then 3 without the clipboard 0; it
// never moves back. Any other value stays.
int FallBackDataPlace(int DataPlace, const std::array<bool, 3>& Enabled);

// OnConvertEnableMode with 1, 2 and 3; false for every mode without the entry point, and for
// a mode whose call failed.
std::array<bool, 3> ConverterModes(const TOBJConvertInfo& Info);
// OnConvertGetData, guarded: false when the converter failed or left a host error pending,
// and when it has no such entry point.
bool CallConvertGetData(const TOBJConvertInfo& Info, VdStrings* Data, int Mode, int Days);
// OnConvertBreak when the converter has it.
void CallConvertBreak(const TOBJConvertInfo& Info);
