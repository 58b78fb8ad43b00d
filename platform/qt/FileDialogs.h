#pragma once
// Open-file, save-file and folder dialogs, each run through one service that tests answer in
// place of the user (the same rule as the message boxes: with no answerer on the offscreen
// platform a dialog aborts the process instead of waiting for a click).
//
// Filters are written in the form the stored layouts and plug-ins use: descriptions and
// masks in turn, separated by "|", masks separated by ";":
//   "Текстовые файлы|*.txt;*.htm|Все файлы|*.*"
#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

class QWidget;

namespace plat {

// One filter of a "|" filter in Qt's form, with the position of its pair (from 1).
struct NameFilter {
  int index = 0;
  QString qt;  // "Описание (*.txt *.htm)"
};
// The filter in Qt's form, one entry per description and mask pair. Masks match as they do
// on Windows: "*.*" is every file, so it becomes "*"; letter case is ignored by the dialog.
// A description that already ends with its own masks in brackets ("Звуки (*.wav)") does
// not get them twice. A trailing description without masks, and a pair whose masks are
// blank, give no entry.
std::vector<NameFilter> QtNameFilters(const QString& vclFilter);

struct FileDialogRequest {
  enum class Kind { Open, Save, Folder };
  Kind kind = Kind::Open;
  QString title;       // empty: the dialog's own title
  QString filter;      // the "|" form above; empty: every file
  int filterIndex = 1;  // the pair selected first, counted from 1
  QString initialDir;  // empty: the folder of fileName, else the current folder
  QString fileName;    // the name offered first (for Folder: the folder selected first)
  QString defaultExt;  // without the dot; added to a typed name that has no extension
  bool overwritePrompt = false;  // Save: ask before replacing an existing file
  QWidget* parent = nullptr;
};

struct FileDialogAnswer {
  bool accepted = false;
  QString fileName;     // the chosen file or folder; ignored when not accepted
  int filterIndex = 0;  // the pair chosen, from 1; 0 keeps the request's
};

// Stands in for the user: sees each dialog and returns what was chosen.
using FileDialogAnswerer = std::function<FileDialogAnswer(const FileDialogRequest&)>;

class FileDialogService {
 public:
  // Replaces the real dialogs; an empty function restores them. Returns the previous one.
  static FileDialogAnswerer SetAnswerer(FileDialogAnswerer answerer);
  static bool HasAnswerer();
  // Runs one dialog (answerer or real dialog) as it is described.
  static FileDialogAnswer Run(const FileDialogRequest& request);
};

// An open or save dialog object that keeps its settings between runs, as a window's dialog
// does: Execute() shows it and, on confirmation, takes the chosen file into FileName and
// the chosen filter into FilterIndex; after a cancel FileName keeps the name it offered.
class TFileDialog {
 public:
  explicit TFileDialog(FileDialogRequest::Kind kind) : Kind(kind) {}

  FileDialogRequest::Kind Kind;
  QString Title;
  QString Filter;
  int FilterIndex = 1;
  QString InitialDir;
  QString FileName;
  QString DefaultExt;
  bool OverwritePrompt = false;

  bool Execute(QWidget* parent = nullptr);
};

class TOpenDialog : public TFileDialog {
 public:
  TOpenDialog() : TFileDialog(FileDialogRequest::Kind::Open) {}
};

class TSaveDialog : public TFileDialog {
 public:
  TSaveDialog() : TFileDialog(FileDialogRequest::Kind::Save) {}
};

// The folder dialog: true and Directory set to the chosen folder (no trailing "/") when
// confirmed; Directory unchanged when cancelled. Directory also names the folder shown first.
bool SelectDirectory(const QString& caption, QString& directory, QWidget* parent = nullptr);

// Answers every dialog for the life of the object and keeps what was asked: each request
// in order, answered with the next queued answer, or cancelled when the queue is empty.
// The answerer in place before is restored afterwards.
class ScopedFileDialogAnswers {
 public:
  explicit ScopedFileDialogAnswers(std::vector<FileDialogAnswer> answers = {});
  ~ScopedFileDialogAnswers();
  ScopedFileDialogAnswers(const ScopedFileDialogAnswers&) = delete;
  ScopedFileDialogAnswers& operator=(const ScopedFileDialogAnswers&) = delete;

  void Queue(FileDialogAnswer answer) { answers_.push_back(std::move(answer)); }
  const std::vector<FileDialogRequest>& Requests() const { return requests_; }

 private:
  std::vector<FileDialogAnswer> answers_;
  std::size_t next_ = 0;
  std::vector<FileDialogRequest> requests_;
  FileDialogAnswerer previous_;
};

}  // namespace plat
