#pragma once
// A small data package for both searches: three channels (the third has no listing file in
// the week; the first sorts last by name), categories with a separator, favourite levels,
// and listings of the week of Monday 11.03.2024 with Cyrillic titles in mixed case,
// repeated words, an explicit level prefix, notes and a "***" programme.
#include <memory>

#include "MainWindowTest.h"
#include "ProgramFolder.h"
#include "WeekStore.h"

struct TPackageFile {
  const char* rel;
  const char* text;  // UTF-8
};
inline constexpr TPackageFile kSearchPackage[] = {
  {"Data/Default/channel.chl",
                ";Channels List\n;Vidorra 2.1\n;(c) test\n\n"
                "Ярило = y.vdg\n"
                "Альфа = a.vdg\n"
                "Пустырь = missing.vdg\n"},
  {"Data/Default/categor.ctl",
                ";Categories List\n;Vidorra 2.1\n;(c) test\n\n"
                "Новости = , Новости\n"
                "- =\n"
                "Кино = , Фильм\n"},
  {"Data/Default/favorit.fvl",
                ";Favorites List\n;Vidorra 2.1\n;(c) test\n\n"
                "Normal = Сериал\n"
                "Good = \n"
                "Cool = Футбол\n"},
  {"Data/Default/11.03.2024/y.vdg",
                "[11.03.2024]\n"
                "08:00=НОВОСТИ ДНЯ\n"
                "09:00=Фильм: утро\n"
                "23:30=***\n"
                "07:00=Ранние новости\n"
                "[13.03.2024]\n"
                "10:00={2}Сериал вечерний\n"
                "12:00=Новости спорта|заметка\n"
                "13:00=Днявка дня\n"},
  {"Data/Default/11.03.2024/a.vdg",
                "[11.03.2024]\n"
                "08:30=новости региона\n"
                "[13.03.2024]\n"
                "11:00=Погода\n"
                "14:00=Дняпро\n"
                "15:00=Погода\n"
                "[17.03.2024]\n"
                "20:00=Футбол. Финал\n"},
};

// The week of Monday 11.03.2024, Monday first.
inline TWeekDates SearchWeek() {
  TWeekDates dates{};
  const TDateTime monday = plat::EncodeDate(2024, 3, 11);
  for (int d = 0; d < 7; ++d) dates[static_cast<std::size_t>(d)] = monday + d;
  return dates;
}

// The real main window on that package, with the windows start-up makes beside it.
class SearchMainWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    for (const TPackageFile& f : kSearchPackage) WriteText(f.rel, f.text);
    NewOtherWindows();
    win_ = NewMainWin();
  }
  void TearDown() override {
    win_.reset();
    MainWindowTest::TearDown();
  }

  std::unique_ptr<TMainWin> win_;
};
