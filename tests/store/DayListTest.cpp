/*
 * Checks how a stored listing line such as 10:00-11:00=Title|Notes becomes programmes with a
 * minute, a shown time and a favourite level, and how those programmes go back into the week file.
 * Some tests hand key and value straight to AddData; others put a file into the week folder and
 * let ReadD or ReadData parse it. ReadD fills a list the caller owns, in file order, while
 * ReadData replaces the store's own FDayList, sorted by start. WriteD and WriteData write from
 * that FDayList, so a round trip must read first, change marks second and write last.
 */
#include "DayList.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <tuple>

#include <gtest/gtest.h>

#include "Dates.h"
#include "IniFile.h"
#include "StoreTestSupport.h"
#include "TextFile.h"

namespace fs = std::filesystem;

namespace {

// Literals in the source are UTF-8 while the store works on CP1251 bytes, so Cyrillic text has to
// pass through here on its way in. ASCII is the same in both and is often passed bare.
std::string U(std::string_view utf8) { return plat::Utf8ToCp1251(utf8); }

// The shown time in UTF-8, so the en dash can be written in the source.
std::string Shown(const TData& d) { return plat::Cp1251ToUtf8(d.FTimeText); }

// The shift is in minutes: 60 turns a stored 23:30 into a shown 00:30.
TChannelEntry Channel(std::string_view name, std::string_view file, int shift = 0, bool ignore = false,
                      std::string_view synonyms = "") {
  TChannelEntry e;
  e.name = U(name);
  e.channel.FFileName = std::string(file);
  e.channel.FTimeShift = shift;
  e.channel.FIgnore = ignore;
  e.channel.FSynonyms = U(synonyms);
  return e;
}

// Tests name channels by their place in channels_: 0 is the entry for all channels, 1 has no
// shift, 2 shifts by +60, 3 is ignored, 4 has a file name that leaves the week folder, and 5
// shifts by -400. Numbers from 6 up stand for channels that do not exist, so one more entry here
// would break the checks that use 6.
class DayListTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    channels_.push_back(Channel("[Все каналы]", ""));
    channels_.push_back(Channel("ВКТ", "vkt.vdg"));
    channels_.push_back(Channel("Shifted", "sh.vdg", 60));
    channels_.push_back(Channel("Ignored", "ign.vdg", 0, true));
    channels_.push_back(Channel("Unsafe", "../outside.vdg"));
    channels_.push_back(Channel("Early", "early.vdg", -400));
  }

  // 09.01.2001 is a Tuesday; its week folder is 08.01.2001.
  const TDateTime tuesday_ = plat::EncodeDate(2001, 1, 9);
  // Must stay declared before store_, which is constructed over it. The list is still empty at
  // that moment; the store sees what SetUp adds later and the shifts that tests change between
  // calls.
  TChannelList channels_;
  TDayStore store_{channels_};
};

// One programme as a comparable row: key, begin, end, shown time, title, notes, favourite.
using Row = std::tuple<std::string, int, int, std::string, std::string, std::string, int>;

// Rows come in the list's present order, so comparing two results checks order as well as content.
// Later tests pick fields by position: 3 is the shown time and 6 the favourite level.
std::vector<Row> Rows(const TDayList& list) {
  std::vector<Row> rows;
  for (std::size_t i = 0; i < list.Count(); ++i) {
    const TData& d = list.Data(i);
    rows.emplace_back(list.Key(i), d.FBegin, d.FEnd, Shown(d), plat::Cp1251ToUtf8(d.FTitle),
                      plat::Cp1251ToUtf8(d.FNotes), d.FFavorite);
  }
  return rows;
}

}  // namespace

// A key may hold several times parted by commas. Reading stops at the first item that is no time
// and keeps those before it: 10:00,xx,12:00 yields just 10:00, and xx,12:00 yields nothing.
TEST_F(DayListTest, StoredEntriesBecomeOneProgrammePerReadableTimeItem) {
  struct Case {
    const char* key;
    const char* value;
    std::vector<Row> rows;
  };
  // Begins are minutes from midnight, with the small hours moved behind the evening: 05:50 is 350
  // and becomes 350 + 1440 = 1790, while 06:30 stays 390, so an end can be smaller than its begin.
  // An end of 0 means that the key gave none, which is why a written end of 00:00 has to become
  // 1440. For the favourite level, -1 means no mark, and 0 is a level of its own.
  const Case cases[] = {
      {"05:50-06:30", "X", {{"01790", 1790, 390, "05:50–06:30", "X", "", -1}}},
      {"23:30,01:00", "X", {{"01410", 1410, 0, "23:30", "X", "", -1}, {"01500", 1500, 0, "01:00", "X", "", -1}}},
      {"10:00,xx,12:00", "X", {{"00600", 600, 0, "10:00", "X", "", -1}}},
      {"xx,12:00", "X", {}},
      {"10:00-xx,12:00", "X", {}},
      {"10:00,11:00-25:00", "X", {{"00600", 600, 0, "10:00", "X", "", -1}}},
      {"24:00", "X", {{"01440", 1440, 0, "24:00", "X", "", -1}}},
      {"19:", "X", {{"01140", 1140, 0, "19:", "X", "", -1}}},
      {"19", "X", {{"01140", 1140, 0, "19", "X", "", -1}}},
      {"7:05-8:00", "X", {{"00425", 425, 480, "7:05–8:00", "X", "", -1}}},
      {"10:00:30", "X", {{"00600", 600, 0, "10:00:30", "X", "", -1}}},
      {" 06:00 - 00:00 ", "X", {{"00360", 360, 1440, "06:00–00:00", "X", "", -1}}},
      {"10:60", "X", {}},
      {"24:30", "X", {}},
      {"1:2:3:4", "X", {}},
      {"", "X", {}},
      {"-12:00", "X", {}},
      {"12:00", "{1}Film|Part 2", {{"00720", 720, 0, "12:00", "Film", "Part 2", 1}}},
      {"12:00", "{3}Film", {{"00720", 720, 0, "12:00", "{3}Film", "", -1}}},
      {"12:00", "{0}", {{"00720", 720, 0, "12:00", "", "", 0}}},
      {"12:00", "A\\|B|C", {{"00720", 720, 0, "12:00", "A|B", "C", -1}}},
      {"12:00", "Новости | Главное за день|и погода", {{"00720", 720, 0, "12:00", "Новости", "Главное за день|и погода", -1}}},
  };
  for (const Case& c : cases) {
    TDayList list;
    store_.AddData(U(c.key), U(c.value), 1, list, 3);
    EXPECT_EQ(Rows(list), c.rows) << c.key << " = " << c.value;
    for (std::size_t i = 0; i < list.Count(); ++i) {
      EXPECT_EQ(list.Data(i).FChannel, 1);
      EXPECT_EQ(list.Data(i).FDay, 3);
      EXPECT_EQ(list.Data(i).FFavorLevel, list.Data(i).FFavorite);
      // FTime holds the time of day alone, so the extra day has to come off first: 1790 % 1440 =
      // 350, which is 05:50.
      EXPECT_EQ(TimeToMinutes(list.Data(i).FTime), list.Data(i).FBegin % 1440);
    }
  }
}

TEST_F(DayListTest, TimeShiftMovesTheShownTimesAndCanBeTakenOff) {
  TDayList list;
  // Channel 2 adds 60 minutes: the begin goes from 1410 to 1470. The end 00:30 counts as 1470
  // before the shift and 1530 after it.
  store_.AddData("23:30-00:30", "Night", 2, list, -1);
  ASSERT_EQ(list.Count(), 1u);
  TData& d = list.Data(0);
  EXPECT_EQ(Shown(d), "00:30–01:30");
  EXPECT_EQ(d.FBegin, 1470);
  EXPECT_EQ(d.FEnd, 1530);
  EXPECT_EQ(list.Key(0), "01470");
  EXPECT_EQ(TimeToStrPad(2, d.FTime), "00:30");

  // With true the channel's shift is taken off, which gives the times as they are stored: 1470 -
  // 60 = 1410, or 23:30.
  store_.ShiftTime(d, true);
  EXPECT_EQ(d.FBegin, 1410);
  EXPECT_EQ(d.FEnd, 1470);
  EXPECT_EQ(Shown(d), "23:30–00:30");

  // Without an end the shown time has none; with shift 0 nothing changes at all.
  store_.AddData("7:05", "Morning", 2, list, -1);
  EXPECT_EQ(Shown(list.Data(1)), "08:05");
  // The 0 is a marker for no end and must not be shifted. As 0 + 60 it would read like a real end
  // at 01:00.
  EXPECT_EQ(list.Data(1).FEnd, 0);
  TData unshifted = list.Data(1);
  unshifted.FChannel = 1;
  store_.ShiftTime(unshifted, false);
  EXPECT_EQ(Shown(unshifted), "08:05");

  // A shift below minute 0 keeps the minute for sorting and shows the time of day.
  TDayList early;
  // 06:00 is minute 360, and 360 - 400 = -40. The clock text wraps to -40 + 1440 = 1400, or 23:20,
  // but the minute itself stays negative. 06:40 lands exactly on 0.
  store_.AddData("06:00", "First", 5, early, -1);
  store_.AddData("06:40", "Second", 5, early, -1);
  ASSERT_EQ(early.Count(), 2u);
  EXPECT_EQ(early.Data(0).FBegin, -40);
  EXPECT_EQ(Shown(early.Data(0)), "23:20");
  EXPECT_EQ(TimeToStrPad(2, early.Data(0).FTime), "23:20");
  EXPECT_EQ(Shown(early.Data(1)), "00:00");
  store_.AddData("05:00", "Late", 5, early, -1);  // 1740 - 400
  // Sorting goes by the unwrapped minute: -40, 0, 1340. Had the first programme been wrapped to
  // 1400, it would fall behind the one at 1340.
  early.Sort();
  EXPECT_EQ(early.Data(0).FTitle, "First");
  EXPECT_EQ(early.Data(2).FTitle, "Late");

  // A shift of any size read from a channel line never overflows a minute.
  channels_[5].channel.FTimeShift = 2147483647;
  TDayList huge;
  store_.AddData("06:00-07:00", "X", 5, huge, -1);
  ASSERT_EQ(huge.Count(), 1u);
  // 360 plus the shift does not fit an int, so the begin stops at the largest value instead of
  // wrapping to a negative one.
  EXPECT_EQ(huge.Data(0).FBegin, 2147483647);
}

TEST_F(DayListTest, LongTitlesAreBrokenIntoTheNotesForEveryTimeItem) {
  Ini.NoteInfo.BreakTitle = true;
  // With a limit of 10, "Long title" just fits and the blank after it is dropped. A text without
  // blanks is cut after 9 characters, and the rest moves to the notes, so no letter is lost.
  Ini.NoteInfo.LengthTitle = 10;
  TDayList list;
  store_.AddData("10:00,11:00", "Long title here|Note", 1, list, -1);
  store_.AddData("12:00", "Short|Note", 1, list, -1);
  store_.AddData("13:00", "Longwordwithoutblanks", 1, list, -1);
  store_.AddData("14:00", "{2}Favourite long title", 1, list, -1);
  ASSERT_EQ(list.Count(), 5u);
  for (std::size_t i : {0u, 1u}) {
    EXPECT_EQ(list.Data(i).FTitle, "Long title");
    // What was cut off goes in front of the stored notes with the bar between them, so notes can
    // contain bars of their own.
    EXPECT_EQ(list.Data(i).FNotes, "here|Note");
  }
  EXPECT_EQ(list.Data(2).FTitle, "Short");
  EXPECT_EQ(list.Data(3).FTitle, "Longwordw");
  EXPECT_EQ(list.Data(3).FNotes, "ithoutblanks");
  EXPECT_EQ(list.Data(4).FTitle, "Favourite");
  EXPECT_EQ(list.Data(4).FFavorite, 2);

  Ini.NoteInfo.BreakTitle = false;
  TDayList plain;
  store_.AddData("10:00", "Long title here|Note", 1, plain, -1);
  EXPECT_EQ(plain.Data(0).FTitle, "Long title here");
}

TEST_F(DayListTest, ReadsOneDayOfOneChannelOrOfAllChannels) {
  // The day has six lines but gives four programmes: 09:00 has no value and xx is no time. Entries
  // of the neighbouring days share the file and must stay out.
  Put("Data/Default/08.01.2001/vkt.vdg",
      "[08.01.2001]\r\n10:00=Monday\r\n"
      "[09.01.2001]\r\n23:30=Late\r\n01:00=After midnight\r\n07:00=Утро\r\n09:00=\r\nxx=Bad\r\n07:00=Duplicate\r\n"
      "[10.01.2001]\r\n12:00=Wednesday\r\n");
  Put("Data/Default/08.01.2001/sh.vdg", "[09.01.2001]\r\n23:30-00:30=Night\r\n");
  Put("Data/Default/08.01.2001/ign.vdg", "[09.01.2001]\r\n08:00=Ignored\r\n");
  // This is where "../outside.vdg" leads from the week folder. A readable programme has to lie
  // there, or the check that channel 4 adds nothing would pass merely because the file is absent.
  Put("Data/Default/outside.vdg", "[09.01.2001]\r\n08:00=Escaped\r\n");

  // File order, before sorting; the first of two equal keys is read for both.
  TDayList list;
  store_.ReadD(1, list, tuesday_);
  std::vector<std::string> titles;
  for (const TDayEntry& e : list) titles.push_back(plat::Cp1251ToUtf8(e.data->FTitle));
  EXPECT_EQ(titles, (std::vector<std::string>{"Late", "After midnight", "Утро", "Утро"}));

  store_.ReadD(4, list, tuesday_);  // "../outside.vdg" is never opened
  store_.ReadD(9, list, tuesday_);
  store_.ReadD(1, list, plat::EncodeDate(2001, 1, 16));  // no such week folder
  // The four programmes of the first call are still there: a call that finds nothing to read
  // neither adds to the list nor clears it.
  EXPECT_EQ(list.Count(), 4u);
  EXPECT_EQ(store_.ChannelDataFile(4, tuesday_), "");
  EXPECT_EQ(store_.ChannelDataFile(1, tuesday_), "Data\\Default\\08.01.2001\\vkt.vdg");

  // Channel 0 gathers the channels into one sorted list and leaves out the ignored one. "Night"
  // stands at its shifted minute, 1410 + 60 = 1470, and so comes between "Late" at 1410 and "After
  // midnight" at 1500.
  store_.ReadData(0, tuesday_);
  std::vector<std::pair<std::string, std::string>> all;
  for (const TDayEntry& e : store_.FDayList) all.emplace_back(e.Key(), plat::Cp1251ToUtf8(e.data->FTitle));
  EXPECT_EQ(all, (std::vector<std::pair<std::string, std::string>>{
                     {"00420", "Утро"}, {"00420", "Утро"}, {"01410", "Late"}, {"01470", "Night"}, {"01500", "After midnight"}}));

  store_.ReadData(2, tuesday_);
  ASSERT_EQ(store_.FDayList.Count(), 1u);
  EXPECT_EQ(store_.FDayList.Data(0).FChannel, 2);

  // A channel number that does not exist leaves an empty list, not the programmes of the channel
  // read before.
  store_.ReadData(-1, tuesday_);
  EXPECT_TRUE(store_.FDayList.Empty());
}

TEST_F(DayListTest, MarkingAFavouriteAndWritingTheDayBackLosesNothing) {
  Ini.NoteInfo.BreakTitle = true;
  Ini.NoteInfo.LengthTitle = 10;
  // Ordinary entries are mixed with lines that give no programme (xx,12:00, an empty value, an
  // empty key, a comment) or only part of one (10:00,yy). Writing must carry these over although
  // the day list does not hold them.
  const std::string before =
      "[08.01.2001]\r\n10:00=Other day\r\n"
      "[09.01.2001]\r\n"
      "07:00=Утро|Notes with | bar\r\n"
      "23:30-00:30=Night show\r\n"
      "xx,12:00=Unparsed\r\n"
      "10:00,yy=Partly\r\n"
      "08:00=A\\|B|C\r\n"
      "09:00=\r\n"
      "=No key\r\n"
      "; a note in the day\r\n"
      "11:00={2}Mark|n\r\n"
      "13:00,14:00=A rather long title that the panel breaks|Notes\r\n"
      "[10.01.2001]\r\n12:00=Later day\r\n";
  for (const char* file : {"vkt.vdg", "sh.vdg"}) Put(std::string("Data/Default/08.01.2001/") + file, before);

  // The second round reads the same text with a shift of 60 minutes. The keys must still come back
  // as stored, 07:00 and not the shown 08:00.
  for (const int channel : {1, 2}) {
    SCOPED_TRACE(channel);
    store_.ReadData(channel, tuesday_);
    const std::vector<Row> shown = Rows(store_.FDayList);
    // 07:00, 08:00, 10:00, 11:00, 23:30 and the pair 13:00,14:00 make seven; both programmes of
    // the pair come from one line.
    ASSERT_EQ(shown.size(), 7u);

    // Mark the morning programme, unmark the marked one.
    std::size_t morning = 0, marked = 0;
    for (std::size_t i = 0; i < store_.FDayList.Count(); ++i) {
      if (store_.FDayList.Data(i).FTitle == U("Утро")) morning = i;
      if (store_.FDayList.Data(i).FTitle == "Mark") marked = i;
    }
    store_.FDayList.Data(morning).FFavorite = 1;
    store_.FDayList.Data(marked).FFavorite = -1;
    ASSERT_EQ(store_.WriteD(channel, tuesday_), TWriteResult::Written);
    // Writing needs the stored, unshifted times, and this makes sure that the list still holds the
    // shifted ones afterwards.
    for (std::size_t i = 0; i < shown.size(); ++i)
      EXPECT_EQ(std::get<3>(Rows(store_.FDayList)[i]), std::get<3>(shown[i])) << "the day list keeps what it shows";

    TDayList back;
    store_.ReadD(channel, back, tuesday_);
    // ReadD gives file order, whereas the rows in shown came from a sorted list, so the two
    // compare only after this sort.
    back.Sort();
    std::vector<Row> expected = shown;
    std::get<6>(expected[morning]) = 1;
    std::get<6>(expected[marked]) = -1;
    EXPECT_EQ(Rows(back), expected);

    const std::string file = std::string("Data/Default/08.01.2001/") + (channel == 1 ? "vkt.vdg" : "sh.vdg");
    const plat::TIniFile ini(file);
    EXPECT_EQ(ini.ReadString("09.01.2001", "07:00", ""), U("{1}Утро|Notes with | bar"));
    EXPECT_EQ(ini.ReadString("09.01.2001", "23:30-00:30", ""), "Night show");
    EXPECT_EQ(ini.ReadString("09.01.2001", "08:00", ""), "A\\|B|C");
    EXPECT_EQ(ini.ReadString("09.01.2001", "11:00", ""), "Mark|n");
    // The list holds this title cut at 10 characters, with the rest in the notes. The file has to
    // keep the whole title, and the two times have to stay one line.
    EXPECT_EQ(ini.ReadString("09.01.2001", "13:00,14:00", ""), "A rather long title that the panel breaks|Notes");
    EXPECT_EQ(ini.ReadString("09.01.2001", "xx,12:00", ""), "Unparsed");
    EXPECT_EQ(ini.ReadString("09.01.2001", "10:00,yy", ""), "Partly");
    // ReadString would give the same empty text for a missing key, so the key itself is asked for.
    EXPECT_TRUE(ini.ValueExists("09.01.2001", "09:00"));
    EXPECT_EQ(ini.ReadString("09.01.2001", "", ""), "No key");
    EXPECT_NE(Get(file).find("; a note in the day\r\n"), std::string::npos);
    EXPECT_EQ(ini.ReadSection("08.01.2001"), (std::vector<std::string>{"10:00"}));
    EXPECT_EQ(ini.ReadString("10.01.2001", "12:00", ""), "Later day");
    // Only the two marked entries changed; every other line, key and value, is as it was.
    std::string expectedText = before;
    expectedText.replace(expectedText.find("07:00="), 6, "07:00={1}");
    // Level -1 is stored as no mark at all, so the braces go away together with the digit.
    expectedText.replace(expectedText.find("11:00={2}"), 9, "11:00=");
    EXPECT_EQ(Get(file), expectedText);
    // The other days stay as they were, and where they were.
    const std::string text = Get(file);
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(text.rfind("[08.01.2001]\r\n10:00=Other day\r\n[09.01.2001]\r\n", 0), 0u);
    EXPECT_EQ(text.substr(text.find("[10.01.2001]")), "[10.01.2001]\r\n12:00=Later day\r\n");
  }
}

// A title break short enough to cut through the favourite mark leaves it unread; writing the
// day back must still keep it in the file.
TEST_F(DayListTest, AMarkTheTitleBreakCutThroughIsKeptOnWriteBack) {
  Ini.NoteInfo.BreakTitle = true;
  Ini.NoteInfo.LengthTitle = 2;
  Put("Data/Default/08.01.2001/vkt.vdg", "[09.01.2001]\r\n07:00={1}Film\r\n08:00={2}News today\r\n");
  store_.ReadData(1, tuesday_);
  ASSERT_EQ(store_.FDayList.Count(), 2u);
  // The cut leaves "{" as the title, so the level reads as -1 although the file says {1}. Here -1
  // does not mean that the user took the mark away, and writing it as such would erase the mark.
  EXPECT_EQ(store_.FDayList.Data(0).FFavorite, -1);
  EXPECT_EQ(store_.FDayList.Data(0).FTitle, "{");
  ASSERT_EQ(store_.WriteD(1, tuesday_), TWriteResult::Written);
  EXPECT_EQ(Get("Data/Default/08.01.2001/vkt.vdg"), "[09.01.2001]\r\n07:00={1}Film\r\n08:00={2}News today\r\n");

  // A mark the break leaves whole is read, and replaced when the level changes.
  Ini.NoteInfo.LengthTitle = 4;
  store_.ReadData(1, tuesday_);
  ASSERT_EQ(store_.FDayList.Count(), 2u);
  EXPECT_EQ(store_.FDayList.Data(1).FFavorite, 2);
  store_.FDayList.Data(1).FFavorite = 0;
  ASSERT_EQ(store_.WriteD(1, tuesday_), TWriteResult::Written);
  EXPECT_EQ(Get("Data/Default/08.01.2001/vkt.vdg"), "[09.01.2001]\r\n07:00={1}Film\r\n08:00={0}News today\r\n");
}

TEST_F(DayListTest, ProgrammesWithoutAStoredFormAreWrittenSoTheyReadBack) {
  // The week folder has to exist before the write, since WriteD makes none. The file itself may be
  // empty: the day's section is added.
  Put("Data/Default/08.01.2001/vkt.vdg", "");
  // Built by hand and not by AddData, so there is no stored key or value to reuse. The key has to
  // come from FTimeText, with its en dash turned back into a hyphen.
  auto data = std::make_unique<TData>();
  data->FChannel = 1;
  data->FBegin = 600;
  data->FTimeText = U("10:00–11:00");
  // Both special characters matter here. The bar must be escaped or it would start the notes, and
  // the final backslash must not join the separator behind it, which would then read as an escaped
  // bar and pull the notes into the title.
  data->FTitle = "Pipe|in title\\";
  data->FNotes = "notes";
  data->FFavorite = 0;
  store_.FDayList.Add(std::move(data));
  ASSERT_EQ(store_.WriteD(1, tuesday_), TWriteResult::Written);

  TDayList back;
  store_.ReadD(1, back, tuesday_);
  ASSERT_EQ(back.Count(), 1u);
  EXPECT_EQ(Shown(back.Data(0)), "10:00–11:00");
  EXPECT_EQ(back.Data(0).FTitle, "Pipe|in title\\");
  EXPECT_EQ(back.Data(0).FNotes, "notes");
  EXPECT_EQ(back.Data(0).FFavorite, 0);
}

TEST_F(DayListTest, AShiftThatBringsAnEndToMinuteZeroStillWritesTheEnd) {
  channels_[2].channel.FTimeShift = -600;
  Put("Data/Default/08.01.2001/sh.vdg", "[09.01.2001]\r\n09:00-10:00=X\r\n");
  store_.ReadData(2, tuesday_);
  ASSERT_EQ(store_.FDayList.Count(), 1u);
  // 10:00 is 600, and 600 - 600 = 0, the same value that marks a missing end. The write must not
  // judge by this number alone, or the key would shrink to 09:00.
  EXPECT_EQ(store_.FDayList.Data(0).FEnd, 0);
  ASSERT_EQ(store_.WriteD(2, tuesday_), TWriteResult::Written);
  const plat::TIniFile ini("Data/Default/08.01.2001/sh.vdg");
  EXPECT_EQ(ini.ReadSection("09.01.2001"), (std::vector<std::string>{"09:00-10:00"}));
}

TEST_F(DayListTest, AFailedWriteLeavesTheOldFileAndSaysSo) {
  const std::string before = "[09.01.2001]\r\n07:00=Утро\r\n";
  Put("Data/Default/08.01.2001/vkt.vdg", before);
  store_.ReadData(1, tuesday_);
  ASSERT_EQ(store_.FDayList.Count(), 1u);
  store_.FDayList.Data(0).FFavorite = 2;

  // Returning false stops the write just before the new file is renamed over the old one. The hook
  // is shared state, so it is cleared right after the call and before the checks.
  plat::SetBeforeRenameHook([](const fs::path&, const fs::path&) { return false; });
  const TWriteResult failed = store_.WriteD(1, tuesday_);
  plat::SetBeforeRenameHook(nullptr);
  EXPECT_EQ(failed, TWriteResult::WriteFailed);
  EXPECT_EQ(Get("Data/Default/08.01.2001/vkt.vdg"), before);

  if (::geteuid() != 0) {  // the superuser writes into read-only folders all the same
    const fs::path folder = dir_ / "work/Data/Default/08.01.2001";
    // Without the write permission no file can be made in the folder. Full rights come back at
    // once because the end of this test writes here again.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    const TWriteResult readOnly = store_.WriteD(1, tuesday_);
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(readOnly, TWriteResult::WriteFailed);
    EXPECT_EQ(Get("Data/Default/08.01.2001/vkt.vdg"), before);
  }

  // No week folder at all: nothing is made, and the failure is the result.
  EXPECT_EQ(store_.WriteD(1, plat::EncodeDate(2001, 1, 16)), TWriteResult::WriteFailed);
  EXPECT_FALSE(Exists("Data/Default/15.01.2001"));

  EXPECT_EQ(store_.WriteD(4, tuesday_), TWriteResult::UnusableFileName);
  EXPECT_FALSE(Exists("Data/Default/outside.vdg"));
  // The entry for all channels has no file of its own, so WriteD refuses it; WriteData is the call
  // that accepts 0. Channel 6 is one past the last.
  EXPECT_EQ(store_.WriteD(0, tuesday_), TWriteResult::NoSuchChannel);
  EXPECT_EQ(store_.WriteD(6, tuesday_), TWriteResult::NoSuchChannel);

  // The level set before the failed writes is still in the list, so a later attempt stores it.
  EXPECT_EQ(store_.WriteData(1, tuesday_), TWriteResult::Written);
  EXPECT_EQ(Get("Data/Default/08.01.2001/vkt.vdg"), "[09.01.2001]\r\n07:00={2}Утро\r\n");
}

TEST_F(DayListTest, AllChannelsViewWritesEveryChannelThatIsShown) {
  Put("Data/Default/08.01.2001/vkt.vdg", "[09.01.2001]\r\n07:00=A\r\n");
  Put("Data/Default/08.01.2001/sh.vdg", "[09.01.2001]\r\n08:00=B\r\n");
  Put("Data/Default/08.01.2001/ign.vdg", "[09.01.2001]\r\n09:00=C\r\n");
  store_.ReadData(0, tuesday_);
  ASSERT_EQ(store_.FDayList.Count(), 2u);
  for (std::size_t i = 0; i < 2; ++i) store_.FDayList.Data(i).FFavorite = 0;
  EXPECT_EQ(store_.WriteData(0, tuesday_), TWriteResult::Written);
  EXPECT_EQ(Get("Data/Default/08.01.2001/vkt.vdg"), "[09.01.2001]\r\n07:00={0}A\r\n");
  EXPECT_EQ(Get("Data/Default/08.01.2001/sh.vdg"), "[09.01.2001]\r\n08:00={0}B\r\n");
  // The ignored channel was not read into the list. Its file must be left alone and not be written
  // as a day without programmes.
  EXPECT_EQ(Get("Data/Default/08.01.2001/ign.vdg"), "[09.01.2001]\r\n09:00=C\r\n");
}

// Sorting orders by start minute and keeps programmes of equal minutes in list order, for
// a day's usual minutes and for shifts that carry a programme far outside the day.
TEST(DayListSort, ByMinuteKeepingTheOrderOfEqualMinutes) {
  // Repeated minutes test the order of equals. The third row runs from the smallest to the largest
  // int, where comparing by subtraction would overflow.
  const std::vector<std::vector<int>> cases = {
      {1470, 360, 1470, 720, 360, 1439, 1440, 720},
      {5, 5, 5},
      {std::numeric_limits<int>::max(), 360, std::numeric_limits<int>::min(), 360, -40, 2000000, -40},
  };
  for (const std::vector<int>& minutes : cases) {
    TDayList list;
    for (std::size_t i = 0; i < minutes.size(); ++i) {
      auto d = std::make_unique<TData>();
      d->FBegin = minutes[i];
      // The title records the place in which the programme was added, which tells apart programmes
      // with equal minutes.
      d->FTitle = std::to_string(i);
      list.Add(std::move(d));
    }
    list.Sort();
    std::vector<std::pair<int, int>> expected;
    for (std::size_t i = 0; i < minutes.size(); ++i) expected.emplace_back(minutes[i], static_cast<int>(i));
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::pair<int, int>> got;
    for (std::size_t i = 0; i < list.Count(); ++i) got.emplace_back(list.Entry(i).minute, std::stoi(list.Data(i).FTitle));
    EXPECT_EQ(got, expected);
  }
}

TEST(ChannelNames, IndexOfChannelIgnoresCaseAndCountsTheAllChannelsEntry) {
  // Two names differ only in case, and the first one wins. A name has to match in full: "Fil" does
  // not find "Film".
  TChannelList list{Channel("[Все каналы]", ""), Channel("ВКТ", "a"), Channel("вкт", "b"), Channel("Film", "c")};
  EXPECT_EQ(IndexOfChannel(list, U("[все каналы]")), 0);
  EXPECT_EQ(IndexOfChannel(list, U("вКт")), 1);
  EXPECT_EQ(IndexOfChannel(list, "FILM"), 3);
  EXPECT_EQ(IndexOfChannel(list, "Fil"), -1);
  EXPECT_EQ(IndexOfChannel({}, "x"), -1);
}

TEST(ChannelNames, IsChannelByNameOrSynonym) {
  // Synonyms are parted by semicolons. The literal \\; is a backslash and a semicolon, so the last
  // synonym is ";semi" and not the end of one and the start of another.
  TChannelList list{Channel("[Все каналы]", ""), Channel("ВКТ", "a", 0, false, "Вершина;7 волна; \\;semi"),
                    Channel("", "b", 0, false, "")};
  const std::vector<std::string> lines{U("  *ВКТ (Москва)"), U("Вершина ТВ"), U("7 ВОЛНА"), U("Новости"), U("ВЕРШ"),
                                       "x;semi"};
  struct Case {
    int mode;
    int channel;
    int line;
    bool match;
  };
  const Case cases[] = {
      {1, 1, 0, true},  {2, 1, 0, true},   // the cleaned line starts with the name
      {1, 1, 1, true},  {2, 1, 1, true},   // through the synonym
      {1, 1, 2, true},  {2, 1, 2, true},   // ignoring case
      {1, 1, 3, false}, {2, 1, 3, false},
      {2, 1, 4, false},                    // shorter than the name
      {1, 1, 5, true},                     // an escaped ";" belongs to the synonym
      {3, 1, 0, false},                    // no such mode
      {1, 2, 3, false}, {2, 2, 3, true},   // an empty name: never in mode 1, always in mode 2
      {1, 1, 6, false}, {1, 1, -1, false}, {1, 3, 0, false}, {1, -1, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsChannel(list, c.mode, c.channel, lines, c.line), c.match)
        << "mode " << c.mode << " channel " << c.channel << " line " << c.line;
}
