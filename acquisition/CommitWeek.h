#pragma once
// Committing a received week: the test whether the files of the temporary week folder
// equal a week already stored (against each week's dir.crc), the copy into the week folder
// with the checksum rewrite, and the decision the OK button of the conversion window makes
// from the two. Plain C++; the window supplies the question to the user.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "DateTime.h"

using TWeekDays = std::array<TDateTime, 7>;  // Monday .. Sunday

// "<DirOfData>DD.MM.YYYY\" of the Monday.
std::string WeekFolderOf(const std::string& DirOfData, TDateTime Monday);

// True when the files of TempDir equal those of a stored week as it was received, tried in
// the order of Weeks: every received file is named in that week's dir.crc and equal in its
// whole content (CheckDirCRC). IsCurrent then tells whether that week holds Today.
bool CheckDataCRC(const std::string& TempDir, const std::string& DirOfData, const std::vector<TWeekDays>& Weeks,
                  TDateTime Today, bool& IsCurrent);

enum class TCommitResult {
  Committed,   // the files are in the week folder, dir.crc rewritten, TempDir removed
  CopyFailed,  // some file did not reach the week folder: TempDir kept, dir.crc untouched
};

// Copies every file of TempDir into WeekFolder (made when missing; other files stay),
// removes TempDir and rewrites WeekFolder's dir.crc.
TCommitResult CommitData(const std::string& TempDir, const std::string& WeekFolder);

// The OK button's Tag: what to do with data that were already loaded.
inline constexpr int kOKAsk = 0;
inline constexpr int kOKDiscard = 1;
inline constexpr int kOKSave = 2;

// "Полученные данные уже были загружены для текущей недели. Сохранить?" (or "одной из недель.").
std::string AlreadyLoadedQuestion(bool IsCurrent);

struct TOKRequest {
  int Done = 0;              // success steps counted
  std::string TempDir;       // the temporary week folder written; empty when none
  std::string DirOfData;     // the data package the conversion wrote into
  TDateTime Monday = 0;      // the week received
  std::vector<TWeekDays> Weeks;  // the stored weeks, in the week list's order
  TDateTime Today = 0;
  int Tag = kOKAsk;
};

enum class TOKResult {
  None,          // no result: a Tag of no known meaning
  Ok,            // a week was committed
  Cancel,        // nothing committed
  CommitFailed,  // the copy failed; the received folder is kept
};

struct TOKOutcome {
  TOKResult Result = TOKResult::None;
  bool TempDeleted = false;  // the received folder was discarded
};

// Steps 3 to 5 of the OK button: nothing received → Cancel; new data → commit; data that
// were loaded before → by Tag (AskSave is asked only for Tag 0 and answers true for "save").
TOKOutcome ReceivedWeekOK(const TOKRequest& Request, const std::function<bool(bool IsCurrent)>& AskSave);
