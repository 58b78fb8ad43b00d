#include "GetDataWin.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "Clipboard.h"
#include "ConvertInfo.h"
#include "Dates.h"
#include "Encoding.h"
#include "FileDialogs.h"
#include "Folders.h"
#include "FormPos.h"
#include "HTTPGet.h"
#include "MessageBox.h"
#include "Paths.h"
#include "QtText.h"
#include "Settings.h"
#include "TextFile.h"
#include "TextRoutines.h"
#include "WindowPlace.h"

int TGetDataWin::s_defaultTimeOut = 180000;

namespace {

// The extension of a file name (from its last "." after the last folder delimiter).
std::string FileExtension(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return path.substr(dot);
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

QString FileFilter() {
  return QStringLiteral(
      u"Веб-страница (*.htm;*.html)|*.htm;*.html|Текстовый файл (*.txt)|*.txt|Все файлы (*.*)|*.*");
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Creation

TGetDataWin::TGetDataWin(IGetDataMain* Main, QWidget* parent) : QDialog(parent), FMain(Main) {
  setObjectName(QStringLiteral("GetDataWin"));
  setWindowTitle(QStringLiteral(u"Загрузка данных"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setMinimumSize(400, 430);
  CreateControls();
  SetConversionSide(this);
  if (FMain != nullptr) FMain->ConversionRunning(true);
  FormCreate();
}

TGetDataWin::~TGetDataWin() {
  if (FConverting) QApplication::restoreOverrideCursor();
  FConverting = false;
  if (FWait != nullptr) FWait->ended = true;
  FWait = nullptr;
  FormClose();
  if (ConversionSide() == this) SetConversionSide(nullptr);
}

void TGetDataWin::CreateControls() {
  auto* layout = new QVBoxLayout(this);

  gbUseConvertor = new QGroupBox(QStringLiteral(u"Использовать конвертор"), this);
  gbUseConvertor->setObjectName(QStringLiteral("gbUseConvertor"));
  auto* convLayout = new QHBoxLayout(gbUseConvertor);
  cbPlugin = new QComboBox(gbUseConvertor);
  cbPlugin->setObjectName(QStringLiteral("cbPlugin"));
  sbMoreInfo = new QToolButton(gbUseConvertor);
  sbMoreInfo->setObjectName(QStringLiteral("sbMoreInfo"));
  sbMoreInfo->setAutoRaise(true);
  sbMoreInfo->setToolTip(QStringLiteral(u"Информация о конверторе"));
  sbMoreInfo->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
  convLayout->addWidget(cbPlugin, 1);
  convLayout->addWidget(sbMoreInfo);
  layout->addWidget(gbUseConvertor);

  gbWeek = new QGroupBox(QStringLiteral(u"Неделя"), this);
  gbWeek->setObjectName(QStringLiteral("gbWeek"));
  auto* weekLayout = new QHBoxLayout(gbWeek);
  cbAllWeek = new QCheckBox(QStringLiteral(u"Вся неделя"), gbWeek);
  cbAllWeek->setObjectName(QStringLiteral("cbAllWeek"));
  cbAllWeek->setChecked(true);
  weekLayout->addWidget(cbAllWeek);
  const QString dayCaptions[7] = {QStringLiteral(u"Пн"), QStringLiteral(u"Вт"), QStringLiteral(u"Ср"),
                                  QStringLiteral(u"Чт"), QStringLiteral(u"Пт"), QStringLiteral(u"Сб"),
                                  QStringLiteral(u"Вс")};
  for (int i = 0; i < 7; ++i) {
    QCheckBox*& box = cbD[static_cast<std::size_t>(i)];
    box = new QCheckBox(dayCaptions[i], gbWeek);
    box->setObjectName(QStringLiteral("cbD%1").arg(i + 1));
    weekLayout->addWidget(box);
  }
  weekLayout->addStretch(1);
  layout->addWidget(gbWeek);

  gbPlaceData = new QGroupBox(QStringLiteral(u"Расположение данных"), this);
  gbPlaceData->setObjectName(QStringLiteral("gbPlaceData"));
  auto* placeLayout = new QGridLayout(gbPlaceData);
  rbInternet = new QRadioButton(QStringLiteral("Internet"), gbPlaceData);
  rbInternet->setObjectName(QStringLiteral("rbInternet"));
  rbLocalFile = new QRadioButton(QStringLiteral(u"Локальный файл:"), gbPlaceData);
  rbLocalFile->setObjectName(QStringLiteral("rbLocalFile"));
  rbClipboard = new QRadioButton(QStringLiteral(u"Буфер обмена"), gbPlaceData);
  rbClipboard->setObjectName(QStringLiteral("rbClipboard"));
  feFile = new QLineEdit(gbPlaceData);
  feFile->setObjectName(QStringLiteral("feFile"));
  feFileButton = new QToolButton(gbPlaceData);
  feFileButton->setObjectName(QStringLiteral("feFileButton"));
  feFileButton->setText(QStringLiteral("..."));
  bViewClipboard = new QPushButton(QStringLiteral(u"Содержимое буфера..."), gbPlaceData);
  bViewClipboard->setObjectName(QStringLiteral("bViewClipboard"));
  placeLayout->addWidget(rbInternet, 0, 0);
  placeLayout->addWidget(rbLocalFile, 1, 0);
  placeLayout->addWidget(feFile, 1, 1);
  placeLayout->addWidget(feFileButton, 1, 2);
  placeLayout->addWidget(rbClipboard, 2, 0);
  placeLayout->addWidget(bViewClipboard, 2, 1, Qt::AlignLeft);
  placeLayout->setColumnStretch(1, 1);
  layout->addWidget(gbPlaceData);

  gbStatus = new QGroupBox(QStringLiteral(u"Статус"), this);
  gbStatus->setObjectName(QStringLiteral("gbStatus"));
  auto* statusLayout = new QVBoxLayout(gbStatus);
  auto* logRow = new QHBoxLayout;
  lvLogs = new QListWidget(gbStatus);
  lvLogs->setObjectName(QStringLiteral("lvLogs"));
  lvLogs->setSelectionMode(QAbstractItemView::SingleSelection);
  lvLogs->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvLogs->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvLogs->setIconSize(QSize(16, 16));
  logRow->addWidget(lvLogs, 1);
  auto* counters = new QGridLayout;
  auto addCounter = [&](int row, const char* titleName, const QString& title, const char* valueName) {
    auto* t = new QLabel(title, gbStatus);
    t->setObjectName(QString::fromLatin1(titleName));
    auto* v = new QLabel(QStringLiteral("0"), gbStatus);
    v->setObjectName(QString::fromLatin1(valueName));
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    counters->addWidget(t, row, 0);
    counters->addWidget(v, row, 1);
    return v;
  };
  lErrors = addCounter(0, "ltErrors", QStringLiteral(u"Ошибок:"), "lErrors");
  lWarnings = addCounter(1, "ltWarnings", QStringLiteral(u"Предупреждений:"), "lWarnings");
  lHints = addCounter(2, "ltHints", QStringLiteral(u"Подсказок:"), "lHints");
  lSuccess = addCounter(3, "ltSuccess", QStringLiteral(u"Выполнено:"), "lSuccess");
  lSuccess->setText(QStringLiteral("0%"));
  pbDone = new QProgressBar(gbStatus);
  pbDone->setObjectName(QStringLiteral("pbDone"));
  pbDone->setRange(0, 100);
  pbDone->setValue(0);
  pbDone->setTextVisible(false);
  counters->addWidget(pbDone, 4, 0, 1, 2);
  counters->setRowStretch(5, 1);
  logRow->addLayout(counters);
  statusLayout->addLayout(logRow, 1);
  stStatus = new QLabel(gbStatus);
  stStatus->setObjectName(QStringLiteral("stStatus"));
  stStatus->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  stStatus->setTextFormat(Qt::PlainText);
  statusLayout->addWidget(stStatus);
  layout->addWidget(gbStatus, 1);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(5);
  bGetData = new QPushButton(QStringLiteral(u"Загрузить данные"), this);
  bGetData->setObjectName(QStringLiteral("bGetData"));
  bOK = new QPushButton(QStringLiteral("OK"), this);
  bOK->setObjectName(QStringLiteral("bOK"));
  bOK->setDefault(true);
  bCancel = new QPushButton(QStringLiteral(u"Отмена"), this);
  bCancel->setObjectName(QStringLiteral("bCancel"));
  bHelp = new QPushButton(QStringLiteral(u"Помощь"), this);
  bHelp->setObjectName(QStringLiteral("bHelp"));
  for (QPushButton* b : {bGetData, bCancel, bHelp}) b->setAutoDefault(false);
  buttons->addWidget(bGetData);
  buttons->addStretch(1);
  buttons->addWidget(bOK);
  buttons->addWidget(bCancel);
  buttons->addWidget(bHelp);
  layout->addLayout(buttons);

  HTML = new THTTPGet(this);
  HTML->setObjectName(QStringLiteral("HTML"));
  HTML->AcceptTypes = "*/*";
  HTML->Agent = "Quarvel Vidorra";
  HTML->BinaryData = false;
  HTML->UseCache = false;
  HTML->WaitThread = false;
  HTML->OnProgress = [this](THTTPGetThread*, std::int64_t total, std::int64_t readed) { HTMLProgress(total, readed); };
  HTML->OnDoneString = [this](THTTPGet*, const std::string& result) { HTMLDoneString(result); };
  HTML->OnError = [this](THTTPGet*) { HTMLError(); };

  tTimeOut = new QTimer(this);
  tTimeOut->setObjectName(QStringLiteral("tTimeOut"));
  tTimeOut->setSingleShot(true);
  tTimeOut->setInterval(s_defaultTimeOut);

  connect(cbPlugin, &QComboBox::currentIndexChanged, this, [this](int) { cbPluginChange(); });
  connect(sbMoreInfo, &QToolButton::clicked, this, &TGetDataWin::sbMoreInfoClick);
  connect(cbAllWeek, &QCheckBox::toggled, this, [this](bool) { cbAllWeekClick(); });
  for (QRadioButton* rb : {rbInternet, rbLocalFile, rbClipboard})
    connect(rb, &QRadioButton::toggled, this, [this](bool on) {
      if (on) rbPlaceDataClick();
    });
  connect(feFile, &QLineEdit::textChanged, this, [this](const QString&) { feFileChange(); });
  connect(feFileButton, &QToolButton::clicked, this, &TGetDataWin::feFileButtonClick);
  connect(bViewClipboard, &QPushButton::clicked, this, &TGetDataWin::bViewClipboardClick);
  connect(bGetData, &QPushButton::clicked, this, &TGetDataWin::bGetDataClick);
  connect(bOK, &QPushButton::clicked, this, &TGetDataWin::bOKClick);
  connect(bCancel, &QPushButton::clicked, this, &TGetDataWin::bCancelClick);
  connect(tTimeOut, &QTimer::timeout, this, &TGetDataWin::tTimeOutTimer);
}

void TGetDataWin::FormCreate() {
  ReadWindowPlace(this, "GetData", true);
  FDone = FErrors = FWarnings = FHints = FSteps = 0;
  FWriter.FTempDir.clear();
  FWriter.FConvertDay = FMain != nullptr ? std::clamp(FMain->ShownDay(), 0, 6) : 0;

  InitPlugIns(Ini.DirOfData, ".vdc", FPlugins, false);
  if (FPlugins) RegisterConverters(*FPlugins, FConverters);
  {
    const QSignalBlocker block(cbPlugin);
    for (const TConverterItem& item : FConverters) cbPlugin->addItem(ToQ(item.Text));
    const int count = static_cast<int>(FConverters.size());
    if (count > 0) cbPlugin->setCurrentIndex(Ini.Converter >= 0 && Ini.Converter < count ? Ini.Converter : 0);
  }
  bGetData->setEnabled(!FConverters.empty());
  sbMoreInfo->setEnabled(!FConverters.empty());

  FLastIndex = -1;
  FOnProgress = nullptr;
  cbPluginChange();
  cbAllWeekClick();
  rbPlaceDataClick();
}

// ---------------------------------------------------------------------------------------
// Converter, options and source

const TOBJConvertInfo* TGetDataWin::SelectedConverter() const {
  const int index = cbPlugin->currentIndex();
  if (index < 0 || index >= static_cast<int>(FConverters.size())) return nullptr;
  return FConverters[static_cast<std::size_t>(index)].Info.get();
}

bool TGetDataWin::GetDataEnabled() const { return bGetData->isEnabled(); }

void TGetDataWin::UpdateGetDataEnabled() {
  const TOBJConvertInfo* info = SelectedConverter();
  bGetData->setEnabled(!FConverting && info != nullptr && info->FOnConvertGetData != nullptr);
}

void TGetDataWin::cbPluginChange() {
  const int index = cbPlugin->currentIndex();
  if (index == FLastIndex) return;
  if (FLastIndex != -1) ConvertOptions(FLastIndex, true);
  FLastIndex = index;
  Ini.Converter = index;
  const TOBJConvertInfo* info = SelectedConverter();
  const std::string description = info != nullptr ? info->Description() : std::string();
  cbPlugin->setToolTip(description.empty() ? QString() : ToQ(description));
  UpdateGetDataEnabled();
  ConvertOptions(index, false);
}

void TGetDataWin::ConvertOptions(int Index, bool Save) {
  if (Index < 0 || Index >= static_cast<int>(FConverters.size())) return;
  const TOBJConvertInfo& info = *FConverters[static_cast<std::size_t>(Index)].Info;
  const std::string file = ConverterIniFile(info);
  if (Save) {
    TConverterOptions options;
    options.AllWeek = cbAllWeek->isChecked();
    for (std::size_t i = 0; i < 7; ++i) options.Days[i] = cbD[i]->isChecked();
    options.LocalFile = FromQ(feFile->text());
    options.DataPlace = FPlaceTag;
    WriteConverterOptions(file, options);
    return;
  }
  ApplyOptions(info, ReadConverterOptions(file));
}

void TGetDataWin::ApplyOptions(const TConverterOptions& Options) {
  if (const TOBJConvertInfo* info = SelectedConverter()) ApplyOptions(*info, Options);
}

void TGetDataWin::ApplyOptions(const TOBJConvertInfo& Info, const TConverterOptions& Options) {
  cbAllWeek->setChecked(Options.AllWeek);
  for (std::size_t i = 0; i < 7; ++i) cbD[i]->setChecked(Options.Days[i]);
  feFile->setText(ToQ(Options.LocalFile));
  FPlaceTag = Options.DataPlace;
  const std::array<bool, 3> modes = ConverterModes(Info);
  rbInternet->setEnabled(modes[0]);
  rbLocalFile->setEnabled(modes[1]);
  rbClipboard->setEnabled(modes[2]);
  bViewClipboard->setEnabled(modes[2]);
  FPlaceTag = FallBackDataPlace(FPlaceTag, modes);
  if (FPlaceTag == 1) rbInternet->setChecked(true);
  else if (FPlaceTag == 2) rbLocalFile->setChecked(true);
  else if (FPlaceTag == 3) rbClipboard->setChecked(true);
}

bool TGetDataWin::SelectConverter(const std::string& Name) {
  for (std::size_t i = 0; i < FConverters.size(); ++i) {
    if (FConverters[i].Text != Name) continue;
    cbPlugin->setCurrentIndex(static_cast<int>(i));
    return true;
  }
  return false;
}

void TGetDataWin::rbPlaceDataClick() {
  QPalette palette = feFile->palette();
  palette.setColor(QPalette::Base, this->palette().color(QPalette::Button));
  if (rbInternet->isChecked()) {
    FPlaceTag = 1;
  } else if (rbLocalFile->isChecked()) {
    FPlaceTag = 2;
    palette.setColor(QPalette::Base, this->palette().color(QPalette::Base));
  } else if (rbClipboard->isChecked()) {
    FPlaceTag = 3;
  }
  feFile->setPalette(palette);
}

void TGetDataWin::feFileChange() {
  rbLocalFile->setChecked(true);
  FFilterIndex = plat::AnsiUpperCase(FileExtension(FromQ(feFile->text()))) == ".TXT" ? 2 : 1;
}

void TGetDataWin::feFileButtonClick() {
  plat::TOpenDialog dialog;
  dialog.Filter = FileFilter();
  dialog.FilterIndex = FFilterIndex;
  dialog.InitialDir = ToQ(Ini.LastConvertDir);
  dialog.FileName = feFile->text();
  if (!dialog.Execute(this)) return;
  FFilterIndex = dialog.FilterIndex;
  feFile->setText(dialog.FileName);
  // feFileAfterDialog: the next dialog opens where this file was found.
  Ini.LastConvertDir = FolderOf(FromQ(dialog.FileName));
}

void TGetDataWin::cbAllWeekClick() {
  const bool days = !cbAllWeek->isChecked();
  for (QCheckBox* box : cbD) box->setEnabled(days);
}

int TGetDataWin::GetDaysMask() const {
  std::array<bool, 7> days{};
  for (std::size_t i = 0; i < 7; ++i) days[i] = cbD[i]->isChecked();
  return ::GetDaysMask(cbAllWeek->isChecked(), days, FFilterIndex == 2);
}

// ---------------------------------------------------------------------------------------
// Log and status

void TGetDataWin::AddLog(int Kind, const std::string& Text) {
  bool row = !Text.empty();
  int picture = -1;
  switch (Kind) {
    case lkSuccess:
      ++FDone;
      picture = 0;
      break;
    case lkError:
      ++FErrors;
      picture = 1;
      break;
    case lkWarning:
      ++FWarnings;
      row = row && Ini.ShowWarnings;
      picture = 2;
      break;
    case lkHint:
      ++FHints;
      row = row && Ini.ShowHints;
      picture = 3;
      break;
    case lkMessage:
      picture = 0;
      break;
    default:
      break;
  }
  if (row) {
    static const QStyle::StandardPixmap kPictures[4] = {QStyle::SP_DialogApplyButton, QStyle::SP_MessageBoxCritical,
                                                        QStyle::SP_MessageBoxWarning,
                                                        QStyle::SP_MessageBoxInformation};
    auto* item = new QListWidgetItem(ToQ(Text));
    if (picture >= 0) item->setIcon(style()->standardIcon(kPictures[picture]));
    item->setData(Qt::UserRole, Kind);
    lvLogs->addItem(item);
    lvLogs->scrollToItem(item);
  }
  ViewStatusBar();
}

std::vector<std::string> TGetDataWin::LogRows() const {
  std::vector<std::string> rows;
  for (int i = 0; i < lvLogs->count(); ++i) rows.push_back(FromQ(lvLogs->item(i)->text()));
  return rows;
}

void TGetDataWin::ViewStatusBar() {
  lErrors->setText(QString::number(FErrors));
  lWarnings->setText(QString::number(FWarnings));
  lHints->setText(QString::number(FHints));
  // A bar of range 0..0 would spin as "busy"; without announced steps it stays empty.
  pbDone->setRange(0, std::max(FSteps, 1));
  pbDone->setValue(FSteps > 0 ? std::min(FDone, FSteps) : 0);
  if (FSteps > 0) lSuccess->setText(QString::number(FDone * 100 / FSteps) + QStringLiteral("%"));
  if (FOnProgress) FOnProgress(FDone, FSteps, std::string());
  ProcessMessages();
}

void TGetDataWin::ShowStatusText(const std::string& Text) {
  stStatus->setText(ToQ(Text));
  if (FOnProgress) FOnProgress(FDone, FSteps, Text);
}

void TGetDataWin::SetStatus(const std::string& Text) {
  ShowStatusText(Text);
  ProcessMessages();
}

void TGetDataWin::ProcessMessages() { QCoreApplication::processEvents(); }

void TGetDataWin::SetSuccessSteps(int Steps) { FSteps = Steps; }

void TGetDataWin::SetConvertDay(int Day) { FWriter.SetWeekDay(Day); }

std::string TGetDataWin::LineParse(const std::string& Line) { return FWriter.LineParse(Line); }

void TGetDataWin::WriteData(int Channel, const std::vector<std::string>& Lines) { FWriter.WriteData(Channel, Lines); }

bool TGetDataWin::StdWriteData(int Variant, int Channel, int StartLine, const std::vector<std::string>& Lines) {
  return FWriter.StdWriteData(Variant, Channel, StartLine, Lines);
}

void TGetDataWin::ChannelsReread() {
  // A converter that rewrites the channel list has the host read it mid-conversion; its
  // later lines are for the new list's channels and belong in the files that list names.
  // The week and the package stay the ones the conversion started with.
  if (FMain != nullptr) FWriter.Target.ChannelFiles = FMain->ChannelFiles();
}

// ---------------------------------------------------------------------------------------
// Page downloads

void TGetDataWin::SetTimeOut(int Milliseconds) { tTimeOut->setInterval(std::max(Milliseconds, 1)); }
int TGetDataWin::TimeOut() const { return tTimeOut->interval(); }
void TGetDataWin::SetDefaultTimeOut(int Milliseconds) { s_defaultTimeOut = std::max(Milliseconds, 1); }
int TGetDataWin::DefaultTimeOut() { return s_defaultTimeOut; }

bool TGetDataWin::GetHTML(const std::string& URL, std::string& Page) {
  // One wait at a time; and once the main window is closing, nothing more is fetched.
  if (FWait != nullptr || FCloseRequested) return false;
  QPointer<TGetDataWin> self(this);
  SetStatus(W1251("Загрузка данных из Internet..."));
  if (!self) return false;

  TPageWait wait;
  wait.generation = ++FGeneration;
  FWait = &wait;
  tTimeOut->start();
  // A request stopped earlier may still be running: this one starts once it has ended.
  while (self && !wait.ended && HTML->Running()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  if (self && !wait.ended) {
    FRequestGeneration = wait.generation;
    HTML->URL = URL;
    HTML->GetString();
  }
  while (self && !wait.ended) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  if (!self) return false;
  tTimeOut->stop();
  FWait = nullptr;
  if (wait.success) Page = std::move(wait.page);
  return wait.success;
}

void TGetDataWin::EndWait(bool success, std::string page) {
  if (FWait == nullptr) return;
  FWait->ended = true;
  FWait->success = success;
  FWait->page = std::move(page);
}

void TGetDataWin::HTMLProgress(std::int64_t, std::int64_t Readed) {
  if (FWait == nullptr || FRequestGeneration != FWait->generation) return;
  ShowStatusText(W1251("Загрузка данных из Internet... ") + GroupThousands(std::to_string(Readed)) + W1251(" байт"));
}

void TGetDataWin::HTMLDoneString(const std::string& Result) {
  if (FWait == nullptr || FRequestGeneration != FWait->generation) return;
  EndWait(true, Result);
}

void TGetDataWin::HTMLError() {
  if (FWait == nullptr || FRequestGeneration != FWait->generation) return;
  EndWait(false, std::string());
}

void TGetDataWin::tTimeOutTimer() {
  tTimeOut->stop();
  HTML->Stop();
  EndWait(false, std::string());
}

// ---------------------------------------------------------------------------------------
// One conversion

std::shared_ptr<TPlugInModule> TGetDataWin::ModuleOf(const TOBJConvertInfo& Info) const {
  if (!FPlugins) return nullptr;
  for (const std::shared_ptr<TPlugInModule>& module : *FPlugins)
    if (module && module->FFileName == Info.FFileName) return module;
  return nullptr;
}

TConversionTarget TGetDataWin::CaptureTarget() const {
  TConversionTarget target;
  target.DirOfData = Ini.DirOfData;
  if (FMain != nullptr) {
    target.WeekDates = FMain->WeekDates();
    target.ChannelFiles = FMain->ChannelFiles();
  } else {
    const TDateTime monday = WeekBegin(plat::Date());
    for (std::size_t d = 0; d < 7; ++d) target.WeekDates[d] = monday + static_cast<double>(d);
  }
  return target;
}

void TGetDataWin::bGetDataClick() {
  const TOBJConvertInfo* selected = SelectedConverter();
  if (FConverting || FClosed || selected == nullptr || selected->FOnConvertGetData == nullptr) return;
  QPointer<TGetDataWin> self(this);

  SetStatus(W1251("Подготовка к получению данных..."));
  if (!self) return;
  FDone = FErrors = FWarnings = FHints = FSteps = 0;
  lvLogs->clear();
  ViewStatusBar();
  if (!self) return;

  THostStrings data;
  if (FPlaceTag == 2) {
    const std::string message = W1251("Загрузка из файла");
    SetStatus(message + "...");
    if (!self) return;
    const auto text = plat::ReadWholeFile(std::string_view(FromQ(feFile->text())));
    if (!text) {
      AddLog(lkError, message);
      return;
    }
    data.SetJoinedText(*text);
    AddLog(lkMessage, message);
  } else if (FPlaceTag == 3) {
    const std::string message = W1251("Загрузка из буфера обмена");
    SetStatus(message + "...");
    if (!self) return;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
      AddLog(lkError, message);
      return;
    }
    const QMimeData* mime = clipboard->mimeData();
    if (mime != nullptr && mime->hasText()) data.SetJoinedText(FromQ(clipboard->text()));
    AddLog(lkMessage, message);
  }
  if (!self) return;
  selected = SelectedConverter();
  if (selected == nullptr || FConverting) return;

  // The conversion writes into what is shown now, whatever happens to the main window
  // meanwhile.
  FWriter.Target = CaptureTarget();
  const TOBJConvertInfo running = *selected;
  const int mode = FPlaceTag;
  const int days = GetDaysMask();
  FConverting = true;
  FRunning = selected;
  bGetData->setEnabled(false);
  bOK->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  Q_EMIT convertingChanged(true);

  ++FRuns;
  bool ok = false;
  {
    // The module stays loaded while its code runs, whatever closes meanwhile.
    const TModuleInUse inUse(ModuleOf(running));
    ok = CallConvertGetData(running, data.Handle(), mode, days);
  }
  if (!self) return;

  if (!ok) AddLog(lkError, W1251("Ошибка в конверторе!"));
  if (!self) return;
  FConverting = false;
  FRunning = nullptr;
  QApplication::restoreOverrideCursor();
  SetStatus(std::string());
  if (!self) return;
  bOK->setEnabled(true);
  UpdateGetDataEnabled();
  Q_EMIT convertingChanged(false);
  if (FCloseRequested && isVisible()) bCancelClick();
}

void TGetDataWin::bCancelClick() {
  if (FConverting) {
    HTML->Stop();
    tTimeOutTimer();
    // The converter that runs is the one told to stop, whatever the list shows now.
    if (FRunning != nullptr && FRunning->FOnConvertBreak != nullptr) {
      ++FBreakCalls;
      CallConvertBreak(*FRunning);
    }
    return;
  }
  if (!FWriter.FTempDir.empty() && !FCommitFailed) DeleteFolder(FWriter.FTempDir, true);
  SetModalResult(mrCancel);
}

void TGetDataWin::RequestClose() {
  FCloseRequested = true;
  if (FConverting || isVisible()) bCancelClick();
}

// ---------------------------------------------------------------------------------------
// OK and closing

void TGetDataWin::bOKClick() {
  if (FConverting || FClosed) return;
  QWidget* boxParent = isVisible() ? static_cast<QWidget*>(this) : (FMain != nullptr ? FMain->Owner() : nullptr);
  if (FConverters.empty()) {
    plat::MessageDlg(QStringLiteral(u"Не возможно загрузить данные! Не найдено ни одного конвертора. Установите "
                                    u"другой пакет данных в настройках программы."),
                     plat::CaptionAttention(), plat::MsgIcon::Warning, plat::MsgButtons::Ok, 0, boxParent);
    SetModalResult(mrCancel);
    return;
  }
  ConvertOptions(cbPlugin->currentIndex(), true);

  TOKRequest request;
  request.Done = FDone;
  request.TempDir = FWriter.FTempDir;
  request.DirOfData = FWriter.Target.DirOfData;
  request.Monday = FWriter.Target.WeekDates[0];
  if (FMain != nullptr) request.Weeks = FMain->StoredWeeks();
  request.Today = plat::Date();
  request.Tag = OKTag;
  const TOKOutcome outcome = ReceivedWeekOK(request, [&](bool isCurrent) {
    return plat::MessageDlg(ToQ(AlreadyLoadedQuestion(isCurrent)), plat::CaptionAttention(), plat::MsgIcon::Warning,
                            plat::MsgButtons::YesNo, 0, boxParent) == plat::IDYES;
  });
  switch (outcome.Result) {
    case TOKResult::Ok:
      FCommitFailed = false;
      SetModalResult(mrOk);
      break;
    case TOKResult::Cancel:
      SetModalResult(mrCancel);
      break;
    case TOKResult::CommitFailed: {
      FCommitFailed = true;
      const std::string message = W1251("Не удалось сохранить полученные данные в каталог \"") +
                                  WeekFolderOf(request.DirOfData, request.Monday) + "\"";
      AddLog(lkError, message);
      if (isVisible())
        plat::MessageDlg(ToQ(message), plat::CaptionError(), plat::MsgIcon::Error, plat::MsgButtons::Ok, 0, this);
      break;
    }
    case TOKResult::None:
      break;
  }
}

void TGetDataWin::SetModalResult(TModalResult Result) {
  FModalResult = Result;
  if (isVisible()) done(Result == mrOk ? QDialog::Accepted : QDialog::Rejected);
}

bool TGetDataWin::FormClose() {
  if (FConverting) return false;
  if (FClosed) return true;
  FClosed = true;
  if (isVisible()) WriteWindowPlace(this, "GetData", true, false);
  // After a failed commit the received week stays on disk; the next conversion of that
  // week empties the folder before it writes.
  if (!FWriter.FTempDir.empty() && !FCommitFailed && plat::DirectoryExists(FWriter.FTempDir))
    DeleteFolder(FWriter.FTempDir, true);
  {
    const QSignalBlocker block(cbPlugin);
    cbPlugin->clear();
  }
  FLastIndex = -1;
  FConverters.clear();
  FreePlugIns(FPlugins);
  if (FMain != nullptr) FMain->ConversionRunning(false);
  return true;
}

void TGetDataWin::done(int r) {
  if (FConverting) return;
  FormClose();
  QDialog::done(r);
}

void TGetDataWin::reject() { bCancelClick(); }

void TGetDataWin::closeEvent(QCloseEvent* event) {
  if (FConverting) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

// ---------------------------------------------------------------------------------------
// The two small windows

void TGetDataWin::sbMoreInfoClick() {
  const TOBJConvertInfo* info = SelectedConverter();
  if (info == nullptr) return;
  TConvertInfoWin win(this);
  win.ShowInfo(*info);
  win.exec();
}

void TGetDataWin::bViewClipboardClick() {
  TClipboardWin win(this);
  win.exec();
}
