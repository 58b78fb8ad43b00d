/*
 * Turns passing clock minutes into alert, sound and launch effects, and also builds today's
 * programme list, proposes reminders and splits launch texts. A tick walks its unhandled minutes
 * in order: a change of date rearms repeating reminders, then due reminders fire, then favourite
 * programmes become alerts. Both lists are changed in place, so marks and removed programmes carry
 * the state from one minute to the next. The clock is counted in absolute minutes, while programme
 * starts are minutes of the programme day, which run past 1440 after midnight.
 */
#include "RemindTimer.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Dates.h"
#include "Encoding.h"
#include "Matching.h"
#include "Paths.h"
#include "Strs.h"
#include "TextRoutines.h"

namespace {

// Rounds down where plain division rounds toward zero, so minutes before the zero date still land
// on the right day: -1 / 1440 is 0 with remainder -1, the signs differ, and the result is -1. The
// minute of the day then comes out as 1439, within 0..1439.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::int64_t DayOf(TAbsMinute minute) { return FloorDiv(minute, 1440); }
int MinuteOfDay(TAbsMinute minute) { return static_cast<int>(minute - DayOf(minute) * 1440); }

bool AnyLevelReminds(const TIni& ini) {
  return std::any_of(ini.FavoritInfo.begin(), ini.FavoritInfo.end(), [](const TFavoritInfo& f) { return f.Remind; });
}

}  // namespace

std::string FillAlertTemplate(std::string_view templ, const TAlertParams& params) {
  std::string text = ReplaceParam(templ, "TITLE", params.Title);
  text = ReplaceParam(text, "CHANNEL", params.Channel);
  text = ReplaceParam(text, "TIME", params.Time);
  text = ReplaceParam(text, "BEFOREBEGIN", params.BeforeBegin);
  text = ReplaceParam(text, "ALERTTIME", params.AlertTime);
  return ReplaceParam(text, "ALERTDATE", params.AlertDate);
}

TAbsMinute AbsMinute(TDateTime moment) {
  const auto day = static_cast<std::int64_t>(std::floor(moment));
  return day * 1440 + TimeToMinutes(plat::TimePart(moment));
}

TDateTime MinuteMoment(TAbsMinute minute) {
  return static_cast<TDateTime>(DayOf(minute)) + MinutesToTime(MinuteOfDay(minute));
}

// The minute of the day is compared first, as it is needed for every kind. Kind 1 is one-time, 2
// daily and 3 weekday; an entry of another kind never fires.
bool ReminderFiresAt(const TReminder& r, TAbsMinute minute) {
  if (TimeToMinutes(plat::TimePart(r.FTime)) != MinuteOfDay(minute)) return false;
  switch (r.FKind) {
    // Only the whole day of FDate counts, so a time part in it does not matter.
    case 1: return static_cast<std::int64_t>(std::floor(r.FDate)) == DayOf(minute);
    case 2: return true;
    case 3: return r.FDayOfWeek == DayOfWeekMon(MinuteMoment(minute));
    default: return false;
  }
}

// One-time entries keep their fired mark, and entries with a mark other than fired are left as
// they are.
void RearmRepeating(TRemindList& list) {
  for (int i = 0; i < list.Count(); ++i) {
    const int kind = list.Item(i).FKind;
    if (list.Mark(i) == kMarkFired && (kind == 2 || kind == 3)) list.SetMark(i, kMarkArmed);
  }
}

std::vector<TRemindEffect> FireReminders(TRemindList& list, TAbsMinute minute) {
  std::vector<TRemindEffect> effects;
  const int count = list.Count();
  for (int i = 0; i < count; ++i) {
    const TReminder& r = list.Item(i);
    if (list.Mark(i) != kMarkArmed || !ReminderFiresAt(r, minute)) continue;
    // Marking the entry in the pass that reports it keeps a second pass over the same minute from
    // firing it again.
    list.SetMark(i, kMarkFired);
    effects.push_back({TRemindEffect::Kind::Alert, list.Id(i), {}});
    if (r.FSound) effects.push_back({TRemindEffect::Kind::PlaySound, list.Id(i), r.FSoundFile});
    if (r.FLaunch) effects.push_back({TRemindEffect::Kind::Launch, list.Id(i), r.FLaunchFile});
  }
  return effects;
}

std::vector<TRemindEffect> FavoriteAlerts(TRemindList& list, std::vector<TData>& todayList, const TIni& ini,
                                          TAbsMinute minute, const TChannelNameFn& channelName) {
  std::vector<TRemindEffect> effects;
  // Returning here also leaves today's list unpruned while no level reminds.
  if (!AnyLevelReminds(ini)) return effects;
  const int lead = ini.RemindFor > 0 ? ini.RemindFor : 0;
  // Kept apart from m because the calendar date must not see the 1440 added for the programme day.
  // With NewDay 300 and a lead of 15, 23:50 gives ahead 1445 and m 1445, dated the next day; 00:10
  // gives ahead 25 and m 1465, dated the same day. Their times are 00:05 and 00:25.
  const int ahead = MinuteOfDay(minute) + lead;
  int m = ahead;
  if (m < ini.NewDay) m += 1440;
  // The programme starts on the next calendar day when the alert minute reaches past
  // midnight: the reminder carries that day, not the day the tick fell on.
  const TDateTime alertDate = static_cast<TDateTime>(DayOf(minute) + ahead / 1440);

  // Removing an item and going on from the same place gives what walking again from the
  // first item gives: the items before it were passed over and still would be.
  std::vector<TData> kept;
  kept.reserve(todayList.size());
  for (TData& d : todayList) {
    if (d.FBegin < m) continue;
    const int level = d.FFavorLevel;
    // The range test must come before the lookup, since level is -1 for a programme that is no
    // favourite. Such a programme starting at m stays until a later minute drops it.
    if (d.FBegin == m && level >= 0 && level <= 2 && ini.FavoritInfo[static_cast<std::size_t>(level)].Remind) {
      auto r = std::make_unique<TReminder>();
      r->FFavorite = level;
      r->FDate = alertDate;
      r->FTime = MinutesToTime(m % 1440);
      r->FKind = 1;
      TAlertParams params;
      params.Title = d.FTitle;
      params.Channel = channelName ? channelName(d.FChannel) : std::string();
      params.Time = RemindTimeText(d.FTime);
      params.BeforeBegin = std::to_string(ini.RemindFor);
      params.AlertTime = RemindTimeText(r->FTime);
      params.AlertDate = RemindDateText(r->FDate);
      r->FText = FillAlertTemplate(ini.Format, params);
      // Added as already fired: its date and time are the programme's start, so an armed entry
      // would match again in FireReminders when that minute comes.
      const TRemindId id = list.Add(std::move(r), kMarkFired);
      effects.push_back({TRemindEffect::Kind::Alert, id, {}});
      if (ini.IsSound) effects.push_back({TRemindEffect::Kind::PlaySound, id, ini.Sound});
      continue;
    }
    kept.push_back(std::move(d));
  }
  todayList = std::move(kept);
  return effects;
}

// One minute less makes the starting minute itself count as not yet handled.
void TRemindTicker::Start(TDateTime start) { last_ = AbsMinute(start) - 1; }

std::vector<TRemindEffect> TRemindTicker::Tick(TRemindList& list, std::vector<TData>& todayList, const TIni& ini,
                                               TDateTime now, const TChannelNameFn& channelName, int maxMinutes) {
  const TAbsMinute current = AbsMinute(now);
  TAbsMinute first = current;
  if (last_) {
    // The lower bound is the later of the next unhandled minute and the maxMinutes window. With
    // last 100, current 110 and maxMinutes 5 it is max(101, 106), so 106 to 110 are handled. A
    // maxMinutes below 1 counts as 1, which keeps the current minute in.
    if (*last_ == current) return {};  // this minute is done
    // A clock put back starts afresh at its minute; the "+" marks keep what has fired from
    // firing again.
    if (*last_ < current) first = std::max(*last_ + 1, current - std::max(maxMinutes, 1) + 1);
  }
  std::vector<TRemindEffect> effects;
  for (TAbsMinute minute = first; minute <= current; ++minute) {
    const std::int64_t day = DayOf(minute);
    // Must come before FireReminders, or a daily reminder set for 00:00 would still carry
    // yesterday's fired mark in the first minute of the new date.
    if (day_ && *day_ != day) RearmRepeating(list);
    day_ = day;
    std::vector<TRemindEffect> fired = FireReminders(list, minute);
    effects.insert(effects.end(), fired.begin(), fired.end());
    std::vector<TRemindEffect> favorites = FavoriteAlerts(list, todayList, ini, minute, channelName);
    effects.insert(effects.end(), favorites.begin(), favorites.end());
  }
  last_ = current;
  return effects;
}

// ---- Today's list --------------------------------------------------------------------------

int ProgrammeDayMinute(TDateTime now, int newDay) {
  const int minute = TimeToMinutes(plat::TimePart(now));
  return minute < newDay ? minute + 1440 : minute;
}

// Starts from FFavorite each time, so running it again after the words change leaves no old level
// behind. A stored mark other than -1 wins over the words.
void UpdateRemindFavorits(std::vector<TData>& todayList, const TFavorWords& favorWords) {
  const TFavorMatcher matcher;
  for (TData& d : todayList) {
    d.FFavorLevel = d.FFavorite;
    if (d.FFavorLevel == -1) d.FFavorLevel = matcher.TypeFavorite(favorWords, plat::AnsiUpperCase(d.FTitle));
  }
}

std::vector<TData> BuildTodayList(std::vector<TData> programmes, TDateTime now, int newDay,
                                  const TFavorWords& favorWords) {
  std::stable_sort(programmes.begin(), programmes.end(),
                   [](const TData& a, const TData& b) { return a.FBegin < b.FBegin; });
  const int minute = ProgrammeDayMinute(now, newDay);
  // The search relies on the sort above: everything before the first match has started. A
  // programme starting in this very minute stays.
  const auto started = std::find_if(programmes.begin(), programmes.end(),
                                    [minute](const TData& d) { return d.FBegin >= minute; });
  programmes.erase(programmes.begin(), started);
  // Done after the erase, so titles are matched only for programmes that remain.
  UpdateRemindFavorits(programmes, favorWords);
  return programmes;
}

// ---- A reminder for a programme of a list --------------------------------------------------

TRemindProposal ProposeRemind(const TData& programme, std::string_view title, std::string_view channelName,
                              int shownDay, const std::array<TDateTime, 7>& weekDates, const TIni& ini) {
  bool backOverMidnight = false;
  // Less than a full day, so the alert goes back over one midnight at most.
  const int lead = std::clamp(ini.RemindFor, 0, 1439);
  const TDateTime alertTime = DecMinutes(lead, plat::TimePart(programme.FTime), backOverMidnight);
  const int day = programme.FDay >= 0 ? programme.FDay : shownDay;
  // A day outside 0..6 has no entry in weekDates, so today's date is used instead.
  TDateTime startDate = day >= 0 && day <= 6 ? weekDates[static_cast<std::size_t>(day)] : plat::Date();
  // The two date shifts can cancel out. A programme at 00:05 with FBegin 1445 starts on the date
  // after its programme day; a lead of 15 puts the alert at 23:50, back on the programme day's own
  // date.
  if (programme.FBegin >= 1440) startDate = IncDays(1, startDate);
  const TDateTime alertDate = backOverMidnight ? DecDays(1, startDate) : startDate;

  TAlertParams params;
  params.Title = std::string(title);
  params.Channel = std::string(channelName);
  params.Time = RemindTimeText(programme.FTime);
  params.BeforeBegin = std::to_string(ini.RemindFor);
  params.AlertTime = RemindTimeText(alertTime);
  params.AlertDate = RemindDateText(alertDate);

  TRemindProposal proposal;
  proposal.Text = FillAlertTemplate(ini.Format, params);
  proposal.TimeText = params.AlertTime;
  proposal.DayIndex = programme.FDay;
  proposal.Date = alertDate;
  return proposal;
}

// ---- Launching a reminder's program -----------------------------------------------------------

namespace {

// The text before position with each "\-" read as "-", trimmed.
std::string Unescaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Drops only the backslash; the "-" is copied on the next round. Other backslashes stay, so
    // folder separators survive.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '-') continue;
    out.push_back(text[i]);
  }
  return Trim(out);
}

TRunProgCommand Command(std::string file, std::string_view parameters) {
  TRunProgCommand command;
  command.File = std::move(file);
  command.Parameters = Trim(parameters);
  const std::size_t cut = command.File.find_last_of("\\/:");
  // The separator is kept: "C:\Tools\a.exe" gives "C:\Tools\".
  if (cut != std::string::npos) command.Folder = command.File.substr(0, cut + 1);
  return command;
}

}  // namespace

TRunProgCommand ParseRunProg(std::string_view text) {
  std::vector<std::size_t> cuts;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '-' && (i == 0 || text[i - 1] != '\\')) cuts.push_back(i);
  // Earlier cuts are tried first, and the "-" at the cut goes to neither side. For
  // "C:\My-App\run.exe -x", when "C:\My" is no file but "C:\My-App\run.exe" is, the parameters are
  // "x". Only the file part has "\-" replaced; parameters are just trimmed.
  for (const std::size_t cut : cuts) {
    std::string file = Unescaped(text.substr(0, cut));
    if (!file.empty() && plat::FileExists(file)) return Command(std::move(file), text.substr(cut + 1));
  }
  std::string whole = Unescaped(text);
  // The empty test also guards the front() calls below, which need at least one cut.
  if (cuts.empty() || plat::FileExists(whole)) return Command(std::move(whole), {});
  return Command(Unescaped(text.substr(0, cuts.front())), text.substr(cuts.front() + 1));
}
