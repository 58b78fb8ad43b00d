/*
 * Implements the conversion window, which loads the converter modules of a data package, keeps
 * their options, gathers the source text and runs the chosen converter's entry point. While it
 * runs, the window takes log entries, step counts and listing lines, passing the lines to FWriter,
 * and GetHTML makes a download look synchronous by looping over events. Since events are processed
 * along the whole path, FConverting bars a second run and closing, FClosed makes the cleanup
 * happen once, and QPointer guards notice a destroyed window. Received data stays in a temporary
 * folder until bOKClick has it committed or the closing deletes it.
 */
#include "GetDataWin.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <utility>

#include "Clipboard.h"
#include "ConvertInfo.h"
#include "Dates.h"
#include "Encoding.h"
#include "FileDialogs.h"
#include "Folders.h"
#include "HTTPGet.h"
#include "MessageBox.h"
#include "ModulePermits.h"
#include "Paths.h"
#include "PlainText.h"
#include "QtText.h"
#include "Settings.h"
#include "TextFile.h"
#include "TextRoutines.h"
#include "WaitCursor.h"
#include "WindowFit.h"
#include "WindowPlace.h"
#include "ui_GetDataWin.h"
#include "WholeFrame.h"

// Milliseconds, so three minutes. CreateControls reads it once for each window; a later change
// does not reach a window already made.
int TGetDataWin::s_defaultTimeOut = 180000;

namespace {

// The extension of a file name (from its last "." after the last folder delimiter).
std::string FileExtension(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  const std::size_t dot = path.rfind('.');
  // A dot inside a folder name is no extension: "C:\a.b\list" gives an empty string, while
  // "list.old.txt" gives ".txt".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return path.substr(dot);
}

// The order matters: filter numbers start at 1, and number 2, the text file, is what feFileChange
// sets and GetDaysMask tests.
QString FileFilter() {
  return QStringLiteral(
      u"Веб-страница (*.htm;*.html)|*.htm;*.html|Текстовый файл (*.txt)|*.txt|Все файлы (*.*)|*.*");
}

// Every row of the log as wide as the widest one, so that one scrolls into sight whole. The
// log lays its rows out as of one size, as a log of thousands of rows must (rows of their
// own sizes are all measured again at each row added), and takes that size from one row: this
// gives it the widest row's width. Each row is measured once, when the log first lays it out.
class TLogRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The log was emptied.
  void Clear() {
    FMeasured = 0;
    FWidest = 0;
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QAbstractItemModel* model = index.model();
    const int rows = model->rowCount(index.parent());
    // Fewer rows than were measured means the log shrank, so measuring starts over; otherwise the
    // width of a row that is gone would remain.
    if (FMeasured > rows) FMeasured = FWidest = 0;
    // Continues where the last call stopped: with 100 rows measured and 101 present, row 100 alone
    // is measured, so adding a row stays cheap in a long log.
    for (; FMeasured < rows; ++FMeasured) {
      const QModelIndex row = model->index(FMeasured, index.column(), index.parent());
      FWidest = std::max(FWidest, QStyledItemDelegate::sizeHint(option, row).width());
    }
    const QSize own = QStyledItemDelegate::sizeHint(option, index);
    // The width is shared by the whole log, the height is the row's own.
    return {std::max(FWidest, own.width()), own.height()};
  }

 private:
  // Both are mutable because sizeHint is const and yet carries the running maximum from call to
  // call.
  mutable int FMeasured = 0;
  mutable int FWidest = 0;
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Creation

TGetDataWin::TGetDataWin(IGetDataMain* Main, QWidget* parent)
    : QDialog(parent), FMain(Main), ui(new Ui::TGetDataWin) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  CreateControls();
  // The window becomes the conversion side before FormCreate, which loads converters and asks for
  // their modes; module code that runs there may already call the host.
  SetConversionSide(this);
  if (FMain != nullptr) FMain->ConversionRunning(true);
  FormCreate();
}

TGetDataWin::~TGetDataWin() {
  // FormClose refuses while FConverting is set, so the flag goes first; otherwise the modules and
  // the temporary folder would stay behind.
  FConverting = false;
  // The wait record lives on the stack of a GetHTML call that may still be running further down.
  // Marking it ended lets that loop stop, and its QPointer then tells it not to touch the window.
  if (FWait != nullptr) FWait->ended = true;
  FWait = nullptr;
  FormClose();
  // Unregisters this window alone; another one that has registered since keeps its place.
  if (ConversionSide() == this) SetConversionSide(nullptr);
}

void TGetDataWin::CreateControls() {
  ui->setupUi(this);
  KeepPanelWhole(ui->stStatus);
  gbUseConvertor = ui->gbUseConvertor;
  cbPlugin = ui->cbPlugin;
  sbMoreInfo = ui->sbMoreInfo;
  gbWeek = ui->gbWeek;
  cbAllWeek = ui->cbAllWeek;
  cbD = {ui->cbD1, ui->cbD2, ui->cbD3, ui->cbD4, ui->cbD5, ui->cbD6, ui->cbD7};
  gbPlaceData = ui->gbPlaceData;
  rbInternet = ui->rbInternet;
  rbLocalFile = ui->rbLocalFile;
  rbClipboard = ui->rbClipboard;
  feFile = ui->feFile;
  feFileButton = ui->feFileButton;
  bViewClipboard = ui->bViewClipboard;
  gbStatus = ui->gbStatus;
  lvLogs = ui->lvLogs;
  lErrors = ui->lErrors;
  lWarnings = ui->lWarnings;
  lHints = ui->lHints;
  lSuccess = ui->lSuccess;
  pbDone = ui->pbDone;
  stStatus = ui->stStatus;
  bGetData = ui->bGetData;
  bOK = ui->bOK;
  bCancel = ui->bCancel;
  bHelp = ui->bHelp;
  pModulesHeld = ui->pModulesHeld;
  lModulesHeld = ui->lModulesHeld;
  bAllowModules = ui->bAllowModules;
  pModulesHeld->hide();

  sbMoreInfo->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
  // What depends on the font: the counts keep their column when they grow to four digits
  // or a percentage above 100; the empty status line keeps the height of a line of text;
  // the log shows a few rows however small the window is made.
  const QFontMetrics metrics = fontMetrics();
  for (QLabel* count : {lErrors, lWarnings, lHints, lSuccess})
    count->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("0000%")));
  stStatus->setMinimumHeight(metrics.height() + 2 * (stStatus->frameWidth() + stStatus->margin()));
  // One row is the taller of text and icon plus 2 pixels. With both at 16 a row is 18, so the
  // four-row minimum is 72 plus the frame.
  const int row = std::max(metrics.height(), lvLogs->iconSize().height()) + 2;
  lvLogs->setMinimumHeight(4 * row + 2 * lvLogs->frameWidth());
  auto* rows = new TLogRowDelegate(lvLogs);
  lvLogs->setItemDelegate(rows);
  // The delegate is the connection's context object, so the connection ends with it and the lambda
  // cannot run on a deleted delegate.
  connect(lvLogs->model(), &QAbstractItemModel::modelReset, rows, [rows] { rows->Clear(); });
  connect(lvLogs->model(), &QAbstractItemModel::rowsRemoved, rows, [rows] { rows->Clear(); });
  // The browse button is as tall as the file box it belongs to.
  feFileButton->setFixedHeight(feFile->sizeHint().height());

  // The form's 400 x 430 at least, and what the controls need at the font of the day; first
  // shown with ten rows of the log in sight.
  layout()->activate();
  QSize opening = layout()->totalSizeHint();
  // Adds just what the log's own size hint lacks of ten rows, and nothing when the hint is already
  // larger.
  opening.rheight() += std::max(0, 10 * row + 2 * lvLogs->frameWidth() - lvLogs->sizeHint().height());
  FitWindowToLayout(this, QSize(400, 430), opening);
  // Taken while the held-modules panel is hidden. FitModulesHeld starts from this size each time,
  // so the panel's height is not added twice.
  FFitMinimum = minimumSize();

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
      // Choosing another source toggles two buttons, one off and one on; reacting to the one going
      // on handles the change once.
      if (on) rbPlaceDataClick();
    });
  connect(feFile, &QLineEdit::textChanged, this, [this](const QString&) { feFileChange(); });
  connect(feFileButton, &QToolButton::clicked, this, &TGetDataWin::feFileButtonClick);
  connect(bViewClipboard, &QPushButton::clicked, this, &TGetDataWin::bViewClipboardClick);
  connect(bGetData, &QPushButton::clicked, this, &TGetDataWin::bGetDataClick);
  connect(bOK, &QPushButton::clicked, this, &TGetDataWin::bOKClick);
  connect(bCancel, &QPushButton::clicked, this, &TGetDataWin::bCancelClick);
  connect(bAllowModules, &QPushButton::clicked, this, [this] { bAllowModulesClick(); });
  connect(tTimeOut, &QTimer::timeout, this, &TGetDataWin::tTimeOutTimer);
}

void TGetDataWin::FormCreate() {
  KeepWindowPlace(this, "GetData", true, false);
  FDone = FErrors = FWarnings = FHints = FSteps = 0;
  FWriter.FTempDir.clear();
  // The shown day is forced into 0..6, the range of a week day index, before the writer gets it.
  FWriter.FConvertDay = FMain != nullptr ? std::clamp(FMain->ShownDay(), 0, 6) : 0;

  LoadConverters();
  // A first setting from the list alone; cbPluginChange narrows it to converters that have the
  // OnConvertGetData entry point.
  bGetData->setEnabled(!FConverters.empty());
  sbMoreInfo->setEnabled(!FConverters.empty());
  FOnProgress = nullptr;
  ShowStoredConverter();
}

void TGetDataWin::ShowStoredConverter() {
  {
    // Signals are held back so that cbPluginChange runs exactly once, by the call below, after
    // FLastIndex has been reset.
    const QSignalBlocker block(cbPlugin);
    const int count = static_cast<int>(FConverters.size());
    // The stored index may come from a package with more converters: 5 with three in the list
    // falls back to 0.
    if (count > 0) cbPlugin->setCurrentIndex(Ini.Converter >= 0 && Ini.Converter < count ? Ini.Converter : 0);
  }
  // With -1 the selection counts as new, and no options are saved for a previous converter. For an
  // empty list the current index is -1 too, so cbPluginChange returns at once and Ini.Converter
  // keeps its value.
  FLastIndex = -1;
  cbPluginChange();
  // Called by hand because the boxes signal changes alone; options equal to the form's initial
  // state would otherwise leave the day boxes and the file box's colour unset.
  cbAllWeekClick();
  rbPlaceDataClick();
}

void TGetDataWin::LoadConverters() {
  FUnansweredModules.clear();
  FRefusedModules.clear();
  // A converter of a package other than the program's own loads only as this user allowed
  // it; one not answered yet is left out like a missing file, and asked about; one refused
  // is left out, and the window says so.
  const auto loadChecked = [this](const std::filesystem::path& real, plat::Module& module) {
    const TModuleCheck check = CheckModule(real);
    if (check.Use == TModuleUse::Ask) FUnansweredModules.push_back(check.File.Real);
    // The Exists test keeps a missing file out of the refused list, so the panel does not tell the
    // user they forbade it.
    if (check.Use == TModuleUse::Skip && check.File.Exists()) FRefusedModules.push_back(check.File.Real);
    return LoadCheckedModule(check, module);
  };
  InitPlugIns(Ini.DirOfData, ".vdc", FPlugins, false, {}, loadChecked);
  if (FPlugins) RegisterConverters(*FPlugins, FConverters);
  // The first item added to an empty combo box becomes current and would run cbPluginChange in the
  // middle of filling.
  const QSignalBlocker block(cbPlugin);
  for (const TConverterItem& item : FConverters) cbPlugin->addItem(ToQ(item.Text));
  ShowModulesHeld();
}

void TGetDataWin::ShowModulesHeld() {
  // When some modules are refused and others unanswered, the text about the refusal is the one
  // shown.
  const bool held = !FUnansweredModules.empty() || !FRefusedModules.empty();
  if (held) {
    const QString package = ToQ(plat::EscapeControlChars(PackageFolderName(Ini.DirOfData)));
    lModulesHeld->setText(
        FRefusedModules.empty()
            ? QStringLiteral("Конверторы пакета «%1» не загружены: вы ещё не разрешили их загрузку.").arg(package)
            : QStringLiteral("Конверторы пакета «%1» не загружены: вы запретили их загрузку.").arg(package));
  }
  pModulesHeld->setVisible(held);
  FitModulesHeld();
}

void TGetDataWin::FitModulesHeld() {
  // The row's room comes on top of what the window needs without it, so the log keeps its
  // fewest rows and the counters their room however small the window is made. Its text wraps
  // to the room it has, which is known once the window is laid out on the screen.
  QSize least = FFitMinimum;
  // False until the window itself is on the screen, which is why showEvent calls this again;
  // before that the plain minimum applies.
  if (pModulesHeld->isVisible()) {
    layout()->activate();
    // The row grows and shrinks with the window: at the smallest width it is that much
    // narrower than now.
    const int rowWidth = std::max(1, pModulesHeld->width() - (width() - FFitMinimum.width()));
    // With a window 600 wide, a least width of 400 and a panel of 580, rowWidth is 580 - 200 =
    // 380. The height is taken at that narrowest width, where the wrapped text needs the most
    // lines.
    const int rowHeight = pModulesHeld->hasHeightForWidth() ? pModulesHeld->heightForWidth(rowWidth)
                                                             : pModulesHeld->sizeHint().height();
    least.rheight() += rowHeight + ui->layUseConvertor->spacing();
  }
  setMinimumSize(least);
}

void TGetDataWin::FollowModuleQuestion(TModuleAskWin* question) {
  if (question == nullptr) return;
  connect(question, &TPermitAskWin::answered, this, [this](bool allowed) {
    if (!allowed) {
      // The converters asked about are refused now.
      for (const std::filesystem::path& module : FUnansweredModules)
        if (CheckModule(module).Use == TModuleUse::Skip) FRefusedModules.push_back(module);
      // Modules that CheckModule now reports as refused move from one list to the other, so none
      // stands in both; any still undecided stay unanswered.
      std::erase_if(FUnansweredModules, [this](const std::filesystem::path& module) {
        return std::find(FRefusedModules.begin(), FRefusedModules.end(), module) != FRefusedModules.end();
      });
      ShowModulesHeld();
      return;
    }
    // Not under a running converter: its list and records stay until it has returned.
    if (FConverting)
      FRefreshConverters = true;
    else
      RefreshConverters();
  });
}

TModuleAskWin* TGetDataWin::AskAboutConverters(QWidget* Owner) {
  // FAskedModules limits this question to once per window, since showEvent can come again. The
  // button's handler sets the flag but does not test it, so the user can reopen the question at
  // will.
  if (FUnansweredModules.empty() || FClosed || FAskedModules) return nullptr;
  FAskedModules = true;
  TModuleAskWin* question = AskAboutModules(Ini.DirOfData, FUnansweredModules, Owner);
  FollowModuleQuestion(question);
  return question;
}

TModuleAskWin* TGetDataWin::bAllowModulesClick() {
  if (FClosed) return nullptr;
  std::vector<std::filesystem::path> held = FUnansweredModules;
  held.insert(held.end(), FRefusedModules.begin(), FRefusedModules.end());
  if (held.empty()) return nullptr;
  FAskedModules = true;
  TModuleAskWin* question = AskAboutModules(Ini.DirOfData, held, this, true);
  FollowModuleQuestion(question);
  return question;
}

void TGetDataWin::RefreshConverters() {
  FRefreshConverters = false;
  if (FClosed || FConverting) return;
  // The path is copied out because the record belongs to FConverters, which is cleared below. The
  // path finds the converter again when newly allowed modules have shifted the list positions.
  const TOBJConvertInfo* selected = SelectedConverter();
  const std::string selectedFile = selected != nullptr ? selected->FFileName : std::string();
  {
    const QSignalBlocker block(cbPlugin);
    cbPlugin->clear();
  }
  // LoadConverters appends, so the old records must go first or the list and the combo box would
  // fall out of step.
  FConverters.clear();
  LoadConverters();
  int index = -1;
  for (std::size_t i = 0; i < FConverters.size(); ++i)
    if (!selectedFile.empty() && FConverters[i].Info->FFileName == selectedFile) index = static_cast<int>(i);
  if (index >= 0) {
    // The converter shown stays, with the choices as the user left them.
    const QSignalBlocker block(cbPlugin);
    cbPlugin->setCurrentIndex(index);
    // Setting FLastIndex directly bypasses cbPluginChange, which would read the options file and
    // overwrite choices not yet saved.
    FLastIndex = index;
    Ini.Converter = index;
    UpdateGetDataEnabled();
  } else {
    ShowStoredConverter();
  }
  sbMoreInfo->setEnabled(!FConverters.empty());
}

void TGetDataWin::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FitModulesHeld();
  AskAboutConverters(this);
}

// ---------------------------------------------------------------------------------------
// Converter, options and source

const TOBJConvertInfo* TGetDataWin::SelectedConverter() const {
  const int index = cbPlugin->currentIndex();
  // Combo rows and FConverters share their indexes; this test gives null while either is empty, as
  // during a refresh or after closing.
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
  // The controls still hold the choices of the converter being left, so they are saved under its
  // index before the new converter's options replace them.
  if (FLastIndex != -1) ConvertOptions(FLastIndex, true);
  FLastIndex = index;
  Ini.Converter = index;
  const TOBJConvertInfo* info = SelectedConverter();
  const std::string description = info != nullptr ? info->Description() : std::string();
  cbPlugin->setToolTip(PlainToolTip(ToQ(description)));
  UpdateGetDataEnabled();
  ConvertOptions(index, false);
}

void TGetDataWin::ConvertOptions(int Index, bool Save) {
  // Covers -1, the index of an empty combo box, as well as one past the end.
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
  // Must follow setText: a changed text runs feFileChange, which ticks the local file and so sets
  // FPlaceTag to 2.
  FPlaceTag = Options.DataPlace;
  const std::array<bool, 3> modes = ConverterModes(Info);
  rbInternet->setEnabled(modes[0]);
  rbLocalFile->setEnabled(modes[1]);
  rbClipboard->setEnabled(modes[2]);
  bViewClipboard->setEnabled(modes[2]);
  // A stored Internet source with a converter that enables the clipboard alone goes 1, 2, 3. If no
  // mode is enabled the result is 0 and no source button is ticked here.
  FPlaceTag = FallBackDataPlace(FPlaceTag, modes);
  if (FPlaceTag == 1) rbInternet->setChecked(true);
  else if (FPlaceTag == 2) rbLocalFile->setChecked(true);
  else if (FPlaceTag == 3) rbClipboard->setChecked(true);
}

bool TGetDataWin::SelectConverter(const std::string& Name) {
  for (std::size_t i = 0; i < FConverters.size(); ++i) {
    if (FConverters[i].Text != Name) continue;
    // A real change of index signals cbPluginChange, which saves the old converter's options and
    // loads the new one's. With equal names the first in the list is taken.
    cbPlugin->setCurrentIndex(static_cast<int>(i));
    return true;
  }
  return false;
}

void TGetDataWin::rbPlaceDataClick() {
  QPalette palette = feFile->palette();
  // The file box takes the button colour to look inactive unless the local file is the source, yet
  // it stays editable; typing in it selects that source.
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
  // The extension is compared without regard to case, so "LIST.Txt" gives 2; any other name, an
  // empty one included, gives 1.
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
  Ini.LastConvertDir = ExtractFilePath(FromQ(dialog.FileName));
}

void TGetDataWin::cbAllWeekClick() {
  const bool days = !cbAllWeek->isChecked();
  for (QCheckBox* box : cbD) box->setEnabled(days);
}

int TGetDataWin::GetDaysMask() const {
  std::array<bool, 7> days{};
  for (std::size_t i = 0; i < 7; ++i) days[i] = cbD[i]->isChecked();
  // The leading :: reaches the free function that this member hides. Monday and Wednesday give
  // bits 0 and 2, so 5; with the text-file filter it becomes $85.
  return ::GetDaysMask(cbAllWeek->isChecked(), days, FFilterIndex == 2);
}

// ---------------------------------------------------------------------------------------
// Log and status

void TGetDataWin::AddLog(int Kind, const std::string& Text) {
  // An entry without text still counts in the switch below but adds no row.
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
      // A hidden warning has already been counted, so the counter can exceed the rows in sight.
      // Hints work the same way.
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
  // The stored download reason joins the first error row with text that follows it and is cleared
  // by the exchange, so it appears once. An error without text leaves it for FlushDownloadFailure.
  if (row && Kind == lkError && !FPendingFailure.empty()) {
    // The converter's own words for the failure come first; the reason follows.
    AddLogRow(Text + W1251(" — ") + std::exchange(FPendingFailure, std::string()), picture, Kind);
  } else if (row) {
    AddLogRow(Text, picture, Kind);
  }
  // This processes events, so the window may be destroyed before AddLog returns; callers that go
  // on using it must test their QPointer first.
  ViewStatusBar();
}

void TGetDataWin::AddLogRow(const std::string& Text, int Picture, int Kind) {
  static const QStyle::StandardPixmap kPictures[4] = {QStyle::SP_DialogApplyButton, QStyle::SP_MessageBoxCritical,
                                                      QStyle::SP_MessageBoxWarning,
                                                      QStyle::SP_MessageBoxInformation};
  auto* item = new QListWidgetItem(ToQ(Text));
  // A row with a reason is often wider than the log; the whole of it on hovering.
  item->setToolTip(item->text());
  // -1 means no icon; any other value must be an index into the four pictures above.
  if (Picture >= 0) item->setIcon(style()->standardIcon(kPictures[Picture]));
  item->setData(Qt::UserRole, Kind);
  lvLogs->addItem(item);
  lvLogs->scrollToItem(item);
}

void TGetDataWin::FlushDownloadFailure() {
  // GetHTML calls this before the next download and bGetDataClick after the converter returns, so
  // a reason the converter did not log itself still reaches the user.
  if (FPendingFailure.empty()) return;
  // An error picture, but no count: the converter counts its own errors.
  AddLogRow(W1251("Страница не загружена — ") + std::exchange(FPendingFailure, std::string()), 1, lkMessage);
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
  // The bar stops at full while the percentage goes on: 9 successes for 8 announced steps fill the
  // bar and show 112%.
  pbDone->setValue(FSteps > 0 ? std::min(FDone, FSteps) : 0);
  if (FSteps > 0) lSuccess->setText(QString::number(FDone * 100 / FSteps) + QStringLiteral("%"));
  // An empty status tells the listener that the counts alone changed, so its text line can stay.
  if (FOnProgress) FOnProgress(FDone, FSteps, std::string());
  ProcessMessages();
}

// Unlike SetStatus this does not process events; HTMLProgress uses it because it runs while
// GetHTML's loop is already doing so.
void TGetDataWin::ShowStatusText(const std::string& Text) {
  SetPlainText(stStatus, ToQ(Text));
  if (FOnProgress) FOnProgress(FDone, FSteps, Text);
}

void TGetDataWin::SetStatus(const std::string& Text) {
  ShowStatusText(Text);
  ProcessMessages();
}

// Anything may happen in here, from a click on Cancel to the deletion of this window, so members
// must not be used afterwards without a QPointer test.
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

// Blocks the calling converter, but not the user interface, until HTMLDoneString, HTMLError, the
// time-out, Cancel or the destructor ends the wait. Page is written on success alone; false leaves
// it as it was.
bool TGetDataWin::GetHTML(const std::string& URL, std::string& Page) {
  // One wait at a time; and once the main window is closing, nothing more is fetched.
  if (FWait != nullptr || FCloseRequested) return false;
  QPointer<TGetDataWin> self(this);
  FlushDownloadFailure();
  SetStatus(W1251("Загрузка данных из Internet..."));
  if (!self) return false;

  TPageWait wait;
  // The number tells late answers apart. If request 4 timed out and is still running when call 5
  // begins, FRequestGeneration is 4 against 5 here, so the callbacks drop whatever request 4 still
  // delivers.
  wait.generation = ++FGeneration;
  FWait = &wait;
  // Started before the wait for an earlier request to end, so that delay is limited by the
  // time-out too.
  tTimeOut->start();
  // A request stopped earlier may still be running: this one starts once it has ended.
  while (self && !wait.ended && HTML->Running()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  // The wait may have ended by time-out or Cancel before the request was made; then nothing is
  // sent.
  if (self && !wait.ended) {
    FRequestGeneration = wait.generation;
    HTML->URL = URL;
    HTML->GetString();
  }
  while (self && !wait.ended) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  // The window is gone, so no member may be touched; the wait record itself is local and still
  // valid.
  if (!self) return false;
  tTimeOut->stop();
  // The record is about to leave the stack, so the pointer is cleared before returning; this also
  // lets the next GetHTML call in.
  FWait = nullptr;
  if (wait.success) Page = std::move(wait.page);
  // An empty reason means the user cancelled, which is not recorded as a failure. A real one goes
  // to the list for the final message and is kept for the next log row.
  if (!wait.success && !wait.why.empty()) {
    qWarning("page download failed: %s", plat::Cp1251ToUtf8(wait.why).c_str());
    FDownloadFailures.push_back(wait.why);
    FPendingFailure = wait.why;
  }
  return wait.success;
}

// Fills in the record and returns; GetHTML's loop notices it after the current event handler has
// finished. Without a wait in progress the call is ignored.
void TGetDataWin::EndWait(bool success, std::string page, std::string why) {
  if (FWait == nullptr) return;
  FWait->ended = true;
  FWait->success = success;
  FWait->page = std::move(page);
  FWait->why = std::move(why);
}

std::string TGetDataWin::PageFailureReason(const std::string& URL) const {
  THTTPFailure failure = HTML->LastFailure();
  if (failure.URL.empty()) failure.URL = URL;
  std::string why = DescribeHTTPFailure(failure);
  if (failure.Kind == THTTPFailKind::Placeholder) {
    // Converters keep their site in "<module>.cfg" beside the module; say which file.
    why += W1251(": адрес сайта в настройках конвертора не указан");
    // Null when no conversion is running; the message then goes without a file name.
    if (FRunning != nullptr) {
      std::filesystem::path cfg = plat::ToFsPath(FRunning->FFileName);
      cfg.replace_extension(".cfg");
      // The error_code form reports trouble without throwing, and the name is added just for a
      // file that exists.
      std::error_code ec;
      if (std::filesystem::is_regular_file(cfg, ec)) why += " (" + plat::FromFsPath(cfg.filename()) + ")";
    }
  }
  return why;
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
  EndWait(false, std::string(), PageFailureReason(HTML->URL));
}

// The timer is not restarted by progress, so the limit covers the whole download and not the
// silence between two parts. The wait ends here even if the stopped request is still running; the
// next GetHTML call waits for that one.
void TGetDataWin::tTimeOutTimer() {
  tTimeOut->stop();
  HTML->Stop();
  EndWait(false, std::string(),
          W1251("сервер не ответил за ") + std::to_string(tTimeOut->interval() / 1000) + W1251(" с: ") +
              URLWithoutCredentials(HTML->URL));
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
    // Without a main window the target is the current week: its Monday and the six days after it.
    const TDateTime monday = WeekBegin(plat::Date());
    for (std::size_t d = 0; d < 7; ++d) target.WeekDates[d] = monday + static_cast<double>(d);
  }
  return target;
}

void TGetDataWin::bGetDataClick() {
  const TOBJConvertInfo* selected = SelectedConverter();
  if (FConverting || FClosed || selected == nullptr || selected->FOnConvertGetData == nullptr) return;
  // Each status or log call below processes events, hence the test of this guard after it and
  // before members are used again.
  QPointer<TGetDataWin> self(this);

  SetStatus(W1251("Подготовка к получению данных..."));
  if (!self) return;
  FDone = FErrors = FWarnings = FHints = FSteps = 0;
  lvLogs->clear();
  FPendingFailure.clear();
  FDownloadFailures.clear();
  ViewStatusBar();
  if (!self) return;

  // Stays empty for the Internet source, where the converter fetches its own pages through
  // GetHTML.
  THostStrings data;
  if (FPlaceTag == 2) {
    const std::string message = W1251("Загрузка из файла");
    SetStatus(message + "...");
    if (!self) return;
    const auto text = plat::ReadWholeFile(std::string_view(FromQ(feFile->text())));
    // Leaves before FConverting is set, so the buttons need no restoring and the user can correct
    // the file name and try again.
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
    // A clipboard without text is not an error here: the converter runs with empty data.
    if (mime != nullptr && mime->hasText()) data.SetJoinedText(FromQ(clipboard->text()));
    AddLog(lkMessage, message);
  }
  if (!self) return;
  // Asked again because the events processed above may have rebuilt the list, leaving the earlier
  // pointer dangling, or may have started another run.
  selected = SelectedConverter();
  if (selected == nullptr || FConverting) return;

  // The conversion writes into what is shown now, whatever happens to the main window
  // meanwhile.
  FWriter.Target = CaptureTarget();
  // A copy, because destroying the window during the call clears FConverters while the converter's
  // code is still running.
  const TOBJConvertInfo running = *selected;
  const int mode = FPlaceTag;
  const int days = GetDaysMask();
  {
    // The hourglass stays for the whole conversion, also when the window goes away meanwhile.
    const TWaitCursor wait;
    FConverting = true;
    // Points into the list, which RefreshConverters and FormClose leave alone while FConverting is
    // set. bCancelClick uses it to reach the converter that is running.
    FRunning = selected;
    bGetData->setEnabled(false);
    bOK->setEnabled(false);
    Q_EMIT convertingChanged(true);

    ++FRuns;
    bool ok = false;
    {
      // The module stays loaded while its code runs, whatever closes meanwhile.
      const TModuleInUse inUse(ModuleOf(running));
      ok = CallConvertGetData(running, data.Handle(), mode, days);
    }
    // If the window was destroyed during the call, nothing is restored or reported, as every
    // further step uses its members.
    if (!self) return;

    if (!ok) AddLog(lkError, W1251("Ошибка в конверторе!"));
    if (!self) return;
    FlushDownloadFailure();
    // Cleared after the log calls, which process events, so the window cannot close in the middle
    // of them.
    FConverting = false;
    FRunning = nullptr;
  }
  SetStatus(std::string());
  if (!self) return;
  bOK->setEnabled(true);
  UpdateGetDataEnabled();
  Q_EMIT convertingChanged(false);
  // Carries out a refresh that FollowModuleQuestion put off during the run; a window about to
  // close does not need it.
  if (FRefreshConverters && !FCloseRequested) RefreshConverters();
  // During the run bCancelClick could only ask the converter to stop; now the same call really
  // closes the window. An unseen window is left to the command that made it.
  if (FCloseRequested && isVisible()) bCancelClick();
}

void TGetDataWin::bCancelClick() {
  // While converting, Cancel ends a pending download and asks the converter to break off, but the
  // window stays open until the entry point has returned. The empty reason keeps the cancelled
  // page out of the failure list.
  if (FConverting) {
    // As the time-out does, but the user knows why.
    tTimeOut->stop();
    HTML->Stop();
    EndWait(false, std::string());
    // The converter that runs is the one told to stop, whatever the list shows now.
    if (FRunning != nullptr && FRunning->FOnConvertBreak != nullptr) {
      // The quick load reads this count, through BreakCalls, to tell a cancelled run from one that
      // received nothing.
      ++FBreakCalls;
      CallConvertBreak(*FRunning);
    }
    return;
  }
  // After a failed commit the folder holds the sole copy of the received week, so it is kept.
  if (!FWriter.FTempDir.empty() && !FCommitFailed) DeleteFolder(FWriter.FTempDir, true);
  SetModalResult(mrCancel);
}

void TGetDataWin::RequestClose() {
  // Set before cancelling, so that a converter which ignores the break gets no further pages from
  // GetHTML. An idle, unseen window needs no more than the flag, which its command checks before
  // OK.
  FCloseRequested = true;
  if (FConverting || isVisible()) bCancelClick();
}

// ---------------------------------------------------------------------------------------
// OK and closing

void TGetDataWin::bOKClick() {
  if (FConverting || FClosed) return;
  // An unseen window cannot carry a message box, so the main window's owner widget takes its
  // place, or none without a main window.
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
  // Folder and week come from the target captured when the conversion began, not from the current
  // settings or the shown week, so the commit goes where the data was meant to go.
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
      // A second OK can succeed after a failed one; clearing the flag lets the closing remove the
      // temporary folder again.
      FCommitFailed = false;
      SetModalResult(mrOk);
      break;
    case TOKResult::Cancel:
      SetModalResult(mrCancel);
      break;
    case TOKResult::CommitFailed: {
      // The window stays open, so OK can be tried again, and the flag protects the received folder
      // in bCancelClick and FormClose.
      FCommitFailed = true;
      const std::string message = W1251("Не удалось сохранить полученные данные в каталог \"") +
                                  WeekFolderOf(request.DirOfData, request.Monday) + "\"";
      AddLog(lkError, message);
      // An unseen load shows no box here; its command learns of the failure through CommitFailed.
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
  // An unseen window just records the result, and its command does the closing through Release. A
  // visible one goes through done, which cleans up and ends the modal loop.
  if (isVisible()) done(Result == mrOk ? QDialog::Accepted : QDialog::Rejected);
}

bool TGetDataWin::FormClose() {
  if (FConverting) return false;
  if (FClosed) return true;
  // Set before the cleanup, so that a nested call returns at once and the steps below happen a
  // single time.
  FClosed = true;
  // After a failed commit the received week stays on disk; the next conversion of that
  // week empties the folder before it writes.
  if (!FWriter.FTempDir.empty() && !FCommitFailed && plat::DirectoryExists(FWriter.FTempDir))
    DeleteFolder(FWriter.FTempDir, true);
  {
    // Clearing the box would otherwise signal index -1 to cbPluginChange, which would save options
    // and store -1 as the chosen converter.
    const QSignalBlocker block(cbPlugin);
    cbPlugin->clear();
  }
  FLastIndex = -1;
  // The records hold entry addresses inside the modules, so they go before the modules are freed.
  FConverters.clear();
  FreePlugIns(FPlugins);
  // Matches the call with true in the constructor; FClosed keeps the pair balanced although the
  // destructor comes here again.
  if (FMain != nullptr) FMain->ConversionRunning(false);
  return true;
}

void TGetDataWin::done(int r) {
  // While a converter runs the dialog must not end, since its code still calls into this window;
  // Cancel has to stop the converter first.
  if (FConverting) return;
  FormClose();
  QDialog::done(r);
}

// Escape arrives here, so it acts like the Cancel button: a running converter is told to stop, an
// idle window closes.
void TGetDataWin::reject() { bCancelClick(); }

void TGetDataWin::closeEvent(QCloseEvent* event) {
  // The title bar's close button is ignored during a conversion and does not break it off; Cancel
  // and Escape do that.
  if (FConverting) {
    event->ignore();
    return;
  }
  // For a visible dialog Qt's handler calls reject, so an idle window closes along the same path
  // as Cancel, with its temporary folder removed.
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
