// The reminder road in the real main window on a set clock: reminders made from a programme
// and in the editor fire at their minute, favourite programmes raise their alerts ahead, the
// alert window queues, puts off and closes alerts, and the list window, its file and the
// main menu stay in step with all of it.
#include <QAction>
#include <QGroupBox>
#include <QImage>
#include <QScreen>
#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>

#include "AlertRemWin.h"
#include "AtDpi.h"
#include "ItRemindWin.h"
#include "LaunchAskWin.h"
#include "LaunchPermits.h"
#include "MainWindowTest.h"
#include "MessageBox.h"
#include "Paths.h"
#include "ProgramEntry.h"
#include "Registry.h"
#include "ReminderHooks.h"
#include "RemindWin.h"
#include "Resources.h"
#include "Settings.h"
#include "Shell.h"
#include "TempDir.h"
#include "TextFile.h"
#include "VirtualDisplay.h"
#include "WavePlayer.h"
#include "WidgetFit.h"
#include "WindowManager.h"

namespace fs = std::filesystem;

namespace {

TDateTime AtSecond(int day, int hour, int minute, int second = 0) {
  return plat::EncodeDate(2024, 3, day) + plat::EncodeTime(hour, minute, second);
}

std::unique_ptr<TReminder> MakeReminder(int kind, TDateTime moment, std::string_view text, int dayOfWeek = 0) {
  auto r = std::make_unique<TReminder>();
  r->FKind = kind;
  r->FDate = plat::DatePart(moment);
  r->FTime = plat::TimePart(moment);
  r->FDayOfWeek = dayOfWeek;
  r->FText = W(text);
  r->FFavorite = -1;
  return r;
}

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// How many of the recorded launches carry the argument.
int LaunchesWith(const plat::ScopedShellRecorder& shell, const char* arg) {
  int n = 0;
  for (const plat::ShellCall& call : shell.Calls()) n += call.args.contains(QString::fromUtf8(arg)) ? 1 : 0;
  return n;
}

// The pixels of a shown line box's text that it cannot show: with the cursor at the end the
// box scrolls its text by what does not fit (it settles the scroll when it paints).
int HiddenPixels(QLineEdit* box) {
  const auto cursorX = [box] {
    box->repaint();
    return qRound(box->inputMethodQuery(Qt::ImCursorRectangle).toRectF().center().x());
  };
  box->home(false);
  const int start = cursorX();
  box->end(false);
  const int end = cursorX();
  return box->fontMetrics().horizontalAdvance(box->text()) - (end - start);
}

}  // namespace

class ReminderWindowsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    WriteText("Data/Default/channel.chl",
              ";Channels List\n;Vidorra 2.1\n;(c) test\n\nПервый = ch1.vdg\nВторой = ch2.vdg\n");
    WriteText("Data/Default/favorit.fvl",
              ";Favorites List\n;Vidorra 2.1\n;(c) test\n\nNormal = \nGood = Матч\nCool = \n");
    WriteText("Data/Default/11.03.2024/ch1.vdg",
              "[13.03.2024]\n11:00=Утро\n13:00=Матч дня\n23:30=***\n00:02=Ночной матч\n"
              "[14.03.2024]\n13:00=Завтрашний матч\n");
    WriteText("Data/Default/11.03.2024/ch2.vdg", "[13.03.2024]\n14:00=Погода\n");
    Place(fs::path(VIDORRA_PROGRAM_DIR) / "Sounds" / "Reminder.wav", "Sounds/Reminder.wav");
  }
  void TearDown() override {
    delete AlertRemWin;
    AlertRemWin = nullptr;
    MainWindowTest::TearDown();
  }

  // The main window and the windows start-up makes after it.
  std::unique_ptr<TMainWin> Start() {
    auto win = NewMainWin();
    NewOtherWindows();
    AlertRemWin = new TAlertRemWin();
    return win;
  }
  void TickAt(TMainWin& win, TDateTime moment) {
    clock_.Set(moment);
    win.tRemindTimer();
  }
  static std::vector<std::string> ListTexts() {
    std::vector<std::string> texts;
    for (int i = 0; i < RemindWin->List().Count(); ++i) texts.push_back(U8(RemindWin->List().Item(i).FText));
    return texts;
  }
  // An executable script of the program folder that does nothing.
  void MakeTool(const char* rel) const {
    const fs::path file = ProgramFolder() / rel;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "#!/bin/sh\n";
    fs::permissions(file, fs::perms::owner_all);
  }
  static std::string Shown() { return Child<QPlainTextEdit>(AlertRemWin, "mText")->toPlainText().toStdString(); }
  static QString OkCaption() { return Child<QPushButton>(AlertRemWin, "bOK")->text(); }
  static int RowOfText(const char* utf8) {
    auto* lv = Child<QTableWidget>(RemindWin, "lvRemind");
    for (int row = 0; row < lv->rowCount(); ++row)
      if (lv->item(row, 3) && lv->item(row, 3)->text() == Q(utf8)) return row;
    return -1;
  }

  // The editor opened in the bottom right corner of the screen, without its sound and launch
  // rows, stays whole on the screen, title bar and frame included, when "Больше" shows them.
  void CheckEditorGrowing(TMainWin& win) {
    struct TFontBack {
      QFont font = QApplication::font();
      ~TFontBack() { QApplication::setFont(font); }
    } const restore;
    ApplyProgramFont();
    Ini.MoreRemind = false;
    bool opened = false;
    AnswerNext<TItRemindWin>([&](TItRemindWin& editor) {
      opened = true;
      SettleWindows();
      const QRect room = editor.screen()->availableGeometry();
      const QRect frame = editor.frameGeometry();
      editor.move(room.right() - frame.width() + 1, room.bottom() - frame.height() + 1);
      SettleWindows();
      EXPECT_TRUE(room.contains(editor.frameGeometry())) << "placed at " << editor.frameGeometry().y();
      const int before = editor.height();
      Child<QToolButton>(&editor, "tbMore")->click();
      SettleWindows();
      EXPECT_TRUE(Child<QCheckBox>(&editor, "cbLaunch")->isVisible());
      EXPECT_GT(editor.height(), before);
      const QRect grown = editor.frameGeometry();
      EXPECT_TRUE(room.contains(grown)) << grown.width() << "x" << grown.height() << " at " << grown.x() << ","
                                        << grown.y() << " on a screen of " << room.width() << "x" << room.height();
      if (const char* shots = std::getenv("VIDORRA_SCREENSHOT_DIR"))
        editor.screen()->grabWindow(0).save(QStringLiteral("%1/reminders-editor-more-%2dpi.png")
                                                .arg(QString::fromUtf8(shots))
                                                .arg(qRound(editor.screen()->logicalDotsPerInch() *
                                                            editor.screen()->devicePixelRatio())));
      Child<QPushButton>(&editor, "bCancel")->click();
    });
    Child<QAction>(&win, "mRemindAdd")->trigger();
    EXPECT_TRUE(opened);
  }

  // The editor as the main window's menu opens it: over the main window, or where it was
  // left, with the whole of its text box to be seen.
  void CheckEditorOpening(TMainWin& win) {
    // In the program's own font, which is narrower than the tests' and so fits less.
    struct TFontBack {
      QFont font = QApplication::font();
      ~TFontBack() { QApplication::setFont(font); }
    } const restore;
    ApplyProgramFont();
    const QPoint mainCentre = win.frameGeometry().center();
    bool opened = false;
    AnswerNext<TItRemindWin>([&](TItRemindWin& editor) {
      opened = true;
      const QPoint centre = editor.frameGeometry().center();
      EXPECT_LE(std::abs(centre.x() - mainCentre.x()), 20) << centre.x() << " " << mainCentre.x();
      EXPECT_LE(std::abs(centre.y() - mainCentre.y()), 50) << centre.y() << " " << mainCentre.y();

      auto* box = Child<QGroupBox>(&editor, "gbText");
      auto* text = Child<QPlainTextEdit>(&editor, "mText");
      EXPECT_TRUE(box->contentsRect().contains(text->geometry())) << text->geometry().bottom();
      EXPECT_TRUE(editor.rect().contains(box->geometry()));
      // The text box's lower frame line is drawn: darker than the inside of the box.
      const QImage shot = editor.grab().toImage();
      const qreal ratio = shot.devicePixelRatio();
      const QPoint bottom = text->mapTo(&editor, QPoint(text->width() / 2, text->height() - 1));
      int edge = 255;
      for (int y = int(bottom.y() * ratio); y < int((bottom.y() + 1) * ratio + 0.99); ++y)
        edge = std::min(edge, shot.pixelColor(int(bottom.x() * ratio), y).lightness());
      const int inside = shot.pixelColor(int(bottom.x() * ratio), int((bottom.y() - 4) * ratio)).lightness();
      EXPECT_LT(edge, inside - 20) << "the lower edge of the text box is not drawn";
      if (const char* shots = std::getenv("VIDORRA_SCREENSHOT_DIR"))
        shot.save(QStringLiteral("%1/reminders-editor-%2dpi.png")
                      .arg(QString::fromUtf8(shots))
                      .arg(qRound(editor.screen()->logicalDotsPerInch() * ratio)));
      CheckEditorShowsWholeTexts(editor);
      Child<QPushButton>(&editor, "bCancel")->click();
    });
    Child<QAction>(&win, "mRemindAdd")->trigger();
    EXPECT_TRUE(opened);

    // Where it was left.
    WriteText("Data/Default/desktop.cfg", "[ReminderItem]\nLeft=60\nTop=70\n");
    AnswerNext<TItRemindWin>([&](TItRemindWin& editor) {
      EXPECT_EQ(editor.geometry().topLeft(), QPoint(60, 70));
      Child<QPushButton>(&editor, "bCancel")->click();
    });
    Child<QAction>(&win, "mRemindAdd")->trigger();
  }

  // Every date of a year shows whole in the date box (the longest ones name Sunday and
  // September), and a long program path whole in the launch box.
  void CheckEditorShowsWholeTexts(TItRemindWin& editor) const {
    auto* date = Child<QDateEdit>(&editor, "dtDate");
    auto* dateText = date->findChild<QLineEdit*>();
    ASSERT_NE(dateText, nullptr);
    // The date box keeps its text box's cursor in the part of the date being edited, so
    // its room is measured: the frameless text box less its margins and the 2 pixels a line
    // box keeps on each side.
    const QMargins margins = dateText->textMargins();
    const int room = dateText->contentsRect().width() - margins.left() - margins.right() - 4;
    int widest = 0;
    QString widestText;
    for (QDate day(2026, 1, 1); day.year() == 2026; day = day.addDays(1)) {
      date->setDate(day);
      if (const int width = dateText->fontMetrics().horizontalAdvance(dateText->text()); width > widest) {
        widest = width;
        widestText = dateText->text();
      }
    }
    EXPECT_LE(widest, room) << widestText.toStdString();

    editor.More(true);
    auto* launch = Child<QLineEdit>(&editor, "feLaunch");
    launch->setText(Q("Программы/Запись эфира/record-evening-news.sh - --channel 5 --minutes 90"));
    QApplication::processEvents();
    EXPECT_LE(HiddenPixels(launch), 1) << launch->width();
    EXPECT_TRUE(editor.rect().contains(launch->geometry()));
    EXPECT_TRUE(editor.screen()->availableGeometry().contains(editor.frameGeometry())) << editor.width();
    if (const char* shots = std::getenv("VIDORRA_SCREENSHOT_DIR"))
      editor.grab().save(QStringLiteral("%1/reminders-editor-launch-%2dpi.png")
                             .arg(QString::fromUtf8(shots))
                             .arg(qRound(editor.screen()->logicalDotsPerInch() * editor.devicePixelRatio())));
  }

  plat::RecordingWavePlayer player_;
  plat::ScopedWavePlayer scopedPlayer_{player_};
};

TEST_F(ReminderWindowsTest, ReminderFromAProgrammeFiresOnceAndItsClosedAlertLeavesListAndFile) {
  auto win = Start();
  const int row = RowOf(*win, "Погода");
  ASSERT_GE(row, 0);
  win->SelectRow(row);
  QAction* ctrlR = Child<QAction>(win.get(), "mRemindAddData");
  EXPECT_EQ(ctrlR->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
  ASSERT_TRUE(ctrlR->isEnabled());
  bool answered = false;
  AnswerNext<TItRemindWin>([&](TItRemindWin& editor) {
    answered = true;
    EXPECT_EQ(Child<QPlainTextEdit>(&editor, "mText")->toPlainText(),
              Q("Через 5 мин на канале \"Второй\" начнется телепередача \"Погода\""));
    EXPECT_EQ(Child<QComboBox>(&editor, "cbTime")->currentText(), Q("13:55"));
    EXPECT_EQ(Child<QDateEdit>(&editor, "dtDate")->date(), QDate(2024, 3, 13));
    EXPECT_TRUE(Child<QRadioButton>(&editor, "rbOne")->isChecked());
    Child<QPushButton>(&editor, "bOK")->click();
  });
  ctrlR->trigger();
  ASSERT_TRUE(answered);
  ASSERT_EQ(RemindWin->List().Count(), 1);
  EXPECT_NE(ReadText("Data/Default/reminder.rml").find("Time=13:55\nDate=13.03.2024"), std::string::npos);
  // The main menu lists it.
  auto* reminds = Child<QMenu>(win.get(), "mReminds");
  ASSERT_EQ(reminds->actions().size(), 1);
  EXPECT_TRUE(reminds->menuAction()->isVisible());
  EXPECT_EQ(reminds->actions()[0]->text().left(19), Q("[13:55 13.03.2024] "));

  TickAt(*win, AtSecond(13, 13, 54));
  EXPECT_TRUE(AlertRemWin->Queue().Empty());
  TickAt(*win, AtSecond(13, 13, 55, 2));
  TickAt(*win, AtSecond(13, 13, 55, 40));
  EXPECT_EQ(AlertRemWin->Queue().Count(), 1);
  EXPECT_TRUE(win->AlertsWaiting());
  EXPECT_EQ(Shown(), "Через 5 мин на канале \"Второй\" начнется телепередача \"Погода\"");
  // The editor's sound box starts with the general sound: it plays through the wave player.
  ASSERT_FALSE(player_.calls.empty());
  EXPECT_EQ(player_.calls.back().file, Ini.Sound);
  // With OnlySound on the alert waits unseen until the user brings it up.
  EXPECT_FALSE(AlertRemWin->isVisible());

  win->mShowHideClick();
  ASSERT_TRUE(AlertRemWin->isVisible());
  Child<QPushButton>(AlertRemWin, "bOK")->click();
  EXPECT_FALSE(AlertRemWin->isVisible());
  EXPECT_FALSE(win->AlertsWaiting());
  EXPECT_EQ(RemindWin->List().Count(), 0);
  EXPECT_FALSE(plat::FileExists("Data/Default/reminder.rml"));
  EXPECT_FALSE(reminds->menuAction()->isVisible());
}

TEST_F(ReminderWindowsTest, ProgrammeWithoutTitleCellTakesItsOwnTitle) {
  auto win = Start();
  Ini.Format = W("%title% в %time%");
  int row = -1;
  for (std::size_t i = 0; i < win->Rows().size(); ++i)
    if (win->Rows()[i].Title.empty()) row = static_cast<int>(i);
  ASSERT_GE(row, 0);
  win->SelectRow(row);
  QString text;
  AnswerNext<TItRemindWin>([&](TItRemindWin& editor) {
    text = Child<QPlainTextEdit>(&editor, "mText")->toPlainText();
    EXPECT_EQ(Child<QComboBox>(&editor, "cbTime")->currentText(), Q("23:25"));
    Child<QPushButton>(&editor, "bCancel")->click();
  });
  Child<QAction>(win.get(), "mPRemind")->trigger();
  EXPECT_EQ(text, Q("*** в 23:30"));
  EXPECT_EQ(RemindWin->List().Count(), 0);
}

TEST_F(ReminderWindowsTest, EditorReminderFiresAndDailyAndWeekdayOnesComeBackNextDay) {
  auto win = Start();
  struct Case {
    const char* radio;
    const char* text;
    int weekday;
  } cases[] = {{"rbOne", "Разовое", -1}, {"rbEveryDay", "Ежедневное", -1}, {"rbWeekDay", "По четвергам", 3}};
  for (const Case& c : cases) {
    AnswerNext<TItRemindWin>([&](TItRemindWin& editor) {
      EXPECT_EQ(Child<QComboBox>(&editor, "cbTime")->currentText(), Q("12:10"));
      Child<QComboBox>(&editor, "cbTime")->setEditText(Q("12:20"));
      Child<QRadioButton>(&editor, c.radio)->click();
      if (c.weekday >= 0) Child<QComboBox>(&editor, "cbWeek")->setCurrentIndex(c.weekday);
      Child<QPlainTextEdit>(&editor, "mText")->setPlainText(Q(c.text));
      Child<QPushButton>(&editor, "bOK")->click();
    });
    Child<QAction>(win.get(), "mRemindAdd")->trigger();
  }
  ASSERT_EQ(ListTexts(), (std::vector<std::string>{"Разовое", "Ежедневное", "По четвергам"}));

  auto closeAll = [] {
    AlertRemWin->show();
    while (!AlertRemWin->Queue().Empty()) Child<QPushButton>(AlertRemWin, "bOK")->click();
  };
  TickAt(*win, AtSecond(13, 12, 19));
  TickAt(*win, AtSecond(13, 12, 20));
  EXPECT_EQ(AlertRemWin->Queue().Count(), 2);
  closeAll();
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Ежедневное", "По четвергам"}));

  // Thursday, the program still running.
  TickAt(*win, AtSecond(14, 12, 19));
  TickAt(*win, AtSecond(14, 12, 20));
  EXPECT_EQ(AlertRemWin->Queue().Count(), 2);
  EXPECT_EQ(Shown(), "По четвергам");
  closeAll();
  TickAt(*win, AtSecond(15, 12, 19));
  TickAt(*win, AtSecond(15, 12, 20));
  EXPECT_EQ(AlertRemWin->Queue().Count(), 1);
  EXPECT_EQ(Shown(), "Ежедневное");
}

// Started at 10:59:50 with a timer of 150 seconds: the first tick comes at 11:02:20.
TEST_F(ReminderWindowsTest, RemindersDueBeforeTheFirstTickFireAtIt) {
  WriteText("Data/Default/reminder.rml",
            "[A]\nType=2\nTime=11:00\nText=в одиннадцать\n[B]\nType=2\nTime=11:01\nText=минутой позже\n");
  clock_.Set(AtSecond(13, 10, 59, 50));
  auto win = Start();
  Ini.RemindRefresh = 150;
  TickAt(*win, AtSecond(13, 11, 2, 20));
  ASSERT_EQ(AlertRemWin->Queue().Count(), 2);
  EXPECT_EQ(Shown(), "минутой позже");
}

TEST_F(ReminderWindowsTest, FavouriteProgrammesAlertAheadAlsoAcrossMidnight) {
  auto win = Start();
  ASSERT_FALSE(win->TodayList().empty());
  TickAt(*win, AtSecond(13, 12, 54));
  EXPECT_TRUE(AlertRemWin->Queue().Empty());
  TickAt(*win, AtSecond(13, 12, 55));
  ASSERT_EQ(AlertRemWin->Queue().Count(), 1);
  EXPECT_EQ(Shown(), "Через 5 мин на канале \"Первый\" начнется телепередача \"Матч дня\"");
  const TReminder* alert = RemindWin->List().Find(AlertRemWin->Queue().Last());
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->FFavorite, 1);
  EXPECT_EQ(RemindTimeText(alert->FTime), "13:00");
  // The appended entry has its row at once, and the trigger line its level's colour.
  EXPECT_EQ(Child<QTableWidget>(RemindWin, "lvRemind")->rowCount(), 1);
  EXPECT_EQ(Child<QLabel>(AlertRemWin, "stTrigger")->palette().color(QPalette::Window), QColor(0, 255, 0));

  TickAt(*win, AtSecond(13, 23, 56));
  TickAt(*win, AtSecond(13, 23, 57));
  ASSERT_EQ(AlertRemWin->Queue().Count(), 2);
  EXPECT_EQ(OkCaption(), Q("OK - 1"));
  const TReminder* night = RemindWin->List().Find(AlertRemWin->Queue().Last());
  ASSERT_NE(night, nullptr);
  EXPECT_EQ(RemindDateText(night->FDate) + " " + RemindTimeText(night->FTime), "14.03.2024 00:02");
  EXPECT_EQ(U8(RemindWin->List().Item(1).FText), "Через 5 мин на канале \"Первый\" начнется телепередача \"Ночной матч\"");
}

TEST_F(ReminderWindowsTest, AlertQueueShowsTheNewestAndPutOffFiresAgain) {
  auto win = Start();
  for (const char* text : {"первое", "второе", "третье"}) RemindWin->UpdateItem(MakeReminder(1, AtSecond(13, 12, 30), text), 0);
  TickAt(*win, AtSecond(13, 12, 30));
  ASSERT_EQ(AlertRemWin->Queue().Count(), 3);
  EXPECT_EQ(Shown(), "третье");
  EXPECT_EQ(OkCaption(), Q("OK - 2"));
  AlertRemWin->show();
  Child<QPushButton>(AlertRemWin, "bOK")->click();
  EXPECT_TRUE(AlertRemWin->isVisible());
  EXPECT_EQ(Shown(), "второе");
  EXPECT_EQ(OkCaption(), Q("OK - 1"));
  auto* times = Child<QComboBox>(AlertRemWin, "cbTimes");
  ASSERT_EQ(times->count(), 21);
  EXPECT_EQ(times->itemText(20), Q("2 недели"));
  times->setCurrentIndex(1);  // 10 minutes
  Child<QPushButton>(AlertRemWin, "bRemindAgain")->click();
  EXPECT_EQ(Shown(), "первое");
  EXPECT_EQ(OkCaption(), Q("OK"));
  // While an alert still waits, the put-off entry waits with it.
  TickAt(*win, AtSecond(13, 12, 40));
  EXPECT_EQ(AlertRemWin->Queue().Count(), 1);
  Child<QPushButton>(AlertRemWin, "bOK")->click();
  EXPECT_FALSE(AlertRemWin->isVisible());
  EXPECT_EQ(ListTexts(), std::vector<std::string>{"второе"});
  EXPECT_NE(ReadText("Data/Default/reminder.rml").find("Time=12:40"), std::string::npos);
  // Its new minute passed while it waited: it does not fire late.
  TickAt(*win, AtSecond(13, 12, 44));
  EXPECT_TRUE(AlertRemWin->Queue().Empty());

  // Put off while it is the only alert: it fires again at its new moment, once.
  RemindWin->UpdateItem(MakeReminder(1, AtSecond(13, 12, 45), "снова"), 0);
  TickAt(*win, AtSecond(13, 12, 45));
  ASSERT_EQ(AlertRemWin->Queue().Count(), 1);
  AlertRemWin->show();
  times->setCurrentIndex(0);
  Child<QPushButton>(AlertRemWin, "bRemindAgain")->click();
  EXPECT_FALSE(AlertRemWin->isVisible());
  TickAt(*win, AtSecond(13, 12, 49));
  EXPECT_TRUE(AlertRemWin->Queue().Empty());
  TickAt(*win, AtSecond(13, 12, 50));
  TickAt(*win, AtSecond(13, 12, 50, 30));
  ASSERT_EQ(AlertRemWin->Queue().Count(), 1);
  EXPECT_EQ(Shown(), "снова");
}

// "Напомнить через" counts from the moment it is chosen, and a daily reminder put off once
// keeps its own time.
TEST_F(ReminderWindowsTest, RemindAgainCountsFromNowAndLeavesADailyTimeAlone) {
  auto win = Start();
  RemindWin->UpdateItem(MakeReminder(1, AtSecond(13, 14, 0), "разовое"), 0);
  RemindWin->UpdateItem(MakeReminder(2, AtSecond(13, 15, 0), "ежедневное"), 0);
  auto* times = Child<QComboBox>(AlertRemWin, "cbTimes");
  auto remindAgain = [&](int choice) {
    AlertRemWin->show();
    times->setCurrentIndex(choice);
    Child<QPushButton>(AlertRemWin, "bRemindAgain")->click();
  };

  TickAt(*win, AtSecond(13, 14, 0));
  ASSERT_EQ(AlertRemWin->Queue().Count(), 1);
  clock_.Set(AtSecond(13, 14, 20, 30));  // the user comes back twenty minutes later
  remindAgain(0);
  EXPECT_NE(ReadText("Data/Default/reminder.rml").find("Time=14:25\nDate=13.03.2024\nText=разовое"),
            std::string::npos);
  EXPECT_EQ(Child<QTableWidget>(RemindWin, "lvRemind")->item(0, 2)->text(), Q("14:25"));
  TickAt(*win, AtSecond(13, 14, 24));
  EXPECT_TRUE(AlertRemWin->Queue().Empty());
  TickAt(*win, AtSecond(13, 14, 25));
  ASSERT_EQ(AlertRemWin->Queue().Count(), 1);
  EXPECT_EQ(Shown(), "разовое");
  AlertRemWin->show();
  Child<QPushButton>(AlertRemWin, "bOK")->click();

  TickAt(*win, AtSecond(13, 15, 0));
  ASSERT_EQ(Shown(), "ежедневное");
  remindAgain(1);
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"ежедневное", "ежедневное"}));
  TickAt(*win, AtSecond(13, 15, 10));
  ASSERT_EQ(AlertRemWin->Queue().Count(), 1);
  AlertRemWin->show();
  Child<QPushButton>(AlertRemWin, "bOK")->click();
  // The one-off copy is done; the daily reminder kept 15:00, also in the file.
  EXPECT_EQ(ListTexts(), std::vector<std::string>{"ежедневное"});
  EXPECT_NE(ReadText("Data/Default/reminder.rml").find("Type=2\nTime=15:00\nText=ежедневное"), std::string::npos);
  TickAt(*win, AtSecond(14, 14, 59));
  TickAt(*win, AtSecond(14, 15, 0));
  EXPECT_EQ(AlertRemWin->Queue().Count(), 1);
}

// An alert that is only to sound, and whose sound cannot be played, shows its window: without
// a tray icon it would otherwise be found only in the reminders menu.
TEST_F(ReminderWindowsTest, SoundOnlyAlertThatCannotSoundShowsItsWindow) {
  ASSERT_TRUE(Ini.OnlySound);
  auto win = Start();
  struct Case {
    const char* name;
    const char* sound;  // the reminder's own sound; empty: none chosen
    bool output;        // the machine can play sounds
    bool shown;
  } cases[] = {
      {"its sound plays", "Sounds/Reminder.wav", true, false},
      {"no sound output", "Sounds/Reminder.wav", false, true},
      {"no such file", "Sounds/Звонок.wav", true, true},
      {"not a wave file", "Data/Default/channel.chl", true, true},
      {"no sound chosen", "", true, true},
  };
  int minute = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = MakeReminder(1, AtSecond(13, 12, minute), "звук");
    r->FSound = *c.sound != 0;
    r->FSoundFile = c.sound;
    RemindWin->UpdateItem(std::move(r), 0);
    if (c.output) player_.result.reset();
    else player_.result = false;
    TickAt(*win, AtSecond(13, 12, minute++));
    ASSERT_EQ(AlertRemWin->Queue().Count(), 1);
    EXPECT_EQ(AlertRemWin->isVisible(), c.shown);
    AlertRemWin->show();
    Child<QPushButton>(AlertRemWin, "bOK")->click();
  }

  // A favourite programme's alert sounds the general reminder sound.
  player_.result = false;
  TickAt(*win, AtSecond(13, 12, 55));
  ASSERT_EQ(AlertRemWin->Queue().Count(), 1);
  EXPECT_TRUE(AlertRemWin->isVisible());
}

TEST_F(ReminderWindowsTest, DeletingAWaitingReminderTakesItOutOfTheQueue) {
  auto win = Start();
  for (const char* text : {"первое", "второе"}) RemindWin->UpdateItem(MakeReminder(2, AtSecond(13, 12, 30), text), 0);
  TickAt(*win, AtSecond(13, 12, 30));
  ASSERT_EQ(Shown(), "второе");
  // A favourite alert comes meanwhile: the rows follow the list at once.
  TickAt(*win, AtSecond(13, 12, 55));
  auto* lv = Child<QTableWidget>(RemindWin, "lvRemind");
  ASSERT_EQ(lv->rowCount(), 3);
  ASSERT_EQ(AlertRemWin->Queue().Count(), 3);

  // The user deletes the first reminder, then the one the alert window shows.
  lv->selectRow(RowOfText("первое"));
  Child<QToolButton>(RemindWin, "sbDel")->click();
  EXPECT_EQ(AlertRemWin->Queue().Count(), 2);
  lv->selectRow(2 - 1);
  ASSERT_EQ(lv->item(1, 3)->text().left(5), Q("Через"));
  Child<QToolButton>(RemindWin, "sbDel")->click();
  EXPECT_EQ(AlertRemWin->Queue().Count(), 1);
  EXPECT_EQ(Shown(), "второе");
  EXPECT_EQ(OkCaption(), Q("OK"));
  EXPECT_EQ(lv->rowCount(), 1);
  EXPECT_EQ(Child<QMenu>(win.get(), "mReminds")->actions().size(), 1);
  // The last waiting one deleted: nothing waits any more.
  lv->selectRow(0);
  Child<QToolButton>(RemindWin, "sbDel")->click();
  EXPECT_TRUE(AlertRemWin->Queue().Empty());
  EXPECT_FALSE(win->AlertsWaiting());
}

TEST_F(ReminderWindowsTest, AllowedLaunchStartsTheProgramWithItsArgumentsWithoutAShell) {
  const fs::path folder = ProgramFolder() / "my-tools";
  fs::create_directories(folder);
  const fs::path script = folder / "mark-it.sh";
  std::ofstream(script) << "#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/marker.txt\"\n";
  fs::permissions(script, fs::perms::owner_all);
  auto win = Start();
  auto r = MakeReminder(2, AtSecond(13, 12, 30), "запуск");
  r->FLaunch = true;
  r->FLaunchFile = "my-tools/mark-it.sh - one 'two;$(x)' \"three four\"";
  r->FSound = true;
  r->FSoundFile = "Sounds/own.wav";
  RemindWin->UpdateItem(std::move(r), 0);
  TickAt(*win, AtSecond(13, 12, 30));
  ASSERT_EQ(win->ReminderLaunches().Questions().size(), 1u);
  Child<QPushButton>(win->ReminderLaunches().Questions()[0], "bYes")->click();
  const fs::path marker = folder / "marker.txt";
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(marker) && fs::file_size(marker) > 0; }));
  std::string args;
  std::getline(std::ifstream(marker), args);
  EXPECT_EQ(args, "one|'two;$(x)'|three four|");
  ASSERT_FALSE(player_.calls.empty());
  EXPECT_EQ(player_.calls.back().file, "Sounds/own.wav");
}

// A data package may come from anyone: a launch its reminder file names runs only once this
// user has allowed it. The question does not hold the timer up, and its answer is kept in
// the settings store, never in the package.
TEST_F(ReminderWindowsTest, PackageLaunchRunsOnlyWhenThisUserAllowedIt) {
  MakeTool("tools/run.sh");
  WriteText("Data/Default/reminder.rml",
            "[Да]\nType=2\nTime=12:30\nText=Матч\nLaunch=tools/run.sh - --yes \"два слова\"\n"
            "[Нет]\nType=2\nTime=12:31\nText=Кино\nLaunch=tools/run.sh - --no\n"
            "[Молчание]\nType=2\nTime=12:32\nText=Новости\nLaunch=tools/run.sh - --later\n");
  plat::ScopedShellRecorder shell;
  auto win = Start();
  TReminderLaunches& launches = win->ReminderLaunches();
  const QString program = QString::fromStdString((ProgramFolder() / "tools" / "run.sh").string());
  const auto launched = [&shell](const char* arg) { return LaunchesWith(shell, arg); };
  const struct {
    const char* arg;
    const char* answer;  // the button pressed; null: the question is closed unanswered
    TDateTime at;
  } cases[] = {
      {"--yes", "bYes", AtSecond(13, 12, 30)},
      {"--no", "bNo", AtSecond(13, 12, 31)},
      {"--later", nullptr, AtSecond(13, 12, 32)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    TickAt(*win, c.at);
    EXPECT_EQ(launched(c.arg), 0);
    ASSERT_EQ(launches.Questions().size(), 1u);
    TLaunchAskWin* question = launches.Questions()[0];
    // Over the alert window, once that is on the screen.
    EXPECT_EQ(question->parentWidget(), AlertRemWin);
    EXPECT_TRUE(WaitUntil([question] { return question->isVisible(); }));
    EXPECT_TRUE(question->Question().contains(program)) << question->Question().toStdString();
    EXPECT_TRUE(question->Question().contains(QString::fromUtf8(c.arg))) << question->Question().toStdString();
    // The timer goes on while the question waits: the same launch is not asked twice.
    TickAt(*win, c.at + 59.0 / 86400);
    EXPECT_EQ(launches.Questions().size(), 1u);
    if (c.answer) Child<QPushButton>(question, c.answer)->click();
    else question->close();
    QApplication::processEvents();
    EXPECT_TRUE(launches.Questions().empty());
  }
  EXPECT_EQ(launched("--yes"), 1);
  EXPECT_EQ(launched("--no"), 0);
  EXPECT_EQ(launched("--later"), 0);
  ASSERT_EQ(shell.Calls().size(), 1u);
  EXPECT_EQ(shell.Calls()[0].program, program);
  EXPECT_EQ(shell.Calls()[0].args, (QStringList{QStringLiteral("--yes"), QStringLiteral("два слова")}));
  // The alerts came all the same.
  EXPECT_EQ(AlertRemWin->Queue().Count(), 3);

  // Thursday: the allowed launch runs without a question, the refused one neither runs nor
  // asks, the unanswered one asks again.
  for (const auto& c : cases) TickAt(*win, c.at + 1.0);
  EXPECT_EQ(launched("--yes"), 2);
  EXPECT_EQ(launched("--no"), 0);
  EXPECT_EQ(launched("--later"), 0);
  ASSERT_EQ(launches.Questions().size(), 1u);
  EXPECT_TRUE(launches.Questions()[0]->Question().contains(QStringLiteral("--later")));

  // The answers are this user's, outside the package, and name no program; saving the
  // settings keeps them.
  WriteIni();
  EXPECT_EQ(LaunchVerdict(W("tools/run.sh - --yes \"два слова\"")), TLaunchVerdict::Allowed);
  EXPECT_EQ(LaunchVerdict("tools/run.sh - --no"), TLaunchVerdict::Refused);
  EXPECT_EQ(LaunchVerdict("tools/run.sh - --later"), TLaunchVerdict::Unasked);
  const auto store = plat::ReadWholeFile(plat::DefaultRegistryPath());
  ASSERT_TRUE(store);
  EXPECT_NE(store->find("Reminder\\Launch]"), std::string::npos);
  EXPECT_EQ(store->find("run.sh"), std::string::npos);
  // The same launch text in another folder is another program.
  MakeTool("elsewhere/tools/run.sh");
  fs::current_path(ProgramFolder() / "elsewhere");
  EXPECT_EQ(LaunchVerdict(W("tools/run.sh - --yes \"два слова\"")), TLaunchVerdict::Unasked);
  fs::current_path(ProgramFolder());
}

// An answered question closes later, with the event loop; the window it was asked over may go
// first and takes the question with it, after the launches it reported to are gone: the
// alert window, or without one the main window.
TEST_F(ReminderWindowsTest, WindowClosedRightAfterAnAnswerTakesTheQuestionWithIt) {
  MakeTool("tools/run.sh");
  WriteText("Data/Default/reminder.rml", "[Матч]\nType=2\nTime=12:30\nText=Матч\nLaunch=tools/run.sh - --go\n"
                                          "[Кино]\nType=2\nTime=12:31\nText=Кино\nLaunch=tools/run.sh - --film\n");
  plat::ScopedShellRecorder shell;
  auto win = Start();
  TickAt(*win, AtSecond(13, 12, 30));
  ASSERT_EQ(win->ReminderLaunches().Questions().size(), 1u);
  QPointer<TLaunchAskWin> question = win->ReminderLaunches().Questions()[0];
  EXPECT_EQ(question->parentWidget(), AlertRemWin);
  Child<QPushButton>(question.data(), "bYes")->click();
  delete AlertRemWin;
  AlertRemWin = nullptr;
  EXPECT_TRUE(question.isNull());

  TickAt(*win, AtSecond(13, 12, 31));
  ASSERT_EQ(win->ReminderLaunches().Questions().size(), 1u);
  question = win->ReminderLaunches().Questions()[0];
  EXPECT_EQ(question->parentWidget(), win.get());
  Child<QPushButton>(question.data(), "bYes")->click();
  win.reset();
  EXPECT_TRUE(question.isNull());
  EXPECT_EQ(shell.Calls().size(), 2u);
}

TEST_F(ReminderWindowsTest, LaunchMadeInTheEditorRunsWithoutAQuestion) {
  MakeTool("tools/run.sh");
  WriteText("Data/Default/reminder.rml", "[Чужое]\nType=2\nTime=12:50\nText=Чужое\nLaunch=tools/run.sh - --foreign\n");
  Ini.MoreRemind = true;
  plat::ScopedShellRecorder shell;
  auto win = Start();
  AnswerNext<TItRemindWin>([&](TItRemindWin& editor) {
    Child<QComboBox>(&editor, "cbTime")->setEditText(Q("12:40"));
    Child<QPlainTextEdit>(&editor, "mText")->setPlainText(Q("своё"));
    Child<QCheckBox>(&editor, "cbLaunch")->setChecked(true);
    Child<QLineEdit>(&editor, "feLaunch")->setText(Q("tools/run.sh - --mine"));
    Child<QPushButton>(&editor, "bOK")->click();
  });
  Child<QAction>(win.get(), "mRemindAdd")->trigger();
  // The package's reminder edited with the launch row out of sight is still asked about.
  Ini.MoreRemind = false;
  auto* lv = Child<QTableWidget>(RemindWin, "lvRemind");
  lv->selectRow(RowOfText("Чужое"));
  AnswerNext<TItRemindWin>([&](TItRemindWin& editor) {
    EXPECT_FALSE(Child<QCheckBox>(&editor, "cbLaunch")->isVisible());
    Child<QPlainTextEdit>(&editor, "mText")->setPlainText(Q("Чужое, поправлено"));
    Child<QPushButton>(&editor, "bOK")->click();
  });
  Child<QToolButton>(RemindWin, "sbProp")->click();

  TickAt(*win, AtSecond(13, 12, 40));
  ASSERT_EQ(shell.Calls().size(), 1u);
  EXPECT_EQ(shell.Calls()[0].args, QStringList{QStringLiteral("--mine")});
  EXPECT_TRUE(win->ReminderLaunches().Questions().empty());
  TickAt(*win, AtSecond(13, 12, 50));
  EXPECT_EQ(shell.Calls().size(), 1u);
  EXPECT_EQ(win->ReminderLaunches().Questions().size(), 1u);
}

// The answer holds for the program file the question was about: a script rewritten since,
// or a link pointed at another file (even one with the same bytes), is asked about again.
TEST_F(ReminderWindowsTest, AnAllowedLaunchIsAskedAboutAgainOnceItsProgramChanged) {
  MakeTool("tools/run.sh");
  MakeTool("tools/linked.sh");
  MakeTool("tools/other.sh");
  fs::create_symlink("linked.sh", ProgramFolder() / "tools/link.sh");
  WriteText("Data/Default/reminder.rml",
            "[Скрипт]\nType=2\nTime=12:30\nText=Скрипт\nLaunch=tools/run.sh - --script\n"
            "[Ссылка]\nType=2\nTime=12:31\nText=Ссылка\nLaunch=tools/link.sh - --link\n");
  plat::ScopedShellRecorder shell;
  auto win = Start();
  TReminderLaunches& launches = win->ReminderLaunches();
  const auto launched = [&shell](const char* arg) { return LaunchesWith(shell, arg); };
  const struct {
    const char* arg;
    TDateTime at;
    std::function<void()> change;
    const char* shown;  // a part of the question asked again
  } cases[] = {
      {"--script", AtSecond(13, 12, 30),
       [this] { std::ofstream(ProgramFolder() / "tools/run.sh", std::ios::app) << "echo changed\n"; }, "run.sh"},
      {"--link", AtSecond(13, 12, 31),
       [this] {
         fs::remove(ProgramFolder() / "tools/link.sh");
         fs::create_symlink("other.sh", ProgramFolder() / "tools/link.sh");
       },
       "(ссылка на "},
  };
  // Wednesday: each is asked about and allowed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    TickAt(*win, c.at);
    ASSERT_EQ(launches.Questions().size(), 1u);
    Child<QPushButton>(launches.Questions()[0], "bYes")->click();
    EXPECT_EQ(launched(c.arg), 1);
  }
  // Thursday: both run without a question.
  for (const auto& c : cases) TickAt(*win, c.at + 1.0);
  EXPECT_TRUE(launches.Questions().empty());
  for (const auto& c : cases) EXPECT_EQ(launched(c.arg), 2) << c.arg;
  // Friday, after the changes: each is asked about again and does not run meanwhile.
  for (const auto& c : cases) c.change();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    TickAt(*win, c.at + 2.0);
    EXPECT_EQ(launched(c.arg), 2);
    ASSERT_EQ(launches.Questions().size(), 1u);
    const QString question = launches.Questions()[0]->Question();
    EXPECT_TRUE(question.contains(Q(c.shown))) << question.toStdString();
    launches.Questions()[0]->close();
    QApplication::processEvents();
  }
}

// "Да" runs the program and arguments the question showed, as they were resolved when it
// asked: not what the reminder's text names by the time the user answers. The question's
// focus and default button are "Нет", and an ended question is let go.
TEST_F(ReminderWindowsTest, YesRunsWhatTheQuestionShowed) {
  const fs::path bin = ProgramFolder().parent_path() / "bin";
  fs::create_directories(bin);
  std::ofstream(bin / "showtool") << "#!/bin/sh\n";
  fs::permissions(bin / "showtool", fs::perms::owner_all);
  const ScopedEnv path("PATH", bin.string());
  MakeTool("tools/run.sh");
  WriteText("Data/Default/reminder.rml",
            "[Путь]\nType=2\nTime=12:30\nText=Путь\nLaunch=showtool - --path\n"
            "[Правка]\nType=2\nTime=12:31\nText=Правка\nLaunch=tools/run.sh - --edited\n");
  plat::ScopedShellRecorder shell;
  auto win = Start();
  TReminderLaunches& launches = win->ReminderLaunches();

  TickAt(*win, AtSecond(13, 12, 30));
  ASSERT_EQ(launches.Questions().size(), 1u);
  TLaunchAskWin* question = launches.Questions()[0];
  EXPECT_TRUE(question->Question().contains(QString::fromStdString((bin / "showtool").string())));
  auto* no = Child<QPushButton>(question, "bNo");
  EXPECT_EQ(question->focusWidget(), no);
  EXPECT_TRUE(no->isDefault());
  EXPECT_FALSE(Child<QPushButton>(question, "bYes")->isDefault());
  // A program of the same name turns up in the current folder while the question waits.
  MakeTool("showtool");
  Child<QPushButton>(question, "bYes")->click();
  ASSERT_EQ(shell.Calls().size(), 1u);
  EXPECT_EQ(shell.Calls()[0].program, QString::fromStdString((bin / "showtool").string()));
  EXPECT_EQ(shell.Calls()[0].args, QStringList{QStringLiteral("--path")});

  // The program file is rewritten while the question waits: "Да" runs nothing, and the file
  // as it is now is asked about the next time.
  fs::remove(ProgramFolder() / "showtool");

  TickAt(*win, AtSecond(13, 12, 31));
  ASSERT_EQ(launches.Questions().size(), 1u);
  std::ofstream(ProgramFolder() / "tools/run.sh", std::ios::app) << "echo changed\n";
  Child<QPushButton>(launches.Questions()[0], "bYes")->click();
  EXPECT_EQ(shell.Calls().size(), 1u);
  // The next day the allowed launch runs as allowed, the other is asked about again.
  TickAt(*win, AtSecond(14, 12, 31));
  ASSERT_EQ(shell.Calls().size(), 2u);
  EXPECT_EQ(shell.Calls()[1].program, QString::fromStdString((bin / "showtool").string()));
  ASSERT_EQ(launches.Questions().size(), 1u);
  EXPECT_TRUE(launches.Questions()[0]->Question().contains(QStringLiteral("--edited")));
  launches.Questions()[0]->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(launches.Questions().empty());
  EXPECT_EQ(launches.QuestionEntries(), 0u);
}

// "Да" starts the very file the question showed, by the path it was found at: a folder name
// that Windows-1251 cannot spell ("ü") does not turn into "?" on the way and lead to a
// folder that holds that "?".
TEST_F(ReminderWindowsTest, YesStartsTheFileShownInAFolderTheCodePageCannotSpell) {
  const fs::path shown = ProgramFolder().parent_path() / "Zürich" / "bin";
  const fs::path other = ProgramFolder().parent_path() / "Z?rich" / "bin";
  for (const fs::path& bin : {shown, other}) {
    fs::create_directories(bin);
    std::ofstream(bin / "showtool") << "#!/bin/sh\n";
    fs::permissions(bin / "showtool", fs::perms::owner_all);
  }
  const ScopedEnv path("PATH", shown.string());
  WriteText("Data/Default/reminder.rml", "[Путь]\nType=2\nTime=12:30\nText=Путь\nLaunch=showtool - --here\n");
  plat::ScopedShellRecorder shell;
  auto win = Start();
  TReminderLaunches& launches = win->ReminderLaunches();
  const QString program = QString::fromStdString((shown / "showtool").string());

  TickAt(*win, AtSecond(13, 12, 30));
  ASSERT_EQ(launches.Questions().size(), 1u);
  EXPECT_TRUE(launches.Questions()[0]->Question().contains(program)) << launches.Questions()[0]->Question().toStdString();
  Child<QPushButton>(launches.Questions()[0], "bYes")->click();
  // Allowed, it starts the same file the next day without a question.
  TickAt(*win, AtSecond(14, 12, 30));
  EXPECT_TRUE(launches.Questions().empty());
  ASSERT_EQ(shell.Calls().size(), 2u);
  for (const plat::ShellCall& call : shell.Calls()) {
    EXPECT_EQ(call.kind, plat::ShellCall::Kind::StartProgram);
    EXPECT_EQ(call.program.toStdString(), program.toStdString());
    EXPECT_EQ(call.args, QStringList{QStringLiteral("--here")});
  }
}

// What starts is the program file that was read when the launch was resolved: another file
// renamed over it, or the file written into, between that moment and the start (here, right
// before the start) does not start, whether the launch was allowed before or "Да" allowed it.
TEST_F(ReminderWindowsTest, AProgramChangedBetweenItsCheckAndItsStartDoesNotStart) {
  const std::string text = "tools/run.sh - --checked";
  const fs::path program = ProgramFolder() / "tools" / "run.sh";
  const auto renamedOver = [&] {
    std::ofstream(program.parent_path() / "swap.sh") << "#!/bin/sh\necho swapped\n";
    fs::permissions(program.parent_path() / "swap.sh", fs::perms::owner_all);
    fs::rename(program.parent_path() / "swap.sh", program);
  };
  const auto writtenInto = [&] { std::ofstream(program, std::ios::app) << "echo changed\n"; };
  struct Case {
    const char* name;
    bool asked;  // "Да" allows it; else it was allowed before
    std::function<void()> change;
    std::size_t started;
  };
  const Case cases[] = {
      {"allowed, unchanged", false, [] {}, 1},
      {"allowed, another file renamed over it", false, renamedOver, 0},
      {"allowed, written into", false, writtenInto, 0},
      {"answered, unchanged", true, [] {}, 1},
      {"answered, another file renamed over it", true, renamedOver, 0},
      {"answered, written into", true, writtenInto, 0},
  };
  plat::ScopedShellRecorder shell;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(program);
    MakeTool("tools/run.sh");
    plat::TRegistry().DeleteKey(std::string(kRegistryKey) + "\\" + std::string(kLaunchPermitsKey));
    if (!c.asked) {
      ASSERT_TRUE(RememberLaunch(text, true));
    }
    const std::size_t before = shell.Calls().size();
    TReminderLaunches launches(
        [&](const TLaunchTarget& target) {
          c.change();
          RunLaunchTarget(target);
        },
        nullptr);
    launches.Fire(text, W("Проверка"));
    ASSERT_EQ(launches.Questions().size(), c.asked ? 1u : 0u);
    if (c.asked) Child<QPushButton>(launches.Questions()[0], "bYes")->click();
    EXPECT_EQ(shell.Calls().size() - before, c.started);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// OK allows a launch only when the user set or changed it in the editor. One that came with
// the package and was left as it came is still asked about when it fires, even with its row
// in sight, also when its box was unticked and ticked again.
TEST_F(ReminderWindowsTest, EditorAllowsOnlyALaunchTheUserSetOrChanged) {
  MakeTool("tools/run.sh");
  WriteText("Data/Default/reminder.rml",
            "[1]\nType=2\nTime=12:40\nText=Как есть\nLaunch=tools/run.sh - --as-is\n"
            "[2]\nType=2\nTime=12:41\nText=Поправлено\nLaunch=tools/run.sh - --old\n"
            "[3]\nType=2\nTime=12:42\nText=Включено\n"
            "[4]\nType=2\nTime=12:43\nText=Снова\nLaunch=tools/run.sh - --again\n");
  Ini.MoreRemind = true;
  plat::ScopedShellRecorder shell;
  auto win = Start();
  const struct {
    const char* text;
    std::function<void(TItRemindWin&)> edit;
    TDateTime at;
    const char* runs;  // the argument of the launch run without a question; null: it asks
  } cases[] = {
      {"Как есть", [](TItRemindWin&) {}, AtSecond(13, 12, 40), nullptr},
      {"Поправлено",
       [](TItRemindWin& editor) { Child<QLineEdit>(&editor, "feLaunch")->setText(Q("tools/run.sh - --new")); },
       AtSecond(13, 12, 41), "--new"},
      {"Включено",
       [](TItRemindWin& editor) {
         Child<QCheckBox>(&editor, "cbLaunch")->setChecked(true);
         Child<QLineEdit>(&editor, "feLaunch")->setText(Q("tools/run.sh - --on"));
       },
       AtSecond(13, 12, 42), "--on"},
      {"Снова",
       [](TItRemindWin& editor) {
         Child<QCheckBox>(&editor, "cbLaunch")->setChecked(false);
         Child<QCheckBox>(&editor, "cbLaunch")->setChecked(true);
       },
       AtSecond(13, 12, 43), nullptr},
  };
  auto* lv = Child<QTableWidget>(RemindWin, "lvRemind");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    lv->selectRow(RowOfText(c.text));
    bool edited = false;
    AnswerNext<TItRemindWin>([&](TItRemindWin& editor) {
      edited = true;
      EXPECT_TRUE(Child<QLineEdit>(&editor, "feLaunch")->isVisible());
      c.edit(editor);
      Child<QPushButton>(&editor, "bOK")->click();
    });
    Child<QToolButton>(RemindWin, "sbProp")->click();
    ASSERT_TRUE(edited);
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::size_t before = shell.Calls().size();
    TickAt(*win, c.at);
    if (c.runs) {
      ASSERT_EQ(shell.Calls().size(), before + 1);
      EXPECT_EQ(shell.Calls().back().args, QStringList{Q(c.runs)});
      EXPECT_TRUE(win->ReminderLaunches().Questions().empty());
    } else {
      EXPECT_EQ(shell.Calls().size(), before);
      ASSERT_EQ(win->ReminderLaunches().Questions().size(), 1u);
      win->ReminderLaunches().Questions()[0]->close();
      QApplication::processEvents();
    }
  }
}

// What the reminder file cannot spell in Windows-1251 is refused with a message naming the
// field and the characters, as the channel editor does, and nothing is stored.
TEST_F(ReminderWindowsTest, EditorRefusesTextsTheReminderFileCannotSpell) {
  Ini.MoreRemind = true;
  auto win = Start();
  const struct {
    const char* label;
    const char* text;
    const char* sound;
    const char* launch;
    const char* said;  // a part of the message
  } cases[] = {
      {"text", "Матч ✓ начало", "", "", "Поле \"Текст\" напоминания содержит знаки"},
      {"text beyond the first plane", "Кино 😀", "", "", "\"😀\" (U+1F600)"},
      {"two signs, each once", "♫ и ✓ ♫", "", "", "\"♫\" (U+266B), \"✓\" (U+2713)."},
      {"sound file", "Звук", "Sounds/звонок♪.wav", "", "Поле \"Звук\""},
      {"launch", "Запуск", "", "tools/café.sh", "Поле \"Запустить\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    plat::ScopedMessageAnswers answers;
    bool opened = false;
    AnswerNext<TItRemindWin>([&](TItRemindWin& editor) {
      opened = true;
      Child<QPlainTextEdit>(&editor, "mText")->setPlainText(Q(c.text));
      Child<QCheckBox>(&editor, "cbSound")->setChecked(*c.sound != 0);
      Child<QLineEdit>(&editor, "feSound")->setText(Q(c.sound));
      Child<QCheckBox>(&editor, "cbLaunch")->setChecked(*c.launch != 0);
      Child<QLineEdit>(&editor, "feLaunch")->setText(Q(c.launch));
      Child<QPushButton>(&editor, "bOK")->click();
      ASSERT_EQ(answers.Requests().size(), 1u);
      EXPECT_TRUE(answers.Requests()[0].text.contains(Q(c.said))) << answers.Requests()[0].text.toStdString();
      EXPECT_TRUE(editor.isVisible());
      Child<QPushButton>(&editor, "bCancel")->click();
    });
    Child<QAction>(win.get(), "mRemindAdd")->trigger();
    EXPECT_TRUE(opened);
    EXPECT_EQ(RemindWin->List().Count(), 0);
  }
  EXPECT_FALSE(fs::exists(ProgramFolder() / "Data/Default/reminder.rml"));
}

TEST_F(ReminderWindowsTest, ListIsSavedIntoThePackageItWasReadFrom) {
  WriteText("Data/Default/reminder.rml", "[Мой]\nType=2\nTime=09:00\nText=старый пакет\n");
  WriteText("Data/Other/reminder.rml", "[Чужой]\nType=2\nTime=10:00\nText=новый пакет\n");
  auto win = Start();
  ASSERT_EQ(ListTexts(), std::vector<std::string>{"старый пакет"});
  Ini.DirOfData = "Data\\Other\\";
  RemindWin->UpdateItem(MakeReminder(2, AtSecond(13, 11, 0), "добавлено"), 0);
  ASSERT_TRUE(RemindWin->SaveList());
  EXPECT_NE(ReadText("Data/Default/reminder.rml").find("добавлено"), std::string::npos);
  EXPECT_EQ(ReadText("Data/Other/reminder.rml"), "[Чужой]\nType=2\nTime=10:00\nText=новый пакет\n");

  // The package switch reads the new package's list; a waiting alert of the old one goes.
  TickAt(*win, AtSecond(13, 11, 0));
  ASSERT_EQ(AlertRemWin->Queue().Count(), 1);
  RemindWin->ReadList("Data\\Other\\");
  EXPECT_EQ(ListTexts(), std::vector<std::string>{"новый пакет"});
  EXPECT_TRUE(AlertRemWin->Queue().Empty());
  EXPECT_EQ(Child<QMenu>(win.get(), "mReminds")->actions().size(), 1);
}

TEST_F(ReminderWindowsTest, FailedSaveTellsTheUserAndKeepsTheListInMemory) {
  auto win = Start();
  RemindWin->UpdateItem(MakeReminder(2, AtSecond(13, 11, 0), "не сохранится"), 0);
  // A folder stands where the file should go.
  fs::create_directories(ProgramFolder() / "Data/Default/reminder.rml");
  WriteText("Data/Default/reminder.rml/keep.txt", "остаётся\n");
  plat::ScopedMessageAnswers answers;
  EXPECT_FALSE(RemindWin->SaveList());
  ASSERT_EQ(answers.Requests().size(), 1u);
  EXPECT_EQ(answers.Requests()[0].text, Q("Unable to write to Data\\Default\\reminder.rml"));
  EXPECT_EQ(ReadText("Data/Default/reminder.rml/keep.txt"), "остаётся\n");
  EXPECT_EQ(ListTexts(), std::vector<std::string>{"не сохранится"});
  fs::remove_all(ProgramFolder() / "Data/Default/reminder.rml");
}

TEST_F(ReminderWindowsTest, EditorRefusesABadTimeAndEditingKeepsMarkButMakesItTheUsers) {
  auto win = Start();
  auto favourite = MakeReminder(1, AtSecond(13, 13, 0), "любимое");
  favourite->FFavorite = 2;
  const TRemindId id = RemindWin->List().Add(std::move(favourite), kMarkFired);
  RemindWin->ListChanged();
  auto* lv = Child<QTableWidget>(RemindWin, "lvRemind");
  // Nothing selected: delete, edit and view are off.
  lv->clearSelection();
  for (const char* name : {"sbDel", "sbProp", "sbInfo"}) EXPECT_FALSE(Child<QToolButton>(RemindWin, name)->isEnabled());
  EXPECT_EQ(Child<QLabel>(RemindWin, "stPanel0")->text(), Q("Записей: 1"));
  lv->selectRow(0);
  EXPECT_TRUE(Child<QToolButton>(RemindWin, "sbProp")->isEnabled());

  plat::ScopedMessageAnswers answers;
  AnswerNext<TItRemindWin>([&](TItRemindWin& editor) {
    EXPECT_EQ(Child<QComboBox>(&editor, "cbTime")->currentText(), Q("13:00"));
    EXPECT_FALSE(Child<QComboBox>(&editor, "cbWeek")->isEnabled());
    Child<QRadioButton>(&editor, "rbWeekDay")->click();
    EXPECT_TRUE(Child<QComboBox>(&editor, "cbWeek")->isEnabled());
    EXPECT_FALSE(Child<QDateEdit>(&editor, "dtDate")->isVisible());
    EXPECT_EQ(Child<QComboBox>(&editor, "cbWeek")->itemText(4), Q("Пт"));
    Child<QComboBox>(&editor, "cbWeek")->setCurrentIndex(4);
    Child<QComboBox>(&editor, "cbTime")->setEditText(Q("25:00"));
    Child<QPushButton>(&editor, "bOK")->click();
    EXPECT_TRUE(editor.isVisible());
    ASSERT_EQ(answers.Requests().size(), 1u);
    EXPECT_EQ(answers.Requests()[0].text, Q("'25:00' is not a valid time"));
    EXPECT_EQ(RemindTimeText(RemindWin->List().Find(id)->FTime), "13:00");
    Child<QComboBox>(&editor, "cbTime")->setEditText(Q("7:05"));
    Child<QPushButton>(&editor, "bOK")->click();
  });
  Child<QToolButton>(RemindWin, "sbProp")->click();
  const TReminder* r = RemindWin->List().Find(id);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->FKind, 3);
  EXPECT_EQ(r->FDayOfWeek, 4);
  EXPECT_EQ(RemindTimeText(r->FTime), "07:05");
  EXPECT_EQ(r->FFavorite, -1);
  EXPECT_EQ(RemindWin->List().Mark(0), "+");
  EXPECT_EQ(lv->item(0, 0)->text(), Q("Только пятница"));
}

TEST_F(ReminderWindowsTest, MoreRowsFollowTheSettingAndPathsInTheProgramFolderAreStoredRelative) {
  Ini.MoreRemind = false;
  auto win = Start();
  int closedHeight = 0;
  AnswerNext<TItRemindWin>([&](TItRemindWin& editor) {
    EXPECT_FALSE(Child<QCheckBox>(&editor, "cbSound")->isVisible());
    closedHeight = editor.height();
    Child<QToolButton>(&editor, "tbMore")->click();
    QApplication::processEvents();
    EXPECT_TRUE(Child<QCheckBox>(&editor, "cbSound")->isVisible());
    EXPECT_GT(editor.height(), closedHeight);
    Child<QCheckBox>(&editor, "cbSound")->setChecked(true);
    Child<QLineEdit>(&editor, "feSound")->setText(QString::fromStdString(ProgramDir) + Q("Sounds/звон.wav"));
    Child<QCheckBox>(&editor, "cbLaunch")->setChecked(true);
    Child<QLineEdit>(&editor, "feLaunch")->setText(Q("/opt/elsewhere/tool"));
    Child<QPlainTextEdit>(&editor, "mText")->setPlainText(Q("со звуком"));
    Child<QPushButton>(&editor, "bOK")->click();
  });
  Child<QAction>(win.get(), "mRemindAdd")->trigger();
  EXPECT_TRUE(Ini.MoreRemind);
  ASSERT_EQ(RemindWin->List().Count(), 1);
  EXPECT_EQ(U8(RemindWin->List().Item(0).FSoundFile), "Sounds/звон.wav");
  EXPECT_EQ(RemindWin->List().Item(0).FLaunchFile, "/opt/elsewhere/tool");
  // The next editor opens with the rows shown.
  AnswerNext<TItRemindWin>([&](TItRemindWin& editor) {
    EXPECT_TRUE(Child<QCheckBox>(&editor, "cbSound")->isVisible());
    Child<QPushButton>(&editor, "bCancel")->click();
  });
  Child<QAction>(win.get(), "mRemindAdd")->trigger();
  EXPECT_EQ(RemindWin->List().Count(), 1);
}

TEST_F(ReminderWindowsTest, ViewFromTheListAndTheMenuIsReadOnly) {
  auto win = Start();
  RemindWin->UpdateItem(MakeReminder(3, AtSecond(13, 7, 30), "Воскресное", 6), 0);
  bool viewed = false;
  AnswerNext<TAlertRemWin>([&](TAlertRemWin& view) {
    viewed = true;
    EXPECT_EQ(Child<QLabel>(&view, "stTrigger")->text(), Q("Включение напоминания: воскресенье 07:30"));
    EXPECT_EQ(Child<QPushButton>(&view, "bOK")->text(), Q("Закрыть"));
    EXPECT_FALSE(Child<QPushButton>(&view, "bRemindAgain")->isVisible());
    EXPECT_FALSE(Child<QComboBox>(&view, "cbTimes")->isVisible());
    EXPECT_TRUE(Child<QPlainTextEdit>(&view, "mText")->isReadOnly());
    Child<QPushButton>(&view, "bOK")->click();
  });
  Child<QMenu>(win.get(), "mReminds")->actions().at(0)->trigger();
  EXPECT_TRUE(viewed);
  EXPECT_EQ(RemindWin->List().Count(), 1);
}

// The editor opens over the main window (the reminder list that owns it is hidden then) or
// where it was left, and shows the whole of its text box at 96 DPI and, in a copy of this
// program started for it, at 120.
TEST_F(ReminderWindowsTest, EditorOpensOverTheMainWindowWithItsWholeTextBoxAt96And120Dpi) {
  auto win = Start();
  CheckEditorOpening(*win);
  RunTestsAtDpi(120, "ReminderEditorAtDpi.OpensOverTheMainWindowWithItsWholeTextBox");
}

// "Больше" in an editor at the bottom right corner of the screen keeps the grown window on
// the screen, at 96 DPI and, in a copy of this program started for it, at 120.
TEST_F(ReminderWindowsTest, EditorGrownByItsMoreRowsStaysOnTheScreenAt96And120Dpi) {
  auto win = Start();
  CheckEditorGrowing(*win);
  RunTestsAtDpi(120, "ReminderEditorAtDpi.GrowsWithinTheScreen");
}

class ReminderEditorAtDpi : public ReminderWindowsTest {};

TEST_F(ReminderEditorAtDpi, OpensOverTheMainWindowWithItsWholeTextBox) {
  if (TestDpi() == 0) GTEST_SKIP() << "started by ReminderWindowsTest at another DPI";
  ASSERT_EQ(ScreenDpi(), TestDpi());
  auto win = Start();
  CheckEditorOpening(*win);
}

TEST_F(ReminderEditorAtDpi, GrowsWithinTheScreen) {
  if (TestDpi() == 0) GTEST_SKIP() << "started by ReminderWindowsTest at another DPI";
  ASSERT_EQ(ScreenDpi(), TestDpi());
  auto win = Start();
  CheckEditorGrowing(*win);
}

TEST_F(ReminderWindowsTest, WindowsFitTheirCaptions) {
  InitVidorraResources();
  auto win = Start();
  RemindWin->UpdateItem(MakeReminder(2, AtSecond(13, 7, 30), "Утренняя зарядка"), 0);
  RemindWin->UpdateItem(MakeReminder(3, AtSecond(13, 19, 0), "Вечерний выпуск\r\nс ведущим", 4), 0);
  RemindWin->SaveList();
  const std::vector<TWindowFitCase> windows = {
      {"list", [] { return std::make_unique<TRemindWin>(); }},
      {"editor",
       [] {
         auto editor = std::make_unique<TItRemindWin>();
         editor->More(true);
         return editor;
       }},
      {"alert",
       [] {
         auto alert = std::make_unique<TAlertRemWin>();
         alert->ViewAlert(RemindWin->List().Id(0));
         return alert;
       }},
      {"launch question",
       [] {
         return std::make_unique<TLaunchAskWin>(
             LaunchTargetOf(W("Программы/Запись эфира/record.sh - --channel 5 --minutes 90")),
             W("Утренняя зарядка\r\nс ведущим"));
       }},
  };
  const char* shots = std::getenv("VIDORRA_SCREENSHOT_DIR");
  for (const TWindowFitCase& c : windows) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<QWidget> w = c.make();
    ShowForFit(*w);
    EXPECT_EQ(FitFaults(*w), std::vector<std::string>{});
    if (shots) w->grab().save(QString::fromUtf8(shots) + QStringLiteral("/reminders-") + QString::fromUtf8(c.name) + QStringLiteral(".png"));
    w->hide();
  }
}

// Which window the launch question stays above is the window manager's to decide, so these
// checks run on a virtual display with one, at 96 and 120 DPI. With VIDORRA_SCREENSHOT_DIR
// set, each step also leaves a picture of the screen there.
TEST(LaunchQuestionOnADisplay, StaysAboveTheWindowItIsAskedOverAt96And120Dpi) {
  RunTestsOnAVirtualDisplay("LaunchQuestionAbove.*", {96, 120});
}

class LaunchQuestionAbove : public ReminderWindowsTest {
 protected:
  void SetUp() override {
    // Made absolute before the test moves into its own folder.
    if (const char* out = std::getenv("VIDORRA_SCREENSHOT_DIR")) shots_ = fs::absolute(out);
    ReminderWindowsTest::SetUp();
  }
  void Shot(const char* step) const {
    if (!shots_.empty()) SaveScreen(shots_, "launch-question", step);
  }
  fs::path shots_;
};

// A reminder's launch is asked about over the window that shows the reminder: over the main
// window when the alert only sounds, where a click on the main window leaves the question
// above; over the alert window when that comes up, where a click on the alert leaves it
// above; and over the main window again when the alert is closed before the answer.
TEST_F(LaunchQuestionAbove, OverTheMainWindowAndOverTheAlertWindow) {
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "runs on the display that LaunchQuestionOnADisplay starts";
  MakeTool("tools/run.sh");
  WriteText("Data/Default/reminder.rml",
            "[Звук]\nType=2\nTime=12:30\nText=Матч\nSound=Sounds/Reminder.wav\nLaunch=tools/run.sh - --sound\n"
            "[Окно]\nType=2\nTime=12:31\nText=Кино\nLaunch=tools/run.sh - --window\n");
  ASSERT_TRUE(Ini.OnlySound);
  plat::ScopedShellRecorder shell;
  auto win = Start();
  SettleWindows();
  TReminderLaunches& launches = win->ReminderLaunches();

  // Its sound plays: the alert window stays away.
  TickAt(*win, AtSecond(13, 12, 30));
  EXPECT_FALSE(AlertRemWin->isVisible());
  ASSERT_EQ(launches.Questions().size(), 1u);
  TLaunchAskWin* question = launches.Questions()[0];
  EXPECT_EQ(question->parentWidget(), win.get());
  ASSERT_TRUE(WaitUntil([question] { return question->isVisible(); }));
  SettleWindows();
  EXPECT_TRUE(StaysStackedAbove(question, win.get()));
  Shot("1-main");
  ClickBeside(*win, *question);
  EXPECT_TRUE(StaysStackedAbove(question, win.get()));
  Shot("2-main-clicked");
  Child<QPushButton>(question, "bNo")->click();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // No sound: the alert window comes up with both alerts, and the question over it.
  TickAt(*win, AtSecond(13, 12, 31));
  EXPECT_TRUE(AlertRemWin->isVisible());
  ASSERT_EQ(launches.Questions().size(), 1u);
  question = launches.Questions()[0];
  EXPECT_EQ(question->parentWidget(), AlertRemWin);
  ASSERT_TRUE(WaitUntil([question] { return question->isVisible(); }));
  SettleWindows();
  EXPECT_TRUE(StaysStackedAbove(question, AlertRemWin));
  Shot("3-alert");
  ClickBeside(*AlertRemWin, *question);
  EXPECT_TRUE(StaysStackedAbove(question, AlertRemWin));
  Shot("4-alert-clicked");

  // Both alerts closed: the question, still open, goes over to the main window.
  for (int alerts = AlertRemWin->Queue().Count(); alerts > 0; --alerts) Child<QPushButton>(AlertRemWin, "bOK")->click();
  EXPECT_FALSE(AlertRemWin->isVisible());
  ASSERT_EQ(launches.Questions().size(), 1u);
  EXPECT_EQ(launches.Questions()[0], question);
  EXPECT_EQ(question->parentWidget(), win.get());
  ASSERT_TRUE(WaitUntil([question] { return question->isVisible(); }));
  SettleWindows();
  EXPECT_TRUE(StaysStackedAbove(question, win.get()));
  Shot("5-alert-closed");
  ClickBeside(*win, *question);
  EXPECT_TRUE(StaysStackedAbove(question, win.get()));
  Child<QPushButton>(question, "bYes")->click();
  EXPECT_EQ(LaunchesWith(shell, "--window"), 1);
  EXPECT_EQ(LaunchesWith(shell, "--sound"), 0);
}

// With the main window minimized and the alert only sounding, nothing of the program is on
// the screen: the question comes as a window of its own (a minimized window would take its
// dialog down with it), and once the main window is back it is its dialog again.
TEST_F(LaunchQuestionAbove, OnItsOwnWhileNoWindowOfTheProgramShows) {
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "runs on the display that LaunchQuestionOnADisplay starts";
  MakeTool("tools/run.sh");
  WriteText("Data/Default/reminder.rml",
            "[Звук]\nType=2\nTime=12:30\nText=Матч\nSound=Sounds/Reminder.wav\nLaunch=tools/run.sh - --sound\n");
  auto win = Start();
  SettleWindows();
  win->showMinimized();
  // Not SettleWindows: that waits for every shown window to be on the screen.
  ASSERT_TRUE(WaitUntil([&win] { return !win->windowHandle()->isExposed(); }));
  TickAt(*win, AtSecond(13, 12, 30));
  EXPECT_FALSE(AlertRemWin->isVisible());
  ASSERT_EQ(win->ReminderLaunches().Questions().size(), 1u);
  TLaunchAskWin* question = win->ReminderLaunches().Questions()[0];
  EXPECT_EQ(question->parentWidget(), nullptr);
  EXPECT_TRUE(WaitUntil([question] { return question->windowHandle() != nullptr && question->windowHandle()->isExposed(); }));
  Shot("6-main-minimized");
  win->showNormal();
  SettleWindows();
  EXPECT_EQ(question->parentWidget(), win.get());
  ASSERT_TRUE(WaitUntil([question] { return question->isVisible(); }));
  SettleWindows();
  EXPECT_TRUE(StaysStackedAbove(question, win.get()));
  ClickBeside(*win, *question);
  EXPECT_TRUE(StaysStackedAbove(question, win.get()));
  Shot("7-main-restored");
  question->close();
}
