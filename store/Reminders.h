#pragma once
// The program's list of reminders without windows: each entry is a reminder, its state mark
// and an id that stays the same for the entry's whole life, the file reminder.rml that keeps
// the list between runs, the texts the reminder windows show for an entry, the remind-again
// offsets and the queue of waiting alerts.
//
// Everything that holds on to an entry between two events (the alert queue, the menu items,
// the rows of the list window) keeps its id, never its position: positions shift when an
// entry before them goes. Texts are Windows-1251.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "DateTime.h"
#include "Records.h"

// The state marks of an entry. They live in memory only and are never stored.
inline constexpr std::string_view kMarkArmed = "";    // fires when its minute comes
inline constexpr std::string_view kMarkFired = "+";   // fired and not armed again yet
inline constexpr std::string_view kMarkPutOff = "*";  // put off by remind-again
inline constexpr std::string_view kMarkDone = "-";    // one-time alert closed; to be removed

inline constexpr std::string_view kReminderFileName = "reminder.rml";

// An entry's identity; 0 names no entry.
using TRemindId = std::int64_t;

// ---- Times and dates in the file's text forms ------------------------------------------------

// "H:MM" or "H:MM:SS" (one or two digits each, blanks around ignored), hours 0..23, minutes
// and seconds 0..59; false for anything else ("25:00", "8", "").
bool TryReadRemindTime(std::string_view text, TDateTime& time);
// "D.M.YYYY" (day and month with one or two digits, four-digit year) naming a real date.
bool TryReadRemindDate(std::string_view text, TDateTime& date);

// ---- The list --------------------------------------------------------------------------------

class TRemindList {
 public:
  struct TEntry {
    TRemindId Id = 0;
    std::string ReminderMark;
    std::unique_ptr<TReminder> Reminder;  // never null
  };

  int Count() const { return static_cast<int>(entries_.size()); }
  bool Empty() const { return entries_.empty(); }
  bool Valid(int index) const { return index >= 0 && index < Count(); }

  TReminder& Item(int index) { return *At(index).Reminder; }
  const TReminder& Item(int index) const { return *At(index).Reminder; }
  TRemindId Id(int index) const { return At(index).Id; }
  const std::string& Mark(int index) const { return At(index).ReminderMark; }
  void SetMark(int index, std::string_view mark) { At(index).ReminderMark = mark; }

  // The position of the entry with this id; -1 when it is gone (or never was).
  int IndexOf(TRemindId id) const;
  // The entry's reminder; null when it is gone.
  TReminder* Find(TRemindId id);

  // Appends an entry and returns its new id; a null reminder is refused with 0.
  TRemindId Add(std::unique_ptr<TReminder> reminder, std::string_view mark = kMarkArmed);
  // Puts another reminder into an entry; its id and mark stay. False when the entry is gone.
  bool Replace(TRemindId id, std::unique_ptr<TReminder> reminder);
  // Removes and frees one entry.
  void Delete(int index);
  void Clear() {
    entries_.clear();
    ++generation_;
  }

  // Clearing finished entries once the last waiting alert is closed: every "*" entry is
  // armed again (with the moment remind-again gave it), every "-" entry is removed. The ids
  // of the removed entries, in list order.
  std::vector<TRemindId> RemarkDel();

  // Counts every addition and removal, so a view can tell that its rows are out of step.
  std::uint64_t Generation() const { return generation_; }

 private:
  TEntry& At(int index) { return entries_[static_cast<std::size_t>(index)]; }
  const TEntry& At(int index) const { return entries_[static_cast<std::size_t>(index)]; }

  // Ids only grow and entries keep their order, so the entries are sorted by id.
  std::vector<TEntry> entries_;
  TRemindId nextId_ = 1;
  std::uint64_t generation_ = 0;
};

// ---- The file ------------------------------------------------------------------------------

// The reminder file of a data package folder ("Data\Default\" and the like).
std::string RemindFileName(const std::string& dirOfData);

// The reminders a reminder file holds, in file order, every section whatever its name. An
// entry is dropped when its Text is empty, its Time missing or no valid time, its Type not
// 1, 2 or 3, its DayOfWeek outside 0..6 for a weekday reminder, or when it is a one-time
// reminder whose moment lies before the current minute of now (its date before today, or
// today at an earlier minute; a missing or unreadable date counts as the zero date). A
// missing file gives an empty list.
std::vector<std::unique_ptr<TReminder>> ReadRemindFile(const std::string& fileName, TDateTime now);

// The file's text for these reminders: one section "Reminder<n>" per entry (n from 1), the
// keys Type, Time, Date (kind 1), DayOfWeek (kind 3), Text (lines folded), Sound and Launch
// (when on) and Favorit, lines ended by CR LF. A text that the reader would take quotes or
// end blanks from is written in one more pair of quotes, so it reads back as it was.
std::string RemindFileText(const std::vector<const TReminder*>& reminders);

// Writes the list's reminders, whatever their marks, replacing the file atomically; an
// empty list removes the file instead. False when the file could not be written or
// removed; the previous file is then still there.
bool WriteRemindFile(const std::string& fileName, const TRemindList& list);

// ---- Texts of an entry -------------------------------------------------------------------

// "HH:MM" of a time of day, "DD.MM.YYYY" of a date.
std::string RemindTimeText(TDateTime time);
std::string RemindDateText(TDateTime date);
// The lower-case name of a weekday 0 (Monday) .. 6; empty outside.
std::string WeekdayNameLower(int dayOfWeek);

// The list's columns: the kind name (kind 3 with its weekday), the date (kind 1 only),
// the time, and the text on one line (each CR and LF a blank).
std::string RemindKindText(const TReminder& r);
std::string RemindDateColumn(const TReminder& r);
std::string RemindTextColumn(const TReminder& r);
// The menu item of an entry: "[HH:MM DD.MM.YYYY] text" for a one-time reminder, "[HH:MM]
// text" otherwise; the text on one line, cut to 30 characters plus "..." when longer.
std::string RemindMenuCaption(const TReminder& r);

// "Включение напоминания: " and the moment the reminder fires at.
std::string TriggerLine(const TReminder& r);
// The trigger line's background as 0xRRGGBB: yellow, lime, fuchsia for the favourite levels
// 0, 1, 2; -1 (the window's face colour) otherwise.
int TriggerColor(int favorite);

// ---- Remind again ----------------------------------------------------------------------------

inline constexpr int kRemindAgainCount = 21;
// The caption of a remind-again choice 0..20 ("5 минут" .. "2 недели"); empty outside.
std::string RemindAgainCaption(int choice);
// Gives the reminder the moment the choice names, counted from the minute `from` (the
// moment the user chose it): minutes and hours carry into the date past midnight, days and
// weeks move the date and keep the time of day. A choice outside 0..20 changes nothing.
void PutOff(TReminder& r, int choice, TDateTime from);

// ---- The alert queue -------------------------------------------------------------------------

// The waiting alerts of the alert window, by entry id, in the order they came; the last one
// is on show.
class TAlertQueue {
 public:
  int Count() const { return static_cast<int>(queue_.size()); }
  bool Empty() const { return queue_.empty(); }
  // The id on show; 0 when the queue is empty.
  TRemindId Last() const { return queue_.empty() ? 0 : queue_.back(); }
  const std::vector<TRemindId>& Items() const { return queue_; }

  void Push(TRemindId id) { queue_.push_back(id); }
  // Closing the alert on show: a one-time entry that was not put off becomes "-"; the alert
  // leaves the queue. True when the queue is empty afterwards.
  bool CloseLast(TRemindList& list);
  // Remind again, chosen at `now`: a one-time entry on show gets the new moment and the mark
  // "*", which closing its alert leaves as it is. A daily or weekday entry keeps its own
  // time; the new moment goes to a one-time copy appended with the mark "*". Returns the id
  // of the entry that will remind again (0 when nothing is on show).
  TRemindId PutOffLast(TRemindList& list, int choice, TDateTime now);
  // The entry is gone from the list: its waiting alerts go too. True when any did.
  bool Remove(TRemindId id);

 private:
  std::vector<TRemindId> queue_;
};
