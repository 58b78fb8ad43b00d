#include "Update.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QHeaderView>
#include <QIcon>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QStyle>
#include <QTreeView>
#include <QtGlobal>
#include <algorithm>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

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
#include "UpdateManifest.h"
#include "WholeFrame.h"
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

// ---------------------------------------------------------------------------------------
// The rows

void TUpdateRowsModel::Reset(std::vector<TRow> rows) {
  beginResetModel();
  FRows = std::move(rows);
  endResetModel();
}

void TUpdateRowsModel::TickAll(bool on) {
  if (FRows.empty()) return;
  for (TRow& row : FRows) row.Ticked = on;
  Q_EMIT dataChanged(index(0, 0), index(static_cast<int>(FRows.size()) - 1, 0), {Qt::CheckStateRole});
}

int TUpdateRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TUpdateRowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant TUpdateRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(FRows.size())) return {};
  const TRow& row = FRows[static_cast<std::size_t>(index.row())];
  if (role == Qt::DisplayRole) return index.column() == 0 ? row.Date : row.Description;
  if (index.column() != 0) return {};
  if (role == Qt::CheckStateRole) return row.Ticked ? Qt::Checked : Qt::Unchecked;
  if (role == Qt::UserRole) return static_cast<qulonglong>(row.Entry);
  return {};
}

bool TUpdateRowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole ||
      index.row() >= static_cast<int>(FRows.size()))
    return false;
  FRows[static_cast<std::size_t>(index.row())].Ticked = value.toInt() == Qt::Checked;
  Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
  return true;
}

Qt::ItemFlags TUpdateRowsModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  if (index.column() == 0) flags |= Qt::ItemIsUserCheckable;
  return flags;
}

QVariant TUpdateRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return section == 0 ? QStringLiteral(u"Дата") : QStringLiteral(u"Описание");
}

// ---------------------------------------------------------------------------------------
// The window

// One reading of the list on a thread of its own. The window joins the thread before it
// goes away, so the thread's queued call always finds the window, or is dropped with it.
struct TUpdateWin::TListReader {
  ~TListReader() {
    Cancel = true;
    if (Thread.joinable()) Thread.join();
  }
  std::optional<TUpdateListRead> Result;  // there once the reading has ended
  std::atomic<bool> Cancel{false};
  std::thread Thread;
};

TUpdateWin::TUpdateWin(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::UpdateWin>()), FList(ProgramDir) {
  ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  FRows = new TUpdateRowsModel(this);
  ui->lvData->setModel(FRows);
  ui->stReason->hide();
  KeepFrameWhole(ui->lvData);
  KeepPanelWhole(ui->stLastUpdate);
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
  connect(ui->lvData, &QAbstractItemView::doubleClicked, this, [this] { lvDataDblClick(); });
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

TUpdateWin::~TUpdateWin() { StopReading(); }

void TUpdateWin::FormCreate() {
  TWindowPlaceKeeper* place = KeepWindowPlace(this, "Update", true, false);
  place->KeepColumns(ui->lvData->header(), "Update\\Section");
  // The height the window took for a reason is not the user's.
  place->SetAdjust([growth = FReasonGrowth](TFormPos& pos) {
    if (pos.Height > 0) pos.Height -= *growth;
  });
  FError = false;
  ReadUpdates();
}

void TUpdateWin::SetState(bool Idle) {
  if (Idle)
    EnableBegin();
  else
    ui->bBegin->setEnabled(false);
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
  FDownloadName = Name;
  FDownloadProblem.clear();
  std::string host = Ini.UpdateHost;
  AddPathDelimiter(host, 0);
  // Without a server there is nothing to ask; a request that cannot start is a failure,
  // never a success.
  if (host.empty() || FGet->Running()) {
    FDownloadProblem = host.empty() ? W1251("сервер обновлений не указан в настройках")
                                    : W1251("предыдущая загрузка ещё не закончилась");
    GetError();
    return;
  }
  RemoveStalePart(Target);
  FGet->UserName = Ini.UpdateHostUserName;
  FGet->Password = Ini.UpdateHostPassword;
  // The name as a browser would send it: a blank or a Cyrillic letter is no reason to fail.
  FGet->URL = host + EncodeURLPath(Name);
  FGet->FileName = Target;
  FGet->MaxSize = MaxSize;
  FGet->GetFile();
}

void TUpdateWin::GetProgress(std::int64_t TotalSize, std::int64_t Readed) {
  ui->pbFile->setMaximum(ProgressValue(TotalSize));
  ui->pbFile->setValue(std::min(ProgressValue(Readed), ui->pbFile->maximum()));
}

void TUpdateWin::GetDoneFile(const std::string&) {
  // Files wait under numbers until they are checked: the name the user knows is the
  // server's.
  const std::size_t slash = FDownloadName.find_last_of("/\\");
  const std::string name = slash == std::string::npos ? FDownloadName : FDownloadName.substr(slash + 1);
  ui->stStatus->setText(QStringLiteral(u"файл \"") + ToQ(name) + QStringLiteral(u"\" получен!"));
  ui->pbFile->setValue(0);
}

void TUpdateWin::GetError() {
  SetState(true);
  ui->pbFile->setValue(0);
  ui->stStatus->setText(QStringLiteral(u"Ошибка!"));
  FError = true;
  if (FDownloadProblem.empty()) {
    FDownloadProblem = DescribeHTTPFailure(FGet->LastFailure());
    if (FGet->LastFailure().Kind == THTTPFailKind::Placeholder)
      FDownloadProblem += W1251(": укажите сервер обновлений в настройках программы");
  }
  if (!FDownloadProblem.empty())
    qWarning("update download failed: %s", plat::Cp1251ToUtf8(FDownloadProblem).c_str());
}

void TUpdateWin::bCancelClick() {
  FStopAsked = true;
  FGet->Stop();
}

void TUpdateWin::mSelClick(int Tag) {
  if (Tag != 1 && Tag != 2) return;
  FRows->TickAll(Tag == 1);
}

void TUpdateWin::lvDataDblClick() {
  const QModelIndex current = ui->lvData->currentIndex();
  if (!current.isValid()) return;
  const QModelIndex tick = FRows->index(current.row(), 0);
  FRows->setData(tick, tick.data(Qt::CheckStateRole).toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked,
                 Qt::CheckStateRole);
}

void TUpdateWin::sbGetLastUpdatesClick() {
  if (FBusy) return;
  FError = false;
  FStopAsked = false;
  SetState(false);
  FBusy = true;
  ShowReason(std::string());
  // A reading under way is of the list about to be replaced; it starts again if the list stays.
  const bool wasReading = Reading();
  StopReading();
  // A failed download leaves the old list where it was (THTTPGet renames only a whole file).
  DownloadFile(std::string(kUpdateListFile), FList.Folder().File(kUpdateListFile), kMaxUpdateListSize);
  if (!FError) {
    // The publisher's signature comes with the list. Without it the list is still shown,
    // but nothing of it is carried out; one that belongs to an older list must not stay.
    const std::string signature = FList.Folder().File(kUpdateSignatureFile);
    FSignatureFetch.clear();
    DownloadFile(std::string(kUpdateSignatureFile), signature, kMaxUpdateSignatureSize);
    if (FError) {
      FSignatureFetch = FDownloadProblem;
      FError = false;
      std::error_code ec;
      std::filesystem::remove(plat::ToFsPath(signature), ec);
    }
  }
  FBusy = false;
  if (!FError) {
    SetState(true);
    ReadUpdates();
  } else {
    ShowReason(W1251("Список обновлений не получен: ") + FDownloadProblem);
    EnableBegin();
    if (wasReading) ReadUpdates();
  }
  CloseIfAsked();
}

void TUpdateWin::ReadUpdates() {
  const std::string file = FList.Folder().File(kUpdateListFile);
  if (!plat::FileExists(file)) return;
  StopReading();
  const std::uint64_t generation = ++FReadGeneration;
  FReader = std::make_unique<TListReader>();
  ui->bBegin->setEnabled(false);
  TListReader* reader = FReader.get();
  TAcceptedSerialProblem serialProblem = TAcceptedSerialProblem::None;
  const std::optional<std::uint64_t> serial = ReadAcceptedUpdateSerial(&serialProblem);
  const auto read = [this, reader, generation, programDir = FList.Folder().ProgramDir(), key = UpdatePublicKey(),
                     serial, serialProblem] {
    reader->Result = ReadUpdateListWithWork(programDir, key, serial, &reader->Cancel, serialProblem);
    QMetaObject::invokeMethod(this, [this, generation] { ListRead(generation); }, Qt::QueuedConnection);
  };
  try {
    reader->Thread = std::thread(read);
  } catch (const std::system_error&) {
    // No thread to be had: the list is read here instead, and shown the same way.
    read();
  }
}

void TUpdateWin::StopReading() {
  // The reader's destructor cancels and joins; a call it already queued finds no reader.
  FReader.reset();
}

void TUpdateWin::ListRead(std::uint64_t generation) {
  if (!FReader || generation != FReadGeneration) return;
  if (FReader->Thread.joinable()) FReader->Thread.join();
  TUpdateListRead read = std::move(*FReader->Result);
  FReader.reset();

  ui->stLastUpdate->setText(ToQ(FormatDateKind(1, read.FileDate)));
  FList = std::move(read.List);
  for (const std::string& refused : FList.Refused()) NoteRefused(refused);
  const std::vector<UpdateEntry>& entries = FList.Entries();
  std::vector<TUpdateRowsModel::TRow> rows;
  rows.reserve(read.Rows.size());
  // The row keeps its entry as read, which its two texts could not always name again
  // (blanks around the ":", an escaped ":" in the date, two lines with one key).
  for (const std::size_t i : read.Rows)
    rows.push_back({ToQ(entries[i].DateText), ToQ(entries[i].Description), i, false});
  FRows->Reset(std::move(rows));
  if (!FBusy) EnableBegin();

  if (FList.Trusted()) {
    // From now on no older list is accepted here.
    const std::optional<std::uint64_t> accepted = ReadAcceptedUpdateSerial();
    if (accepted && FList.Trust().Manifest.Serial > *accepted) WriteAcceptedUpdateSerial(FList.Trust().Manifest.Serial);
    ShowReason(std::string());
  } else {
    const std::string problem = SignatureProblem();
    qWarning("update list not trusted: %s", plat::Cp1251ToUtf8(problem).c_str());
    ShowReason(problem);
  }
  Q_EMIT listRead();
}

std::string TUpdateWin::SignatureProblem() const {
  std::string problem = FList.TrustProblem();
  if (FList.Trust().Check == TManifestCheck::Missing && !FSignatureFetch.empty())
    problem += W1251(" Файл подписи не получен: ") + FSignatureFetch;
  return problem;
}

void TUpdateWin::bBeginClick() {
  if (FBusy || Reading()) return;
  if (!plat::FileExists(FList.Folder().File(kUpdateListFile))) return;
  if (!FList.Trusted()) {
    // Nothing of a list the publisher did not sign is carried out, not even its harmless parts.
    const std::string problem = SignatureProblem();
    qWarning("update refused: %s", plat::Cp1251ToUtf8(problem).c_str());
    ui->stStatus->setText(QStringLiteral(u"Ошибка!"));
    ShowReason(problem);
    return;
  }
  const std::vector<TUpdateRowsModel::TRow> rows = FRows->Rows();
  if (std::none_of(rows.begin(), rows.end(), [](const TUpdateRowsModel::TRow& r) { return r.Ticked; })) {
    ShowReason(W1251("Отметьте в списке обновления, которые нужно установить."));
    return;
  }
  FError = false;
  FStopAsked = false;
  SetState(false);
  FBusy = true;
  ShowReason(std::string());
  TUpdateRun run(FList, *this);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].Ticked) continue;
    if (rows[i].Entry >= FList.Entries().size()) continue;
    const UpdateEntry& entry = FList.Entries()[rows[i].Entry];
    const TUpdateRunResult result = run.CarryOut(entry);
    if (result.Failed) {
      // What earlier entries staged stays staged, and the updater is there to install it.
      run.End();
      // Stopped after a download that still completed: shown as stopped all the same.
      if (!FError) GetError();
      const std::string why = !result.Why.empty() ? result.Why
                              : FStopAsked        ? W1251("обновление остановлено")
                                                  : FDownloadProblem;
      const bool more = std::any_of(rows.begin() + static_cast<std::ptrdiff_t>(i) + 1, rows.end(),
                                    [](const TUpdateRowsModel::TRow& r) { return r.Ticked; });
      std::string text = W1251("Не выполнено \"") + entry.Key + "\": " + why;
      if (more) text += W1251(". Следующие отмеченные строки пропущены.");
      qWarning("update run ended: %s", plat::Cp1251ToUtf8(text).c_str());
      ShowReason(text);
      FBusy = false;
      EnableBegin();
      CloseIfAsked();
      return;
    }
  }
  const bool restart = run.End();
  FBusy = false;
  SetState(true);
  ReadUpdates();
  if (restart) plat::ShowMessage(QStringLiteral(u"Для обновления программы необходимо перезагрузить систему!"), this);
  CloseIfAsked();
}

void TUpdateWin::EnableBegin() {
  ui->bBegin->setEnabled(!FBusy && !Reading() && FRows->rowCount() > 0 && FList.Trusted());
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

void TUpdateWin::ShowReason(const std::string& text) {
  const QString shown = ToQ(text);
  if (shown == ui->stReason->text() && ui->stReason->isHidden() == shown.isEmpty()) return;
  LayOutNow();
  const int listHeight = ui->lvData->height();
  ui->stReason->setText(shown);
  ui->stReason->setVisible(!shown.isEmpty());
  KeepListHeight(listHeight);
}

void TUpdateWin::LayOutNow() {
  // The status group first: the window's layout takes its size from it, and would otherwise
  // learn of the reason's change only at the next turn of the event loop.
  ui->gbStatus->layout()->activate();
  layout()->invalidate();
  layout()->activate();
}

void TUpdateWin::KeepListHeight(int listHeight) {
  LayOutNow();
  if (isMaximized() || isFullScreen()) return;
  // What the list lost; what it gains back is taken from the window only as far as the
  // window grew for a reason.
  const int change = std::max(listHeight - ui->lvData->height(), -*FReasonGrowth);
  const int wanted = std::clamp(height() + change, minimumHeight(), maximumHeight());
  if (wanted == height()) return;
  *FReasonGrowth += wanted - height();
  resize(width(), wanted);
  LayOutNow();
  // A window that grew past the bottom of its screen is moved back onto it, frame and all.
  if (isVisible()) ApplyFormPos(this, WindowFormPos(this), false);
}

std::string TUpdateWin::Reason() const { return FromQ(ui->stReason->text()); }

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
