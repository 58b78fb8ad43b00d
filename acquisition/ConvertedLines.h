#pragma once
// Converted listing lines: the parser that turns one line of a listing page into
// "times=Title[|Notes]", the five standard collectors a converter calls for the lines
// under a channel heading, and the writer that stores a channel's lines as one day section
// of its listing file in the temporary week folder. Plain C++: the conversion window
// supplies the log and the target, and tests drive everything without a window.
//
// Texts are Windows-1251. The settings CoolMarks and DelPoints (Ini) shape titles.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "DateTime.h"

// Kinds of a conversion log row.
enum TLogKind : int {
  lkSuccess = 0,  // a success step (counted; a row only when there is a text)
  lkError = 1,
  lkWarning = 2,
  lkHint = 3,
  lkMessage = 4,  // a plain row, counted nowhere
};

// Where the line routines report: the conversion window's log.
class IConvertLog {
 public:
  virtual ~IConvertLog() = default;
  virtual void AddLog(int Kind, const std::string& Text) = 0;
};

// A time of day "H:MM" or "HH:MM", optionally with ":SS"; hours 0..23. A trailing ":" reads
// as ":00", "24:00" as midnight, and the empty text is valid.
bool IsTime(std::string_view Text);

// The converted line made from one line of a listing page, or empty when the line holds no
// programme. A time item that looks like a time but is none (25:00) rejects the whole line
// with a warning row in Log (when given).
std::string LineParse(std::string_view Line, IConvertLog* Log);

// What a conversion writes into, fixed when the conversion starts so that nothing the user
// does meanwhile can send its lines to another package, week or file.
struct TConversionTarget {
  std::string DirOfData;                // the data package folder, ending with "\"
  std::array<TDateTime, 7> WeekDates{};  // the shown week, Monday .. Sunday
  // The listing file name of every channel-list entry, by channel index (entry 0, the
  // all-channels entry, has none). An empty name means the channel cannot be written.
  std::vector<std::string> ChannelFiles;
};

// "<DirOfData>_DD.MM.YYYY\" of the week's Monday: where a conversion's lines wait for the
// commit, beside the week folders (the week list skips names starting with "_").
std::string TempWeekFolder(const std::string& DirOfData, TDateTime Monday);

// The collectors and the writer of one conversion window. FConvertDay and FTempDir carry
// over from one conversion to the next of the same window.
class TListingWriter {
 public:
  explicit TListingWriter(IConvertLog& Log) : log_(Log) {}

  TConversionTarget Target;
  int FConvertDay = 0;   // 0..6: the day section the writes go to
  std::string FTempDir;  // the temporary week folder last written; empty until the first write

  // ConvertWeekDay: a day 0..6 becomes the target day; other values are ignored.
  void SetWeekDay(int Day);

  std::string LineParse(std::string_view Line) { return ::LineParse(Line, &log_); }

  // The standard collector, Variant 1..5, from line StartLine of Data; true when it
  // collected programme lines. Collected lines count one success step once they are on
  // disk. Another variant collects nothing.
  bool StdWriteData(int Variant, int Channel, int StartLine, const std::vector<std::string>& Data);

  // Replaces the target day's section of the channel's listing file in the temporary week
  // folder by Lines ("key=value" each). True when the section is on disk; channel 0 and
  // channels the target does not know write nothing and give false. A folder that cannot
  // be made or a file that cannot be written logs an error row.
  bool WriteData(int Channel, const std::vector<std::string>& Lines);

 private:
  IConvertLog& log_;
};
