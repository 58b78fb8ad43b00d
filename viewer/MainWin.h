#pragma once
// The main window: the programme list of one channel (or of all channels) for one day, with
// the cool bar of movable bands above it, the status bar and the notes panel under it, the
// tray icon, the tool plug-ins and the listing loads. Every handler is thin: the decisions
// live in the store, navigation, band, macro and load units; the window applies them to
// its widgets.
//
// The code is split by concern: MainWin.cpp (creation, close, places, plug-ins, tray, show
// and hide), MainWinMenus.cpp (menus, bands and view commands), MainWinCatalogues.cpp
// (channels, categories, favourites, macros), MainWinWeek.cpp (weeks, days, the date panel
// and reading and writing listings), MainWinList.cpp (the list, its filters and the status
// bar), MainWinFavor.cpp (marks and key phrases added from the list), MainWinLoad.cpp (the
// listing loads and the reminder timer).
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BandLayout.h"
#include "Catalogues.h"
#include "DayList.h"
#include "GetDataRun.h"
#include "HostApi.h"
#include "IdleTrim.h"
#include "ImageList.h"
#include "ListBuilder.h"
#include "MacroRunner.h"
#include "Matching.h"
#include "Navigation.h"
#include "PlugInHost.h"
#include "ProgressWin.h"
#include "Records.h"
#include "RemindTimer.h"
#include "Settings.h"
#include "WeekStore.h"

class QAction;
class QActionGroup;
class QComboBox;
class QDialog;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPrinter;
class QSplitter;
class QStyle;
class QTableView;
class TLastColumnFill;
class QTimer;
class QToolBar;
class QToolButton;
class TAdvFindWin;
class TChannelBox;
class TModuleAskWin;
class TCoolBar;
class TProgrammeModel;
class TQVPanel;
class TQVWavePlayer;
class TReminderLaunches;
class TStatusBar;
class TTrayIcon;

class TMainWin : public QMainWindow, public IGetDataRunMain, public IHostSide {
  Q_OBJECT
 public:
  // Status bar panels.
  enum : int { spDate = 0, spChannel, spLength, spRemain, spSort, spProgress, spCount, StatusPanelCount };
  // Tags of the fixed buttons of the category bar.
  static constexpr int kTagLevelSeparator = 255;
  static constexpr int kTagTypesSeparator = 254;
  static constexpr int kTagAllTypes = 253;
  static constexpr int kTagFirstType = 3;
  // Width of a day button while it shows its date beside its picture.
  static constexpr int kDayButtonWidth = 54;
  static constexpr int kWelcomeDelay = 5000;

  // When the first list is filled: in the constructor (a window made on its own), or once
  // the window has painted itself for the first time (the program's start, so the window
  // appears without waiting for the week to be read).
  enum class TFirstList { AtOnce, AfterFirstPaint };

  explicit TMainWin(QWidget* parent = nullptr);
  explicit TMainWin(TFirstList firstList, QWidget* parent = nullptr);
  ~TMainWin() override;

  // ---- Start-up and shut-down --------------------------------------------------------
  // Runs from the constructor: settings, places, plug-ins, catalogues, weeks, the first
  // list and the bands.
  void FormCreate();
  // The close: true when it may go ahead. While a progress window is open nothing is
  // unloaded or saved.
  bool FormCloseQuery();
  // What the close writes (places, bands, columns, button states, settings), written now
  // without closing: the session manager asks for it before a logout it may still cancel.
  void SaveSession();
  void HideAllWin();
  // The window was minimised: it goes to the tray, or stays minimised when there is none.
  void MainMinimize();
  void mFileExitClick();
  // The close has gone ahead: the program is ending.
  bool Closing() const { return FClosing; }
  // Whether the window is to be shown when the program starts (AutoHide off).
  bool ShowAtStart() const { return FShowAtStart; }
  // Shows the window, or starts hidden; without a tray the window starts minimised instead,
  // so it can always be reached.
  void StartShown(bool show);
  // The reminder and day timers, then the tool plug-ins' start-up entries.
  void StartUpPlugIns();
  // Reads and shows the first list when that waits for the first paint; nothing otherwise.
  void FillFirstList();
  bool FirstListPending() const { return FFirstListPending; }
  // What the start left until after the first list (AfterFirstList) has run.
  bool AfterFirstListDone() const { return FFirstListDone; }
  // The first list's files are still being read on threads of their own.
  bool ReadingAhead() const { return FStore.Prefetching(); }
  // Work the start can leave until the user sees the filled list: run right after the first
  // list's paint, or at once when no first list is awaited or the window does not paint.
  void AfterFirstList(std::function<void()> work);

  // ---- Tool plug-ins -----------------------------------------------------------------
  const TPlugInList* ToolPlugIns() const override { return FPlugins.get(); }

  // ---- Tray, show and hide -----------------------------------------------------------
  TTrayIcon* Tray() const { return FTray; }
  void FormShow();
  void FormHide();
  void mShowHideClick();
  void icTrayDblClick() { mShowHideClick(); }
  // The alert window animates the tray icon while alerts wait.
  void AnimateTray(bool animate);
  // Alerts wait in the alert window's queue: the tray command then shows that window.
  bool AlertsWaiting() const;
  void tWelcomeTimer();

  // ---- Window place ------------------------------------------------------------------
  void ReadMainPos();
  void WriteMainPos();

  // ---- Bands and view commands -------------------------------------------------------
  TCoolBar* CoolBar() const { return cbMain; }
  void WriteBands();
  void ReadBands();
  // One of the "Панели инструментов" items, by its position in that menu.
  void mToolBarClick(int item);
  const TToolBarTies& ToolBarTies() const { return FTies; }
  void mViewShowTextClick();
  void mViewTypesClick();
  void mViewFavorClick();
  void mHelpAboutClick();
  void mHelpUpdateClick();
  void mPOpenSiteClick();
  void mHelpSendEmailClick();

  // ---- Catalogues --------------------------------------------------------------------
  void ReadChannels();
  // ReadChannels in its two halves: the channel list, then the box with the logos.
  void ReadChannelList();
  void ShowChannels();
  // Fills a channel from the value of one channel line, its picture loaded (the channel
  // editor reads its rows the same way).
  static void AddChannel(std::string_view value, TChannel& channel);
  void ReadTypes();
  void ReadFavorites();
  void ReadMacros();
  bool SaveFavorits();
  bool WriteTypes(const std::string& fileName);
  void DisposeChannels();
  void DisposeTypes();
  void WriteTypeStates() const;
  void DisposeMacros();
  void UpdateCateg();
  void cbChannelChange();
  // A macro button: runs the macro at that index of the macro list.
  void MacrosClick(int index);
  // The image libraries of the package that this user has not answered for yet (they were
  // left out of the pictures just read) are asked about once the first list shows; when
  // allowed, the logos are drawn again with them.
  void AskAboutPackageLibraries();
  // A question about modules of the package `package` is open (asked at the start, or again
  // from the settings): "Да" draws the logos again while the window shows that package.
  void RedrawLogosWhenAllowed(TModuleAskWin* question, const std::string& package);
  // Every channel logo, category and macro picture read again from its logo, the buttons
  // and the box showing the new pictures.
  void RedrawLogos();
  // One macro action (1..14); with refresh the list is rebuilt afterwards.
  void RunAction(int index, bool refresh, const std::string& argument);

  // ---- Category and macro editors (MainWinTypes.cpp) ---------------------------------
  // The category editor; after OK the categories are read again, the bands kept.
  void mOptionsTypesClick();
  // The macro editor; after OK the macro bar is rebuilt, the bands kept.
  void mOptionsToolsClick();

  // ---- Weeks, days and listings ------------------------------------------------------
  void ReadWeek();
  void WeekNow(bool registerFlag, TDateTime wanted, TDateTime fallback);
  void DisposeWeeks();
  void ReadData(TDateTime date);
  TWriteResult WriteD(int channel, TDateTime date);
  TWriteResult WriteData();
  void DisposeViewData(bool free);
  int IndexOfChannel(const std::string& name) const;
  void cbWeekChange(int index);
  void WeekClick(QAction* item);
  void SetMenuDayOfWeek();
  void ChangeDay(int day);
  void ChangeDayOfWeek(int day);
  void mDayClick(QAction* item);
  void tbDayOfWeekClick(QAction* button);
  void mDayTodayClick();
  void tNewDayTimer();
  void ShowDateInDays(bool show);
  void mViewDateInDaysClick();
  // F5 and the refresh timer.
  void mViewRefrashClick();
  void tRefreshTimer() { mViewRefrashClick(); }
  // What a day or week switch freed is given back to the system once the switching stops.
  TIdleTrim& IdleTrim() { return FIdleTrim; }
  // Today's favourite-alert list, rebuilt at each new programme day. The start leaves it to
  // right after its first painted list; whatever uses it before reads it then.
  void ReadDataRemind();
  // The listing files changed behind the store (a committed conversion, a week opened or
  // cleared, another data package): the week in memory is dropped and the current channel
  // and day are read and shown afresh.
  void ReloadWeek();

  // ---- Listing loads and the reminder timer ------------------------------------------
  void mFileGetClick();
  void mFileLoadDataClick();
  // The reminder timer's tick; it also starts the scheduled load in its minute.
  void tRemindTimer();

  // ---- Reminders (MainWinReminders.cpp) ---------------------------------------------
  // Opens the reminder editor for a programme: Title is the text of the row's title cell
  // (empty for a programme shown without one: its own title is used); FromSearch tells that
  // the programme comes from the advanced search's result list rather than the main list.
  void AddToRemind(const TData& Programme, const std::string& Title, bool FromSearch);
  // Ctrl+R, the list's pop-up item and the tool button: a reminder for the selected programme.
  void mPRemindClick();
  void mRemindAddClick();
  void mRemindListClick();
  // False when the sound could not be played (no file, no sound output).
  bool PlayWav(const std::string& FileName);
  // The launches of fired reminders, with the questions they ask.
  TReminderLaunches& ReminderLaunches() { return *FLaunches; }
  const TReminderLaunches& ReminderLaunches() const { return *FLaunches; }
  void RunProg(const std::string& Text);
  // Today's list takes the favourite levels as they are now (after the favourites changed).
  void UpdateRemindFavorits();
  void DeleteItemRemind(int Index);
  // Today's favourite-alert list, read first when the start left it still to be read.
  const std::vector<TData>& TodayList() {
    ReadPendingTodayList();
    return FTodayList;
  }

  // ---- The list ----------------------------------------------------------------------
  // Builds the rows again (a filter, a sort, F5, the refresh timer ...); the shown day first
  // follows the disk when a listing file of it changed since it was read.
  void ViewData(bool dropSelection);
  void ViewStatusLine();
  void SortBy(int key);
  void lvDataColumnClick(int column);
  // The selection changed (a row selected, or none).
  void lvDataSelectItem();
  void SetNotesMode();
  void mViewNotesClick(QAction* item);
  void mViewGridClick();
  void TypeClick(QAction* button);
  void tbEscClick();
  void sbInThisTimeClick();
  void sbFromThisTimeClick();
  void FavoritClick(QAction* item);
  void tbFavoritClick(QAction* button);
  void SetTypesPanel(bool show);
  void SetFavoritesPanel(bool show);

  // ---- Key phrases from the list -----------------------------------------------------
  // The row a phrase is made from: its title cell and the level it shows.
  struct TPhraseRow {
    std::string Title;
    int FavorLevel = -1;
  };
  void AddToFavorit(const std::optional<TPhraseRow>& row);
  void AddToCateg(const std::optional<TPhraseRow>& row);
  void mPAddFavorClick();
  void mPAddCategClick();

  // ---- Saving, opening and clearing weeks; printing the week (MainWinSaveData.cpp, ----
  // ---- MainWinPrint.cpp) ---------------------------------------------------------------
  void mFileSaveClick();
  void mFileLoadClick();
  void mFileClearClick();
  // The copy progress: the text in the status bar shown as one simple panel.
  void ShowCopyProgress(const std::string& text);
  void mPrintClick();
  void mFilePrintSetupClick();
  // The printer both commands share, made on first use and kept for the run.
  QPrinter& Printer();
  // ---- Channel and favourites editors (MainWinChannels.cpp, MainWinFavorEdit.cpp) ------
  void mOptionsChannelsClick();
  void mOptionsFavoritsClick();
  // After the editors' OK: the channels read again, the selected index kept while it
  // exists; the favourite levels taken, written and the marks renewed.
  void ChannelsEdited();
  void FavoritesEdited(const TFavorWords& words);
  // ---- Searches (MainWinSearch.cpp) --------------------------------------------------
  // "Поиск на странице...": the find-text dialog prefilled with the selected title, then
  // SearchText on OK. "Искать далее": SearchText without the dialog.
  void mSearchFindClick();
  void mSearchAgainClick();
  // Selects the next row after the focused one whose title holds the find-text dialog's
  // text, or says that none does.
  void SearchText();
  // The advanced search: from the Search menu with an empty text, from the list's pop-up
  // item and tool button with the selected programme's title.
  void mSearchAdvClick();
  void mPAdvFindClick();
  void AdvFind(const std::string& text);
  // The advanced search while it is open, else null.
  TAdvFindWin* AdvFindWindow() const;

  // ---- IHostSide (what the plug-in API asks of the window) ----------------------------
  const TChannelList& Channels() const override { return FChannels; }
  int CurrentChannelIndex() const override;
  void RereadChannels() override;
  void SelectChannel(int index) override;
  int CurrentDayOfWeek() const override { return FNav.ShownDay(); }
  std::array<TDateTime, 7> WeekDates() const override { return FNav.WeekDates(); }
  // TodayList as pointers.
  std::vector<const TData*> TodayData() override;
  // A day of one channel, or of every channel not left out of the all-channels view, read
  // through the store, which keeps the week in memory (a date of another week lets the
  // shown week go).
  std::vector<TData> ReadChannelDay(int channel, TDateTime date) override;
  std::vector<TData> ReadAllChannelsDay(TDateTime date) override;
  void UpdateDataList(bool reset) override { ViewData(reset); }
  QWidget* OwnerWidget() override { return this; }

  // ---- IGetDataRunMain (what the listing loads need of the window) -------------------
  QWidget* Owner() override { return this; }
  int ShownDay() const override { return FNav.ShownDay(); }
  std::vector<std::string> ChannelFiles() const override;
  std::vector<TWeekDays> StoredWeeks() const override;
  void ConversionRunning(bool running) override;
  void DataCommitted() override;
  void SetAutoLoadDone() override { FNav.SetAutoLoadDone(true); }
  void ShowWeekOf(TDateTime date) override;
  void SetStatusSinglePanel(bool on) override;
  void SetStatusSimpleText(const std::string& text) override;
  void OpenLoadProgress() override;
  void ShowLoadProgress(int Done, int Total, const std::string& Status) override;
  void CloseLoadProgress() override;
  void FreeLoadProgress() override;

  // ---- Settings dialog and data packages (MainWinOptions.cpp, MainWinPackage.cpp) ----
  // "Настройка программы...": the settings dialog, modal; also after the first greeting.
  void mOptionsMainClick();
  // The current package is about to be left: what the window holds of it (column widths,
  // places, bands) is written into it while DirOfData still names it.
  void LeavePackage();
  // DirOfData names another package: everything the window shows of one is read afresh.
  void ReadPackage();
  friend class TOptionsHost;

  // ---- State other parts read --------------------------------------------------------
  const std::vector<TType>& TypeList() const { return FTypeList; }
  const TFavorWords& FavorWords() const { return FFavorWords; }
  const std::vector<TMacros>& MacroList() const { return FMacroList; }
  const TFavorFilter& FavorFilter() const { return FFavorFilter; }
  const TDayList& DayList() const { return FStore.FDayList; }
  const TDayStore& Store() const { return FStore; }
  TDayStore& Store() { return FStore; }
  const TWeekStore& Weeks() const { return FWeekStore; }
  const TNavigation& Navigation() const { return FNav; }
  TDateTime ShownDate() const { return FNav.ShownDate(); }
  TDateTime ProgrammeDate() const { return FNav.ProgrammeDate(); }
  bool AutoLoadDone() const { return FNav.AutoLoadDone(); }
  const std::vector<TListRow>& Rows() const;
  // The row now selected, -1 when none.
  int SelectedRow() const;
  void SelectRow(int row);
  TImageList& ImageTypes() { return FImageTypes; }
  TImageList& ImageMacros() { return FImageMacros; }
  TImageList& ImageMain() { return FImageMain; }
  TQVWavePlayer* WavePlayer() const { return Wave; }
  int NotesHeight() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The view a macro changes, as the macro runner reaches it. A channel chosen by a macro
  // is chosen as in the channel box, so choosing the shown one reads nothing again (the
  // plug-in API's SelectChannel forces the read).
  class TMacroView final : public IMacroView {
   public:
    explicit TMacroView(TMainWin& win) : FWin(win) {}
    void ClearTypeFilters() override;
    void SetTimeFilters(bool inThisTime, bool fromThisTime) override;
    int ChannelCount() const override;
    std::string ChannelName(int index) const override;
    void SelectChannel(int index) override;
    void SetLevelFilter(int level) override;
    int CategoryCount() const override;
    const TType& Category(int index) const override;
    void SelectCategory(int index) override;
    void SortBy(int key) override { FWin.SortBy(key); }
    void ViewData() override { FWin.ViewData(false); }
    void Today() override { FWin.mDayTodayClick(); }

   private:
    TMainWin& FWin;
  };

  // ---- Reminders (MainWinReminders.cpp) ----
  // The reminder windows reach the window through their hooks, set here.
  void InitReminders();
  void DoneReminders();
  // The scheduled unattended load, the timer's last duty (MainWinLoad.cpp).
  void AutoLoadTick();
  TRemindTicker FRemindTicker;
  std::unique_ptr<TReminderLaunches> FLaunches;

  // ---- Building the window (MainWinMenus.cpp) ----
  void CreateWidgets();
  void CreateMenus();
  void CreateBars();
  void LoadPlugins();
  void ApplyGridLines();
  void ApplyShowText();
  void ApplyToolBarTies();
  // The bands were moved by the user: each View menu item follows its control's band.
  void cbMainBandsChanged();
  // The commands that a running conversion must not meet are enabled only while none runs.
  void UpdateLoadCommands();

  // ---- The list (MainWinList.cpp) ----
  // The rows built anew from the shown day as it is in memory; the programme at `remembered`
  // (an index into the day) stays selected unless dropSelection.
  void BuildList(bool dropSelection, int remembered);
  // The shown day follows the disk: when a listing file of the view changed, appeared or
  // went since it was read, the day is read again and its rows built anew, the programme at
  // dataIndex (of the day as it was) selected again when the new day still has it. True
  // when the day was read again.
  bool FollowDisk(int dataIndex, bool dropSelection);
  void SetColumns(int mode);
  // The channel and time columns of the layout shown, while no width of theirs is kept, are
  // made as wide as the channel names and the shown times once the list shows rows; the title
  // takes the rest.
  void FitFirstColumns();
  // A column of the list was resized: by the user when the header is pressed.
  void lvDataSectionResized(int column);
  void UpdateProgress(std::size_t position, std::size_t count);
  // Status panel 1 shows that channel, as wide as its name needs.
  void ShowStatusChannel(int channel);
  void stStatusDrawPanel(QPainter& painter, int panel, const QRect& rect);
  void stStatusMouseMove(int x);
  void SetProgrammeButtons(bool enabled);
  void lvDataKeyDown(int key, Qt::KeyboardModifiers modifiers, bool& handled);
  std::optional<TPhraseRow> SelectedPhraseRow() const;
  void ApplyNotesHeight(int height);

  // ---- Catalogues (MainWinCatalogues.cpp) ----
  QAction* AddTypeButton(int tag, int image, const QString& hint, bool down, QAction* before);
  QAction* AddSeparator(QToolBar* bar, int tag, QAction* before);
  void UpdateTypeButtons();
  bool CategoryFileExists() const;

  // ---- Weeks (MainWinWeek.cpp) ----
  // Carries out what a navigation command decided.
  void ApplyNavStep(const TNavStep& step);
  // Week folders another program made or removed join or leave the week box and the Week
  // menu; the shown week stays shown.
  void FollowWeekFolders();
  void FillWeekBox();
  void RebuildWeekMenu();
  void stDateResize();

  // ---- Data ----
  TChannelList FChannels;
  TDayStore FStore{FChannels};
  TWeekStore FWeekStore;
  TNavigation FNav{FWeekStore};
  TIdleTrim FIdleTrim;
  std::vector<TType> FTypeList;
  TTypeRules FTypeRules;
  TFavorWords FFavorWords;
  TTitleMatcher FMatcher;  // FTypeRules and FFavorWords compiled for the list
  std::vector<TMacros> FMacroList;
  TMacroView FMacroView{*this};
  TFavorFilter FFavorFilter{};
  std::array<TFontStyles, 3> FFavorStyle{};
  TFontStyles FNoteStyle = 0;
  // Today's programmes for the favourite alerts; while FTodayListPending, still to be read
  // (ReadPendingTodayList), which any reader of the list does first.
  std::vector<TData> FTodayList;
  bool FTodayListPending = false;
  std::vector<TData> MakeTodayList();
  void ReadPendingTodayList();
  std::unique_ptr<TPlugInList> FPlugins;
  TToolBarTies FTies;
  int FColumnMode = -1;
  // By slot of Ini.ColWidth: the width is one to keep, since desktop.cfg gave it, the user
  // dragged it, or FitFirstColumns measured it from the texts shown. The channel and time
  // widths are stored only then: a default kept from an empty list would pass for a choice.
  std::array<bool, 5> FWidthKept{};
  bool FHeaderPressed = false;  // a mouse button is down on the list's header
  QWidget* FHeaderViewport = nullptr;  // compared as kept: it has events while being destroyed
  int FLastChannel = -1;
  int FStatusChannel = 0;  // the channel status panel 1 shows
  std::size_t FProgressPos = 0;
  std::size_t FProgressMax = 0;
  int FProgressWidth = -1;
  QElapsedTimer FProgressClock;  // since the build of the rows began
  qint64 FProgressPainted = -1;  // when the bar was last painted
  int FNotesHeight = 80;
  bool FShowAtStart = true;
  bool FTypesBuilt = false;  // the level buttons exist, so their states are worth storing
  bool FClosing = false;
  bool FShownOnce = false;
  bool FConversionRunning = false;
  bool FFirstListPending = false;  // the first list waits for the first paint
  bool FFirstListQueued = false;
  bool FFirstListDone = true;       // the first list has painted (or none was awaited)
  bool FAwaitListPaint = false;     // the filled first list is still to paint
  std::vector<std::function<void()>> FAfterFirstList;
  void RunAfterFirstList();
  // painting: the window is shown and paints the list next.
  void FillFirstListNow(bool painting);
  bool FReportFirstList = false;   // VIDORRA_REPORT_FIRST_LIST: say when the first list is painted
  bool FReportOnPaint = false;
  TImageList FImageMain{16, 16};
  TImageList FImageTypes{16, 16};
  TImageList FImageMacros{16, 16};

  // ---- Widgets ----
  TCoolBar* cbMain = nullptr;
  QStyle* FBandBarStyle = nullptr;  // the look of the tool bars in the bands (TBandToolBarStyle)
  QTableView* lvData = nullptr;
  TProgrammeModel* FModel = nullptr;
  // ---- Window fit: the title column reaches the list's right edge ----
  TLastColumnFill* FTitleFill = nullptr;
  QSplitter* spList = nullptr;
  QPlainTextEdit* mNotes = nullptr;
  TStatusBar* stStatus = nullptr;
  TChannelBox* cbChannel = nullptr;
  QComboBox* cbWeek = nullptr;
  TQVPanel* stDate = nullptr;
  QToolBar* tbDayOfWeek = nullptr;
  QToolBar* tbTools = nullptr;
  QToolBar* tbTypes = nullptr;
  QToolBar* tbIssue = nullptr;
  std::array<QAction*, 7> FDayButtons{};
  std::array<QAction*, 7> FDayItems{};
  QActionGroup* FDayButtonGroup = nullptr;
  QActionGroup* FDayItemGroup = nullptr;
  QActionGroup* FWeekItemGroup = nullptr;
  std::vector<QAction*> FToolBarItems;  // "Панели инструментов", parallel to ToolBarItems()
  std::array<QAction*, 3> FFavorMenuItems{};
  std::array<QAction*, 3> FLevelButtons{};
  std::array<QAction*, 3> FMarkButtons{};  // tbNormal, tbGood, tbCool
  std::array<QAction*, 3> FNotesItems{};
  QAction* FNowButton = nullptr;
  QAction* FLaterButton = nullptr;
  QAction* tbSep = nullptr;
  QAction* tbEsc = nullptr;
  QAction* FLevelSeparator = nullptr;
  std::vector<QAction*> FTypeButtons;  // the buttons and separators ReadTypes added
  QMenu* pMainList = nullptr;
  QMenu* mWeek = nullptr;
  QMenu* mDay = nullptr;
  QMenu* mPlugins = nullptr;
  QMenu* mHelpPlugins = nullptr;
  QAction* mFileGet = nullptr;
  QAction* mFileLoadData = nullptr;
  QAction* mViewGrid = nullptr;
  QAction* mViewDateInDays = nullptr;
  QAction* mViewShowText = nullptr;
  QAction* mViewTypes = nullptr;
  QAction* mViewFavor = nullptr;
  QAction* mRemindAddData = nullptr;
  QAction* mPrint = nullptr;
  QAction* mPrintSetup = nullptr;
  // Weeks and printing.
  QAction* mFileSave = nullptr;
  QAction* mFileLoad = nullptr;
  QAction* mFileClear = nullptr;
  std::unique_ptr<QPrinter> FPrinter;
  TTrayIcon* FTray = nullptr;
  QPointer<TProgressWin> FLoadProgress;  // the quick load's progress window
  TQVWavePlayer* Wave = nullptr;
  QPointer<QDialog> FAdvFindWin;  // searches: the advanced search (a TAdvFindWin) while it is open
  QTimer* tRefresh = nullptr;
  QTimer* tRemind = nullptr;
  QTimer* tNewDay = nullptr;
  QTimer* tWelcome = nullptr;
};

// The main window while the program runs, else null.
extern TMainWin* MainWin;
