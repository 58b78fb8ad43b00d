#include "DayList.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <thread>
#include <unordered_map>
#include <utility>

#include "Dates.h"
#include "Encoding.h"
#include "ListingFile.h"
#include "Paths.h"
#include "Settings.h"
#include "Strs.h"
#include "IniFile.h"
#include "TextFile.h"
#include "Trim.h"
#include "TextRoutines.h"

namespace {

namespace fs = std::filesystem;

// One to two digits, as listing times are written.
bool ReadTimeNumber(std::string_view text, int& value) {
  if (text.empty() || text.size() > 2) return false;
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// "{0}", "{1}" or "{2}" at the front of a stored value: the explicit favourite level.
bool HasFavoriteMark(std::string_view text) {
  return text.size() >= 3 && text[0] == '{' && text[2] == '}' && text[1] >= '0' && text[1] <= '2';
}

// Minutes plus a time shift; a shift read from a channel line may be any 32-bit number,
// so the sum is kept inside the range instead of overflowing.
std::int32_t AddMinutes(std::int32_t minute, std::int64_t shift) {
  const std::int64_t sum = static_cast<std::int64_t>(minute) + shift;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                             std::numeric_limits<std::int32_t>::max()));
}

// The settings a day's programmes are made by, taken once so that a day can be made away
// from the settings (on a reading thread) and told apart from one made by other settings.
struct TReadRules {
  int newDay = 0;
  bool breakTitle = false;
  int lengthTitle = 0;
  friend bool operator==(const TReadRules&, const TReadRules&) = default;
};

TReadRules CurrentRules() { return {Ini.NewDay, Ini.NoteInfo.BreakTitle, Ini.NoteInfo.LengthTitle}; }

int DayMinute(int minutes, int newDay) { return minutes < newDay ? minutes + 1440 : minutes; }

std::string ShownTime(int minute) { return TimeToStrPad(2, MinutesToTime(WrapMinute(minute))); }

void ApplyShift(TData& data, std::int64_t shift) {
  if (shift == 0) return;
  data.FBegin = AddMinutes(data.FBegin, shift);
  if (data.FEnd != 0) data.FEnd = AddMinutes(data.FEnd, shift);
  // A shift may carry a programme below minute 0; it keeps that minute for sorting and
  // shows the time of day it falls on.
  data.FTime = MinutesToTime(WrapMinute(data.FBegin));
  data.FTimeText = TimeToStrPad(2, data.FTime);
  if (data.FEnd != 0) data.FTimeText += kTimeDash + ShownTime(data.FEnd);
}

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

// An unescaped separator in text ("\|" is none).
bool HasCut(std::string_view text, char separator) {
  for (std::size_t i = text.find(separator); i != std::string_view::npos; i = text.find(separator, i + 1))
    if (i == 0 || text[i - 1] != '\\') return true;
  return false;
}

void SplitStoredValue(std::string_view value, const TReadRules& rules, TValueParts& parts) {
  // The notes panel breaks long titles: the break goes at the first blank from LengthTitle
  // on, and what follows it starts the notes.
  std::string_view shown = value;
  std::string broken;
  if (rules.breakTitle && rules.lengthTitle >= 0 && value.size() > static_cast<std::size_t>(rules.lengthTitle)) {
    broken.assign(value);
    const int position = NextSpacePos(rules.lengthTitle, broken);
    const std::size_t at = std::min(static_cast<std::size_t>(std::max(position - 1, 0)), broken.size());
    broken.insert(at, 1, '|');
    shown = broken;
  }
  bool cut;
  if (shown.find('\\') == std::string_view::npos) {
    const std::size_t bar = shown.find('|');
    cut = bar != std::string_view::npos;
    if (cut) {
      parts.title = TrimView(shown.substr(0, bar));
      parts.notes = TrimView(shown.substr(bar + 1));
    } else {
      parts.title = shown;
      parts.notes = {};
    }
    if (!broken.empty()) {
      // The views must outlive the local text.
      parts.titleBuffer.assign(parts.title);
      parts.notesBuffer.assign(parts.notes);
      parts.title = parts.titleBuffer;
      parts.notes = parts.notesBuffer;
    }
  } else {
    cut = HasCut(shown, '|');
    SplitAt(shown, '|', parts.titleBuffer, parts.notesBuffer);
    parts.title = parts.titleBuffer;
    parts.notes = parts.notesBuffer;
  }
  parts.favorite = -1;
  if (HasFavoriteMark(parts.title)) {
    parts.favorite = parts.title[1] - '0';
    parts.title.remove_prefix(3);
  }
  parts.markAt = 0;
  if (cut) {
    while (parts.markAt < value.size() && static_cast<unsigned char>(value[parts.markAt]) <= 32) ++parts.markAt;
  }
}

// A stored value as read with its favourite mark taken out: what tells one programme's
// entry from another's.
std::string Unmarked(std::string_view value) {
  TValueParts parts;
  SplitStoredValue(value, CurrentRules(), parts);
  std::string out(value);
  if (parts.favorite != -1 && parts.markAt + 3 <= out.size()) out.erase(parts.markAt, 3);
  return out;
}

// Hands each time item of a stored key to emit(beginText, endText, begin, end) until one
// does not read as a time; the key is cut as SplitAt cuts it ("\," and "\-" escaped).
template <class Emit>
void ForEachTimeItem(std::string_view key, Emit&& emit) {
  if (key.find('\\') == std::string_view::npos) {
    std::string_view rest = TrimView(key);
    do {
      std::string_view item;
      const std::size_t comma = rest.find(',');
      if (comma == std::string_view::npos) {
        item = rest;
        rest = {};
      } else {
        item = TrimView(rest.substr(0, comma));
        rest = TrimView(rest.substr(comma + 1));
      }
      std::string_view beginText = item, endText;
      const std::size_t dash = item.find('-');
      if (dash != std::string_view::npos) {
        beginText = TrimView(item.substr(0, dash));
        endText = TrimView(item.substr(dash + 1));
      }
      int begin = 0, end = 0;
      if (!ReadListingTime(beginText, begin)) return;
      if (!endText.empty() && !ReadListingTime(endText, end)) return;
      emit(beginText, endText, begin, end);
    } while (!rest.empty());
    return;
  }
  std::string rest = Trim(key);
  do {
    std::string item, beginText, endText;
    SplitAt(rest, ',', item, rest);
    SplitAt(item, '-', beginText, endText);
    int begin = 0, end = 0;
    if (!ReadListingTime(beginText, begin)) return;
    if (!endText.empty() && !ReadListingTime(endText, end)) return;
    emit(std::string_view(beginText), std::string_view(endText), begin, end);
  } while (!rest.empty());
}

// One stored entry as programmes: add(TData&&) for each time item, shift applied.
template <class Add>
void ParseEntry(std::string_view key, std::string_view value, int channel, int day, std::int64_t shift,
                const TReadRules& rules, Add&& add) {
  TValueParts parts;
  SplitStoredValue(value, rules, parts);
  ForEachTimeItem(key, [&](std::string_view beginText, std::string_view endText, int begin, int end) {
    TData data;
    data.FTime = MinutesToTime(begin);
    data.FBegin = DayMinute(begin, rules.newDay);
    data.FEnd = endText.empty() ? 0 : DayMinute(end, rules.newDay);
    data.FChannel = channel;
    data.FTimeText.reserve(beginText.size() + 1 + endText.size());
    data.FTimeText.assign(beginText);
    if (!endText.empty()) data.FTimeText.append(1, kTimeDash).append(endText);
    data.FTitle.assign(parts.title);
    data.FNotes.assign(parts.notes);
    data.FFavorite = parts.favorite;
    data.FFavorLevel = parts.favorite;
    data.FDay = day;
    ApplyShift(data, shift);
    add(std::move(data), parts.favorite);
  });
}

std::int64_t ShiftOf(const TChannelList& channels, int channel) {
  if (channel < 0 || static_cast<std::size_t>(channel) >= channels.size()) return 0;
  return channels[static_cast<std::size_t>(channel)].channel.FTimeShift;
}

}  // namespace

// ---- The week in memory ---------------------------------------------------------------------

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

struct TChannelDay {
  fs::path file;
  std::string section;
  std::shared_ptr<const TListingFile> listing;  // the file as read or as last written
  std::vector<TData> programmes;                // in file order
  std::vector<TProgrammeSource> sources;
  std::uint32_t week = 0;                       // the week in memory it belongs to
  std::vector<std::uint32_t> titles;            // each programme's title number there
  TTitleBook* book = nullptr;                   // set while `titles` are a reading thread's numbers
  int channel = 0;
  // Each programme's next later start among the day's programmes (kNoLaterStart: none),
  // found once, so the ends of a list of whole days cost no search.
  std::vector<int> later;
};

namespace {

constexpr int kNoLaterStart = std::numeric_limits<int>::min();
constexpr std::uint32_t kUnnumbered = std::numeric_limits<std::uint32_t>::max();

void FindLaterStarts(TChannelDay& day) {
  const std::size_t n = day.programmes.size();
  std::vector<std::uint32_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint32_t>(i);
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return day.programmes[a].FBegin < day.programmes[b].FBegin;
  });
  day.later.assign(n, kNoLaterStart);
  int end = kNoLaterStart;
  for (std::size_t k = n; k-- > 0;) {
    const int begin = day.programmes[order[k]].FBegin;
    if (k + 1 < n && day.programmes[order[k + 1]].FBegin != begin) end = day.programmes[order[k + 1]].FBegin;
    day.later[order[k]] = end;
  }
}

}  // namespace

namespace {
// Every week held, by any store, gets a number of its own.
std::uint32_t NextWeekNumber() {
  static std::uint32_t last = 0;
  return ++last;
}

// A channel's day made from a listing file, all but the numbers the week in memory gives
// (its own and its titles'): it touches nothing shared, so a reading thread may make it.
std::shared_ptr<TChannelDay> MakeDay(const std::string& path, const std::shared_ptr<const TListingFile>& listing,
                                     int channel, const std::string& section, std::int64_t shift,
                                     const TReadRules& rules, TTitleBook* book = nullptr) {
  auto day = std::make_shared<TChannelDay>();
  day->file = path;
  day->section = section;
  day->listing = listing;
  const std::span<const TListingFile::TEntry> entries = day->listing->Day(day->section);
  day->programmes.reserve(entries.size());
  day->sources.reserve(entries.size());
  for (std::uint32_t i = 0; i < entries.size(); ++i) {
    const TListingFile::TEntry& read = entries[entries[i].read];
    if (read.value.empty()) continue;
    ParseEntry(entries[i].key, read.value, channel, -1, shift, rules, [&](TData&& data, int level) {
      day->programmes.push_back(std::move(data));
      day->sources.push_back(TProgrammeSource{entries[i].read, level});
    });
  }
  day->channel = channel;
  FindLaterStarts(*day);
  if (book) {
    day->titles.resize(day->programmes.size());
    for (std::size_t i = 0; i < day->programmes.size(); ++i)
      day->titles[i] = book->numbers.try_emplace(day->programmes[i].FTitle, static_cast<std::uint32_t>(book->numbers.size()))
                           .first->second;
    day->book = book;
  }
  return day;
}

// As many threads as a few dozen files keep busy, leaving a core to the caller.
std::size_t PrefetchThreads(std::size_t files) {
  const unsigned cores = std::thread::hardware_concurrency();
  const std::size_t most = cores > 2 ? std::min<std::size_t>(cores - 1, 4) : 1;
  return std::clamp<std::size_t>(files / 24, 1, most);
}

}  // namespace

// The listing files of one view's day, read and made into days on threads of their own
// while the caller goes on (TDayStore::Prefetch). The threads touch only this object, and
// the store looks at it only after Wait. What they found is taken into the week in memory
// only where the disk still has it when the store reads (TWeekCache).
class TWeekPrefetch {
 public:
  struct TChannelWanted {
    int channel = 0;
    std::int64_t shift = 0;
  };
  struct TFileWanted {
    std::string fileName;
    std::vector<TChannelWanted> channels;
    // Found by the threads:
    bool done = false;  // read and made whole, without an error on the way
    std::string path;   // the file found for the name
    TReadListing read;
    std::int64_t seenAt = 0;
    std::vector<std::shared_ptr<TChannelDay>> days;  // of each channel, in that order
  };

  TWeekPrefetch(std::string folder, TDateTime date, TReadRules rules, std::vector<TFileWanted> files)
      : folder_(std::move(folder)), date_(date), section_(FormatDateKind(1, date)), rules_(rules),
        files_(std::move(files)) {}
  ~TWeekPrefetch() { Wait(); }
  TWeekPrefetch(const TWeekPrefetch&) = delete;
  TWeekPrefetch& operator=(const TWeekPrefetch&) = delete;

  // False when no thread could be made; nothing was read then.
  bool Start() {
    try {
      lead_ = std::thread([this] { Run(); });
    } catch (...) {
      return false;
    }
    return true;
  }

  void Wait() {
    if (lead_.joinable()) lead_.join();
    if (byPath_.empty())
      for (std::size_t i = 0; i < files_.size(); ++i)
        if (files_[i].done) byPath_.try_emplace(files_[i].path, i);
  }

  const std::string& Folder() const { return folder_; }
  // The threads have ended: Wait would not wait.
  bool Finished() const { return finished_.load(std::memory_order_acquire); }

  // The folder's listing, when it was settled: nothing was written to the folder shortly
  // before it was listed. Taken once.
  bool TakeNames(TWeekFolder& names, TFileStamp& stamp, std::int64_t& seenAt) {
    if (!listed_ || StampUnsettled(namesStamp_, namesSeenAt_)) return false;
    listed_ = false;
    names = std::move(names_);
    stamp = namesStamp_;
    seenAt = namesSeenAt_;
    return true;
  }

  // The file as read, when the disk still has it as it was read and it had settled before
  // it was read (a write shortly before may have been followed by another in the same tick
  // of the file system's clock). Taken once.
  bool TakeRead(const std::string& path, TReadListing& read) {
    TFileWanted* file = Find(path);
    if (!file || file->read.state != TListingState::Read) return false;
    const bool usable = !StampUnsettled(file->read.stamp, file->seenAt) && StampOf(path.c_str()) == file->read.stamp;
    if (usable) read = file->read;
    file->read = {};
    return usable;
  }

  // The day of the channel made from exactly that listing by the same rules; null when
  // there is none. Taken once.
  std::shared_ptr<TChannelDay> TakeDay(const std::string& path, const std::shared_ptr<const TListingFile>& listing,
                                       int channel, TDateTime date, std::int64_t shift, const TReadRules& rules) {
    TFileWanted* file = Find(path);
    if (!file || date != date_ || !(rules == rules_)) return nullptr;
    for (std::size_t i = 0; i < file->days.size(); ++i) {
      std::shared_ptr<TChannelDay>& day = file->days[i];
      if (day && day->channel == channel && day->listing == listing && file->channels[i].shift == shift)
        return std::move(day);
    }
    return nullptr;
  }

 private:
  std::string folder_;  // the week folder, as a program path
  TDateTime date_;
  std::string section_;
  TReadRules rules_;
  std::vector<TFileWanted> files_;
  std::unordered_map<std::string_view, std::size_t> byPath_;  // into files_, filled by Wait
  bool listed_ = false;
  TWeekFolder names_;
  TFileStamp namesStamp_;
  std::int64_t namesSeenAt_ = 0;
  std::vector<TTitleBook> books_;  // one per thread, made before they start
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> finished_{false};
  std::thread lead_;

  TFileWanted* Find(const std::string& path) {
    const auto it = byPath_.find(path);
    return it == byPath_.end() ? nullptr : &files_[it->second];
  }

  void Run() {
    Lead();
    finished_.store(true, std::memory_order_release);
  }

  void Lead() {
    try {
      const fs::path folder = plat::ToFsPath(folder_);
      // The stamp first: a name added while the folder is listed shows at the next look.
      namesStamp_ = StampOf(folder.empty() ? fs::path(".") : folder);
      namesSeenAt_ = FileClockNow();
      names_ = TWeekFolder(folder_);
      listed_ = true;
    } catch (...) {
      return;
    }
    if (!names_.Exists()) return;
    const std::size_t threads = PrefetchThreads(files_.size());
    try {
      books_.resize(threads);
    } catch (...) {
      return;
    }
    std::vector<std::thread> helpers;
    for (std::size_t k = 1; k < threads; ++k) {
      try {
        helpers.emplace_back([this, k] { Work(books_[k]); });
      } catch (...) {
        break;
      }
    }
    Work(books_[0]);
    for (std::thread& helper : helpers) helper.join();
  }

  void Work(TTitleBook& book) {
    for (;;) {
      const std::size_t i = next_.fetch_add(1);
      if (i >= files_.size()) return;
      TFileWanted& file = files_[i];
      try {
        file.path = names_.FindNative(file.fileName);
        if (file.path.empty()) continue;
        file.seenAt = FileClockNow();
        file.read = ReadListingFile(file.path);
        if (file.read.state == TListingState::Read)
          for (const TChannelWanted& c : file.channels)
            file.days.push_back(MakeDay(file.path, file.read.file, c.channel, section_, c.shift, rules_, &book));
        file.done = true;
      } catch (...) {
        file.done = false;
      }
    }
  }
};

class TWeekCache {
 public:
  // A read begins: the week folder's names and each listing file it takes are compared with
  // the disk once in it, however many days of a file the read takes. Nothing that the
  // comparison finds unchanged is read again.
  void BeginRead() {
    ++pass_;
    if (prefetch_) prefetch_->Wait();
  }

  // Files read ahead for a view: taken where they serve, until the week or the package
  // changes. One at a time; a new one lets the last go.
  void Prefetch(std::unique_ptr<TWeekPrefetch> prefetch) {
    prefetch_.reset();
    if (prefetch->Start()) prefetch_ = std::move(prefetch);
  }
  void DropPrefetch() { prefetch_.reset(); }
  bool Prefetching() const { return prefetch_ && !prefetch_->Finished(); }

  // The programmes of a channel's day, made once for as long as the channel's file (as the
  // disk has it), time shift and the settings the reading follows stay the same; null when
  // the channel has no readable file.
  std::shared_ptr<TChannelDay> Day(const TChannelList& channels, int channel, TDateTime date) {
    const std::string& fileName = channels[static_cast<std::size_t>(channel)].channel.FFileName;
    Use(date);
    CheckNames();
    if (built_.size() <= static_cast<std::size_t>(channel)) built_.resize(static_cast<std::size_t>(channel) + 1);
    TBuilt& built = built_[static_cast<std::size_t>(channel)][static_cast<std::size_t>(DayOfWeekMon(date))];
    const std::int64_t shift = ShiftOf(channels, channel);
    const TReadRules rules = CurrentRules();
    if (!(built.fileName == fileName && built.shift == shift && built.rules == rules)) {
      built = TBuilt{};
      built.fileName = fileName;
      built.shift = shift;
      built.rules = rules;
    }
    if (built.names != namesGeneration_) {
      std::string path = names_.FindNative(fileName);
      if (!built.made || path != built.path) {
        built.path = std::move(path);
        built.made = false;
      }
      // The records stay where they are in the map for as long as the week is held.
      built.file = built.path.empty() ? nullptr : &files_.try_emplace(built.path).first->second;
      built.names = namesGeneration_;
    }
    const TFile* file = built.file;
    if (built.file) Check(*built.file, built.path);
    const std::uint64_t version = file ? file->version : 0;
    if (built.made && built.version == version) return built.day;
    built.day = nullptr;
    if (file && file->read.state == TListingState::Read) {
      if (prefetch_) built.day = prefetch_->TakeDay(built.path, file->read.file, channel, date, shift, rules);
      if (built.day)
        Number(*built.day);
      else
        built.day = Make(built.path, file->read.file, channel, date, shift);
    }
    built.version = version;
    built.made = true;
    return built.day;
  }

  // Where the week's file of that name is, found in the folder's listing as it is now.
  fs::path Target(TDateTime date, std::string_view fileName) {
    const std::string folder = FolderOf(date);
    if (folder != folder_) return TWeekFolder(folder).Target(fileName);
    CheckNames();
    return names_.Target(fileName);
  }

  // The data package read from: a fixed one, else the setting as it is now.
  const std::string& DataFolder() const { return fixedDir_ ? *fixedDir_ : Ini.DirOfData; }
  std::string FolderOf(TDateTime date) const { return DataFolder() + FormatDateKind(1, WeekBegin(date)) + "\\"; }
  void FixDataFolder(std::string dirOfData) {
    fixedDir_ = std::move(dirOfData);
    DropPrefetch();
    Drop();
  }

  void Drop() {
    folder_.clear();
    usedDate_.reset();
    names_ = TWeekFolder();
    namesStamp_ = {};
    ++namesGeneration_;
    files_.clear();
    built_.clear();
    titles_.clear();
    assembled_ = {};
    week_ = NextWeekNumber();
  }

  // The sorted list of a view's day as last assembled: a view whose days are the very same
  // again takes it as it is, without adding and sorting.
  const std::vector<TDayEntry>* Assembled(int channel, TDateTime date,
                                          const std::vector<std::shared_ptr<TChannelDay>>& days) const {
    const TAssembled& a = assembled_[static_cast<std::size_t>(DayOfWeekMon(date))];
    return a.channel == channel && a.date == date && a.days == days ? &a.entries : nullptr;
  }
  // The shown list was just assembled from these days: it comes back here when the shown
  // list is filled anew (TakeBackShown), rather than being copied now.
  void KeepAssembled(int channel, TDateTime date, std::vector<std::shared_ptr<TChannelDay>> days) {
    TakeBackNothing();
    TAssembled& a = assembled_[static_cast<std::size_t>(DayOfWeekMon(date))];
    a.channel = channel;
    a.date = date;
    a.days = std::move(days);
    a.entries.clear();
    a.shown = true;
  }
  // The shown list is about to be filled anew: its entries become its view's assembled list
  // again when it still is that list (madeOf(days): the list holds those days, sorted).
  template <class MadeOf>
  void TakeBackShown(std::vector<TDayEntry>& entries, MadeOf&& madeOf) {
    for (TAssembled& a : assembled_) {
      if (!a.shown) continue;
      if (madeOf(a.days))
        a.entries = std::move(entries);
      else
        a.days.clear();
      a.shown = false;
    }
  }
  void TakeBackNothing() {
    for (TAssembled& a : assembled_) {
      if (!a.shown) continue;
      a.days.clear();
      a.shown = false;
    }
  }

  std::uint32_t TitleNumber(const std::string& title) {
    return titles_.try_emplace(title, static_cast<std::uint32_t>(titles_.size())).first->second;
  }

  // The store rewrote the file, starting from `base`, the bytes it found there. When those
  // are the bytes the days of the file were made from, the days follow the new bytes in
  // place: with changed entries only, every programme stays where it is and the entries
  // listed take their new values. Otherwise (entries were added, or the disk held other
  // bytes than the week in memory) the days are made again at their next use.
  void Written(const fs::path& file, const std::shared_ptr<const TListingFile>& listing,
               const std::shared_ptr<const TListingFile>& base, std::string_view section,
               const std::vector<std::uint32_t>& changed, bool added) {
    const auto it = files_.find(file.native());
    if (it == files_.end()) return;
    TFile& record = it->second;
    const bool followed = !added && record.read.state == TListingState::Read && record.read.file->Bytes() == base->Bytes();
    record.read.state = TListingState::Read;
    record.read.file = listing;
    // Whatever wrote after this store did is caught by the next comparison: the stamp is
    // unsettled, so the bytes are compared once more.
    record.read.stamp = StampOf(file);
    record.unsettled = true;
    if (!followed) {
      record.version = ++versions_;
      return;
    }
    for (auto& days : built_) {
      for (TBuilt& built : days) {
        if (!built.made || !built.day || built.path != file.native() || built.version != record.version) continue;
        TChannelDay& day = *built.day;
        day.listing = listing;
        if (day.section != section || changed.empty()) continue;
        const std::span<const TListingFile::TEntry> entries = listing->Day(day.section);
        for (std::size_t i = 0; i < day.programmes.size(); ++i) {
          TProgrammeSource& source = day.sources[i];
          if (!std::binary_search(changed.begin(), changed.end(), source.entry)) continue;
          if (source.entry >= entries.size()) continue;
          TValueParts parts;
          SplitStoredValue(entries[source.entry].value, CurrentRules(), parts);
          TData& data = day.programmes[i];
          data.FTitle.assign(parts.title);
          data.FNotes.assign(parts.notes);
          data.FFavorite = parts.favorite;
          data.FFavorLevel = parts.favorite;
          source.level = parts.favorite;
          day.titles[i] = TitleNumber(data.FTitle);
        }
      }
    }
  }

 private:
  // A listing file as last read, and when it was last compared with the disk.
  struct TFile {
    TReadListing read;
    std::uint64_t version = 0;  // a new one for every other content read; 0 before the first
    std::uint64_t checked = 0;  // the read (pass) of the last comparison
    bool unsettled = false;     // a write may have followed unseen: compare the bytes
  };
  struct TBuilt {
    std::string fileName;
    std::int64_t shift = 0;
    TReadRules rules;
    std::uint64_t names = 0;  // the listing of the folder the path was found in
    std::string path;         // the file found for the name; empty when none
    TFile* file = nullptr;    // its record
    bool made = false;
    std::uint64_t version = 0;  // of the file the day was made from
    std::shared_ptr<TChannelDay> day;
  };

  struct TAssembled {
    int channel = -1;
    TDateTime date = 0;
    std::vector<std::shared_ptr<TChannelDay>> days;
    std::vector<TDayEntry> entries;
    bool shown = false;  // the entries are the shown list's
  };

  std::uint32_t week_ = NextWeekNumber();
  std::array<TAssembled, 7> assembled_;  // by weekday
  std::optional<std::string> fixedDir_;
  std::unordered_map<std::string, std::uint32_t> titles_;  // the week's distinct titles
  std::string folder_;  // the week folder held, as a program path
  std::optional<TDateTime> usedDate_;
  std::string usedDir_;
  TWeekFolder names_;
  fs::path namesPath_;
  TFileStamp namesStamp_;
  std::int64_t namesSeenAt_ = 0;
  std::uint64_t namesGeneration_ = 1;
  std::uint64_t namesChecked_ = 0;
  std::uint64_t pass_ = 1;
  std::uint64_t versions_ = 0;
  std::unordered_map<std::string, TFile> files_;       // by file-system path
  std::vector<std::array<TBuilt, 7>> built_;           // by channel index, then day
  std::unique_ptr<TWeekPrefetch> prefetch_;


  // Holds the week of date from now on; another week, or another data package, lets the
  // one held go.
  void Use(TDateTime date) {
    if (usedDate_ && *usedDate_ == date && usedDir_ == DataFolder()) return;
    std::string folder = FolderOf(date);
    if (folder != folder_) {
      Drop();
      if (prefetch_ && prefetch_->Folder() != folder) prefetch_.reset();
      folder_ = std::move(folder);
      namesPath_ = plat::ToFsPath(folder_);
      List();
    }
    usedDate_ = date;
    usedDir_ = DataFolder();
  }

  void List() {
    if (prefetch_ && prefetch_->Folder() == folder_ && prefetch_->TakeNames(names_, namesStamp_, namesSeenAt_)) {
      ++namesGeneration_;
      // Listed a while ago: CheckNames compares it with the folder in this read.
      namesChecked_ = 0;
      return;
    }
    // The stamp first: a name added while the folder is listed shows at the next look.
    namesStamp_ = StampOf(namesPath_.empty() ? fs::path(".") : namesPath_);
    namesSeenAt_ = FileClockNow();
    names_ = TWeekFolder(folder_);
    namesChecked_ = pass_;
    ++namesGeneration_;
  }

  // A file added, removed or renamed in the week folder since it was listed has it listed
  // again.
  void CheckNames() {
    if (namesChecked_ == pass_) return;
    namesChecked_ = pass_;
    const TFileStamp now = StampOf(namesPath_.empty() ? fs::path(".") : namesPath_);
    if (now == namesStamp_ && !StampUnsettled(namesStamp_, namesSeenAt_)) return;
    List();
  }

  // The file as the disk has it now, compared once per read: a file whose stamp changed,
  // or whose last write may have been followed by another unseen, is read again, and only
  // other bytes than before make a new version.
  void Check(TFile& file, const std::string& path) {
    if (file.checked == pass_) return;
    file.checked = pass_;
    const bool first = file.version == 0;
    if (first && prefetch_ && prefetch_->TakeRead(path, file.read)) {
      file.unsettled = false;
      file.version = ++versions_;
      return;
    }
    if (!first && !file.unsettled && StampOf(path.c_str()) == file.read.stamp) return;
    const std::int64_t seenAt = FileClockNow();
    TReadListing again = ReadListingFile(path);
    const bool same = !first && again.state == file.read.state &&
                      (again.state != TListingState::Read || again.file->Bytes() == file.read.file->Bytes());
    file.unsettled = StampUnsettled(again.stamp, seenAt);
    if (same) {
      file.read.stamp = again.stamp;
      return;
    }
    file.read = std::move(again);
    file.version = ++versions_;
  }

  std::shared_ptr<TChannelDay> Make(const std::string& path, const std::shared_ptr<const TListingFile>& listing,
                                    int channel, TDateTime date, std::int64_t shift) {
    std::shared_ptr<TChannelDay> day = MakeDay(path, listing, channel, FormatDateKind(1, date), shift, CurrentRules());
    Number(*day);
    return day;
  }

  // The day becomes one of this week's: its titles get the week's numbers.
  void Number(TChannelDay& day) {
    day.week = week_;
    if (TTitleBook* book = std::exchange(day.book, nullptr)) {
      // A day a reading thread made: its distinct titles are looked up, not each programme's.
      if (book->week != week_) {
        book->week = week_;
        book->inWeek.assign(book->numbers.size(), kUnnumbered);
      }
      for (std::size_t i = 0; i < day.programmes.size(); ++i) {
        std::uint32_t& number = book->inWeek[day.titles[i]];
        if (number == kUnnumbered) number = TitleNumber(day.programmes[i].FTitle);
        day.titles[i] = number;
      }
      return;
    }
    day.titles.resize(day.programmes.size());
    for (std::size_t i = 0; i < day.programmes.size(); ++i) day.titles[i] = TitleNumber(day.programmes[i].FTitle);
  }
};


bool ReadListingTime(std::string_view text, int& minutes) {
  const std::string_view s = TrimView(text);
  if (s.empty()) return false;
  // "19:" reads as "19:00": the empty part after a trailing ":" is "00".
  const bool trailingColon = s.back() == ':';
  std::array<std::string_view, 3> parts;
  std::size_t count = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t colon = s.find(':', start);
    if (count == parts.size()) return false;
    parts[count++] = s.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start);
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  if (trailingColon) parts[count - 1] = "00";
  int hour = 0, minute = 0, second = 0;
  if (!ReadTimeNumber(parts[0], hour)) return false;
  if (count > 1 && !ReadTimeNumber(parts[1], minute)) return false;
  if (count > 2 && !ReadTimeNumber(parts[2], second)) return false;
  if (minute > 59 || second > 59) return false;
  if (hour == 24 && minute == 0 && second == 0) hour = 0;
  if (hour > 23) return false;
  minutes = hour * 60 + minute;
  return true;
}

int WrapMinute(int minute) { return ((minute % 1440) + 1440) % 1440; }

// ---- TDayList -----------------------------------------------------------------------

std::string TDayEntry::Key() const { return ZeroPad(minute, 5); }

void TDayList::Add(std::unique_ptr<TData> data) {
  TDayEntry entry;
  entry.minute = data->FBegin;
  entry.data = data.get();
  owned_.push_back(std::move(data));
  entries_.push_back(entry);
}

void TDayList::AddDay(const std::shared_ptr<TChannelDay>& day) {
  if (!day || day->programmes.empty()) return;
  held_.push_back(day);
  // Room grows by doubling: a reserve of the exact size per day would copy the whole list
  // again for every channel of the all-channels view.
  const std::size_t count = day->programmes.size();
  const std::size_t at = entries_.size();
  if (entries_.capacity() < at + count) entries_.reserve(std::max(at + count, entries_.capacity() * 2));
  entries_.resize(at + count);
  TDayEntry* out = entries_.data() + at;
  TData* programmes = day->programmes.data();
  for (std::size_t i = 0; i < count; ++i) {
    out[i].minute = programmes[i].FBegin;
    out[i].data = &programmes[i];
    out[i].source = day.get();
    out[i].item = static_cast<std::uint32_t>(i);
  }
}

bool TDayList::LaterStartsOfDays(std::vector<int>& next, int none) const {
  if (!owned_.empty() || held_.empty()) return false;
  // Whole days of the week in memory, each of a channel of its own: a programme's group of
  // channel and day is its day.
  int highest = 0;
  for (const auto& day : held_) highest = std::max(highest, day->channel);
  if (highest < 0 || highest > 1 << 20) return false;
  std::vector<bool> seen(static_cast<std::size_t>(highest) + 1);
  for (const auto& day : held_) {
    if (day->channel < 0 || seen[static_cast<std::size_t>(day->channel)]) return false;
    seen[static_cast<std::size_t>(day->channel)] = true;
  }
  next.resize(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const int later = entries_[i].source->later[entries_[i].item];
    next[i] = later == kNoLaterStart ? none : later;
  }
  return true;
}

void TDayList::AddDaysSorted(const std::vector<std::shared_ptr<TChannelDay>>& days) {
  if (!entries_.empty()) {
    AddDays(days);
    Sort();
    return;
  }
  std::size_t n = 0;
  int low = std::numeric_limits<int>::max(), high = std::numeric_limits<int>::min();
  for (const auto& day : days) {
    if (!day) continue;
    n += day->programmes.size();
    for (const TData& d : day->programmes) {
      low = std::min(low, d.FBegin);
      high = std::max(high, d.FBegin);
    }
  }
  const auto span = n == 0 ? 0 : static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low) + 1;
  if (n == 0 || span > n + 4096) {
    AddDays(days);
    Sort();
    return;
  }
  // Counted straight into place in the order AddDays would add them, which is the order a
  // stable sort keeps for equal minutes: one pass and one list instead of two.
  std::vector<std::uint32_t> start(static_cast<std::size_t>(span) + 1, 0);
  for (const auto& day : days)
    if (day)
      for (const TData& d : day->programmes) ++start[static_cast<std::size_t>(d.FBegin - low) + 1];
  for (std::size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
  entries_.resize(n);
  for (const auto& day : days) {
    if (!day || day->programmes.empty()) continue;
    held_.push_back(day);
    for (std::size_t i = 0; i < day->programmes.size(); ++i) {
      TData& d = day->programmes[i];
      TDayEntry& e = entries_[start[static_cast<std::size_t>(d.FBegin - low)]++];
      e.minute = d.FBegin;
      e.data = &d;
      e.source = day.get();
      e.item = static_cast<std::uint32_t>(i);
    }
  }
}

bool TDayList::SortedDaysOf(const std::vector<std::shared_ptr<TChannelDay>>& days) const {
  // Entries come only whole with their days, in each day's order, so the same days in the
  // same order, in minute order, leave a single possible list: the one AddDaysSorted makes.
  return owned_.empty() && held_ == days &&
         std::is_sorted(entries_.begin(), entries_.end(),
                        [](const TDayEntry& a, const TDayEntry& b) { return a.minute < b.minute; });
}

void TDayList::AddDays(const std::vector<std::shared_ptr<TChannelDay>>& days) {
  std::size_t count = entries_.size();
  for (const auto& day : days)
    if (day) count += day->programmes.size();
  entries_.reserve(count);
  for (const auto& day : days) AddDay(day);
}

bool TDayList::TitleId(std::size_t i, std::uint32_t& week, std::uint32_t& id) const {
  const TDayEntry& e = entries_[i];
  if (e.source == nullptr) return false;
  week = e.source->week;
  id = e.source->titles[e.item];
  return true;
}

void TDayList::Sort() {
  const std::size_t n = entries_.size();
  if (n < 2) return;
  int low = entries_[0].minute, high = low;
  bool sorted = true;
  for (std::size_t i = 1; i < n; ++i) {
    const int m = entries_[i].minute;
    sorted = sorted && entries_[i - 1].minute <= m;
    low = std::min(low, m);
    high = std::max(high, m);
  }
  if (sorted) return;
  std::vector<TDayEntry> out(n);
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low) + 1;
  if (span <= n + 4096) {
    // A day's minutes lie within a few thousand of each other: counted into place, in the
    // order met, which keeps programmes of equal minutes in list order.
    std::vector<std::uint32_t> start(static_cast<std::size_t>(span) + 1, 0);
    for (const TDayEntry& e : entries_) ++start[static_cast<std::size_t>(e.minute - low) + 1];
    for (std::size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
    for (const TDayEntry& e : entries_) out[start[static_cast<std::size_t>(e.minute - low)]++] = e;
  } else {
    // Shifts far outside the day: one 64-bit key per programme - the minute, then the place
    // in the list - sorts stably with a plain sort.
    std::vector<std::uint64_t> keys(n);
    for (std::size_t i = 0; i < n; ++i) {
      const auto biased = static_cast<std::uint32_t>(entries_[i].minute) ^ 0x80000000u;
      keys[i] = (static_cast<std::uint64_t>(biased) << 32) | i;
    }
    std::sort(keys.begin(), keys.end());
    for (std::size_t i = 0; i < n; ++i) out[i] = entries_[keys[i] & 0xFFFFFFFFu];
  }
  entries_ = std::move(out);
}

void TDayList::Clear() {
  entries_.clear();
  owned_.clear();
  held_.clear();
}

// ---- TDayStore ----------------------------------------------------------------------

TDayStore::TDayStore(const TChannelList& channels) : channels_(&channels), cache_(std::make_unique<TWeekCache>()) {}

TDayStore::~TDayStore() = default;

void TDayStore::DropWeek() const {
  cache_->DropPrefetch();
  cache_->Drop();
}

bool TDayStore::Prefetching() const { return cache_->Prefetching(); }

void TDayStore::Prefetch(int channel, TDateTime date) {
  if (channel < 0) return;
  std::vector<TWeekPrefetch::TFileWanted> files;
  std::unordered_map<std::string, std::size_t> byName;
  auto want = [&](int c) {
    if (!Readable(c)) return;
    const TChannel& ch = (*channels_)[static_cast<std::size_t>(c)].channel;
    const auto [it, added] = byName.try_emplace(ch.FFileName, files.size());
    if (added) files.emplace_back().fileName = ch.FFileName;
    files[it->second].channels.push_back({c, ShiftOf(*channels_, c)});
  };
  if (channel > 0) {
    want(channel);
  } else {
    for (std::size_t c = 1; c < channels_->size(); ++c)
      if (!(*channels_)[c].channel.FIgnore) want(static_cast<int>(c));
  }
  if (files.empty()) return;
  cache_->Prefetch(std::make_unique<TWeekPrefetch>(cache_->FolderOf(date), date, CurrentRules(), std::move(files)));
}

void TDayStore::FixDataFolder(std::string dirOfData) { cache_->FixDataFolder(std::move(dirOfData)); }

int TDayStore::TimeShiftOf(int channel) const { return static_cast<int>(ShiftOf(*channels_, channel)); }

std::string TDayStore::ChannelDataFile(int channel, TDateTime date) const {
  if (channel < 1 || static_cast<std::size_t>(channel) >= channels_->size()) return {};
  const std::string& fileName = (*channels_)[static_cast<std::size_t>(channel)].channel.FFileName;
  if (!IsSafeListingFileName(fileName)) return {};
  return cache_->DataFolder() + FormatDateKind(1, WeekBegin(date)) + "\\" + fileName;
}

bool TDayStore::Readable(int channel) const {
  if (channel < 1 || static_cast<std::size_t>(channel) >= channels_->size()) return false;
  return IsSafeListingFileName((*channels_)[static_cast<std::size_t>(channel)].channel.FFileName);
}

void TDayStore::ViewDays(int channel, TDateTime date, std::vector<std::shared_ptr<TChannelDay>>& days) const {
  auto add = [&](int c) {
    if (!Readable(c)) return;
    std::shared_ptr<TChannelDay> day = cache_->Day(*channels_, c, date);
    if (day && !day->programmes.empty()) days.push_back(std::move(day));
  };
  if (channel > 0) {
    add(channel);
    return;
  }
  if (channel < 0) return;
  for (std::size_t c = 1; c < channels_->size(); ++c)
    if (!(*channels_)[c].channel.FIgnore) add(static_cast<int>(c));
}

void TDayStore::ReadD(int channel, TDayList& list, TDateTime date) const {
  if (!Readable(channel)) return;
  cache_->BeginRead();
  list.AddDay(cache_->Day(*channels_, channel, date));
}

void TDayStore::ReadDAllChannel(TDayList& list, TDateTime date) const {
  cache_->BeginRead();
  std::vector<std::shared_ptr<TChannelDay>> days;
  ViewDays(0, date, days);
  list.AddDays(days);
}

void TDayStore::ReadData(int channel, TDateTime date) {
  cache_->BeginRead();
  std::vector<std::shared_ptr<TChannelDay>> days;
  ViewDays(channel, date, days);
  FillDayList(channel, date, std::move(days));
}

bool TDayStore::Refresh(int channel, TDateTime date) {
  cache_->BeginRead();
  std::vector<std::shared_ptr<TChannelDay>> days;
  ViewDays(channel, date, days);
  if (FDayList.SortedDaysOf(days)) return false;
  FillDayList(channel, date, std::move(days));
  return true;
}

void TDayStore::FillDayList(int channel, TDateTime date, std::vector<std::shared_ptr<TChannelDay>> days) {
  cache_->TakeBackShown(FDayList.entries_, [this](const auto& days) { return FDayList.SortedDaysOf(days); });
  DisposeData(FDayList);
  if (const std::vector<TDayEntry>* kept = cache_->Assembled(channel, date, days)) {
    FDayList.entries_ = *kept;
    FDayList.held_ = std::move(days);
    return;
  }
  FDayList.AddDaysSorted(days);
  cache_->KeepAssembled(channel, date, std::move(days));
}

void TDayStore::AddData(std::string_view key, std::string_view value, int channel, TDayList& list, int day) const {
  ParseEntry(key, value, channel, day, ShiftOf(*channels_, channel), CurrentRules(),
             [&](TData&& data, int) { list.Add(std::make_unique<TData>(std::move(data))); });
}

void TDayStore::ShiftTime(TData& data, bool remove) const {
  const std::int64_t shift = ShiftOf(*channels_, data.FChannel);
  ApplyShift(data, remove ? -shift : shift);
}

TWriteResult TDayStore::WriteD(int channel, TDateTime date) const { return WriteD(channel, date, FDayList); }

TWriteResult TDayStore::WriteD(int channel, TDateTime date, const TDayList& list) const {
  if (channel < 1 || static_cast<std::size_t>(channel) >= channels_->size()) return TWriteResult::NoSuchChannel;
  if (ChannelDataFile(channel, date).empty()) return TWriteResult::UnusableFileName;
  const std::string& fileName = (*channels_)[static_cast<std::size_t>(channel)].channel.FFileName;
  cache_->BeginRead();
  const fs::path file = cache_->Target(date, fileName);
  const std::string section = FormatDateKind(1, date);

  // What the list changed: new marks of entries read from this day, and programmes that
  // were not read from it, written as the INI class would write them.
  struct TMark {
    std::string key;
    std::string read;  // the entry's value as the programme was read from it, mark aside
    int level;
  };
  struct TPut {
    std::string key;
    std::string value;
  };
  std::vector<TMark> marks;
  std::vector<TPut> puts;
  const std::int64_t shift = ShiftOf(*channels_, channel);
  for (const TDayEntry& entry : list) {
    const TData& data = *entry.data;
    if (data.FChannel != channel) continue;
    const TChannelDay* source = entry.source;
    if (source && source->file == file && source->section == section) {
      const TProgrammeSource& from = source->sources[entry.item];
      if (data.FFavorite == from.level) continue;
      const std::span<const TListingFile::TEntry> entries = source->listing->Day(section);
      if (from.entry < entries.size())
        marks.push_back({std::string(entries[from.entry].key), Unmarked(entries[from.entry].value), data.FFavorite});
      continue;
    }
    std::string key;
    if (shift == 0) {
      key = ReplaceChars(data.FTimeText, std::string_view(&kTimeDash, 1), '-');
    } else {
      // The file keeps the times as the listing gave them; only the display is shifted.
      key = ShownTime(AddMinutes(data.FBegin, -shift));
      if (data.FEnd != 0) key += "-" + ShownTime(AddMinutes(data.FEnd, -shift));
    }
    std::string value;
    if (data.FFavorite != -1) value = "{" + std::to_string(data.FFavorite) + "}";
    value += EscapeText(data.FTitle, "|");
    if (!data.FNotes.empty()) {
      // A "\" ending the title would escape the separator; a blank in between is trimmed
      // away by the reader.
      if (!value.empty() && value.back() == '\\') value += ' ';
      value += "|" + data.FNotes;
    }
    puts.push_back({std::move(key), std::move(value)});
  }
  if (marks.empty() && puts.empty()) return TWriteResult::Written;

  // The file as it is now: the entries are found by their keys, as the reader finds them.
  const TReadListing current = ReadListingFile(file);
  if (current.state == TListingState::Unreadable) return TWriteResult::WriteFailed;
  const auto listing = current.file ? current.file : std::make_shared<const TListingFile>(std::string_view());
  const std::string_view bytes = listing->Bytes();
  const std::span<const TListingFile::TEntry> entries = listing->Day(section);
  std::unordered_map<std::string, std::uint32_t> firstOf;
  firstOf.reserve(entries.size());
  for (std::uint32_t i = 0; i < entries.size(); ++i) firstOf.try_emplace(plat::AnsiUpperCase(entries[i].key), i);

  std::map<std::uint32_t, std::string> values;  // entry -> its new stored value
  for (const TMark& mark : marks) {
    const auto it = firstOf.find(plat::AnsiUpperCase(mark.key));
    if (it == firstOf.end()) return TWriteResult::Changed;
    if (values.count(it->second)) continue;  // the first change of an entry counts
    const TListingFile::TEntry& e = entries[it->second];
    // Another program may have rewritten the file since the day was read: a mark goes only
    // onto the programme it was set on, never onto whatever now has its time.
    if (Unmarked(e.value) != mark.read) return TWriteResult::Changed;
    TValueParts parts;
    SplitStoredValue(e.value, CurrentRules(), parts);
    values.emplace(it->second, ValueWithMark(e.raw, parts.markAt, parts.favorite != -1, mark.level));
  }
  std::vector<std::pair<std::string, std::string>> added;  // lines for the end of the section
  for (const TPut& put : puts) {
    const std::string key = plat::OneLine(plat::TrimIniBlanks(put.key));
    const std::string upper = plat::AnsiUpperCase(key);
    const auto it = firstOf.find(upper);
    if (it != firstOf.end()) {
      values[it->second] = plat::OneLine(put.value);
      continue;
    }
    const auto same = std::find_if(added.begin(), added.end(),
                                   [&](const auto& line) { return plat::AnsiUpperCase(line.first) == upper; });
    if (same != added.end())
      same->second = plat::OneLine(put.value);
    else
      added.emplace_back(key, plat::OneLine(put.value));
  }

  // The new bytes: the old ones with the changed values put in, and the added entries
  // after the section's last line (a new section at the end of the file when there is none).
  std::string out;
  out.reserve(bytes.size() + 64 + added.size() * 48);
  std::vector<std::uint32_t> changed;
  std::size_t copied = 0;
  for (const auto& [index, value] : values) {
    const TListingFile::TEntry& e = entries[index];
    if (e.raw == value) continue;
    const auto at = static_cast<std::size_t>(e.raw.data() - bytes.data());
    out.append(bytes.substr(copied, at - copied)).append(value);
    copied = at + e.raw.size();
    changed.push_back(index);
  }
  if (!added.empty()) {
    std::string lines;
    for (const auto& [key, value] : added) lines.append(key).append("=").append(value).append("\r\n");
    const std::optional<std::size_t> end = listing->DayEnd(section);
    const std::size_t at = end ? *end : bytes.size();
    out.append(bytes.substr(copied, at - copied));
    copied = at;
    const bool broken = at == 0 || bytes[at - 1] == '\n' || bytes[at - 1] == '\r';
    if (!broken) out.append("\r\n");
    if (!end) out.append("[" + plat::OneLine(plat::TrimIniBlanks(section)) + "]\r\n");
    out.append(lines);
  }
  out.append(bytes.substr(copied));
  if (out == bytes) return TWriteResult::Written;
  if (!plat::WriteFileAtomic(file, out)) return TWriteResult::WriteFailed;
  cache_->Written(file, std::make_shared<const TListingFile>(out), listing, section, changed, !added.empty());
  return TWriteResult::Written;
}

TWriteResult TDayStore::WriteData(int channel, TDateTime date) const {
  if (channel > 0) return WriteD(channel, date);
  if (channel < 0) return TWriteResult::Written;
  TWriteResult result = TWriteResult::Written;
  for (std::size_t c = 1; c < channels_->size(); ++c) {
    if ((*channels_)[c].channel.FIgnore) continue;
    const TWriteResult one = WriteD(static_cast<int>(c), date);
    // A channel whose file name is unusable was read as empty: there is nothing to write.
    if (one != TWriteResult::Written && one != TWriteResult::UnusableFileName && result == TWriteResult::Written)
      result = one;
  }
  return result;
}

// ---- Finding channels ---------------------------------------------------------------

int IndexOfChannel(const TChannelList& channels, std::string_view name) {
  for (std::size_t i = 0; i < channels.size(); ++i) {
    if (plat::AnsiSameText(channels[i].name, name)) return static_cast<int>(i);
  }
  return -1;
}

bool IsChannel(const TChannelList& channels, int mode, int channel, const std::vector<std::string>& lines, int line) {
  if (channel < 0 || static_cast<std::size_t>(channel) >= channels.size()) return false;
  if (line < 0 || static_cast<std::size_t>(line) >= lines.size()) return false;
  const TChannelEntry& entry = channels[static_cast<std::size_t>(channel)];
  std::vector<std::string> names{entry.name};
  SplitToList(entry.channel.FSynonyms, ';', names);
  const std::string text = plat::AnsiUpperCase(CleanTitle(lines[static_cast<std::size_t>(line)]));
  for (const std::string& name : names) {
    if (mode == 1) {
      const std::string wanted = plat::AnsiUpperCase(name);
      if (!wanted.empty() && text.find(wanted) != std::string::npos) return true;
    } else if (mode == 2) {
      if (text.substr(0, name.size()) == plat::AnsiUpperCase(CleanTitle(name))) return true;
    }
  }
  return false;
}
