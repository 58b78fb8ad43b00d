// Weeks and days in the main window: the week box and Week menu, the day buttons and Day
// menu, the date panel, the minute tick and the refresh, and reading and writing the shown
// day's listings. What to do is decided by the navigation (TNavigation); this file only
// carries its steps out on the widgets.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "ChannelBox.h"
#include "Dates.h"
#include "MainWin.h"
#include "PlainText.h"
#include "QtText.h"
#include "WaitCursor.h"
#include "qvCtrls.h"

// ---- Carrying out a navigation step --------------------------------------------------------

void TMainWin::ApplyNavStep(const TNavStep& step) {
  // Whatever reads or shows the day again also shows the weeks as the disk has them now.
  if (step.ReadDay || step.ChannelChange || step.Rebuild) FollowWeekFolders();
  if (step.WeekBox) FillWeekBox();
  if (step.Week) {
    {
      const QSignalBlocker block(cbWeek);
      cbWeek->setCurrentIndex(FNav.LastWeek());
    }
    for (QAction* item : FWeekItemGroup->actions()) item->setChecked(FNav.IsShownWeek(item->data().toDouble()));
    SetMenuDayOfWeek();
  }
  if (step.Day) {
    const auto day = static_cast<std::size_t>(FNav.ShownDay());
    FDayButtons[day]->setChecked(true);
    FDayItems[day]->setChecked(true);
  }
  if (step.DatePanel) {
    stDateResize();
    QString hint = ToQ(FNav.DatePanelHint());
    hint.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    stDate->setToolTip(PlainToolTip(hint));
  }
  if (step.TodayAlerts) ReadDataRemind();
  if (step.ChannelChange) {
    // The channel change reads the shown day itself.
    FLastChannel = -1;
    cbChannelChange();
  } else if (step.ReadDay) {
    // The read has just compared the day's files with the disk.
    ReadData(ShownDate());
    BuildList(true, -1);
  } else if (step.Rebuild) {
    ViewData(false);
  }
  // A switch leaves the heap holding the days it let go; the minute's rebuild frees little.
  if (step.Week || step.Day || step.ReadDay || step.ChannelChange) FIdleTrim.Postpone();
}

// ---- Weeks -------------------------------------------------------------------------------

void TMainWin::ReadWeek() { ApplyNavStep(FNav.ApplyWeekView(FWeekStore.ReadWeek())); }

void TMainWin::WeekNow(bool registerFlag, TDateTime wanted, TDateTime fallback) {
  ApplyNavStep(FNav.ApplyWeekView(FWeekStore.WeekNow(registerFlag, wanted, fallback)));
}

void TMainWin::FollowWeekFolders() {
  if (!FWeekStore.FoldersChanged()) return;
  if (const std::optional<TWeekView> view = FWeekStore.FollowFolders(FNav.WeekDates()[0]))
    ApplyNavStep(FNav.ApplyWeekView(*view));
}

void TMainWin::FillWeekBox() {
  {
    const QSignalBlocker block(cbWeek);
    cbWeek->clear();
    for (const TWeekBoxEntry& entry : FNav.WeekBox()) cbWeek->addItem(ToQ(entry.text));
    cbWeek->setCurrentIndex(FNav.LastWeek());
  }
  RebuildWeekMenu();
}

void TMainWin::RebuildWeekMenu() {
  // The menu follows the sorted week list as it is now, so a week added in the middle never
  // leaves an item pointing at the wrong week.
  for (QAction* item : FWeekItemGroup->actions()) {
    FWeekItemGroup->removeAction(item);
    mWeek->removeAction(item);
    delete item;
  }
  for (const TWeekEntry& week : FWeekStore.Weeks()) {
    QAction* item = mWeek->addAction(ToQ(WeekRangeStr(4, week.Monday())));
    item->setCheckable(true);
    item->setData(week.Monday());
    item->setChecked(FNav.IsShownWeek(week.Monday()));
    FWeekItemGroup->addAction(item);
  }
}

void TMainWin::DisposeWeeks() { FWeekStore.DisposeWeeks(); }

void TMainWin::WeekClick(QAction* item) { ApplyNavStep(FNav.WeekClick(item->data().toDouble())); }

void TMainWin::cbWeekChange(int index) { ApplyNavStep(FNav.cbWeekChange(index)); }

// ---- Days --------------------------------------------------------------------------------

void TMainWin::SetMenuDayOfWeek() {
  const TDayCaptions captions = FNav.SetMenuDayOfWeek();
  for (std::size_t i = 0; i < 7; ++i) {
    FDayButtons[i]->setText(ToQ(captions.Button[i]));
    FDayButtons[i]->setToolTip(ToQ(captions.Hint[i]));
    FDayItems[i]->setText(ToQ(captions.MenuItem[i]));
  }
}

void TMainWin::ShowDateInDays(bool show) {
  tbDayOfWeek->setToolButtonStyle(show ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
  for (QAction* button : FDayButtons)
    if (auto* tool = qobject_cast<QToolButton*>(tbDayOfWeek->widgetForAction(button)))
      tool->setMinimumWidth(show ? kDayButtonWidth : 0);
  mViewDateInDays->setChecked(show);
}

void TMainWin::mViewDateInDaysClick() {
  Ini.DateInDays = !Ini.DateInDays;
  ShowDateInDays(Ini.DateInDays);
}

void TMainWin::ChangeDayOfWeek(int day) { ApplyNavStep(FNav.ChangeDayOfWeek(day)); }

void TMainWin::ChangeDay(int day) { ApplyNavStep(FNav.ChangeDay(day)); }

void TMainWin::mDayClick(QAction* item) { ApplyNavStep(FNav.mDayClick(item->data().toInt())); }

void TMainWin::tbDayOfWeekClick(QAction* button) { ApplyNavStep(FNav.tbDayOfWeekClick(button->data().toInt())); }

void TMainWin::mDayTodayClick() { ApplyNavStep(FNav.mDayTodayClick()); }

// ---- The programme day, the date panel and the refresh ---------------------------------

void TMainWin::tNewDayTimer() { ApplyNavStep(FNav.tNewDayTimer()); }

void TMainWin::stDateResize() {
  const QFontMetrics metrics = fontMetrics();
  const TTextWidth width = [&metrics](const std::string& text) { return metrics.horizontalAdvance(ToQ(text)); };
  // The band never squeezes the panel below the date alone (a panel too narrow for any
  // caption gets the short one): a narrow window leaves the weekday out but never shows a
  // fragment of the date.
  const QString date = ToQ(FNav.DatePanelCaption(0, width));
  const QMargins margins = stDate->contentsMargins();
  stDate->setMinimumWidth(stDate->fontMetrics().horizontalAdvance(date) + margins.left() + margins.right() +
                          2 * stDate->margin() + 4);
  stDate->setText(ToQ(FNav.DatePanelCaption(stDate->width(), width)));
}

void TMainWin::mViewRefrashClick() { ApplyNavStep(TNavigation::Refresh()); }

// ---- Listings ----------------------------------------------------------------------------

void TMainWin::ReadData(TDateTime date) {
  const TWaitCursor wait;
  FStore.ReadData(cbChannel->currentIndex(), date);
}

TWriteResult TMainWin::WriteD(int channel, TDateTime date) { return FStore.WriteD(channel, date); }

TWriteResult TMainWin::WriteData() { return FStore.WriteData(cbChannel->currentIndex(), ShownDate()); }
