/*
 * Runs open, save and folder dialogs from one request structure, answered either by a replaceable
 * function or by Qt's own dialog. TFileDialog and SelectDirectory fill a request, pass it to
 * FileDialogService::Run and copy the result back only when it was accepted. For the real dialog,
 * "|"-separated filters are turned into Qt's form while keeping their original numbers, so the
 * choice can be reported as an index again. The answerer is a single process-wide slot, and scoped
 * answer objects must end in reverse order of creation to restore it properly.
 */
#include "FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QRegularExpression>
#include <QTreeView>
#include <algorithm>

#include "MessageBox.h"
#include "Paths.h"
#include "QtText.h"

namespace plat {

namespace {

FileDialogAnswerer& CurrentFileAnswerer() {
  static FileDialogAnswerer answerer;
  return answerer;
}

// Cuts at each separator and drops blanks, so "*.wav; *.mp3" gives two masks although two
// separators stand side by side.
QStringList SplitMasks(const QString& masks, const QRegularExpression& separators) {
  QStringList out;
  for (const QString& part : masks.split(separators, Qt::SkipEmptyParts)) {
    const QString mask = part.trimmed();
    if (!mask.isEmpty()) out.push_back(mask);
  }
  return out;
}

// Compares position by position, so the same masks in another order count as different.
bool SameMasks(const QStringList& a, const QStringList& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (a[i].compare(b[i], Qt::CaseInsensitive) != 0) return false;
  return true;
}

// A program path ("\" separators, any letter case, relative to the current folder) as a
// folder or file the dialog can open.
QString DialogPath(const QString& path) {
  // An empty result tells RunRealFileDialog that no folder or file was given.
  if (path.trimmed().isEmpty()) return {};
  // A real path (the user's home) may hold letters the program's code page lacks.
  if (QDir::isAbsolutePath(path) && QFileInfo::exists(path)) return path;
  const std::filesystem::path fs = plat::ToFsPath(FromQ(path));
  return QDir::current().absoluteFilePath(QString::fromStdString(fs.string()));
}

// Qt's file list writes sizes and dates in the system's locale; the program's texts are
// Russian whatever that is, so the list's are too.
class TFileListInProgramLocale : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  // In QFileSystemModel column 1 is the size and column 3 the modification date. Only their
  // display text is replaced; a folder's size cell and the other roles and columns fall through to
  // the base class.
  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (files != nullptr && role == Qt::DisplayRole && (index.column() == 1 || index.column() == 3)) {
      // The file model knows only its own indexes, so the proxy's index must be mapped before
      // asking for a date or size.
      const QModelIndex source = mapToSource(index);
      if (index.column() == 3) return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
      if (!files->isDir(source)) return QLocale().formattedDataSize(files->size(source));
    }
    return QIdentityProxyModel::data(index, role);
  }
};

FileDialogAnswer RunRealFileDialog(const FileDialogRequest& request) {
  QFileDialog dialog(request.parent, request.title);
  // Qt's own dialog, not the desktop's: only it speaks the program's language.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  // The dialog is the proxy's parent and so deletes it.
  dialog.setProxyModel(new TFileListInProgramLocale(&dialog));
  // The view is looked up by the object name it has inside Qt's dialog; if none is found, the
  // column keeps its width and the dialog still works.
  if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    // Room for a whole date and time, which Qt's default width cuts short.
    const QString widest = QLocale().toString(QDateTime(QDate(2000, 12, 28), QTime(20, 58)), QLocale::ShortFormat);
    QHeaderView* header = list->header();
    if (header->count() > 3)
      header->resizeSection(3, std::max(header->sectionSize(3), list->fontMetrics().horizontalAdvance(widest) + 24));
  }
  // Blocks the parent's window only; without a parent, exec() makes the dialog modal to the whole
  // application.
  if (request.parent) dialog.setWindowModality(Qt::WindowModal);
  const std::vector<NameFilter> filters = QtNameFilters(request.filter);
  switch (request.kind) {
    case FileDialogRequest::Kind::Open:
      dialog.setAcceptMode(QFileDialog::AcceptOpen);
      dialog.setFileMode(QFileDialog::ExistingFile);
      break;
    case FileDialogRequest::Kind::Save:
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setFileMode(QFileDialog::AnyFile);
      dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
      break;
    case FileDialogRequest::Kind::Folder:
      dialog.setAcceptMode(QFileDialog::AcceptOpen);
      dialog.setFileMode(QFileDialog::Directory);
      dialog.setOption(QFileDialog::ShowDirsOnly, true);
      break;
  }
  if (!filters.empty() && request.kind != FileDialogRequest::Kind::Folder) {
    QStringList names;
    for (const NameFilter& f : filters) names.push_back(f.qt);
    dialog.setNameFilters(names);
    // An index that matches no kept filter selects nothing here, so the dialog stays on its own
    // first choice.
    for (const NameFilter& f : filters)
      if (f.index == request.filterIndex) dialog.selectNameFilter(f.qt);
  }
  if (!request.defaultExt.isEmpty()) dialog.setDefaultSuffix(request.defaultExt);

  const QString dir = DialogPath(request.initialDir);
  const QString file = DialogPath(request.fileName);
  // The initial folder wins; the file's own folder is used only when no initial folder was given.
  if (!dir.isEmpty()) dialog.setDirectory(dir);
  else if (!file.isEmpty()) dialog.setDirectory(QFileInfo(file).absolutePath());
  if (!file.isEmpty()) {
    if (request.kind == FileDialogRequest::Kind::Folder) {
      dialog.setDirectory(file);
    } else {
      // A bare name goes into the name box of the folder chosen above.
      const bool bare = !request.fileName.contains(QLatin1Char('/')) && !request.fileName.contains(QLatin1Char('\\'));
      // DialogPath has resolved file against the current folder, so a bare "ring.wav" is passed as
      // it was given; otherwise it would pull the dialog away from dir.
      dialog.selectFile(bare && !dir.isEmpty() ? request.fileName : file);
    }
  }

  FileDialogAnswer answer;
  // On Cancel the untouched answer goes back, with accepted not set.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return answer;
  answer.accepted = true;
  answer.fileName = dialog.selectedFiles().front();
  const QString chosen = dialog.selectedNameFilter();
  for (const NameFilter& f : filters)
    if (f.qt == chosen) answer.filterIndex = f.index;
  return answer;
}

}  // namespace

// Reads description and mask pairs: "Sounds (*.wav)|*.wav|All files|*.*" gives "Sounds (*.wav)"
// with index 1 and "All files (*)" with index 2. A last part without a partner is ignored.
std::vector<NameFilter> QtNameFilters(const QString& vclFilter) {
  static const QRegularExpression maskSeparators(QStringLiteral("[; ]"));
  std::vector<NameFilter> out;
  const QStringList parts = vclFilter.split(QLatin1Char('|'));
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QStringList masks = SplitMasks(parts[i + 1], maskSeparators);
    if (masks.isEmpty()) continue;
    QStringList qtMasks;
    // Qt would match "*.*" only against names holding a dot, while here it stands for every file.
    // The change can make two masks equal, as in "*.*;*", hence the removal of duplicates.
    for (const QString& mask : masks) qtMasks.push_back(mask == QLatin1String("*.*") ? QStringLiteral("*") : mask);
    qtMasks.removeDuplicates();

    QString description = parts[i].trimmed();
    // "Звуки (*.wav)": the brackets already list the masks; they are replaced by the ones
    // the dialog uses, so Qt reads the right masks and the user sees them once.
    const qsizetype open = description.lastIndexOf(QLatin1Char('('));
    // For "Sounds (*.wav)" the bracket is at 7 and the size is 14, so mid(8, 5) yields "*.wav".
    // Brackets holding anything but the same masks, as in "Sounds (old)", stay part of the
    // description.
    if (open >= 0 && description.endsWith(QLatin1Char(')')) &&
        SameMasks(SplitMasks(description.mid(open + 1, description.size() - open - 2), maskSeparators), masks)) {
      description = description.left(open).trimmed();
    }
    NameFilter filter;
    // Counted from the position in the source text, from 1, so a pair skipped for having no masks
    // still uses up its number: i = 4 gives 3 even if the second pair was dropped.
    filter.index = static_cast<int>(i / 2 + 1);
    filter.qt = (description.isEmpty() ? QString() : description + QLatin1Char(' ')) + QLatin1Char('(') +
                qtMasks.join(QLatin1Char(' ')) + QLatin1Char(')');
    out.push_back(filter);
  }
  return out;
}

FileDialogAnswerer FileDialogService::SetAnswerer(FileDialogAnswerer answerer) {
  return std::exchange(CurrentFileAnswerer(), std::move(answerer));
}

bool FileDialogService::HasAnswerer() { return static_cast<bool>(CurrentFileAnswerer()); }

FileDialogAnswer FileDialogService::Run(const FileDialogRequest& request) {
  if (FileDialogAnswerer& answerer = CurrentFileAnswerer()) {
    // The copy keeps the running function alive should it replace the answerer itself.
    const FileDialogAnswerer current = answerer;
    return current(request);
  }
  if (!RealDialogsAllowed()) {
    // Indexed by the numeric value of Kind, so the texts must stay in the order of that enum.
    static const char* const kinds[] = {"an open-file dialog would be shown", "a save-file dialog would be shown",
                                          "a folder dialog would be shown"};
    AbortUnansweredDialog(kinds[static_cast<int>(request.kind)],
                          request.title + QStringLiteral(" [") + request.filter + QStringLiteral("] ") +
                              request.initialDir + QStringLiteral(" ") + request.fileName);
  }
  return RunRealFileDialog(request);
}

// Shows the dialog with the current fields and returns true when confirmed. After Cancel the
// fields are unchanged, so the same object can be run again.
bool TFileDialog::Execute(QWidget* parent) {
  FileDialogRequest request;
  request.kind = Kind;
  request.title = Title;
  request.filter = Filter;
  request.filterIndex = FilterIndex;
  request.initialDir = InitialDir;
  request.fileName = FileName;
  request.defaultExt = DefaultExt;
  request.overwritePrompt = OverwritePrompt;
  request.parent = parent;
  const FileDialogAnswer answer = FileDialogService::Run(request);
  if (!answer.accepted) return false;
  FileName = answer.fileName;
  // Zero means the answer names no filter, and the earlier index is kept.
  if (answer.filterIndex > 0) FilterIndex = answer.filterIndex;
  return true;
}

bool SelectDirectory(const QString& caption, QString& directory, QWidget* parent) {
  FileDialogRequest request;
  request.kind = FileDialogRequest::Kind::Folder;
  request.title = caption;
  request.initialDir = directory;
  // The folder goes in both fields: for this kind the real dialog opens at fileName, and an
  // answerer can read either.
  request.fileName = directory;
  request.parent = parent;
  const FileDialogAnswer answer = FileDialogService::Run(request);
  if (!answer.accepted) return false;
  directory = answer.fileName;
  return true;
}

ScopedFileDialogAnswers::ScopedFileDialogAnswers(std::vector<FileDialogAnswer> answers)
    : answers_(std::move(answers)) {
  // The function holds this, so it must leave the slot before the object dies, which the
  // destructor sees to. Requests are recorded even when the queue has run out and the answer is a
  // cancel.
  previous_ = FileDialogService::SetAnswerer([this](const FileDialogRequest& request) {
    requests_.push_back(request);
    if (next_ >= answers_.size()) return FileDialogAnswer{};
    return answers_[next_++];
  });
}

ScopedFileDialogAnswers::~ScopedFileDialogAnswers() { FileDialogService::SetAnswerer(std::move(previous_)); }

}  // namespace plat
