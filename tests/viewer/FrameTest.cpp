// The frame of the real main window: the menu bar, the bands of the cool bar with their
// View menu items and their place in desktop.cfg across a restart, the view commands, the
// programme buttons, the tray command with and without a tray, the first-start greeting
// and the Help commands.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

#include <filesystem>

#include "AboutWin.h"
#include "BandLayout.h"
#include "IniFile.h"
#include "MainWin.h"
#include "OptionsWin.h"
#include "QtText.h"
#include "RemindWin.h"
#include "SearchWin.h"
#include "Shell.h"
#include "ViewerFixture.h"
#include "WelcomeWin.h"
#include "frame/CoolBar.h"
#include "frame/TrayIcon.h"

namespace fs = std::filesystem;

namespace {

// View menu items are found by object name alone: "mToolBar_" plus the name of the control in the
// band, so "stDate" gives "mToolBar_stDate". The local keeps the bytes alive that constData()
// points to during the lookup.
QAction* ToolBarItem(TMainWin& win, const char* control) {
  const QByteArray name = QByteArray("mToolBar_") + control;
  return Child<QAction>(&win, name.constData());
}

// The captions the bands show now.
std::vector<QString> ShownCaptions(TCoolBar& bar) {
  std::vector<QString> captions;
  // isHidden() is true only for a label hidden itself, while isVisible() would also be false
  // whenever a parent is not on screen. A caption therefore counts even if the window is not
  // shown.
  for (QLabel* label : bar.findChildren<QLabel*>(QStringLiteral("lBandCaption")))
    if (!label->isHidden()) captions.push_back(label->text());
  // findChildren follows the object tree, not the place of the bands, so the captions are sorted
  // to give callers a fixed order to compare with.
  std::sort(captions.begin(), captions.end());
  return captions;
}

class FrameTest : public ViewerTest {};

TEST_F(FrameTest, MenuBarBandsAndProgrammeButtonsAsBuilt) {
  auto win = NewMainWin();
  std::vector<QString> menus;
  for (QAction* item : win->menuBar()->actions()) menus.push_back(item->text());
  EXPECT_EQ(menus, (std::vector<QString>{QStringLiteral("Файл"), QStringLiteral("Поиск"), QStringLiteral("Вид"),
                                         QStringLiteral("День"), QStringLiteral("Неделя"),
                                         QStringLiteral("Напоминания"), QStringLiteral("Дополнения"),
                                         QStringLiteral("Помощь")}));

  auto* bar = Child<TCoolBar>(win.get(), "cbMain");
  EXPECT_EQ(bar->Layout(), BuiltInBands());
  // Each View menu item is tied to the band of its control, and checked.
  const TToolBarTies& ties = win->ToolBarTies();
  // The loop below indexes both lists with the same i, so a difference in size has to end the test
  // here.
  ASSERT_EQ(ties.size(), ToolBarItems().size());
  for (std::size_t i = 0; i < ties.size(); ++i) {
    // Tag is the index of a band in the layout. Hint holds the control's object name, and serves
    // both to find that band and to build the name of the menu item.
    EXPECT_EQ(ties[i].Tag, BandOfControl(BuiltInBands(), ToolBarItems()[i].Hint)) << i;
    EXPECT_TRUE(ToolBarItem(*win, ToolBarItems()[i].Hint.c_str())->isChecked()) << i;
  }

  // The programme buttons in order, with a separator after the third and the fifth.
  const struct {
    // A null name stands for a separator, so the entries match the tool bar's actions index by
    // index, with separators at 3 and 6.
    const char* name;
    const char* hint;
  } buttons[] = {{"tbAddRemind", "Добавить в напоминание"},
                 {"tbAddFavor", "Добавить в любимые"},
                 {"tbAddCateg", "Добавить в классификацию"},
                 {nullptr, nullptr},
                 {"tbSearch", "Поиск на странице"},
                 {"tbAdvSearch", "Специальный поиск"},
                 {nullptr, nullptr},
                 {"tbNormal", "Пометить как \"Стоит посмотреть\""},
                 {"tbGood", "Пометить как \"Хорошие\""},
                 {"tbCool", "Пометить как \"Самые любимые\""}};
  const QList<QAction*> issue = Child<QToolBar>(win.get(), "tbIssue")->actions();
  ASSERT_EQ(issue.size(), 10);
  for (int i = 0; i < 10; ++i) {
    // Separators are checked and passed over before the name and hint are used, as both are null
    // for them.
    if (!buttons[i].name) {
      EXPECT_TRUE(issue[i]->isSeparator()) << i;
      continue;
    }
    EXPECT_EQ(issue[i]->objectName(), QString::fromLatin1(buttons[i].name));
    EXPECT_EQ(issue[i]->toolTip(), QString::fromUtf8(buttons[i].hint));
    // No row has been selected yet, so the buttons start disabled; SelectRow(0) below is what
    // changes that.
    EXPECT_FALSE(issue[i]->isEnabled()) << buttons[i].name;
  }
  // A selected programme enables every programme command.
  win->SelectRow(0);
  for (const char* name : {"tbAddRemind", "mRemindAddData", "mPRemind", "tbAddFavor", "tbNormal", "tbGood",
                           "tbCool", "tbSearch", "tbAdvSearch", "mPFind", "mPAdvFind", "mSearchAdv"})
    EXPECT_TRUE(Child<QAction>(win.get(), name)->isEnabled()) << name;
  // The settings and the catalogue editors open from the menu at any time.
  for (const char* name : {"mOptionsMain", "mOptionsChannels", "mOptionsFavorits", "mOptionsTypes", "mOptionsTools"})
    EXPECT_TRUE(Child<QAction>(win.get(), name)->isEnabled()) << name;
  EXPECT_TRUE(Child<QAction>(win.get(), "mHelpUpdate")->isEnabled());
}

TEST_F(FrameTest, BandsKeepOrderRowsWidthsCaptionsAndVisibilityAcrossARestart) {
  // Declared outside the block because the first window and its bar are gone by the time the
  // restored layout is compared with it.
  TBands stored;
  {
    auto win = NewMainWin();
    auto* bar = Child<TCoolBar>(win.get(), "cbMain");
    // The user drags the date panel into a row of its own at the top, and widens the day
    // buttons' band.
    ASSERT_TRUE(bar->DropBand(bar->BandOfControl(QStringLiteral("stDate")), TCoolBar::TDropPlace{true, 0, -1}));
    bar->SetBandWidth(bar->BandOfControl(QStringLiteral("tbDayOfWeek")), 500);
    Q_EMIT bar->BandsChanged();
    // The drop put the date panel into a new row 0, so band 0 means stDate from here to the end of
    // the test, after the restart too.
    EXPECT_EQ(bar->BandControl(0)->objectName(), QStringLiteral("stDate"));

    // Each item still shows and hides the band of its own control.
    QAction* date = ToolBarItem(*win, "stDate");
    date->trigger();
    EXPECT_FALSE(date->isChecked());
    EXPECT_FALSE(bar->BandVisible(0));
    // A tie still holding the index from before the drag would have hidden some other band, so a
    // neighbour is checked as well.
    EXPECT_TRUE(bar->BandVisible(bar->BandOfControl(QStringLiteral("tbDayOfWeek"))));
    date->trigger();
    EXPECT_TRUE(bar->BandVisible(0));
    // This band is left hidden on purpose: the file and the second window must both carry a hidden
    // band, not only moved and widened ones.
    ToolBarItem(*win, "tbIssue")->trigger();
    EXPECT_FALSE(bar->BandVisible(bar->BandOfControl(QStringLiteral("tbIssue"))));
    stored = bar->Layout();
    win->close();
  }

  // desktop.cfg holds one section per band, its keys in their order, a caption only where
  // the band has one.
  const std::string cfg = ReadText("Data/Default/desktop.cfg");
  EXPECT_NE(cfg.find("[ToolBar0]\nVisible=1\nName=stDate\nBreak=1\nWidth=145\nText=Сегодня\n"), std::string::npos)
      << cfg;
  // The "[" right after the width is the start of the next section, which proves that no Text key
  // was written for a band without a caption.
  EXPECT_NE(cfg.find("[ToolBar4]\nVisible=1\nName=tbTools\nBreak=0\nWidth=262\n["), std::string::npos) << cfg;
  // The section number is left out, so this check holds wherever the band stands in the order.
  EXPECT_NE(cfg.find("Visible=0\nName=tbIssue\n"), std::string::npos) << cfg;

  auto win = NewMainWin();
  auto* bar = Child<TCoolBar>(win.get(), "cbMain");
  EXPECT_EQ(bar->Layout(), stored);
  EXPECT_FALSE(ToolBarItem(*win, "tbIssue")->isChecked());
  EXPECT_TRUE(ToolBarItem(*win, "stDate")->isChecked());
  // The ties must follow the restored order, not the built-in one. The items triggered below then
  // show that each still reaches its own band.
  for (std::size_t i = 0; i < ToolBarItems().size(); ++i)
    EXPECT_EQ(win->ToolBarTies()[i].Tag, bar->BandOfControl(ToQ(ToolBarItems()[i].Hint))) << i;
  ToolBarItem(*win, "tbIssue")->trigger();
  EXPECT_TRUE(bar->BandVisible(bar->BandOfControl(QStringLiteral("tbIssue"))));
  ToolBarItem(*win, "cbWeek")->trigger();
  EXPECT_FALSE(bar->BandVisible(bar->BandOfControl(QStringLiteral("cbWeek"))));
  EXPECT_TRUE(bar->BandVisible(0));
}

TEST_F(FrameTest, ViewCommandsShowAndHideCaptionsCategoriesAndLevels) {
  auto win = NewMainWin();
  auto* bar = Child<TCoolBar>(win.get(), "cbMain");
  EXPECT_EQ(ShownCaptions(*bar), (std::vector<QString>{QStringLiteral("День"), QStringLiteral("Канал"),
                                                       QStringLiteral("Неделя"), QStringLiteral("Сегодня")}));
  Child<QAction>(win.get(), "mViewShowText")->trigger();
  EXPECT_FALSE(Ini.ShowText);
  EXPECT_FALSE(Child<QAction>(win.get(), "mViewShowText")->isChecked());
  EXPECT_TRUE(ShownCaptions(*bar).empty());
  Child<QAction>(win.get(), "mViewShowText")->trigger();
  EXPECT_EQ(ShownCaptions(*bar).size(), 4u);

  auto shown = [&](int tag) {
    // Buttons are looked up by the tag in their data. isVisible() here is the action's own flag,
    // so it tells what the view command set.
    for (QAction* button : Child<QToolBar>(win.get(), "tbTypes")->actions())
      if (button->data().toInt() == tag) return button->isVisible();
    // ASSERT macros return without a value and cannot be used in a lambda that returns bool, so a
    // missing tag is recorded as a failure and reported as not shown.
    ADD_FAILURE() << "no button with tag " << tag;
    return false;
  };
  auto pictures = [&] {
    int n = 0;
    // A negative ImageIndex means that the row has no category picture. The rows are read anew on
    // each call, so the count follows every command.
    for (const TListRow& row : win->Rows()) n += row.ImageIndex >= 0 ? 1 : 0;
    return n;
  };
  auto levels = [&] {
    int n = 0;
    for (const TListRow& row : win->Rows()) n += row.Data.FFavorLevel >= 0 ? 1 : 0;
    return n;
  };
  // Without pictures and levels at the start, the checks for zero further down would pass even if
  // the commands did nothing.
  ASSERT_GT(pictures(), 0);
  ASSERT_GT(levels(), 0);

  Child<QAction>(win.get(), "mViewTypes")->trigger();
  EXPECT_FALSE(Ini.Types);
  EXPECT_FALSE(Child<QAction>(win.get(), "mViewTypes")->isChecked());
  for (int tag : {TMainWin::kTagFirstType, TMainWin::kTagAllTypes, TMainWin::kTagTypesSeparator})
    EXPECT_FALSE(shown(tag)) << tag;
  // Hiding the categories must leave the level buttons, tags 0 to 2, and their separator alone;
  // the two commands work independently.
  for (int tag : {0, 1, 2, TMainWin::kTagLevelSeparator}) EXPECT_TRUE(shown(tag)) << tag;
  EXPECT_EQ(pictures(), 0);

  Child<QAction>(win.get(), "mViewFavor")->trigger();
  EXPECT_FALSE(Ini.Favorites);
  for (int tag : {0, 1, 2, TMainWin::kTagLevelSeparator}) EXPECT_FALSE(shown(tag)) << tag;
  EXPECT_EQ(levels(), 0);

  Child<QAction>(win.get(), "mViewTypes")->trigger();
  Child<QAction>(win.get(), "mViewFavor")->trigger();
  EXPECT_TRUE(shown(TMainWin::kTagAllTypes));
  EXPECT_TRUE(shown(1));
  EXPECT_GT(pictures(), 0);
  EXPECT_GT(levels(), 0);
}

TEST_F(FrameTest, TrayCommandHidesAndShowsTheWindowAndTheOtherWindows) {
  TTrayIcon::SetAvailableForTests(1);
  NewOtherWindows();
  {
    auto win = NewMainWin();
    TTrayIcon* tray = win->Tray();
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->Hint(), QStringLiteral("Vidorra 2.1"));
    EXPECT_EQ(tray->mShowHide()->text(), QStringLiteral("Спрятать"));
    SearchWin->show();
    RemindWin->show();

    // One menu item does both jobs, and its text names what the next click will do. It hides the
    // search and reminder windows along with the main one.
    tray->mShowHide()->trigger();
    EXPECT_FALSE(win->isVisible());
    EXPECT_FALSE(SearchWin->isVisible());
    EXPECT_FALSE(RemindWin->isVisible());
    EXPECT_EQ(tray->mShowHide()->text(), QStringLiteral("Восстановить"));

    // The slot is called directly with the reason a real tray would send, so the test needs no
    // tray on the desktop.
    tray->icTrayActivated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(win->isVisible());
    EXPECT_EQ(tray->mShowHide()->text(), QStringLiteral("Спрятать"));

    win->AnimateTray(true);
    EXPECT_TRUE(tray->Animate());
    win->AnimateTray(false);
    EXPECT_FALSE(tray->Animate());

    // The tray's exit item ends the program as the File menu's does.
    tray->mExit()->trigger();
    EXPECT_FALSE(win->isVisible());
    EXPECT_TRUE(fs::exists(ProgramFolder() / "Data/Default/desktop.cfg"));
  }
}

TEST_F(FrameTest, WithoutATrayTheWindowIsNeverHiddenOutOfReach) {
  auto win = NewMainWin();
  win->mShowHideClick();
  // The window system may report the new state later, so the test waits for it. Qt counts a
  // minimized window as visible, hence both checks hold together.
  WaitUntil([&] { return win->isMinimized(); });
  EXPECT_TRUE(win->isVisible());
  EXPECT_TRUE(win->isMinimized());
  win->mShowHideClick();
  EXPECT_TRUE(win->isVisible());
  EXPECT_FALSE(win->isMinimized());

  auto hidden = NewMainWin(false);
  // Asked to start hidden with no tray to bring it back from, the window starts minimized instead.
  hidden->StartShown(false);
  EXPECT_TRUE(hidden->isVisible());
  EXPECT_TRUE(hidden->isMinimized());
}

TEST_F(FrameTest, TheFirstStartGreetsOnceAfterTheFirstShow) {
  FirstRun = true;
  auto win = NewMainWin(false);
  auto* timer = Child<QTimer>(win.get(), "tWelcome");
  EXPECT_EQ(timer->interval(), 5000);
  EXPECT_FALSE(timer->isActive());
  win->show();
  // The first show starts the timer and clears FirstRun at once, before the greeting has appeared.
  EXPECT_TRUE(timer->isActive());
  EXPECT_FALSE(FirstRun);

  QString caption, text;
  // The answer is set up before the dialog opens, since tWelcomeTimer() below returns only after
  // the dialogs are closed. By then caption and text have been filled.
  AnswerNext<TWelcomeWin>([&](TWelcomeWin& welcome) {
    caption = welcome.windowTitle();
    text = welcome.mText->toPlainText();
    EXPECT_TRUE(welcome.mText->isReadOnly());
    EXPECT_EQ(welcome.bOK->text(), QStringLiteral("Закрыть"));
    // The settings dialog follows the greeting.
    AnswerNext<TOptionsWin>([](TOptionsWin& options) { options.reject(); });
    // The answer for the settings dialog has to be in place before this click, because that dialog
    // opens as soon as the greeting closes.
    welcome.bOK->click();
  });
  // Called directly to avoid waiting out the interval of five seconds.
  win->tWelcomeTimer();
  EXPECT_FALSE(timer->isActive());
  EXPECT_EQ(caption, QStringLiteral("Приветствие"));
  EXPECT_TRUE(text.startsWith(QStringLiteral("   Добрый день!")));
  EXPECT_TRUE(text.contains(QStringLiteral("(меню \"Файл\")")));

  // A second show must not start the timer again, as FirstRun is already false.
  win->hide();
  win->show();
  EXPECT_FALSE(timer->isActive());
  // A later start is no first start.
  auto next = NewMainWin();
  EXPECT_FALSE(Child<QTimer>(next.get(), "tWelcome")->isActive());
}

TEST_F(FrameTest, HelpCommandsOpenTheSiteTheMailAndTheAboutWindow) {
  auto win = NewMainWin();
  // While this object lives, requests to the desktop are recorded and can be read back through
  // Calls().
  plat::ScopedShellRecorder shell;
  Child<QAction>(win.get(), "mOpenSite")->trigger();
  Child<QAction>(win.get(), "mHelpSendEmail")->trigger();
  ASSERT_EQ(shell.Calls().size(), 2u);
  EXPECT_EQ(shell.Calls()[0].url, QUrl(QStringLiteral("https://www.example.org/vidorra/")));
  EXPECT_EQ(shell.Calls()[1].url.scheme(), QStringLiteral("mailto"));
  // Fully decoded, the space in the subject compares as a plain space whichever way the address
  // encodes it.
  EXPECT_EQ(shell.Calls()[1].url.query(QUrl::FullyDecoded), QStringLiteral("subject=Vidorra 2.1"));
  // A failing desktop changes nothing.
  shell.SetResult(false);
  Child<QAction>(win.get(), "mOpenSite")->trigger();
  EXPECT_TRUE(win->isVisible());

  // Stays false if the About window never opens, so the last check covers both its opening and its
  // parent.
  bool shown = false;
  AnswerNext<TAboutWin>([&](TAboutWin& about) {
    shown = about.parentWidget() == win.get();
    about.bOK->click();
  });
  Child<QAction>(win.get(), "mHelpAbout")->trigger();
  EXPECT_TRUE(shown);
}

}  // namespace
