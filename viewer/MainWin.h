#pragma once
// The main window: the programme list of one channel (or of all channels) for one day, with
// the bars around it, the status bar and the notes panel under it. Every handler is thin:
// the decisions live in the store and list classes, the window applies them to its widgets.
//
// The code is split by concern: MainWin.cpp (creation, close, places, tray),
// MainWinMenus.cpp (menus and bars), MainWinCatalogues.cpp (channels, categories,
// favourites, macros), MainWinWeek.cpp (weeks, days, reading and writing listings),
// MainWinList.cpp (the list, its filters and the status bar), MainWinFavor.cpp (marks and
// key phrases added from the list).
#include <QMainWindow>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "Catalogues.h"
#include "DayList.h"
#include "ImageList.h"
#include "ListBuilder.h"
#include "MacroRunner.h"
#include "Matching.h"
#include "Records.h"
#include "Settings.h"
#include "WeekStore.h"

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QSystemTrayIcon;
class QTableView;
class QTimer;
class QToolBar;
class QToolButton;
class TChannelBox;
class TProgrammeModel;
class TQVPanel;
class TStatusBar;

class TMainWin : public QMainWindow, public IMacroView {
  Q_OBJECT
 public:
  // Status bar panels.
  enum : int { spDate = 0, spChannel, spLength, spRemain, spSort, spProgress, spCount, StatusPanelCount };
  // Tags of the fixed buttons of the category bar.
  static constexpr int kTagLevelSeparator = 255;
  static constexpr int kTagTypesSeparator = 254;
  static constexpr int kTagAllTypes = 253;
  static constexpr int kTagFirstType = 3;

  explicit TMainWin(QWidget* parent = nullptr);
  ~TMainWin() override;

  // ---- Start-up and shut-down --------------------------------------------------------
  // Runs from the constructor: settings, places, catalogues, weeks and the first list.
  void FormCreate();
  // The close: false only when the window must stay open (never, today). While a progress
  // window is open nothing is saved.
  bool FormCloseQuery();
  void HideAllWin();
  // The window was minimised: it goes to the tray, or stays minimised when there is none.
  void MainMinimize();
  void mFileExitClick();
  void mHelpAboutClick();
  // Whether the window is to be shown when the program starts (AutoHide off).
  bool ShowAtStart() const { return FShowAtStart; }
  // Shows the window, or starts hidden; without a tray the window starts minimised instead,
  // so it can always be reached.
  void StartShown(bool show);
  // The reminder and day timers, and the tool plug-ins' start-up entries.
  void StartTimers();
  // Whether a tray exists to hide into; tests may decide it (-1: ask the system).
  static bool TrayAvailable();
  static void SetTrayAvailableForTests(int available);

  // ---- Window place ------------------------------------------------------------------
  void ReadMainPos();
  void WriteMainPos();

  // ---- Catalogues --------------------------------------------------------------------
  void ReadChannels();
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
  void DisposeMacros();
  void UpdateCateg();
  void cbChannelChange();
  void MacrosClick(int index);

  // ---- Weeks, days and listings ------------------------------------------------------
  void ReadWeek();
  void WeekNow(bool registerFlag, TDateTime wanted, TDateTime fallback);
  void DisposeWeeks();
  void ReadData(TDateTime date);
  TWriteResult WriteD(int channel, TDateTime date);
  TWriteResult WriteData();
  void DisposeViewData(bool free);
  int IndexOfChannel(const std::string& name) const;
  void cbWeekChange();
  void WeekClick(QAction* item);
  void SetMenuDayOfWeek();
  void ChangeDay(int day);
  void ChangeDayOfWeek(int day);
  void mDayClick(QAction* item);
  void tbDayOfWeekClick(QAction* button);
  void mDayTodayClick();
  void tNewDayTimer();
  void ShowDateInDays(bool show);

  // ---- The list ----------------------------------------------------------------------
  void ViewData(bool dropSelection);
  void ViewStatusLine();
  void SortBy(int key) override;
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

  // ---- IMacroView --------------------------------------------------------------------
  void ClearTypeFilters() override;
  void SetTimeFilters(bool inThisTime, bool fromThisTime) override;
  int ChannelCount() const override;
  std::string ChannelName(int index) const override;
  void SelectChannel(int index) override;
  void SetLevelFilter(int level) override;
  int CategoryCount() const override;
  const TType& Category(int index) const override;
  void SelectCategory(int index) override;
  void ViewData() override { ViewData(false); }
  void Today() override { mDayTodayClick(); }

  // ---- State other parts read --------------------------------------------------------
  const TChannelList& Channels() const { return FChannels; }
  const std::vector<TType>& TypeList() const { return FTypeList; }
  const TFavorWords& FavorWords() const { return FFavorWords; }
  const std::vector<TMacros>& MacroList() const { return FMacroList; }
  const TFavorFilter& FavorFilter() const { return FFavorFilter; }
  const TDayList& DayList() const { return FStore.FDayList; }
  const TDayStore& Store() const { return FStore; }
  const TWeekStore& Weeks() const { return FWeekStore; }
  const TWeekDates& WeekDates() const { return FWeekDates; }
  int ShownDay() const { return FShownDay; }
  TDateTime ShownDate() const { return FWeekDates[static_cast<std::size_t>(FShownDay)]; }
  TDateTime ProgrammeDate() const { return FValidDate; }
  const std::vector<TListRow>& Rows() const;
  // The row now selected, -1 when none.
  int SelectedRow() const;
  void SelectRow(int row);
  TImageList& ImageTypes() { return FImageTypes; }
  TImageList& ImageMacros() { return FImageMacros; }
  TImageList& ImageMain() { return FImageMain; }
  int NotesHeight() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // ---- Building the window (MainWinMenus.cpp) ----
  void CreateWidgets();
  void CreateMenus();
  void CreateBars();
  void CreateTray();
  QToolBar* CreateBand(int index, const QString& caption, QWidget* control, bool newRow);
  void LoadPlugins();
  void ApplyGridLines();
  void ApplyShowText();

  // ---- The list (MainWinList.cpp) ----
  void SetColumns(int mode);
  void UpdateProgress(std::size_t position, std::size_t count);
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
  void ApplyWeekView(const TWeekView& view);
  void RebuildWeekMenu();
  void stDateResize();
  void ReadHolidays();

  // ---- Data ----
  TChannelList FChannels;
  TDayStore FStore{FChannels};
  TWeekStore FWeekStore;
  std::vector<TWeekBoxEntry> FWeekBox;
  std::vector<TType> FTypeList;
  TTypeRules FTypeRules;
  TFavorWords FFavorWords;
  std::vector<TMacros> FMacroList;
  TFavorFilter FFavorFilter{};
  std::array<TFontStyles, 3> FFavorStyle{};
  TFontStyles FNoteStyle = 0;
  TWeekDates FWeekDates{};
  TDateTime FValidDate = 0;
  int FShownDay = 0;
  int FColumnMode = -1;
  int FLastChannel = -1;
  int FLastWeek = -1;
  int FTodayDay = -1;
  int FDateTag = 0;  // weekday of the programme date, as the date panel shows it
  int FStatusChannel = 0;  // the channel status panel 1 shows
  std::size_t FProgressPos = 0;
  std::size_t FProgressMax = 0;
  int FProgressWidth = -1;
  int FNotesHeight = 80;
  bool FShowAtStart = true;
  bool FTypesBuilt = false;  // the level buttons exist, so their states are worth storing
  bool FClosing = false;
  bool FShownOnce = false;
  TImageList FImageMain{16, 16};
  TImageList FImageTypes{16, 16};
  TImageList FImageMacros{16, 16};

  // ---- Widgets ----
  QTableView* lvData = nullptr;
  TProgrammeModel* FModel = nullptr;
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
  std::vector<QToolBar*> FBands;
  std::array<QAction*, 7> FDayButtons{};
  std::array<QAction*, 7> FDayItems{};
  QActionGroup* FDayButtonGroup = nullptr;
  QActionGroup* FDayItemGroup = nullptr;
  QActionGroup* FWeekItemGroup = nullptr;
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
  QMenu* pTrayMenu = nullptr;
  QAction* mViewGrid = nullptr;
  QAction* mViewDateInDays = nullptr;
  QAction* mViewShowText = nullptr;
  QAction* mViewTypes = nullptr;
  QAction* mViewFavor = nullptr;
  QAction* mRemindAddData = nullptr;
  QAction* mPrint = nullptr;
  QAction* mPrintSetup = nullptr;
  QAction* mShowHide = nullptr;
  QSystemTrayIcon* icTray = nullptr;
  QTimer* tRefresh = nullptr;
  QTimer* tRemind = nullptr;
  QTimer* tNewDay = nullptr;
  QTimer* tWelcome = nullptr;
};

// The main window while the program runs, else null.
extern TMainWin* MainWin;
