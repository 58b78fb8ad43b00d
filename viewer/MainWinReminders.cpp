// Reminders from the main window: the reminder timer's duties, today's list of programmes
// the favourite alerts come from, the reminder made for a programme of a list, the reminders
// menu, and the wave file and program a reminder plays and launches.
#include <QMenu>
#include <QTableView>

#include "AlertRemWin.h"
#include "ChannelBox.h"
#include "LaunchAskWin.h"
#include "MainWin.h"
#include "ProgrammeList.h"
#include "QVWave.h"
#include "QtText.h"
#include "ReminderHooks.h"
#include "RemindWin.h"
#include "frame/TrayIcon.h"

void TMainWin::InitReminders() {
  TReminderHooks& hooks = ReminderHooks();
  hooks.PlayWav = [this](const std::string& file) { return PlayWav(file); };
  hooks.RunProg = [this](const std::string& text) { RunProg(text); };
  hooks.ShownDay = [this] { return FNav.ShownDay(); };
  hooks.TrayAlerts = [this](int waiting) {
    AnimateTray(waiting > 0);
    FTray->SetHint(waiting > 0 ? QStringLiteral("Vidorra 2.1: напоминаний (%1)").arg(waiting)
                               : QStringLiteral("Vidorra 2.1"));
  };
  hooks.RemindsMenu = findChild<QMenu*>(QStringLiteral("mReminds"));
  hooks.Owner = this;
  FLaunches = std::make_unique<TReminderLaunches>([](const TLaunchTarget& target) { RunLaunchTarget(target); }, this);
  // Reminders due before the timer's first tick fire at that tick.
  FRemindTicker.Start(plat::Now());
  // The favourites were read after the first list: today's levels follow them.
  UpdateRemindFavorits();
}

void TMainWin::DoneReminders() {
  TReminderHooks& hooks = ReminderHooks();
  if (hooks.Owner == this) hooks = {};
  // Questions still open go unanswered.
  FLaunches.reset();
}

// ---- The timer ---------------------------------------------------------------------------

void TMainWin::tRemindTimer() {
  ReadPendingTodayList();
  if (RemindWin) {
    TRemindList& list = RemindWin->List();
    const std::uint64_t before = list.Generation();
    const TChannelNameFn channelName = [this](int channel) { return FromQ(cbChannel->itemText(channel)); };
    // A long interval leaves minutes between two ticks: they are handled too, but never more
    // than the interval covers, so a machine waking from sleep brings up no old alerts.
    const int span = std::max(Ini.RemindRefresh, 1) / 60 + 5;
    const std::vector<TRemindEffect> effects =
        FRemindTicker.Tick(list, FTodayList, Ini, plat::Now(), channelName, span);
    if (list.Generation() != before) RemindWin->ListChanged();
    // An alert that only sounds says nothing when its sound cannot be played: it shows its
    // window instead, as if it were not to sound only.
    std::vector<TRemindId> unheard;
    std::vector<const TRemindEffect*> launches;
    for (const TRemindEffect& effect : effects) {
      switch (effect.kind) {
        case TRemindEffect::Kind::Alert:
          if (AlertRemWin) AlertRemWin->ActionAlert(effect.Id);
          unheard.push_back(effect.Id);
          break;
        case TRemindEffect::Kind::PlaySound:
          if (PlayWav(effect.File)) std::erase(unheard, effect.Id);
          break;
        case TRemindEffect::Kind::Launch: launches.push_back(&effect); break;
      }
    }
    if (!unheard.empty() && AlertRemWin) AlertRemWin->ShowWaiting();
    // A launch runs only as this user allowed it: reminder files come from anywhere. Its
    // question comes after the alerts, over the window that then shows them.
    for (const TRemindEffect* effect : launches) {
      const TReminder* r = list.Find(effect->Id);
      FLaunches->Fire(effect->File, r ? r->FText : std::string());
    }
  }
  AutoLoadTick();
}

// ---- Today's list ------------------------------------------------------------------------

std::vector<TData> TMainWin::MakeTodayList() {
  std::vector<TData> programmes;
  if (FChannels.size() > 1 && ProgrammeDate() > 0) programmes = ReadAllChannelsDay(ProgrammeDate());
  return BuildTodayList(std::move(programmes), plat::Now(), Ini.NewDay, FFavorWords);
}

void TMainWin::ReadDataRemind() {
  if (!FFirstListDone) {
    // Nothing shows this list: the start reads it once the first list has painted.
    if (!FTodayListPending) AfterFirstList([this] { ReadPendingTodayList(); });
    FTodayListPending = true;
    return;
  }
  // Built whole and then put in place: nothing runs in between that could see half a list.
  FTodayListPending = false;
  FTodayList = MakeTodayList();
}

void TMainWin::ReadPendingTodayList() {
  if (!FTodayListPending) return;
  FTodayListPending = false;
  FTodayList = MakeTodayList();
}

void TMainWin::UpdateRemindFavorits() {
  // A list still to be read takes the levels as they are when it is read.
  if (FTodayListPending) return;
  ::UpdateRemindFavorits(FTodayList, FFavorWords);
}

void TMainWin::DeleteItemRemind(int Index) {
  ReadPendingTodayList();
  if (Index >= 0 && static_cast<std::size_t>(Index) < FTodayList.size()) FTodayList.erase(FTodayList.begin() + Index);
}

// ---- Commands ----------------------------------------------------------------------------

void TMainWin::AddToRemind(const TData& Programme, const std::string& Title, bool FromSearch) {
  if (!RemindWin) return;
  // A search result always knows its day; a programme of the main list without one is of
  // the day shown.
  const int shownDay = FromSearch && Programme.FDay >= 0 ? Programme.FDay : FNav.ShownDay();
  const std::string channel =
      Programme.FChannel >= 0 && Programme.FChannel < cbChannel->count() ? FromQ(cbChannel->itemText(Programme.FChannel))
                                                                         : std::string();
  const TRemindProposal proposal =
      ProposeRemind(Programme, Title.empty() ? Programme.FTitle : Title, channel, shownDay, FNav.WeekDates(), Ini);
  RemindWin->AddRemind(proposal.Text, proposal.TimeText, proposal.DayIndex, proposal.Date);
}

void TMainWin::mPRemindClick() {
  const int row = SelectedRow();
  if (row < 0) return;
  const TListRow listRow = FModel->RowWithTexts(row);
  const int dataIndex = listRow.Data.FDataIndex;
  if (dataIndex < 0 || static_cast<std::size_t>(dataIndex) >= FStore.FDayList.Count()) return;
  // A copy: the editor's modal loop may see the day re-read underneath.
  const TData programme = FStore.FDayList.Data(static_cast<std::size_t>(dataIndex));
  AddToRemind(programme, listRow.Title, false);
}

void TMainWin::mRemindAddClick() {
  if (RemindWin) RemindWin->sbAddClick();
}

void TMainWin::mRemindListClick() {
  if (RemindWin) RemindWin->exec();
}

// ---- Sound and program -------------------------------------------------------------------

bool TMainWin::PlayWav(const std::string& FileName) {
  Wave->Stop();
  Wave->SetWaveFile(FileName);
  return Wave->Play();
}

void TMainWin::RunProg(const std::string& Text) { RunProgText(Text); }
