#pragma once
// The plain records that several windows share: a channel, a programme, a category, a macro,
// a reminder, a stored week and a loaded plug-in module. They carry data only; a new one has
// every number 0, every flag false, every text empty and every reference null, and whoever
// creates one fills it. Texts are Windows-1251.
//
// A programme (TData) is lent to plug-ins, but never by this in-memory layout: the host
// builds a read-only 64-bit POD view of each record (declared with the plug-in contract in
// sdk/) and hands that across the module boundary. No module reads this layout, and nothing
// may depend on it.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "DateTime.h"

// A loaded picture (a channel logo); the GUI defines it, the core only passes it around.
struct TPicture;
// A menu entry of the GUI; owned by its menu, never by these records.
class QAction;

// The run entry of a tool plug-in; the plug-in contract gives it its exact signature.
using TPlugInRunProc = void (*)();

class TChannel {
 public:
  std::string FFileName;     // listing data file in a week folder
  std::string FLogo;         // LogoSpec
  std::shared_ptr<TPicture> FPicture;  // the loaded logo, or none
  std::int32_t FTimeShift = 0;  // minutes added to every time of this channel
  bool FIgnore = false;      // left out of the all-channels view
  std::string FSynonyms;     // other names, separated by ";"
  std::string FDescription;
};

class TData {
 public:
  TDateTime FTime = 0;        // start (time part only)
  std::int32_t FBegin = 0;    // start minute of the programme day (+1440 before NewDay)
  std::string FTimeText;      // shown time
  std::int32_t FEnd = 0;      // end minute by the same rule; 0 = no end given
  std::int32_t FChannel = 0;  // channel index, 1-based
  std::string FTitle;
  std::string FNotes;
  std::int32_t FFavorite = 0;    // level stored with the programme: -1 none, 0..2
  std::int32_t FFavorLevel = 0;  // level in effect: -1 none, 0..2
  std::int32_t FDay = 0;         // 0 = Monday .. 6 = Sunday for whole-week reads; -1 otherwise
};

class TType {
 public:
  std::string FTitle;  // "-" makes the entry a tool-bar separator
  std::string FLogo;
  std::int32_t FImageIndex = 0;
  std::string FWords;  // key-phrase list
  bool FSelected = false;
  bool FBlackList = false;
  bool FEnabled = false;
};

class TMacros {
 public:
  std::string FTitle;
  std::string FLogo;
  std::int32_t FImageIndex = 0;
  std::string FCommands;
};

class TReminder {
 public:
  TDateTime FDate = 0;  // one-time reminders (date part)
  TDateTime FTime = 0;  // time of day of the alert
  std::int32_t FKind = 0;       // 1 once, 2 every day, 3 on one weekday
  std::int32_t FDayOfWeek = 0;  // 0 = Monday .. 6 = Sunday, for kind 3
  std::string FText;
  bool FSound = false;
  std::string FSoundFile;
  bool FLaunch = false;
  std::string FLaunchFile;
  std::int32_t FFavorite = 0;  // -1 a user's reminder; 0..2 the level of a favourite alert
};

class TOBJWeek {
 public:
  std::array<TDateTime, 7> FDates{};  // Monday .. Sunday
  QAction* FMenuItem = nullptr;
};

class TPlugIn {
 public:
  std::string FName;
  void* FHandle = nullptr;  // the loaded module
  std::string FFileName;    // full path of the module file
  TPlugInRunProc FOnRun = nullptr;
  QAction* FMenuItem = nullptr;
};
