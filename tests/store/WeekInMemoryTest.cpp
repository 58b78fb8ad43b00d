// The week kept in memory: read once, it must show exactly what reading each day through
// the INI class showed, follow every write the store makes, and write a mark back without
// touching any other byte of the file.
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "DayList.h"
#include "Dates.h"
#include "ListBuilder.h"
#include "ReferenceReader.h"
#include "SettledFiles.h"
#include "StoreTestSupport.h"
#include "TextFile.h"

namespace fs = std::filesystem;

namespace {

std::string U(std::string_view utf8) { return plat::Utf8ToCp1251(utf8); }

TChannelEntry Channel(std::string_view name, std::string file, int shift = 0, bool ignore = false) {
  TChannelEntry e;
  e.name = U(name);
  e.channel.FFileName = std::move(file);
  e.channel.FTimeShift = shift;
  e.channel.FIgnore = ignore;
  return e;
}

reference::TProgramme AsReference(const TDayList& list, std::size_t i) {
  const TData& d = list.Data(i);
  reference::TProgramme p;
  p.key = list.Key(i);
  p.time = d.FTime;
  p.begin = d.FBegin;
  p.end = d.FEnd;
  p.timeText = d.FTimeText;
  p.channel = d.FChannel;
  p.title = d.FTitle;
  p.notes = d.FNotes;
  p.favorite = d.FFavorite;
  p.day = d.FDay;
  return p;
}

std::vector<reference::TProgramme> AsReference(const TDayList& list) {
  std::vector<reference::TProgramme> out;
  for (std::size_t i = 0; i < list.Count(); ++i) out.push_back(AsReference(list, i));
  return out;
}

std::string Describe(const std::vector<reference::TProgramme>& list) {
  std::string s;
  for (const reference::TProgramme& p : list)
    s += p.key + " " + plat::Cp1251ToUtf8(p.timeText) + " [" + plat::Cp1251ToUtf8(p.title) + "] [" +
         plat::Cp1251ToUtf8(p.notes) + "] " + std::to_string(p.favorite) + " ch" + std::to_string(p.channel) + "\n";
  return s;
}

// Lines a listing file may hold, each one a rule of the reader: times of every form and
// every fault, marks, escapes, quotes, notes, blanks and control bytes, comments, lines
// without "=", empty values and keys.
const char* const kTrickyLines[] = {
    "05:50-06:30=Ранний",
    "23:30,01:00=Двойной",
    "10:00,xx,12:00=Частично",
    "xx,12:00=Нечитаемый",
    "10:00-xx,12:00=Конец не время",
    "10:00,11:00-25:00=Второй не время",
    "24:00=Полночь",
    "19:=Час с двоеточием",
    "19=Час",
    "7:05-8:00=Утро",
    "10:00:30=Секунды",
    " 06:00 - 00:00 =Пробелы",
    "10:60=Минуты",
    "1:2:3:4=Много частей",
    "-12:00=Без начала",
    "12:00={1}Фильм|Часть 2",
    "12:00={3}Фильм",
    "12:05={0}",
    "12:10=A\\|B|C",
    "12:15=Новости | Главное за день|и погода",
    "12:20=\"В кавычках\"",
    "12:25='Апостроф'",
    "12:30=\"Одна кавычка",
    "12:35=\"\"",
    "12:40=",
    "=Без ключа",
    "12:45=\x01\x02Управляющие|заметки",
    "12:50=\x01{2}Знак за управляющим",
    "12:55=\x01{2}Знак за управляющим|с заметками",
    "13:00=Длинное название передачи, которое панель переносит|Заметки",
    "13:05={1}Длинное отмеченное название передачи|Заметки",
    "13:10=Обратная черта в конце\\|заметки",
    "13:15=Конец \\",
    "13:20=***",
    "13:25 = пробелы вокруг \t",
    "10\\,00=Экранированная запятая",
    "13:30\\-14:00=Экранированный дефис",
    "; комментарий",
    "",
    "   ",
    "строка без равенства",
    "07:00=Первый",
    "07:00=Повтор ключа",
    "07:0=Один знак минут",
    "7:5=Коротко",
    "013:00=Три цифры",
    "ЧАС=Буквы",
    "14:00=Передача [16+]",
    "14:05=[В скобках]",
    "; [не секция]",
    "  \t[Посторонняя секция]  ",
    "[",
};

// A listing file of the week: every day holds a random pick of the tricky lines and of
// plain programmes, with sections written in several ways and some duplicated.
std::string MakeListing(std::mt19937& rng, TDateTime monday) {
  auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  const char* const breaks[] = {"\r\n", "\n", "\r"};
  std::string text;
  if (below(4) == 0) text += "07:00=До первого дня\r\n";
  for (int d = 0; d < 7; ++d) {
    const std::string date = FormatDateKind(1, monday + d);
    if (below(8) == 0) continue;  // a day without a section
    const int form = below(5);
    text += form == 0 ? "[ " + date + " ]" : form == 1 ? "[" + date + "] хвост" : "[" + date + "]";
    text += breaks[below(3)];
    const int lines = below(30);
    for (int k = 0; k < lines; ++k) {
      std::string line;
      if (below(2) == 0) {
        line = U(kTrickyLines[below(static_cast<int>(std::size(kTrickyLines)))]);
      } else {
        const int minute = below(1440);
        line = std::to_string(minute / 60) + ":" + ZeroPad(minute % 60, 2);
        if (below(2)) line += "-" + std::to_string((minute / 60 + 1) % 24) + ":00";
        line += "=" + U(below(3) ? "Передача " : "{1}Любимая ") + std::to_string(below(50));
        if (below(2)) line += "|" + U("Заметки к передаче");
      }
      text += line + breaks[below(3)];
    }
    // A second section of a day's name is never read.
    if (below(6) == 0) text += "[" + date + "]\r\n08:00=Из второй секции\r\n";
  }
  return text;
}

class WeekInMemoryTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // The rows' remaining times count from now: two lists built a minute apart would differ.
    plat::SetClock(&clock_);
  }
  const TDateTime monday_ = plat::EncodeDate(2001, 1, 8);
  plat::ManualClock clock_{plat::EncodeDate(2001, 1, 10) + 12.0 / 24};
  const std::string week_ = "Data/Default/08.01.2001/";
  void PutBytes(const std::string& rel, std::string_view bytes) const { dir_.Write("work/" + rel, bytes); }
  std::string GetBytes(const std::string& rel) const { return dir_.Read("work/" + rel); }
};

// Returns once the store's read-ahead has ended.
void WaitForReadAhead(const TDayStore& store) {
  while (store.Prefetching()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::vector<std::string> TitlesOf(const TDayList& list) {
  std::vector<std::string> titles;
  for (std::size_t i = 0; i < list.Count(); ++i) titles.push_back(plat::Cp1251ToUtf8(list.Data(i).FTitle));
  return titles;
}

}  // namespace

// Every day of every channel, and the all-channels view, read from the week in memory equals
// what the INI class gave, under every setting that changes reading.
TEST_F(WeekInMemoryTest, ShowsExactlyWhatReadingEachDayThroughTheIniClassShowed) {
  std::mt19937 rng(20010108);
  TChannelList channels;
  channels.push_back(Channel("[Все каналы]", ""));
  const int count = 24;
  for (int c = 1; c <= count; ++c) {
    const int shift = c % 5 == 0 ? 60 : c % 7 == 0 ? -400 : 0;
    std::string file = "ch" + std::to_string(c) + ".vdg";
    // Some channel lines spell the file name in another letter case than the folder.
    const std::string onDisk = c % 3 == 0 ? "CH" + std::to_string(c) + ".VDG" : file;
    channels.push_back(Channel("Канал " + std::to_string(c), file, shift, c % 11 == 0));
    if (c % 13 != 0) PutBytes(week_ + onDisk, MakeListing(rng, monday_));
  }
  channels.push_back(Channel("Снаружи", "../outside.vdg"));
  PutBytes("Data/Default/outside.vdg", "[09.01.2001]\r\n08:00=Outside\r\n");

  struct Setting {
    int newDay;
    bool breakTitle;
    int lengthTitle;
  };
  const Setting settings[] = {{360, false, 40}, {0, false, 40}, {360, true, 10}, {360, true, 2}, {300, true, 0}};
  std::vector<TType> types(3);
  types[0].FTitle = U("Любимые");
  types[0].FWords = U("любимая;фильм|часть");
  types[1].FTitle = U("Передачи");
  types[1].FWords = U("передача 1,|заметки");
  types[2].FTitle = U("Ночь");
  types[2].FWords = U("ноч;полноч");
  for (std::size_t t = 0; t < types.size(); ++t) {
    types[t].FEnabled = true;
    types[t].FImageIndex = static_cast<int>(t) + 4;
  }
  TTypeRules rules;
  rules.UpdateCateg(types);
  const TFavorWords levels{U("ранний"), U("передача 2"), U("кавычк")};
  TTitleMatcher matcher;
  std::size_t withCategory = 0;

  TDayStore store(channels);  // one store: each setting change makes the days again
  std::size_t compared = 0;
  for (const Setting& setting : settings) {
    Ini.NewDay = setting.newDay;
    Ini.NoteInfo.BreakTitle = setting.breakTitle;
    Ini.NoteInfo.LengthTitle = setting.lengthTitle;
    for (int d = 0; d < 7; ++d) {
      const TDateTime date = monday_ + d;
      for (int c = 0; c < static_cast<int>(channels.size()); ++c) {
        SCOPED_TRACE("day " + std::to_string(d) + " channel " + std::to_string(c) + " NewDay " +
                     std::to_string(setting.newDay) + " break " + std::to_string(setting.lengthTitle));
        store.ReadData(c, date);
        const std::vector<reference::TProgramme> expected = reference::ReadData(channels, c, date);
        const std::vector<reference::TProgramme> got = AsReference(store.FDayList);
        ASSERT_EQ(got, expected) << "got:\n" << Describe(got) << "expected:\n" << Describe(expected);
        compared += got.size();

        // The rows the list shows, texts and all.
        TDayList old;
        for (const reference::TProgramme& p : expected) {
          auto data = std::make_unique<TData>();
          data->FTime = p.time;
          data->FBegin = p.begin;
          data->FEnd = p.end;
          data->FTimeText = p.timeText;
          data->FChannel = p.channel;
          data->FTitle = p.title;
          data->FNotes = p.notes;
          data->FFavorite = p.favorite;
          data->FFavorLevel = p.favorite;
          data->FDay = p.day;
          old.Add(std::move(data));
        }
        TViewOptions options;
        options.Channel = c;
        options.NewDay = setting.newDay;
        options.TimeFormat1 = "%std% %end% %length% %remain%";
        options.TimeFormat2 = "%begin%%-%%end%";
        TListSource source;
        source.Channels = &channels;
        source.Types = types;
        source.Rules = &rules;
        source.FavorWords = &levels;
        source.Matcher = &matcher;  // kept across days and channels, as the window keeps it
        source.List = &store.FDayList;
        const std::vector<TListRow> rows = ViewData(source, options);
        source.List = &old;
        source.Matcher = nullptr;
        const std::vector<TListRow> oldRows = ViewData(source, options);
        ASSERT_EQ(rows.size(), oldRows.size());
        for (std::size_t r = 0; r < rows.size(); ++r) {
          EXPECT_EQ(rows[r].Time, oldRows[r].Time);
          EXPECT_EQ(rows[r].Title, oldRows[r].Title);
          EXPECT_EQ(rows[r].Channel, oldRows[r].Channel);
          EXPECT_EQ(rows[r].Caption, oldRows[r].Caption);
          EXPECT_EQ(rows[r].ImageIndex, oldRows[r].ImageIndex);
          EXPECT_EQ(rows[r].Data.FFavorLevel, oldRows[r].Data.FFavorLevel);
          if (rows[r].ImageIndex >= 0) ++withCategory;
        }
      }
    }
  }
  EXPECT_GT(compared, 10000u) << "the week must hold enough to compare";
  EXPECT_GT(withCategory, 1000u);
}

// Whatever another program does to the files of the week shows at the next read of any
// reader, and a read after which nothing changed keeps the programmes it had.
TEST_F(WeekInMemoryTest, EveryReadFollowsWhatAnotherProgramDidToTheWeek) {
  const std::string a = week_ + "a.vdg";
  const std::string b = week_ + "b.vdg";
  struct Case {
    const char* what;
    std::function<void()> change;
    std::vector<std::string> tuesday;  // the all-channels view afterwards, in order
    std::string monday;                // channel A's Monday afterwards
  };
  const Case cases[] = {
      {"nothing", [] {}, {"Альфа", "Бета"}, "Понедельник"},
      {"a file rewritten in place, size kept",
       [&] { PutBytes(a, U("[08.01.2001]\r\n10:00=Пятница\r\n[09.01.2001]\r\n10:00=Гамма\r\n")); },
       {"Гамма", "Бета"}, "Пятница"},
      {"a file grown",
       [&] { PutBytes(a, U("[08.01.2001]\r\n10:00=Понедельник\r\n[09.01.2001]\r\n10:00=Альфа\r\n12:00=Дельта\r\n")); },
       {"Альфа", "Бета", "Дельта"}, "Понедельник"},
      {"a file replaced by a rename",
       [&] { ASSERT_TRUE(plat::WriteFileAtomic(dir_ / ("work/" + b), U("[09.01.2001]\r\n11:30=Эпсилон\r\n"))); },
       {"Альфа", "Эпсилон"}, "Понедельник"},
      {"a channel's file added", [&] { PutBytes(week_ + "c.vdg", U("[09.01.2001]\r\n09:00=Новый\r\n")); },
       {"Новый", "Альфа", "Бета"}, "Понедельник"},
      {"a file added in other letters", [&] { PutBytes(week_ + "C.VDG", U("[09.01.2001]\r\n09:00=Новый\r\n")); },
       {"Новый", "Альфа", "Бета"}, "Понедельник"},
      {"a file removed", [&] { fs::remove(dir_ / ("work/" + b)); }, {"Альфа"}, "Понедельник"},
      {"a file removed and the other one emptied",
       [&] {
         fs::remove(dir_ / ("work/" + b));
         PutBytes(a, "");
       },
       {}, ""},
  };
  std::vector<TChannelEntry> channels{Channel("[Все каналы]", ""), Channel("A", "a.vdg"), Channel("B", "b.vdg"),
                                      Channel("C", "c.vdg")};
  const TDateTime tuesday = monday_ + 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_ / ("work/" + week_));
    PutBytes(a, U("[08.01.2001]\r\n10:00=Понедельник\r\n[09.01.2001]\r\n10:00=Альфа\r\n"));
    PutBytes(b, U("[09.01.2001]\r\n11:00=Бета\r\n"));
    TDayStore store(channels);
    store.ReadData(1, monday_);
    store.ReadData(0, tuesday);
    ASSERT_EQ(TitlesOf(store.FDayList), (std::vector<std::string>{"Альфа", "Бета"}));
    const TData* first = &store.FDayList.Data(0);

    c.change();
    const bool changed = c.tuesday != std::vector<std::string>{"Альфа", "Бета"};
    EXPECT_EQ(store.Refresh(0, tuesday), changed);
    EXPECT_EQ(TitlesOf(store.FDayList), c.tuesday);
    if (!changed) {
      EXPECT_EQ(&store.FDayList.Data(0), first);
    }
    EXPECT_FALSE(store.Refresh(0, tuesday)) << "nothing changed since the last look";
    store.ReadData(0, tuesday);
    EXPECT_EQ(TitlesOf(store.FDayList), c.tuesday);

    // Another reader of the same store, and another day of the changed file.
    TDayList other;
    store.ReadD(1, other, monday_);
    EXPECT_EQ(TitlesOf(other), c.monday.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.monday});
    EXPECT_EQ(AsReference(store.FDayList), reference::ReadData(channels, 0, tuesday));
  }
}

// Files read ahead for a view stand in for the disk only while it still holds them as they
// were read: whatever another program did after the read-ahead shows, the programmes are made
// by the channel list and the settings as they are when the store reads, and a view or day
// other than the one read ahead shows what it would without it. What the disk still holds as
// read, the store takes from the read-ahead instead of reading it again.
TEST_F(WeekInMemoryTest, AReadAheadShowsWhatTheDiskHoldsWhenTheStoreReads) {
  struct Case {
    const char* what;
    std::function<void(TChannelList&, const std::string& week)> change;
    // What the store then read and made itself, and what it took from the read-ahead.
    TStoreReadCounts counts;
    int channel = 0;
    int day = 1;  // of the week; the read-ahead is for Tuesday
  };
  const auto put = [&](const std::string& rel, std::string_view utf8) { PutBytes(rel, U(utf8)); };
  const auto counts = [](std::uint64_t filesRead, std::uint64_t filesTaken, std::uint64_t daysMade,
                         std::uint64_t daysTaken) {
    TStoreReadCounts c;
    c.filesRead = filesRead;
    c.filesTaken = filesTaken;
    c.daysMade = daysMade;
    c.daysTaken = daysTaken;
    return c;
  };
  const Case cases[] = {
      {"nothing", [](TChannelList&, const std::string&) {}, counts(0, 2, 0, 2)},
      {"a file rewritten in place",
       [&](TChannelList&, const std::string& w) { put(w + "a.vdg", "[09.01.2001]\r\n10:00=Гамма\r\n"); },
       counts(1, 1, 1, 1)},
      {"a file replaced by a rename",
       [&](TChannelList&, const std::string& w) {
         ASSERT_TRUE(plat::WriteFileAtomic(dir_ / ("work/" + w + "b.vdg"), U("[09.01.2001]\r\n11:30=Эпсилон\r\n")));
       },
       counts(1, 1, 1, 1)},
      {"a channel's file added",
       [&](TChannelList&, const std::string& w) { put(w + "c.vdg", "[09.01.2001]\r\n09:00=Новый\r\n"); },
       counts(1, 2, 1, 2)},
      {"a file removed", [&](TChannelList&, const std::string& w) { fs::remove(dir_ / ("work/" + w + "b.vdg")); },
       counts(0, 1, 0, 1)},
      {"another day", [](TChannelList&, const std::string&) {}, counts(0, 2, 2, 0), 0, 0},
      {"one channel", [](TChannelList&, const std::string&) {}, counts(0, 1, 0, 1), 2},
      {"a time shift set", [](TChannelList& channels, const std::string&) { channels[1].channel.FTimeShift = 90; },
       counts(0, 2, 1, 1)},
      {"two channels' files swapped",
       [](TChannelList& channels, const std::string&) {
         std::swap(channels[1].channel.FFileName, channels[2].channel.FFileName);
       },
       counts(0, 2, 2, 0)},
      {"a channel left out of the view", [](TChannelList& channels, const std::string&) { channels[2].channel.FIgnore = true; },
       counts(0, 1, 0, 1)},
      {"the day's start moved", [](TChannelList&, const std::string&) { Ini.NewDay = 0; }, counts(0, 2, 2, 0)},
      {"long titles broken",
       [](TChannelList&, const std::string&) {
         Ini.NoteInfo.BreakTitle = true;
         Ini.NoteInfo.LengthTitle = 4;
       },
       counts(0, 2, 2, 0)},
      {"another data package", [](TChannelList&, const std::string&) { Ini.DirOfData = "Data/Other/"; },
       counts(1, 0, 1, 0)},
  };
  // Every case reads a package of its own, written before any read-ahead and left alone until
  // the file system's clock cannot hide a later write (the read-ahead takes no file written
  // just before it).
  const auto packageOf = [](std::size_t i) { return "Data/Case" + std::to_string(i) + "/"; };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string w = packageOf(i) + "08.01.2001/";
    put(w + "a.vdg", "[08.01.2001]\r\n10:00=Понедельник\r\n[09.01.2001]\r\n10:00=Альфа\r\n01:00=Ночь|Заметки\r\n");
    put(w + "b.vdg", "[09.01.2001]\r\n11:00=Бета длинная\r\n");
  }
  put("Data/Other/08.01.2001/a.vdg", "[09.01.2001]\r\n10:00=Другой пакет\r\n");
  ASSERT_TRUE(WaitUntilSettled(dir_ / "work"));

  const auto describe = [](const TStoreReadCounts& c) {
    return "files read " + std::to_string(c.filesRead) + ", taken " + std::to_string(c.filesTaken) +
           "; days made " + std::to_string(c.daysMade) + ", taken " + std::to_string(c.daysTaken);
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    DefaultIni();
    Ini.DirOfData = packageOf(i);
    TChannelList channels{Channel("[Все каналы]", ""), Channel("A", "a.vdg"), Channel("B", "b.vdg"), Channel("C", "c.vdg")};
    TDayStore store(channels);
    store.Prefetch(0, monday_ + 1);
    // The change comes after the read-ahead has read.
    WaitForReadAhead(store);
    c.change(channels, packageOf(i) + "08.01.2001/");
    const TDateTime date = monday_ + c.day;
    store.ReadData(c.channel, date);
    const std::vector<reference::TProgramme> got = AsReference(store.FDayList);
    const std::vector<reference::TProgramme> expected = reference::ReadData(channels, c.channel, date);
    EXPECT_EQ(got, expected) << "got:\n" << Describe(got) << "expected:\n" << Describe(expected);
    EXPECT_FALSE(got.empty());
    EXPECT_EQ(describe(store.ReadCounts()), describe(c.counts));
  }
}

// A read-ahead of many channels, shared out among several threads, shows what reading them
// shows, leaves the store nothing to read, and numbers the titles as the week does: equal
// titles, and only they, share a number, whichever thread read them.
TEST_F(WeekInMemoryTest, AReadAheadOfManyChannelsNumbersTitlesAsTheWeekDoes) {
  TChannelList channels{Channel("[Все каналы]", "")};
  std::mt19937 rng(20010109);
  const int count = 160;
  for (int c = 1; c <= count; ++c) {
    const std::string file = "ch" + std::to_string(c) + ".vdg";
    channels.push_back(Channel("Канал " + std::to_string(c), file, c % 9 == 0 ? 30 : 0));
    std::string text = "[09.01.2001]\r\n";
    for (int k = 0; k < 12; ++k) {
      const int minute = std::uniform_int_distribution<int>(0, 1439)(rng);
      text += std::to_string(minute / 60) + ":" + ZeroPad(minute % 60, 2) + "=" + U("Передача ") +
              std::to_string(std::uniform_int_distribution<int>(0, 40)(rng)) + "\r\n";
    }
    PutBytes(week_ + file, text);
  }
  ASSERT_TRUE(WaitUntilSettled(dir_ / "work"));
  const TDateTime tuesday = monday_ + 1;
  TDayStore store(channels);
  // However many cores this machine has: each thread numbers the titles it meets its own way.
  const std::size_t threads = 4;
  store.SetReadAheadThreads(threads);
  store.Prefetch(0, tuesday);
  store.ReadData(0, tuesday);
  ASSERT_EQ(AsReference(store.FDayList), reference::ReadData(channels, 0, tuesday));
  const TStoreReadCounts& counts = store.ReadCounts();
  EXPECT_EQ(counts.readAheadThreads, threads);
  EXPECT_EQ(counts.filesRead, 0u);
  EXPECT_EQ(counts.daysMade, 0u);
  EXPECT_EQ(counts.filesTaken, static_cast<std::uint64_t>(count));
  EXPECT_EQ(counts.daysTaken, static_cast<std::uint64_t>(count));
  const TDayList& list = store.FDayList;
  std::map<std::uint32_t, std::string> titleOf;
  std::map<std::string, std::uint32_t> numberOf;
  for (std::size_t i = 0; i < list.Count(); ++i) {
    std::uint32_t week = 0, id = 0;
    ASSERT_TRUE(list.TitleId(i, week, id));
    const std::string& title = list.Data(i).FTitle;
    EXPECT_EQ(titleOf.try_emplace(id, title).first->second, title) << "number " << id;
    EXPECT_EQ(numberOf.try_emplace(title, id).first->second, id) << plat::Cp1251ToUtf8(title);
  }
  EXPECT_EQ(numberOf.size(), 41u);
}

// The ends a list of whole days takes from its days as they were read (each programme's next
// later start in its own day, TDayList::LaterStartsOfDays) are those of the plain rule: the
// first start of the programme's channel and day later than its own, else the day's start
// NewDay, and NewDay for the list's last programme. Each case is read under every day start
// it names in turn by one store, as the settings change under a running program.
TEST_F(WeekInMemoryTest, EndsTakenFromTheReadDaysAreThoseOfThePlainRule) {
  struct Case {
    const char* what;
    std::vector<int> newDays;
    const char* a;  // channel A's Tuesday
    const char* b;  // channel B's Tuesday
    int shiftB = 0;
  };
  const Case cases[] = {
      {"past midnight into the next morning", {360, 0, 1200},
       "22:00=А\r\n23:30=Б\r\n00:30=В\r\n02:00=Г\r\n05:59=Д\r\n06:00=Е\r\n19:59=Ж\r\n",
       "21:00=а\r\n00:00=б\r\n06:30=в\r\n"},
      {"written out of order", {360, 600}, "12:00=А\r\n08:00=Б\r\n01:00=В\r\n10:00=Г\r\n", "09:00=а\r\n07:00=б\r\n"},
      {"starting together", {360}, "10:00,10:00=А\r\n10:00=Б\r\n11:00-12:00=В\r\n11:00=Г\r\n",
       "10:00=а\r\n10:30=б\r\n10:30=в\r\n"},
      {"shifted across the day's start", {360, 0}, "05:00=А\r\n23:00=Б\r\n01:00=В\r\n",
       "04:30=а\r\n23:50=б\r\n07:00=в\r\n", 120},
      {"shifted below midnight", {360}, "06:10=А\r\n07:00=Б\r\n", "06:20=а\r\n06:40=б\r\n03:00=в\r\n", -400},
      {"one programme each", {360}, "12:00=А\r\n", "12:00=а\r\n"},
      {"one channel without programmes", {360}, "", "20:00=а\r\n19:00=б\r\n"},
  };
  const TDateTime tuesday = monday_ + 1;
  // The plain rule for the programme at i of list.
  const auto laterStart = [](const TDayList& list, std::size_t i, int none) {
    int later = none;
    bool found = false;
    for (std::size_t j = 0; j < list.Count(); ++j) {
      const TData& d = list.Data(j);
      if (d.FChannel != list.Data(i).FChannel || d.FDay != list.Data(i).FDay || d.FBegin <= list.Data(i).FBegin) continue;
      if (!found || d.FBegin < later) later = d.FBegin;
      found = true;
    }
    return later;
  };
  std::size_t compared = 0;
  for (const Case& c : cases) {
    PutBytes(week_ + "a.vdg", U(std::string("[09.01.2001]\r\n") + c.a + "[10.01.2001]\r\n09:30=Среда\r\n01:00=Ночь\r\n"));
    PutBytes(week_ + "b.vdg", U(std::string("[09.01.2001]\r\n") + c.b));
    const TChannelList channels{Channel("[Все каналы]", ""), Channel("A", "a.vdg"), Channel("B", "b.vdg", c.shiftB)};
    TDayStore store(channels);
    for (const int newDay : c.newDays) {
      Ini.NewDay = newDay;
      TDayList appended;
      struct View {
        const char* what;
        std::function<const TDayList&()> fill;
        bool wholeDays = true;  // of channels of their own: the ends must come from the days
      };
      const View views[] = {
          {"all channels", [&]() -> const TDayList& {
             store.ReadData(0, tuesday);
             return store.FDayList;
           }},
          {"channel A", [&]() -> const TDayList& {
             store.ReadData(1, tuesday);
             return store.FDayList;
           }},
          {"channel B", [&]() -> const TDayList& {
             store.ReadData(2, tuesday);
             return store.FDayList;
           }},
          {"B's day, then A's, unsorted", [&]() -> const TDayList& {
             appended.Clear();
             store.ReadD(2, appended, tuesday);
             store.ReadD(1, appended, tuesday);
             return appended;
           }},
          // Two days of one channel with no day index: the rule takes them for one.
          {"A's Tuesday and Wednesday", [&]() -> const TDayList& {
             appended.Clear();
             store.ReadD(1, appended, tuesday);
             store.ReadD(1, appended, tuesday + 1);
             return appended;
           }, false},
      };
      for (const View& view : views) {
        SCOPED_TRACE(std::string(c.what) + ", NewDay " + std::to_string(newDay) + ", " + view.what);
        const TDayList& list = view.fill();
        if (list.Empty()) continue;
        // Where the days cannot give the ends, the list must find them itself.
        std::vector<int> next;
        const bool fromDays = list.LaterStartsOfDays(next, newDay);
        if (view.wholeDays) {
          ASSERT_TRUE(fromDays);
        }
        ASSERT_EQ(next.size(), fromDays ? list.Count() : 0u);
        const TNextBegins ends(list, TNextMode::NextOfChannel, newDay);
        for (std::size_t i = 0; i < list.Count(); ++i) {
          const int expected = laterStart(list, i, newDay);
          if (fromDays) {
            EXPECT_EQ(next[i], expected) << "programme " << i << " at " << list.Data(i).FBegin;
          }
          EXPECT_EQ(ends.EndOf(static_cast<int>(i)), i + 1 < list.Count() ? expected : newDay) << "programme " << i;
          ++compared;
        }
      }
    }
  }
  EXPECT_GT(compared, 100u);
}

// A view shown again, straight away or after another view of the same weekday, shows what
// reading it afresh shows, whatever was done to the shown list in between.
TEST_F(WeekInMemoryTest, AViewShownAgainShowsWhatReadingItAfreshShows) {
  PutBytes(week_ + "a.vdg", U("[09.01.2001]\r\n10:00=Альфа\r\n08:00=Утро\r\n"));
  PutBytes(week_ + "b.vdg", U("[09.01.2001]\r\n09:00=Бета\r\n10:00=Вторая в десять\r\n"));
  const TChannelList channels{Channel("[Все каналы]", ""), Channel("A", "a.vdg"), Channel("B", "b.vdg")};
  const TDateTime tuesday = monday_ + 1;
  struct Case {
    const char* what;
    std::function<void(TDayList&)> change;
  };
  const Case cases[] = {
      {"nothing", [](TDayList&) {}},
      {"a programme added by hand",
       [](TDayList& list) {
         auto data = std::make_unique<TData>();
         data->FBegin = 600;
         data->FTitle = "Added";
         list.Add(std::move(data));
       }},
      {"emptied", [](TDayList& list) { list.Clear(); }},
      {"sorted again", [](TDayList& list) { list.Sort(); }},
  };
  const std::vector<reference::TProgramme> expected = reference::ReadData(channels, 0, tuesday);
  ASSERT_EQ(expected.size(), 4u);
  for (const bool otherViewBetween : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (otherViewBetween ? ", another view between" : ""));
      TDayStore store(channels);
      store.ReadData(0, tuesday);
      c.change(store.FDayList);
      if (otherViewBetween) store.ReadData(1, tuesday);
      store.ReadData(0, tuesday);
      EXPECT_EQ(AsReference(store.FDayList), expected);
      store.ReadData(2, tuesday);
      store.ReadData(0, tuesday);
      EXPECT_EQ(AsReference(store.FDayList), expected);
    }
  }
}

// The shown list emptied and filled again day by day holds the view's days, but not in the
// order of their minutes: neither a look at the disk nor the view shown again takes it for
// the sorted list of that view.
TEST_F(WeekInMemoryTest, AShownListRefilledDayByDayIsNotTakenForTheSortedView) {
  PutBytes(week_ + "a.vdg", U("[09.01.2001]\r\n10:00=Альфа\r\n08:00=Утро\r\n"));
  PutBytes(week_ + "b.vdg", U("[09.01.2001]\r\n09:00=Бета\r\n10:00=Вторая в десять\r\n"));
  const TChannelList channels{Channel("[Все каналы]", ""), Channel("A", "a.vdg"), Channel("B", "b.vdg")};
  const TDateTime tuesday = monday_ + 1;
  const std::vector<reference::TProgramme> expected = reference::ReadData(channels, 0, tuesday);
  for (const bool refresh : {false, true}) {
    SCOPED_TRACE(refresh ? "refreshed" : "read again");
    TDayStore store(channels);
    store.ReadData(0, tuesday);
    store.FDayList.Clear();
    store.ReadD(1, store.FDayList, tuesday);
    store.ReadD(2, store.FDayList, tuesday);
    if (refresh)
      EXPECT_TRUE(store.Refresh(0, tuesday));
    else
      store.ReadData(0, tuesday);
    const std::vector<reference::TProgramme> got = AsReference(store.FDayList);
    EXPECT_EQ(got, expected) << "got:\n" << Describe(got) << "expected:\n" << Describe(expected);
  }
}

// A mark set on a day that another program has rewritten since it was read goes into the
// file as it is now, and only onto the programme it was set on.
TEST_F(WeekInMemoryTest, AMarkNeverLosesWhatAnotherProgramWrote) {
  const std::string monday = "[08.01.2001]\r\n10:00=Другой день\r\n";
  struct Case {
    const char* what;
    std::string other;  // the file as the other program left it
    TWriteResult result;
    std::string expected;  // the file afterwards
  };
  const Case cases[] = {
      {"nothing else changed", monday + "[09.01.2001]\r\n10:00=Новости\r\n11:00=Погода\r\n", TWriteResult::Written,
       monday + "[09.01.2001]\r\n10:00={1}Новости\r\n11:00=Погода\r\n"},
      {"another entry retitled", monday + "[09.01.2001]\r\n10:00=Новости\r\n11:00=Прогноз погоды\r\n",
       TWriteResult::Written, monday + "[09.01.2001]\r\n10:00={1}Новости\r\n11:00=Прогноз погоды\r\n"},
      {"entries and days added",
       "[07.01.2001]\r\n09:00=Раньше\r\n" + monday + "[09.01.2001]\r\n08:00=Утро\r\n10:00=Новости\r\n11:00=Погода\r\n",
       TWriteResult::Written,
       "[07.01.2001]\r\n09:00=Раньше\r\n" + monday + "[09.01.2001]\r\n08:00=Утро\r\n10:00={1}Новости\r\n11:00=Погода\r\n"},
      {"the marked entry retitled", monday + "[09.01.2001]\r\n10:00=Сериал\r\n11:00=Погода\r\n", TWriteResult::Changed,
       monday + "[09.01.2001]\r\n10:00=Сериал\r\n11:00=Погода\r\n"},
      {"the marked entry gone", monday + "[09.01.2001]\r\n11:00=Погода\r\n", TWriteResult::Changed,
       monday + "[09.01.2001]\r\n11:00=Погода\r\n"},
  };
  std::vector<TChannelEntry> channels{Channel("[Все каналы]", ""), Channel("A", "a.vdg")};
  const TDateTime tuesday = monday_ + 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PutBytes(week_ + "a.vdg", U(monday + "[09.01.2001]\r\n10:00=Новости\r\n11:00=Погода\r\n"));
    TDayStore store(channels);
    store.ReadData(0, tuesday);
    ASSERT_EQ(TitlesOf(store.FDayList), (std::vector<std::string>{"Новости", "Погода"}));
    PutBytes(week_ + "a.vdg", U(c.other));

    store.FDayList.Data(0).FFavorite = 1;
    EXPECT_EQ(store.WriteD(1, tuesday), c.result);
    EXPECT_EQ(GetBytes(week_ + "a.vdg"), U(c.expected));
    // The day then shows the file as it is.
    store.Refresh(0, tuesday);
    EXPECT_EQ(AsReference(store.FDayList), reference::ReadData(channels, 0, tuesday));
  }
}

TEST_F(WeekInMemoryTest, AMarkIsWrittenIntoItsEntryAloneAndTheWeekInMemoryFollows) {
  struct Case {
    const char* name;
    std::string section;  // the day's lines as stored
    const char* title;    // the programme marked
    int level;
    std::string expected;      // the day's lines afterwards
    int programmesWithLevel;   // programmes of the day that show the level afterwards
  };
  const std::string many = [] {
    // Far more items at one minute than the day has minutes: each keeps its entry.
    std::string key = "10:00";
    for (int i = 0; i < 200; ++i) key += ",10:00";
    return key;
  }();
  const Case cases[] = {
      {"one of many items at the same minute", many + "=Новости\r\n11:00=Погода\r\n", "Новости", 1,
       many + "={1}Новости\r\n11:00=Погода\r\n", 201},
      {"a key of several items", "23:30,01:00=Ночной фильм\r\n", "Ночной фильм", 2,
       "23:30,01:00={2}Ночной фильм\r\n", 2},
      {"leading control bytes, with notes", "12:45=\x01\x02Фильм|заметки\r\n09:00=\x03Прочее\r\n", "Фильм", 0,
       "12:45=\x01\x02{0}Фильм|заметки\r\n09:00=\x03Прочее\r\n", 1},
      {"leading control bytes, no notes", "12:45=\x01Фильм\r\n", "\x01Фильм", 1, "12:45={1}\x01Фильм\r\n", 1},
      {"a mark taken off", "08:00={2}Сериал|серия 5\r\n", "Сериал", -1, "08:00=Сериал|серия 5\r\n", 0},
      {"a mark replaced", "08:00={2}Сериал\r\n", "Сериал", 0, "08:00={0}Сериал\r\n", 1},
      {"the second of two equal keys marks the first", "07:00=Первый\r\n07:00=Второй\r\n", "Первый", 1,
       "07:00={1}Первый\r\n07:00=Второй\r\n", 2},
      {"a quoted value stays quoted", "07:00=\"Фильм\"\r\n", "Фильм", 1, "07:00=\"{1}Фильм\"\r\n", 1},
      {"blanks that would be trimmed are quoted", "07:00=\"{1} Фильм\"\r\n", " Фильм", -1,
       "07:00=\" Фильм\"\r\n", 0},
      {"line ends and odd lines untouched",
       "07:00=А\n; заметка\r08:00=Б\r\nxx=В\r\n\r\n09:00=\r\n", "Б", 2,
       "07:00=А\n; заметка\r08:00={2}Б\r\nxx=В\r\n\r\n09:00=\r\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TChannelEntry> channels{Channel("[Все каналы]", ""), Channel("A", "a.vdg")};
    const std::string other = "[08.01.2001]\r\n10:00=Другой день\r\n";
    const std::string before = other + "[09.01.2001]\r\n" + U(c.section) + "[10.01.2001]\r\n12:00=Среда\r\n";
    PutBytes(week_ + "a.vdg", before);
    TDayStore store(channels);
    store.ReadData(1, monday_ + 1);
    std::size_t marked = store.FDayList.Count();
    for (std::size_t i = 0; i < store.FDayList.Count(); ++i)
      if (store.FDayList.Data(i).FTitle == U(c.title)) marked = i;
    ASSERT_LT(marked, store.FDayList.Count());
    store.FDayList.Data(marked).FFavorite = c.level;
    ASSERT_EQ(store.WriteD(1, monday_ + 1), TWriteResult::Written);
    EXPECT_EQ(GetBytes(week_ + "a.vdg"),
              other + "[09.01.2001]\r\n" + U(c.expected) + "[10.01.2001]\r\n12:00=Среда\r\n");

    // The week in memory shows what the file now holds, and so does a fresh read.
    for (const bool fresh : {false, true}) {
      if (fresh) store.DropWeek();
      store.ReadData(1, monday_ + 1);
      int withLevel = 0;
      for (std::size_t i = 0; i < store.FDayList.Count(); ++i)
        withLevel += c.level >= 0 && store.FDayList.Data(i).FFavorite == c.level ? 1 : 0;
      EXPECT_EQ(withLevel, c.programmesWithLevel) << (fresh ? "read again" : "in memory");
      EXPECT_EQ(AsReference(store.FDayList), reference::ReadData(channels, 1, monday_ + 1));
    }
  }
}

// A channel whose file name is not a plain name inside the week folder reads as empty and
// never writes, whatever lies where the name would lead.
TEST_F(WeekInMemoryTest, UnsafeFileNamesAreNeitherReadNorWritten) {
  struct Case {
    std::string fileName;
    const char* decoy;  // a file the name could be mistaken for (relative to the work folder)
  };
  const Case cases[] = {
      {std::string("a\0b.vdg", 7), "Data/Default/08.01.2001/a"},
      {"a\nb.vdg", "Data/Default/08.01.2001/a"},
      {"a\x7f.vdg", "Data/Default/08.01.2001/a"},
      {"../../../canary.vdg", "../canary.vdg"},
      {"..\\..\\..\\canary.vdg", "../canary.vdg"},
      {"sub/a.vdg", "Data/Default/08.01.2001/sub/a.vdg"},
      {"dir.crc", "Data/Default/08.01.2001/dir.crc"},
  };
  const std::string decoyText = "[09.01.2001]\r\n08:00=Decoy\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(plat::Cp1251ToUtf8(c.fileName));
    PutBytes(c.decoy, decoyText);
    std::vector<TChannelEntry> channels{Channel("[Все каналы]", ""), Channel("A", c.fileName)};
    TDayStore store(channels);
    store.ReadData(1, monday_ + 1);
    EXPECT_TRUE(store.FDayList.Empty());
    store.ReadData(0, monday_ + 1);
    EXPECT_TRUE(store.FDayList.Empty());

    auto data = std::make_unique<TData>();
    data->FChannel = 1;
    data->FBegin = 480;
    data->FTimeText = "08:00";
    data->FTitle = "Decoy";
    data->FFavorite = 2;
    store.FDayList.Add(std::move(data));
    EXPECT_EQ(store.WriteD(1, monday_ + 1), TWriteResult::UnusableFileName);
    EXPECT_EQ(store.WriteData(0, monday_ + 1), TWriteResult::Written);
    EXPECT_EQ(GetBytes(c.decoy), decoyText);
  }
}

TEST_F(WeekInMemoryTest, FileNamesAreFoundIgnoringCaseAsTheFolderKeepsThem) {
  std::vector<TChannelEntry> channels{Channel("[Все каналы]", ""), Channel("A", "Mixed.VDG"), Channel("B", "exact.vdg")};
  Put(week_ + "mixed.vdg", "[09.01.2001]\r\n08:00=Малые буквы\r\n");
  Put(week_ + "MIXED.vdg", "[09.01.2001]\r\n08:00=Большие буквы\r\n");
  Put(week_ + "exact.vdg", "[09.01.2001]\r\n09:00=Как записано\r\n");
  Put(week_ + "EXACT.vdg", "[09.01.2001]\r\n09:00=Другое написание\r\n");
  TDayStore store(channels);
  store.ReadData(0, monday_ + 1);
  EXPECT_EQ(AsReference(store.FDayList), reference::ReadData(channels, 0, monday_ + 1));
  ASSERT_EQ(store.FDayList.Count(), 2u);
  EXPECT_EQ(store.FDayList.Data(0).FTitle, U("Большие буквы"));  // "MIXED" before "mixed"
  EXPECT_EQ(store.FDayList.Data(1).FTitle, U("Как записано"));

  // The mark goes into the file that was read.
  store.FDayList.Data(0).FFavorite = 1;
  ASSERT_EQ(store.WriteD(1, monday_ + 1), TWriteResult::Written);
  EXPECT_EQ(Get(week_ + "MIXED.vdg"), "[09.01.2001]\r\n08:00={1}Большие буквы\r\n");
  EXPECT_EQ(Get(week_ + "mixed.vdg"), "[09.01.2001]\r\n08:00=Малые буквы\r\n");
}

// The compiled matcher gives every title the category and level that matching entry by entry
// gives, for key phrases of every form.
TEST(TitleMatcher, AgreesWithMatchingEntryByEntryOnEveryTitle) {
  auto category = [](std::string_view title, std::string_view words, bool enabled = true) {
    TType t;
    t.FTitle = U(title);
    t.FWords = U(words);
    t.FEnabled = enabled;
    return t;
  };
  std::vector<TType> types{
      category("Фильм", "художественный фильм;кино|мульт;экранизация"),
      category("Сериал", "сериал;серия|повтор"),
      category("Пусто", ""),
      category("-", "новости"),  // a separator never matches
      category("Спорт", "футбол;хоккей;чемпионат, россии;ФУТБОЛ,,ЛИГА"),
      category("Выкл", "погода", false),
      category("Без повторов", "|повтор"),
      category("Черта", "A\\|B;;ё"),
      category("Запятые", "фильм, ,серия;концерт,"),
  };
  const TFavorWords levels{U("футбол, лига|обзор;хоккей"), U("ток-шоу|повтор;;документальный, природа"),
                           U("тихий берег;|;новости|;фильм, (повтор)")};
  TTypeRules rules;
  rules.UpdateCateg(types);
  TTitleMatcher matcher;
  matcher.Update(rules, types.size(), levels);

  std::mt19937 rng(7);
  const char* const fragments[] = {"Художественный фильм", "кино", "Мультфильм", "сериал", "1-я серия", "(повтор)",
                                "Футбол", "Лига", "обзор", "Хоккей", "чемпионат России", "ток-шоу", "Документальный",
                                "природа", "Тихий берег", "Новости", "A|B", "ёлка", "ЁЛКА", "Концерт", "погода", ", ",
                                "«", "»", "  ", "фильм"};
  std::size_t withCategory = 0, withLevel = 0;
  for (int i = 0; i < 4000; ++i) {
    std::string title;
    const int parts = std::uniform_int_distribution<int>(0, 4)(rng);
    for (int k = 0; k < parts; ++k)
      title += U(fragments[std::uniform_int_distribution<std::size_t>(0, std::size(fragments) - 1)(rng)]) + " ";
    const std::string upper = plat::AnsiUpperCase(title);
    const TTitleMatcher::TResult got = i % 2 ? matcher.Match(title) : matcher.MatchOnce(title);
    ASSERT_EQ(got.TypeIndex, reference::TypeIndex(types, upper)) << plat::Cp1251ToUtf8(title);
    ASSERT_EQ(got.Level, reference::FavoriteLevel(levels, upper)) << plat::Cp1251ToUtf8(title);
    ASSERT_EQ(got.TypeIndex, rules.TypeImage(types, upper).TypeIndex);
    withCategory += got.TypeIndex >= 0;
    withLevel += got.Level >= 0;
  }
  EXPECT_GT(withCategory, 1000u);
  EXPECT_GT(withLevel, 1000u);

  // Changed lists take effect at the next match, as the lists themselves would.
  TFavorWords edited = levels;
  edited[0] = U("природа");
  matcher.Update(rules, types.size(), edited);
  EXPECT_EQ(matcher.Match(U("Документальный. Природа")).Level, 0);
  types[1].FEnabled = false;
  rules.UpdateCateg(types);
  matcher.Update(rules, types.size(), edited);
  EXPECT_EQ(matcher.Match(U("Сериал")).TypeIndex, reference::TypeIndex(types, plat::AnsiUpperCase(U("Сериал"))));
}
