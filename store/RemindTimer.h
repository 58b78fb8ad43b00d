#pragma once
// The rules of the reminder timer without windows: which reminders of the list fire at a
// tick, which favourite programmes of today's list become automatic alerts, the list of
// today's programmes those alerts are taken from, the reminder proposed for a programme of
// a list, and how a reminder's program text is cut into a file and its parameters.
//
// The timer may tick less often than once a minute (its interval is a setting of up to
// 9999 seconds), so a tick handles every minute since the last one it handled, in order,
// and none twice. Effects name reminders by id, so they stay right whatever the windows do
// with the list before carrying them out.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Catalogues.h"
#include "DateTime.h"
#include "Records.h"
#include "Reminders.h"
#include "Settings.h"

// What a tick asks the windows to do, in the order given.
struct TRemindEffect {
  enum class Kind {
    Alert,      // the alert window's ActionAlert(Id)
    PlaySound,  // PlayWav(File)
    Launch,     // RunProg(File)
  };
  Kind kind = Kind::Alert;
  TRemindId Id = 0;
  std::string File;
  friend bool operator==(const TRemindEffect&, const TRemindEffect&) = default;
};

// The channel box's text for a channel index (1-based real channels).
using TChannelNameFn = std::function<std::string(int channel)>;

// The AlertTemplate with its placeholders filled one after the other, each on the result of
// the one before: TITLE, CHANNEL, TIME, BEFOREBEGIN, ALERTTIME, ALERTDATE.
struct TAlertParams {
  std::string Title;
  std::string Channel;
  std::string Time;         // the programme's start, "HH:MM"
  std::string BeforeBegin;  // RemindFor
  std::string AlertTime;    // "HH:MM"
  std::string AlertDate;    // "DD.MM.YYYY"
};
std::string FillAlertTemplate(std::string_view templ, const TAlertParams& params);

// A minute counted from the zero date: days * 1440 + the minute of the day.
using TAbsMinute = std::int64_t;
TAbsMinute AbsMinute(TDateTime moment);
// The start of that minute.
TDateTime MinuteMoment(TAbsMinute minute);

// Whether a reminder fires at the minute: its minute of the day is the minute's, and for a
// one-time reminder its date is the minute's date, for a weekday reminder its weekday the
// minute's. The mark is not looked at.
bool ReminderFiresAt(const TReminder& r, TAbsMinute minute);

// Daily and weekday entries that have fired are armed again (a new date has begun).
void RearmRepeating(TRemindList& list);

// The reminders of the list due at the minute: every armed entry that fires then is marked
// "+" and yields its alert, its sound (when on) and its launch (when on).
std::vector<TRemindEffect> FireReminders(TRemindList& list, TAbsMinute minute);

// The favourite alerts at the minute; only when at least one favourite level has its Remind
// setting on. The alert minute m is the minute of the day plus RemindFor (when above 0),
// plus 1440 when it falls before NewDay. Programmes of today's list that start before m
// leave the list; a favourite one (level 0..2, with Remind on) that starts at m leaves it
// too and becomes a one-time reminder appended with the mark "+": its date the calendar day
// the programme starts on, its time m, its text the AlertTemplate. It yields its alert and,
// when IsSound is on, the general reminder sound.
std::vector<TRemindEffect> FavoriteAlerts(TRemindList& list, std::vector<TData>& todayList, const TIni& ini,
                                          TAbsMinute minute, const TChannelNameFn& channelName);

// The reminder and favourite duties of the timer over the minutes it has not handled yet.
class TRemindTicker {
 public:
  // The program started at `start`: the first tick handles every minute from that one on,
  // so nothing due before the timer's first tick is lost.
  void Start(TDateTime start);
  // Handles every minute after the last one handled up to now's, each with both duties,
  // minute after minute; at most maxMinutes minutes back (a machine that slept for hours
  // does not bring up the whole time it missed). A first tick without Start handles now's
  // minute only, and so does a tick after the clock was put back.
  std::vector<TRemindEffect> Tick(TRemindList& list, std::vector<TData>& todayList, const TIni& ini, TDateTime now,
                                  const TChannelNameFn& channelName, int maxMinutes);
  std::optional<TAbsMinute> LastHandled() const { return last_; }

 private:
  std::optional<TAbsMinute> last_;
  std::optional<std::int64_t> day_;  // the date the repeating reminders were last armed for
};

// ---- Today's list --------------------------------------------------------------------------

// The minute of the programme day now falls on: the minute of the day, plus 1440 before NewDay.
int ProgrammeDayMinute(TDateTime now, int newDay);

// Each item's effective favourite level: its stored mark, or when that is -1 the level its
// upper-cased title matches (-1 when none).
void UpdateRemindFavorits(std::vector<TData>& todayList, const TFavorWords& favorWords);

// Today's list from the programmes of the programme day: sorted by start minute (equal
// starts keep their order), the programmes that have started by now removed, effective
// levels set. Built whole and handed over at once, so a tick never sees half a list.
std::vector<TData> BuildTodayList(std::vector<TData> programmes, TDateTime now, int newDay,
                                  const TFavorWords& favorWords);

// ---- A reminder for a programme of a list --------------------------------------------------

// What the reminder editor is opened with for a programme.
struct TRemindProposal {
  std::string Text;      // the AlertTemplate filled
  std::string TimeText;  // the alert time, "HH:MM"
  int DayIndex = -1;     // the programme's day (-1: the editor keeps its own)
  TDateTime Date = 0;    // the alert date
};

// The alert comes RemindFor minutes (0..99) before the start. The programme starts on the
// date of its day in the shown week (the shown day when it has none), or on the next date
// when it runs after midnight of its programme day; an alert that goes back over midnight
// is on the date before that.
TRemindProposal ProposeRemind(const TData& programme, std::string_view title, std::string_view channelName,
                              int shownDay, const std::array<TDateTime, 7>& weekDates, const TIni& ini);

// ---- Launching a reminder's program -----------------------------------------------------------

// A launch text cut into the file to open and its parameters, both trimmed, and the file's
// folder (up to its last "\", "/" or ":"; empty when it has none). The cut is at the first
// "-" without "\" in front whose left part names an existing file, so a picked path with
// "-" in it is kept whole; when no left part does, the whole text when that names a file,
// else the first such "-". "\-" stands for a "-" of the file.
struct TRunProgCommand {
  std::string File;
  std::string Parameters;
  std::string Folder;
  friend bool operator==(const TRunProgCommand&, const TRunProgCommand&) = default;
};
TRunProgCommand ParseRunProg(std::string_view text);
