// Weeks and days in the main window: the week box and Week menu, the day buttons and Day
// menu, and reading and writing the shown day's listings.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QToolBar>

#include "ChannelBox.h"
#include "Dates.h"
#include "MainWin.h"
#include "PlainText.h"
#include "QtText.h"
#include "WaitCursor.h"
#include "qvCtrls.h"

// ---- Weeks -------------------------------------------------------------------------------

void TMainWin::ReadWeek() { ApplyWeekView(FWeekStore.ReadWeek()); }

void TMainWin::WeekNow(bool registerFlag, TDateTime wanted, TDateTime fallback) {
  ApplyWeekView(FWeekStore.WeekNow(registerFlag, wanted, fallback));
}

void TMainWin::ApplyWeekView(const TWeekView& view) {
  FWeekBox = view.box;
  {
    const QSignalBlocker block(cbWeek);
    cbWeek->clear();
    for (const TWeekBoxEntry& entry : FWeekBox) cbWeek->addItem(ToQ(entry.text));
    cbWeek->setCurrentIndex(view.selected);
  }
  FWeekDates = view.weekDates;
  // The menu follows the sorted week list as it is now, so a week added in the middle never
  // leaves an item pointing at the wrong week.
  RebuildWeekMenu();
  SetMenuDayOfWeek();
  FLastWeek = view.selected;
}

void TMainWin::RebuildWeekMenu() {
  for (QAction* item : FWeekItemGroup->actions()) {
    FWeekItemGroup->removeAction(item);
    mWeek->removeAction(item);
    delete item;
  }
  for (const TWeekEntry& week : FWeekStore.Weeks()) {
    QAction* item = mWeek->addAction(ToQ(WeekRangeStr(4, week.Monday())));
    item->setCheckable(true);
    item->setData(week.Monday());
    item->setChecked(week.Monday() == FWeekDates[0]);
    FWeekItemGroup->addAction(item);
  }
}

void TMainWin::DisposeWeeks() { FWeekStore.DisposeWeeks(); }

void TMainWin::WeekClick(QAction* item) {
  const TDateTime monday = item->data().toDouble();
  for (std::size_t i = 0; i < FWeekBox.size(); ++i) {
    if (FWeekBox[i].monday != monday) continue;
    cbWeek->setCurrentIndex(static_cast<int>(i));
    cbWeekChange();
    return;
  }
}

void TMainWin::cbWeekChange() {
  const int index = cbWeek->currentIndex();
  if (index == FLastWeek || index < 0 || index >= static_cast<int>(FWeekBox.size())) return;
  FLastWeek = index;
  const TDateTime monday = FWeekBox[static_cast<std::size_t>(index)].monday;
  if (const TWeekEntry* week = FWeekStore.FindWeek(monday))
    FWeekDates = week->dates;
  else
    for (int day = 0; day < 7; ++day) FWeekDates[static_cast<std::size_t>(day)] = WeekDayDate(day, monday);
  SetMenuDayOfWeek();
  for (QAction* item : FWeekItemGroup->actions()) item->setChecked(item->data().toDouble() == FWeekDates[0]);
  FLastChannel = -1;
  cbChannelChange();
}

// ---- Days --------------------------------------------------------------------------------

void TMainWin::SetMenuDayOfWeek() {
  for (std::size_t i = 0; i < 7; ++i) {
    const QString caption = ToQ(FormatDateKind(2, FWeekDates[i]));
    FDayButtons[i]->setText(ToQ(FormatDateKind(3, FWeekDates[i])));
    FDayButtons[i]->setToolTip(caption);
    FDayItems[i]->setText(caption);
  }
}

void TMainWin::ShowDateInDays(bool show) {
  tbDayOfWeek->setToolButtonStyle(show ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
  mViewDateInDays->setChecked(show);
}

void TMainWin::ChangeDayOfWeek(int day) {
  if (day < 0 || day > 6) return;
  FShownDay = day;
  FDayButtons[static_cast<std::size_t>(day)]->setChecked(true);
}

void TMainWin::ChangeDay(int day) {
  if (day != -1) ChangeDayOfWeek(day);
  ReadData(ShownDate());
  ViewData(true);
}

void TMainWin::mDayClick(QAction* item) {
  const int day = item->data().toInt();
  if (day == FShownDay) return;
  item->setChecked(true);
  ChangeDay(day);
}

void TMainWin::tbDayOfWeekClick(QAction* button) {
  const int day = button->data().toInt();
  if (day == FShownDay) {
    button->setChecked(true);
    return;
  }
  ChangeDayOfWeek(day);
  FDayItems[static_cast<std::size_t>(day)]->setChecked(true);
  ChangeDay(-1);
}

void TMainWin::mDayTodayClick() {
  const TDateTime today = plat::Date();
  if (FShownDay == FDateTag && WeekBegin(today) == FWeekDates[0]) return;
  FDayItems[static_cast<std::size_t>(FDateTag)]->setChecked(true);
  WeekNow(false, FValidDate, today);
  ChangeDay(FDateTag);
}

void TMainWin::tNewDayTimer() {
  FValidDate = ::ValidDate();
  const int day = DayOfWeekMon(FValidDate);
  if (day == FTodayDay) return;
  FDateTag = day;
  stDateResize();
  ReadHolidays();
  // Today's favourite alerts are rebuilt here once reminders exist.
  FTodayDay = day;
}

void TMainWin::stDateResize() {
  const QString date = ToQ(FormatDateKind(2, FValidDate));
  const QString day = QStringLiteral("(") + ToQ(DayNames(DayOfWeekMon(FValidDate) + 1)) + QStringLiteral(")");
  QString caption = QStringLiteral(" ") + date + QStringLiteral(" ") + day + QStringLiteral(" ");
  if (fontMetrics().horizontalAdvance(caption) > stDate->width()) caption = QStringLiteral(" ") + date + QStringLiteral(" ");
  stDate->setText(caption);
}

void TMainWin::ReadHolidays() {
  QString text = ToQ(HolidayOf(FormatDateKind(3, FValidDate)));
  text.replace(QLatin1Char('+'), QLatin1Char('\n'));
  stDate->setToolTip(text.isEmpty() ? QStringLiteral("Текущая дата") : PlainToolTip(text));
}

// ---- Listings ----------------------------------------------------------------------------

void TMainWin::ReadData(TDateTime date) {
  const TWaitCursor wait;
  FStore.ReadData(cbChannel->currentIndex(), date);
}

TWriteResult TMainWin::WriteD(int channel, TDateTime date) { return FStore.WriteD(channel, date); }

TWriteResult TMainWin::WriteData() { return FStore.WriteData(cbChannel->currentIndex(), ShownDate()); }
