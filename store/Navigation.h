#pragma once
// Moving between the stored weeks and the seven days of the shown week, and the date panel
// that shows the programme date. Every command answers with a TNavStep that says what the
// window has to do (new captions, another day to read, a rebuilt week box ...); the window
// applies it to its widgets and never decides anything itself.
//
// The shown week is kept as its seven dates, found through the Monday of the chosen week box
// entry, so a week added to the list (which shifts every position after it) never makes a
// command read another week than the one the user sees. "Now" comes only from plat::Now().
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "DateTime.h"
#include "WeekStore.h"

// What the window has to do after a command. Flags combine; an empty step means nothing
// changed and nothing is to be done.
struct TNavStep {
  // The week box and the Week menu are to be filled again from WeekBox() and the week list.
  bool WeekBox = false;
  // The shown week changed: the week box selects LastWeek(), the Week menu checks the item
  // of WeekDates()[0] and the day captions follow SetMenuDayOfWeek().
  bool Week = false;
  // The day button of ShownDay() goes down (the others up) and its Day menu item is checked.
  bool Day = false;
  // The remembered channel is forgotten and the channel box's change handler runs, which
  // reads the shown day of the new week (it runs ChangeDay(-1)).
  bool ChannelChange = false;
  // ShownDate() is read from the listing files and the rows are rebuilt, selection dropped.
  bool ReadDay = false;
  // The rows are filtered again against the clock, selection kept; no file is read.
  bool Rebuild = false;
  // The date panel takes a new caption (DatePanelCaption), hint (DatePanelHint) and Tag
  // (DateTag).
  bool DatePanel = false;
  // Today's favourite-alert list is to be rebuilt for ProgrammeDate().
  bool TodayAlerts = false;

  bool Nothing() const { return !(WeekBox || Week || Day || ChannelChange || ReadDay || Rebuild || DatePanel || TodayAlerts); }
  TNavStep& operator|=(const TNavStep& other);
  friend bool operator==(const TNavStep&, const TNavStep&) = default;
};

// Captions of the day buttons and Day menu items, Monday first (Windows-1251).
struct TDayCaptions {
  std::array<std::string, 7> Button;    // DD.MM
  std::array<std::string, 7> MenuItem;  // "D <month> YYYY"
  std::array<std::string, 7> Hint;      // the button's hint: the menu item's caption
};

// Width in pixels of a Windows-1251 text in the window's font.
using TTextWidth = std::function<int(const std::string& text)>;

class TNavigation {
 public:
  // The store outlives the navigation; Today asks it for the week of the programme date.
  explicit TNavigation(TWeekStore& store);

  // ---- The shown position --------------------------------------------------------------
  const std::vector<TWeekBoxEntry>& WeekBox() const { return FWeekBox; }
  int LastWeek() const { return FLastWeek; }  // the week box entry last applied, -1 none
  const TWeekDates& WeekDates() const { return FWeekDates; }
  int ShownDay() const { return FShownDay; }  // 0 = Monday .. 6 = Sunday
  TDateTime ShownDate() const { return FWeekDates[static_cast<std::size_t>(FShownDay)]; }
  // Whether a Week menu item (named by its week's Monday) carries the check mark.
  bool IsShownWeek(TDateTime monday) const;

  // ---- Weeks -----------------------------------------------------------------------------
  // Takes over what the store's ReadWeek or WeekNow decided.
  TNavStep ApplyWeekView(const TWeekView& view);
  // A change of the week box to entry `index`. Nothing for the entry already shown or for an
  // index outside the box.
  TNavStep cbWeekChange(int index);
  // A Week menu item, named by its week's Monday; nothing when no box entry has it.
  TNavStep WeekClick(TDateTime monday);

  // ---- Days ------------------------------------------------------------------------------
  TDayCaptions SetMenuDayOfWeek() const { return DayCaptions(FWeekDates); }
  static TDayCaptions DayCaptions(const TWeekDates& dates);
  // Day menu item `tag`: nothing when it is the shown day.
  TNavStep mDayClick(int tag);
  // Day button `tag`: when it is the shown day, only keeps that button down.
  TNavStep tbDayOfWeekClick(int tag);
  // Shows `day` (-1: the shown day) of the shown week: reads it and rebuilds the rows. A day
  // outside 0..6 keeps the shown day.
  TNavStep ChangeDay(int day);
  // Makes `day` the shown day on the buttons only; nothing for -1 or a day outside 0..6.
  TNavStep ChangeDayOfWeek(int day);
  // "Сегодня": the programme date's weekday in the week of the programme date (the week of
  // today is made when none is stored). Nothing when that weekday is already shown in the
  // week of the calendar date.
  TNavStep mDayTodayClick();
  // At start-up: the weekday of the programme date becomes the shown day.
  TNavStep ShowProgrammeWeekday();

  // ---- The programme day and the date panel ----------------------------------------------
  // The minute tick. Only the date panel, its hint and today's alert list follow a new
  // programme day; the shown day and week stay where the user put them.
  TNavStep tNewDayTimer();
  TDateTime ProgrammeDate() const { return FValidDate; }
  int DateTag() const { return FDateTag; }  // weekday of the programme date, as the panel has it
  // The panel's caption for a panel `panelWidth` pixels wide: " <date> (<weekday>) ", or
  // " <date> " when that is wider than the panel.
  std::string DatePanelCaption(int panelWidth, const TTextWidth& width) const;
  static std::string DatePanelCaption(TDateTime date, int panelWidth, const TTextWidth& width);
  const std::string& DatePanelHint() const { return FDateHint; }
  // The memorable-day text of a date with "+" turned into line breaks, or "Текущая дата".
  static std::string ReadHolidays(TDateTime date);

  // F5 and the refresh timer.
  static TNavStep Refresh();

  // ---- Flags other parts keep in step ------------------------------------------------------
  // The weekday today's alert list was built for; -1 forces a rebuild at the next tick.
  int TodayDay() const { return FTodayDay; }
  void SetTodayDay(int day) { FTodayDay = day; }
  // The scheduled load has started in its minute; a new programme day clears it.
  bool AutoLoadDone() const { return FAutoLoadDone; }
  void SetAutoLoadDone(bool done) { FAutoLoadDone = done; }

 private:
  TWeekStore& FStore;
  std::vector<TWeekBoxEntry> FWeekBox;
  TWeekDates FWeekDates{};
  int FLastWeek = -1;
  int FShownDay = 0;
  TDateTime FValidDate = 0;
  TDateTime FPanelDate = -1;  // the programme date the panel and today's list were last set for
  int FDateTag = 0;
  std::string FDateHint;
  int FTodayDay = -1;
  bool FAutoLoadDone = false;
};
