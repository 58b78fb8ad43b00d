#pragma once
// One day of one channel as the week in memory holds it (TChannelDay), and the reading of
// a stored entry into programmes that the store's reads, its read-ahead and its write-back
// share. Used inside the store only (DayList, WeekInMemory, DayReadAhead).
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Catalogues.h"
#include "ListingFile.h"
#include "Records.h"

// The settings a day's programmes are made by, taken once so that a day can be made away
// from the settings (on a reading thread) and told apart from one made by other settings.
struct TReadRules {
  int newDay = 0;
  bool breakTitle = false;
  int lengthTitle = 0;
  friend bool operator==(const TReadRules&, const TReadRules&) = default;
};
// The rules as the settings give them now.
TReadRules CurrentReadRules();

// The time shift of the channel at that index of the list; 0 for an index outside it.
std::int64_t ChannelShift(const TChannelList& channels, int channel);
// Minutes plus a time shift; a shift read from a channel line may be any 32-bit number, so
// the sum is kept inside the range instead of overflowing.
std::int32_t AddMinutes(std::int32_t minute, std::int64_t shift);
// "HH:MM" of the time of day a minute of the programme day falls on.
std::string ShownTime(int minute);
// Adds the shift to the programme's minutes and shows its times shifted; nothing for 0.
void ApplyShift(TData& data, std::int64_t shift);

// The title, notes and favourite mark of a stored value, as the list shows them. The
// texts are views into the value where they are plain parts of it, else into the buffers.
struct TValueParts {
  std::string_view title;
  std::string_view notes;
  int favorite = -1;
  // Where in the value a mark stands or would be read: after the leading blanks and
  // control characters when the value has notes (the title is then trimmed), else at its
  // very start.
  std::size_t markAt = 0;
  std::string titleBuffer;
  std::string notesBuffer;
};
void SplitStoredValue(std::string_view value, const TReadRules& rules, TValueParts& parts);
// A stored value as read with its favourite mark taken out (by the current rules): what
// tells one programme's entry from another's.
std::string UnmarkedValue(std::string_view value);
// The same for a value already split into parts.
std::string UnmarkedValue(std::string_view value, const TValueParts& parts);

// Appends one programme per time item of a stored entry to out, shift applied; an item
// whose time does not read ends the entry, keeping the items before it. The result is the
// favourite mark the value carries (-1 none).
int ParseEntry(std::string_view key, std::string_view value, int channel, int day, std::int64_t shift,
               const TReadRules& rules, std::vector<TData>& out);

// Where a programme of a day was read from.
struct TProgrammeSource {
  std::uint32_t entry = 0;  // the entry of the day whose value the programme shows
  int level = -1;           // the favourite mark it was read with
};

// The titles of the days one reading thread made, numbered by that thread; the week in
// memory gives each of them its own number once, when it takes the first of those days.
struct TTitleBook {
  std::unordered_map<std::string, std::uint32_t> numbers;  // filled by the thread
  std::uint32_t week = 0;                                  // whose numbers inWeek holds
  std::vector<std::uint32_t> inWeek;                       // the thread's number -> the week's
};

// A programme's next later start when its day has none.
inline constexpr int kNoLaterStart = std::numeric_limits<int>::min();

struct TChannelDay {
  std::filesystem::path file;
  std::string section;
  std::shared_ptr<const TListingFile> listing;  // the file as read or as last written
  std::vector<TData> programmes;                // in file order
  std::vector<TProgrammeSource> sources;
  std::uint32_t week = 0;                       // the week in memory it belongs to; 0 before
  std::vector<std::uint32_t> titles;            // each programme's title number there
  TTitleBook* book = nullptr;                   // set while `titles` are a reading thread's numbers
  int channel = 0;
  // Each programme's next later start among the day's programmes (kNoLaterStart: none),
  // found once, so the ends of a list of whole days cost no search.
  std::vector<int> later;
};

// A channel's day made from a listing file, all but the numbers the week in memory gives
// (its own and its titles'). It changes nothing but the day it makes, the listing (which
// cuts the day's entries) and the book, so a reading thread may make it from a listing and
// with a book of its own; with a book, the titles get that thread's numbers.
std::shared_ptr<TChannelDay> MakeChannelDay(const std::string& path, const std::shared_ptr<const TListingFile>& listing,
                                            int channel, const std::string& section, std::int64_t shift,
                                            const TReadRules& rules, TTitleBook* book = nullptr);
