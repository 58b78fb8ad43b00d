#pragma once
// A stand-in for the program's side of the module contract: a host record whose functions
// record what modules do with them. Every host name is offered; Remove() takes names away to
// play a host that lacks them. The functions the test modules call are real; the others are
// offered under their names but must not be called. One FakeHost exists at a time.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vidorra_module.hpp"

class FakeHost {
 public:
  FakeHost();
  ~FakeHost();
  FakeHost(const FakeHost&) = delete;
  FakeHost& operator=(const FakeHost&) = delete;

  const VdHost* record() const { return &record_; }
  void Remove(const std::string& name) { procs_.erase(name); }

  // Makes the host's next call of `name` fail with `message` (as a pending error).
  void FailNext(std::string name, std::string message) { failNext_[std::move(name)] = std::move(message); }
  bool HasPendingError() const { return pending_.has_value(); }
  void SetPendingError(std::string message) { pending_ = std::move(message); }

  // What the host offers.
  std::vector<std::string> channels;  // real channels, index 1 first

  // What modules did.
  std::vector<std::pair<int, std::string>> messages;  // ConvertMessage
  std::vector<std::string> shown;                     // ShowMsg
  int disposeCalls = 0;
  size_t LentLists() const { return lent_.size(); }

 private:
  struct DayList;
  static FakeHost& Current();
  bool Failing(const char* name);

  static VdProc VD_CALL GetProc(const VdHost* host, const char* name);
  static VdBool VD_CALL TakeError(const VdHost* host, VdShortString* message);
  static uint16_t VD_CALL GetVersion();
  static int32_t VD_CALL GetChannelsCount();
  static void VD_CALL GetChannelName(VdShortString* result, int32_t index);
  static double VD_CALL GetWeekDay(int32_t day);
  static void VD_CALL ReadChannelData(int32_t channel, double date, VdStrings** list);
  static void VD_CALL DisposeData(VdStrings** list);
  static void VD_CALL ShowMsg(const char* text);
  static void VD_CALL ConvertMessage(int32_t kind, const VdShortString* text);
  static void VD_CALL NotForCalling();

  VdHost record_{};
  std::map<std::string, VdProc> procs_;
  std::map<std::string, std::string> failNext_;
  std::optional<std::string> pending_;
  std::map<VdStrings*, std::unique_ptr<DayList>> lent_;
};
