#pragma once
// The program's side of the module contract (sdk/vidorra_sdk.h): the host record a module's
// OnInit receives, the 49 host functions it finds there by name, the lists and programme
// views it borrows, and the guard around every call into a module.
//
// The functions work on two sides that other parts of the program provide:
// - IHostSide, the main window: channels, the shown week, day lists, the tool plug-in list.
// - IConversionSide, the conversion window while one exists.
// Each is one global "current" pointer; null means that side does not exist. Without a
// conversion side the conversion services do nothing and give false, 0 or an empty text;
// ConvertIsChannel, ConvertIsChannel2, ConvertDeleteTags, ConvertReplaceTag,
// ConvertStdDeleteTags and ConvertKOI2WIN work at any time.
//
// Errors: no host function lets an exception out. A failure (an index it cannot serve, a
// list operation that fails, anything thrown underneath) gives the neutral result and
// becomes the pending error of the running entry point, which the module may take
// (take_error); one left pending when the entry point returns makes it count as failed.
//
// Texts are Windows-1251. Everything runs on the UI thread.
#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Catalogues.h"
#include "DateTime.h"
#include "PlugInHost.h"
#include "Records.h"
#include "vidorra_sdk.h"

class QWidget;

// ---------------------------------------------------------------------------------------
// The two sides

// The main window as the host functions see it.
class IHostSide {
 public:
  virtual ~IHostSide() = default;

  // The channel box: entry 0 is "[Все каналы]" with an empty TChannel, real channels follow.
  // The host finds channels in it with the store's IndexOfChannel and IsChannel.
  virtual const TChannelList& Channels() const = 0;
  virtual int CurrentChannelIndex() const = 0;
  // Disposes the channel box and reads channel.chl again (nothing selected afterwards).
  virtual void RereadChannels() = 0;
  // Selects the entry and forces the channel change even when the index did not change:
  // the last applied channel is reset and the shown day is read again.
  virtual void SelectChannel(int index) = 0;

  // The day index 0..6 shown, and the seven dates Monday..Sunday of the shown week.
  virtual int CurrentDayOfWeek() const = 0;
  virtual std::array<TDateTime, 7> WeekDates() const = 0;

  // The three reads below go through the window's store, which keeps what it reads.
  // Today's programmes that feed the favourite alerts, in the list's order.
  virtual std::vector<const TData*> TodayData() = 0;
  // The programmes of a real channel (1 .. count - 1) on a date, or of every channel not
  // marked ignore, in the order of the day sections of the listing files (not sorted).
  virtual std::vector<TData> ReadChannelDay(int channel, TDateTime date) = 0;
  virtual std::vector<TData> ReadAllChannelsDay(TDateTime date) = 0;
  // Fills the programme list again; reset drops the selection.
  virtual void UpdateDataList(bool reset) = 0;

  // The main window's list of tool plug-ins (the variable InitPlugIns fills), or null.
  virtual const TPlugInList* ToolPlugIns() const = 0;
  // The owner of dialogs, message boxes and progress windows; may be null.
  virtual QWidget* OwnerWidget() = 0;
};

// The conversion window as the conversion services see it.
class IConversionSide {
 public:
  virtual ~IConversionSide() = default;

  virtual void AddLog(int kind, const std::string& text) = 0;
  virtual void SetStatus(const std::string& text) = 0;
  virtual void SetSuccessSteps(int steps) = 0;
  // Only 0..6 arrive here.
  virtual void SetConvertDay(int day) = 0;
  // One page download: true with the page text in `page` (which may be blank), false on an
  // error, the time-out or a cancel. The host puts a page that is not blank into the
  // module's list.
  virtual bool GetHTML(const std::string& url, std::string& page) = 0;
  virtual std::string LineParse(const std::string& line) = 0;
  virtual void WriteData(int channel, const std::vector<std::string>& lines) = 0;
  // Variant 1..5 of the standard line collector; startLine is 0 or more.
  virtual bool StdWriteData(int variant, int channel, int startLine, const std::vector<std::string>& lines) = 0;
  // The main window has read its channel list again at the module's request
  // (UpdateChannels): channel numbers now name the channels of the new list.
  virtual void ChannelsReread() {}
};

void SetHostSide(IHostSide* side);
IHostSide* HostSide();
// The window the host's dialogs and messages belong to; nullptr without a host side.
QWidget* HostOwnerWidget();
void SetConversionSide(IConversionSide* side);
IConversionSide* ConversionSide();

// ---------------------------------------------------------------------------------------
// The host record and the guard

// The record every module's OnInit receives; valid for the whole run.
const VdHost* HostModule();
// The host function of that name (exact spelling), null for any other name.
VdProc HostProc(std::string_view name);

// Runs one call into a module. The pending error of an entry point further out is kept
// aside meanwhile; `call` returns whether the entry point's own result means success.
// True when it did, nothing was thrown and no host error was left pending.
bool GuardEntryPoint(const std::function<bool()>& call);

// The pending host error of the running entry point, if any (for the host's own checks).
std::optional<std::string> PendingHostError();

// ---------------------------------------------------------------------------------------
// Lists the host hands to modules

// A list of texts with object pointers, offered to modules through the VdStrings table. A
// read-only list refuses every change.
class THostStrings {
 public:
  explicit THostStrings(bool readOnly = false);
  THostStrings(const THostStrings&) = delete;
  THostStrings& operator=(const THostStrings&) = delete;

  VdStrings* Handle() noexcept { return &handle_; }
  // The list behind a handle, when it is one of these.
  static THostStrings* FromHandle(VdStrings* handle) noexcept;

  void Add(std::string text, const void* object = nullptr);
  void Clear() noexcept;
  std::size_t Count() const noexcept { return lines_.size(); }
  const std::string& Text(std::size_t i) const { return lines_[i].text; }
  const void* Object(std::size_t i) const { return lines_[i].object; }
  std::vector<std::string> Lines() const;
  // The same texts, kept until the list changes: the collectors read the whole list at each
  // call, and a converter calls them once per channel and day over one unchanged page.
  const std::vector<std::string>& Texts() const;
  // The lines joined by CR LF, and the reverse (split at CR LF, LF or a lone CR).
  std::string JoinedText() const;
  void SetJoinedText(std::string_view text);

  bool ReadOnly() const noexcept { return readOnly_; }

 private:
  struct Line {
    std::string text;
    const void* object = nullptr;
  };
  static const VdStringsOps kOps;
  static int32_t VD_CALL OpCount(VdStrings* self);
  static VdResult VD_CALL OpGet(VdStrings* self, int32_t index, const char** text, size_t* len);
  static VdResult VD_CALL OpPut(VdStrings* self, int32_t index, const char* text, size_t len);
  static VdResult VD_CALL OpObject(VdStrings* self, int32_t index, const void** object);
  static VdResult VD_CALL OpAdd(VdStrings* self, const char* text, size_t len, int32_t* newIndex);
  static VdResult VD_CALL OpClear(VdStrings* self);
  static VdResult VD_CALL OpRemove(VdStrings* self, int32_t index);
  static VdResult VD_CALL OpGetText(VdStrings* self, const char** text, size_t* len);
  static VdResult VD_CALL OpSetText(VdStrings* self, const char* text, size_t len);

  // Every change of the lines goes through here.
  std::vector<Line>& Changing() noexcept {
    textsValid_ = false;
    return lines_;
  }

  VdStrings handle_;
  bool readOnly_;
  std::vector<Line> lines_;
  std::string joined_;  // the last get_text
  mutable std::vector<std::string> texts_;  // Texts(), while textsValid_
  mutable bool textsValid_ = false;
};

// Day lists lent by ReadChannelData/ReadAllChannelsData and not yet given back.
std::size_t LentListCount();

// ---------------------------------------------------------------------------------------
// Progress windows (InitProgress, ViewProgress, DoneProgress)

// Makes the window InitProgress opens: a top-level widget owned by `owner` (may be null)
// whose text line is the QLabel "stText" and whose bar is the QProgressBar "pbProgress",
// caption "Идет процесс...". An empty function restores the built-in one, a TProgressWin.
using TProgressWindowFactory = std::function<QWidget*(QWidget* owner)>;
void SetProgressWindowFactory(TProgressWindowFactory factory);
// The current progress window: the one InitProgress opened last, until DoneProgress (or a
// self-closing ViewProgress) ends it. Null when there is none.
QWidget* CurrentProgressWindow();
// Every window InitProgress opened gets the next serial number. Closes (and frees) every
// one numbered after `mark` that is still open; used when a plug-in's run returns.
int ProgressWindowMark();
void CloseProgressWindowsAfter(int mark);

// ---------------------------------------------------------------------------------------
// Host state kept between calls

// Drops the lent lists, the channel views, the dialogs' file names and closes the progress
// windows. For the end of the run and for tests; modules must hold nothing of the host then.
void ResetHostApi();

// ---------------------------------------------------------------------------------------
// The host functions, each with the signature of the contract

namespace hostapi {

uint16_t VD_CALL GetVersion();
VdApplication VD_CALL GetApplication();
VdWindowHandle VD_CALL GetApplicationHandle();
VdMenuItem VD_CALL GetPluginMenuItem(int32_t Index);
void VD_CALL GetPluginDLLName(VdShortString* Result, int32_t Index);
void VD_CALL ShowAboutPlugin(int32_t Index);

int32_t VD_CALL GetChannelIndex(const VdShortString* Name);
int32_t VD_CALL GetCurrentChannelIndex();
int32_t VD_CALL GetChannelsCount();
void VD_CALL GetChannelName(VdShortString* Result, int32_t Index);
const VdChannel* VD_CALL GetChannelType(int32_t Index);
void VD_CALL UpdateChannels();

void VD_CALL GetCurrentDataDir(VdShortString* Result);
int32_t VD_CALL GetCurrentDayOfWeek();
void VD_CALL GetWeekDate(VdShortString* Result, int32_t Day, int32_t Kind);
double VD_CALL GetWeekDay(int32_t Day);
void VD_CALL GetWeekDayMonthYear(int32_t Day, uint16_t* DayOfMonth, uint16_t* Month, uint16_t* Year);

VdStrings* VD_CALL GetTodayData();
void VD_CALL ReadChannelData(int32_t Channel, double Date, VdStrings** List);
void VD_CALL ReadAllChannelsData(double Date, VdStrings** List);
void VD_CALL DisposeData(VdStrings** List);
void VD_CALL UpdateDataList(VdBool Reset);

void VD_CALL ShowMsg(const char* Text);
int32_t VD_CALL MsgBox(const char* Text, const char* Caption, int32_t Flags);
void VD_CALL InitProgress(int32_t Min, int32_t Max, int32_t Options, const VdShortString* Caption);
void VD_CALL DoneProgress();
void VD_CALL ViewProgress(int32_t Position, const VdShortString* Text);
void VD_CALL ProcessMessages();
VdBool VD_CALL OpenDlg(const char* Filter, const char* InitialDir, const char** FileName);
VdBool VD_CALL SaveDlg(const char* Filter, const char* InitialDir, const char** FileName);
int32_t VD_CALL GetCurrentRemindTime();

void VD_CALL ConvertMessage(int32_t Kind, const VdShortString* Text);
void VD_CALL ConvertStatus(const VdShortString* Text);
void VD_CALL ConvertLineParse(VdShortString* Result, const VdShortString* Line);
VdBool VD_CALL ConvertIsChannel(int32_t Channel, int32_t LineIndex, VdStrings* Data);
VdBool VD_CALL ConvertIsChannel2(int32_t Channel, int32_t LineIndex, VdStrings* Data);
void VD_CALL ConvertWriteData(int32_t Channel, VdStrings* Data);
VdBool VD_CALL ConvertStdWriteData(int32_t Channel, int32_t StartLine, VdStrings* Data);
VdBool VD_CALL ConvertStdWriteData2(int32_t Channel, int32_t StartLine, VdStrings* Data);
VdBool VD_CALL ConvertStdWriteData3(int32_t Channel, int32_t StartLine, VdStrings* Data);
VdBool VD_CALL ConvertStdWriteData4(int32_t Channel, int32_t StartLine, VdStrings* Data);
VdBool VD_CALL ConvertStdWriteData5(int32_t Channel, int32_t StartLine, VdStrings* Data);
void VD_CALL ConvertDeleteTags(VdStrings* Data);
void VD_CALL ConvertReplaceTag(VdStrings* Data, const VdShortString* Tag, const VdShortString* Replacement);
void VD_CALL ConvertStdDeleteTags(VdStrings* Data);
void VD_CALL ConvertWeekDay(int32_t Day);
VdBool VD_CALL ConvertGetHTML(const char* URL, VdStrings* Data);
void VD_CALL ConvertSuccessSteps(int32_t Steps);
void VD_CALL ConvertKOI2WIN(VdStrings* Data);

}  // namespace hostapi
