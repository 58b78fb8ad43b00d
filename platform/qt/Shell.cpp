/*
 * Turns a target text, a program name or a file-system path into a ShellCall and passes it to
 * Dispatch, the one place that reaches the desktop or starts a process. A handler set through
 * ShellService gets the call instead. ShellExecuteOpen only chooses between StartProgram and
 * ShellOpen, while ShellExecuteFile fills its own call, because the text route passes through
 * Windows-1251 and ToFsPath and may end at another name. The handler is one value for the whole
 * process, so scoped recorders must end in the reverse order of their creation.
 */
#include "Shell.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <optional>
#include <system_error>
#include <utility>

#include "MessageBox.h"
#include "Paths.h"
#include "QtText.h"

namespace plat {

namespace {

ShellHandler& CurrentShellHandler() {
  static ShellHandler handler;
  return handler;
}

bool Dispatch(const ShellCall& call) {
  if (ShellHandler& handler = CurrentShellHandler()) {
    // The call runs on a copy, so a handler that replaces or clears the installed one while it
    // runs does not destroy the function being executed.
    const ShellHandler current = handler;
    return current(call);
  }
  if (call.kind == ShellCall::Kind::OpenUrl) {
    if (!RealDialogsAllowed()) AbortUnansweredDialog("a document or address would be opened", call.url.toString());
    return QDesktopServices::openUrl(call.url);
  }
  return QProcess::startDetached(call.program, call.args, call.workingDir);
}

bool HasScheme(const QString& text) {
  // At least two characters must stand before the colon: "mailto:x" matches, while "C:\x" does not
  // and stays a file path.
  static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]+:"));
  return scheme.match(text).hasMatch();
}

bool HasFolderPart(const QString& path) {
  return path.contains(QLatin1Char('/')) || path.contains(QLatin1Char('\\'));
}

// A program path: "\" separators, any letter case, relative to the current folder.
QString AbsolutePath(const QString& path) {
  const std::filesystem::path fs = plat::ToFsPath(FromQ(path));
  return QDir::cleanPath(QDir::current().absoluteFilePath(QString::fromStdString(fs.string())));
}

// A file-system path as Qt names it, when Qt hands that name back to the system unchanged.
std::optional<QString> QtPathOf(const std::filesystem::path& path) {
  const QByteArray bytes = QByteArray::fromStdString(path.native());
  QString name = QFile::decodeName(bytes);
  // Bytes that do not survive decoding and encoding again would name a different file once Qt
  // passes the name on, so such a path is refused.
  if (QFile::encodeName(name) != bytes) return std::nullopt;
  return name;
}

}  // namespace

QUrl ShellTargetUrl(const QString& target) {
  const QString text = target.trimmed();
  if (text.isEmpty()) return {};
  if (HasScheme(text)) return QUrl(text, QUrl::TolerantMode);
  const QString path = AbsolutePath(text);
  if (QFileInfo::exists(path)) return QUrl::fromLocalFile(path);
  // The Windows shell reads these two prefixes as addresses when no such file exists.
  if (text.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
    return QUrl(QStringLiteral("http://") + text, QUrl::TolerantMode);
  if (text.startsWith(QLatin1String("ftp."), Qt::CaseInsensitive))
    return QUrl(QStringLiteral("ftp://") + text, QUrl::TolerantMode);
  return {};
}

bool ShellOpen(const QString& target) {
  ShellCall call;
  call.kind = ShellCall::Kind::OpenUrl;
  call.target = target;
  call.url = ShellTargetUrl(target);
  if (!call.url.isValid()) return false;
  return Dispatch(call);
}

bool StartProgram(const QString& program, const QStringList& args, const QString& workingDir) {
  const QString name = program.trimmed();
  if (name.isEmpty()) return false;
  ShellCall call;
  call.kind = ShellCall::Kind::StartProgram;
  call.target = program;
  if (HasFolderPart(name)) {
    call.program = AbsolutePath(name);
  } else {
    const QString here = AbsolutePath(name);
    // A bare name becomes an absolute path only when a regular file of that name is in the current
    // folder. A folder of the same name does not count, and the name is then left for the PATH
    // search.
    call.program = QFileInfo(here).isFile() ? here : name;
  }
  call.args = args;
  call.workingDir = workingDir.trimmed().isEmpty() ? QDir::currentPath() : AbsolutePath(workingDir);
  return Dispatch(call);
}

QStringList SplitParameters(const QString& parameters) { return QProcess::splitCommand(parameters); }

bool ShellExecuteOpen(const QString& file, const QString& parameters, const QString& workingDir) {
  const QString name = file.trimmed();
  if (name.isEmpty()) return false;
  if (!HasScheme(name)) {
    const QFileInfo info(AbsolutePath(name));
    if (info.isFile() && info.isExecutable()) return StartProgram(name, SplitParameters(parameters), workingDir);
    if (!info.exists() && !HasFolderPart(name) && !ShellTargetUrl(name).isValid())
      return StartProgram(name, SplitParameters(parameters), workingDir);
  }
  return ShellOpen(name);
}

bool ShellExecuteFile(const std::filesystem::path& file, const QString& parameters,
                      const std::filesystem::path& workingDir) {
  // Relative to the current folder, never looked for along the search path.
  std::error_code ec;
  const std::filesystem::path full = file.empty() ? file : std::filesystem::absolute(file, ec);
  const std::optional<QString> name = QtPathOf(full);
  const std::optional<QString> folder = workingDir.empty() ? QDir::currentPath() : QtPathOf(workingDir);
  struct stat st {};
  // An empty file gives an empty name and is refused here, as are a path that cannot be made
  // absolute, a name Qt would alter and a file that stat cannot find.
  if (ec || !name || name->isEmpty() || !folder || ::stat(full.c_str(), &st) != 0) return false;
  ShellCall call;
  call.target = *name;
  // The regular-file test is needed because folders usually carry the execute bit too; they must
  // be opened, not started.
  if (S_ISREG(st.st_mode) && ::access(full.c_str(), X_OK) == 0) {
    call.kind = ShellCall::Kind::StartProgram;
    call.program = *name;
    call.args = SplitParameters(parameters);
    call.workingDir = *folder;
  } else {
    call.kind = ShellCall::Kind::OpenUrl;
    call.url = QUrl::fromLocalFile(*name);
  }
  return Dispatch(call);
}

ShellHandler ShellService::SetHandler(ShellHandler handler) { return std::exchange(CurrentShellHandler(), std::move(handler)); }

bool ShellService::HasHandler() { return static_cast<bool>(CurrentShellHandler()); }

ScopedShellRecorder::ScopedShellRecorder(bool result) : result_(result) {
  // The handler holds this, which is why the class cannot be copied. It reads result_ at each
  // call, so SetResult also applies to calls made after the installation.
  previous_ = ShellService::SetHandler([this](const ShellCall& call) {
    calls_.push_back(call);
    return result_;
  });
}

ScopedShellRecorder::~ScopedShellRecorder() { ShellService::SetHandler(std::move(previous_)); }

}  // namespace plat
