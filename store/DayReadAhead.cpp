/*
 * Reads the listing files of one day ahead of need on background threads and holds the results
 * until they are collected. Start launches a lead thread that lists the folder, then shares the
 * files among itself and its helpers, which also make the channel days. Wait joins the lead and
 * indexes the finished files by path; the Take methods look files up in that index, so they must
 * follow Wait. Threads share out files through an atomic counter, and each works on its own file
 * entry and title book.
 */
#include "DayReadAhead.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "Dates.h"
#include "Paths.h"

namespace fs = std::filesystem;

TDayReadAhead::TDayReadAhead(std::string folder, TDateTime date, TReadRules rules, std::vector<TFileWanted> files,
                             std::size_t threads)
    : folder_(std::move(folder)), date_(date), section_(FormatDateKind(1, date)), rules_(rules),
      files_(std::move(files)) {
  // The cap matters because thread k starts with files_[k]: 8 threads asked for 3 files become 3.
  // With no files the count is still 1, and the lead finds nothing to read.
  threads_ = threads == 0 ? ReadAheadThreadsFor(files_.size()) : std::min(threads, std::max<std::size_t>(files_.size(), 1));
}

std::size_t TDayReadAhead::ReadAheadThreadsFor(std::size_t files) {
  const unsigned cores = std::thread::hardware_concurrency();
  const std::size_t most = cores > 2 ? std::min<std::size_t>(cores - 1, 4) : 1;
  // 50 files on 8 cores give 2 threads, 200 files give 4. hardware_concurrency may return 0, which
  // ends up as one thread.
  return std::clamp<std::size_t>(files / 24, 1, most);
}

bool TDayReadAhead::Start() {
  try {
    lead_ = std::thread([this] { Run(); });
  } catch (...) {
    return false;
  }
  return true;
}

void TDayReadAhead::Wait() {
  if (lead_.joinable()) lead_.join();
  // The keys are views into the path strings of files_, so files_ must not be resized or its paths
  // changed afterwards. Files whose reading failed are left out and look like files not asked for.
  if (byPath_.empty())
    for (std::size_t i = 0; i < files_.size(); ++i)
      if (files_[i].done) byPath_.try_emplace(files_[i].path, i);
}

bool TDayReadAhead::TakeFolderListing(TListedWeekFolder& into) {
  if (!listed_ || StampUnsettled(folderListing_.stamp, folderListing_.seenAt)) return false;
  listed_ = false;
  into = std::move(folderListing_);
  return true;
}

bool TDayReadAhead::TakeFileIfUnchanged(const std::string& path, TReadListing& read) {
  TFileWanted* file = FileWantedAt(path);
  if (!file || file->read.state != TListingState::Read) return false;
  const bool usable = !StampUnsettled(file->read.stamp, file->seenAt) && StampOf(path.c_str()) == file->read.stamp;
  if (usable) read = file->read;
  file->read = {};
  return usable;
}

std::shared_ptr<TChannelDay> TDayReadAhead::TakeMadeDay(const std::string& path,
                                                        const std::shared_ptr<const TListingFile>& listing, int channel,
                                                        TDateTime date, std::int64_t shift, const TReadRules& rules) {
  TFileWanted* file = FileWantedAt(path);
  if (!file || date != date_ || !(rules == rules_)) return nullptr;
  for (std::size_t i = 0; i < file->days.size(); ++i) {
    std::shared_ptr<TChannelDay>& day = file->days[i];
    // Listings are compared by pointer: a day fits the very listing object it was made from, not
    // an equal one read again. Moving the day out leaves null, so a second request passes it by.
    if (day && day->channel == channel && day->listing == listing && file->channels[i].shift == shift)
      return std::move(day);
  }
  return nullptr;
}

TDayReadAhead::TFileWanted* TDayReadAhead::FileWantedAt(const std::string& path) {
  const auto it = byPath_.find(path);
  return it == byPath_.end() ? nullptr : &files_[it->second];
}

void TDayReadAhead::Run() {
  ReadFolderAndFiles();
  finished_.store(true, std::memory_order_release);
}

void TDayReadAhead::ReadFolderAndFiles() {
  try {
    folderListing_ = ListWeekFolder(folder_);
    listed_ = true;
  } catch (...) {
    return;
  }
  if (!folderListing_.names.Exists()) return;
  try {
    books_.resize(threads_);
  } catch (...) {
    return;
  }
  // Each thread begins with a file of its own, so every thread asked for reads; the rest
  // go to whichever thread is free first.
  next_.store(threads_);
  std::vector<std::thread> helpers;
  std::size_t started = 1;
  for (; started < threads_; ++started) {
    try {
      helpers.emplace_back([this, started] { ReadFiles(started, books_[started], false); });
    } catch (...) {
      break;
    }
  }
  // The files set aside for threads that could not be made are read here.
  bool read = false;
  for (std::size_t k = started; k < threads_; ++k) read = ReadFile(files_[k], books_[0]) || read;
  ReadFiles(0, books_[0], read);
  for (std::thread& helper : helpers) helper.join();
}

void TDayReadAhead::ReadFiles(std::size_t first, TTitleBook& book, bool read) {
  for (std::size_t i = first; i < files_.size(); i = next_.fetch_add(1)) read = ReadFile(files_[i], book) || read;
  if (read) readers_.fetch_add(1, std::memory_order_relaxed);
}

bool TDayReadAhead::ReadFile(TFileWanted& file, TTitleBook& book) {
  // An exception leaving a thread's function would end the program, so a failure stays with its
  // file.
  try {
    file.path = folderListing_.names.FindNative(file.fileName);
    if (file.path.empty()) return false;
    file.seenAt = FileClockNow();
    file.read = ReadListingFile(file.path);
    if (file.read.state == TListingState::Read)
      for (const TChannelWanted& c : file.channels)
        file.days.push_back(MakeChannelDay(file.path, file.read.file, c.channel, section_, c.shift, rules_, &book));
    file.done = true;
  } catch (...) {
    file.done = false;
  }
  return true;
}
