// The main window driven offscreen on a small data package: the two views of the list, its
// filters and order, the notes panel, the status bar, plain-text display of data texts, and
// what closing stores and the next start restores.
#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTableView>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

#include "ChannelBox.h"
#include "Dates.h"
#include "Encoding.h"
#include "IniFile.h"
#include "ListBuilder.h"
#include "MainWin.h"
#include "Paths.h"
#include "Picture.h"
#include "ProgrammeList.h"
#include "ProgressWin.h"
#include "QtColor.h"
#include "QtText.h"
#include "RemindWin.h"
#include "Registry.h"
#include "SearchWin.h"
#include "Settings.h"
#include "StatusBar.h"
#include "ViewerFixture.h"
#include "frame/TrayIcon.h"

namespace {

// The button of the category bar with this tag.
QAction* TypeButton(TMainWin& win, int tag) {
  for (QAction* button : Child<QToolBar>(&win, "tbTypes")->actions())
    if (button->data().toInt() == tag && button->isCheckable()) return button;
  ADD_FAILURE() << "no button with tag " << tag;
  return nullptr;
}

QString PanelText(TMainWin& win, int panel) { return Child<TStatusBar>(&win, "stStatus")->Panel(panel).Text; }

void SelectChannel(TMainWin& win, int index) { Child<TChannelBox>(&win, "cbChannel")->setCurrentIndex(index); }

}  // namespace

class MainWinTest : public ViewerTest {};

// The channel box holds the all-channels entry, then every channel that is not switched off,
// in file order, each with the picture its line asks for: none for a line without a value,
// the default picture for a line without a logo, the logo (or, when it cannot be found, the
// default picture) otherwise.
TEST_F(MainWinTest, TheChannelBoxShowsEveryChannelInFileOrderWithItsPicture) {
  WriteText("Data/Default/channel.chl",
            ";Channels List\n\n"
            "Первый = ch1.vdg\n"
            "Пустой =\n"
            "@Выключенный = ch5.vdg\n"
            "С логотипом = ch2.vdg, нет.bmp, 60\n"
            "Последний = ch4.vdg\n");
  auto win = NewMainWin();
  auto* box = Child<TChannelBox>(win.get(), "cbChannel");
  const struct {
    const char* name;
    bool picture;
  } expected[] = {{"[Все каналы]", true}, {"Первый", true}, {"Пустой", false}, {"С логотипом", true}, {"Последний", true}};
  ASSERT_EQ(box->count(), static_cast<int>(std::size(expected)));
  for (int i = 0; i < box->count(); ++i) {
    const auto& e = expected[static_cast<std::size_t>(i)];
    EXPECT_EQ(box->itemText(i), QString::fromUtf8(e.name)) << i;
    EXPECT_EQ(!box->Picture(i).isNull(), e.picture) << e.name;
    EXPECT_EQ(win->Channels()[static_cast<std::size_t>(i)].channel.FPicture != nullptr, e.picture) << e.name;
  }
  EXPECT_EQ(box->currentIndex(), 0);
  EXPECT_EQ(win->Channels()[3].channel.FTimeShift, 60);
}

// The tool bars in the bands have no frame or margin of their own: their buttons start at
// the bar's edge and stand one pixel apart.
TEST_F(MainWinTest, TheBandsToolBarsHaveNoFrameAndButtonsOnePixelApart) {
  auto win = NewMainWin();
  for (const char* name : {"tbDayOfWeek", "tbTools", "tbTypes", "tbIssue"}) {
    SCOPED_TRACE(name);
    auto* bar = Child<QToolBar>(win.get(), name);
    std::vector<QRect> buttons;
    for (QAction* action : bar->actions())
      if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)); button && button->isVisible())
        buttons.push_back(button->geometry());
    ASSERT_GE(buttons.size(), 2u);
    std::sort(buttons.begin(), buttons.end(), [](const QRect& a, const QRect& b) { return a.x() < b.x(); });
    EXPECT_EQ(buttons.front().left(), 0);
    EXPECT_EQ(buttons.front().top(), 0);
    for (std::size_t i = 1; i < buttons.size(); ++i) {
      const int gap = buttons[i].left() - buttons[i - 1].right() - 1;
      // A separator leaves a wider gap.
      if (gap < 5) {
        EXPECT_EQ(gap, 1) << i;
      }
    }
  }
}

TEST_F(MainWinTest, AllChannelsViewListsEveryChannelNotLeftOutWithItsTimes) {
  auto win = NewMainWin();
  ASSERT_EQ(Child<QComboBox>(win.get(), "cbChannel")->currentIndex(), 0);
  EXPECT_EQ(Child<QComboBox>(win.get(), "cbChannel")->itemText(0), QStringLiteral("[Все каналы]"));
  // The switched-off channel is not in the box; the one left out of this view is.
  EXPECT_EQ(Child<QComboBox>(win.get(), "cbChannel")->count(), 5);
  EXPECT_EQ(RowOf(*win, "Скрытая передача"), -1);
  EXPECT_EQ(win->Rows().size(), 13u);

  const auto* model = Child<QTableView>(win.get(), "lvData")->model();
  ASSERT_EQ(model->columnCount(), 4);
  EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Канал"));
  EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Время"));
  EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Название передачи"));

  // The all-channels template "%begin%-%end%": an end without one is the next start of the
  // same channel; the shifted channel shows its shifted times.
  const struct {
    const char* title;
    const char* channel;
    const char* time;
  } cases[] = {
      {"Новости", "Первый", "07:00-09:00"},
      {"Погода", "Второй", "09:00-10:00"},
      {"<b>x</b>", "Второй", "12:00-15:00"},
      {"Поздний эфир", "Второй", "00:30-25:30"},
      {"«Вечерние новости»", "Четвёртый", "16:00-18:00"},
  };
  for (const auto& c : cases) {
    const int row = RowOf(*win, c.title);
    ASSERT_GE(row, 0) << c.title;
    EXPECT_EQ(model->index(row, 1).data().toString().toStdString(), c.channel) << c.title;
    EXPECT_EQ(model->index(row, 2).data().toString().toStdString(), c.time) << c.title;
  }
  EXPECT_EQ(PanelText(*win, TMainWin::spCount), QStringLiteral("13 телепередач"));
  EXPECT_EQ(PanelText(*win, TMainWin::spDate), QStringLiteral("13 марта 2024 (Среда)"));
  EXPECT_EQ(PanelText(*win, TMainWin::spSort), QStringLiteral("По времени"));
}

TEST_F(MainWinTest, OneChannelViewShowsItsStoredOrShiftedTimes) {
  auto win = NewMainWin();
  SelectChannel(*win, 2);
  const auto* model = Child<QTableView>(win.get(), "lvData")->model();
  ASSERT_EQ(model->columnCount(), 3);
  EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Время"));
  ASSERT_EQ(win->Rows().size(), 4u);
  const char* const times[] = {"09:00–10:00", "12:00", "15:00", "00:30–01:30"};
  for (int row = 0; row < 4; ++row) EXPECT_EQ(model->index(row, 1).data().toString().toStdString(), times[row]);
  EXPECT_EQ(Ini.Channel, 2);
  EXPECT_EQ(PanelText(*win, TMainWin::spCount), QStringLiteral("4 телепередачи"));

  // The channel left out of the all-channels view is still shown on its own.
  SelectChannel(*win, 3);
  ASSERT_EQ(win->Rows().size(), 1u);
  EXPECT_EQ(U8(win->Rows()[0].Title), "Скрытая передача");
  EXPECT_EQ(model->index(0, 1).data().toString(), QStringLiteral("10:00"));
}

TEST_F(MainWinTest, EachLayoutKeepsItsTitleWidthWhilePictureAndTimeWidthsAreShared) {
  auto win = NewMainWin();
  auto* list = Child<QTableView>(win.get(), "lvData");
  auto* header = list->horizontalHeader();
  // Titles wider than the window, which the list shows at their own widths; a narrower one
  // reaches the list's right edge.
  header->resizeSection(3, 933);  // all channels: title
  header->resizeSection(2, 66);   // time
  SelectChannel(*win, 1);
  EXPECT_EQ(header->sectionSize(1), 66);
  EXPECT_EQ(header->sectionSize(2), std::max(Ini.ColWidth[3], list->viewport()->width() - header->sectionSize(0) - 66));
  header->resizeSection(2, 922);  // one channel: title
  SelectChannel(*win, 2);
  EXPECT_EQ(header->sectionSize(2), 922);
  SelectChannel(*win, 0);
  EXPECT_EQ(header->sectionSize(3), 933);
  EXPECT_EQ(header->sectionSize(2), 66);
}

TEST_F(MainWinTest, CategoriesGivePicturesAndFavouriteLevelsColourTheirRows) {
  auto win = NewMainWin();
  auto* view = Child<QTableView>(win.get(), "lvData");
  const auto* model = view->model();

  // Категории: pictures from the category bar's image list; a black-list category has one too.
  const struct {
    const char* title;
    const char* category;
  } categories[] = {{"Новости", "Новости"},
                    {"Футбол. Лига", "Спорт"},
                    {"Хоккей", "Спорт"},
                    {"Фильм дня", "<b>Кино</b>"},
                    {"Реклама", "Реклама"},
                    {"Ночные новости", ""},
                    {"Утренний сериал", ""}};
  for (const auto& c : categories) {
    const int row = RowOf(*win, c.title);
    ASSERT_GE(row, 0) << c.title;
    EXPECT_EQ(U8(win->Rows()[static_cast<std::size_t>(row)].Caption), c.category) << c.title;
    EXPECT_EQ(model->index(row, 0).data(Qt::DecorationRole).isNull(), c.category[0] == '\0') << c.title;
  }

  // Levels: by key phrase (Normal "Сериал", Cool "Футбол") or by the stored mark {1}.
  const struct {
    const char* title;
    int level;
  } levels[] = {{"Утренний сериал", 0}, {"Фильм дня", 1}, {"Футбол. Лига", 2}, {"Хоккей", -1}};
  const QImage picture = view->viewport()->grab().toImage();
  for (const auto& c : levels) {
    const int row = RowOf(*win, c.title);
    ASSERT_GE(row, 0);
    EXPECT_EQ(win->Rows()[static_cast<std::size_t>(row)].Data.FFavorLevel, c.level) << c.title;
    if (c.level < 0) continue;
    // Sampled in the empty right end of the title cell: the level's colour fills it.
    const QRect cell = view->visualRect(model->index(row, 3));
    const QColor expected = ColorFromTColor(Ini.FavoritInfo[static_cast<std::size_t>(c.level)].Color);
    EXPECT_EQ(picture.pixelColor(cell.right() - 3, cell.center().y()).rgb(), expected.rgb()) << c.title;
  }

  // With categories off no row has a picture; with favourites off no row has a level.
  Ini.Types = false;
  Ini.Favorites = false;
  win->ViewData(false);
  for (const TListRow& row : win->Rows()) {
    EXPECT_EQ(row.ImageIndex, -1);
    EXPECT_EQ(row.Data.FFavorLevel, -1);
  }
}

TEST(CellLook, NotesFontOnTheTitleCellThenTheLevelLookOnEveryCell) {
  DefaultIni();
  Ini.NoteInfo.FontName = "Liberation Serif";
  Ini.NoteInfo.FontColor = 0x0000FF;
  Ini.FavoritInfo[1].FontName = "DejaVu Sans";
  Ini.FavoritInfo[1].FontColor = clNone;
  const std::array<TFontStyles, 3> favorStyle{fsBold, fsItalic, fsUnderline};
  const TFontStyles noteStyle = fsUnderline | fsStrikeOut;
  struct Case {
    int level;
    bool notes;
    bool titleCell;
    const char* font;
    bool hasBackground;
    bool hasColour;
    TFontStyles style;
    bool hasStyle;
  };
  const Case cases[] = {
      {-1, false, true, "", false, false, 0, false},
      {-1, true, true, "Liberation Serif", false, true, noteStyle, true},
      {-1, true, false, "", false, false, 0, false},
      {1, false, false, "DejaVu Sans", true, false, fsItalic, true},
      // The level's look wins over the notes look; the notes colour stays as the level has none.
      {1, true, true, "DejaVu Sans", true, true, fsItalic, true},
      {3, false, true, "", false, false, 0, false},
  };
  for (const Case& c : cases) {
    const TCellLook look = DataDrawSubItem(c.level, c.notes, c.titleCell, favorStyle, noteStyle);
    SCOPED_TRACE(testing::Message() << "level " << c.level << " notes " << c.notes << " title " << c.titleCell);
    EXPECT_EQ(look.FontName.toStdString(), c.font);
    EXPECT_EQ(look.Background.isValid(), c.hasBackground);
    EXPECT_EQ(look.FontColor.isValid(), c.hasColour);
    EXPECT_EQ(look.HasStyle, c.hasStyle);
    if (c.hasStyle) {
      EXPECT_EQ(look.Style, c.style);
    }
  }
  const QFont font = LookFont(QFont(), DataDrawSubItem(-1, true, true, favorStyle, noteStyle));
  EXPECT_TRUE(font.underline());
  EXPECT_TRUE(font.strikeOut());
  EXPECT_FALSE(font.bold());
  DefaultIni();
}

TEST_F(MainWinTest, TimeCategoryLevelAndBlackListFilters) {
  auto win = NewMainWin();
  using Titles_ = std::vector<std::string>;

  // 12:10: on the air now.
  Child<QAction>(win.get(), "FNowButton")->trigger();
  EXPECT_TRUE(Ini.InThisTime);
  EXPECT_EQ(Titles(*win), (Titles_{"<b>x</b>", "Футбол. Лига"}));
  // From now on: the other time filter goes off; what has ended is gone.
  Child<QAction>(win.get(), "FLaterButton")->trigger();
  EXPECT_FALSE(Ini.InThisTime);
  EXPECT_TRUE(Ini.FromThisTime);
  EXPECT_FALSE(Child<QAction>(win.get(), "FNowButton")->isChecked());
  EXPECT_EQ(win->Rows().size(), 10u);
  EXPECT_EQ(RowOf(*win, "Погода"), -1);
  // The refresh runs while a time filter is on and drops what ends meanwhile.
  clock_.Set(plat::EncodeDate(2024, 3, 13) + plat::EncodeTime(13, 40));
  Child<QAction>(win.get(), "mViewRefrash")->trigger();
  EXPECT_EQ(RowOf(*win, "Футбол. Лига"), -1);
  Child<QAction>(win.get(), "FLaterButton")->trigger();
  EXPECT_EQ(win->Rows().size(), 13u);

  // A category (Спорт, tag 4), then a level on top of it (Cool, tag 2): both must pass.
  TypeButton(*win, 4)->trigger();
  EXPECT_TRUE(TypeButton(*win, 4)->isChecked());
  EXPECT_EQ(Titles(*win), (Titles_{"Футбол. Лига", "Хоккей"}));
  TypeButton(*win, 2)->trigger();
  EXPECT_EQ(Titles(*win), (Titles_{"Футбол. Лига"}));
  // "Все типы телепередач" clears both.
  Child<QAction>(win.get(), "tbEsc")->trigger();
  EXPECT_FALSE(TypeButton(*win, 4)->isChecked());
  EXPECT_FALSE(TypeButton(*win, 2)->isChecked());
  EXPECT_EQ(win->Rows().size(), 13u);

  // An explicit mark counts for the level filter.
  TypeButton(*win, 1)->trigger();
  EXPECT_EQ(Titles(*win), (Titles_{"Фильм дня"}));
  TypeButton(*win, 1)->trigger();

  // The black-list category (Реклама, tag 7) hides its programmes.
  TypeButton(*win, 7)->trigger();
  EXPECT_EQ(win->Rows().size(), 12u);
  EXPECT_EQ(RowOf(*win, "Реклама"), -1);
}

TEST_F(MainWinTest, CategoryBarHoldsLevelsSeparatorCategoriesAndTheFixedButtons) {
  auto win = NewMainWin();
  std::vector<int> tags;
  for (QAction* button : Child<QToolBar>(win.get(), "tbTypes")->actions()) tags.push_back(button->data().toInt());
  // Levels 0..2, separator 255, Новости 3, Спорт 4, "-" 5, Кино 6, Реклама 7 (the switched-off
  // category has no button), tbSep 254, tbEsc 253.
  EXPECT_EQ(tags, (std::vector<int>{0, 1, 2, 255, 3, 4, 5, 6, 7, 254, 253}));
  EXPECT_FALSE(TypeButton(*win, 3)->icon().isNull());
  // Pictures: 4 fixed ones, then every category but the "-" separator, the switched-off one
  // included.
  EXPECT_EQ(win->ImageTypes().Count(), 4 + 5);
  EXPECT_EQ(win->TypeList()[5].FImageIndex, 8);
  // The level items of the list's pop-up menu follow the six fixed items.
  EXPECT_EQ(Child<QAction>(win.get(), "mPFavor2")->text(), QStringLiteral("Самые любимые"));
}

TEST_F(MainWinTest, HeaderClickSortsByTheColumnsKey) {
  auto win = NewMainWin();
  auto* view = Child<QTableView>(win.get(), "lvData");
  const TDayList& list = win->DayList();
  const struct {
    int column;
    int key;
    const char* name;
  } cases[] = {{3, 3, "По названию"}, {1, 2, "По каналу"}, {0, 0, "По типу"}, {2, 1, "По времени"}};
  for (const auto& c : cases) {
    view->horizontalHeader()->sectionClicked(c.column);
    EXPECT_EQ(Ini.Sort, c.key);
    EXPECT_EQ(PanelText(*win, TMainWin::spSort).toStdString(), c.name);
    const auto& rows = win->Rows();
    ASSERT_EQ(rows.size(), 13u);
    for (std::size_t i = 1; i < rows.size(); ++i)
      EXPECT_LE(lvDataCompare(rows[i - 1], rows[i], list, c.key), 0) << c.name << " at row " << i;
  }
  // By title ignoring letter case, Cyrillic included.
  view->horizontalHeader()->sectionClicked(3);
  EXPECT_EQ(U8(win->Rows().front().Title), "");  // "***" has no title cell
  EXPECT_EQ(U8(win->Rows()[1].Title), "<b>x</b>");
  EXPECT_EQ(U8(win->Rows().back().Title), "Хоккей");
  // A selected programme stays selected when the order changes.
  win->SelectRow(RowOf(*win, "Погода"));
  view->horizontalHeader()->sectionClicked(2);
  ASSERT_GE(win->SelectedRow(), 0);
  EXPECT_EQ(U8(win->Rows()[static_cast<std::size_t>(win->SelectedRow())].Title), "Погода");
}

TEST_F(MainWinTest, SelectingARowEnablesItsCommandsAndFillsTheNotesAndStatus) {
  auto win = NewMainWin();
  auto* notes = Child<QPlainTextEdit>(win.get(), "mNotes");
  auto* splitter = Child<QSplitter>(win.get(), "spList");
  EXPECT_TRUE(notes->isHidden());  // shown automatically by default
  EXPECT_FALSE(Child<QAction>(win.get(), "mPAddFavor")->isEnabled());
  EXPECT_FALSE(Child<QAction>(win.get(), "tbNormal")->isEnabled());

  win->SelectRow(RowOf(*win, "Утренний сериал"));
  QCoreApplication::processEvents();
  EXPECT_TRUE(notes->isVisible());
  EXPECT_TRUE(splitter->handle(1)->isVisible());
  EXPECT_EQ(splitter->handle(1)->objectName(), QStringLiteral("sp2"));
  EXPECT_EQ(notes->toPlainText(), QStringLiteral("Серия 5"));
  EXPECT_EQ(PanelText(*win, TMainWin::spLength), QStringLiteral("01:00"));
  EXPECT_EQ(PanelText(*win, TMainWin::spRemain), QStringLiteral("-03:10"));
  // A favourite by its key phrases only: nothing to add; no category: can be added to one.
  EXPECT_FALSE(Child<QAction>(win.get(), "mPAddFavor")->isEnabled());
  EXPECT_FALSE(Child<QAction>(win.get(), "tbAddFavor")->isEnabled());
  EXPECT_TRUE(Child<QAction>(win.get(), "mPAddCateg")->isEnabled());
  EXPECT_TRUE(Child<QAction>(win.get(), "tbNormal")->isEnabled());

  // An explicit mark shows on its level button and menu item.
  win->SelectRow(RowOf(*win, "Фильм дня"));
  EXPECT_TRUE(Child<QAction>(win.get(), "mPAddFavor")->isEnabled());
  EXPECT_FALSE(Child<QAction>(win.get(), "mPAddCateg")->isEnabled());
  EXPECT_TRUE(Child<QAction>(win.get(), "tbGood")->isChecked());
  EXPECT_TRUE(Child<QAction>(win.get(), "mPFavor1")->isChecked());
  EXPECT_FALSE(Child<QAction>(win.get(), "tbNormal")->isChecked());
  EXPECT_TRUE(notes->isHidden());  // no notes
  EXPECT_EQ(PanelText(*win, TMainWin::spRemain), QStringLiteral("01:20"));

  // Notes shown always, then never (the memo keeps what it had).
  Child<QAction>(win.get(), "mViewNotesAlways")->trigger();
  EXPECT_EQ(Ini.NoteInfo.Show, 0);
  EXPECT_TRUE(notes->isVisible());
  win->SelectRow(RowOf(*win, "Футбол. Лига"));
  EXPECT_EQ(notes->toPlainText(), QStringLiteral("Прямая трансляция"));
  EXPECT_EQ(PanelText(*win, TMainWin::spRemain), QStringLiteral("+01:20"));
  Child<QAction>(win.get(), "mViewNotesNever")->trigger();
  EXPECT_TRUE(notes->isHidden());
  win->SelectRow(RowOf(*win, "Утренний сериал"));
  EXPECT_TRUE(notes->isHidden());
  EXPECT_EQ(notes->toPlainText(), QStringLiteral("Прямая трансляция"));

  // Nothing selected: commands off, panels 2 and 3 empty.
  win->SelectRow(-1);
  EXPECT_FALSE(Child<QAction>(win.get(), "mPAddCateg")->isEnabled());
  EXPECT_FALSE(Child<QAction>(win.get(), "tbCool")->isEnabled());
  EXPECT_TRUE(PanelText(*win, TMainWin::spLength).isEmpty());
  EXPECT_TRUE(PanelText(*win, TMainWin::spRemain).isEmpty());
}

TEST_F(MainWinTest, TextsFromDataFilesAreShownLiterally) {
  auto win = NewMainWin();
  const auto* model = Child<QTableView>(win.get(), "lvData")->model();
  const int row = RowOf(*win, "<b>x</b>");
  ASSERT_GE(row, 0);
  EXPECT_EQ(model->index(row, 3).data().toString(), QStringLiteral("<b>x</b>"));

  // Tool tips are rich text whenever they look like it: what they show must be the text.
  EXPECT_EQ(ShownTip(TypeButton(*win, 6)->toolTip()), QStringLiteral("<b>Кино</b>"));
  QString macroTip;
  for (QAction* button : Child<QToolBar>(win.get(), "tbTools")->actions())
    if (button->data().toInt() == 1 && !button->toolTip().isEmpty()) macroTip = button->toolTip();
  EXPECT_EQ(ShownTip(macroTip), QStringLiteral("<img src=x>"));
  SelectChannel(*win, 2);
  EXPECT_EQ(ShownTip(Child<QComboBox>(win.get(), "cbChannel")->toolTip()),
            QStringLiteral("<i>Описание</i> второго"));

  SelectChannel(*win, 4);
  win->SelectRow(RowOf(*win, "Без категории"));
  EXPECT_EQ(Child<QPlainTextEdit>(win.get(), "mNotes")->toPlainText(), QStringLiteral("<b>важно</b>"));
}

TEST_F(MainWinTest, MacroButtonSetsTheViewInOneClick) {
  auto win = NewMainWin();
  SelectChannel(*win, 2);
  Ini.Sort = 3;
  QAction* evening = nullptr;
  for (QAction* button : Child<QToolBar>(win.get(), "tbTools")->actions())
    if (button->data().toInt() == 0 && button->toolTip().contains(QStringLiteral("Вечер"))) evening = button;
  ASSERT_NE(evening, nullptr);
  evening->trigger();
  EXPECT_TRUE(Ini.FromThisTime);
  EXPECT_TRUE(Child<QAction>(win.get(), "FLaterButton")->isChecked());
  EXPECT_EQ(Child<QComboBox>(win.get(), "cbChannel")->currentIndex(), 0);
  EXPECT_EQ(Ini.Sort, 1);
  EXPECT_EQ(win->Rows().size(), 10u);
}

TEST_F(MainWinTest, ClosingStoresPlacesColumnsSettingsAndFiltersForTheNextStart) {
  {
    auto win = NewMainWin();
    win->setGeometry(30, 40, 700, 500);
    Child<QAction>(win.get(), "mViewNotesAlways")->trigger();
    auto* splitter = Child<QSplitter>(win.get(), "spList");
    const int total = splitter->sizes()[0] + splitter->sizes()[1];
    splitter->setSizes({total - 123, 123});
    EXPECT_EQ(win->NotesHeight(), 123);
    EXPECT_EQ(Child<QAction>(win.get(), "mViewGrid")->isChecked(), Ini.GridLines);
    Child<QAction>(win.get(), "mViewGrid")->trigger();
    EXPECT_FALSE(Ini.GridLines);
    EXPECT_FALSE(Child<QTableView>(win.get(), "lvData")->showGrid());
    Child<QTableView>(win.get(), "lvData")->horizontalHeader()->resizeSection(3, 250);
    TypeButton(*win, 1)->trigger();
    TypeButton(*win, 4)->trigger();
    Child<QTableView>(win.get(), "lvData")->horizontalHeader()->sectionClicked(3);
    SelectChannel(*win, 2);
    win->close();
  }
  plat::TIniFile cfg("Data/Default/desktop.cfg");
  EXPECT_EQ(cfg.ReadInteger("Main", "Left", -1), 30);
  EXPECT_EQ(cfg.ReadInteger("Main", "Top", -1), 40);
  EXPECT_EQ(cfg.ReadInteger("Main", "Width", -1), 700);
  EXPECT_EQ(cfg.ReadInteger("Main", "Height", -1), 500);
  EXPECT_TRUE(cfg.ValueExists("Main", "Maximized"));
  EXPECT_EQ(cfg.ReadInteger("Notes", "Height", -1), 123);
  EXPECT_FALSE(cfg.ValueExists("Notes", "Maximized"));
  EXPECT_EQ(cfg.ReadInteger("MainColumns", "Width4", -1), 250);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(cfg.ValueExists("MainColumns", "Width" + std::to_string(i)));
  {
    plat::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Orlanvesk\\Vidorra\\Types", false));
    EXPECT_EQ(reg.ReadBool(W("Хорошие")), std::optional<bool>(true));
    EXPECT_EQ(reg.ReadBool(W("Спорт")), std::optional<bool>(true));
    EXPECT_EQ(reg.ReadBool(W("Новости")), std::optional<bool>(false));
  }

  DefaultIni();
  auto win = NewMainWin();
  EXPECT_EQ(win->geometry(), QRect(30, 40, 700, 500));
  EXPECT_EQ(Ini.Sort, 3);
  EXPECT_EQ(Ini.NoteInfo.Show, 0);
  EXPECT_EQ(Child<QPlainTextEdit>(win.get(), "mNotes")->height(), 123);
  EXPECT_FALSE(Child<QTableView>(win.get(), "lvData")->showGrid());
  EXPECT_FALSE(Child<QAction>(win.get(), "mViewGrid")->isChecked());
  EXPECT_EQ(Child<QComboBox>(win.get(), "cbChannel")->currentIndex(), 2);
  EXPECT_TRUE(TypeButton(*win, 1)->isChecked());
  EXPECT_TRUE(TypeButton(*win, 4)->isChecked());
  EXPECT_FALSE(TypeButton(*win, 3)->isChecked());
  EXPECT_TRUE(win->FavorFilter()[1]);
  // Programmes of Спорт with level 1: none on channel 2.
  EXPECT_TRUE(win->Rows().empty());
  SelectChannel(*win, 0);
  // The stored title width, or up to the list's right edge when that is farther.
  auto* list = Child<QTableView>(win.get(), "lvData");
  const QHeaderView* header = list->horizontalHeader();
  const int others = header->sectionSize(0) + header->sectionSize(1) + header->sectionSize(2);
  EXPECT_EQ(header->sectionSize(3), std::max(250, list->viewport()->width() - others));
}

TEST_F(MainWinTest, AChannelBeyondTheListSelectsAllChannels) {
  Ini.Channel = 42;
  WriteIni();
  auto win = NewMainWin();
  EXPECT_EQ(Child<QComboBox>(win.get(), "cbChannel")->currentIndex(), 0);
  EXPECT_EQ(win->Rows().size(), 13u);
}

TEST_F(MainWinTest, StoredPlaceOffEveryScreenComesBackOntoOne) {
  WriteText("Data/Default/desktop.cfg",
            "[Main]\nMaximized=0\nLeft=5000\nTop=-4000\nWidth=500\nHeight=300\n"
            "[MainColumns]\nWidth0=abc\nWidth3=210\n");
  auto win = NewMainWin(false);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(screen.intersects(QRect(win->pos(), win->size())));
  EXPECT_EQ(win->size(), QSize(500, 300));
  EXPECT_EQ(Ini.ColWidth[0], 20);
  EXPECT_EQ(Ini.ColWidth[3], 210);
}

TEST_F(MainWinTest, MinimisingWithoutATrayLeavesAMinimisedWindow) {
  NewOtherWindows();
  SearchWin->show();
  RemindWin->show();
  {
    auto win = NewMainWin();
    win->setWindowState(Qt::WindowMinimized);
    WaitUntil([&] { return !SearchWin->isVisible() && !RemindWin->isVisible(); });
    EXPECT_TRUE(win->isVisible());
    EXPECT_TRUE(win->isMinimized());
    EXPECT_FALSE(SearchWin->isVisible());
    EXPECT_FALSE(RemindWin->isVisible());
  }
  {
    TTrayIcon::SetAvailableForTests(1);
    auto win = NewMainWin();
    win->setWindowState(Qt::WindowMinimized);
    WaitUntil([&] { return !win->isVisible(); });
    EXPECT_FALSE(win->isVisible());
  }
}

TEST_F(MainWinTest, ClosingWhileAProgressWindowIsOpenSavesNothing) {
  auto win = NewMainWin();
  TypeButton(*win, 4)->trigger();
  ProgressWin = new TProgressWin(win.get());
  win->close();
  EXPECT_FALSE(plat::FileExists("Data/Default/desktop.cfg"));
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "config" / "registry.reg"));
  delete ProgressWin;
  EXPECT_EQ(ProgressWin, nullptr);
}

TEST_F(MainWinTest, StatusBarPanelsAndHints) {
  auto win = NewMainWin();
  auto* status = Child<TStatusBar>(win.get(), "stStatus");
  ASSERT_EQ(status->PanelCount(), 7);
  // Hints by panel, taken strictly inside a panel; the remaining time's hint follows its sign.
  // (The panels move with the channel panel, which is as wide as the name it shows.)
  win->SelectRow(RowOf(*win, "Хоккей"));
  status->OnMouseMove(status->PanelRect(TMainWin::spRemain).center().x());
  EXPECT_EQ(status->toolTip(), QStringLiteral("Осталось до начала эфира"));
  win->SelectRow(RowOf(*win, "Футбол. Лига"));
  status->OnMouseMove(status->PanelRect(TMainWin::spRemain).center().x());
  EXPECT_EQ(status->toolTip(), QStringLiteral("Осталось до конца эфира"));
  status->OnMouseMove(status->PanelRect(TMainWin::spCount).center().x());
  EXPECT_EQ(status->toolTip(), QStringLiteral("Количество телепередач"));
  EXPECT_EQ(status->PanelAt(status->PanelRect(TMainWin::spSort).left()), -1);
  // The channel panel shows the selected programme's channel.
  EXPECT_GT(status->PanelRect(TMainWin::spChannel).width(), 40);
}

TEST(ChannelPictures, AnEmptyLineHasNoPictureAFileNameTheDefaultOne) {
  TChannel empty;
  TMainWin::AddChannel("", empty);
  EXPECT_EQ(empty.FPicture, nullptr);
  TChannel plain;
  TMainWin::AddChannel("f.vdg", plain);
  ASSERT_NE(plain.FPicture, nullptr);
  EXPECT_EQ(plain.FPicture->Pixmap.size(), QSize(28, 17));
  EXPECT_EQ(plain.FFileName, "f.vdg");
  // A logo that cannot be found falls back to the default picture.
  TChannel missing;
  TMainWin::AddChannel("f.vdg, nowhere.bmp, -60", missing);
  ASSERT_NE(missing.FPicture, nullptr);
  EXPECT_EQ(missing.FPicture->Pixmap.size(), QSize(28, 17));
  EXPECT_EQ(missing.FTimeShift, -60);
}
