#pragma once
// The stored fields of the settings record, named once: the store reads and writes them
// through these lists, and the settings dialog binds its controls to the same names, so a
// field can never be stored under one name and shown under another.
//
// Each list calls f(name, field) in the order the fields are written. ForEachIniField
// visits all of them with the sub-key they live under: "" for the main key, "Reminder",
// "Announce", and "Normal", "Good", "Cool" for the three favourite levels. The update
// password, the update key and BreakTitle of the notes are not among them: the first is
// stored protected, the second only when the user set one, the third lives for one run.
#include <string_view>

#include "Settings.h"

inline constexpr std::string_view kFavorKeys[3] = {"Normal", "Good", "Cool"};

template <class F>
void MainFields(TIni& ini, F&& f) {
  f("DirOfData", ini.DirOfData);
  f("Channel", ini.Channel);
  f("InThisTime", ini.InThisTime);
  f("FromThisTime", ini.FromThisTime);
  f("AutoRun", ini.AutoRun);
  f("AutoHide", ini.AutoHide);
  f("OneCopy", ini.OneCopy);
  f("GridLines", ini.GridLines);
  f("Types", ini.Types);
  f("Favorites", ini.Favorites);
  f("ShowText", ini.ShowText);
  f("Refresh", ini.Refresh);
  f("Sort", ini.Sort);
  f("NewDay", ini.NewDay);
  f("Converter", ini.Converter);
  f("DateInDays", ini.DateInDays);
  f("ArchiveWeeks", ini.ArchiveWeeks);
  f("DelPoints", ini.DelPoints);
  f("CoolMarks", ini.CoolMarks);
  f("ShowHints", ini.ShowHints);
  f("ShowWarnings", ini.ShowWarnings);
  f("TimeFormat", ini.TimeFormat[1]);
  f("TimeFormat2", ini.TimeFormat[2]);
  f("LastWriteDataDir", ini.LastWriteDataDir);
  f("LastReadDataDir", ini.LastReadDataDir);
  f("LastConvertDir", ini.LastConvertDir);
  f("AutoLoad", ini.AutoLoad);
  f("AutoLoadDay", ini.AutoLoadDay);
  f("AutoLoadTime", ini.AutoLoadTime);
  f("AutoLoadNextWeek", ini.AutoLoadNextWeek);
  f("CheckDataAction", ini.CheckDataAction);
  f("UpdateHost", ini.UpdateHost);
  f("UpdateHostUserName", ini.UpdateHostUserName);
}

template <class F>
void ReminderFields(TIni& ini, F&& f) {
  f("RemindFor", ini.RemindFor);
  f("Refresh", ini.RemindRefresh);
  f("Format", ini.Format);
  f("IsSound", ini.IsSound);
  f("Sound", ini.Sound);
  f("Loop", ini.Loop);
  f("MoreRemind", ini.MoreRemind);
  f("OnlySound", ini.OnlySound);
}

template <class F>
void FavoritFields(TFavoritInfo& info, F&& f) {
  f("Color", info.Color);
  f("FontName", info.FontName);
  f("FontColor", info.FontColor);
  f("Bold", info.Bold);
  f("Italic", info.Italic);
  f("Underline", info.Underline);
  f("Remind", info.Remind);
}

template <class F>
void AnnounceFields(TNoteInfo& info, F&& f) {
  f("Show", info.Show);
  f("LengthTitle", info.LengthTitle);
  f("FontName", info.FontName);
  f("FontColor", info.FontColor);
  f("Bold", info.Bold);
  f("Italic", info.Italic);
  f("Underline", info.Underline);
  f("StrikeOut", info.StrikeOut);
}

template <class F>
void ForEachIniField(TIni& ini, F&& f) {
  MainFields(ini, [&f](std::string_view name, auto& field) { f(std::string_view(), name, field); });
  ReminderFields(ini, [&f](std::string_view name, auto& field) { f(std::string_view("Reminder"), name, field); });
  for (int level = 0; level < 3; ++level)
    FavoritFields(ini.FavoritInfo[static_cast<std::size_t>(level)],
                  [&f, level](std::string_view name, auto& field) { f(kFavorKeys[level], name, field); });
  AnnounceFields(ini.NoteInfo, [&f](std::string_view name, auto& field) { f(std::string_view("Announce"), name, field); });
}
