// The reminder list and its file, the alert queue, the timer's minutes, the favourite alerts
// and the proposals for a programme, without windows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Dates.h"
#include "Paths.h"
#include "ProgramFolder.h"
#include "RemindTimer.h"
#include "Reminders.h"
#include "Settings.h"
#include "Text1251.h"
#include "TextFile.h"

namespace fs = std::filesystem;

namespace {

// Every date is in 2024 and in March unless a month is given, so At(13, 8, 0) is Wednesday
// 13.03.2024 08:00. The month comes last so that it can be left out; At(1, 4, 0, 4) is 1 April,
// 04:00.
TDateTime At(int day, int hour, int minute, int month = 3) {
  return plat::EncodeDate(2024, month, day) + plat::EncodeTime(hour, minute);
}

// One moment fills both the date and the time field, whatever the kind; a daily or weekday
// reminder is then expected to ignore the date. Days of the week count from Monday as 0, so 6 is
// Sunday. The favourite level -1 stands for none, the same value the reader gives when the file
// has no Favorit key.
std::unique_ptr<TReminder> Reminder(int kind, TDateTime moment, std::string_view text, int dayOfWeek = 0) {
  auto r = std::make_unique<TReminder>();
  r->FKind = kind;
  r->FDate = plat::DatePart(moment);
  r->FTime = plat::TimePart(moment);
  r->FDayOfWeek = dayOfWeek;
  r->FText = W(text);
  r->FFavorite = -1;
  return r;
}

std::vector<std::string> Texts(const TRemindList& list) {
  std::vector<std::string> texts;
  for (int i = 0; i < list.Count(); ++i) texts.push_back(U8(list.Item(i).FText));
  return texts;
}

// Keeps the order of the effects and leaves out sounds and launches, so a test can compare who
// alerted, and in what order, without listing everything else a reminder does.
std::vector<TRemindId> Alerts(const std::vector<TRemindEffect>& effects) {
  std::vector<TRemindId> ids;
  for (const TRemindEffect& e : effects)
    if (e.kind == TRemindEffect::Kind::Alert) ids.push_back(e.Id);
  return ids;
}

// The start is a minute of the programme day and may pass 1440 for the hours after midnight: 1443
// keeps FBegin at 1443 while the clock time shown becomes 1443 % 1440 = 3, that is 00:03. Day 2 is
// the Wednesday, 13 March, in the week the proposal test uses.
TData Programme(int begin, std::string_view title, int favorLevel, int channel = 1) {
  TData d;
  d.FBegin = begin;
  d.FTime = MinutesToTime(begin % 1440);
  d.FTitle = W(title);
  d.FFavorite = favorLevel;
  d.FFavorLevel = favorLevel;
  d.FChannel = channel;
  d.FDay = 2;
  return d;
}

}  // namespace

// These tests count on the data folder named by Ini being Data/Default of the test's program
// folder, and on a fixed plat::Now(): whether a one-time entry is still ahead depends on it.
class RemindFileTest : public ProgramFolderTest {};

TEST_F(RemindFileTest, HandWrittenFileIsReadAsStoredAndBadOrPastEntriesAreDropped) {
  // Now is Wednesday 13.03.2024 12:10.
  WriteText("Data/Default/reminder.rml",
            "[Вчера]\nType=1\nTime=12:00\nDate=12.03.2024\nText=вчерашнее\n"
            "[Минуту назад]\nType=1\nTime=12:09\nDate=13.03.2024\nText=минуту назад\n"
            "[Сейчас]\nTYPE=1\ntime=12:10\nDate=13.03.2024\nText=сейчас\n"
            "[Завтра]\nType=1\nTime=08:05\nDate=14.03.2024\nText=Две|строки\nSound=Sounds\\ding.wav\nFavorit=1\n"
            "[Полночь]\nType=2\nTime=00:00\nText=каждый день\nLaunch=\n"
            "[Воскресенье]\nType=3\nTime=7:30\nDayOfWeek=6\nText=по воскресеньям\n"
            "[Без типа и даты]\nTime=13:00\nText=нет даты\n"
            "[Пустой текст]\nType=2\nTime=13:00\nText=\n"
            "[Без времени]\nType=2\nText=без времени\n"
            "[Плохое время]\nType=2\nTime=25:00\nText=плохое время\n"
            "[Неизвестный тип]\nType=7\nTime=13:00\nText=тип семь\n"
            "[Плохой день]\nType=3\nTime=13:00\nDayOfWeek=9\nText=день девять\n");
  // Four of the twelve sections survive. The one-time entry of 12:10 stays because its minute is
  // the current one, while 12:09 is already past. Its keys, TYPE and time, also show that case
  // does not matter in key names.
  const auto read = ReadRemindFile(RemindFileName(Ini.DirOfData), plat::Now());
  ASSERT_EQ(read.size(), 4u);
  EXPECT_EQ(U8(read[0]->FText), "сейчас");
  // A text takes a single line in the file, so the bar stands for a line break and comes back as
  // CR LF.
  EXPECT_EQ(U8(read[1]->FText), "Две\r\nстроки");
  EXPECT_EQ(read[1]->FDate, plat::EncodeDate(2024, 3, 14));
  EXPECT_EQ(RemindTimeText(read[1]->FTime), "08:05");
  EXPECT_TRUE(read[1]->FSound);
  EXPECT_EQ(read[1]->FSoundFile, "Sounds\\ding.wav");
  EXPECT_FALSE(read[1]->FLaunch);
  EXPECT_EQ(read[1]->FFavorite, 1);
  // The key's presence, not its value, switches the launch on.
  EXPECT_TRUE(read[2]->FLaunch);
  EXPECT_EQ(read[2]->FLaunchFile, "");
  EXPECT_EQ(read[2]->FFavorite, -1);
  EXPECT_EQ(RemindTimeText(read[2]->FTime), "00:00");
  // The hour may have one digit, as in 7:30, and day 6 is the highest accepted; the entry with day
  // 9 is gone from the list.
  EXPECT_EQ(read[3]->FKind, 3);
  EXPECT_EQ(read[3]->FDayOfWeek, 6);
  // Dropped entries stay on disk until the list is saved.
  EXPECT_NE(ReadText("Data/Default/reminder.rml").find("тип семь"), std::string::npos);
}

TEST_F(RemindFileTest, WrittenFileReadsBackToTheSameListWithSectionsRenumbered) {
  TRemindList list;
  list.Add(Reminder(1, At(14, 9, 0), "Раз\r\nи два"));
  auto daily = Reminder(2, At(13, 0, 0), "Полночь");
  daily->FSound = true;
  daily->FSoundFile = W("Sounds\\звон.wav");
  list.Add(std::move(daily));
  auto weekly = Reminder(3, At(13, 18, 45), "Суббота", 5);
  weekly->FLaunch = true;
  weekly->FLaunchFile = "run-me.sh - -x";
  weekly->FFavorite = 2;
  list.Add(std::move(weekly));
  const std::string file = RemindFileName(Ini.DirOfData);
  fs::create_directories(ProgramFolder() / "Data/Default");
  ASSERT_TRUE(WriteRemindFile(file, list));

  // Each kind writes just the keys it uses: a date for one-time entries, a day for weekday ones,
  // and Sound or Launch only when switched on, since the presence of the key is what switches it
  // on at the next reading. Favorit is written even when it is -1. Section names are numbered from
  // 1 in list order.
  EXPECT_EQ(ReadText("Data/Default/reminder.rml"),
            "[Reminder1]\nType=1\nTime=09:00\nDate=14.03.2024\nText=Раз|и два\nFavorit=-1\n"
            "[Reminder2]\nType=2\nTime=00:00\nText=Полночь\nSound=Sounds\\звон.wav\nFavorit=-1\n"
            "[Reminder3]\nType=3\nTime=18:45\nDayOfWeek=5\nText=Суббота\nLaunch=run-me.sh - -x\nFavorit=2\n");
  // The comparison above is made with bare line feeds, so the CR LF ends that the file has on disk
  // need a look at its raw bytes.
  const std::string raw = *plat::ReadWholeFile(std::string_view(file));
  EXPECT_NE(raw.find("\r\n"), std::string::npos);

  const auto back = ReadRemindFile(file, plat::Now());
  ASSERT_EQ(back.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const TReminder& a = list.Item(i);
    const TReminder& b = *back[static_cast<std::size_t>(i)];
    EXPECT_EQ(a.FKind, b.FKind);
    EXPECT_EQ(RemindTimeText(a.FTime), RemindTimeText(b.FTime));
    // Reminder() gives every entry a date, but the file holds one for kind 1 only; comparing it
    // for the other kinds would fail without anything being lost. The same goes for the day of the
    // week below.
    if (a.FKind == 1) {
      EXPECT_EQ(a.FDate, b.FDate);
    }
    if (a.FKind == 3) {
      EXPECT_EQ(a.FDayOfWeek, b.FDayOfWeek);
    }
    EXPECT_EQ(a.FText, b.FText);
    EXPECT_EQ(a.FSound, b.FSound);
    EXPECT_EQ(a.FSoundFile, b.FSoundFile);
    EXPECT_EQ(a.FLaunch, b.FLaunch);
    EXPECT_EQ(a.FLaunchFile, b.FLaunchFile);
    EXPECT_EQ(a.FFavorite, b.FFavorite);
  }
}

// The file's reader takes one pair of enclosing quotes and the end blanks from a value: texts
// and paths that have them are written so that they come back as typed.
TEST_F(RemindFileTest, QuotedAndBlankEdgedTextsReadBackAsTyped) {
  // Each text is a trap for a reader that strips quotes and blanks. Written bare, \"а\" и \"б\"
  // would lose its outer two quotes although they are not a pair, and three quotes in a row would
  // shrink to one. A quote at one end only is not a pair and must survive too.
  const char* const texts[] = {"\"Матч\"", "''", "'Кино'", "\"\"\"", "  с отступом ", "\"начало", "конец'",
                               "\"а\" и \"б\"", "обычный"};
  TRemindList list;
  for (const char* text : texts) {
    auto r = Reminder(2, At(13, 21, 0), text);
    r->FLaunch = true;
    r->FLaunchFile = W(text);
    list.Add(std::move(r));
  }
  const std::string file = RemindFileName(Ini.DirOfData);
  fs::create_directories(ProgramFolder() / "Data/Default");
  ASSERT_TRUE(WriteRemindFile(file, list));
  // The text with its own quotes gets a second pair: the reader takes the outer one off and leaves
  // \"Матч\". A text that needs no protection is written bare, as the next check shows.
  EXPECT_NE(ReadText("Data/Default/reminder.rml").find("Text=\"\"Матч\"\"\n"), std::string::npos);
  EXPECT_NE(ReadText("Data/Default/reminder.rml").find("Text=обычный\n"), std::string::npos);
  const auto back = ReadRemindFile(file, plat::Now());
  ASSERT_EQ(back.size(), std::size(texts));
  for (std::size_t i = 0; i < back.size(); ++i) {
    EXPECT_EQ(U8(back[i]->FText), texts[i]);
    EXPECT_EQ(U8(back[i]->FLaunchFile), texts[i]);
  }

  // A file written before still reads as it did.
  WriteText("Data/Default/reminder.rml", "[R]\nType=2\nTime=10:00\nText=\"Старый\"\nLaunch='tool.sh'\n");
  // Here the quotes are the file's own, single or double, and are stripped. Extra quoting belongs
  // to the writer; changing the reader instead would alter what existing files mean.
  const auto old = ReadRemindFile(file, plat::Now());
  ASSERT_EQ(old.size(), 1u);
  EXPECT_EQ(U8(old[0]->FText), "Старый");
  EXPECT_EQ(old[0]->FLaunchFile, "tool.sh");
}

TEST_F(RemindFileTest, EmptyListRemovesTheFileAndAFailedWriteKeepsTheOldOne) {
  const std::string file = RemindFileName(Ini.DirOfData);
  WriteText("Data/Default/reminder.rml", "[R]\nType=2\nTime=10:00\nText=старое\n");
  // An empty list is stored as no file at all, so success here means that the old file has been
  // removed.
  TRemindList empty;
  ASSERT_TRUE(WriteRemindFile(file, empty));
  EXPECT_FALSE(plat::FileExists(file));

  // A link in the file's place is replaced, never written through.
  WriteText("Data/Default/other.txt", "чужой файл\n");
  fs::create_symlink("other.txt", ProgramFolder() / "Data/Default/reminder.rml");
  TRemindList list;
  // The list needs an entry, otherwise the write would take the path that removes the file and the
  // replacing of the link would not be tried.
  list.Add(Reminder(2, At(13, 10, 0), "новое"));
  ASSERT_TRUE(WriteRemindFile(file, list));
  EXPECT_FALSE(fs::is_symlink(ProgramFolder() / "Data/Default/reminder.rml"));
  EXPECT_EQ(ReadText("Data/Default/other.txt"), "чужой файл\n");

  // A place that cannot take the file (a folder stands there, with a file of its own): the
  // write fails and whatever stood there stays.
  fs::remove(ProgramFolder() / "Data/Default/reminder.rml");
  fs::create_directories(ProgramFolder() / "Data/Default/reminder.rml");
  // The file inside keeps the folder from being empty, so a plain remove cannot clear it out of
  // the way and let the write succeed.
  WriteText("Data/Default/reminder.rml/keep.txt", "остаётся\n");
  list.Add(Reminder(2, At(13, 11, 0), "ещё"));
  EXPECT_FALSE(WriteRemindFile(file, list));
  EXPECT_EQ(ReadText("Data/Default/reminder.rml/keep.txt"), "остаётся\n");
}

TEST_F(RemindFileTest, ThousandsOfEntriesWithJunkAreReadWithoutHanging) {
  std::string text;
  // The remainders mix good and bad values. Entry 3 is a weekday reminder at 3:15 on day 3 and is
  // kept; entry 8 is one on day 8 and is dropped; entry 7 is daily, so its day 7 does not matter;
  // entry 26 has hour 26 and is dropped. The date lies a week ahead, so no one-time entry is lost
  // for being past.
  for (int i = 0; i < 5000; ++i) {
    text += "[R" + std::to_string(i) + "]\nType=" + std::to_string(i % 5) + "\nTime=" + std::to_string(i % 30) +
            ":15\nDayOfWeek=" + std::to_string(i % 9) + "\nDate=20.03.2024\nText=запись " + std::to_string(i) + "\n";
  }
  WriteText("Data/Default/reminder.rml", text);
  const auto read = ReadRemindFile(RemindFileName(Ini.DirOfData), plat::Now());
  // Types 0 and 4 are dropped, so are hours 24..29 and weekday reminders on days 7 and 8.
  std::size_t expected = 0;
  // The count is worked out from the rules and not from the reader, so an entry wrongly kept or
  // wrongly dropped shows up as a difference.
  for (int i = 0; i < 5000; ++i) {
    const int kind = i % 5;
    const bool ok = kind >= 1 && kind <= 3 && i % 30 < 24 && (kind != 3 || i % 9 <= 6);
    expected += ok ? 1 : 0;
  }
  EXPECT_EQ(read.size(), expected);
}

TEST(RemindListTest, IdsStayWithTheirEntriesWhenEarlierOnesGo) {
  TRemindList list;
  const TRemindId a = list.Add(Reminder(2, At(13, 8, 0), "первое"));
  const TRemindId b = list.Add(Reminder(2, At(13, 9, 0), "второе"));
  const TRemindId c = list.Add(Reminder(2, At(13, 10, 0), "третье"));
  // A null reminder is refused with 0 and takes no place in the list: the fourth entry later lands
  // at index 2, right after the two that remain.
  EXPECT_EQ(list.Add(nullptr), 0);
  // Delete takes an index, not an id, and moves the later entries down. An index kept from before
  // a deletion may point to another entry, so the id has to be looked up again each time.
  list.Delete(list.IndexOf(a));
  EXPECT_EQ(list.IndexOf(a), -1);
  EXPECT_EQ(list.Find(a), nullptr);
  EXPECT_EQ(U8(list.Find(b)->FText), "второе");
  EXPECT_EQ(list.IndexOf(c), 1);
  // A new entry never takes an id that was used before.
  const TRemindId d = list.Add(Reminder(2, At(13, 11, 0), "четвёртое"));
  EXPECT_NE(d, a);
  EXPECT_EQ(list.IndexOf(d), 2);
}

TEST(RemindListTest, AlertQueueFollowsIdsAndMarksOnlyOneTimeEntriesDone) {
  TRemindList list;
  const TRemindId once = list.Add(Reminder(1, At(13, 10, 0), "разовое"), kMarkFired);
  const TRemindId daily = list.Add(Reminder(2, At(13, 10, 0), "ежедневное"), kMarkFired);
  const TRemindId putOff = list.Add(Reminder(1, At(13, 10, 0), "отложенное"), kMarkFired);
  TAlertQueue queue;
  queue.Push(once);
  queue.Push(daily);
  queue.Push(putOff);

  // Choice 0 is five minutes, counted from 10:03 and not from the reminder's 10:00, hence 10:08. A
  // one-time entry is moved itself, so its own id comes back. Its alert stays last in the queue
  // until CloseLast takes it off.
  EXPECT_EQ(queue.PutOffLast(list, 0, At(13, 10, 3)), putOff);
  EXPECT_EQ(list.Mark(list.IndexOf(putOff)), "*");
  EXPECT_EQ(RemindTimeText(list.Find(putOff)->FTime), "10:08");
  // False tells that other alerts are still waiting; true, further down, that the queue is empty.
  // Closing must not turn the put-off mark into done, or RemarkDel would delete the reminder that
  // was just moved.
  EXPECT_FALSE(queue.CloseLast(list));
  EXPECT_EQ(list.Mark(list.IndexOf(putOff)), "*");

  // The entry before the one on show goes: the queue still shows the right one.
  list.Delete(list.IndexOf(once));
  // Deleting from the list does not touch the queue, so the alert of the deleted entry is taken
  // out separately.
  EXPECT_TRUE(queue.Remove(once));
  EXPECT_EQ(queue.Last(), daily);
  EXPECT_TRUE(queue.CloseLast(list));
  EXPECT_EQ(list.Mark(list.IndexOf(daily)), "+");

  // The put-off entry loses its mark and can fire again; nothing was marked done, so no ids are
  // returned.
  const std::vector<TRemindId> removed = list.RemarkDel();
  EXPECT_TRUE(removed.empty());
  EXPECT_EQ(list.Mark(list.IndexOf(putOff)), "");

  // Closing an alert whose entry is gone changes nothing else.
  queue.Push(12345);
  EXPECT_TRUE(queue.CloseLast(list));
  EXPECT_EQ(list.Count(), 2);
}

TEST(RemindListTest, RemarkDelRemovesDoneEntriesAndArmsPutOffOnes) {
  TRemindList list;
  const TRemindId done1 = list.Add(Reminder(1, At(13, 8, 0), "a"), kMarkDone);
  list.Add(Reminder(1, At(13, 9, 0), "b"), kMarkPutOff);
  const TRemindId done2 = list.Add(Reminder(1, At(13, 9, 0), "c"), kMarkDone);
  list.Add(Reminder(2, At(13, 9, 0), "d"), kMarkFired);
  // The ids come back in list order, and the entries between the removed ones must not be skipped
  // as the indices move. A fired daily entry keeps its mark here; it is not this call that arms it
  // for the next day.
  EXPECT_EQ(list.RemarkDel(), (std::vector<TRemindId>{done1, done2}));
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"b", "d"}));
  EXPECT_EQ(list.Mark(0), "");
  EXPECT_EQ(list.Mark(1), "+");
}

TEST(RemindTextsTest, ColumnsMenuCaptionsAndTriggerLines) {
  // The last two cases stand on either side of the menu's limit: a text of 31 characters is cut to
  // 30 and gets three dots, one of exactly 30 stays whole. The list column never shortens. A line
  // break becomes two blanks, one for each of its characters.
  struct Case {
    int kind;
    int dayOfWeek;
    const char* text;
    const char* kindColumn;
    const char* dateColumn;
    const char* textColumn;
    const char* menu;
    const char* trigger;
  } cases[] = {
      {1, 0, "Раз", "Единожды", "14.03.2024", "Раз", "[07:05 14.03.2024] Раз",
       "Включение напоминания: 14.03.2024 07:05"},
      {2, 0, "Две\r\nстроки", "Каждый день", "", "Две  строки", "[07:05] Две  строки",
       "Включение напоминания: каждый день в 07:05"},
      {3, 4, "Пятница", "Только пятница", "", "Пятница", "[07:05] Пятница",
       "Включение напоминания: пятница 07:05"},
      {2, 0, "1234567890123456789012345678901", "Каждый день", "", "1234567890123456789012345678901",
       "[07:05] 123456789012345678901234567890...", "Включение напоминания: каждый день в 07:05"},
      {2, 0, "123456789012345678901234567890", "Каждый день", "", "123456789012345678901234567890",
       "[07:05] 123456789012345678901234567890", "Включение напоминания: каждый день в 07:05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto r = Reminder(c.kind, At(14, 7, 5), c.text, c.dayOfWeek);
    EXPECT_EQ(U8(RemindKindText(*r)), c.kindColumn);
    EXPECT_EQ(U8(RemindDateColumn(*r)), c.dateColumn);
    EXPECT_EQ(U8(RemindTextColumn(*r)), c.textColumn);
    EXPECT_EQ(U8(RemindMenuCaption(*r)), c.menu);
    EXPECT_EQ(U8(TriggerLine(*r)), c.trigger);
  }
  EXPECT_EQ(TriggerColor(0), 0xFFFF00);
  EXPECT_EQ(TriggerColor(1), 0x00FF00);
  EXPECT_EQ(TriggerColor(2), 0xFF00FF);
  EXPECT_EQ(TriggerColor(-1), -1);
}

// The new moment counts from the minute the user chooses, whatever the reminder's own time.
TEST(RemindTextsTest, PutOffCountsFromTheMomentChosen) {
  // Choices 0 to 10 are steps of five minutes, so 10 means 55; 11 begins the hours, 15 the days,
  // and 20, two weeks, is the last. Seconds are dropped: 10:20:40 plus five minutes gives 10:25.
  // The other cases carry the result over midnight and over the end of the month.
  struct Case {
    int choice;
    TDateTime chosen;
    TDateTime to;
    const char* caption;
  } cases[] = {
      {0, At(13, 10, 20) + 40.0 / 86400, At(13, 10, 25), "5 минут"},
      {10, At(13, 23, 30), At(14, 0, 25), "55 минут"},
      {11, At(13, 23, 30), At(14, 0, 30), "1 час"},
      {14, At(31, 20, 0), At(1, 4, 0, 4), "8 часов"},
      {15, At(13, 8, 15), At(14, 8, 15), "1 день"},
      {19, At(28, 8, 0), At(4, 8, 0, 4), "1 неделю"},
      {20, At(13, 8, 0), At(27, 8, 0), "2 недели"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    auto r = Reminder(1, At(10, 7, 0), "x");
    PutOff(*r, c.choice, c.chosen);
    // The moments are sums of fractions of a day, so they are compared as the texts the user sees
    // and not as numbers that may differ in their last bits.
    EXPECT_EQ(RemindDateText(r->FDate) + " " + RemindTimeText(r->FTime),
              RemindDateText(plat::DatePart(c.to)) + " " + RemindTimeText(plat::TimePart(c.to)));
    EXPECT_EQ(U8(RemindAgainCaption(c.choice)), c.caption);
  }
  EXPECT_EQ(RemindAgainCaption(21), "");
  auto unchanged = Reminder(1, At(10, 7, 0), "x");
  // A choice past the end of the list has no caption and must leave the reminder as it was.
  PutOff(*unchanged, 21, At(13, 8, 0));
  EXPECT_EQ(RemindTimeText(unchanged->FTime), "07:00");
}

TEST(RemindListTest, PuttingOffARepeatingReminderMakesAOneTimeCopy) {
  for (const int kind : {2, 3}) {
    SCOPED_TRACE(kind);
    TRemindList list;
    auto daily = Reminder(kind, At(13, 8, 0), "зарядка", 2);
    daily->FSound = true;
    daily->FSoundFile = "bell.wav";
    const TRemindId id = list.Add(std::move(daily), kMarkFired);
    TAlertQueue queue;
    queue.Push(id);
    // Choice 1 is ten minutes, so 08:02 gives 08:12. Moving the repeating entry itself would shift
    // it for every later day; the new id belongs to a separate one-time entry, which keeps text
    // and sound. The queue still holds the original's alert, which CloseLast closes below.
    const TRemindId copy = queue.PutOffLast(list, 1, At(13, 8, 2));
    ASSERT_NE(copy, id);
    ASSERT_NE(list.Find(copy), nullptr);
    EXPECT_EQ(list.Find(copy)->FKind, 1);
    EXPECT_EQ(RemindDateText(list.Find(copy)->FDate) + " " + RemindTimeText(list.Find(copy)->FTime),
              "13.03.2024 08:12");
    EXPECT_EQ(U8(list.Find(copy)->FText), "зарядка");
    EXPECT_EQ(list.Find(copy)->FSoundFile, "bell.wav");
    EXPECT_EQ(list.Mark(list.IndexOf(copy)), "*");
    // The repeating entry keeps its time and, once its alert is closed, stays.
    EXPECT_EQ(RemindTimeText(list.Find(id)->FTime), "08:00");
    EXPECT_TRUE(queue.CloseLast(list));
    EXPECT_EQ(list.Mark(list.IndexOf(id)), "+");
    EXPECT_TRUE(list.RemarkDel().empty());
    EXPECT_EQ(list.Mark(list.IndexOf(copy)), "");
  }
}

class RemindTickerTest : public ::testing::Test {
 protected:
  // The list, today's programmes and the ticker live as long as the test, so each call continues
  // where the previous one stopped. The span is the number of minutes a tick may catch up on. Tick
  // returns the effects for the caller to carry out.
  std::vector<TRemindEffect> TickAt(TDateTime now, int span = 5) {
    return ticker.Tick(list, today, ini, now, [](int channel) { return "K" + std::to_string(channel); }, span);
  }
  // All favourite levels are switched on, so a case decides by its programme's level alone whether
  // an alert comes. The format uses every placeholder, which lets one text comparison check them
  // all.
  TIni ini = [] {
    TIni i;
    i.Format = "%title% %channel% %time% %beforebegin% %alerttime% %alertdate%";
    i.NewDay = 360;
    i.RemindFor = 5;
    i.IsSound = true;
    i.Sound = "ding.wav";
    for (auto& f : i.FavoritInfo) f.Remind = true;
    return i;
  }();
  TRemindList list;
  std::vector<TData> today;
  TRemindTicker ticker;
};

TEST_F(RemindTickerTest, DailyFiresOncePerDayAndWeekdayOnlyOnItsDay) {
  const TRemindId daily = list.Add(Reminder(2, At(13, 8, 0), "ежедневно"));
  const TRemindId sunday = list.Add(Reminder(3, At(13, 8, 0), "воскресенье", 6));
  EXPECT_TRUE(TickAt(At(13, 7, 59)).empty());
  EXPECT_EQ(Alerts(TickAt(At(13, 8, 0))), std::vector<TRemindId>{daily});
  EXPECT_TRUE(TickAt(At(13, 8, 0) + 30.0 / 86400).empty());  // the same minute again
  EXPECT_TRUE(TickAt(At(13, 8, 1)).empty());
  // Days later, without a restart: armed again at each new date.
  EXPECT_TRUE(TickAt(At(14, 7, 59)).empty());
  EXPECT_EQ(Alerts(TickAt(At(14, 8, 0))), std::vector<TRemindId>{daily});
  // The date changes at this tick, a minute before the one under test, so the entries are already
  // armed at 08:00. The days skipped since the 14th bring no alerts.
  TickAt(At(17, 7, 59));  // Sunday
  EXPECT_EQ(Alerts(TickAt(At(17, 8, 0))), (std::vector<TRemindId>{daily, sunday}));
  TickAt(At(18, 7, 59));  // Monday
  EXPECT_EQ(Alerts(TickAt(At(18, 8, 0))), std::vector<TRemindId>{daily});
}

TEST_F(RemindTickerTest, LongIntervalsHandleEveryMinuteBetweenTicksOnce) {
  const TRemindId once = list.Add(Reminder(1, At(13, 10, 3), "разовое"));
  auto withSound = Reminder(2, At(13, 10, 6), "со звуком");
  withSound->FSound = true;
  withSound->FSoundFile = "bell.wav";
  withSound->FLaunch = true;
  withSound->FLaunchFile = "run.sh";
  const TRemindId daily = list.Add(std::move(withSound));
  EXPECT_TRUE(TickAt(At(13, 10, 0), 10).empty());
  // This tick handles 10:01 to 10:07, minute by minute: the 10:03 entry comes before the 10:06
  // one. Within one reminder the alert comes first, then the sound, then the launch.
  const std::vector<TRemindEffect> effects = TickAt(At(13, 10, 7), 10);
  EXPECT_EQ(effects, (std::vector<TRemindEffect>{{TRemindEffect::Kind::Alert, once, {}},
                                                 {TRemindEffect::Kind::Alert, daily, {}},
                                                 {TRemindEffect::Kind::PlaySound, daily, "bell.wav"},
                                                 {TRemindEffect::Kind::Launch, daily, "run.sh"}}));
  EXPECT_TRUE(TickAt(At(13, 10, 7), 10).empty());
  // A clock put back brings no minute twice.
  EXPECT_TRUE(TickAt(At(13, 10, 2), 10).empty());
  EXPECT_TRUE(TickAt(At(13, 10, 7), 10).empty());
}

// The program starts some way into a minute and the timer first ticks an interval later:
// the minutes in between are handled by that first tick, the start minute among them.
TEST_F(RemindTickerTest, FirstTickHandlesEveryMinuteSinceTheStart) {
  const TRemindId atStart = list.Add(Reminder(1, At(13, 10, 59), "в минуту запуска"));
  const TRemindId eleven = list.Add(Reminder(2, At(13, 11, 0), "в одиннадцать"));
  const TRemindId later = list.Add(Reminder(2, At(13, 11, 1), "минутой позже"));
  // In the first case the start is at 10:59:50 and the tick at 11:02:20, so the minutes 10:59 to
  // 11:02 are all due. In the second only five seconds pass, from 10:59:58 to 11:00:03, yet they
  // touch two minutes.
  struct Case {
    const char* name;
    TDateTime start;
    TDateTime firstTick;
    int span;
    std::vector<TRemindId> alerts;
  } cases[] = {
      {"150-second interval", At(13, 10, 59) + 50.0 / 86400, At(13, 11, 2) + 20.0 / 86400, 7,
       {atStart, eleven, later}},
      {"5-second interval, the last seconds of a minute", At(13, 10, 59) + 58.0 / 86400,
       At(13, 11, 0) + 3.0 / 86400, 5, {atStart, eleven}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The list is shared by the cases and the first one fires all three entries; without arming
    // them again the second would find nothing to do.
    for (int i = 0; i < list.Count(); ++i) list.SetMark(i, kMarkArmed);
    TRemindTicker fresh;
    fresh.Start(c.start);
    const auto effects =
        fresh.Tick(list, today, ini, c.firstTick, [](int channel) { return "K" + std::to_string(channel); }, c.span);
    EXPECT_EQ(Alerts(effects), c.alerts);
  }
}

TEST_F(RemindTickerTest, CatchUpStopsAtTheSpanSoWakingUpBringsNoOldAlerts) {
  list.Add(Reminder(1, At(13, 9, 0), "давно"));
  const TRemindId recent = list.Add(Reminder(1, At(13, 11, 58), "только что"));
  // Sets the last handled minute to 08:00. Four hours are then missed, but with a span of 5 the
  // tick at 12:00 still reaches 11:58 and no longer 09:00.
  TickAt(At(13, 8, 0), 5);
  EXPECT_EQ(Alerts(TickAt(At(13, 12, 0), 5)), std::vector<TRemindId>{recent});
}

TEST_F(RemindTickerTest, FavouriteAlertsComeRemindForMinutesAheadAndAcrossMidnight) {
  // The start looked for is the tick plus RemindFor: 23:58 plus 5 is minute 1443 of the 13th. At
  // 00:30 on the 14th the programme day is still that of the 13th, since NewDay has not been
  // reached, so the tick is minute 1470 and finds the start at 1475.
  struct Case {
    const char* name;
    TDateTime tick;
    int begin;  // the programme-day minute
    int level;
    bool alert;
    const char* date;
    const char* time;
  } cases[] = {
      {"evening", At(13, 20, 55), 21 * 60, 0, true, "13.03.2024", "21:00"},
      {"after midnight from before it", At(13, 23, 58), 1440 + 3, 2, true, "14.03.2024", "00:03"},
      {"after midnight from after it", At(14, 0, 30), 1440 + 35, 1, true, "14.03.2024", "00:35"},
      {"no favourite", At(13, 20, 55), 21 * 60, -1, false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRemindList fresh;
    TRemindTicker freshTicker;
    today = {Programme(c.begin, "Матч", c.level, 2), Programme(c.begin + 60, "Позже", c.level)};
    const auto effects = freshTicker.Tick(fresh, today, ini, c.tick, [](int ch) { return "K" + std::to_string(ch); }, 5);
    if (!c.alert) {
      EXPECT_TRUE(effects.empty());
      EXPECT_EQ(fresh.Count(), 0);
      EXPECT_EQ(today.size(), 2u);  // it leaves only when its start passes the alert minute
      continue;
    }
    // A favourite alert becomes a one-time entry of the list, marked as fired at once. Its date
    // and time are those of the programme's start, not of the alert, so the text gives 21:00 twice
    // although the tick was at 20:55.
    ASSERT_EQ(fresh.Count(), 1);
    const TReminder& r = fresh.Item(0);
    EXPECT_EQ(fresh.Mark(0), "+");
    EXPECT_EQ(r.FKind, 1);
    EXPECT_EQ(r.FFavorite, c.level);
    EXPECT_EQ(RemindDateText(r.FDate), c.date);
    EXPECT_EQ(RemindTimeText(r.FTime), c.time);
    EXPECT_EQ(U8(r.FText), std::string("Матч K2 ") + c.time + " 5 " + c.time + " " + c.date);
    EXPECT_EQ(effects, (std::vector<TRemindEffect>{{TRemindEffect::Kind::Alert, fresh.Id(0), {}},
                                                   {TRemindEffect::Kind::PlaySound, fresh.Id(0), "ding.wav"}}));
    // The announced programme leaves today's list, which keeps it from being announced again; the
    // one an hour later stays.
    ASSERT_EQ(today.size(), 1u);
    EXPECT_EQ(U8(today[0].FTitle), "Позже");
  }
}

TEST_F(RemindTickerTest, FavouriteAlertOfAMinuteBetweenTwoTicksStillComes) {
  today = {Programme(21 * 60, "Матч", 1), Programme(21 * 60 + 1, "Другое", -1)};
  TickAt(At(13, 20, 50), 10);
  // The alert minute of the 21:00 programme is 20:55, which neither tick hits. By 20:58 the alert
  // minute of the 21:01 programme, 20:56, has passed as well, so it leaves today's list too,
  // though without an alert.
  const auto effects = TickAt(At(13, 20, 58), 10);
  ASSERT_EQ(list.Count(), 1);
  // The stored text has one byte for each letter, so four characters are the whole title; in UTF-8
  // the same cut would give two letters.
  EXPECT_EQ(U8(list.Item(0).FText.substr(0, 4)), "Матч");
  EXPECT_EQ(Alerts(effects).size(), 1u);
  EXPECT_TRUE(today.empty());
}

TEST_F(RemindTickerTest, WithEveryLevelSilentTodayListIsNotConsumed) {
  for (auto& f : ini.FavoritInfo) f.Remind = false;
  // The 08:00 programme is long past at 20:55 and would be dropped if any level could alert.
  today = {Programme(21 * 60, "Матч", 1), Programme(8 * 60, "Утро", 1)};
  EXPECT_TRUE(TickAt(At(13, 20, 55)).empty());
  EXPECT_EQ(today.size(), 2u);
}

TEST(RemindTodayListTest, BuiltSortedWithoutStartedProgrammesAndWithLevels) {
  // The position of a word is the favourite level it gives, whatever the case of the letters: the
  // film series matches word 0 and the football word 2. The programme at 12:10 matches none and
  // keeps the level 1 it came with. It starts in the current minute, 730, and counts as not yet
  // started, unlike the one of 11:00.
  const TFavorWords words = {W("СЕРИАЛ"), "", W("ФУТБОЛ")};
  std::vector<TData> programmes = {Programme(1440 + 60, "Ночной футбол", -1), Programme(11 * 60, "Начался", -1),
                                   Programme(13 * 60, "Сериал", -1), Programme(12 * 60 + 10, "Сейчас", 1)};
  const auto today = BuildTodayList(programmes, At(13, 12, 10), 360, words);
  ASSERT_EQ(today.size(), 3u);
  EXPECT_EQ(U8(today[0].FTitle), "Сейчас");
  EXPECT_EQ(today[0].FFavorLevel, 1);
  EXPECT_EQ(U8(today[1].FTitle), "Сериал");
  EXPECT_EQ(today[1].FFavorLevel, 0);
  EXPECT_EQ(U8(today[2].FTitle), "Ночной футбол");
  EXPECT_EQ(today[2].FFavorLevel, 2);
}

TEST(RemindProposalTest, AlertDateAndTimeForAProgramme) {
  const std::array<TDateTime, 7> week = {At(11, 0, 0), At(12, 0, 0), At(13, 0, 0), At(14, 0, 0),
                                         At(15, 0, 0), At(16, 0, 0), At(17, 0, 0)};
  // The alert is the start minus the lead, counted from the date of the programme's day, and may
  // fall on either side of it. Minute 1440 less 5 is 23:55 on the 13th; minute 2 less 5 is 23:57
  // on the 12th; minute 60 less 99 on the Monday is 23:21 on the Sunday before the week begins.
  struct Case {
    const char* name;
    int begin;
    int remindFor;
    int day;
    const char* date;
    const char* time;
  } cases[] = {
      {"evening", 21 * 60, 5, 2, "13.03.2024", "20:55"},
      {"midnight of the programme day, no lead", 1440, 0, 2, "14.03.2024", "00:00"},
      {"midnight of the programme day", 1440, 5, 2, "13.03.2024", "23:55"},
      {"after midnight", 1440 + 30, 5, 2, "14.03.2024", "00:25"},
      {"day starting at midnight", 2, 5, 2, "12.03.2024", "23:57"},
      {"longest lead", 60, 99, 0, "10.03.2024", "23:21"},
      {"no day of its own", 10 * 60, 5, -1, "15.03.2024", "09:55"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TIni ini;
    ini.RemindFor = c.remindFor;
    ini.Format = "%title%|%channel%|%time%|%beforebegin%|%alerttime%|%alertdate%";
    TData d = Programme(c.begin, "Кино", -1, 3);
    d.FDay = c.day;
    // The 4 is the day used when the programme has none: day -1 gives Friday 15.03, while DayIndex
    // still reports -1. The title passed in goes into the text, not the programme's own. Here
    // %alerttime% is the moment of the alert, and %time% the programme's start.
    const TRemindProposal p = ProposeRemind(d, W("Кино дня"), W("Канал"), 4, week, ini);
    EXPECT_EQ(RemindDateText(p.Date), c.date);
    EXPECT_EQ(p.TimeText, c.time);
    EXPECT_EQ(p.DayIndex, c.day);
    EXPECT_EQ(U8(p.Text), std::string("Кино дня|Канал|") + RemindTimeText(d.FTime) + "|" +
                              std::to_string(c.remindFor) + "|" + c.time + "|" + c.date);
  }
}

class RunProgTest : public IsolatedTest {};

TEST_F(RunProgTest, TextIsCutAfterAnExistingFileSoDashesInPathsSurvive) {
  fs::create_directories("my-tools");
  std::ofstream("my-tools/run-it.sh") << "#!/bin/sh\n";
  std::ofstream("plain.sh") << "#!/bin/sh\n";
  // The expected values are program, parameters and folder. A dash ends the program only if the
  // text before it is an existing file, so \"my\" is passed over and my-tools/run-it.sh is found.
  // If no file matches, the first dash cuts: missing-file -x gives \"missing\" and \"file -x\".
  // The cutting dash is not part of the parameters, and a dash after a backslash belongs to the
  // name.
  struct Case {
    const char* text;
    TRunProgCommand expected;
  } cases[] = {
      {"my-tools/run-it.sh - -v one", {"my-tools/run-it.sh", "-v one", "my-tools/"}},
      {"my-tools/run-it.sh", {"my-tools/run-it.sh", "", "my-tools/"}},
      {" plain.sh -a b ", {"plain.sh", "a b", ""}},
      {"my\\-tools/run\\-it.sh-x", {"my-tools/run-it.sh", "x", "my-tools/"}},
      {"missing-file -x", {"missing", "file -x", ""}},
      {"C:\\Apps\\tool.exe", {"C:\\Apps\\tool.exe", "", "C:\\Apps\\"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseRunProg(c.text), c.expected);
  }
}
