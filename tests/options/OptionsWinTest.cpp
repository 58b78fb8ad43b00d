// The settings dialog on its own, with a host that records what the main window is asked
// to do: the controls bound to the settings record, the texts it converts, the reset to
// defaults and the package menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QMenu>
#include <QImage>
#include <algorithm>
#include <filesystem>

#include "ColorFontDialogs.h"
#include "FontColorBoxes.h"
#include "GuiTestSupport.h"
#include "InputBox.h"
#include "MessageBox.h"
#include "ModuleAskWin.h"
#include "ModulePermits.h"
#include "OptionsWin.h"
#include "ProgramFolder.h"
#include "Settings.h"
#include "Text1251.h"
#include "WidgetFit.h"

namespace fs = std::filesystem;

namespace {

// Opens the settings dialog without a main window and checks three things: the global Ini, the
// package folders on disk, and the calls the dialog makes on its host. RecordingHost writes those
// calls down as text in the order they arrive, adding the value of Ini.DirOfData at that moment
// where a package is left or read, so one list proves both the order and when the setting changed.
// A typical test fills Ini, opens the dialog, which copies it into the controls, changes a control
// and presses OK. Message, input and colour boxes are answered by scoped objects that must exist
// before the action that opens the box.
class RecordingHost : public IOptionsHost {
 public:
  // One line per call. Tests that reuse the host for several rows clear it first, or the calls of
  // earlier rows would be counted again.
  std::vector<std::string> calls;
  std::array<TFontStyles, 3> levels{};
  TFontStyles notes = 0;
  // Kept apart from calls, so a test can tell that no sound was started by finding this empty.
  std::string played;

  // The package is taken from Ini and not from an argument, so "Leave Data\South\" can be recorded
  // only while Ini still names the old package.
  void LeavePackage() override { calls.push_back("Leave " + Ini.DirOfData); }
  void SetFontStyles(const std::array<TFontStyles, 3>& l, TFontStyles n) override {
    levels = l;
    notes = n;
    calls.push_back("Styles");
  }
  void ApplyViewSettings() override { calls.push_back("View"); }
  void mViewRefrashClick() override { calls.push_back("Refresh"); }
  void SetTimerIntervals(int refreshMs, int remindMs) override {
    calls.push_back("Timers " + std::to_string(refreshMs) + " " + std::to_string(remindMs));
  }
  // Here Ini must already name the new package; a call made too early would record the old one.
  void ReadPackage() override { calls.push_back("Read " + Ini.DirOfData); }
  void PlayWav(const std::string& fileName) override { played = fileName; }
  void FollowModuleQuestion(TModuleAskWin*, const std::string& dirOfData) override {
    calls.push_back("Follow " + dirOfData);
  }
};

// A record far from the defaults in every field the dialog shows.
TIni Unusual() {
  // Starts from the current record, so fields that are not set below keep their present values.
  TIni ini = Ini;
  ini.DirOfData = "Data\\Default\\";
  ini.AutoRun = false;  // on would write the autostart entry of the test program
  ini.AutoHide = true;
  ini.OneCopy = false;
  ini.ArchiveWeeks = 7;
  // Minutes after midnight: 5 * 60 + 30 = 330, which the dialog shows as "05:30".
  ini.NewDay = 5 * 60 + 30;
  ini.Refresh = 12;
  ini.UpdateHost = "http://mirror.example.net/upd/";
  ini.UpdateHostUserName = "gleb";
  ini.UpdateHostPassword = "s3cret";
  ini.GridLines = false;
  ini.DateInDays = false;
  ini.Types = false;
  ini.Favorites = false;
  ini.TimeFormat[1] = "%std% (%length%)";
  ini.TimeFormat[2] = "%begin%";
  ini.NoteInfo.Show = 2;
  ini.NoteInfo.BreakTitle = true;
  ini.NoteInfo.LengthTitle = 120;
  // A made-up face: the font box must hand back a name it may not have in its list instead of
  // replacing it with another.
  ini.NoteInfo.FontName = "Unknown Sans";
  // The lowest byte is red, so this is pure red and not blue.
  ini.NoteInfo.FontColor = 0x0000FF;
  ini.NoteInfo.Bold = true;
  ini.NoteInfo.Italic = true;
  ini.NoteInfo.Underline = false;
  ini.NoteInfo.StrikeOut = true;
  for (std::size_t level = 0; level < 3; ++level) {
    TFavoritInfo& info = ini.FavoritInfo[level];
    // Gives 0x102030, 0x102031 and 0x102032, so two levels bound to each other's controls would be
    // noticed.
    info.Color = 0x102030 + static_cast<TColor>(level);
    info.FontName = "Face " + std::to_string(level);
    info.FontColor = 0x808000;
    // Each level has exactly one of bold, italic and underline, and level 1 alone has no reminder.
    // A check box bound to the wrong level or the wrong style therefore changes the record.
    info.Bold = level == 0;
    info.Italic = level == 1;
    info.Underline = level == 2;
    info.Remind = level != 1;
  }
  ini.RemindFor = 17;
  ini.RemindRefresh = 1234;
  ini.Format = W("%title% через %beforebegin%");
  ini.IsSound = false;
  ini.Sound = "Sounds\\bell.wav";
  ini.Loop = 9;
  ini.OnlySound = false;
  ini.DelPoints = false;
  ini.CoolMarks = false;
  ini.ShowHints = false;
  ini.ShowWarnings = false;
  ini.AutoLoad = true;
  ini.AutoLoadDay = 5;
  // 21 * 60 + 45 = 1305 minutes after midnight, shown as 21:45.
  ini.AutoLoadTime = 21 * 60 + 45;
  ini.AutoLoadNextWeek = true;
  ini.CheckDataAction = 2;
  return ini;
}

// Types text into a text control of the dialog, whichever kind it is.
void TypeInto(TOptionsWin& win, const char* control, const QString& text) {
  // A typed findChild gives null when the named control is of another class, so the kind is found
  // by trying the memo, then the combo box, with the line edit for what remains.
  if (auto* memo = win.findChild<QPlainTextEdit*>(QLatin1String(control)))
    memo->setPlainText(text);
  else if (auto* box = win.findChild<QComboBox*>(QLatin1String(control)))
    box->setEditText(text);
  else
    Child<QLineEdit>(&win, control)->setText(text);
}

// Tries the same kinds in the same order as TypeInto, so a text is read back from the control it
// was typed into.
QString TextOf(const TOptionsWin& win, const char* control) {
  if (auto* memo = win.findChild<QPlainTextEdit*>(QLatin1String(control))) return memo->toPlainText();
  if (auto* box = win.findChild<QComboBox*>(QLatin1String(control))) return box->currentText();
  return Child<QLineEdit>(&win, control)->text();
}

}  // namespace

class OptionsWinTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    // Gives the package list the entry that the settings name by default and that the dialog falls
    // back to.
    fs::create_directories(ProgramFolder() / "Data" / "Default");
  }
  // The dialog keeps a pointer to the host. host_ belongs to the fixture and the tests hold the
  // dialog in a local, so the host outlives it.
  std::unique_ptr<TOptionsWin> Open() { return std::make_unique<TOptionsWin>(&host_, nullptr); }
  // Presses the real button, as a user would; tests that need to know whether OK was accepted call
  // bOKClick() and use its result.
  static void Ok(TOptionsWin& win) { Child<QPushButton>(&win, "bOK")->click(); }

  RecordingHost host_;
};

TEST_F(OptionsWinTest, EveryShownFieldComesBackUnchangedThroughOk) {
  Ini = Unusual();
  // A copy, because OK writes the controls back into Ini itself.
  const TIni before = Ini;
  auto win = Open();
  // A few controls as the user sees them, so a field bound to the wrong control shows.
  EXPECT_EQ(Child<QLineEdit>(win.get(), "eNewDay")->text(), QStringLiteral("05:30"));
  // The number is held by the spin box and shown by a line edit next to it; both are checked, the
  // text also for having no thousands separator.
  EXPECT_EQ(Child<QSpinBox>(win.get(), "udRemindRefresh")->value(), 1234);
  EXPECT_EQ(Child<QLineEdit>(win.get(), "eReminRefresh")->text(), QStringLiteral("1234"));
  // Days count from Monday as 0, so the stored 5 is Saturday.
  EXPECT_EQ(Child<QComboBox>(win.get(), "cbWeekDay")->currentText(), QStringLiteral("Суббота"));
  EXPECT_EQ(Child<QTimeEdit>(win.get(), "dtTimeLoad")->time(), QTime(21, 45));
  // Show is 2 for never; a later test relies on 0 being always.
  EXPECT_TRUE(Child<QRadioButton>(win.get(), "rbNotesShowNever")->isChecked());
  // In the control names "Cool" is level 2 and "Good" is level 1, matching the one underlined
  // level and the one level without a reminder in Unusual().
  EXPECT_TRUE(Child<QCheckBox>(win.get(), "cbCoolUnderline")->isChecked());
  EXPECT_FALSE(Child<QCheckBox>(win.get(), "cbGoodRemind")->isChecked());
  EXPECT_EQ(Child<QLineEdit>(win.get(), "eUpdateHostPassword")->echoMode(), QLineEdit::Password);
  Ok(*win);
  EXPECT_EQ(Ini, before);
  // Stored: a new start reads the same record (BreakTitle lives for one run only).
  Ini = TIni{};
  ReadIni();
  TIni expected = before;
  expected.NoteInfo.BreakTitle = false;
  EXPECT_EQ(Ini, expected);
}

TEST_F(OptionsWinTest, ControlsChangeTheirOwnFieldAndTheMainWindowIsToldInOrder) {
  struct Case {
    const char* what;
    // Changes a single control; everything else keeps its default, so the calls that follow belong
    // to this change.
    std::function<void(TOptionsWin&)> change;
    // Reads Ini after OK. It is a function because the value does not exist yet when the table is
    // built.
    std::function<bool()> stored;
    bool refreshes;  // the list looks different
  } const cases[] = {
      {"grid", [](TOptionsWin& w) { Child<QCheckBox>(&w, "cbGridLines")->setChecked(false); },
       [] { return !Ini.GridLines; }, false},
      {"categories", [](TOptionsWin& w) { Child<QCheckBox>(&w, "cbTypes")->setChecked(false); },
       [] { return !Ini.Types; }, true},
      {"time format", [](TOptionsWin& w) { Child<QComboBox>(&w, "cbTimeFormat2")->setEditText(QStringLiteral("  %std%  ")); },
       [] { return Ini.TimeFormat[2] == "%std%"; }, true},
      {"level style", [](TOptionsWin& w) { Child<QCheckBox>(&w, "cbGoodItalic")->setChecked(true); },
       [] { return Ini.FavoritInfo[1].Italic && !Ini.FavoritInfo[0].Italic; }, true},
      {"notes", [](TOptionsWin& w) { Child<QRadioButton>(&w, "rbNotesShowAlways")->setChecked(true); },
       [] { return Ini.NoteInfo.Show == 0; }, false},
      {"archive", [](TOptionsWin& w) { Child<QSpinBox>(&w, "udArchWeeks")->setValue(9); },
       [] { return Ini.ArchiveWeeks == 9; }, false},
      {"load action", [](TOptionsWin& w) { Child<QComboBox>(&w, "cbAutoLoadAction")->setCurrentIndex(1); },
       [] { return Ini.CheckDataAction == 1; }, false},
      {"load time", [](TOptionsWin& w) { Child<QTimeEdit>(&w, "dtTimeLoad")->setTime(QTime(11, 0)); },
       [] { return Ini.AutoLoadTime == 660; }, false},
      {"next week", [](TOptionsWin& w) { Child<QRadioButton>(&w, "rbLoadNextWeek")->setChecked(true); },
       [] { return Ini.AutoLoadNextWeek; }, false},
  };
  for (const Case& c : cases) {
    // Undoes the previous row, whose OK has changed Ini.
    DefaultIni();
    // 600 minutes is 10:00, so the row that sets 11:00, or 660, is sure to be a real change.
    Ini.AutoLoadTime = 600;
    host_.calls.clear();
    auto win = Open();
    win->show();
    c.change(*win);
    Ok(*win);
    EXPECT_TRUE(c.stored()) << c.what;
    // The order matters: styles and view settings are handed over before the list is refreshed, so
    // the refresh already works with the new ones.
    std::vector<std::string> expected = {"Styles", "View"};
    if (c.refreshes) expected.push_back("Refresh");
    // Both in milliseconds: the default refresh of 5 minutes gives 5 * 60 * 1000 = 300000, and
    // reminders are checked every 5000. The timers are set on each OK, even when neither interval
    // was changed.
    expected.push_back("Timers 300000 5000");
    EXPECT_EQ(host_.calls, expected) << c.what;
  }
}

TEST_F(OptionsWinTest, TextsAreConvertedAsStored) {
  // Joining an empty name adds a closing separator. With it, cutting this prefix from a path
  // leaves "Sounds/ring.wav" without a leading slash.
  ProgramDir = (ProgramFolder() / "").string();
  // A day start may be hours alone or hours and minutes: "6:5" is 6 * 60 + 5 = 365 and "18" is
  // 1080, while empty or unreadable text falls back to 360, or 06:00. A host gets a closing slash
  // unless it is blank or has one, a blank reminder format brings back the standard text, and a
  // sound outside the program folder keeps its full path.
  struct Case {
    const char* control;
    std::string typed;  // UTF-8
    std::function<std::string()> field;
    std::string stored;
  } const cases[] = {
      {"eNewDay", "6:5", [] { return std::to_string(Ini.NewDay); }, "365"},
      {"eNewDay", "18", [] { return std::to_string(Ini.NewDay); }, "1080"},
      {"eNewDay", "", [] { return std::to_string(Ini.NewDay); }, "360"},
      {"eNewDay", "abc", [] { return std::to_string(Ini.NewDay); }, "360"},
      {"eNewDay", "23:59", [] { return std::to_string(Ini.NewDay); }, "1439"},
      {"eUpdateHost", " http://h.example.org/x ", [] { return Ini.UpdateHost; }, "http://h.example.org/x/"},
      {"eUpdateHost", "http://h.example.org/", [] { return Ini.UpdateHost; }, "http://h.example.org/"},
      {"eUpdateHost", "   ", [] { return Ini.UpdateHost; }, ""},
      {"eUpdateHostName", "  ivan ", [] { return Ini.UpdateHostUserName; }, "ivan"},
      {"eUpdateHostPassword", " pa ss ", [] { return Ini.UpdateHostPassword; }, "pa ss"},
      {"mRemindFormat", "", [] { return Ini.Format; }, W("Через %beforebegin% мин на канале \"%channel%\" начнется телепередача \"%title%\"")},
      {"mRemindFormat", "  \n ", [] { return Ini.Format; }, W("Через %beforebegin% мин на канале \"%channel%\" начнется телепередача \"%title%\"")},
      {"mRemindFormat", "%title%!", [] { return Ini.Format; }, "%title%!"},
      {"feRemindSound", "\"" + ProgramDir + "Sounds/ring.wav\"", [] { return Ini.Sound; },
       "Sounds/ring.wav"},
      {"feRemindSound", "/elsewhere/ring.wav", [] { return Ini.Sound; }, "/elsewhere/ring.wav"},
  };
  for (const Case& c : cases) {
    DefaultIni();
    auto win = Open();
    TypeInto(*win, c.control, QString::fromStdString(c.typed));
    // True for "abc" as well: text that is no time is replaced by the default, while a time
    // outside the day is refused, as a later test shows.
    EXPECT_TRUE(win->bOKClick()) << c.control << " " << c.typed;
    EXPECT_EQ(c.field(), c.stored) << c.control << " " << c.typed;
  }
}

// The settings keep their texts in Windows-1251: a typed character it lacks would be kept as
// "?" (a package name becomes a folder the settings name). OK and the actions that take such
// a text refuse it with a warning, take nothing and leave the text as typed.
TEST_F(OptionsWinTest, TypedCharactersTheSettingsCannotSpellAreRefusedWithAWarning) {
  ProgramDir = (ProgramFolder() / "").string();
  // A second package is needed because renaming is not offered for Default.
  fs::create_directories(ProgramFolder() / "Data" / "North");
  struct Case {
    const char* control;  // the text typed into; the package rows type into the input box
    const char* typed;
    const char* said;  // the field and what it belongs to
    // The character as the warning must show it. A QString holds "😀" as two units, yet it has to
    // be named as one character, U+1F600.
    const char* named;
    const char* page;  // the page shown with the warning (OK only)
    const char* action;  // "OK", "sound test", or the package menu's command
  } const cases[] = {
      {"eUpdateHost", "http://сервер✓.example.org/", "Поле \"Сервер обновления\"", "\"✓\" (U+2713)", "tsGeneral", "OK"},
      {"eUpdateHostName", "ivan✓", "Поле \"Имя\" сервера обновления", "\"✓\" (U+2713)", "tsGeneral", "OK"},
      {"eUpdateHostPassword", "pa😀ss", "Поле \"Пароль\" сервера обновления", "\"😀\" (U+1F600)", "tsGeneral", "OK"},
      {"cbTimeFormat", "%std% ✓", "Поле \"В режиме одного канала\" формата колонки \"Время\"", "\"✓\" (U+2713)",
       "tsView", "OK"},
      {"cbTimeFormat2", "%begin%Ω", "Поле \"В режиме всех каналов\" формата колонки \"Время\"", "\"Ω\" (U+03A9)",
       "tsView", "OK"},
      {"mRemindFormat", "%title% ♫\n%channel%", "Поле \"Формат текста\" напоминания", "\"♫\" (U+266B)", "tsRemind",
       "OK"},
      {"feRemindSound", "/звуки/♫.wav", "Поле \"Звук\" напоминания", "\"♫\" (U+266B)", "tsRemind", "OK"},
      {"feRemindSound", "/звуки/ő.wav", "Поле \"Звук\" напоминания", "\"ő\" (U+0151)", nullptr, "sound test"},
      {nullptr, "Юг ✓", "Поле \"Название\" пакета данных", "\"✓\" (U+2713)", nullptr, "pmPAdd"},
      {nullptr, "Север ♫", "Поле \"Название\" пакета данных", "\"♫\" (U+266B)", nullptr, "pmPRename"},
  };
  for (const Case& c : cases) {
    // Adds the action and the text to each failure message inside this row.
    SCOPED_TRACE(std::string(c.action) + " " + c.typed);
    DefaultIni();
    const TIni before = Ini;
    host_.calls.clear();
    host_.played.clear();
    auto win = Open();
    win->show();
    // Gives the rename row a package it may rename; the other rows are not affected by it.
    Child<QComboBox>(win.get(), "lbCity")->setCurrentText(QStringLiteral("North"));
    const QString typed = QString::fromUtf8(c.typed);
    plat::ScopedMessageAnswers answers;
    // Used by the two package rows alone; in the others the text goes straight into the control.
    plat::ScopedInputAnswers input({typed});
    if (c.control) TypeInto(*win, c.control, typed);
    const std::string action = c.action;
    if (action == "OK") {
      Ok(*win);
      // OK must not close the dialog, and it must bring up the page with the bad field and put the
      // focus there, even if another page was in front.
      EXPECT_TRUE(win->isVisible());
      EXPECT_TRUE(Child<QWidget>(win.get(), c.page)->isAncestorOf(win->focusWidget()));
      EXPECT_EQ(Child<QTabWidget>(win.get(), "pcOptions")->currentWidget(), Child<QWidget>(win.get(), c.page));
    } else if (action == "sound test") {
      // Called directly. The refusal has to come before the host is asked to play, which the empty
      // played confirms below.
      win->sbRemindTestSoundClick();
    } else {
      Child<QAction>(win.get(), c.action)->trigger();
    }
    // Not an ASSERT, which would leave the test and skip the remaining rows; the check for an
    // empty list below guards the access instead.
    EXPECT_EQ(answers.Requests().size(), 1u);
    if (!answers.Requests().empty()) {
      EXPECT_EQ(answers.Requests()[0].text,
                QString::fromUtf8(c.said) + QStringLiteral(" содержит знаки, которых нет в кодировке Windows-1251 "
                                                           "настроек программы: ") +
                    QString::fromUtf8(c.named) + QStringLiteral(". Замените или удалите их."));
      EXPECT_EQ(answers.Requests()[0].caption, plat::CaptionWarning());
    }
    // Covers the whole record: one bad field must keep every other field from being taken too.
    EXPECT_EQ(Ini, before);
    EXPECT_TRUE(host_.calls.empty());
    EXPECT_TRUE(host_.played.empty());
    if (c.control) {
      // The user can correct the text only if it was neither cut nor changed to "?".
      EXPECT_EQ(TextOf(*win, c.control), typed);
    }
    // Looks at the disk itself, since a package made under a converted name such as "Юг ?" would
    // show up here as a third folder.
    std::vector<std::string> packages;
    for (const auto& entry : fs::directory_iterator(ProgramFolder() / "Data"))
      packages.push_back(entry.path().filename().string());
    std::sort(packages.begin(), packages.end());
    EXPECT_EQ(packages, (std::vector<std::string>{"Default", "North"}));
    // The refused OK left the dialog open, so it is closed before the next row.
    win->reject();
  }
}

TEST_F(OptionsWinTest, DayStartOutsideTheDayIsRefusedAndNothingIsTaken) {
  // Hours and minutes are checked separately: 24 and 25 are too many hours, 60 and 99 too many
  // minutes, and each part is tried once with a minus sign.
  for (const char* typed : {"24:00", "25:99", "12:60", "-1:00", "7:-5"}) {
    DefaultIni();
    const TIni before = Ini;
    auto win = Open();
    Child<QLineEdit>(win.get(), "eNewDay")->setText(QString::fromUtf8(typed));
    // A valid change next to the bad one: it shows that the check comes before any field is
    // written to Ini.
    Child<QCheckBox>(win.get(), "cbGridLines")->setChecked(false);
    plat::ScopedMessageAnswers answers;
    EXPECT_FALSE(win->bOKClick()) << typed;
    ASSERT_EQ(answers.Requests().size(), 1u) << typed;
    EXPECT_EQ(answers.Requests()[0].caption, QStringLiteral("Ошибка"));
    EXPECT_EQ(Ini, before) << typed;
    EXPECT_TRUE(host_.calls.empty()) << typed;
  }
}

TEST_F(OptionsWinTest, DefaultsResetTheRecordKeepMoreRemindAndStoreNothing) {
  Ini = Unusual();
  // Set after Unusual() because this field has no part in that record; it has to survive the
  // reset.
  Ini.MoreRemind = true;
  // Puts the unusual record into the store, so that the store and the memory can be told apart
  // after OK.
  WriteIni();
  auto win = Open();
  win->show();
  auto* pages = Child<QTabWidget>(win.get(), "pcOptions");
  Child<QCheckBox>(win.get(), "cbDefault")->setChecked(true);
  // isHidden() tells whether the pages themselves were hidden, whatever the state of the window
  // around them.
  EXPECT_TRUE(pages->isHidden());
  Child<QCheckBox>(win.get(), "cbDefault")->setChecked(false);
  EXPECT_FALSE(pages->isHidden());
  Child<QCheckBox>(win.get(), "cbDefault")->setChecked(true);
  Ok(*win);
  EXPECT_EQ(Ini.Refresh, 5);
  EXPECT_TRUE(Ini.GridLines);
  EXPECT_TRUE(Ini.MoreRemind);
  EXPECT_TRUE(host_.calls.empty());  // the package stays Default: nothing to re-read
  // Reads the store again: Refresh goes from the default 5 in memory back to the stored 12, so OK
  // with this box checked wrote nothing.
  ReadIni();
  EXPECT_EQ(Ini.Refresh, 12);
}

TEST_F(OptionsWinTest, DefaultsFromAnotherPackageBringTheMainWindowBackToDefault) {
  fs::create_directories(ProgramFolder() / "Data" / "South");
  Ini.DirOfData = "Data\\South\\";
  auto win = Open();
  Child<QCheckBox>(win.get(), "cbDefault")->setChecked(true);
  Ok(*win);
  // The old package is left while Ini still names South, and Default is read after the change. No
  // styles, view or timer calls are made on this path.
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"Leave Data\\South\\", "Read Data\\Default\\"}));
}

TEST_F(OptionsWinTest, FavouriteColoursFromTheDialogAndThePanelMenu) {
  auto win = Open();
  // Answers are used up in turn: the first double click gets a colour, the second gets nullopt,
  // which stands for Cancel.
  plat::ScopedColorDialogAnswers colours({QColor(0x11, 0x22, 0x33), std::nullopt});
  win->clColorDblClick(1);
  // TColor has blue in the high byte and red in the low one, so red 0x11, green 0x22 and blue 0x33
  // become 0x332211.
  EXPECT_EQ(win->LevelColor(1), 0x332211);
  EXPECT_TRUE(win->IsChange());
  win->clColorDblClick(1);  // cancelled: the colour stays
  EXPECT_EQ(win->LevelColor(1), 0x332211);
  ASSERT_EQ(colours.Requests().size(), 2u);
  EXPECT_TRUE(colours.Requests()[0].fullOpen);
  // The menu is shared by the three colour panels, so its commands need to be told which level
  // they act on.
  win->SetPopupLevel(2);
  Child<QAction>(win.get(), "mPDefault")->trigger();
  EXPECT_EQ(win->LevelColor(2), clWindow);
  Child<QAction>(win.get(), "mPStdColor")->trigger();
  // The standard colour belongs to the level and differs from clWindow, which the command before
  // it has just set.
  EXPECT_EQ(win->LevelColor(2), 0xFFCCFF);
  // Until now the colours lived in the dialog alone, read through LevelColor; OK copies them to
  // Ini.
  Ok(*win);
  EXPECT_EQ(Ini.FavoritInfo[1].Color, 0x332211);
  EXPECT_EQ(Ini.FavoritInfo[2].Color, 0xFFCCFF);
}

TEST_F(OptionsWinTest, DependentControlsFollowTheirCheckBoxes) {
  auto win = Open();
  struct Case {
    const char* box;
    std::vector<const char*> dependent;
  } const cases[] = {
      {"cbLongTitle", {"lLenTitle", "udLenTitle"}},
      {"cbRemindSound", {"feRemindSound", "sbRemindTestSound", "lRemindLoop", "lRemindLoopAfter", "udRemindLoop"}},
      {"cbAutoLoadData",
       {"lWeekDay", "cbWeekDay", "lTimeLoad", "dtTimeLoad", "rbLoadCurWeek", "rbLoadNextWeek", "lAutoLoadAction",
        "cbAutoLoadAction"}},
  };
  for (const Case& c : cases) {
    // Setting a box to the state it already has sends no signal, so the first step may do nothing.
    // The third makes sure that switching on is tested from off.
    for (bool on : {true, false, true}) {
      Child<QCheckBox>(win.get(), c.box)->setChecked(on);
      for (const char* name : c.dependent) EXPECT_EQ(Child<QWidget>(win.get(), name)->isEnabled(), on) << name;
    }
  }
}

TEST_F(OptionsWinTest, SoundTestPlaysTheFileRelativeToTheProgramFolder) {
  ProgramDir = (ProgramFolder() / "").string();
  auto win = Open();
  Child<QLineEdit>(win.get(), "feRemindSound")->setText(QString::fromStdString(ProgramDir + "Sounds/bell.wav"));
  win->sbRemindTestSoundClick();
  EXPECT_EQ(host_.played, "Sounds/bell.wav");
  // The shortened path is written back to the field as well, so the user sees what will be stored.
  EXPECT_EQ(Child<QLineEdit>(win.get(), "feRemindSound")->text(), QStringLiteral("Sounds/bell.wav"));
}

TEST_F(OptionsWinTest, UpdateHostsComeFromHostsListInFileOrder) {
  ProgramDir = (ProgramFolder() / "").string();
  // The entries are sorted neither by key nor by value, so any sorting would show. The empty value
  // keeps its place, which makes three entries.
  WriteText("hosts.lst", "[Hosts]\nzz=http://b.example.org/\naa=\nmm=http://a.example.org/\n");
  Ini.UpdateHost = "http://own.example.org/";
  auto win = Open();
  auto* box = Child<QComboBox>(win.get(), "eUpdateHost");
  ASSERT_EQ(box->count(), 3);
  EXPECT_EQ(box->itemText(0), QStringLiteral("http://b.example.org/"));
  EXPECT_EQ(box->itemText(1), QString());
  EXPECT_EQ(box->itemText(2), QStringLiteral("http://a.example.org/"));
  // An address of the user's own is shown although the list does not have it, and it is not added
  // there: the count above stays at 3.
  EXPECT_EQ(box->currentText(), QStringLiteral("http://own.example.org/"));
}

// ---- Packages ------------------------------------------------------------------------------

TEST_F(OptionsWinTest, PackageSelectedIgnoringCaseAndOkWithItIsNoChange) {
  fs::create_directories(ProgramFolder() / "Data" / "South");
  // The same package as South in different letter case, which settings may hold; comparing the
  // texts exactly would take it for another package.
  Ini.DirOfData = "data\\SOUTH\\";
  auto win = Open();
  EXPECT_EQ(Child<QComboBox>(win.get(), "lbCity")->currentText(), QStringLiteral("South"));
  Ok(*win);
  // The setting keeps its own spelling and is not rewritten to the folder's.
  EXPECT_EQ(Ini.DirOfData, "data\\SOUTH\\");
  // rfind with position 0 matches only at the start, so it gives 0 for a call that begins with
  // "Leave" and npos for the others.
  for (const std::string& call : host_.calls) EXPECT_NE(call.rfind("Leave", 0), 0u) << call;
}

TEST_F(OptionsWinTest, ChoosingAnotherPackageLeavesTheOldOneFirstAndReadsTheNewOneLast) {
  fs::create_directories(ProgramFolder() / "Data" / "South");
  auto win = Open();
  Child<QComboBox>(win.get(), "lbCity")->setCurrentText(QStringLiteral("South"));
  Child<QCheckBox>(win.get(), "cbTypes")->setChecked(false);  // no refresh: the package changes
  Ok(*win);
  EXPECT_EQ(Ini.DirOfData, "Data\\South\\");
  // Leave comes while Ini still names Default, so the window's state goes to the package it
  // belongs to. Reading comes last, when styles and view are already set, and it makes a separate
  // Refresh needless.
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"Leave Data\\Default\\", "Styles", "View", "Timers 300000 5000",
                                                   "Read Data\\South\\"}));
}

// «Модули пакета...» is offered for the chosen package while a module it brings does not load
// (never answered, or refused), wherever below its folder it lies; it asks about just those,
// over the dialog, tells the main window whose they are (the current package as DirOfData
// names it), and once they are allowed there is nothing left to ask.
TEST_F(OptionsWinTest, ThePackagesModulesThatDoNotLoadAreAskedAboutAgain) {
  // The remembered answer each file starts with; kUnasked means that nothing is remembered for it.
  enum TAnswer { kUnasked, kAllowed, kRefused };
  struct TFile {
    const char* name;
    TAnswer answer;
  };
  // Default is not offered even though its modules were never answered. A further ending, as in
  // "lib.vdl.bak" or "conv.vdc~", means the file is no module.
  const struct {
    const char* package;
    std::vector<TFile> files;
    std::vector<const char*> asked;  // empty: the button is not offered
  } cases[] = {
      {"Default", {{"own.vdl", kUnasked}, {"own.vdc", kUnasked}}, {}},
      {"Empty", {}, {}},
      {"Kept", {{"lib.vdl", kAllowed}, {"conv.vdc", kAllowed}}, {}},
      {"Copies", {{"lib.vdl.bak", kUnasked}, {"conv.vdc~", kUnasked}}, {}},
      {"Fresh", {{"sub/conv.vdc", kUnasked}, {"lib.vdl", kAllowed}}, {"sub/conv.vdc"}},
      {"Refused", {{"lib.vdl", kRefused}, {"conv.vdc", kAllowed}, {"new.vdc", kUnasked}}, {"lib.vdl", "new.vdc"}},
  };
  for (const auto& c : cases) {
    WriteText(std::string("Data/") + c.package + "/channel.chl", "");
    for (const TFile& file : c.files) {
      const std::string rel = std::string("Data/") + c.package + "/" + file.name;
      // Each file contains its own name, so Kept, Fresh and Refused hold a lib.vdl with equal name
      // and contents but different answers. An answer must therefore not pass from one package to
      // another.
      WriteText(rel, file.name);
      if (file.answer != kUnasked) {
        ASSERT_TRUE(RememberModule(FileIdentityOf(ProgramFolder() / rel), file.answer == kAllowed));
      }
    }
  }
  // The current package, named as the settings have it.
  Ini.DirOfData = "data\\refused\\";
  auto win = Open();
  auto* city = Child<QComboBox>(win.get(), "lbCity");
  auto* modules = Child<QPushButton>(win.get(), "bPacketModules");
  EXPECT_EQ(city->currentText(), QStringLiteral("Refused"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.package);
    // The choice in the list alone updates the button; neither OK nor a change of Ini is needed.
    city->setCurrentText(QString::fromLatin1(c.package));
    EXPECT_EQ(modules->isEnabled(), !c.asked.empty());
    if (c.asked.empty()) continue;
    host_.calls.clear();
    modules->click();
    // The click has returned and the question is still open, so it does not block as the message
    // boxes do. It is found through ModuleQuestions().
    ASSERT_EQ(ModuleQuestions().size(), 1u);
    TModuleAskWin* question = ModuleQuestions()[0];
    EXPECT_EQ(question->parentWidget(), win.get());
    EXPECT_EQ(question->Modules().size(), c.asked.size());
    for (const char* name : c.asked) EXPECT_TRUE(question->Question().contains(QLatin1String(name))) << name;
    // For the current package the text from Ini is passed on as it is, small letters included; for
    // the others it is built from the folder's name.
    const std::string dir = std::string(c.package) == "Refused" ? "data\\refused\\" : std::string("Data\\") + c.package + "\\";
    EXPECT_EQ(host_.calls, std::vector<std::string>{"Follow " + dir});
    Child<QPushButton>(question, "bYes")->click();
    // A window deleted later stays until a DeferredDelete event is delivered, which no event loop
    // does here. Sending it now removes the question, so the next row again finds exactly one.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(modules->isEnabled());
    // Checks every file of the package: those just asked about now load, the refused one included,
    // and those allowed earlier still do.
    for (const TFile& file : c.files)
      EXPECT_EQ(CheckModule(ProgramFolder() / "Data" / c.package / file.name).Use, TModuleUse::Load) << file.name;
  }
}

TEST_F(OptionsWinTest, AddTrimsTheNameSelectsItAndRefusesTakenOrInvalidNames) {
  auto win = Open();
  auto* list = Child<QComboBox>(win.get(), "lbCity");
  {
    plat::ScopedInputAnswers input({QStringLiteral("  Восток  ")});
    Child<QAction>(win.get(), "pmPAdd")->trigger();
    ASSERT_EQ(input.Requests().size(), 1u);
    EXPECT_EQ(input.Requests()[0].caption, QStringLiteral("Новый пакет"));
    EXPECT_EQ(input.Requests()[0].prompt, QStringLiteral("Введите название пакета данных:"));
  }
  EXPECT_TRUE(fs::is_directory(ProgramFolder() / "Data" / "Восток"));
  EXPECT_EQ(list->currentText(), QStringLiteral("Восток"));
  // Delete is not offered for Default, so its being enabled shows that the menu followed the
  // selection to the new package.
  EXPECT_TRUE(Child<QAction>(win.get(), "pmPDel")->isEnabled());
  EXPECT_EQ(Ini.DirOfData, "Data\\Default\\");  // adding changes no package

  // The first is the package just added, in small letters; the others break the name rules. All
  // four get the same message.
  for (const char* typed : {"восток", "../escape", ".hidden", "a:b"}) {
    plat::ScopedInputAnswers input({QString::fromUtf8(typed)});
    plat::ScopedMessageAnswers answers;
    Child<QAction>(win.get(), "pmPAdd")->trigger();
    ASSERT_EQ(answers.Requests().size(), 1u) << typed;
    EXPECT_EQ(answers.Requests()[0].text, QStringLiteral("Ошибка создания нового пакета данных!"));
    EXPECT_EQ(list->count(), 2) << typed;
  }
  // Joined to Data/, "../escape" would have been created here.
  EXPECT_FALSE(fs::exists(ProgramFolder() / "escape"));
  {
    // Two answers for the two triggers below, used in turn.
    plat::ScopedInputAnswers input({QStringLiteral("   "), std::nullopt});
    Child<QAction>(win.get(), "pmPAdd")->trigger();  // blanks: nothing
    Child<QAction>(win.get(), "pmPAdd")->trigger();  // cancelled: nothing
  }
  EXPECT_EQ(list->count(), 2);
}

TEST_F(OptionsWinTest, DeleteAsksForAFullPackageAndSelectsTheEntryBefore) {
  fs::create_directories(ProgramFolder() / "Data" / "Empty");
  WriteText("Data/Zfull/channel.chl", "Первый = ch1.vdg\n");
  auto win = Open();
  auto* list = Child<QComboBox>(win.get(), "lbCity");
  // Sorted as Default, Empty, Zfull; the selections expected below follow from these places.
  ASSERT_EQ(list->count(), 3);

  list->setCurrentText(QStringLiteral("Zfull"));
  {
    // The question appears because the package holds a file. With No, the file and the list entry
    // must stay.
    plat::ScopedMessageAnswers answers({plat::IDNO});
    Child<QAction>(win.get(), "pmPDel")->trigger();
    ASSERT_EQ(answers.Requests().size(), 1u);
    EXPECT_EQ(answers.Requests()[0].text, QStringLiteral("Пакет данных не пустой! Вы действительно хотите его удалить?"));
  }
  EXPECT_TRUE(fs::exists(ProgramFolder() / "Data" / "Zfull" / "channel.chl"));
  {
    plat::ScopedMessageAnswers answers({plat::IDYES});
    Child<QAction>(win.get(), "pmPDel")->trigger();
  }
  EXPECT_FALSE(fs::exists(ProgramFolder() / "Data" / "Zfull"));
  EXPECT_EQ(list->count(), 2);
  EXPECT_EQ(list->currentText(), QStringLiteral("Empty"));  // the last entry went: the one before

  {
    // No answer is prepared, since none may be asked for; the object is here to show that no
    // question came up.
    plat::ScopedMessageAnswers answers;  // an empty package goes without a question
    Child<QAction>(win.get(), "pmPDel")->trigger();
    EXPECT_TRUE(answers.Requests().empty());
  }
  EXPECT_FALSE(fs::exists(ProgramFolder() / "Data" / "Empty"));
  // Empty was the last of the two remaining entries, so the selection moves back to index 0.
  EXPECT_EQ(list->currentText(), QStringLiteral("Default"));
  EXPECT_FALSE(Child<QAction>(win.get(), "pmPDel")->isEnabled());
  EXPECT_FALSE(Child<QAction>(win.get(), "pmPRename")->isEnabled());
  EXPECT_TRUE(host_.calls.empty());  // the current package was never touched
}

TEST_F(OptionsWinTest, DeletingOrRenamingTheCurrentPackageBringsTheMainWindowToDefault) {
  struct Case {
    const char* what;
    const char* action;
    // Stays empty for the delete row, which asks for no name.
    std::optional<QString> typed;
    // A deleted package is not left first, as nothing of it is kept. A renamed one is, while Ini
    // still names North, so that what the window saves there moves with the folder.
    std::vector<std::string> calls;
  } const cases[] = {
      {"delete", "pmPDel", std::nullopt, {"Read Data\\Default\\"}},
      {"rename", "pmPRename", QStringLiteral("Renamed"), {"Leave Data\\North\\", "Read Data\\Default\\"}},
  };
  for (const Case& c : cases) {
    // Frees the new name for the rename row. North is written again below because the delete row
    // has removed it.
    fs::remove_all(ProgramFolder() / "Data" / "Renamed");
    WriteText("Data/North/channel.chl", "Первый = ch1.vdg\n");
    Ini.DirOfData = "Data\\North\\";
    host_.calls.clear();
    auto win = Open();
    plat::ScopedInputAnswers input({c.typed});
    plat::ScopedMessageAnswers answers({plat::IDYES});
    Child<QAction>(win.get(), c.action)->trigger();
    // Changed by the menu command itself, before OK or Cancel is pressed.
    EXPECT_EQ(Ini.DirOfData, "Data\\Default\\") << c.what;
    EXPECT_EQ(host_.calls, c.calls) << c.what;
    // Cancel keeps the fall-back: the package it named is gone.
    Child<QPushButton>(win.get(), "bCancel")->click();
    EXPECT_EQ(Ini.DirOfData, "Data\\Default\\") << c.what;
  }
  EXPECT_EQ(ReadText("Data/Renamed/channel.chl"), "Первый = ch1.vdg\n");
}

TEST_F(OptionsWinTest, RenameOntoAnotherPackageIsRefusedAndBothKeepTheirFiles) {
  WriteText("Data/North/channel.chl", "Первый = ch1.vdg\n");
  WriteText("Data/South/channel.chl", "Второй = ch2.vdg\n");
  auto win = Open();
  auto* list = Child<QComboBox>(win.get(), "lbCity");
  list->setCurrentText(QStringLiteral("North"));
  // Two names taken in other letter case, Default's among them, and one that is not a valid name.
  for (const char* typed : {"south", "DEFAULT", "x/y"}) {
    plat::ScopedInputAnswers input({QString::fromUtf8(typed)});
    plat::ScopedMessageAnswers answers;
    Child<QAction>(win.get(), "pmPRename")->trigger();
    ASSERT_EQ(input.Requests().size(), 1u);
    EXPECT_EQ(input.Requests()[0].caption, QStringLiteral("Переименовать пакет"));
    // The box opens with the present name. Finding "North" in each round also shows that a refusal
    // leaves the selection where it was.
    EXPECT_EQ(input.Requests()[0].value, QStringLiteral("North"));
    EXPECT_EQ(answers.Requests().size(), 1u) << typed;
  }
  EXPECT_EQ(ReadText("Data/North/channel.chl"), "Первый = ch1.vdg\n");
  EXPECT_EQ(ReadText("Data/South/channel.chl"), "Второй = ch2.vdg\n");
  {
    // The same name in capitals is no clash with itself, so the folder really is renamed and the
    // old spelling is gone from the disk.
    plat::ScopedInputAnswers input({QStringLiteral("NORTH")});  // letter case only
    Child<QAction>(win.get(), "pmPRename")->trigger();
  }
  EXPECT_EQ(list->currentText(), QStringLiteral("NORTH"));
  EXPECT_EQ(ReadText("Data/NORTH/channel.chl"), "Первый = ch1.vdg\n");
  EXPECT_FALSE(fs::exists(ProgramFolder() / "Data" / "North"));
}

TEST_F(OptionsWinTest, OpensAtASizeThatFitsItsCaptions) {
  auto win = Open();
  ShowForFit(*win);
  for (int page = 0; page < 5; ++page) {
    // Each page is brought to the front and left to settle before measuring, since a page that has
    // not been shown may not have its final layout.
    Child<QTabWidget>(win.get(), "pcOptions")->setCurrentIndex(page);
    SettleWindows();
    EXPECT_EQ(FitFaults(*win), std::vector<std::string>{}) << "page " << page;
  }
  // Pictures are saved only when this variable names a folder; a normal run writes none.
  if (const char* out = std::getenv("VIDORRA_SCREENSHOT_DIR")) {
    for (int page = 0; page < 5; ++page) {
      Child<QTabWidget>(win.get(), "pcOptions")->setCurrentIndex(page);
      SettleWindows();
      win->grab().save(QString::fromLocal8Bit(out) + QStringLiteral("/options-%1.png").arg(page));
    }
  }
}

namespace {

// Where two pictures of one size differ, as the rectangle around those pixels.
QRect ChangedPixels(const QImage& a, const QImage& b) {
  // Starts as a null rectangle, and joining it with another gives just the other. It stays empty
  // when the pictures are equal, which the test below checks for. Both pictures must have the same
  // size, since a sets the limits for reading b.
  QRect changed;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) changed |= QRect(x, y, 1, 1);
  return changed;
}

}  // namespace

// The package button's "..." and the arrow that says it opens a menu are drawn apart: what
// the caption adds to the button and what the menu adds lie at least a blank's width apart.
TEST_F(OptionsWinTest, PackageButtonKeepsItsCaptionClearOfItsMenuArrow) {
  auto win = Open();
  ShowForFit(*win);
  auto* button = Child<QToolButton>(win.get(), "tbPacket");
  QMenu* menu = button->menu();
  ASSERT_NE(menu, nullptr);
  const QString caption = button->text();
  // Three pictures are taken: complete, without the caption, and without caption and menu. The
  // first two differ by the caption, the last two by the arrow, so each part is found without
  // knowing how the style draws it.
  const QImage whole = button->grab().toImage();
  button->setText(QString());
  const QImage noCaption = button->grab().toImage();
  // Without a menu, and not drawn as one that has a part for it, the button is plain.
  const QToolButton::ToolButtonPopupMode mode = button->popupMode();
  button->setMenu(nullptr);
  button->setPopupMode(QToolButton::DelayedPopup);
  const QImage plain = button->grab().toImage();
  // The button gets its mode, menu and caption back, because the click at the end has to open the
  // real menu.
  button->setPopupMode(mode);
  button->setMenu(menu);
  button->setText(caption);
  const QRect text = ChangedPixels(whole, noCaption);
  const QRect arrow = ChangedPixels(noCaption, plain);
  // An empty rectangle intersects nothing, so without these two checks a missing caption or arrow
  // would pass as well separated.
  ASSERT_FALSE(text.isEmpty());
  ASSERT_FALSE(arrow.isEmpty());
  // At least a blank apart, so that the two do not read as one sign.
  const int blank = button->fontMetrics().horizontalAdvance(QLatin1Char(' '));
  // The caption's rectangle is widened by a blank on both sides and by one pixel above and below.
  // With a blank of 4, a caption covering x 10 to 19 is tested as 6 to 23, so an arrow starting at
  // 22 fails and one at 24 passes.
  EXPECT_FALSE(text.adjusted(-blank, -1, blank, 1).intersects(arrow))
      << "caption " << text.x() << "," << text.y() << " " << text.width() << "x" << text.height() << ", arrow " << arrow.x()
      << "," << arrow.y() << " " << arrow.width() << "x" << arrow.height();
  // The caption's part opens the menu as the arrow does.
  bool opened = false;
  // Queued before the click, since an open menu holds up the code that opened it. The address is
  // compared so that some other menu would not count, and closing it lets click() return.
  AnswerNext<QMenu>([&](QMenu& shown) {
    opened = &shown == menu;
    shown.close();
  });
  button->click();
  EXPECT_TRUE(opened);
}
