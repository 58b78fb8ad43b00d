// Building the main window: the list and notes, the status bar, the menus, the bars and the
// tray icon. Items of commands that other parts of the program bring are present but
// disabled until those parts exist.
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
#include <QSystemTrayIcon>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "AboutWin.h"
#include "ChannelBox.h"
#include "Dates.h"
#include "ImageLists.h"
#include "MainWin.h"
#include "ProgrammeList.h"
#include "QtText.h"
#include "StatusBar.h"
#include "qvCtrls.h"

namespace {

void FillImageList(TImageList& list, const QStringList& paths) {
  for (const QString& path : paths) list.Add(QPixmap(path));
}

QAction* Item(QMenu* menu, const char* name, const QString& caption, const TImageList* images = nullptr,
              int image = -1, bool enabled = true) {
  auto* action = menu->addAction(caption);
  action->setObjectName(QString::fromLatin1(name));
  if (images && image >= 0) action->setIcon(images->Icon(image));
  action->setEnabled(enabled);
  return action;
}

QMenu* SubMenu(QMenu* menu, const char* name, const QString& caption) {
  QMenu* sub = menu->addMenu(caption);
  sub->setObjectName(QString::fromLatin1(name));
  sub->menuAction()->setObjectName(QString::fromLatin1(name) + QStringLiteral("Item"));
  return sub;
}

QToolBar* InnerBar(QWidget* parent, const char* name) {
  auto* bar = new QToolBar(parent);
  bar->setObjectName(QString::fromLatin1(name));
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setIconSize(QSize(16, 16));
  bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  bar->setStyleSheet(QStringLiteral("QToolBar { border: 0px; padding: 0px; spacing: 1px; }"));
  return bar;
}

}  // namespace

void TMainWin::CreateWidgets() {
  FillImageList(FImageMain, ImageMainPaths());
  FillImageList(FImageTypes, ImageTypesPaths());
  FillImageList(FImageMacros, ImageMacrosPaths());
  setWindowIcon([] {
    QIcon icon;
    for (const QString& path : AppIconPaths()) icon.addFile(path);
    return icon;
  }());

  tRefresh = new QTimer(this);
  tRefresh->setObjectName(QStringLiteral("tRefresh"));
  connect(tRefresh, &QTimer::timeout, this, [this] { ViewData(false); });
  tRemind = new QTimer(this);
  tRemind->setObjectName(QStringLiteral("tRemind"));
  tNewDay = new QTimer(this);
  tNewDay->setObjectName(QStringLiteral("tNewDay"));
  tNewDay->setInterval(60000);
  connect(tNewDay, &QTimer::timeout, this, &TMainWin::tNewDayTimer);
  tWelcome = new QTimer(this);
  tWelcome->setObjectName(QStringLiteral("tWelcome"));
  tWelcome->setInterval(5000);

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  spList = new QSplitter(Qt::Vertical, central);
  spList->setObjectName(QStringLiteral("spList"));
  spList->setChildrenCollapsible(false);
  lvData = new QTableView(spList);
  lvData->setObjectName(QStringLiteral("lvData"));
  FModel = new TProgrammeModel(FImageTypes, this);
  lvData->setModel(FModel);
  lvData->setItemDelegate(new TProgrammeDelegate(FFavorStyle, FNoteStyle, lvData));
  lvData->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvData->setSelectionMode(QAbstractItemView::SingleSelection);
  lvData->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvData->setWordWrap(false);
  lvData->setTextElideMode(Qt::ElideRight);
  lvData->setIconSize(QSize(16, 16));
  lvData->setSortingEnabled(false);
  lvData->setContextMenuPolicy(Qt::CustomContextMenu);
  lvData->verticalHeader()->hide();
  lvData->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  lvData->verticalHeader()->setDefaultSectionSize(std::max(18, lvData->fontMetrics().height() + 4));
  lvData->horizontalHeader()->setSectionsClickable(true);
  lvData->horizontalHeader()->setHighlightSections(false);
  lvData->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  lvData->horizontalHeader()->setMinimumSectionSize(16);
  lvData->installEventFilter(this);
  connect(lvData->horizontalHeader(), &QHeaderView::sectionClicked, this, &TMainWin::lvDataColumnClick);
  connect(lvData->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { lvDataSelectItem(); });
  connect(lvData, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { pMainList->popup(lvData->viewport()->mapToGlobal(at)); });

  mNotes = new QPlainTextEdit(spList);
  mNotes->setObjectName(QStringLiteral("mNotes"));
  mNotes->setReadOnly(true);
  mNotes->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  spList->addWidget(lvData);
  spList->addWidget(mNotes);
  spList->setStretchFactor(0, 1);
  spList->setStretchFactor(1, 0);
  spList->handle(1)->setObjectName(QStringLiteral("sp2"));
  connect(spList, &QSplitter::splitterMoved, this, [this] {
    if (mNotes->isVisible()) FNotesHeight = mNotes->height();
  });
  layout->addWidget(spList, 1);

  stStatus = new TStatusBar(central);
  stStatus->setObjectName(QStringLiteral("stStatus"));
  std::vector<TStatusBar::TPanel> panels(StatusPanelCount);
  const int widths[StatusPanelCount] = {170, 90, 50, 50, 70, 90, 50};
  for (int i = 0; i < StatusPanelCount; ++i) {
    panels[static_cast<std::size_t>(i)].Width = widths[i];
    const bool centred = i == spDate || i == spLength || i == spRemain || i == spSort;
    panels[static_cast<std::size_t>(i)].Alignment = centred ? Qt::AlignHCenter : Qt::AlignLeft;
    panels[static_cast<std::size_t>(i)].OwnerDraw = i == spChannel || i == spProgress;
  }
  stStatus->SetPanels(std::move(panels));
  stStatus->OnDrawPanel = [this](QPainter& p, int panel, const QRect& r) { stStatusDrawPanel(p, panel, r); };
  stStatus->OnMouseMove = [this](int x) { stStatusMouseMove(x); };
  layout->addWidget(stStatus);
  setCentralWidget(central);

  CreateMenus();
  CreateBars();
}

void TMainWin::CreateMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));
  const TImageList* im = &FImageMain;

  // ---- Файл
  QMenu* mFile = bar->addMenu(QStringLiteral("Файл"));
  mFile->setObjectName(QStringLiteral("mFile"));
  Item(mFile, "mFileGet", QStringLiteral("Получить данные..."), im, imGetData, false);
  Item(mFile, "mFileLoadData", QStringLiteral("Быстрая загрузка"), im, imQuickLoad, false);
  mFile->addSeparator();
  Item(mFile, "mFileLoad", QStringLiteral("Открыть..."), im, imOpenWeek, false);
  Item(mFile, "mFileSave", QStringLiteral("Сохранить..."), im, imSaveWeek, false);
  Item(mFile, "mFileClear", QStringLiteral("Очистить..."), im, imClearWeek, false);
  mFile->addSeparator();
  mPrint = Item(mFile, "mPrint", QStringLiteral("Печать..."), im, imPrint, false);
  mPrintSetup = Item(mFile, "mPrintSetup", QStringLiteral("Настройка принтера..."), im, imPrintSetup, false);
  mFile->addSeparator();
  QMenu* mOptions = SubMenu(mFile, "mOptions", QStringLiteral("Настройки"));
  mOptions->menuAction()->setIcon(im->Icon(imOptions));
  Item(mOptions, "mOptionsMain", QStringLiteral("Настройка программы..."), im, imOptions, false)
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  Item(mOptions, "mOptionsChannels", QStringLiteral("Каналы..."), im, imChannels, false)
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
  Item(mOptions, "mOptionsFavorits", QStringLiteral("Любимые передачи..."), im, imFavorites, false)
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
  Item(mOptions, "mOptionsTypes", QStringLiteral("Классификация передач..."), im, imCategories, false)
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
  Item(mOptions, "mOptionsTools", QStringLiteral("Панель макросов..."), im, imMacros, false)
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
  mFile->addSeparator();
  connect(Item(mFile, "mFileExit", QStringLiteral("Выход"), im, imExit), &QAction::triggered, this,
          &TMainWin::mFileExitClick);

  // ---- Поиск
  QMenu* mSearch = bar->addMenu(QStringLiteral("Поиск"));
  mSearch->setObjectName(QStringLiteral("mSearch"));
  Item(mSearch, "mSearchFind", QStringLiteral("Поиск на странице..."), im, imFind, false)
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  Item(mSearch, "mSearchAdv", QStringLiteral("Специальный поиск..."), im, imAdvSearch, false);

  // ---- Вид
  QMenu* mView = bar->addMenu(QStringLiteral("Вид"));
  mView->setObjectName(QStringLiteral("mView"));
  QMenu* mViewToolBars = SubMenu(mView, "mViewToolBars", QStringLiteral("Панели инструментов"));
  const char* const bandItems[7][2] = {{"День недели", "tbDayOfWeek"}, {"Неделя", "cbWeek"}, {"Канал", "cbChannel"},
                                       {"Типы передач", "tbTypes"},    {"Макросы", "tbTools"},  {"Передача", "tbIssue"},
                                       {"Дата", "stDate"}};
  for (const auto& band : bandItems) {
    QAction* item = mViewToolBars->addAction(QString::fromUtf8(band[0]));
    item->setStatusTip(QString::fromLatin1(band[1]));
    item->setCheckable(true);
    item->setChecked(true);
    item->setEnabled(false);
  }
  mViewShowText = Item(mView, "mViewShowText", QStringLiteral("Названия панелей"), nullptr, -1, false);
  mViewShowText->setCheckable(true);
  mViewTypes = Item(mView, "mViewTypes", QStringLiteral("Классификация"), nullptr, -1, false);
  mViewTypes->setCheckable(true);
  mViewFavor = Item(mView, "mViewFavor", QStringLiteral("Любимость"), nullptr, -1, false);
  mViewFavor->setCheckable(true);
  mView->addSeparator();
  QMenu* mViewNotes = SubMenu(mView, "mViewNotes", QStringLiteral("Анонсы передач"));
  mViewNotes->menuAction()->setIcon(im->Icon(imNotes));
  auto* notesGroup = new QActionGroup(this);
  const char* const notesItems[3][2] = {{"mViewNotesAlways", "Показывать всегда"},
                                        {"mViewNotesAuto", "Показывать автоматически"},
                                        {"mViewNotesNever", "Никогда не показывать"}};
  for (int i = 0; i < 3; ++i) {
    QAction* item = Item(mViewNotes, notesItems[i][0], QString::fromUtf8(notesItems[i][1]));
    item->setCheckable(true);
    item->setData(i);
    notesGroup->addAction(item);
    FNotesItems[static_cast<std::size_t>(i)] = item;
  }
  connect(notesGroup, &QActionGroup::triggered, this, &TMainWin::mViewNotesClick);
  mViewGrid = Item(mView, "mViewGrid", QStringLiteral("Сетка"), im, imGrid);
  mViewGrid->setCheckable(true);
  connect(mViewGrid, &QAction::triggered, this, &TMainWin::mViewGridClick);
  mViewDateInDays = Item(mView, "mViewDateInDays", QStringLiteral("Дата в днях недели"));
  mViewDateInDays->setCheckable(true);
  connect(mViewDateInDays, &QAction::triggered, this, [this] {
    Ini.DateInDays = !Ini.DateInDays;
    ShowDateInDays(Ini.DateInDays);
  });
  mView->addSeparator();
  QAction* refresh = Item(mView, "mViewRefrash", QStringLiteral("Обновить"), im, imRefresh);
  refresh->setShortcut(QKeySequence(Qt::Key_F5));
  connect(refresh, &QAction::triggered, this, [this] { ViewData(false); });

  // ---- День
  mDay = bar->addMenu(QStringLiteral("День"));
  mDay->setObjectName(QStringLiteral("mDay"));
  connect(Item(mDay, "mDayToday", QStringLiteral("Сегодня"), im, imToday), &QAction::triggered, this,
          &TMainWin::mDayTodayClick);
  mDay->addSeparator();
  FDayItemGroup = new QActionGroup(this);
  for (int i = 0; i < 7; ++i) {
    const QByteArray name = "mDay" + QByteArray::number(i);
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
  FWeekItemGroup = new QActionGroup(this);
  connect(FWeekItemGroup, &QActionGroup::triggered, this, &TMainWin::WeekClick);

  // ---- Напоминания
  QMenu* mRemind = bar->addMenu(QStringLiteral("Напоминания"));
  mRemind->setObjectName(QStringLiteral("mRemind"));
  Item(mRemind, "mRemindAdd", QStringLiteral("Добавить..."), im, imAdd, false);
  mRemindAddData = Item(mRemind, "mRemindAddData", QStringLiteral("Добавить передачу"), im, imAddRemind, false);
  mRemind->addSeparator();
  Item(mRemind, "mRemindList", QStringLiteral("Список напоминаний"), im, imReminders, false);
  mRemind->addSeparator();
  QMenu* mReminds = SubMenu(mRemind, "mReminds", QStringLiteral("Напоминания"));
  mReminds->menuAction()->setVisible(false);

  // ---- Дополнения
  mPlugins = bar->addMenu(QStringLiteral("Дополнения"));
  mPlugins->setObjectName(QStringLiteral("mPlugins"));

  // ---- Помощь
  QMenu* mHelp = bar->addMenu(QStringLiteral("Помощь"));
  mHelp->setObjectName(QStringLiteral("mHelp"));
  connect(Item(mHelp, "mHelpAbout", QStringLiteral("О программе..."), im, imAbout), &QAction::triggered, this,
          &TMainWin::mHelpAboutClick);
  Item(mHelp, "mHelpUpdate", QStringLiteral("Обновление программы..."), im, imUpdate, false);
  mHelp->addSeparator();
  Item(mHelp, "mOpenSite", QStringLiteral("Страница программы"), im, imWebSite, false);
  Item(mHelp, "mHelpSendEmail", QStringLiteral("Письмо автору"), im, imMail, false);
  mHelpPlugins = SubMenu(mHelp, "mHelpPlugins", QStringLiteral("О дополнениях"));

  // ---- The list's pop-up menu; the level items are appended by ReadTypes.
  pMainList = new QMenu(this);
  pMainList->setObjectName(QStringLiteral("pMainList"));
  Item(pMainList, "mPRemind", QStringLiteral("Добавить в напоминание..."), im, imAddRemind);
  connect(Item(pMainList, "mPAddFavor", QStringLiteral("Добавить в любимые..."), im, imAddFavor),
          &QAction::triggered, this, &TMainWin::mPAddFavorClick);
  connect(Item(pMainList, "mPAddCateg", QStringLiteral("Добавить в классификацию..."), im, imAddCateg),
          &QAction::triggered, this, &TMainWin::mPAddCategClick);
  pMainList->addSeparator();
  Item(pMainList, "mPFind", QStringLiteral("Поиск на странице..."), im, imFind);
  Item(pMainList, "mPAdvFind", QStringLiteral("Специальный поиск..."), im, imAdvSearch);
  pMainList->addSeparator();
}

QToolBar* TMainWin::CreateBand(int index, const QString& caption, QWidget* control, bool newRow) {
  if (newRow && index > 0) addToolBarBreak(Qt::TopToolBarArea);
  auto* band = new QToolBar(this);
  band->setObjectName(QStringLiteral("cbMainBand%1").arg(index));
  band->setWindowTitle(caption);
  band->setMovable(true);
  band->setFloatable(false);
  band->setAllowedAreas(Qt::TopToolBarArea);
  band->setIconSize(QSize(16, 16));
  auto* label = new QLabel(caption, band);
  label->setObjectName(QStringLiteral("lBandCaption"));
  label->setContentsMargins(2, 0, 4, 0);
  QAction* labelAction = band->addWidget(label);
  labelAction->setVisible(!caption.isEmpty());
  labelAction->setObjectName(QStringLiteral("BandCaption"));
  band->addWidget(control);
  addToolBar(Qt::TopToolBarArea, band);
  FBands.push_back(band);
  return band;
}

void TMainWin::CreateBars() {
  // Band 0: the day buttons.
  tbDayOfWeek = InnerBar(this, "tbDayOfWeek");
  tbDayOfWeek->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  FDayButtonGroup = new QActionGroup(this);
  for (int i = 0; i < 7; ++i) {
    QAction* button = tbDayOfWeek->addAction(FImageMain.Icon(imMonday + i), QString());
    button->setObjectName(QStringLiteral("tbDay%1").arg(i));
    button->setCheckable(true);
    button->setData(i);
    FDayButtonGroup->addAction(button);
    FDayButtons[static_cast<std::size_t>(i)] = button;
  }
  connect(FDayButtonGroup, &QActionGroup::triggered, this, &TMainWin::tbDayOfWeekClick);
  CreateBand(0, QStringLiteral("День"), tbDayOfWeek, true);

  // Band 1: the week box.
  cbWeek = new QComboBox(this);
  cbWeek->setObjectName(QStringLiteral("cbWeek"));
  cbWeek->setMinimumWidth(170);
  connect(cbWeek, &QComboBox::activated, this, [this] { cbWeekChange(); });
  CreateBand(1, QStringLiteral("Неделя"), cbWeek, false);

  // Band 2: the channel box.
  cbChannel = new TChannelBox(this);
  cbChannel->setObjectName(QStringLiteral("cbChannel"));
  cbChannel->setMinimumWidth(190);
  connect(cbChannel, &QComboBox::currentIndexChanged, this, [this] { cbChannelChange(); });
  CreateBand(2, QStringLiteral("Канал"), cbChannel, true);

  // Band 3: the macro bar, filled by ReadMacros.
  tbTools = InnerBar(this, "tbTools");
  CreateBand(3, QString(), tbTools, false);

  // Band 4: the date panel.
  stDate = new TQVPanel(this);
  stDate->setObjectName(QStringLiteral("stDate"));
  stDate->setTextFormat(Qt::PlainText);
  stDate->setAlignment(Qt::AlignCenter);
  stDate->setFixedWidth(200);
  connect(stDate, &TQVPanel::clicked, this, &TMainWin::mDayTodayClick);
  CreateBand(4, QStringLiteral("Сегодня"), stDate, false);

  // Band 5: the level and category buttons; ReadTypes puts its buttons in front of the two
  // fixed ones.
  tbTypes = InnerBar(this, "tbTypes");
  tbSep = AddSeparator(tbTypes, kTagTypesSeparator, nullptr);
  tbSep->setObjectName(QStringLiteral("tbSep"));
  tbEsc = tbTypes->addAction(FImageTypes.Icon(itAllTypes), QString());
  tbEsc->setObjectName(QStringLiteral("tbEsc"));
  tbEsc->setToolTip(QStringLiteral("Все типы телепередач"));
  tbEsc->setData(kTagAllTypes);
  connect(tbEsc, &QAction::triggered, this, &TMainWin::tbEscClick);
  connect(tbTypes, &QToolBar::actionTriggered, this, [this](QAction* button) {
    const int tag = button->data().toInt();
    if (button != tbEsc && tag != kTagLevelSeparator && tag != kTagTypesSeparator) TypeClick(button);
  });
  CreateBand(5, QString(), tbTypes, true);

  // Band 6: the programme buttons.
  tbIssue = InnerBar(this, "tbIssue");
  auto issueButton = [this](const char* name, const QString& hint, int image) {
    QAction* button = tbIssue->addAction(FImageMain.Icon(image), QString());
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    button->setEnabled(false);
    return button;
  };
  issueButton("tbAddRemind", QStringLiteral("Добавить в напоминание"), imAddRemind);
  connect(issueButton("tbAddFavor", QStringLiteral("Добавить в любимые"), imAddFavor), &QAction::triggered, this,
          &TMainWin::mPAddFavorClick);
  connect(issueButton("tbAddCateg", QStringLiteral("Добавить в классификацию"), imAddCateg), &QAction::triggered,
          this, &TMainWin::mPAddCategClick);
  tbIssue->addSeparator();
  issueButton("tbSearch", QStringLiteral("Поиск на странице"), imFind)->setEnabled(false);
  issueButton("tbAdvSearch", QStringLiteral("Специальный поиск"), imAdvSearch)->setEnabled(false);
  tbIssue->addSeparator();
  const char* const markNames[3] = {"tbNormal", "tbGood", "tbCool"};
  for (int level = 0; level < 3; ++level) {
    QAction* button = issueButton(markNames[level],
                                  QStringLiteral("Пометить как \"%1\"").arg(ToQ(FavorNames(level))),
                                  imMarkNormal + level);
    button->setCheckable(true);
    button->setData(level);
    FMarkButtons[static_cast<std::size_t>(level)] = button;
    connect(button, &QAction::triggered, this, [this, button] { tbFavoritClick(button); });
  }
  CreateBand(6, QString(), tbIssue, false);
}

void TMainWin::CreateTray() {
  if (icTray) return;
  pTrayMenu = new QMenu(this);
  pTrayMenu->setObjectName(QStringLiteral("pTrayMenu"));
  mShowHide = pTrayMenu->addAction(FImageMain.Icon(isVisible() ? imHide : imRestore),
                                   isVisible() ? QStringLiteral("Спрятать") : QStringLiteral("Восстановить"));
  mShowHide->setObjectName(QStringLiteral("mShowHide"));
  connect(mShowHide, &QAction::triggered, this, [this] {
    if (isVisible() && !isMinimized()) {
      HideAllWin();
      hide();
    } else {
      showNormal();
      raise();
      activateWindow();
    }
  });
  pTrayMenu->addSeparator();
  QAction* mExit = pTrayMenu->addAction(FImageMain.Icon(imExit), QStringLiteral("Выход"));
  mExit->setObjectName(QStringLiteral("mExit"));
  connect(mExit, &QAction::triggered, this, &TMainWin::mFileExitClick);

  icTray = new QSystemTrayIcon(this);
  icTray->setObjectName(QStringLiteral("icTray"));
  const QStringList frames = TrayFramePaths();
  if (!frames.isEmpty()) icTray->setIcon(QIcon(frames.first()));
  icTray->setToolTip(QStringLiteral("Vidorra 2.1"));
  icTray->setContextMenu(pTrayMenu);
  connect(icTray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger) mShowHide->trigger();
  });
  if (TrayAvailable() && QSystemTrayIcon::isSystemTrayAvailable()) icTray->show();
}

void TMainWin::ApplyGridLines() {
  lvData->setShowGrid(Ini.GridLines);
  mViewGrid->setChecked(Ini.GridLines);
}

void TMainWin::ApplyShowText() {
  mViewShowText->setChecked(Ini.ShowText);
  for (QToolBar* band : FBands) {
    for (QAction* action : band->actions())
      if (action->objectName() == QStringLiteral("BandCaption"))
        action->setVisible(Ini.ShowText && !band->windowTitle().isEmpty());
  }
}

void TMainWin::mHelpAboutClick() {
  TAboutWin about(this);
  about.exec();
}
