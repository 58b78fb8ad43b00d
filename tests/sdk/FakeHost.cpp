/*
 * Plays the program's side of the module contract for the tests. Modules receive a host record
 * whose get_proc finds functions by name in a table, and whose take_error hands over and clears
 * one pending error. Those two reach the object through the record's context, but the served
 * functions have no such parameter and go through g_current, so a FakeHost must be alive whenever
 * one is called. Day lists are built on request, kept in a map keyed by the handle given out, and
 * destroyed when the handle comes back or the host goes away.
 */
#include "FakeHost.h"

#include <gtest/gtest.h>

#include <deque>

namespace {
FakeHost* g_current = nullptr;

template <class Fn>
VdProc AsProc(Fn fn) {
  // The signature is lost here, so callers must cast back to the function's real type before
  // calling.
  return reinterpret_cast<VdProc>(fn);
}
}  // namespace

// A day list as the host lends it: the list and the programmes its lines point at.
struct FakeHost::DayList {
  vd::LocalStrings list;
  std::deque<std::string> texts;  // stable addresses for the programmes' text pointers
  // Also a deque: the list holds the address of each programme as its line's object, and appending
  // to a deque does not move earlier elements.
  std::deque<VdProgramme> programmes;

  void Add(const char* key, int32_t begin, const char* timeText, const char* title, int32_t channel) {
    VdProgramme p{};
    p.FBegin = begin;
    p.FTimeText = texts.emplace_back(timeText).c_str();
    p.FTitle = texts.emplace_back(title).c_str();
    p.FNotes = "";
    p.FChannel = channel;
    p.FFavorite = -1;
    p.FFavorLevel = -1;
    p.FDay = -1;
    list.AddObject(key, &programmes.emplace_back(p));
  }
};

FakeHost::FakeHost() {
  EXPECT_EQ(g_current, nullptr) << "one fake host at a time";
  g_current = this;
  record_.api_version = VD_API_VERSION;
  record_.context = this;
  record_.get_proc = &GetProc;
  record_.take_error = &TakeError;
// Each known name gets the placeholder first and the served ones are overwritten below; the other
// order would wipe out the real functions.
#define VD_OFFER(name) procs_[VD_NAME_##name] = AsProc(&NotForCalling);
  VD_HOST_FUNCTIONS(VD_OFFER)
#undef VD_OFFER
  procs_[VD_NAME_GetVersion] = AsProc(&GetVersion);
  procs_[VD_NAME_GetChannelsCount] = AsProc(&GetChannelsCount);
  procs_[VD_NAME_GetChannelName] = AsProc(&GetChannelName);
  procs_[VD_NAME_GetWeekDay] = AsProc(&GetWeekDay);
  procs_[VD_NAME_ReadChannelData] = AsProc(&ReadChannelData);
  procs_[VD_NAME_DisposeData] = AsProc(&DisposeData);
  procs_[VD_NAME_ShowMsg] = AsProc(&ShowMsg);
  procs_[VD_NAME_ConvertMessage] = AsProc(&ConvertMessage);
}

FakeHost::~FakeHost() { g_current = nullptr; }

FakeHost& FakeHost::Current() { return *g_current; }

// Uses up a failure armed for this name and turns it into the pending error. A served function has
// to ask here itself, as GetChannelsCount does.
bool FakeHost::Failing(const char* name) {
  auto it = failNext_.find(name);
  if (it == failNext_.end()) return false;
  pending_ = it->second;
  failNext_.erase(it);
  return true;
}

VdProc VD_CALL FakeHost::GetProc(const VdHost* host, const char* name) {
  auto& self = *static_cast<FakeHost*>(host->context);
  if (name == nullptr) return nullptr;
  auto it = self.procs_.find(name);
  return it == self.procs_.end() ? nullptr : it->second;
}

VdBool VD_CALL FakeHost::TakeError(const VdHost* host, VdShortString* message) {
  auto& self = *static_cast<FakeHost*>(host->context);
  if (!self.pending_) return VD_FALSE;
  if (message != nullptr) vd::Assign(*message, *self.pending_);
  // Cleared even when the caller passed no buffer for the message, so an error is reported once.
  self.pending_.reset();
  return VD_TRUE;
}

uint16_t VD_CALL FakeHost::GetVersion() { return 0x0201; }

int32_t VD_CALL FakeHost::GetChannelsCount() {
  if (Current().Failing(VD_NAME_GetChannelsCount)) return 0;
  return static_cast<int32_t>(Current().channels.size()) + 1;
}

void VD_CALL FakeHost::GetChannelName(VdShortString* result, int32_t index) {
  const auto& channels = Current().channels;
  if (index == 0) {
    vd::Assign(*result, "[all]");
  } else if (index > 0 && static_cast<size_t>(index) <= channels.size()) {
    vd::Assign(*result, channels[static_cast<size_t>(index) - 1]);
  } else {
    result->len = 0;
  }
}

double VD_CALL FakeHost::GetWeekDay(int32_t day) {
  // The cast turns negative days into huge numbers, so one comparison checks both ends: -1 becomes
  // 4294967295 and gives 0.0, while 6 gives 45006.0.
  return static_cast<uint32_t>(day) < 7 ? 45000.0 + day : 0.0;
}

void VD_CALL FakeHost::ReadChannelData(int32_t channel, double, VdStrings** list) {
  FakeHost& self = Current();
  if (channel < 1 || static_cast<size_t>(channel) > self.channels.size()) {
    // The function returns nothing, so the failure travels as a pending error and the caller's
    // pointer stays as it was.
    self.pending_ = "no such channel";
    return;
  }
  auto day = std::make_unique<DayList>();
  day->Add("00360", 360, "06:00", "News", channel);
  // The literal is split because a hex escape takes in every hex digit after it, and would swallow
  // the 07.
  day->Add("00390", 390, "06:30\x96" "07:00", "Film <b> & co", channel);
  VdStrings* handle = day->list.get();
  // Moving the unique_ptr leaves the DayList where it is, so the handle taken before the move
  // stays valid.
  self.lent_[handle] = std::move(day);
  *list = handle;
}

void VD_CALL FakeHost::DisposeData(VdStrings** list) {
  FakeHost& self = Current();
  // Counted before the null check, so disposeCalls includes calls that return nothing.
  ++self.disposeCalls;
  if (list == nullptr) return;
  self.lent_.erase(*list);  // a list it did not lend is left alone
  *list = nullptr;
}

void VD_CALL FakeHost::ShowMsg(const char* text) { Current().shown.emplace_back(text == nullptr ? "" : text); }

void VD_CALL FakeHost::ConvertMessage(int32_t kind, const VdShortString* text) {
  Current().messages.emplace_back(kind, vd::ToString(*text));
}

void VD_CALL FakeHost::NotForCalling() { ADD_FAILURE() << "a module called a host function the fake does not serve"; }
