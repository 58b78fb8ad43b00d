#include "CommitWeek.h"

#include "Dates.h"
#include "Encoding.h"
#include "Folders.h"
#include "Paths.h"

std::string WeekFolderOf(const std::string& DirOfData, TDateTime Monday) {
  return DirOfData + FormatDateKind(1, Monday) + "\\";
}

bool CheckDataCRC(const std::string& TempDir, const std::string& DirOfData, const std::vector<TWeekDays>& Weeks,
                  TDateTime Today, bool& IsCurrent) {
  IsCurrent = false;
  const TDateTime today = plat::DatePart(Today);
  if (Weeks.empty()) return false;
  // The received files are read once, whatever number of weeks they are compared with.
  const std::vector<TReceivedFile> received = ReceivedFiles(TempDir);
  for (const TWeekDays& week : Weeks) {
    if (!CheckDirCRC(WeekFolderOf(DirOfData, week[0]), received)) continue;
    IsCurrent = week[static_cast<std::size_t>(DayOfWeekMon(today))] == today;
    return true;
  }
  return false;
}

TCommitResult CommitData(const std::string& TempDir, const std::string& WeekFolder) {
  // A week folder that is a link is no week of this package (the week list passes it by):
  // the link goes, and the week is stored in a folder of its own, never where it pointed.
  if (!RemoveFolderLink(WeekFolder)) return TCommitResult::CopyFailed;
  // A partial copy must not be sealed with a checksum, nor may the only complete copy of
  // the received week be deleted.
  if (!CopyFolder(TempDir, WeekFolder, nullptr)) return TCommitResult::CopyFailed;
  DeleteFolder(TempDir, true);
  WriteDirCRC(WeekFolder, true);
  return TCommitResult::Committed;
}

std::string AlreadyLoadedQuestion(bool IsCurrent) {
  return W1251("Полученные данные уже были загружены для ") +
         (IsCurrent ? W1251("текущей недели.") : W1251("одной из недель.")) + W1251(" Сохранить?");
}

namespace {

TOKOutcome Commit(const TOKRequest& r) {
  TOKOutcome out;
  out.Result = CommitData(r.TempDir, WeekFolderOf(r.DirOfData, r.Monday)) == TCommitResult::Committed
                   ? TOKResult::Ok
                   : TOKResult::CommitFailed;
  return out;
}

TOKOutcome Discard(const TOKRequest& r) {
  TOKOutcome out;
  out.Result = TOKResult::Cancel;
  if (!r.TempDir.empty()) {
    DeleteFolder(r.TempDir, true);
    out.TempDeleted = true;
  }
  return out;
}

}  // namespace

TOKOutcome ReceivedWeekOK(const TOKRequest& Request, const std::function<bool(bool IsCurrent)>& AskSave) {
  if (Request.Done < 1 || Request.TempDir.empty()) return TOKOutcome{TOKResult::Cancel, false};
  bool isCurrent = false;
  if (!CheckDataCRC(Request.TempDir, Request.DirOfData, Request.Weeks, Request.Today, isCurrent))
    return Commit(Request);
  switch (Request.Tag) {
    case kOKAsk:
      return AskSave && AskSave(isCurrent) ? Commit(Request) : Discard(Request);
    case kOKDiscard:
      return Discard(Request);
    case kOKSave:
      return Commit(Request);
    default:
      return TOKOutcome{};
  }
}
