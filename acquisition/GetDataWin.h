#pragma once
// TGetDataWin, the conversion window "Загрузка данных": it loads the listing converters of
// the data package, lets the user pick a converter, a source and the days, runs the
// converter, serves its calls (log, status, progress, page downloads with a time-out,
// Cancel) and commits the received week with OK.
//
// The window is the conversion side of the host functions for as long as it exists. The
// logic it applies lives in plain units: ConvertedLines (the lines and their writer),
// CommitWeek (the commit), ConverterRegistry (converters, options, days mask, fall-back).
#include <QDialog>
#include <QPointer>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CommitWeek.h"
#include "ConvertedLines.h"
#include "ConverterRegistry.h"
#include "HostApi.h"
#include "ModuleAskWin.h"
#include "PlugInHost.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolButton;
class THTTPGet;
class THTTPGetThread;

namespace Ui {
class TGetDataWin;
}

// The reporting hook of an unattended load: the success count, the announced steps and a
// status text (empty when only the counts changed).
using TConvertProgressProc = std::function<void(int Done, int Total, const std::string& Status)>;

// What the conversion window needs of the main window. Everything it reads is read when a
// conversion starts and kept to its end.
class IGetDataMain {
 public:
  virtual ~IGetDataMain() = default;
  // Parent of the conversion window and of the message boxes; may be null.
  virtual QWidget* Owner() = 0;
  // The shown week, Monday .. Sunday, and the shown day 0..6.
  virtual std::array<TDateTime, 7> WeekDates() const = 0;
  virtual int ShownDay() const = 0;
  // The listing file name of each channel-list entry by index (entry 0 has none; a channel
  // whose file name is unusable has an empty one).
  virtual std::vector<std::string> ChannelFiles() const = 0;
  // The stored weeks in the week list's order (the shown week is always among them).
  virtual std::vector<TWeekDays> StoredWeeks() const = 0;
  // A conversion window exists (true) or is gone (false): commands that would change the
  // data package, the week or the channel list must be disabled meanwhile.
  virtual void ConversionRunning(bool running) = 0;
};

// The window's modal result.
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2 };

class TGetDataWin : public QDialog, public IConversionSide, private IConvertLog {
  Q_OBJECT

 public:
  // Loads the converters and the options of the converter selected last. Main may be null
  // (tests): the week of today, no channels, no stored weeks.
  explicit TGetDataWin(IGetDataMain* Main, QWidget* parent = nullptr);
  ~TGetDataWin() override;

  // ---- Handlers (named as the window's events) ----
  void FormCreate();
  void cbPluginChange();
  void cbAllWeekClick();
  void rbPlaceDataClick();
  void feFileChange();
  void feFileButtonClick();
  void bGetDataClick();
  void bOKClick();
  void bCancelClick();
  void sbMoreInfoClick();
  void bViewClipboardClick();
  void tTimeOutTimer();
  // Writes the place, removes the temporary week folder, frees the converter records and
  // unloads the modules. Refused (false) while a conversion runs; runs once.
  bool FormClose();

  // ---- The conversion services (IConversionSide) ----
  void AddLog(int Kind, const std::string& Text) override;
  void SetStatus(const std::string& Text) override;
  void SetSuccessSteps(int Steps) override;
  void SetConvertDay(int Day) override;
  bool GetHTML(const std::string& URL, std::string& Page) override;
  std::string LineParse(const std::string& Line) override;
  void WriteData(int Channel, const std::vector<std::string>& Lines) override;
  bool StdWriteData(int Variant, int Channel, int StartLine, const std::vector<std::string>& Lines) override;
  void ChannelsReread() override;

  void ViewStatusBar();
  void ConvertOptions(int Index, bool Save);
  // Shows options in the controls as loading them from the options file does (the
  // source falls back to one the selected converter enables).
  void ApplyOptions(const TConverterOptions& Options);
  // The converters of the package that wait for this user's answer (resolved paths): left
  // out of the list until allowed.
  const std::vector<std::filesystem::path>& UnansweredModules() const { return FUnansweredModules; }
  // Those this user refused: left out, and named in the window with a way to allow them.
  const std::vector<std::filesystem::path>& RefusedModules() const { return FRefusedModules; }
  // Asks about the unanswered ones (a question that does not wait, belonging to Owner); when
  // the user allows them, the list is read again at once (after a running conversion). The
  // question, or null when there is nothing to ask or the window asked before. Shown, the
  // window asks by itself.
  TModuleAskWin* AskAboutConverters(QWidget* Owner);
  // "Разрешить...": asks about every converter left out, the refused ones too, over this
  // window, whether it asked before or not. The question, or null when none is left out.
  TModuleAskWin* bAllowModulesClick();
  // Loads the converters again, the one shown staying shown with the choices as they are.
  void RefreshConverters();

  // Selects the converter listed under Name; false when none is.
  bool SelectConverter(const std::string& Name);
  int GetDaysMask() const;

  // ---- State ----
  bool Converting() const { return FConverting; }
  // Conversions this window has run.
  int Runs() const { return FRuns; }
  // "Загрузить данные" can run a conversion (a converter that can get data is selected).
  bool GetDataEnabled() const;
  // The rows of the log as shown.
  std::vector<std::string> LogRows() const;
  // Why each page download of the last conversion failed (not those the user cancelled),
  // in order, as the log tells it.
  const std::vector<std::string>& DownloadFailures() const { return FDownloadFailures; }
  int ConverterCount() const { return static_cast<int>(FConverters.size()); }
  const TConverterList& Converters() const { return FConverters; }
  const TOBJConvertInfo* SelectedConverter() const;
  int PlaceTag() const { return FPlaceTag; }
  int FilterIndex() const { return FFilterIndex; }
  int Done() const { return FDone; }
  int Errors() const { return FErrors; }
  int Warnings() const { return FWarnings; }
  int Hints() const { return FHints; }
  int Steps() const { return FSteps; }
  int ConvertDay() const { return FWriter.FConvertDay; }
  const std::string& TempDir() const { return FWriter.FTempDir; }
  TModalResult ModalResult() const { return FModalResult; }
  // Whether a commit failed: the received folder then outlives the window.
  bool CommitFailed() const { return FCommitFailed; }
  // What the last conversion wrote into.
  const TConversionTarget& Target() const { return FWriter.Target; }

  // The OK button's Tag: what OK does with data that were already loaded (CommitWeek.h).
  int OKTag = kOKAsk;
  // The reporting hook of the unattended load, or none.
  TConvertProgressProc FOnProgress;

  // The page download's time-out; 180 s unless changed (tests use a short one).
  void SetTimeOut(int Milliseconds);
  int TimeOut() const;
  // The time-out every new window starts with.
  static void SetDefaultTimeOut(int Milliseconds);
  static int DefaultTimeOut();

  // The main window is closing: a running conversion is cancelled and the window closes as
  // soon as it has returned; an idle window closes at once (as with Cancel).
  void RequestClose();
  bool CloseRequested() const { return FCloseRequested; }

  // The Cancel presses that reached a converter's OnConvertBreak.
  int BreakCalls() const { return FBreakCalls; }

  // A modal end is refused while a conversion runs; Escape and the close box are a Cancel
  // press.
  void done(int r) override;
  void reject() override;

 Q_SIGNALS:
  // A conversion started (true) or ended (false).
  void convertingChanged(bool converting);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // One page wait: its request, and how it ended.
  struct TPageWait {
    std::uint64_t generation = 0;
    bool ended = false;
    bool success = false;
    std::string page;
    std::string why;  // a failure's reason; empty when the user cancelled
  };

  void CreateControls();
  // Loads the converter modules this user may load and lists them (nothing selected).
  void LoadConverters();
  // Says, under the converter box, which of the package's converters are left out and why,
  // or nothing when none is.
  void ShowModulesHeld();
  // The window's smallest size with that row or without it.
  void FitModulesHeld();
  // A question about converters: a "Да" reads them again, a "Нет" says they are refused.
  void FollowModuleQuestion(TModuleAskWin* question);
  // Selects the converter the settings name (the first when they name none) and shows its
  // choices.
  void ShowStoredConverter();
  void SetModalResult(TModalResult Result);
  void ShowStatusText(const std::string& Text);
  void ProcessMessages();
  void EndWait(bool success, std::string page, std::string why = std::string());
  void AddLogRow(const std::string& Text, int Picture, int Kind);
  // A failed download's reason that no error row of the converter has taken up yet gets a
  // row of its own.
  void FlushDownloadFailure();
  std::string PageFailureReason(const std::string& URL) const;
  void HTMLProgress(std::int64_t TotalSize, std::int64_t Readed);
  void HTMLDoneString(const std::string& Result);
  void HTMLError();
  void UpdateGetDataEnabled();
  void ApplyOptions(const TOBJConvertInfo& Info, const TConverterOptions& Options);
  std::shared_ptr<TPlugInModule> ModuleOf(const TOBJConvertInfo& Info) const;
  TConversionTarget CaptureTarget() const;

  IGetDataMain* FMain;

  // The form (GetDataWin.ui), and its controls by the names it gives them.
  std::unique_ptr<Ui::TGetDataWin> ui;
  QGroupBox* gbUseConvertor = nullptr;
  QComboBox* cbPlugin = nullptr;
  QToolButton* sbMoreInfo = nullptr;
  QGroupBox* gbWeek = nullptr;
  QCheckBox* cbAllWeek = nullptr;
  std::array<QCheckBox*, 7> cbD{};
  QGroupBox* gbPlaceData = nullptr;
  QRadioButton* rbInternet = nullptr;
  QRadioButton* rbLocalFile = nullptr;
  QRadioButton* rbClipboard = nullptr;
  QLineEdit* feFile = nullptr;
  QToolButton* feFileButton = nullptr;
  QPushButton* bViewClipboard = nullptr;
  QGroupBox* gbStatus = nullptr;
  QListWidget* lvLogs = nullptr;
  QLabel* lErrors = nullptr;
  QLabel* lWarnings = nullptr;
  QLabel* lHints = nullptr;
  QLabel* lSuccess = nullptr;
  QProgressBar* pbDone = nullptr;
  QLabel* stStatus = nullptr;
  QPushButton* bGetData = nullptr;
  QPushButton* bOK = nullptr;
  QPushButton* bCancel = nullptr;
  QPushButton* bHelp = nullptr;
  QWidget* pModulesHeld = nullptr;
  QLabel* lModulesHeld = nullptr;
  QPushButton* bAllowModules = nullptr;
  // The smallest size the window's layout needs without the row of converters left out.
  QSize FFitMinimum;
  // Made here, not by the form.
  THTTPGet* HTML = nullptr;
  QTimer* tTimeOut = nullptr;

  std::unique_ptr<TPlugInList> FPlugins;
  TConverterList FConverters;
  std::vector<std::filesystem::path> FUnansweredModules;
  std::vector<std::filesystem::path> FRefusedModules;
  bool FRefreshConverters = false;  // allowed during a conversion: read again after it
  bool FAskedModules = false;       // this window asked about its converters once
  int FLastIndex = -1;
  int FDone = 0;
  int FErrors = 0;
  int FWarnings = 0;
  int FHints = 0;
  int FSteps = 0;
  int FPlaceTag = 1;
  int FFilterIndex = 1;
  TListingWriter FWriter{*this};

  bool FConverting = false;
  bool FClosed = false;
  bool FCloseRequested = false;
  bool FCommitFailed = false;
  TModalResult FModalResult = mrNone;
  const TOBJConvertInfo* FRunning = nullptr;  // the converter whose conversion runs
  int FBreakCalls = 0;
  int FRuns = 0;

  // Page downloads are told apart by a generation number: a result that belongs to a wait
  // that has ended is dropped.
  std::uint64_t FGeneration = 0;
  std::uint64_t FRequestGeneration = 0;  // the generation of the request HTML runs
  TPageWait* FWait = nullptr;            // the wait under way, or none
  // The reason of the last failed download, for the converter's next error row.
  std::string FPendingFailure;
  std::vector<std::string> FDownloadFailures;

  static int s_defaultTimeOut;
};
