/*
 * Gives plug-in modules a C-style way into the program: a module gets one VdHost record, looks
 * functions up by name in kProcs and calls them, and the answers come from the installed IHostSide
 * and IConversionSide. Host functions run their bodies under Serve or ServeVoid, which turn an
 * exception into the pending error g_pending plus a neutral result. GuardEntryPoint wraps a call
 * the other way, into a module, and counts it as failed when an error is left pending. Pointers
 * handed out refer to storage owned by this code, such as lent day lists, channel views and dialog
 * file names, until a later call or ResetHostApi releases it.
 */
#include "HostApi.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QWidget>

#include <algorithm>
#include <exception>
#include <map>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "DayList.h"
#include "Dates.h"
#include "FileDialogs.h"
#include "MessageBox.h"
#include "PlainText.h"
#include "ProgressWin.h"
#include "QtText.h"
#include "Settings.h"
#include "Strs.h"
#include "TextRoutines.h"
#include "vidorra_module.hpp"

namespace {

// ---- Sides and the pending error -------------------------------------------------------

IHostSide* g_hostSide = nullptr;
IConversionSide* g_conversionSide = nullptr;
// Empty means no error. It is filled by Serve, emptied by TakeErrorOfHost, and set aside and
// restored by GuardEntryPoint around each guarded call.
std::optional<std::string> g_pending;

// A failure of a host function that becomes the pending error.
class HostFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Call this only below Serve or ServeVoid: their catch turns the text into the pending error.
// Elsewhere the exception would travel on to a caller that may not expect it.
[[noreturn]] void Fail(const char* what) { throw HostFailure(what); }

void SetPending(std::string message) {
  // The first failure of an entry point is the one worth reporting.
  if (!g_pending) g_pending = std::move(message);
}

// Runs the body of a host function: anything thrown becomes the pending error and the
// neutral result is returned.
template <class T, class F>
T Serve(T neutral, F&& body) noexcept {
  try {
    return body();
  } catch (const std::exception& e) {
    // Building the message string can itself run out of memory. Since Serve is noexcept, a second
    // exception escaping here would end the program, so it is swallowed and the caller just gets
    // the neutral result.
    try {
      SetPending(e.what());
    } catch (...) {
    }
  } catch (...) {
    try {
      SetPending("host function failed");
    } catch (...) {
    }
  }
  return neutral;
}

// Adapts a body without a result to Serve by returning a dummy 0, so that both kinds of host
// function share one path for exceptions.
template <class F>
void ServeVoid(F&& body) noexcept {
  Serve(0, [&] {
    body();
    return 0;
  });
}

// ---- Short strings ---------------------------------------------------------------------

// A short-string argument, copied before anything else happens.
std::string ShortText(const VdShortString* s) { return s == nullptr ? std::string() : std::string(s->text, s->len); }

// The size of the text buffer goes along as the capacity, because a short string has a fixed
// amount of room. A null result is accepted and ignored.
void SetShort(VdShortString* result, std::string_view text) noexcept {
  if (result != nullptr) vd_short_assign(&result->len, sizeof result->text, text.data(), text.size());
}

// Host functions call this before their body runs, so a failure or an index out of range leaves an
// empty string instead of whatever the module's variable held.
void ClearShort(VdShortString* result) noexcept {
  if (result != nullptr) result->len = 0;
}

std::string CText(const char* text) { return text == nullptr ? std::string() : std::string(text); }

// ---- Lists of either side --------------------------------------------------------------

std::vector<std::string> ReadLines(VdStrings* data) {
  const vd::Strings list(data);
  const int32_t count = list.Count();
  std::vector<std::string> lines;
  // The count comes from the list's own implementation and may be negative. Cast directly to
  // size_t, -1 would become a gigantic reservation; here it reserves nothing and the loop does not
  // run.
  lines.reserve(count > 0 ? static_cast<std::size_t>(count) : 0u);
  for (int32_t i = 0; i < count; ++i) lines.push_back(list.Get(i));
  return lines;
}

// ---- The main window's side ------------------------------------------------------------

int ChannelCount() { return g_hostSide == nullptr ? 0 : static_cast<int>(g_hostSide->Channels().size()); }

// Requires a host side, which a prior IsChannelIndex check guarantees. The reference points into
// the host's channel list, so it must not be kept across RereadChannels.
const TChannelEntry& ChannelEntry(int32_t index) { return g_hostSide->Channels().at(static_cast<std::size_t>(index)); }

// Without a host side ChannelCount is 0, so no index passes. That is what lets callers go on to
// ChannelEntry without testing g_hostSide again.
bool IsChannelIndex(int32_t index) { return index >= 0 && index < ChannelCount(); }

// Fails for a missing list, for an index outside it and for an empty slot inside it, so the
// returned reference refers to an existing entry.
const TPlugInModule& ToolPlugIn(int32_t index) {
  const TPlugInList* list = g_hostSide == nullptr ? nullptr : g_hostSide->ToolPlugIns();
  if (list == nullptr) Fail("no tool plug-in list");
  if (index < 0 || static_cast<std::size_t>(index) >= list->size() || !(*list)[static_cast<std::size_t>(index)])
    Fail("plug-in index outside the list of tool plug-ins");
  return *(*list)[static_cast<std::size_t>(index)];
}

// One unsigned comparison covers both ends of 0..6: -1 turns into 4294967295 and is rejected just
// as 7 is.
bool IsWeekDay(int32_t day) { return static_cast<uint32_t>(day) < 7u; }

// Does not check the day itself; callers test IsWeekDay first. A missing main window is a failure
// here, whereas a bad day in the callers only gives an empty result.
TDateTime WeekDate(int32_t day) {
  if (g_hostSide == nullptr) Fail("no main window");
  return g_hostSide->WeekDates()[static_cast<std::size_t>(day)];
}

// ---- Programme views -------------------------------------------------------------------

VdProgramme ViewOf(const TData& d) {
  // The text fields point into the strings of d without copying them. The view is therefore valid
  // only while d stays at its address with unchanged strings, which TLentDayList arranges by
  // keeping both.
  VdProgramme p{};
  p.FTime = d.FTime;
  p.FBegin = d.FBegin;
  p.FTimeText = d.FTimeText.c_str();
  p.FEnd = d.FEnd;
  p.FChannel = d.FChannel;
  p.FTitle = d.FTitle.c_str();
  p.FNotes = d.FNotes.c_str();
  p.FFavorite = d.FFavorite;
  p.FFavorLevel = d.FFavorLevel;
  p.FDay = d.FDay;
  return p;
}

// Compares the same fields that ViewOf exposes. A field added to the view has to be added here
// too, or GetTodayData would go on showing its old value.
bool SameData(const TData& a, const TData& b) {
  return a.FTime == b.FTime && a.FBegin == b.FBegin && a.FTimeText == b.FTimeText && a.FEnd == b.FEnd &&
         a.FChannel == b.FChannel && a.FTitle == b.FTitle && a.FNotes == b.FNotes && a.FFavorite == b.FFavorite &&
         a.FFavorLevel == b.FFavorLevel && a.FDay == b.FDay;
}

// A day list: the list a module sees, the host's copies of the programmes and their views.
// Deques keep every address stable while lines are added.
struct TLentDayList {
  explicit TLentDayList(bool readOnly) : list(readOnly) {}

  // Replaces the whole content. The list holds addresses of views, and the views hold pointers
  // into data, so clearing goes in that order and filling in the reverse: first the kept
  // programme, then its view, then the line that carries the view as its object.
  void Fill(std::vector<TData> programmes) {
    list.Clear();
    views.clear();
    data.clear();
    for (TData& d : programmes) {
      const TData& kept = data.emplace_back(std::move(d));
      const VdProgramme& view = views.emplace_back(ViewOf(kept));
      list.Add(ZeroPad(kept.FBegin, 5), &view);
    }
  }

  THostStrings list;
  std::deque<TData> data;
  std::deque<VdProgramme> views;
};

// Owns the lists lent to modules, keyed by the handle the module holds. An entry lives until
// DisposeData gets that handle or ResetHostApi clears the map.
std::map<VdStrings*, std::unique_ptr<TLentDayList>> g_lent;
// The one list for today, kept across calls and refilled when its content changes. It is not in
// g_lent, so passing its handle to DisposeData does not free it.
std::unique_ptr<TLentDayList> g_today;

// The handle is read before the pointer is moved into the map. The list sits on the heap, so the
// move does not change its address, and the out variable is written last, once g_lent owns the
// list.
void LendDayList(std::vector<TData> programmes, VdStrings** out) {
  auto day = std::make_unique<TLentDayList>(false);
  day->Fill(std::move(programmes));
  VdStrings* handle = day->list.Handle();
  g_lent.emplace(handle, std::move(day));
  *out = handle;
}

// ---- Channel views ---------------------------------------------------------------------

struct TChannelView {
  // A copy of its own, because the text pointers in view refer to these strings. Later changes to
  // the host's channel list then do not disturb a view already handed out.
  TChannel channel;
  VdChannel view{};
};

std::map<int, std::unique_ptr<TChannelView>> g_channelViews;
// Views replaced since the channel list was last read through UpdateChannels: a module may
// still hold them until then.
std::vector<std::unique_ptr<TChannelView>> g_retiredViews;

// Covers the fields that ChannelView copies into the view; a difference in one of them makes
// ChannelView build a new view instead of reusing the cached one.
bool SameChannel(const TChannel& a, const TChannel& b) {
  return a.FFileName == b.FFileName && a.FLogo == b.FLogo && a.FPicture == b.FPicture &&
         a.FTimeShift == b.FTimeShift && a.FIgnore == b.FIgnore && a.FSynonyms == b.FSynonyms &&
         a.FDescription == b.FDescription;
}

// Returns the cached view while the channel is unchanged, so repeated calls give the same address.
// Otherwise it builds a new one whose pointers refer to the copy just stored in it, not to the
// caller's channel.
const VdChannel* ChannelView(int index, const TChannel& channel) {
  auto it = g_channelViews.find(index);
  if (it != g_channelViews.end() && SameChannel(it->second->channel, channel)) return &it->second->view;
  auto fresh = std::make_unique<TChannelView>();
  fresh->channel = channel;
  const TChannel& c = fresh->channel;
  fresh->view.FFileName = c.FFileName.c_str();
  fresh->view.FLogo = c.FLogo.c_str();
  fresh->view.FPicture = c.FPicture.get();
  fresh->view.FTimeShift = c.FTimeShift;
  fresh->view.FIgnore = c.FIgnore ? VD_TRUE : VD_FALSE;
  fresh->view.FSynonyms = c.FSynonyms.c_str();
  fresh->view.FDescription = c.FDescription.c_str();
  if (it != g_channelViews.end()) {
    // The old view is parked, not freed. If channel 3 gets a new logo between two calls, the first
    // pointer still reads the old logo and the second reads the new one.
    g_retiredViews.push_back(std::move(it->second));
    it->second = std::move(fresh);
    return &it->second->view;
  }
  return &g_channelViews.emplace(index, std::move(fresh)).first->second->view;
}

// Ends the life of every pointer GetChannelType has returned, the retired ones included. Call it
// only where modules are expected to fetch their channels anew.
void DropChannelViews() {
  g_channelViews.clear();
  g_retiredViews.clear();
}

// ---- Progress windows ------------------------------------------------------------------

struct TProgressEntry {
  // Becomes null by itself when the widget is destroyed elsewhere, for instance along with its
  // owner. ForgetClosedProgressWindows recognises dead entries by this.
  QPointer<QWidget> window;
  int serial = 0;
};

TProgressWindowFactory g_progressFactory;
std::vector<TProgressEntry> g_progressWindows;
QPointer<QWidget> g_currentProgress;
// A single flag, set by the latest InitProgress. It goes with g_currentProgress and is not
// remembered for each window.
bool g_closeAtEnd = false;
int g_progressSerial = 0;

QWidget* BuiltInProgressWindow(QWidget* owner) { return new TProgressWin(owner); }

// The bar is found by object name, so a window made by g_progressFactory needs children named
// pbProgress and stText. InitProgress refuses a window that lacks either.
QProgressBar* BarOf(QWidget* window) {
  return window == nullptr ? nullptr : window->findChild<QProgressBar*>(QStringLiteral("pbProgress"));
}
QLabel* TextOf(QWidget* window) {
  return window == nullptr ? nullptr : window->findChild<QLabel*>(QStringLiteral("stText"));
}

// Deletes at once instead of through the event loop, so QPointers to the window are already null
// when the caller runs ForgetClosedProgressWindows next.
void FreeProgressWindow(QWidget* window) {
  if (window == nullptr) return;
  window->close();
  delete window;
}

void ForgetClosedProgressWindows() {
  std::erase_if(g_progressWindows, [](const TProgressEntry& e) { return e.window.isNull(); });
}

// ---- File dialogs ----------------------------------------------------------------------

struct THostFileDialog {
  explicit THostFileDialog(plat::FileDialogRequest::Kind kind) : dialog(kind) {}
  plat::TFileDialog dialog;
  std::string fileName;  // what the module's FileName variable points to
};

// Created on first use and kept for the rest of the run, since modules hold a pointer into
// fileName. Open and save have separate objects, so using one does not overwrite the name the
// other handed out.
THostFileDialog& OpenDialog() {
  static THostFileDialog dialog(plat::FileDialogRequest::Kind::Open);
  return dialog;
}
THostFileDialog& SaveDialog() {
  static THostFileDialog dialog(plat::FileDialogRequest::Kind::Save);
  return dialog;
}

// Backslashes become forward slashes, the separator Qt works with: data\week\a.txt turns into
// data/week/a.txt.
QString DialogPath(const std::string& path) {
  std::string p = path;
  std::replace(p.begin(), p.end(), '\\', '/');
  return ToQ(p);
}

VdBool RunFileDialog(THostFileDialog& host, const char* Filter, const char* InitialDir, const char** FileName) {
  // The given name is copied first: it may be the text this dialog handed out last time.
  const std::string given = FileName == nullptr ? std::string() : CText(*FileName);
  host.dialog.Filter = ToQ(CText(Filter));
  host.dialog.InitialDir = DialogPath(CText(InitialDir));
  host.dialog.FileName = DialogPath(given);
  const bool accepted = host.dialog.Execute(HostOwnerWidget());
  // On cancel the module gets its own name back with its original separators, not the converted
  // path. Either way *FileName now points to host storage, valid until this dialog runs again or
  // ResetHostApi clears it.
  host.fileName = accepted ? FromQ(host.dialog.FileName) : given;
  if (FileName != nullptr) *FileName = host.fileName.c_str();
  return accepted ? VD_TRUE : VD_FALSE;
}

// ---- Text services on a whole list -----------------------------------------------------

// The whole text of a list as the services work on it: every line, the last one too, ends
// with CR LF. Setting it back then keeps a last line that became (or was) empty, and a list
// of one empty line stays one line.
void RewriteText(VdStrings* data, const std::function<void(std::string&)>& change) {
  vd::Strings list(data);
  std::string text = list.Text();
  // Count has to be asked, because an empty list and a list of one empty line both have empty
  // text. For the lines "a" and "" the text "a\r\n" becomes "a\r\n\r\n", which splits back into
  // two lines; without the addition the empty one would be lost.
  if (list.Count() > 0) text += "\r\n";
  change(text);
  list.SetText(text);
}

VdBool IsChannelLine(int mode, int32_t channel, int32_t lineIndex, VdStrings* data) {
  if (g_hostSide == nullptr || !IsChannelIndex(channel)) return VD_FALSE;
  const vd::Strings list(data);
  if (lineIndex < 0 || lineIndex >= list.Count()) return VD_FALSE;
  // Only the line asked about is handed over: a page of thousands of lines is matched line
  // by line for every channel.
  const std::vector<std::string> line{list.Get(lineIndex)};
  // The index is 0 because the vector holds just the one line, whatever its place in the module's
  // list.
  return IsChannel(g_hostSide->Channels(), mode, channel, line, 0) ? VD_TRUE : VD_FALSE;
}

VdBool StdWrite(int variant, int32_t channel, int32_t startLine, VdStrings* data) {
  return Serve<VdBool>(VD_FALSE, [&] {
    // Having no conversion side is a plain "no" without an error, and it is tested first. A
    // negative start line, in contrast, leaves a pending error.
    if (g_conversionSide == nullptr) return VD_FALSE;
    if (startLine < 0) Fail("line index outside the list");
    // The program's own list keeps its texts between the calls; a module's list is read.
    std::vector<std::string> read;
    const THostStrings* own = THostStrings::FromHandle(data);
    // Both branches are lvalues, so the reference binds without copying the lines. The read
    // variable is declared outside the expression because it must live as long as the reference
    // does.
    const std::vector<std::string>& lines = own != nullptr ? own->Texts() : (read = ReadLines(data));
    return g_conversionSide->StdWriteData(variant, channel, startLine, lines) ? VD_TRUE : VD_FALSE;
  });
}

// ---- The host record -------------------------------------------------------------------

struct TProcEntry {
  std::string_view name;
  VdProc proc;
};

// The table below casts each function to the generic VdProc, which drops its signature. This check
// compares the types beforehand; otherwise a wrong parameter list would show up only when a module
// makes the call.
#define VD_HOST_CHECK_TYPE(name)                                                   \
  static_assert(std::is_same_v<decltype(&hostapi::name), VdFn_##name>, \
                "hostapi::" #name " has the contract's signature");
VD_HOST_FUNCTIONS(VD_HOST_CHECK_TYPE)
#undef VD_HOST_CHECK_TYPE

#define VD_HOST_ENTRY(name) TProcEntry{VD_NAME_##name, reinterpret_cast<VdProc>(&hostapi::name)},
const TProcEntry kProcs[] = {VD_HOST_FUNCTIONS(VD_HOST_ENTRY)};
#undef VD_HOST_ENTRY
static_assert(std::size(kProcs) == VD_HOST_FUNCTION_COUNT, "every host function has its name");

// The null test has to come first, since building a string_view from a null pointer is undefined.
// An unknown name gives null as well, so a module can probe for a function.
VdProc VD_CALL GetProcOfHost(const VdHost*, const char* name) {
  if (name == nullptr) return nullptr;
  return HostProc(name);
}

// Reading the error also clears it: a second call returns VD_FALSE, and GuardEntryPoint no longer
// counts the call as failed on its account. A null message discards the error unread.
VdBool VD_CALL TakeErrorOfHost(const VdHost*, VdShortString* message) {
  if (!g_pending) return VD_FALSE;
  if (message != nullptr) SetShort(message, *g_pending);
  g_pending.reset();
  return VD_TRUE;
}

const VdHost kHost = {VD_API_VERSION, 0, nullptr, &GetProcOfHost, &TakeErrorOfHost};

}  // namespace

// ---------------------------------------------------------------------------------------

void SetHostSide(IHostSide* side) {
  // The cached views describe the old side's channels, so they go when the side changes. Setting
  // the same side again keeps them and the pointers modules hold.
  if (side != g_hostSide) DropChannelViews();
  g_hostSide = side;
}
IHostSide* HostSide() { return g_hostSide; }
QWidget* HostOwnerWidget() { return g_hostSide == nullptr ? nullptr : g_hostSide->OwnerWidget(); }
void SetConversionSide(IConversionSide* side) { g_conversionSide = side; }
IConversionSide* ConversionSide() { return g_conversionSide; }

const VdHost* HostModule() { return &kHost; }

VdProc HostProc(std::string_view name) {
  for (const TProcEntry& entry : kProcs) {
    if (entry.name == name) return entry.proc;
  }
  return nullptr;
}

// Guarded calls can nest, for example when a host function leads into another module. The outer
// error is set aside first and put back at the end, so the inner call is judged on its own errors
// alone. The inner error is gone on return; code that wants its text must call PendingHostError
// inside the call.
bool GuardEntryPoint(const std::function<bool()>& call) {
  std::optional<std::string> outer = std::exchange(g_pending, std::nullopt);
  bool ok = false;
  try {
    ok = call();
  } catch (...) {
    ok = false;
  }
  // A module may report success although a host function failed along the way. The pending error
  // overrides its answer.
  if (g_pending) ok = false;
  g_pending = std::move(outer);
  return ok;
}

// Returns a copy and leaves the error pending, unlike TakeErrorOfHost.
std::optional<std::string> PendingHostError() { return g_pending; }

// ---- THostStrings ----------------------------------------------------------------------

const VdStringsOps THostStrings::kOps = {&OpCount, &OpGet,    &OpPut,     &OpObject, &OpAdd,
                                         &OpClear, &OpRemove, &OpGetText, &OpSetText};

// The handle carries this object's own address as impl, so the object has to stay where it was
// constructed for as long as a module may use the handle.
THostStrings::THostStrings(bool readOnly) : handle_{&kOps, this}, readOnly_(readOnly) {}

// The address of kOps serves as the type tag: a handle with another operations table belongs to
// someone else's list, and its impl must not be cast. StdWrite uses this to pick between cached
// texts and a copy.
THostStrings* THostStrings::FromHandle(VdStrings* handle) noexcept {
  if (handle == nullptr || handle->ops != &kOps) return nullptr;
  return static_cast<THostStrings*>(handle->impl);
}

// Does not look at readOnly_, which restricts only the operations called through the handle. This
// is how the host fills a list that modules may not change. The object is kept as a bare address,
// so the caller must keep it alive.
void THostStrings::Add(std::string text, const void* object) { Changing().push_back(Line{std::move(text), object}); }

void THostStrings::Clear() noexcept { Changing().clear(); }

std::vector<std::string> THostStrings::Lines() const {
  std::vector<std::string> out;
  out.reserve(lines_.size());
  for (const Line& line : lines_) out.push_back(line.text);
  return out;
}

// Builds the plain vector only while textsValid_ is false, so repeated StdWrite calls on one list
// do not copy its lines each time. The reference shows the content at the time of the call; do not
// hold it across edits.
const std::vector<std::string>& THostStrings::Texts() const {
  if (!textsValid_) {
    texts_ = Lines();
    textsValid_ = true;
  }
  return texts_;
}

// Puts separators only between lines, so a final empty line shows up as a trailing CR LF, and a
// single empty line looks the same as no lines.
std::string THostStrings::JoinedText() const {
  std::string joined;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (i > 0) joined += "\r\n";
    joined += lines_[i].text;
  }
  return joined;
}

// CR, LF and CR LF each end one line, and a terminator at the very end adds no further line:
// "a\r\nb\n\nc" gives "a", "b", "" and "c". The lines are collected apart and moved in at the end,
// so running out of memory midway leaves the old content. Objects attached to the old lines are
// lost.
void THostStrings::SetJoinedText(std::string_view text) {
  std::vector<Line> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(Line{std::string(text.substr(start, i - start)), nullptr});
    // Skips the LF of a CR LF pair, which would otherwise count as a second terminator and add an
    // empty line.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(Line{std::string(text.substr(start)), nullptr});
  Changing() = std::move(lines);
}

namespace {
// Unchecked: self must be non-null and come from a THostStrings. The operations test for null
// before they use it.
THostStrings& Self(VdStrings* self) { return *static_cast<THostStrings*>(self->impl); }
bool ValidIndex(const THostStrings& s, int32_t index) {
  return index >= 0 && static_cast<std::size_t>(index) < s.Count();
}
}  // namespace

int32_t VD_CALL THostStrings::OpCount(VdStrings* self) {
  if (self == nullptr) return 0;
  // The interface counts in int32_t, so a larger size is capped instead of turning negative.
  return static_cast<int32_t>(std::min<std::size_t>(Self(self).lines_.size(), INT32_MAX));
}

// Hands out a pointer into the stored line, not a copy. It holds only until that line or the list
// changes, so a module must copy the text before it edits.
VdResult VD_CALL THostStrings::OpGet(VdStrings* self, int32_t index, const char** text, size_t* len) {
  if (self == nullptr || text == nullptr || len == nullptr || !ValidIndex(Self(self), index)) return VD_FAILED;
  const std::string& line = Self(self).lines_[static_cast<std::size_t>(index)].text;
  *text = line.c_str();
  *len = line.size();
  return VD_OK;
}

VdResult VD_CALL THostStrings::OpPut(VdStrings* self, int32_t index, const char* text, size_t len) {
  if (self == nullptr || Self(self).readOnly_ || !ValidIndex(Self(self), index)) return VD_FAILED;
  // Null with length 0 is accepted as the empty string; null with a length has nothing to read and
  // is refused.
  if (text == nullptr && len != 0) return VD_FAILED;
  // Only the text is replaced; the object attached to the line stays.
  return vd::Guard([&] { Self(self).Changing()[static_cast<std::size_t>(index)].text.assign(text == nullptr ? "" : text, len); });
}

VdResult VD_CALL THostStrings::OpObject(VdStrings* self, int32_t index, const void** object) {
  if (self == nullptr || object == nullptr || !ValidIndex(Self(self), index)) return VD_FAILED;
  *object = Self(self).lines_[static_cast<std::size_t>(index)].object;
  return VD_OK;
}

VdResult VD_CALL THostStrings::OpAdd(VdStrings* self, const char* text, size_t len, int32_t* newIndex) {
  if (self == nullptr || Self(self).readOnly_ || (text == nullptr && len != 0)) return VD_FAILED;
  THostStrings& s = Self(self);
  // Keeps the index of the new line within int32_t, since that is the type it is returned in.
  if (s.lines_.size() >= static_cast<std::size_t>(INT32_MAX)) return VD_FAILED;
  const VdResult r = vd::Guard([&] { s.Changing().push_back(Line{std::string(text == nullptr ? "" : text, len), nullptr}); });
  if (r == VD_OK && newIndex != nullptr) *newIndex = static_cast<int32_t>(s.lines_.size() - 1);
  return r;
}

VdResult VD_CALL THostStrings::OpClear(VdStrings* self) {
  if (self == nullptr || Self(self).readOnly_) return VD_FAILED;
  Self(self).Changing().clear();
  return VD_OK;
}

VdResult VD_CALL THostStrings::OpRemove(VdStrings* self, int32_t index) {
  if (self == nullptr || Self(self).readOnly_ || !ValidIndex(Self(self), index)) return VD_FAILED;
  std::vector<Line>& lines = Self(self).Changing();
  // Later lines move down by one, so a caller removing several lines by index should go from the
  // end to the start.
  lines.erase(lines.begin() + index);
  return VD_OK;
}

// The text is kept in joined_ so that the returned pointer outlives the call. The next OpGetText
// on the same list overwrites it, and later edits do not show in it.
VdResult VD_CALL THostStrings::OpGetText(VdStrings* self, const char** text, size_t* len) {
  if (self == nullptr || text == nullptr || len == nullptr) return VD_FAILED;
  THostStrings& s = Self(self);
  const VdResult r = vd::Guard([&] { s.joined_ = s.JoinedText(); });
  if (r == VD_OK) {
    *text = s.joined_.c_str();
    *len = s.joined_.size();
  }
  return r;
}

VdResult VD_CALL THostStrings::OpSetText(VdStrings* self, const char* text, size_t len) {
  if (self == nullptr || Self(self).readOnly_ || (text == nullptr && len != 0)) return VD_FAILED;
  return vd::Guard([&] { Self(self).SetJoinedText(std::string_view(text == nullptr ? "" : text, len)); });
}

// Counts lists lent and not yet given back; the list for today is not included.
std::size_t LentListCount() { return g_lent.size(); }

// ---- Progress windows ------------------------------------------------------------------

void SetProgressWindowFactory(TProgressWindowFactory factory) { g_progressFactory = std::move(factory); }

QWidget* CurrentProgressWindow() { return g_currentProgress.data(); }

// Take the mark before calling a module and pass it to CloseProgressWindowsAfter when the call is
// over. With mark 4, windows numbered 5 and 6 are closed and those up to 4 stay.
int ProgressWindowMark() { return g_progressSerial; }

void CloseProgressWindowsAfter(int mark) {
  // The windows are gathered first because closing one runs widget code that could alter
  // g_progressWindows during the loop. QPointers are used because deleting one window may take
  // another with it; FreeProgressWindow ignores the null that results.
  std::vector<QPointer<QWidget>> doomed;
  for (const TProgressEntry& e : g_progressWindows) {
    if (e.serial > mark && !e.window.isNull()) doomed.push_back(e.window);
  }
  for (const QPointer<QWidget>& w : doomed) {
    if (w == g_currentProgress) g_currentProgress = nullptr;
    FreeProgressWindow(w.data());
  }
  ForgetClosedProgressWindows();
}

// Takes back everything lent to modules, so none of them may use an earlier list, view or dialog
// name afterwards. The two sides, the window factory and the serial counter stay as they are.
void ResetHostApi() {
  g_lent.clear();
  g_today.reset();
  DropChannelViews();
  OpenDialog().fileName.clear();
  SaveDialog().fileName.clear();
  // Serials start at 1, so mark 0 covers every window still registered.
  CloseProgressWindowsAfter(0);
  g_currentProgress = nullptr;
  g_closeAtEnd = false;
  g_pending.reset();
}

// ---------------------------------------------------------------------------------------
// The host functions

namespace hostapi {

uint16_t VD_CALL GetVersion() { return 0x0201; }

VdApplication VD_CALL GetApplication() { return QCoreApplication::instance(); }

VdWindowHandle VD_CALL GetApplicationHandle() {
  return Serve<VdWindowHandle>(0, [] {
    QWidget* owner = HostOwnerWidget();
    // Takes the top-level window around the owner widget, as the owner may be a child. Asking for
    // winId makes Qt create the native window if it does not exist yet.
    return owner == nullptr ? VdWindowHandle{0} : static_cast<VdWindowHandle>(owner->window()->winId());
  });
}

VdMenuItem VD_CALL GetPluginMenuItem(int32_t Index) {
  return Serve<VdMenuItem>(nullptr, [&] { return static_cast<VdMenuItem>(ToolPlugIn(Index).FMenuItem); });
}

void VD_CALL GetPluginDLLName(VdShortString* Result, int32_t Index) {
  ClearShort(Result);
  ServeVoid([&] { SetShort(Result, ToolPlugIn(Index).FFileName); });
}

void VD_CALL ShowAboutPlugin(int32_t Index) {
  ServeVoid([&] {
    // The list may be null at this point; ToolPlugIn then throws before it is passed on.
    const TPlugInList* list = g_hostSide == nullptr ? nullptr : g_hostSide->ToolPlugIns();
    (void)ToolPlugIn(Index);  // an index outside the list is the module's error
    AboutPlugInRun(list, Index);
  });
}

int32_t VD_CALL GetChannelIndex(const VdShortString* Name) {
  const std::string name = ShortText(Name);
  return Serve<int32_t>(-1, [&] { return g_hostSide == nullptr ? -1 : IndexOfChannel(g_hostSide->Channels(), name); });
}

int32_t VD_CALL GetCurrentChannelIndex() {
  return Serve<int32_t>(0, [] { return g_hostSide == nullptr ? 0 : g_hostSide->CurrentChannelIndex(); });
}

int32_t VD_CALL GetChannelsCount() {
  return Serve<int32_t>(0, [] { return ChannelCount(); });
}

void VD_CALL GetChannelName(VdShortString* Result, int32_t Index) {
  ClearShort(Result);
  ServeVoid([&] {
    // An index outside the list gives an empty name and no pending error, unlike the plug-in
    // functions, where it is a failure.
    if (IsChannelIndex(Index)) SetShort(Result, ChannelEntry(Index).name);
  });
}

// The pointer stays valid, even if the channel changes, until the views are dropped by
// UpdateChannels, a change of host side or ResetHostApi.
const VdChannel* VD_CALL GetChannelType(int32_t Index) {
  return Serve<const VdChannel*>(nullptr, [&]() -> const VdChannel* {
    if (!IsChannelIndex(Index)) return nullptr;
    return ChannelView(Index, ChannelEntry(Index).channel);
  });
}

void VD_CALL UpdateChannels() {
  ServeVoid([] {
    if (g_hostSide == nullptr) return;
    // Read before the channels are reread, because the selection may not survive that.
    const int selected = g_hostSide->CurrentChannelIndex();
    g_hostSide->RereadChannels();
    DropChannelViews();
    // The old index is kept only if it still exists: with 10 channels left, 9 stays selected while
    // 12 falls back to 0. The conversion side is told last, when list and selection are settled.
    g_hostSide->SelectChannel(selected >= 0 && selected <= ChannelCount() - 1 ? selected : 0);
    if (g_conversionSide != nullptr) g_conversionSide->ChannelsReread();
  });
}

void VD_CALL GetCurrentDataDir(VdShortString* Result) {
  ClearShort(Result);
  ServeVoid([&] { SetShort(Result, ProgramDir + Ini.DirOfData); });
}

int32_t VD_CALL GetCurrentDayOfWeek() {
  return Serve<int32_t>(0, [] { return g_hostSide == nullptr ? 0 : g_hostSide->CurrentDayOfWeek(); });
}

void VD_CALL GetWeekDate(VdShortString* Result, int32_t Day, int32_t Kind) {
  ClearShort(Result);
  ServeVoid([&] {
    if (IsWeekDay(Day)) SetShort(Result, FormatDateKind(Kind, WeekDate(Day)));
  });
}

double VD_CALL GetWeekDay(int32_t Day) {
  return Serve<double>(0.0, [&] { return IsWeekDay(Day) ? WeekDate(Day) : 0.0; });
}

void VD_CALL GetWeekDayMonthYear(int32_t Day, uint16_t* DayOfMonth, uint16_t* Month, uint16_t* Year) {
  ServeVoid([&] {
    // A day outside 0..6 leaves the three variables untouched. Each of them may also be null if
    // the module does not need that part.
    if (!IsWeekDay(Day)) return;
    int y = 0, m = 0, d = 0;
    plat::DecodeDate(WeekDate(Day), y, m, d);
    if (DayOfMonth != nullptr) *DayOfMonth = static_cast<uint16_t>(d);
    if (Month != nullptr) *Month = static_cast<uint16_t>(m);
    if (Year != nullptr) *Year = static_cast<uint16_t>(y);
  });
}

VdStrings* VD_CALL GetTodayData() {
  return Serve<VdStrings*>(nullptr, []() -> VdStrings* {
    if (g_hostSide == nullptr) return nullptr;
    std::vector<TData> today;
    for (const TData* d : g_hostSide->TodayData()) {
      if (d != nullptr) today.push_back(*d);
    }
    if (!g_today) g_today = std::make_unique<TLentDayList>(true);
    // Rebuilt only when it changed, so the views a module read before stay valid.
    const bool same = std::equal(today.begin(), today.end(), g_today->data.begin(), g_today->data.end(), SameData);
    // The comparison includes the lengths, so an added or removed programme also leads here.
    // Refilling ends the life of the views read before, but the handle stays the same from call to
    // call.
    if (!same) g_today->Fill(std::move(today));
    return g_today->list.Handle();
  });
}

void VD_CALL ReadChannelData(int32_t Channel, double Date, VdStrings** List) {
  ServeVoid([&] {
    if (List == nullptr) Fail("no list variable");
    *List = nullptr;
    if (g_hostSide == nullptr) Fail("no main window");
    // Stricter than IsChannelIndex: entry 0 exists in the list but is refused here. The module's
    // variable has already been set to null, so a failure leaves no stale handle in it.
    if (Channel < 1 || Channel >= ChannelCount()) Fail("channel index outside the real channels");
    // The module holds the list until it calls DisposeData; each call lends a separate list, even
    // for the same channel and date.
    LendDayList(g_hostSide->ReadChannelDay(Channel, Date), List);
  });
}

void VD_CALL ReadAllChannelsData(double Date, VdStrings** List) {
  ServeVoid([&] {
    if (List == nullptr) Fail("no list variable");
    *List = nullptr;
    if (g_hostSide == nullptr) Fail("no main window");
    LendDayList(g_hostSide->ReadAllChannelsDay(Date), List);
  });
}

// Frees the list together with its programmes and views, so objects read from its lines end with
// it. The handle is only looked up, not followed, and the variable is nulled, so a second call
// with it does nothing.
void VD_CALL DisposeData(VdStrings** List) {
  if (List == nullptr) return;
  // A pointer the host did not lend (or lent and took back) is left alone.
  g_lent.erase(*List);
  *List = nullptr;
}

void VD_CALL UpdateDataList(VdBool Reset) {
  ServeVoid([&] {
    if (g_hostSide != nullptr) g_hostSide->UpdateDataList(Reset != 0);
  });
}

void VD_CALL ShowMsg(const char* Text) {
  ServeVoid([&] { plat::ShowMessage(ToQ(CText(Text)), HostOwnerWidget()); });
}

int32_t VD_CALL MsgBox(const char* Text, const char* Caption, int32_t Flags) {
  return Serve<int32_t>(0, [&] {
    return plat::MessageBoxFlags(ToQ(CText(Text)), ToQ(CText(Caption)), static_cast<std::uint32_t>(Flags), HostOwnerWidget());
  });
}

void VD_CALL InitProgress(int32_t Min, int32_t Max, int32_t Options, const VdShortString* Caption) {
  const std::string caption = ShortText(Caption);
  ServeVoid([&] {
    QWidget* window = g_progressFactory ? g_progressFactory(HostOwnerWidget()) : BuiltInProgressWindow(HostOwnerWidget());
    QProgressBar* bar = BarOf(window);
    // A window without the bar or the label is useless to ViewProgress, so it is deleted before it
    // is registered. Deleting null is allowed, which covers a factory that returned nothing.
    if (bar == nullptr || TextOf(window) == nullptr) {
      delete window;
      Fail("no progress window");
    }
    // Registered before the remaining setup, so CloseProgressWindowsAfter can find the window even
    // if a later step throws. A previous current window is not closed; it stays in the list until
    // it is cleaned up by its serial.
    g_progressWindows.push_back(TProgressEntry{window, ++g_progressSerial});
    g_currentProgress = window;
    g_closeAtEnd = (Options & VD_PROGRESS_AUTOCLOSE) != 0;
    bar->setProperty("smooth", (Options & VD_PROGRESS_SMOOTH) != 0);
    if (!caption.empty()) window->setWindowTitle(ToQ(caption));
    bar->setMinimum(Min);
    bar->setMaximum(Max);
    window->show();
  });
}

void VD_CALL DoneProgress() {
  ServeVoid([] {
    // The current pointer is cleared before the window is closed, so code that runs during closing
    // already sees no current window. An earlier window does not become current again.
    QPointer<QWidget> window = g_currentProgress;
    g_currentProgress = nullptr;
    FreeProgressWindow(window.data());
    ForgetClosedProgressWindows();
  });
}

void VD_CALL ViewProgress(int32_t Position, const VdShortString* Text) {
  const std::string text = ShortText(Text);
  ServeVoid([&] {
    QWidget* window = g_currentProgress.data();
    if (window == nullptr) return;
    QProgressBar* bar = BarOf(window);
    // QProgressBar ignores a value outside its range. Clamping makes 130 in a range of 0..100 show
    // as 100, which also lets the automatic close below take effect.
    if (bar != nullptr) bar->setValue(std::clamp(Position, bar->minimum(), bar->maximum()));
    if (QLabel* label = TextOf(window)) SetPlainText(label, ToQ(text));
    window->show();
    // DoneProgress deletes the window, so window, bar and label must not be touched after this
    // line.
    if (g_closeAtEnd && bar != nullptr && bar->value() == bar->maximum()) DoneProgress();
    ProcessMessages();
  });
}

void VD_CALL ProcessMessages() {
  ServeVoid([] {
    // Event handlers run inside this call and may re-enter host functions or close windows.
    // Callers should look up their state again afterwards.
    if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
  });
}

VdBool VD_CALL OpenDlg(const char* Filter, const char* InitialDir, const char** FileName) {
  return Serve<VdBool>(VD_FALSE, [&] { return RunFileDialog(OpenDialog(), Filter, InitialDir, FileName); });
}

VdBool VD_CALL SaveDlg(const char* Filter, const char* InitialDir, const char** FileName) {
  return Serve<VdBool>(VD_FALSE, [&] { return RunFileDialog(SaveDialog(), Filter, InitialDir, FileName); });
}

int32_t VD_CALL GetCurrentRemindTime() {
  return Serve<int32_t>(0, [] {
    int h = 0, m = 0, s = 0, ms = 0;
    plat::DecodeTime(plat::Now(), h, m, s, ms);
    // Minutes since midnight, moved ahead by RemindFor and counted on past 1440 for the hours that
    // still belong to the previous day. With RemindFor 15 and NewDay 300, 23:50 gives 1430 + 15 =
    // 1445, while 01:10 gives 85, which is below 300 and becomes 1525.
    int32_t minutes = h * 60 + m;
    if (Ini.RemindFor > 0) minutes += Ini.RemindFor;
    if (minutes < Ini.NewDay) minutes += 1440;
    return minutes;
  });
}

void VD_CALL ConvertMessage(int32_t Kind, const VdShortString* Text) {
  const std::string text = ShortText(Text);
  ServeVoid([&] {
    if (g_conversionSide != nullptr) g_conversionSide->AddLog(Kind, text);
  });
}

void VD_CALL ConvertStatus(const VdShortString* Text) {
  const std::string text = ShortText(Text);
  ServeVoid([&] {
    if (g_conversionSide != nullptr) g_conversionSide->SetStatus(text);
  });
}

void VD_CALL ConvertLineParse(VdShortString* Result, const VdShortString* Line) {
  const std::string line = ShortText(Line);
  // Cleared only after Line has been copied: a module may pass the same variable for both, and
  // clearing first would empty the input.
  ClearShort(Result);
  ServeVoid([&] {
    if (g_conversionSide != nullptr) SetShort(Result, g_conversionSide->LineParse(line));
  });
}

VdBool VD_CALL ConvertIsChannel(int32_t Channel, int32_t LineIndex, VdStrings* Data) {
  return Serve<VdBool>(VD_FALSE, [&] { return IsChannelLine(1, Channel, LineIndex, Data); });
}

VdBool VD_CALL ConvertIsChannel2(int32_t Channel, int32_t LineIndex, VdStrings* Data) {
  return Serve<VdBool>(VD_FALSE, [&] { return IsChannelLine(2, Channel, LineIndex, Data); });
}

void VD_CALL ConvertWriteData(int32_t Channel, VdStrings* Data) {
  ServeVoid([&] {
    if (g_conversionSide == nullptr) return;
    // The lines are copied out of the module's list, so the conversion side works on a snapshot
    // whatever happens to that list meanwhile.
    const std::vector<std::string> lines = ReadLines(Data);
    g_conversionSide->WriteData(Channel, lines);
  });
}

VdBool VD_CALL ConvertStdWriteData(int32_t Channel, int32_t StartLine, VdStrings* Data) {
  // The five exported variants differ only in the number passed to the conversion side; all checks
  // and list handling are in StdWrite.
  return StdWrite(1, Channel, StartLine, Data);
}
VdBool VD_CALL ConvertStdWriteData2(int32_t Channel, int32_t StartLine, VdStrings* Data) {
  return StdWrite(2, Channel, StartLine, Data);
}
VdBool VD_CALL ConvertStdWriteData3(int32_t Channel, int32_t StartLine, VdStrings* Data) {
  return StdWrite(3, Channel, StartLine, Data);
}
VdBool VD_CALL ConvertStdWriteData4(int32_t Channel, int32_t StartLine, VdStrings* Data) {
  return StdWrite(4, Channel, StartLine, Data);
}
VdBool VD_CALL ConvertStdWriteData5(int32_t Channel, int32_t StartLine, VdStrings* Data) {
  return StdWrite(5, Channel, StartLine, Data);
}

void VD_CALL ConvertDeleteTags(VdStrings* Data) {
  ServeVoid([&] { RewriteText(Data, [](std::string& text) { DeleteTags(text); }); });
}

void VD_CALL ConvertReplaceTag(VdStrings* Data, const VdShortString* Tag, const VdShortString* Replacement) {
  const std::string tag = ShortText(Tag);
  const std::string replacement = ShortText(Replacement);
  ServeVoid([&] { RewriteText(Data, [&](std::string& text) { ReplaceAllText(text, tag, replacement); }); });
}

void VD_CALL ConvertStdDeleteTags(VdStrings* Data) {
  ServeVoid([&] {
    // Line ends of the source are dropped and <BR> alone makes new lines. The lines "News" and "at
    // 9<BR>Film" become "Newsat 9" and "Film"; no space is put in where lines meet.
    RewriteText(Data, [](std::string& text) {
      std::string joined;
      joined.reserve(text.size());
      for (std::size_t i = 0; i < text.size(); ++i) {
        // Removes only CR LF pairs, the terminators RewriteText puts between and after the lines.
        // A lone CR or LF inside a line is kept and will split the text when it is set back.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
          ++i;
          continue;
        }
        joined += text[i];
      }
      // Has to come before DeleteTags, which would otherwise treat <BR> as one more tag and the
      // line breaks would be gone.
      ReplaceAllText(joined, "<BR>", "\r\n");
      DeleteTags(joined);
      text = std::move(joined);
    });
  });
}

void VD_CALL ConvertWeekDay(int32_t Day) {
  ServeVoid([&] {
    if (g_conversionSide != nullptr && IsWeekDay(Day)) g_conversionSide->SetConvertDay(Day);
  });
}

VdBool VD_CALL ConvertGetHTML(const char* URL, VdStrings* Data) {
  const std::string url = CText(URL);
  return Serve<VdBool>(VD_FALSE, [&] {
    if (g_conversionSide == nullptr) return VD_FALSE;
    std::string page;
    // The page is fetched into a local string first, so a failed download returns VD_FALSE and
    // leaves the module's list as it was.
    if (!g_conversionSide->GetHTML(url, page)) return VD_FALSE;
    // A blank page is the page: leaving the previous text in the list would make the
    // converter parse the last page a second time as if it were this one.
    vd::Strings(Data).SetText(page);
    return VD_TRUE;
  });
}

void VD_CALL ConvertSuccessSteps(int32_t Steps) {
  ServeVoid([&] {
    if (g_conversionSide != nullptr) g_conversionSide->SetSuccessSteps(Steps);
  });
}

void VD_CALL ConvertKOI2WIN(VdStrings* Data) {
  ServeVoid([&] {
    vd::Strings list(Data);
    const int32_t count = list.Count();
    // Converts line by line with Put, so the number of lines stays the same and count need not be
    // read again. In the host's own lists this also keeps the attached objects, which setting the
    // whole text would reset to null.
    for (int32_t i = 0; i < count; ++i) {
      std::string line = list.Get(i);
      KoiToWin(line);
      list.Put(i, line);
    }
  });
}

}  // namespace hostapi
