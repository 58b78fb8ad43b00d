#include "Update.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QStyle>
#include <QTreeWidget>
#include <QtGlobal>
#include <algorithm>
#include <limits>

#include "Dates.h"
#include "Encoding.h"
#include "Folders.h"
#include "FormPos.h"
#include "GetDataWin.h"
#include "HTTPGet.h"
#include "ImageLists.h"
#include "MessageBox.h"
#include "Paths.h"
#include "QtText.h"
#include "Settings.h"
#include "Shell.h"
#include "WindowPlace.h"
#include "ui_Update.h"

namespace fs = std::filesystem;

namespace {

constexpr int kColumnWidths[2] = {80, 170};

int ProgressValue(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<int>::max()));
}

// A ".part" left by an earlier run is removed first, so that the download never writes
// through whatever now stands under that name.
void RemoveStalePart(const std::string& target) {
  fs::path part = plat::ToFsPath(target);
  part += ".part";
  struct stat st {};
  if (::lstat(part.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(part.c_str());
}

}  // namespace

TUpdateWin::TUpdateWin(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::UpdateWin>()), FList(ProgramDir) {
  ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  // The form's sizes are the smallest; larger fonts get the room they need.
  setMinimumSize(minimumSize().expandedTo(layout()->minimumSize()));
  resize(minimumSize());
  const int dateWidth = ui->lvData->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000")) +
                        style()->pixelMetric(QStyle::PM_IndicatorWidth) + 16;
  ui->lvData->setColumnWidth(0, std::max(kColumnWidths[0], dateWidth));
  ui->lvData->setColumnWidth(1, kColumnWidths[1]);
  ui->sbGetLastUpdates->setIcon(ImageMainIcon(imRefresh));

  pmData = new QMenu(this);
  pmData->setObjectName(QStringLiteral("pmData"));
  pmData->addAction(ui->mPSelectAll);
  pmData->addAction(ui->mPUnselectAll);
  ui->mPSelectAll->setData(1);
  ui->mPUnselectAll->setData(2);
  ui->lvData->addAction(ui->mPSelectAll);  // Ctrl+A while the list has the focus
  connect(ui->lvData, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { pmData->popup(ui->lvData->viewport()->mapToGlobal(at)); });
  for (QAction* item : {ui->mPSelectAll, ui->mPUnselectAll})
    connect(item, &QAction::triggered, this, [this, item] { mSelClick(item->data().toInt()); });
  connect(ui->lvData, &QTreeWidget::itemDoubleClicked, this, [this] { lvDataDblClick(); });
  connect(ui->sbGetLastUpdates, &QToolButton::clicked, this, [this] { sbGetLastUpdatesClick(); });
  connect(ui->bBegin, &QPushButton::clicked, this, [this] { bBeginClick(); });
  connect(ui->bCancel, &QPushButton::clicked, this, [this] { bCancelClick(); });
  connect(ui->bExit, &QPushButton::clicked, this, &QDialog::reject);

  FGet = new THTTPGet(this);
  FGet->setObjectName(QStringLiteral("Get"));
  FGet->Agent = "Quarvel Vidorra Update";
  FGet->BinaryData = true;
  FGet->UseCache = false;
  FGet->WaitThread = true;
  FGet->OnProgress = [this](THTTPGetThread*, std::int64_t TotalSize, std::int64_t Readed) {
    GetProgress(TotalSize, Readed);
  };
  FGet->OnDoneFile = [this](THTTPGet*, const std::string& FileName, std::int64_t) { GetDoneFile(FileName); };
  FGet->OnError = [this](THTTPGet*) { GetError(); };

  FormCreate();
}

TUpdateWin::~TUpdateWin() = default;

void TUpdateWin::FormCreate() {
  KeepWindowPlace(this, "Update", true, false)->KeepColumns(ui->lvData->header(), "Update\\Section");
  FError = false;
  ReadUpdates();
}

void TUpdateWin::SetState(bool Idle) {
  ui->bBegin->setEnabled(Idle);
  ui->sbGetLastUpdates->setEnabled(Idle);
  ui->bCancel->setEnabled(!Idle);
  if (Idle) {
    ui->stStatus->clear();
    ui->stFile->clear();
  }
}

void TUpdateWin::DownloadFile(const std::string& Name, const std::string& Target, std::int64_t MaxSize) {
  ui->stFile->setText(ToQ(Name));
  ui->stStatus->setText(QStringLiteral(u"Получение файла..."));
  std::string host = Ini.UpdateHost;
  AddPathDelimiter(host, 0);
  // Without a server there is nothing to ask; a request that cannot start is a failure,
  // never a success.
  if (host.empty() || FGet->Running()) {
    GetError();
    return;
  }
  RemoveStalePart(Target);
  FGet->UserName = Ini.UpdateHostUserName;
  FGet->Password = Ini.UpdateHostPassword;
  FGet->URL = host + Name;
  FGet->FileName = Target;
  FGet->MaxSize = MaxSize;
  FGet->GetFile();
}

void TUpdateWin::GetProgress(std::int64_t TotalSize, std::int64_t Readed) {
  ui->pbFile->setMaximum(ProgressValue(TotalSize));
  ui->pbFile->setValue(std::min(ProgressValue(Readed), ui->pbFile->maximum()));
}

void TUpdateWin::GetDoneFile(const std::string& FileName) {
  const std::size_t slash = FileName.find_last_of("/\\");
  const std::string name = slash == std::string::npos ? FileName : FileName.substr(slash + 1);
  ui->stStatus->setText(QStringLiteral(u"файл \"") + ToQ(name) + QStringLiteral(u"\" получен!"));
  ui->pbFile->setValue(0);
}

void TUpdateWin::GetError() {
  SetState(true);
  ui->pbFile->setValue(0);
  ui->stStatus->setText(QStringLiteral(u"Ошибка!"));
  FError = true;
  if (!FGet->LastError().empty())
    qWarning("update download failed: %s", plat::Cp1251ToUtf8(FGet->LastError()).c_str());
}

void TUpdateWin::bCancelClick() {
  FStopAsked = true;
  FGet->Stop();
}

void TUpdateWin::mSelClick(int Tag) {
  if (Tag != 1 && Tag != 2) return;
  for (int i = 0; i < ui->lvData->topLevelItemCount(); ++i)
    ui->lvData->topLevelItem(i)->setCheckState(0, Tag == 1 ? Qt::Checked : Qt::Unchecked);
}

void TUpdateWin::lvDataDblClick() {
  QTreeWidgetItem* item = ui->lvData->currentItem();
  if (item == nullptr) return;
  item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void TUpdateWin::sbGetLastUpdatesClick() {
  if (FBusy) return;
  FError = false;
  FStopAsked = false;
  SetState(false);
  FBusy = true;
  // A failed download leaves the old list where it was (THTTPGet renames only a whole file).
  DownloadFile(std::string(kUpdateListFile), FList.Folder().File(kUpdateListFile), kMaxUpdateListSize);
  FBusy = false;
  if (!FError) {
    SetState(true);
    ReadUpdates();
  }
  CloseIfAsked();
}

void TUpdateWin::ReadUpdates() {
  const std::string file = FList.Folder().File(kUpdateListFile);
  if (!plat::FileExists(file)) return;
  ui->stLastUpdate->setText(ToQ(FormatDateKind(1, FileDateTime(file))));
  FList.Read();
  for (const std::string& refused : FList.Refused()) NoteRefused(refused);
  ui->lvData->clear();
  const std::vector<UpdateEntry>& entries = FList.Entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!FList.HasWork(entries[i])) continue;
    auto* row = new QTreeWidgetItem(ui->lvData, {ToQ(entries[i].DateText), ToQ(entries[i].Description)});
    row->setFlags((row->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    row->setCheckState(0, Qt::Unchecked);
    // The row keeps its entry as read, which its two texts could not always name again
    // (blanks around the ":", an escaped ":" in the date, two lines with one key).
    row->setData(0, Qt::UserRole, static_cast<qulonglong>(i));
  }
  ui->bBegin->setEnabled(ui->lvData->topLevelItemCount() > 0);
}

void TUpdateWin::bBeginClick() {
  if (FBusy) return;
  if (!plat::FileExists(FList.Folder().File(kUpdateListFile))) return;
  bool restart = false;
  FError = false;
  FStopAsked = false;
  SetState(false);
  FBusy = true;
  for (int i = 0; i < ui->lvData->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* row = ui->lvData->topLevelItem(i);
    if (row->checkState(0) != Qt::Checked) continue;
    const auto index = static_cast<std::size_t>(row->data(0, Qt::UserRole).toULongLong());
    if (index >= FList.Entries().size()) continue;
    const TUpdateRunResult result = FList.CarryOut(FList.Entries()[index], *this);
    if (result.Staged) restart = true;
    if (result.Failed) {
      // Stopped after a download that still completed: shown as stopped all the same.
      if (!FError) GetError();
      FBusy = false;
      CloseIfAsked();
      return;
    }
  }
  FBusy = false;
  SetState(true);
  ReadUpdates();
  if (restart) plat::ShowMessage(QStringLiteral(u"Для обновления программы необходимо перезагрузить систему!"), this);
  CloseIfAsked();
}

bool TUpdateWin::Download(const std::string& name, const fs::path& target) {
  FError = false;
  DownloadFile(name, plat::FromFsPath(target));
  return !FError;
}

void TUpdateWin::RegisterUpdater() { SetRunOnce(FList.Folder().File(kUpdaterName)); }

void TUpdateWin::OpenDocument(const fs::path& file) { plat::ShellOpen(QString::fromStdString(file.string())); }

void TUpdateWin::OpenAddress(const std::string& url) { plat::ShellOpen(ToQ(url)); }

void TUpdateWin::StartProgram(const fs::path& program, const std::string& parameters) {
  plat::StartProgram(QString::fromStdString(program.string()), plat::SplitParameters(ToQ(parameters)),
                     ToQ(FList.Folder().ProgramDir()));
}

void TUpdateWin::Refuse(const std::string& reason) { NoteRefused(reason); }

void TUpdateWin::NoteRefused(const std::string& reason) {
  FRefusals.push_back(reason);
  qWarning("update list refused: %s", plat::Cp1251ToUtf8(reason).c_str());
}

void TUpdateWin::CloseIfAsked() {
  if (!FCloseAsked) return;
  FCloseAsked = false;
  reject();
}

void TUpdateWin::done(int r) {
  // "Выход", the close button and Esc during a download: the download is stopped, the run
  // ends, and the window closes once the handler that ran it has returned.
  if (FBusy) {
    FCloseAsked = true;
    FStopAsked = true;
    FGet->Stop();
    return;
  }
  QDialog::done(r);
}
