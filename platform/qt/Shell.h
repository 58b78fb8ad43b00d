#pragma once
// Opening documents and web addresses with the desktop's chosen application, and starting
// programs. Nothing here goes through a shell: a program and its arguments reach the new
// process as separate strings, so blanks, quotes or metacharacters in a path or a stored
// text cannot change the command.
//
// Tests install a handler that receives each call in place of the desktop. Without one, on
// the offscreen platform opening a document or address aborts the process (a test must not
// start a browser), unless VIDORRA_ALLOW_OFFSCREEN_DIALOGS=1; starting a program is real.
#include <QString>
#include <QStringList>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <vector>

namespace plat {

struct ShellCall {
  enum class Kind { OpenUrl, StartProgram };
  Kind kind = Kind::OpenUrl;
  QString target;      // the text as the caller gave it
  QUrl url;            // OpenUrl: what is opened
  QString program;     // StartProgram: absolute path, or a bare name looked up in PATH
  QStringList args;    // StartProgram
  QString workingDir;  // StartProgram: absolute folder
};

// How a target is read: "scheme:..." (two or more letters before the colon, so "C:" is no
// scheme) is an address; anything else is a file path, "\" or "/" separated, relative to
// the current folder, any letter case. A path that names no file but starts with "www." or
// "ftp." is a web or FTP address. Surrounding blanks are ignored. An empty target, or a
// path to nothing, gives an invalid URL.
QUrl ShellTargetUrl(const QString& target);

// Opens a document, folder or address with the desktop's application; false when the
// target names nothing or the desktop refuses it.
bool ShellOpen(const QString& target);

// Starts a program detached, with its arguments as they are and in workingDir (empty: the
// current folder). A program with a folder part is relative to the current folder; a bare
// name is taken from the current folder when it is there and from PATH otherwise.
bool StartProgram(const QString& program, const QStringList& args = {}, const QString& workingDir = {});

// A Windows parameter text split into arguments: blanks separate, double quotes group,
// no shell expansion of any kind.
QStringList SplitParameters(const QString& parameters);

// The shell's "open" of a file with a parameter text: an executable file is started with
// the parameters; a document or address is opened (the parameters have no use there); a
// bare name that is no file here is started from PATH.
bool ShellExecuteOpen(const QString& file, const QString& parameters = {}, const QString& workingDir = {});

// The same for a file named by its file-system path as it stands: never looked up again (in
// another letter case, or through the program's code page), so what starts is the file the
// path names. An executable file is started with the parameters in workingDir (empty: the
// current folder); anything else is opened with the desktop's application. False when
// there is no such file, its path or workingDir cannot be handed on unchanged (names that
// are not UTF-8), or nothing could be started.
bool ShellExecuteFile(const std::filesystem::path& file, const QString& parameters = {},
                      const std::filesystem::path& workingDir = {});

// Receives each call instead of the desktop; returns the success to report.
using ShellHandler = std::function<bool(const ShellCall&)>;

class ShellService {
 public:
  // An empty function restores the desktop. Returns the previous handler.
  static ShellHandler SetHandler(ShellHandler handler);
  static bool HasHandler();
};

// Records every call for the life of the object and reports `result` for each; the handler
// in place before is restored afterwards.
class ScopedShellRecorder {
 public:
  explicit ScopedShellRecorder(bool result = true);
  ~ScopedShellRecorder();
  ScopedShellRecorder(const ScopedShellRecorder&) = delete;
  ScopedShellRecorder& operator=(const ScopedShellRecorder&) = delete;

  const std::vector<ShellCall>& Calls() const { return calls_; }
  void SetResult(bool result) { result_ = result; }

 private:
  bool result_;
  std::vector<ShellCall> calls_;
  ShellHandler previous_;
};

}  // namespace plat
