/*
 * Checks how a day's programmes become the rows of the listing: their time texts, categories,
 * favourite levels, filters and sort order, and what the filter and mark buttons change. In the
 * fixture, Add parses entries into a sorted list, Source gathers that list with channels,
 * categories and key phrases, and Build hands it all to ViewData. A row points back to its
 * programme by place in the list, so rows built before another Add may no longer fit. Where a
 * quick method replaces a plain rule, the test repeats the plain rule on random input with a fixed
 * seed and compares the results.
 */
#include "ListBuilder.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DateTime.h"
#include "DayList.h"
#include "Encoding.h"
#include "Settings.h"
#include "StoreTestSupport.h"
#include "TextRoutines.h"

namespace {

using Strings = std::vector<std::string>;

// A day of listings filled through the store's own parser, with "now" on a clock the test
// sets: 9 January 2001, 20:00, a programme day starting at 06:00.
class ListBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Ini is shared with other tests, so the copy has to be taken before the first setting is
    // changed.
    savedIni_ = Ini;
    // The programme day starts at minute 360, or 06:00. That is also the end given to a programme
    // with no later start to end at.
    Ini.NewDay = 360;
    Ini.NoteInfo.BreakTitle = false;
    SetNow(20, 0);
    plat::SetClock(&clock_);
    channels_.resize(3);
    channels_[0].name = W("[Все каналы]");
    channels_[1].name = W("ВКТ");
    channels_[2].name = W("ЗЛТ");
  }
  void TearDown() override {
    // The clock is a member of the fixture, so the pointer to it must be withdrawn before the
    // fixture is destroyed.
    plat::SetClock(nullptr);
    Ini = savedIni_;
  }

  // The date stays 9 January whatever the hour is, so SetNow(1, 0) means one in the morning of the
  // 9th.
  void SetNow(int hour, int minute) {
    clock_.Set(plat::EncodeDate(2001, 1, 9) + plat::EncodeTime(hour, minute));
  }

  // "HH:MM[-HH:MM]" = "[{level}]title" of a channel (1 or 2).
  void Add(std::string_view key, std::string_view value, int channel = 1) {
    // Sorting after each entry makes item numbers follow the start time, not the order of the
    // calls. An entry at 00:30 counts as minute 1470 and lands behind the evening.
    store_.AddData(key, W(value), channel, list_, -1);
    list_.Sort();
  }

  TListSource Source() {
    TListSource s;
    s.List = &list_;
    s.Channels = &channels_;
    s.Types = types_;
    // The rules are derived from types_ afresh on each call, so a test may change categories
    // between two builds. The source points into the fixture and must not outlive it.
    rules_.UpdateCateg(types_);
    s.Rules = &rules_;
    s.FavorWords = &favorWords_;
    return s;
  }

  // TimeFormat1 is the template for a single channel; the view of all channels takes TimeFormat2.
  // An empty template shows the stored time text.
  TViewOptions OneChannel(std::string_view templ = "") {
    TViewOptions o;
    o.Channel = 1;
    o.TimeFormat1 = W(templ);
    return o;
  }

  std::vector<TListRow> Build(const TViewOptions& o) { return ViewData(Source(), o); }

  // Titles are looked up through the row's index and not taken from its title cell, so a row that
  // points to the wrong programme is noticed.
  Strings Titles(const std::vector<TListRow>& rows) {
    Strings t;
    for (const TListRow& r : rows) t.push_back(plat::Cp1251ToUtf8(list_.Data(static_cast<std::size_t>(r.Data.FDataIndex)).FTitle));
    return t;
  }
  Strings Times(const std::vector<TListRow>& rows) {
    Strings t;
    for (const TListRow& r : rows) t.push_back(plat::Cp1251ToUtf8(r.Time));
    return t;
  }

  plat::ManualClock clock_;
  TChannelList channels_;
  // Built over channels_, which therefore has to be declared above it.
  TDayStore store_{channels_};
  TDayList list_;
  std::vector<TType> types_;
  TTypeRules rules_;
  TFavorWords favorWords_;

 private:
  TIni savedIni_;
};

}  // namespace

// The ending follows the last digit: one form for 1, one for 2 to 4 and one for the rest. Numbers
// whose last two digits are 11 to 14 break this and take the third form, so 1021 ends like 1, but
// 111 and 1012 end like 5.
TEST(CountText, RussianEndings) {
  const struct {
    int n;
    const char* text;
  } cases[] = {
      {0, "0 телепередач"},     {1, "1 телепередача"},     {2, "2 телепередачи"},
      {3, "3 телепередачи"},    {4, "4 телепередачи"},     {5, "5 телепередач"},
      {11, "11 телепередач"},   {12, "12 телепередач"},    {14, "14 телепередач"},
      {19, "19 телепередач"},   {21, "21 телепередача"},   {22, "22 телепередачи"},
      {100, "100 телепередач"}, {101, "101 телепередача"}, {111, "111 телепередач"},
      {112, "112 телепередач"}, {1012, "1012 телепередач"}, {1021, "1021 телепередача"},
  };
  for (const auto& c : cases) EXPECT_EQ(plat::Cp1251ToUtf8(CountText(c.n)), c.text);
}

TEST(StatusTexts, DateSortAndHints) {
  EXPECT_EQ(plat::Cp1251ToUtf8(DatePanelText(plat::EncodeDate(2001, 1, 9))), "9 января 2001 (Вторник)");
  EXPECT_EQ(plat::Cp1251ToUtf8(DatePanelText(plat::EncodeDate(2001, 1, 14))), "14 января 2001 (Воскресенье)");
  EXPECT_EQ(plat::Cp1251ToUtf8(SortPanelText(0)), "По типу");
  EXPECT_EQ(plat::Cp1251ToUtf8(SortPanelText(3)), "По названию");
  // The hint of panel 3 depends on the first character of the remaining time. A plus means that
  // the programme is running, so the time counts to its end; other texts, even a negative or empty
  // one, get the hint about the start. Panel 0 ignores the plus.
  EXPECT_EQ(plat::Cp1251ToUtf8(StatusHint(3, "+00:20")), "Осталось до конца эфира");
  EXPECT_EQ(plat::Cp1251ToUtf8(StatusHint(3, "01:30")), "Осталось до начала эфира");
  EXPECT_EQ(plat::Cp1251ToUtf8(StatusHint(3, "-02:00")), "Осталось до начала эфира");
  EXPECT_EQ(plat::Cp1251ToUtf8(StatusHint(3, "")), "Осталось до начала эфира");
  EXPECT_EQ(plat::Cp1251ToUtf8(StatusHint(0, "+")), "Дата");
  EXPECT_EQ(plat::Cp1251ToUtf8(StatusHint(6, "")), "Количество телепередач");
}

TEST_F(ListBuilderTest, TimeTemplateWithEndLengthAndRemainingTime) {
  Add("18:00-19:00", "Новости");
  Add("19:40-20:20", "Сериал");
  Add("21:30-22:00", "Фильм");
  Add("22:00", "Ток-шоу");       // ends when the next programme starts
  Add("23:30-00:15", "Кино");    // the end lies after midnight
  Add("00:30", "***");           // the last one, without an end: until the day ends
  // Now is 20:00. A running programme shows the time to its end with a plus, 20:20 - 20:00 =
  // +00:20. Others show start minus now: 18:00 gives -02:00, and 00:30 counts as 24:30 and gives
  // 04:30. An end of its own that lies after midnight is written past 24, so 00:15 becomes 24:15.
  // The "***" entry has no length, which leaves two blanks side by side.
  const auto rows = Build(OneChannel("%Begin%-%END% %length% %remain% [%std%]%-%"));
  EXPECT_EQ(Times(rows), (Strings{
                             "18:00-19:00 01:00 -02:00 [18:00–19:00]–",
                             "19:40-20:20 00:40 +00:20 [19:40–20:20]–",
                             "21:30-22:00 00:30 01:30 [21:30–22:00]–",
                             "22:00-23:30 01:30 02:00 [22:00]–",
                             "23:30-24:15 00:45 03:30 [23:30–00:15]–",
                             "00:30-06:00  04:30 [* * *]–",
                         }));
  // A "***" programme has no title cell; the others do.
  EXPECT_EQ(rows[5].Title, "");
  EXPECT_EQ(rows[4].Title, W("Кино"));

  // Without a template the stored time text is shown as it is.
  EXPECT_EQ(Times(Build(OneChannel())),
            (Strings{"18:00–19:00", "19:40–20:20", "21:30–22:00", "22:00", "23:30–00:15", "* * *"}));

  // The same texts for the selected programme's status panels.
  std::string end, length, remain;
  // Item 5 is the last one, so its end is the start of the next programme day.
  ExtractEndLenRemain(5, list_, TNextMode::NextInList, 360, end, length, remain);
  EXPECT_EQ(end, "06:00");
  EXPECT_EQ(length, "");
  EXPECT_EQ(remain, "04:30");
  ExtractEndLenRemain(3, list_, TNextMode::NextInList, 360, end, length, remain);
  EXPECT_EQ(end, "23:30");
  // Item 6 does not exist. The three strings still hold the texts of the call before, so an empty
  // result shows that they are cleared and not just left alone.
  ExtractEndLenRemain(6, list_, TNextMode::NextInList, 360, end, length, remain);
  EXPECT_EQ(end + length + remain, "");
}

TEST_F(ListBuilderTest, AllChannelsTakeTheNextStartOfTheSameChannel) {
  Add("20:00", "А", 1);
  Add("20:30", "Б", 2);
  Add("21:00", "В", 1);
  Add("22:00", "Г", 2);  // the last of its channel, not of the list
  Add("23:00", "Д", 1);
  TViewOptions all;
  all.Channel = 0;
  // A text that could not be mistaken for a time, so using the wrong template for this view would
  // show at once.
  all.TimeFormat1 = "one";
  all.TimeFormat2 = "%begin%-%end%";
  const auto rows = Build(all);
  // The second programme, 20:30 on channel 2, runs to 22:00, the next start on its own channel,
  // and not to 21:00, which belongs to channel 1. The last programme of either channel ends at
  // 06:00.
  EXPECT_EQ(Times(rows), (Strings{"20:00-21:00", "20:30-22:00", "21:00-23:00", "22:00-06:00", "23:00-06:00"}));
  EXPECT_EQ(plat::Cp1251ToUtf8(rows[1].Channel), "ЗЛТ");
  EXPECT_EQ(plat::Cp1251ToUtf8(rows[2].Channel), "ВКТ");
  // One channel shown: the next programme of the list, whatever its channel.
  EXPECT_EQ(NextDataItem(0, list_, TNextMode::NextInList, 360), 1230);
  EXPECT_EQ(NextDataItem(0, list_, TNextMode::NextOfChannel, 360), 1260);
  EXPECT_EQ(Times(Build(OneChannel("%end%")))[0], "20:30");
  EXPECT_TRUE(Build(OneChannel())[0].Channel.empty());
}

// The template is filled in the order the placeholders are listed, each one in any letter
// case, as ReplaceParam fills one; even odd templates, where an empty text joins the halves
// of a later placeholder, must come out the same.
TEST(TimeTemplate, FillsLikeReplaceParamInOrder) {
  // Full of percent signs and of the placeholders' own letters in both cases, so that random
  // strings often hold whole, broken or overlapping placeholders.
  const std::string alphabet = "%%%STDBEGINLRMAstdbeginlrmxa-";
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> length(0, 24);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  // The third sample matters when the length is empty: taking out %LENGTH% turns %REM%LENGTH%AIN%
  // into %REMAIN%, which the last step then fills.
  const std::vector<std::string> samples{"%begin%-%end%", "%STD%|%Length%|%remain%", "%REM%LENGTH%AIN%",
                                         "%%STD%%", "%-%%-%", "%EN%-%D%", "%lengthlength%"};
  TData data;
  data.FTime = plat::EncodeTime(23, 30);
  for (const std::string& length_ : {std::string(), std::string("00:45")}) {
    // Two texts put in look like placeholders themselves. "%remain%", put in for STD, is filled
    // later because REMAIN comes last; "%END%", put in for REMAIN, stays because END has had its
    // turn. A different order would change both.
    const TEndLenRemain derived{"24:15", length_, "%END%"};
    for (int i = 0; i < 4000; ++i) {
      std::string templ;
      if (static_cast<std::size_t>(i) < samples.size()) {
        templ = samples[static_cast<std::size_t>(i)];
      } else {
        for (int n = length(rng); n > 0; --n) templ.push_back(alphabet[pick(rng)]);
      }
      std::string expected = ReplaceParam(templ, "STD", "%remain%");
      expected = ReplaceParam(expected, "BEGIN", "23:30");
      // 0x96 is the en dash in CP1251.
      expected = ReplaceParam(expected, "-", "\x96");
      expected = ReplaceParam(expected, "END", derived.EndText);
      expected = ReplaceParam(expected, "LENGTH", derived.LengthText);
      expected = ReplaceParam(expected, "REMAIN", derived.RemainText);
      ASSERT_EQ(ApplyTimeTemplate(templ, "%remain%", data, derived), expected) << templ;
    }
  }
}

// The next start found once per list must be the one the plain rule gives programme by
// programme: the distinct keys of the programme's channel (and day) sorted, the key after
// its own; for sorted day lists, lists of several days and lists in any order.
TEST(NextBegins, AgreesWithTheOneProgrammeRule) {
  std::mt19937 rng(7);
  // Thirteen possible starts for up to 25 programmes on three channels make equal starts common,
  // which is the hard case for this rule.
  std::uniform_int_distribution<int> minute(0, 12), channel(1, 3), size(1, 25), day(-1, 6);
  for (int round = 0; round < 600; ++round) {
    TDayList list;
    const bool severalDays = round % 3 == 1;
    for (int n = size(rng); n > 0; --n) {
      auto d = std::make_unique<TData>();
      d->FBegin = 360 + 30 * minute(rng);
      d->FChannel = channel(rng);
      d->FDay = severalDays ? day(rng) : -1;
      list.Add(std::move(d));
    }
    // Every fourth list stays unsorted, so the index cannot rely on items coming in order of time.
    if (round % 4 != 3) list.Sort();
    const TNextBegins next(list, TNextMode::NextOfChannel, 360);
    for (std::size_t i = 0; i < list.Count(); ++i) {
      int expected = 360;
      // The last item of the list ends with the day whatever comes before it. In an unsorted list
      // its channel may well have a later start further up, and that one is not used.
      if (i + 1 < list.Count()) {
        std::vector<int> keys;
        for (std::size_t j = 0; j < list.Count(); ++j)
          if (list.Data(j).FChannel == list.Data(i).FChannel && list.Data(j).FDay == list.Data(i).FDay)
            keys.push_back(list.Data(j).FBegin);
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        // The first key greater than its own start is wanted, so programmes that begin together do
        // not end each other at length zero.
        const auto at = std::upper_bound(keys.begin(), keys.end(), list.Data(i).FBegin);
        if (at != keys.end()) expected = *at;
      }
      ASSERT_EQ(next.EndOf(static_cast<int>(i)), expected) << "round " << round << " item " << i;
      ASSERT_EQ(NextDataItem(static_cast<int>(i), list, TNextMode::NextOfChannel, 360), expected);
    }
  }
}

TEST(NextBegins, ProgrammesStartingTogetherEndAtTheNextLaterStart) {
  TDayList list;
  for (const auto& [channel, begin] : {std::pair{1, 1200}, {1, 1260}, {2, 1260}, {1, 1260}, {1, 1320}, {1, 1320}}) {
    auto d = std::make_unique<TData>();
    d->FBegin = begin;
    d->FChannel = channel;
    d->FDay = -1;
    list.Add(std::move(d));
  }
  // Items 1 and 3 both start at 1260 on channel 1 and skip each other to reach 1320. Item 2 is the
  // single programme of channel 2, and item 4 shares its start with the last item, so for both
  // nothing later is left and the day's end, 360, applies.
  const TNextBegins next(list, TNextMode::NextOfChannel, 360);
  EXPECT_EQ(next.EndOf(0), 1260);
  EXPECT_EQ(next.EndOf(1), 1320);
  EXPECT_EQ(next.EndOf(2), 360);
  EXPECT_EQ(next.EndOf(3), 1320);
  EXPECT_EQ(next.EndOf(4), 360);
  EXPECT_EQ(NextDataItem(1, list, TNextMode::NextOfChannel, 360), 1320);
  // One channel shown: simply the next programme of the list, even one starting together.
  EXPECT_EQ(NextDataItem(1, list, TNextMode::NextInList, 360), 1260);
}

TEST(NextBegins, SeveralDaysKeepTheirDaysApart) {
  TDayList list;
  for (const auto& [day, begin] : {std::pair{0, 1200}, {0, 1300}, {1, 1250}, {1, 1400}}) {
    auto d = std::make_unique<TData>();
    d->FBegin = begin;
    d->FChannel = 1;
    d->FDay = day;
    list.Add(std::move(d));
  }
  // The first programme ends at 1300 and not at 1250, which is a start of the next day. The second
  // is the last of day 0 and gets the day's end, although day 1 still has a start at 1400.
  const TNextBegins next(list, TNextMode::NextOfChannel, 360);
  EXPECT_EQ(next.EndOf(0), 1300);
  EXPECT_EQ(next.EndOf(1), 360);
  EXPECT_EQ(next.EndOf(2), 1400);
  EXPECT_EQ(next.EndOf(3), 360);
}

TEST_F(ListBuilderTest, TimeFilters) {
  Add("18:00-19:00", "прошла");
  Add("19:00-20:00", "кончилась сейчас");
  Add("19:40-20:20", "идёт");
  Add("20:00-20:30", "началась сейчас");
  Add("21:30-22:00", "позже");
  Add("23:30", "последняя");
  // A programme is on when its start is not after now and its end is after now. At 20:00 that
  // leaves out 19:00-20:00 and takes in 20:00-20:30. The later filter also keeps programmes still
  // running, so the two filters overlap.
  const struct {
    int hour, minute;
    bool now, later;
    Strings titles;
  } cases[] = {
      {20, 0, true, false, {"идёт", "началась сейчас"}},
      {20, 0, false, true, {"идёт", "началась сейчас", "позже", "последняя"}},
      {20, 0, false, false, {"прошла", "кончилась сейчас", "идёт", "началась сейчас", "позже", "последняя"}},
      // The last programme ends when the day does, so it is never on now, and once it has
      // begun it no longer counts as later either.
      {23, 45, true, false, {}},
      {23, 45, false, true, {}},
      {23, 30, false, true, {"последняя"}},
  };
  for (const auto& c : cases) {
    SetNow(c.hour, c.minute);
    TViewOptions o = OneChannel();
    o.InThisTime = c.now;
    o.FromThisTime = c.later;
    EXPECT_EQ(Titles(Build(o)), c.titles) << c.hour << ":" << c.minute << " " << c.now << c.later;
  }
}

TEST_F(ListBuilderTest, NowAfterMidnightBelongsToTheEndOfTheDay) {
  Add("23:00-00:40", "вечер");
  Add("00:30-01:30", "ночь");
  Add("06:00-07:00", "утро");
  // 01:00 counts as 25:00, or minute 1500. The first programme ended at 1480, the second runs from
  // 1470 to 1530 and has 30 minutes left, and the one at 06:00 belongs to the start of this day,
  // not to what comes next.
  SetNow(1, 0);
  TViewOptions o = OneChannel("%remain%");
  o.InThisTime = true;
  const auto rows = Build(o);
  EXPECT_EQ(Titles(rows), Strings{"ночь"});
  EXPECT_EQ(Times(rows), Strings{"+00:30"});
}

// Eight programmes an hour apart, so their item numbers 0 to 7 are the order of the Add calls
// below. Between them they cover a category or none, a level from key phrases, a level from an
// explicit mark, and both at once.
class ListFiltersTest : public ListBuilderTest {
 protected:
  void SetUp() override {
    ListBuilderTest::SetUp();
    types_ = {Category("Фильм", "фильм", 4),           Category("Спорт", "футбол;хоккей", 5),
              Category("Реклама", "реклама", 6, true, true), Category("Повтор", "повтор", 7, true, true),
              Category("-", "", 8)};
    // The place in this list is the level: news is 0, football 1 and hockey 2.
    favorWords_ = {W("новости"), W("футбол"), W("хоккей")};
    Add("07:00", "Художественный фильм");
    Add("08:00", "Футбол. Лига");
    Add("09:00", "Новости");
    Add("10:00", "Реклама");
    Add("11:00", "Концерт (повтор)");
    Add("12:00", "{2}Погода");
    Add("13:00", "{0}Футбол. Обзор");
    Add("14:00", "Хоккей");
  }

  Strings Run(std::initializer_list<int> selected, TFavorFilter levels, bool types = true,
              bool favorites = true) {
    // Earlier choices are cleared first, so each run depends on its own arguments alone.
    for (TType& t : types_) t.FSelected = false;
    for (int i : selected) types_[static_cast<std::size_t>(i)].FSelected = true;
    TViewOptions o = OneChannel();
    o.FavorFilter = levels;
    o.Types = types;
    o.Favorites = favorites;
    return Titles(Build(o));
  }
};

TEST_F(ListFiltersTest, RowsCarryCategoryAndLevel) {
  const auto rows = Build(OneChannel());
  ASSERT_EQ(rows.size(), 8u);
  // -1 stands for none in all three numbers. Item 5 has level 2 from its mark without any key
  // phrase. Item 6 holds the phrase for level 1, but its mark {0} decides.
  const struct {
    const char* caption;
    int image, type, level;
  } expected[] = {
      {"Фильм", 4, 0, -1}, {"Спорт", 5, 1, 1},    {"", -1, -1, 0},    {"Реклама", 6, 2, -1},
      {"Повтор", 7, 3, -1}, {"", -1, -1, 2},      {"Спорт", 5, 1, 0}, {"Спорт", 5, 1, 2},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(plat::Cp1251ToUtf8(rows[i].Caption), expected[i].caption);
    EXPECT_EQ(rows[i].ImageIndex, expected[i].image);
    EXPECT_EQ(rows[i].TypeIndex, expected[i].type);
    EXPECT_EQ(rows[i].Data.FFavorLevel, expected[i].level);
    EXPECT_EQ(rows[i].Data.FDataIndex, static_cast<int>(i));
  }
}

TEST_F(ListFiltersTest, CategoryLevelAndBlackListFilters) {
  const Strings all{"Художественный фильм", "Футбол. Лига", "Новости", "Реклама",
                    "Концерт (повтор)",     "Погода",       "Футбол. Обзор", "Хоккей"};
  EXPECT_EQ(Run({}, {}), all);
  EXPECT_EQ(Run({0}, {}), (Strings{"Художественный фильм"}));
  EXPECT_EQ(Run({0, 1}, {}), (Strings{"Художественный фильм", "Футбол. Лига", "Футбол. Обзор", "Хоккей"}));
  // Two black-list categories hide the programmes of both.
  EXPECT_EQ(Run({2, 3}, {}), (Strings{"Художественный фильм", "Футбол. Лига", "Новости", "Погода",
                                      "Футбол. Обзор", "Хоккей"}));
  // A category filter and a level filter together: both must pass. An explicit mark
  // outranks the key phrases ("Футбол. Обзор" is marked level 0).
  EXPECT_EQ(Run({1}, {false, true, false}), (Strings{"Футбол. Лига"}));
  EXPECT_EQ(Run({}, {true, false, false}), (Strings{"Новости", "Футбол. Обзор"}));
  EXPECT_EQ(Run({}, {false, false, true}), (Strings{"Погода", "Хоккей"}));
  // An ordinary category and a black-list one chosen together: the black list takes away
  // programmes but does not let in those outside the ordinary choice, so the film alone remains.
  EXPECT_EQ(Run({0, 2}, {}), (Strings{"Художественный фильм"}));
  // Categories off: selections are ignored and no row has a picture.
  EXPECT_EQ(Run({0, 2}, {}, /*types=*/false), all);
  // Levels off: neither the level filter nor explicit marks count.
  EXPECT_EQ(Run({}, {true, true, true}, true, /*favorites=*/false), all);

  for (TType& t : types_) t.FSelected = true;
  TViewOptions o = OneChannel();
  o.Types = false;
  o.Favorites = false;
  for (const TListRow& row : Build(o)) {
    EXPECT_EQ(row.ImageIndex, -1);
    EXPECT_EQ(row.Caption, "");
    EXPECT_EQ(row.Data.FFavorLevel, -1);
  }
}

TEST_F(ListFiltersTest, ProgressIsReportedForEveryProgramme) {
  std::vector<std::size_t> seen;
  TViewOptions o = OneChannel();
  // The chosen category leaves a single row, yet eight reports are due: progress counts the
  // programmes looked at, starting from 1, and not the rows kept.
  types_[0].FSelected = true;
  ViewData(Source(), o, [&](std::size_t pos, std::size_t count) {
    EXPECT_EQ(count, 8u);
    seen.push_back(pos);
  });
  EXPECT_EQ(seen, (std::vector<std::size_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(ListBuilderTest, SortKeys) {
  types_ = {Category("Фильм", "фильм", 4), Category("Спорт", "хоккей", 3)};
  Add("21:00", "бета фильм", 2);
  Add("19:00", "Альфа", 1);
  Add("23:00", "вега хоккей", 1);
  Add("20:00", "АЛЬФА 2", 2);
  Add("22:00", "Гамма", 1);
  TViewOptions all;
  all.Channel = 0;
  const auto build = Build(all);
  // Key 0 goes by picture number and not by the order of categories: rows without one (-1) come
  // first, then 3 and then 4, although the category with 4 is listed first. Key 2 groups by
  // channel and keeps the time order inside each group. Key 3 ignores letter case. An unknown key
  // such as 7 gives the order by time.
  const struct {
    int sort;
    Strings titles;
  } cases[] = {
      {0, {"Альфа", "АЛЬФА 2", "Гамма", "вега хоккей", "бета фильм"}},
      {1, {"Альфа", "АЛЬФА 2", "бета фильм", "Гамма", "вега хоккей"}},
      {2, {"Альфа", "Гамма", "вега хоккей", "АЛЬФА 2", "бета фильм"}},
      {3, {"Альфа", "АЛЬФА 2", "бета фильм", "вега хоккей", "Гамма"}},
      {7, {"Альфа", "АЛЬФА 2", "бета фильм", "Гамма", "вега хоккей"}},
  };
  for (const auto& c : cases) {
    // Each key starts from the rows as built. Sorting the result of the sort before could carry
    // its order into rows that compare equal.
    auto rows = build;
    SortRows(rows, list_, c.sort);
    EXPECT_EQ(Titles(rows), c.titles) << c.sort;
  }
  auto rows = build;
  SortRows(rows, list_, 3);
  EXPECT_EQ(RowOfDataIndex(rows, 3), 4);  // "Гамма", list item 3, is the last row now
  // A programme that has no row gives -1.
  EXPECT_EQ(RowOfDataIndex(rows, 9), -1);
}

// The sort takes its keys once per row; the order must be the one the row comparison gives.
TEST(SortRows, AgreesWithTheRowComparison) {
  // Converted to CP1251 each letter is one byte, so a random position is a whole letter. Both
  // cases are there, as is the letter Ё, whose codes lie outside the run of the other letters.
  const std::string letters = W("аАбБёЁжЖяЯ ab");
  std::mt19937 rng(11);
  // Few different values for start, channel and picture, so many rows tie on the first key and the
  // handling of ties is tested as well.
  std::uniform_int_distribution<int> small(0, 4), length(0, 4);
  std::uniform_int_distribution<std::size_t> letter(0, letters.size() - 1);
  for (int round = 0; round < 200; ++round) {
    TDayList list;
    std::vector<TListRow> rows;
    const int n = 1 + small(rng) * 5;
    for (int i = 0; i < n; ++i) {
      auto d = std::make_unique<TData>();
      d->FBegin = 360 + small(rng);
      d->FChannel = small(rng);
      for (int k = length(rng); k > 0; --k) d->FTitle.push_back(letters[letter(rng)]);
      list.Add(std::move(d));
      TListRow row;
      row.ImageIndex = small(rng) - 1;
      row.Data.FDataIndex = i;
      rows.push_back(row);
    }
    for (int sort = 0; sort <= 3; ++sort) {
      auto expected = rows;
      std::stable_sort(expected.begin(), expected.end(), [&](const TListRow& a, const TListRow& b) {
        return lvDataCompare(a, b, list, sort) < 0;
      });
      auto actual = rows;
      SortRows(actual, list, sort);
      // Each row has its own index, so this comparison also notices two equal rows that have
      // changed places.
      for (std::size_t r = 0; r < rows.size(); ++r)
        ASSERT_EQ(actual[r].Data.FDataIndex, expected[r].Data.FDataIndex) << "round " << round << " sort " << sort;
    }
  }
}

TEST(FilterButtons, TypeClickTogglesByTag) {
  std::vector<TType> types(2);
  TFavorFilter levels{};
  // Tags below 3 switch a favourite level, and from 3 up they name a category, so tag 4 is
  // types[1]. The result is the state after the click. With two categories, tag 5 names none and
  // gives false.
  EXPECT_TRUE(TypeClick(1, types, levels));
  EXPECT_EQ(levels, (TFavorFilter{false, true, false}));
  EXPECT_TRUE(TypeClick(4, types, levels));
  EXPECT_TRUE(types[1].FSelected);
  EXPECT_FALSE(TypeClick(4, types, levels));
  EXPECT_FALSE(types[1].FSelected);
  EXPECT_FALSE(TypeClick(5, types, levels));  // names no category
  EXPECT_FALSE(TypeClick(-1, types, levels));
  EXPECT_FALSE(TypeClick(1, types, levels));
  EXPECT_EQ(levels, (TFavorFilter{false, false, false}));
}

TEST(FilterButtons, EscRebuildsOnlyWhenSomethingWasOn) {
  std::vector<TType> types(3);
  TFavorFilter levels{};
  EXPECT_FALSE(tbEscClick(types, levels));

  const struct {
    int category;  // -1: none
    bool blackList;
    int level;  // -1: none
  } cases[] = {{1, false, -1}, {2, true, -1}, {-1, false, 2}, {0, true, 0}};
  for (const auto& c : cases) {
    if (c.category >= 0) {
      types[static_cast<std::size_t>(c.category)].FSelected = true;
      types[static_cast<std::size_t>(c.category)].FBlackList = c.blackList;
    }
    if (c.level >= 0) levels[static_cast<std::size_t>(c.level)] = true;
    EXPECT_EQ(IsTypes(types, false), c.category >= 0 && !c.blackList);
    EXPECT_EQ(IsTypes(types, true), c.category >= 0 && c.blackList);
    // True means that something was on and the rows have to be built again. The second call finds
    // nothing left to clear and gives false, so the list is not rebuilt for nothing.
    EXPECT_TRUE(tbEscClick(types, levels));
    EXPECT_FALSE(IsTypes(types, false) || IsTypes(types, true) || IsFavorites(levels));
    EXPECT_FALSE(tbEscClick(types, levels));
    types[0].FBlackList = types[1].FBlackList = types[2].FBlackList = false;
  }
}

TEST(FilterButtons, TimeButtonsExcludeEachOther) {
  // A click turns its own button over and releases the other one. Clicking a pressed button
  // therefore leaves both off, while two pressed buttons must not come about.
  const struct {
    bool now, later;
    bool clickNow;
    bool nowAfter, laterAfter;
  } cases[] = {
      {false, false, true, true, false},  {false, true, true, true, false},
      {true, false, true, false, false},  {false, false, false, false, true},
      {true, false, false, false, true},  {false, true, false, false, false},
  };
  for (const auto& c : cases) {
    bool now = c.now, later = c.later;
    if (c.clickNow)
      sbInThisTimeClick(now, later);
    else
      sbFromThisTimeClick(now, later);
    EXPECT_EQ(now, c.nowAfter);
    EXPECT_EQ(later, c.laterAfter);
  }
}

TEST(FavoriteMarks, SameLevelClearsOtherLevelReplaces) {
  TData programme;
  programme.FFavorite = -1;
  TOBJData row{3, 2};  // a favourite by key phrases only
  TListRow listRow;
  listRow.Data = row;
  // The row has level 2, but the programme carries no mark of its own, and the mark decides here.
  // Once a level is set the answer is true.
  EXPECT_FALSE(CanAddFavorite(listRow, programme));

  // The first argument tells whether the clicked level is already the programme's mark. If so, the
  // click takes the mark away and gives -1; if not, the new level replaces the old one. Both the
  // programme and the row data are changed.
  EXPECT_EQ(FavoritClick(IsMarkChecked(programme, 1), 1, programme, row), 1);
  EXPECT_EQ(programme.FFavorite, 1);
  EXPECT_EQ(row.FFavorLevel, 1);
  // The list row holds its own copy of the row data and has to be given the changed one.
  listRow.Data = row;
  EXPECT_TRUE(CanAddFavorite(listRow, programme));

  EXPECT_EQ(FavoritClick(IsMarkChecked(programme, 2), 2, programme, row), 2);
  EXPECT_EQ(programme.FFavorite, 2);
  EXPECT_EQ(FavoritClick(IsMarkChecked(programme, 2), 2, programme, row), -1);
  EXPECT_EQ(programme.FFavorite, -1);
  // Taking the mark away sets the row to -1, not back to the level 2 that it had from key phrases.
  EXPECT_EQ(row.FFavorLevel, -1);
  EXPECT_EQ(FavoritClick(false, 3, programme, row), -1);  // no such level item

  // This answer depends on the picture number: a row that already has a category picture gives
  // false, and -1 gives true.
  listRow.ImageIndex = 5;
  EXPECT_FALSE(CanAddCateg(listRow));
  listRow.ImageIndex = -1;
  EXPECT_TRUE(CanAddCateg(listRow));
}
