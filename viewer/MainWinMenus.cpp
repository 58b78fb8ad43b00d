// Building the main window: the cool bar with its bands, the list and notes, the status bar,
// the menus and the tray icon; and the view commands on the bands. Items of commands that
// other parts of the program bring are present but disabled until those parts exist.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "AboutWin.h"
#include "BandLayout.h"
#include "ChannelBox.h"
#include "Dates.h"
#include "ImageLists.h"
#include "MainWin.h"
#include "ProgrammeList.h"
#include "QVWave.h"
#include "QtText.h"
#include "Shell.h"
#include "StatusBar.h"
#include "Update.h"
#include "frame/CoolBar.h"
#include "frame/TrayIcon.h"
#include "qvCtrls.h"

namespace {

// Files go in one by one in the order of the paths. The rest of the code asks for a picture by
// number and even by arithmetic, as in imMonday + i, so the order of a path list must not change
// without its constants.
void FillImageList(TImageList& list, const QStringList& paths) {
  for (const QString& path : paths) list.AddFile(path);
}

// Builds one menu line; the action belongs to the menu, so callers may drop the returned pointer.
// A null image list or an image of -1 gives an item without a picture. The name goes through
// fromLatin1 and so has to stay plain Latin text, while the caption may be Cyrillic.
QAction* Item(QMenu* menu, const char* name, const QString& caption, const TImageList* images = nullptr,
              int image = -1, bool enabled = true) {
  auto* action = menu->addAction(caption);
  action->setObjectName(QString::fromLatin1(name));
  if (images && image >= 0) action->setIcon(images->Icon(image));
  action->setEnabled(enabled);
  return action;
}

// A submenu is two objects: the menu and the action that stands for it in its parent. They get
// different object names, for example "mOptions" and "mOptionsItem", so that a search by name
// finds the one that is meant.
QMenu* SubMenu(QMenu* menu, const char* name, const QString& caption) {
  QMenu* sub = menu->addMenu(caption);
  sub->setObjectName(QString::fromLatin1(name));
  sub->menuAction()->setObjectName(QString::fromLatin1(name) + QStringLiteral("Item"));
  return sub;
}

// The shared look of the bars that sit inside bands. Moving and floating are switched off because
// the cool bar places the bands, and a bar must not be dragged out of its own one.
QToolBar* InnerBar(QWidget* parent, QStyle* style, const char* name) {
  auto* bar = new QToolBar(parent);
  bar->setStyle(style);
  bar->setObjectName(QString::fromLatin1(name));
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setIconSize(QSize(16, 16));
  bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  return bar;
}

}  // namespace

// The image lists are filled before anything else because the model, the menus and the bars all
// take their pictures from them. The list, notes and status bar are then stacked under the cool
// bar.
void TMainWin::CreateWidgets() {
  FillImageList(FImageMain, ImageMainPaths());
  FillImageList(FImageTypes, ImageTypesPaths());
  FillImageList(FImageMacros, ImageMacrosPaths());
  // The window shows the application's icon, which the program entry sets.

  tRefresh = new QTimer(this);
  tRefresh->setObjectName(QStringLiteral("tRefresh"));
  connect(tRefresh, &QTimer::timeout, this, &TMainWin::tRefreshTimer);
  tRemind = new QTimer(this);
  tRemind->setObjectName(QStringLiteral("tRemind"));
  connect(tRemind, &QTimer::timeout, this, &TMainWin::tRemindTimer);
  tNewDay = new QTimer(this);
  tNewDay->setObjectName(QStringLiteral("tNewDay"));
  // One minute. None of the four timers is started in this method. tRefresh and tRemind do not
  // even get an interval here, and a QTimer started with its default interval of 0 fires on every
  // pass of the event loop, so theirs must be set first.
  tNewDay->setInterval(60000);
  connect(tNewDay, &QTimer::timeout, this, &TMainWin::tNewDayTimer);
  tWelcome = new QTimer(this);
  tWelcome->setObjectName(QStringLiteral("tWelcome"));
  tWelcome->setInterval(kWelcomeDelay);
  connect(tWelcome, &QTimer::timeout, this, &TMainWin::tWelcomeTimer);

  Wave = new TQVWavePlayer(this);
  Wave->setObjectName(QStringLiteral("Wave"));
  Wave->SetAsync(true);
  Wave->SetLoop(false);

  FTray = new TTrayIcon(this);
  FTray->setObjectName(QStringLiteral("FTray"));
  // The tray icon only emits requests; the window carries them out. Its exit request runs the same
  // slot as the exit item of the first menu, so both ways out stay alike.
  connect(FTray, &TTrayIcon::ShowHideRequested, this, &TMainWin::mShowHideClick);
  connect(FTray, &TTrayIcon::ExitRequested, this, &TMainWin::mFileExitClick);

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  cbMain = new TCoolBar(central);
  cbMain->setObjectName(QStringLiteral("cbMain"));
  connect(cbMain, &TCoolBar::BandsChanged, this, &TMainWin::cbMainBandsChanged);
  layout->addWidget(cbMain);

  spList = new QSplitter(Qt::Vertical, central);
  spList->setObjectName(QStringLiteral("spList"));
  // Dragging the handle stops at the minimum size of a pane, so neither the list nor the notes can
  // be squeezed away to nothing.
  spList->setChildrenCollapsible(false);
  lvData = new QTableView(spList);
  lvData->setObjectName(QStringLiteral("lvData"));
  FModel = new TProgrammeModel(FImageTypes, this);
  lvData->setModel(FModel);
  // setItemDelegate does not take ownership; the delegate is freed only because lvData is passed
  // as its parent.
  lvData->setItemDelegate(new TProgrammeDelegate(FFavorStyle, FNoteStyle, lvData));
  lvData->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvData->setSelectionMode(QAbstractItemView::SingleSelection);
  lvData->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvData->setWordWrap(false);
  lvData->setTextElideMode(Qt::ElideRight);
  lvData->setIconSize(QSize(16, 16));
  // Qt's own sorting stays off: a click on a header must only reach lvDataColumnClick, which is
  // connected to sectionClicked below.
  lvData->setSortingEnabled(false);
  lvData->setContextMenuPolicy(Qt::CustomContextMenu);
  lvData->verticalHeader()->hide();
  lvData->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Rows are as high as the font plus 4 pixels but never under 18, which leaves room for the
  // 16-pixel icons. A font height of 12 gives 16 and is raised to 18; a height of 20 gives 24.
  lvData->verticalHeader()->setDefaultSectionSize(std::max(18, lvData->fontMetrics().height() + 4));
  lvData->horizontalHeader()->setSectionsClickable(true);
  lvData->horizontalHeader()->setHighlightSections(false);
  lvData->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  lvData->horizontalHeader()->setMinimumSectionSize(16);
  FTitleFill = new TLastColumnFill(lvData);
  lvData->installEventFilter(this);
  connect(lvData->horizontalHeader(), &QHeaderView::sectionClicked, this, &TMainWin::lvDataColumnClick);
  // A header is a scroll area, and its mouse events arrive at the viewport, not at the header
  // itself. The filter therefore has to sit on the viewport.
  FHeaderViewport = lvData->horizontalHeader()->viewport();
  FHeaderViewport->installEventFilter(this);
  connect(lvData->horizontalHeader(), &QHeaderView::sectionResized, this,
          [this](int column, int, int) { lvDataSectionResized(column); });
  // setModel gives the view a new selection model, so this connection has to come after it.
  // Setting another model later would leave the connection on the old selection model, and
  // lvDataSelectItem would no longer be called.
  connect(lvData->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { lvDataSelectItem(); });
  // For a scroll area the position is given in viewport coordinates; mapping it through lvData
  // instead would shift the menu by the height of the header. pMainList is created only later, in
  // CreateMenus, which is fine because the lambda reads the member at the moment of the click.
  connect(lvData, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { pMainList->popup(lvData->viewport()->mapToGlobal(at)); });

  mNotes = new QPlainTextEdit(spList);
  mNotes->setObjectName(QStringLiteral("mNotes"));
  mNotes->setReadOnly(true);
  mNotes->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Both widgets are already children of the splitter; adding them again fixes their order, the
  // list at index 0 and the notes at index 1. The stretch factors and handle(1) below rely on
  // these indexes.
  spList->addWidget(lvData);
  spList->addWidget(mNotes);
  // With factors 1 and 0 the list takes the height gained when the window grows, and the notes
  // keep theirs.
  spList->setStretchFactor(0, 1);
  spList->setStretchFactor(1, 0);
  spList->handle(1)->setObjectName(QStringLiteral("sp2"));
  connect(spList, &QSplitter::splitterMoved, this, [this] {
    // The height is stored only while the notes are on screen, so that the size of a hidden widget
    // never replaces the one the user chose.
    if (mNotes->isVisible()) FNotesHeight = mNotes->height();
  });
  layout->addWidget(spList, 1);

  stStatus = new TStatusBar(central);
  stStatus->setObjectName(QStringLiteral("stStatus"));
  std::vector<TStatusBar::TPanel> panels(StatusPanelCount);
  // One width per panel, in the order of the sp constants. If StatusPanelCount grows without a new
  // number here, C++ fills the rest with 0 and the new panel starts with no width.
  const int widths[StatusPanelCount] = {170, 90, 50, 50, 70, 90, 50};
  for (int i = 0; i < StatusPanelCount; ++i) {
    panels[static_cast<std::size_t>(i)].Width = widths[i];
    const bool centred = i == spDate || i == spLength || i == spRemain || i == spSort;
    panels[static_cast<std::size_t>(i)].Alignment = centred ? Qt::AlignHCenter : Qt::AlignLeft;
    // These two panels show no plain text: the status bar calls OnDrawPanel for them, which leads
    // to stStatusDrawPanel.
    panels[static_cast<std::size_t>(i)].OwnerDraw = i == spChannel || i == spProgress;
  }
  stStatus->SetPanels(std::move(panels));
  stStatus->OnDrawPanel = [this](QPainter& p, int panel, const QRect& r) { stStatusDrawPanel(p, panel, r); };
  stStatus->OnMouseMove = [this](int x) { stStatusMouseMove(x); };
  layout->addWidget(stStatus);
  setCentralWidget(central);

  // The menus come first: CreateBars ends by setting the check marks of FToolBarItems, which
  // CreateMenus fills. Both need widgets made above, cbMain for the bands and lvData for the
  // pop-up menu.
  CreateMenus();
  CreateBars();
}

// Actions whose state is changed elsewhere are kept in members, such as mFileGet and mFileLoadData
// for UpdateLoadCommands; many others are connected on the spot and then left to their menu.
// Pictures are fetched as each item is made, so FImageMain must be filled by then.
void TMainWin::CreateMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));
  const TImageList* im = &FImageMain;

  // ---- Файл
  QMenu* mFile = bar->addMenu(QStringLiteral("Файл"));
  mFile->setObjectName(QStringLiteral("mFile"));
  mFileGet = Item(mFile, "mFileGet", QStringLiteral("Получить данные..."), im, imGetData);
  connect(mFileGet, &QAction::triggered, this, &TMainWin::mFileGetClick);
  mFileLoadData = Item(mFile, "mFileLoadData", QStringLiteral("Быстрая загрузка"), im, imQuickLoad);
  connect(mFileLoadData, &QAction::triggered, this, &TMainWin::mFileLoadDataClick);
  mFile->addSeparator();
  mFileLoad = Item(mFile, "mFileLoad", QStringLiteral("Открыть..."), im, imOpenWeek);
  connect(mFileLoad, &QAction::triggered, this, &TMainWin::mFileLoadClick);
  mFileSave = Item(mFile, "mFileSave", QStringLiteral("Сохранить..."), im, imSaveWeek);
  connect(mFileSave, &QAction::triggered, this, &TMainWin::mFileSaveClick);
  mFileClear = Item(mFile, "mFileClear", QStringLiteral("Очистить..."), im, imClearWeek);
  connect(mFileClear, &QAction::triggered, this, &TMainWin::mFileClearClick);
  mFile->addSeparator();
  mPrint = Item(mFile, "mPrint", QStringLiteral("Печать..."), im, imPrint);
  connect(mPrint, &QAction::triggered, this, &TMainWin::mPrintClick);
  mPrintSetup = Item(mFile, "mPrintSetup", QStringLiteral("Настройка принтера..."), im, imPrintSetup);
  connect(mPrintSetup, &QAction::triggered, this, &TMainWin::mFilePrintSetupClick);
  mFile->addSeparator();
  QMenu* mOptions = SubMenu(mFile, "mOptions", QStringLiteral("Настройки"));
  // SubMenu takes no picture, so the icon is set on the action that represents the submenu in its
  // parent.
  mOptions->menuAction()->setIcon(im->Icon(imOptions));
  QAction* mOptionsMain = Item(mOptions, "mOptionsMain", QStringLiteral("Настройка программы..."), im, imOptions);
  mOptionsMain->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  connect(mOptionsMain, &QAction::triggered, this, &TMainWin::mOptionsMainClick);
  QAction* mOptionsChannels = Item(mOptions, "mOptionsChannels", QStringLiteral("Каналы..."), im, imChannels);
  mOptionsChannels->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
  connect(mOptionsChannels, &QAction::triggered, this, &TMainWin::mOptionsChannelsClick);
  QAction* mOptionsFavorits =
      Item(mOptions, "mOptionsFavorits", QStringLiteral("Любимые передачи..."), im, imFavorites);
  mOptionsFavorits->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
  connect(mOptionsFavorits, &QAction::triggered, this, &TMainWin::mOptionsFavoritsClick);
  QAction* mOptionsTypes = Item(mOptions, "mOptionsTypes", QStringLiteral("Классификация передач..."), im, imCategories);
  mOptionsTypes->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
  connect(mOptionsTypes, &QAction::triggered, this, &TMainWin::mOptionsTypesClick);
  QAction* mOptionsTools = Item(mOptions, "mOptionsTools", QStringLiteral("Панель макросов..."), im, imMacros);
  mOptionsTools->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
  connect(mOptionsTools, &QAction::triggered, this, &TMainWin::mOptionsToolsClick);
  mFile->addSeparator();
  connect(Item(mFile, "mFileExit", QStringLiteral("Выход"), im, imExit), &QAction::triggered, this,
          &TMainWin::mFileExitClick);

  // ---- Поиск
  QMenu* mSearch = bar->addMenu(QStringLiteral("Поиск"));
  mSearch->setObjectName(QStringLiteral("mSearch"));
  QAction* mSearchFind = Item(mSearch, "mSearchFind", QStringLiteral("Поиск на странице..."), im, imFind);
  mSearchFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  connect(mSearchFind, &QAction::triggered, this, &TMainWin::mSearchFindClick);
  QAction* mSearchAgain = Item(mSearch, "mSearchAgain", QStringLiteral("Искать далее"));
  mSearchAgain->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
  connect(mSearchAgain, &QAction::triggered, this, &TMainWin::mSearchAgainClick);
  connect(Item(mSearch, "mSearchAdv", QStringLiteral("Специальный поиск..."), im, imAdvSearch), &QAction::triggered,
          this, &TMainWin::mSearchAdvClick);

  // ---- Вид
  QMenu* mView = bar->addMenu(QStringLiteral("Вид"));
  mView->setObjectName(QStringLiteral("mView"));
  QMenu* mViewToolBars = SubMenu(mView, "mViewToolBars", QStringLiteral("Панели инструментов"));
  const std::vector<TToolBarItem>& bandItems = ToolBarItems();
  // The index i is the link between three parallel lists: ToolBarItems(), FToolBarItems and FTies.
  // The lambda keeps it by value and hands it to mToolBarClick, so items have to be pushed in
  // exactly this order.
  for (std::size_t i = 0; i < bandItems.size(); ++i) {
    // The item's hint names the control whose band it shows and hides.
    const QString hint = ToQ(bandItems[i].Hint);
    QAction* item = mViewToolBars->addAction(ToQ(bandItems[i].Caption));
    item->setObjectName(QStringLiteral("mToolBar_") + hint);
    // cbMainBandsChanged reads this name back to find the band of the control, wherever it has
    // been dragged.
    item->setData(hint);
    item->setCheckable(true);
    // Only a starting value; ApplyToolBarTies sets the real one once the bands exist, at the end
    // of CreateBars.
    item->setChecked(true);
    // The signal is triggered and not toggled: setChecked in ApplyToolBarTies and mToolBarClick
    // emits toggled, but not triggered, so updating a check mark from code does not count as a
    // click.
    connect(item, &QAction::triggered, this, [this, i] { mToolBarClick(static_cast<int>(i)); });
    FToolBarItems.push_back(item);
  }
  // The items that switch something on and off carry no picture, so their check mark shows.
  mViewShowText = Item(mView, "mViewShowText", QStringLiteral("Названия панелей"));
  mViewShowText->setCheckable(true);
  connect(mViewShowText, &QAction::triggered, this, &TMainWin::mViewShowTextClick);
  mViewTypes = Item(mView, "mViewTypes", QStringLiteral("Классификация"));
  mViewTypes->setCheckable(true);
  connect(mViewTypes, &QAction::triggered, this, &TMainWin::mViewTypesClick);
  mViewFavor = Item(mView, "mViewFavor", QStringLiteral("Любимость"));
  mViewFavor->setCheckable(true);
  connect(mViewFavor, &QAction::triggered, this, &TMainWin::mViewFavorClick);
  mView->addSeparator();
  QMenu* mViewNotes = SubMenu(mView, "mViewNotes", QStringLiteral("Анонсы передач"));
  mViewNotes->menuAction()->setIcon(im->Icon(imNotes));
  // An action group is exclusive by default, so exactly one of the three modes can be marked, and
  // one slot serves them all.
  auto* notesGroup = new QActionGroup(this);
  const char* const notesItems[3][2] = {{"mViewNotesAlways", "Показывать всегда"},
                                        {"mViewNotesAuto", "Показывать автоматически"},
                                        {"mViewNotesNever", "Никогда не показывать"}};
  for (int i = 0; i < 3; ++i) {
    QAction* item = Item(mViewNotes, notesItems[i][0], QString::fromUtf8(notesItems[i][1]));
    item->setCheckable(true);
    // The slot receives only the action, so the action carries its mode: 0 for always, 1 for
    // automatic, 2 for never.
    item->setData(i);
    notesGroup->addAction(item);
    FNotesItems[static_cast<std::size_t>(i)] = item;
  }
  connect(notesGroup, &QActionGroup::triggered, this, &TMainWin::mViewNotesClick);
  mViewGrid = Item(mView, "mViewGrid", QStringLiteral("Сетка"));
  mViewGrid->setCheckable(true);
  connect(mViewGrid, &QAction::triggered, this, &TMainWin::mViewGridClick);
  mViewDateInDays = Item(mView, "mViewDateInDays", QStringLiteral("Дата в днях недели"));
  mViewDateInDays->setCheckable(true);
  connect(mViewDateInDays, &QAction::triggered, this, &TMainWin::mViewDateInDaysClick);
  mView->addSeparator();
  QAction* refresh = Item(mView, "mViewRefrash", QStringLiteral("Обновить"), im, imRefresh);
  refresh->setShortcut(QKeySequence(Qt::Key_F5));
  connect(refresh, &QAction::triggered, this, &TMainWin::mViewRefrashClick);

  // ---- День
  mDay = bar->addMenu(QStringLiteral("День"));
  mDay->setObjectName(QStringLiteral("mDay"));
  connect(Item(mDay, "mDayToday", QStringLiteral("Сегодня"), im, imToday), &QAction::triggered, this,
          &TMainWin::mDayTodayClick);
  mDay->addSeparator();
  FDayItemGroup = new QActionGroup(this);
  for (int i = 0; i < 7; ++i) {
    const QByteArray name = "mDay" + QByteArray::number(i);
    // The day index runs from 0 for Monday to 6, while DayNames counts from 1. For i = 2 the item
    // is "mDay2" with the caption DayNames(3) and the picture imMonday + 2. The name buffer lives
    // only for this pass, which is enough because Item copies it into a QString.
    QAction* item = Item(mDay, name.constData(), ToQ(DayNames(i + 1)), im, imMonday + i);
    item->setCheckable(true);
    item->setData(i);
    FDayItemGroup->addAction(item);
    FDayItems[static_cast<std::size_t>(i)] = item;
  }
  connect(FDayItemGroup, &QActionGroup::triggered, this, &TMainWin::mDayClick);

  // ---- Неделя
  mWeek = bar->addMenu(QStringLiteral("Неделя"));
  mWeek->setObjectName(QStringLiteral("mWeek"));
  // The group starts without items. Since the slot is connected to the group and not to single
  // items, every week item added to it later reaches WeekClick without a connection of its own.
  FWeekItemGroup = new QActionGroup(this);
  connect(FWeekItemGroup, &QActionGroup::triggered, this, &TMainWin::WeekClick);

  // ---- Напоминания
  QMenu* mRemind = bar->addMenu(QStringLiteral("Напоминания"));
  mRemind->setObjectName(QStringLiteral("mRemind"));
  connect(Item(mRemind, "mRemindAdd", QStringLiteral("Добавить..."), im, imAdd), &QAction::triggered, this,
          &TMainWin::mRemindAddClick);
  // Created disabled, and its shortcut is dead for as long as it stays so, since Qt does not
  // trigger a disabled action.
  mRemindAddData = Item(mRemind, "mRemindAddData", QStringLiteral("Добавить передачу"), im, imAddRemind, false);
  mRemindAddData->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  connect(mRemindAddData, &QAction::triggered, this, &TMainWin::mPRemindClick);
  mRemind->addSeparator();
  connect(Item(mRemind, "mRemindList", QStringLiteral("Список напоминаний"), im, imReminders), &QAction::triggered,
          this, &TMainWin::mRemindListClick);
  mRemind->addSeparator();
  QMenu* mReminds = SubMenu(mRemind, "mReminds", QStringLiteral("Напоминания"));
  // Hiding has to go through the action, because that is what the parent menu displays; hiding the
  // QMenu itself would leave the line in place.
  mReminds->menuAction()->setVisible(false);

  // ---- Дополнения
  mPlugins = bar->addMenu(QStringLiteral("Дополнения"));
  mPlugins->setObjectName(QStringLiteral("mPlugins"));
  // The same naming as in SubMenu, done by hand because that helper adds only to a menu and not to
  // the menu bar.
  mPlugins->menuAction()->setObjectName(QStringLiteral("mPluginsItem"));

  // ---- Помощь
  QMenu* mHelp = bar->addMenu(QStringLiteral("Помощь"));
  mHelp->setObjectName(QStringLiteral("mHelp"));
  connect(Item(mHelp, "mHelpAbout", QStringLiteral("О программе..."), im, imAbout), &QAction::triggered, this,
          &TMainWin::mHelpAboutClick);
  connect(Item(mHelp, "mHelpUpdate", QStringLiteral("Обновление программы..."), im, imUpdate), &QAction::triggered,
          this, &TMainWin::mHelpUpdateClick);
  mHelp->addSeparator();
  connect(Item(mHelp, "mOpenSite", QStringLiteral("Страница программы"), im, imWebSite), &QAction::triggered, this,
          &TMainWin::mPOpenSiteClick);
  connect(Item(mHelp, "mHelpSendEmail", QStringLiteral("Письмо автору"), im, imMail), &QAction::triggered, this,
          &TMainWin::mHelpSendEmailClick);
  mHelp->addSeparator();
  mHelpPlugins = SubMenu(mHelp, "mHelpPlugins", QStringLiteral("О дополнениях"));
  mHelpPlugins->menuAction()->setIcon(im->Icon(imPlugins));

  // ---- The list's pop-up menu; the level items are appended by ReadTypes.
  pMainList = new QMenu(this);
  pMainList->setObjectName(QStringLiteral("pMainList"));
  connect(Item(pMainList, "mPRemind", QStringLiteral("Добавить в напоминание..."), im, imAddRemind),
          &QAction::triggered, this, &TMainWin::mPRemindClick);
  connect(Item(pMainList, "mPAddFavor", QStringLiteral("Добавить в любимые..."), im, imAddFavor),
          &QAction::triggered, this, &TMainWin::mPAddFavorClick);
  connect(Item(pMainList, "mPAddCateg", QStringLiteral("Добавить в классификацию..."), im, imAddCateg),
          &QAction::triggered, this, &TMainWin::mPAddCategClick);
  pMainList->addSeparator();
  connect(Item(pMainList, "mPFind", QStringLiteral("Поиск на странице..."), im, imFind), &QAction::triggered, this,
          &TMainWin::mSearchFindClick);
  // This item and the tbAdvSearch button share mPAdvFindClick, whereas the item in the search menu
  // runs mSearchAdvClick. A change to one of these slots does not reach the other.
  connect(Item(pMainList, "mPAdvFind", QStringLiteral("Специальный поиск..."), im, imAdvSearch), &QAction::triggered,
          this, &TMainWin::mPAdvFindClick);
  // QMenu folds away a separator at its end by default, so this one shows only when items follow
  // it.
  pMainList->addSeparator();
}

void TMainWin::CreateBars() {
  FBandBarStyle = new TBandToolBarStyle();
  // setStyle does not take ownership of a style, and several bars share this one, so the window is
  // made its owner. It has to exist before the first call of InnerBar.
  FBandBarStyle->setParent(this);
  // The day buttons.
  tbDayOfWeek = InnerBar(this, FBandBarStyle, "tbDayOfWeek");
  // Replaces the icon-only mode from InnerBar, since the day buttons have room for text as well.
  tbDayOfWeek->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  FDayButtonGroup = new QActionGroup(this);
  for (int i = 0; i < 7; ++i) {
    QAction* button = tbDayOfWeek->addAction(FImageMain.Icon(imMonday + i), QString());
    button->setObjectName(QStringLiteral("tbDay%1").arg(i));
    button->setCheckable(true);
    // The same 0 to 6 as on the day items in the menu. Buttons and items sit in two separate
    // groups, so Qt does not carry a check mark from one to the other; code that changes the day
    // has to set both.
    button->setData(i);
    FDayButtonGroup->addAction(button);
    FDayButtons[static_cast<std::size_t>(i)] = button;
    if (auto* tool = qobject_cast<QToolButton*>(tbDayOfWeek->widgetForAction(button))) tool->setAutoRaise(true);
  }
  connect(FDayButtonGroup, &QActionGroup::triggered, this, &TMainWin::tbDayOfWeekClick);

  // The week box.
  cbWeek = new QComboBox(this);
  cbWeek->setObjectName(QStringLiteral("cbWeek"));
  // The width follows the minimum of 10 characters and not the longest entry, so a long entry
  // cannot stretch the band.
  cbWeek->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cbWeek->setMinimumContentsLength(10);
  connect(cbWeek, &QComboBox::activated, this, &TMainWin::cbWeekChange);

  // The channel box.
  cbChannel = new TChannelBox(this);
  cbChannel->setObjectName(QStringLiteral("cbChannel"));
  cbChannel->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cbChannel->setMinimumContentsLength(10);
  // Unlike activated, used for the week box, currentIndexChanged also fires when code changes the
  // index. Selecting a channel from code therefore runs cbChannelChange, while selecting a week
  // from code does not run cbWeekChange.
  connect(cbChannel, &QComboBox::currentIndexChanged, this, [this] { cbChannelChange(); });

  // The macro bar, filled by ReadMacros.
  tbTools = InnerBar(this, FBandBarStyle, "tbTools");

  // The date panel: a click is "Сегодня".
  stDate = new TQVPanel(this);
  stDate->setObjectName(QStringLiteral("stDate"));
  // Without this a label guesses the format, and text that looks like markup would be shown as
  // rich text.
  stDate->setTextFormat(Qt::PlainText);
  stDate->setAlignment(Qt::AlignCenter);
  stDate->setMinimumHeight(20);
  stDate->installEventFilter(this);
  connect(stDate, &TQVPanel::clicked, this, &TMainWin::mDayTodayClick);

  // The level and category buttons; ReadTypes puts its buttons in front of the two fixed
  // ones.
  tbTypes = InnerBar(this, FBandBarStyle, "tbTypes");
  tbSep = AddSeparator(tbTypes, kTagTypesSeparator, nullptr);
  tbSep->setObjectName(QStringLiteral("tbSep"));
  tbEsc = tbTypes->addAction(FImageTypes.Icon(itAllTypes), QString());
  tbEsc->setObjectName(QStringLiteral("tbEsc"));
  tbEsc->setToolTip(QStringLiteral("Все типы телепередач"));
  // The tags tell the fixed parts of this bar from the level and category buttons; the handler
  // below sorts clicks by them.
  tbEsc->setData(kTagAllTypes);
  connect(tbEsc, &QAction::triggered, this, &TMainWin::tbEscClick);
  // The bar reports the click of every action on it, so buttons that ReadTypes adds need no
  // connection of their own. tbEsc is left out because it has its own slot; otherwise one click on
  // it would run both tbEscClick and TypeClick.
  connect(tbTypes, &QToolBar::actionTriggered, this, [this](QAction* button) {
    const int tag = button->data().toInt();
    if (button != tbEsc && tag != kTagLevelSeparator && tag != kTagTypesSeparator) TypeClick(button);
  });

  // The programme buttons.
  tbIssue = InnerBar(this, FBandBarStyle, "tbIssue");
  auto issueButton = [this](const char* name, const QString& hint, int image) {
    QAction* button = tbIssue->addAction(FImageMain.Icon(image), QString());
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    // Every button made by this helper starts disabled, the two search buttons included.
    button->setEnabled(false);
    return button;
  };
  connect(issueButton("tbAddRemind", QStringLiteral("Добавить в напоминание"), imAddRemind), &QAction::triggered,
          this, &TMainWin::mPRemindClick);
  connect(issueButton("tbAddFavor", QStringLiteral("Добавить в любимые"), imAddFavor), &QAction::triggered, this,
          &TMainWin::mPAddFavorClick);
  connect(issueButton("tbAddCateg", QStringLiteral("Добавить в классификацию"), imAddCateg), &QAction::triggered,
          this, &TMainWin::mPAddCategClick);
  tbIssue->addSeparator();
  QAction* tbSearch = issueButton("tbSearch", QStringLiteral("Поиск на странице"), imFind);
  connect(tbSearch, &QAction::triggered, this, &TMainWin::mSearchFindClick);
  QAction* tbAdvSearch = issueButton("tbAdvSearch", QStringLiteral("Специальный поиск"), imAdvSearch);
  connect(tbAdvSearch, &QAction::triggered, this, &TMainWin::mPAdvFindClick);
  tbIssue->addSeparator();
  const char* const markNames[3] = {"tbNormal", "tbGood", "tbCool"};
  // The level is the one index for the object name, the FavorNames text, the picture and the place
  // in FMarkButtons. Level 1, for example, is "tbGood" with the picture imMarkNormal + 1.
  for (int level = 0; level < 3; ++level) {
    QAction* button = issueButton(markNames[level],
                                  QStringLiteral("Пометить как \"%1\"").arg(ToQ(FavorNames(level))),
                                  imMarkNormal + level);
    // Checkable but in no action group: Qt flips only the clicked button and leaves the other two
    // as they were.
    button->setCheckable(true);
    button->setData(level);
    FMarkButtons[static_cast<std::size_t>(level)] = button;
    connect(button, &QAction::triggered, this, [this, button] { tbFavoritClick(button); });
  }

  // The bands in the window's own layout; desktop.cfg may rearrange them (ReadBands).
  const std::array<QWidget*, 7> controls = {tbDayOfWeek, cbWeek, cbChannel, tbTools, stDate, tbTypes, tbIssue};
  const TBands& bands = BuiltInBands();
  for (const TBand& band : bands) {
    QWidget* control = nullptr;
    // Bands and controls are matched by object name, so the names set above have to equal the
    // Control names in BuiltInBands(). Renaming a control in one place only leaves this pointer
    // null for its band.
    for (QWidget* c : controls)
      if (c->objectName() == ToQ(band.Control)) control = c;
    cbMain->AddBand(control, ToQ(band.Text), band.Width, band.Break);
  }
  // The ties refer to bands by position, so they can be made only after the last AddBand.
  FTies = TieToolBarItems(cbMain->Layout());
  ApplyToolBarTies();
}

// Ini.GridLines is the one source for both the list and the check mark, so they cannot differ
// after this call.
void TMainWin::ApplyGridLines() {
  lvData->setShowGrid(Ini.GridLines);
  mViewGrid->setChecked(Ini.GridLines);
}

void TMainWin::ApplyShowText() {
  mViewShowText->setChecked(Ini.ShowText);
  cbMain->SetShowText(Ini.ShowText);
}

// ---- Bands -------------------------------------------------------------------------------

void TMainWin::ApplyToolBarTies() {
  // The second bound matters while FTies is shorter than the item list: it is still empty until
  // the end of CreateBars, and the loop then does nothing.
  for (std::size_t i = 0; i < FToolBarItems.size() && i < FTies.size(); ++i)
    FToolBarItems[i]->setChecked(FTies[i].Checked);
}

void TMainWin::cbMainBandsChanged() {
  // A dragged band takes another position, and the items name bands by position: each item
  // is tied again to wherever its control now sits, so it never shows or hides another band.
  for (std::size_t i = 0; i < FToolBarItems.size() && i < FTies.size(); ++i)
    FTies[i].Tag = cbMain->BandOfControl(FToolBarItems[i]->data().toString());
}

// The member hides the free function of the same name, so the leading :: is needed to reach the
// one that takes a layout.
void TMainWin::WriteBands() { ::WriteBands(cbMain->Layout()); }

// The free function works on a copy of the layout, and the cool bar gets it only when the call
// reports success; otherwise the bands stay as they are. The check marks are set again in both
// cases, because FTies was passed along too.
void TMainWin::ReadBands() {
  TBands bands = cbMain->Layout();
  if (::ReadBands(bands, FTies)) cbMain->ApplyLayout(bands);
  ApplyToolBarTies();
}

// ToolBarClick decides on a copy of the layout and updates the tie; this method then carries the
// result over to the item and to the one band concerned, leaving the rest of the layout alone.
void TMainWin::mToolBarClick(int item) {
  if (item < 0 || item >= static_cast<int>(FToolBarItems.size())) return;
  TBands bands = cbMain->Layout();
  const auto i = static_cast<std::size_t>(item);
  const int band = ToolBarClick(bands, FTies, i);
  // Qt has already flipped the check mark before the click arrives here. Setting it from the tie
  // makes the item show what was decided, even if nothing changed.
  FToolBarItems[i]->setChecked(FTies[i].Checked);
  // A negative result means there is no band to show or hide.
  if (band >= 0) cbMain->SetBandVisible(band, bands[static_cast<std::size_t>(band)].Visible);
}

// ---- View commands -----------------------------------------------------------------------

void TMainWin::mViewShowTextClick() {
  // The setting is flipped first, because ApplyShowText reads it for both the check mark and the
  // bands.
  Ini.ShowText = !Ini.ShowText;
  ApplyShowText();
}

void TMainWin::mViewTypesClick() {
  // The new state comes from the setting and not from the check mark. The panel is switched before
  // ViewData, so the list is built again with the new state already in force.
  Ini.Types = !Ini.Types;
  SetTypesPanel(Ini.Types);
  ViewData(false);
}

void TMainWin::mViewFavorClick() {
  Ini.Favorites = !Ini.Favorites;
  SetFavoritesPanel(Ini.Favorites);
  ViewData(false);
}

void TMainWin::UpdateLoadCommands() {
  // Only one conversion at a time, into the week it started with: while one runs, neither
  // another load nor a change of the week may start.
  const bool idle = !FConversionRunning;
  // ConversionRunning calls this at the start and at the end of a conversion. It holds back only
  // the user's commands: the scheduled load calls ::mFileLoadDataClick directly from AutoLoadTick
  // and does not pass through these actions.
  mFileGet->setEnabled(idle);
  mFileLoadData->setEnabled(idle);
  cbWeek->setEnabled(idle);
  // The week can be changed from the box and from the menu, so both are locked. Disabling the
  // menu's own action covers all its week items at once.
  mWeek->menuAction()->setEnabled(idle);
}

// ---- Help --------------------------------------------------------------------------------

void TMainWin::mHelpAboutClick() {
  // exec() returns only when the dialog is closed, so it can live on the stack although the window
  // is its parent; its destructor takes it off the parent's list of children.
  TAboutWin about(this);
  about.exec();
}

void TMainWin::mHelpUpdateClick() {
  TUpdateWin update(this);
  update.exec();
}

void TMainWin::mPOpenSiteClick() { plat::ShellOpen(QString::fromLatin1(TAboutWin::kSiteUrl)); }

// A mail URL goes the same way as the site's: the system opens whatever program is registered for
// it.
void TMainWin::mHelpSendEmailClick() { plat::ShellOpen(QString::fromLatin1(TAboutWin::kMailUrl)); }
