/*
 * Reads, words and writes reminders, and moves their alerts through a small cycle of marks. Add
 * hands out rising ids, which lets IndexOf search by halves, and the alert queue stores those ids
 * and looks each one up again when it acts. Closing or putting off an alert only sets a mark;
 * RemarkDel later turns the marks into removals and fresh arming, so it belongs after the queue
 * has run empty. Reading and writing share the text forms of time and date, and reading drops
 * one-time entries already past.
 */
#include "Reminders.h"

#include <algorithm>
#include <cmath>

#include "Dates.h"
#include "Encoding.h"
#include "IniFile.h"
#include "Paths.h"
#include "Strs.h"
#include "TextFile.h"

namespace {

// Cuts text at sep into parts of one or two digits each (the last one up to lastWidth);
// false when any part is not one.
bool SplitNumbers(std::string_view text, char sep, std::vector<int>& parts, std::size_t lastWidth = 2) {
  parts.clear();
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(sep, start);
    const bool last = end == std::string_view::npos;
    const std::string_view part = text.substr(start, last ? std::string_view::npos : end - start);
    // Only the last part may be wider, so with lastWidth 4 "1.12.2024" passes while "2024.12.1"
    // fails at its first part.
    const std::size_t width = last ? lastWidth : 2;
    if (part.empty() || part.size() > width || !std::all_of(part.begin(), part.end(), plat::IsDigit)) return false;
    int value = 0;
    for (const char c : part) value = value * 10 + (c - '0');
    parts.push_back(value);
    if (last) return true;
    // Stops a long run of separators early. Four parts can still come back as true ("1:2:3:4"), so
    // callers check the count themselves.
    if (parts.size() > 3) return false;
    start = end + 1;
  }
}

// Whole days of a date, for comparing dates without their time parts.
long long DayNumber(TDateTime date) { return static_cast<long long>(std::floor(date)); }

}  // namespace

bool TryReadRemindTime(std::string_view text, TDateTime& time) {
  std::vector<int> parts;
  if (!SplitNumbers(TrimView(text), ':', parts) || parts.size() < 2 || parts.size() > 3) return false;
  const int seconds = parts.size() == 3 ? parts[2] : 0;
  // The parts are made of digits alone and cannot be negative, so upper bounds are enough. On
  // failure time keeps its old value.
  if (parts[0] > 23 || parts[1] > 59 || seconds > 59) return false;
  time = plat::EncodeTime(parts[0], parts[1], seconds);
  return true;
}

bool TryReadRemindDate(std::string_view text, TDateTime& date) {
  std::vector<int> parts;
  const std::string_view t = TrimView(text);
  if (!SplitNumbers(t, '.', parts, 4) || parts.size() != 3) return false;
  // The year is written with four digits; a shorter one is no date of this file.
  if (t.size() - t.rfind('.') - 1 != 4) return false;
  // The parts stand in written order, day, month, year, and are passed on reversed.
  return plat::TryEncodeDate(parts[2], parts[1], parts[0], date);
}

// ---- The list --------------------------------------------------------------------------------

int TRemindList::IndexOf(TRemindId id) const {
  const auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                                   [](const TEntry& e, TRemindId wanted) { return e.Id < wanted; });
  // The search stops at the first id not below the wanted one: with ids 1, 3, 4, a search for 2
  // lands on 3 and must report -1.
  if (it == entries_.end() || it->Id != id) return -1;
  return static_cast<int>(it - entries_.begin());
}

TReminder* TRemindList::Find(TRemindId id) {
  const int index = IndexOf(id);
  // The pointer stays good when the list grows, since the reminder is held by its own unique_ptr;
  // Replace, Delete, Clear or RemarkDel can end its life.
  return index < 0 ? nullptr : &Item(index);
}

TRemindId TRemindList::Add(std::unique_ptr<TReminder> reminder, std::string_view mark) {
  // Refused before an id is drawn, which keeps every stored Reminder non-null.
  if (!reminder) return 0;
  const TRemindId id = nextId_++;
  entries_.push_back({id, std::string(mark), std::move(reminder)});
  ++generation_;
  return id;
}

// The old reminder is freed, so pointers to it from Find go stale. generation_ does not move, so a
// view that watches only that number won't notice the new contents.
bool TRemindList::Replace(TRemindId id, std::unique_ptr<TReminder> reminder) {
  const int index = IndexOf(id);
  if (index < 0 || !reminder) return false;
  At(index).Reminder = std::move(reminder);
  return true;
}

void TRemindList::Delete(int index) {
  if (!Valid(index)) return;
  entries_.erase(entries_.begin() + index);
  ++generation_;
}

// Marks "*", "-", "+" end as armed, removed and still "+": a fired entry is not armed again here.
std::vector<TRemindId> TRemindList::RemarkDel() {
  std::vector<TRemindId> removed;
  for (TEntry& entry : entries_) {
    if (entry.ReminderMark == kMarkPutOff) entry.ReminderMark = kMarkArmed;
    if (entry.ReminderMark == kMarkDone) removed.push_back(entry.Id);
  }
  // Entries may have been armed again by now, but no row went away, so the generation stays.
  if (removed.empty()) return removed;
  std::erase_if(entries_, [](const TEntry& e) { return e.ReminderMark == kMarkDone; });
  ++generation_;
  return removed;
}

// ---- The file ------------------------------------------------------------------------------

std::string RemindFileName(const std::string& dirOfData) { return dirOfData + std::string(kReminderFileName); }

std::vector<std::unique_ptr<TReminder>> ReadRemindFile(const std::string& fileName, TDateTime now) {
  std::vector<std::unique_ptr<TReminder>> result;
  if (!plat::FileExists(fileName)) return result;
  const plat::TIniFile ini(fileName);
  const long long today = DayNumber(now);
  // Compared by whole minutes: at 10:30:45 a one-time reminder for 10:30 today is still kept.
  const int nowMinute = TimeToMinutes(plat::TimePart(now));
  for (const std::string& section : ini.ReadSections()) {
    auto r = std::make_unique<TReminder>();
    r->FKind = ini.ReadInteger(section, "Type", 1);
    const bool hasTime = TryReadRemindTime(ini.ReadString(section, "Time", ""), r->FTime);
    // The zero date lies before today, so a one-time reminder without a readable date is dropped
    // below; the other kinds don't need it.
    if (!TryReadRemindDate(ini.ReadString(section, "Date", ""), r->FDate)) r->FDate = 0;
    r->FDayOfWeek = ini.ReadInteger(section, "DayOfWeek", 1);
    r->FText = UnfoldLines(ini.ReadString(section, "Text", ""));
    // The key's presence is the switch and its value the file name, so an empty value still means
    // that sound is on.
    r->FSound = ini.ValueExists(section, "Sound");
    r->FSoundFile = r->FSound ? ini.ReadString(section, "Sound", "") : std::string();
    r->FLaunch = ini.ValueExists(section, "Launch");
    r->FLaunchFile = r->FLaunch ? ini.ReadString(section, "Launch", "") : std::string();
    r->FFavorite = ini.ReadInteger(section, "Favorit", -1);

    if (r->FText.empty() || !hasTime) continue;
    if (r->FKind == 1) {
      const long long day = DayNumber(r->FDate);
      if (day < today || (day == today && TimeToMinutes(r->FTime) < nowMinute)) continue;
    }
    // Entries of no known kind, or weekday reminders of no weekday, can never fire and have
    // no kind to show.
    if (r->FKind < 1 || r->FKind > 3) continue;
    if (r->FKind == 3 && (r->FDayOfWeek < 0 || r->FDayOfWeek > 6)) continue;
    result.push_back(std::move(r));
  }
  return result;
}

std::string RemindFileText(const std::vector<const TReminder*>& reminders) {
  std::string text;
  text.reserve(reminders.size() * 128);
  const auto key = [&text](std::string_view name, std::string_view value) {
    text.append(name).append("=").append(plat::IniValueText(value)).append("\r\n");
  };
  int n = 0;
  for (const TReminder* r : reminders) {
    // Sections are numbered by position on each write and have no tie to the entry ids, which are
    // not stored.
    text.append("[Reminder").append(std::to_string(++n)).append("]\r\n");
    key("Type", std::to_string(r->FKind));
    // Seconds are not kept: an entry read as "10:30:45" is written as "10:30".
    key("Time", RemindTimeText(r->FTime));
    if (r->FKind == 1) key("Date", RemindDateText(r->FDate));
    if (r->FKind == 3) key("DayOfWeek", std::to_string(r->FDayOfWeek));
    key("Text", FoldLines(r->FText));
    // Written even when the file name is empty, because the reader takes the flag from the key
    // being there.
    if (r->FSound) key("Sound", r->FSoundFile);
    if (r->FLaunch) key("Launch", r->FLaunchFile);
    key("Favorit", std::to_string(r->FFavorite));
  }
  return text;
}

bool WriteRemindFile(const std::string& fileName, const TRemindList& list) {
  // With nothing to store, a file that is already absent counts as success.
  if (list.Empty()) return !plat::FileExists(fileName) || plat::DeleteFileAt(fileName);
  std::vector<const TReminder*> reminders;
  reminders.reserve(static_cast<std::size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) reminders.push_back(&list.Item(i));
  return plat::WriteFileAtomic(std::string_view(fileName), RemindFileText(reminders));
}

// ---- Texts of an entry -------------------------------------------------------------------

std::string RemindTimeText(TDateTime time) { return TimeToStrPad(2, plat::TimePart(time)); }

std::string RemindDateText(TDateTime date) { return FormatDateKind(1, plat::DatePart(date)); }

std::string WeekdayNameLower(int dayOfWeek) {
  if (dayOfWeek < 0 || dayOfWeek > 6) return {};
  // DayNames counts from 1, while the stored weekday counts from 0 for Monday.
  return plat::AnsiLowerCase(DayNames(dayOfWeek + 1));
}

std::string RemindKindText(const TReminder& r) {
  std::string text = RemindKindNames(r.FKind - 1);
  if (r.FKind == 3) text += " " + WeekdayNameLower(r.FDayOfWeek);
  return text;
}

std::string RemindDateColumn(const TReminder& r) { return r.FKind == 1 ? RemindDateText(r.FDate) : std::string(); }

std::string RemindTextColumn(const TReminder& r) { return CharsToSpaces(r.FText, "\r\n"); }

std::string RemindMenuCaption(const TReminder& r) {
  std::string text = RemindTextColumn(r);
  // Windows-1251 has one byte per character, so cutting by bytes cannot split a letter. A text of
  // 30 stays whole; one of 31 becomes 33 with the dots.
  if (text.size() > 30) text = text.substr(0, 30) + "...";
  std::string caption = "[" + RemindTimeText(r.FTime);
  if (r.FKind == 1) caption += " " + RemindDateText(r.FDate);
  return caption + "] " + text;
}

std::string TriggerLine(const TReminder& r) {
  std::string line = W1251("Включение напоминания: ");
  switch (r.FKind) {
    case 1: line += RemindDateText(r.FDate) + " "; break;
    case 2: line += W1251("каждый день в "); break;
    case 3: line += WeekdayNameLower(r.FDayOfWeek) + " "; break;
    default: break;
  }
  return line + RemindTimeText(r.FTime);
}

int TriggerColor(int favorite) {
  switch (favorite) {
    case 0: return 0xFFFF00;  // yellow
    case 1: return 0x00FF00;  // lime
    case 2: return 0xFF00FF;  // fuchsia
    default: return -1;
  }
}

// ---- Remind again ----------------------------------------------------------------------------

std::string RemindAgainCaption(int choice) {
  if (choice < 0 || choice >= kRemindAgainCount) return {};
  // Choices 0..10 step by five minutes: 0 gives 5, 2 gives 15, 10 gives 55.
  if (choice <= 10) return std::to_string(5 * (choice + 1)) + W1251(" минут");
  static const char* const rest[] = {"1 час", "2 часа", "4 часа", "8 часов", "1 день", "2 дня",
                                     "3 дня", "4 дня", "1 неделю", "2 недели"};
  // Choices 11..20 map to places 0..9. This table must stay in step with the hours and days in
  // PutOff, or the caption promises another moment than the one set.
  return plat::Utf8ToCp1251(rest[choice - 11]);
}

void PutOff(TReminder& r, int choice, TDateTime from) {
  if (choice < 0 || choice >= kRemindAgainCount) return;
  r.FDate = plat::DatePart(from);
  // Going through minutes drops the seconds of the moment of choice.
  r.FTime = MinutesToTime(TimeToMinutes(plat::TimePart(from)));
  bool dayChanged = false;
  if (choice <= 10) {
    // From 23:50, choice 2 adds 15 minutes, giving 00:05 and setting dayChanged.
    r.FTime = IncMinutes(5 * (choice + 1), r.FTime, dayChanged);
  } else if (choice <= 14) {
    static const int hours[] = {1, 2, 4, 8};
    r.FTime = IncHours(hours[choice - 11], r.FTime, dayChanged);
  } else {
    static const int days[] = {1, 2, 3, 4, 7, 14};
    r.FDate = IncDays(days[choice - 15], r.FDate);
  }
  // One day is enough, as the longest step that can pass midnight is 8 hours.
  if (dayChanged) r.FDate = IncDays(1, r.FDate);
}

// ---- The alert queue -------------------------------------------------------------------------

bool TAlertQueue::CloseLast(TRemindList& list) {
  if (queue_.empty()) return true;
  const int idx = list.IndexOf(queue_.back());
  // Repeating reminders keep their mark, and so does an entry just put off, which would otherwise
  // be removed by RemarkDel. An id gone from the list is simply dropped from the queue.
  if (idx >= 0 && list.Item(idx).FKind == 1 && list.Mark(idx) != kMarkPutOff) list.SetMark(idx, kMarkDone);
  queue_.pop_back();
  return queue_.empty();
}

TRemindId TAlertQueue::PutOffLast(TRemindList& list, int choice, TDateTime now) {
  // Last gives 0 for an empty queue and ids start at 1, so the one test of idx covers both an
  // empty queue and a vanished entry.
  const int idx = list.IndexOf(Last());
  if (idx < 0 || choice < 0 || choice >= kRemindAgainCount) return 0;
  if (list.Item(idx).FKind == 1) {
    PutOff(list.Item(idx), choice, now);
    list.SetMark(idx, kMarkPutOff);
    return list.Id(idx);
  }
  // Putting off one alert of a repeating reminder must not move all its later ones.
  auto once = std::make_unique<TReminder>(list.Item(idx));
  // The copy keeps the text, sound and other settings; only its kind and moment change.
  once->FKind = 1;
  PutOff(*once, choice, now);
  // The alert itself stays queued in either case; CloseLast takes it off. The copy waits under "*"
  // until RemarkDel arms it.
  return list.Add(std::move(once), kMarkPutOff);
}

// Takes out every alert of this id and keeps the others in order; if it was on show, the one
// before it becomes last.
bool TAlertQueue::Remove(TRemindId id) { return std::erase(queue_, id) > 0; }
