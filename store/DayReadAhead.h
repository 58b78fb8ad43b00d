#pragma once
// The listing files of one view's day, read and made into days on threads of their own
// while the caller goes on (TDayStore::Prefetch). The threads touch only this object and
// the folder and files they read; the week in memory looks at what they found only after
// Wait, and takes a file from it only where the disk still has that file as they read it
// (TWeekInMemory).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "ChannelDay.h"
#include "DateTime.h"
#include "ListingFile.h"

class TDayReadAhead {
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

  // folder: the week folder as a program path. threads: how many threads read the files
  // (at most one per file); 0 leaves it to ReadAheadThreadsFor.
  TDayReadAhead(std::string folder, TDateTime date, TReadRules rules, std::vector<TFileWanted> files,
                std::size_t threads = 0);
  ~TDayReadAhead() { Wait(); }
  TDayReadAhead(const TDayReadAhead&) = delete;
  TDayReadAhead& operator=(const TDayReadAhead&) = delete;

  // As many threads as a few dozen files keep busy, leaving a core to the caller.
  static std::size_t ReadAheadThreadsFor(std::size_t files);

  // Starts the threads; false when none could be made, and nothing is read then.
  bool Start();
  // Waits for the threads to end; what they found may be taken afterwards.
  void Wait();
  // The threads have ended: Wait would not wait.
  bool Finished() const { return finished_.load(std::memory_order_acquire); }

  const std::string& WeekFolder() const { return folder_; }
  // How many threads read at least one file. After Wait.
  std::size_t ThreadsThatRead() const { return readers_.load(std::memory_order_relaxed); }

  // The folder's listing, when it was settled: nothing was written to the folder shortly
  // before it was listed. Taken once. After Wait.
  bool TakeFolderListing(TListedWeekFolder& into);
  // The file as read, when the disk still has it as it was read and it had settled before
  // it was read (a write shortly before may have been followed by another in the same tick
  // of the file system's clock). Taken once. After Wait.
  bool TakeFileIfUnchanged(const std::string& path, TReadListing& read);
  // The day of the channel made from exactly that listing by the same rules; null when
  // there is none. Taken once. After Wait.
  std::shared_ptr<TChannelDay> TakeMadeDay(const std::string& path, const std::shared_ptr<const TListingFile>& listing,
                                           int channel, TDateTime date, std::int64_t shift, const TReadRules& rules);

 private:
  std::string folder_;
  TDateTime date_;
  std::string section_;
  TReadRules rules_;
  std::vector<TFileWanted> files_;
  std::size_t threads_;
  std::unordered_map<std::string_view, std::size_t> byPath_;  // into files_, filled by Wait
  bool listed_ = false;
  TListedWeekFolder folderListing_;
  std::vector<TTitleBook> books_;  // one per thread, made before they start
  std::atomic<std::size_t> next_{0};
  std::atomic<std::size_t> readers_{0};
  std::atomic<bool> finished_{false};
  std::thread lead_;

  TFileWanted* FileWantedAt(const std::string& path);
  void Run();
  // Lists the folder, then reads the files on as many threads as were asked for.
  void ReadFolderAndFiles();
  // One thread's share: the file `first`, then whichever file no thread has taken yet;
  // read: the thread has read a file already.
  void ReadFiles(std::size_t first, TTitleBook& book, bool read);
  // Reads one file and makes its channels' days; false when no file has the name.
  bool ReadFile(TFileWanted& file, TTitleBook& book);
};
