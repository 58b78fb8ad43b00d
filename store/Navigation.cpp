#include "Navigation.h"

#include "Dates.h"
#include "Encoding.h"

namespace {

bool SameDay(TDateTime a, TDateTime b) { return DateKey(a) == DateKey(b); }

bool IsDay(int day) { return day >= 0 && day <= 6; }

}  // namespace

TNavStep& TNavStep::operator|=(const TNavStep& other) {
  WeekBox = WeekBox || other.WeekBox;
  Week = Week || other.Week;
  Day = Day || other.Day;
  ChannelChange = ChannelChange || other.ChannelChange;
  ReadDay = ReadDay || other.ReadDay;
  Rebuild = Rebuild || other.Rebuild;
  DatePanel = DatePanel || other.DatePanel;
  TodayAlerts = TodayAlerts || other.TodayAlerts;
  return *this;
}

TNavigation::TNavigation(TWeekStore& store) : FStore(store), FValidDate(::ValidDate()), FDateTag(DayOfWeekMon(FValidDate)) {}

bool TNavigation::IsShownWeek(TDateTime monday) const { return FLastWeek >= 0 && SameDay(monday, FWeekDates[0]); }

// ---- Weeks ---------------------------------------------------------------------------------

TNavStep TNavigation::ApplyWeekView(const TWeekView& view) {
  FWeekBox = view.box;
  FWeekDates = view.weekDates;
  FLastWeek = view.selected >= 0 && view.selected < static_cast<int>(FWeekBox.size()) ? view.selected : -1;
  TNavStep step;
  step.WeekBox = true;
  step.Week = true;
  return step;
}

TNavStep TNavigation::cbWeekChange(int index) {
  if (index == FLastWeek || index < 0 || index >= static_cast<int>(FWeekBox.size())) return {};
  FLastWeek = index;
  // The box entry names its week by the Monday; an entry shown without a listed week (its
  // folder could not be made) has no week in the list to copy from, so its dates are made.
  const TDateTime monday = FWeekBox[static_cast<std::size_t>(index)].monday;
  const TWeekEntry* week = FStore.FindWeek(monday);
  FWeekDates = week ? week->dates : DatesOfWeek(monday);
  TNavStep step;
  step.Week = true;
  step.ChannelChange = true;
  return step;
}

TNavStep TNavigation::WeekClick(TDateTime monday) {
  for (std::size_t i = 0; i < FWeekBox.size(); ++i) {
    if (SameDay(FWeekBox[i].monday, WeekBegin(monday))) return cbWeekChange(static_cast<int>(i));
  }
  return {};
}

// ---- Days ----------------------------------------------------------------------------------

TDayCaptions TNavigation::DayCaptions(const TWeekDates& dates) {
  TDayCaptions captions;
  for (std::size_t i = 0; i < 7; ++i) {
    captions.Button[i] = FormatDateKind(3, dates[i]);
    captions.MenuItem[i] = FormatDateKind(2, dates[i]);
    captions.Hint[i] = captions.MenuItem[i];
  }
  return captions;
}

TNavStep TNavigation::ChangeDayOfWeek(int day) {
  if (!IsDay(day)) return {};
  FShownDay = day;
  TNavStep step;
  step.Day = true;
  return step;
}

TNavStep TNavigation::ChangeDay(int day) {
  TNavStep step = ChangeDayOfWeek(day);
  step.ReadDay = true;
  return step;
}

TNavStep TNavigation::mDayClick(int tag) {
  if (tag == FShownDay || !IsDay(tag)) return {};
  return ChangeDay(tag);
}

TNavStep TNavigation::tbDayOfWeekClick(int tag) {
  if (tag == FShownDay || !IsDay(tag)) {
    // The button stays down (and a stray one goes back up); nothing is read.
    TNavStep step;
    step.Day = true;
    return step;
  }
  TNavStep step = ChangeDayOfWeek(tag);
  step |= ChangeDay(-1);
  return step;
}

TNavStep TNavigation::mDayTodayClick() {
  const TDateTime today = plat::Date();
  if (FShownDay == FDateTag && SameDay(WeekBegin(today), FWeekDates[0])) return {};
  TNavStep step;
  step.Day = true;
  step |= ApplyWeekView(FStore.WeekNow(false, FValidDate, today));
  step |= ChangeDay(FDateTag);
  return step;
}

TNavStep TNavigation::ShowProgrammeWeekday() {
  FValidDate = ::ValidDate();
  return ChangeDayOfWeek(DayOfWeekMon(FValidDate));
}

// ---- The programme day and the date panel --------------------------------------------------

TNavStep TNavigation::tNewDayTimer() {
  FValidDate = ::ValidDate();
  const int day = DayOfWeekMon(FValidDate);
  // The date is compared too: after a sleep of whole weeks the weekday is the same, but the
  // panel and today's list would still be a week old.
  if (day == FTodayDay && SameDay(FValidDate, FPanelDate)) return {};
  FDateTag = day;
  FDateHint = ReadHolidays(FValidDate);
  FPanelDate = FValidDate;
  // Rebuilding today's list sets the weekday it was built for.
  FTodayDay = day;
  FAutoLoadDone = false;
  TNavStep step;
  step.DatePanel = true;
  step.TodayAlerts = true;
  return step;
}

std::string TNavigation::DatePanelCaption(int panelWidth, const TTextWidth& width) const {
  return DatePanelCaption(FValidDate, panelWidth, width);
}

std::string TNavigation::DatePanelCaption(TDateTime date, int panelWidth, const TTextWidth& width) {
  const std::string shortCaption = " " + FormatDateKind(2, date) + " ";
  const std::string caption = shortCaption + "(" + DayNames(DayOfWeekMon(date) + 1) + ") ";
  return width && width(caption) > panelWidth ? shortCaption : caption;
}

std::string TNavigation::ReadHolidays(TDateTime date) {
  const std::string text = HolidayOf(FormatDateKind(3, date));
  if (text.empty()) return W1251("Текущая дата");
  std::string hint;
  for (const char c : text) {
    if (c == '+')
      hint += "\r\n";
    else
      hint += c;
  }
  return hint;
}

TNavStep TNavigation::Refresh() {
  TNavStep step;
  step.Rebuild = true;
  return step;
}
