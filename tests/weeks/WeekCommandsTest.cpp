// File > Save, Open and Clear in the real main window: the dialog's tick and folder rules,
// weeks saved byte for byte, a tick acting on the week it shows, failures reported week by
// week without harm to the data package, a hostile backup folder bringing in listing files
// only, and the window showing what was opened or cleared.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <filesystem>
#include <cstdlib>
#include <memory>
#include <optional>

#include "Canary.h"
#include "FileDialogs.h"
#include "Folders.h"
#include "MessageBox.h"
#include "QtText.h"
#include "SaveDataWin.h"
#include "Settings.h"
#include "StatusBar.h"
#include "TempDir.h"
#include "TextFile.h"
#include "WeekArchive.h"
#include "WeeksFixture.h"
#include "WidgetFit.h"

namespace fs = std::filesystem;

namespace {

using Faults = std::vector<std::string>;

QString Q(const fs::path& path) { return QString::fromStdString(path.string()); }

// Answers the next week dialog: ticks exactly the given weeks, types the folder (unless
// null) and presses OK.
void AnswerWeeks(std::vector<std::string> mondays, std::optional<fs::path> folder) {
  // The handler runs later, when the command opens its dialog, so it owns its data: the weeks are
  // moved in and the folder is copied. References to the parameters would dangle by then.
  AnswerNext<TSaveDataWin>([mondays = std::move(mondays), folder](TSaveDataWin& d) {
    auto* list = Child<QListWidget>(&d, "lbWeeks");
    // The dialog opens with a week already ticked, so everything is cleared before the wanted
    // weeks are ticked.
    for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(Qt::Unchecked);
    for (const std::string& monday : mondays) Tick(*list, monday);
    if (folder) Child<QLineEdit>(&d, "deDir")->setText(Q(*folder));
    auto* ok = Child<QPushButton>(&d, "bOK");
    EXPECT_TRUE(ok->isEnabled());
    // A disabled OK button would ignore the click and leave the modal dialog open for good.
    // Rejecting it lets the test go on and fail on the expectation above.
    if (ok->isEnabled())
      ok->click();
    else
      d.reject();
  });
}

// Three entries for dialogs built without a main window. The middle one is not listed, which
// stands for a week shown in the box with no stored week behind it.
std::vector<TWeekBoxEntry> Box() {
  auto entry = [](const char* text, int y, int m, int d, bool listed) {
    TWeekBoxEntry e;
    e.text = W(text);
    plat::TryEncodeDate(y, m, d, e.monday);
    e.listed = listed;
    return e;
  };
  return {entry("04.03.2024 – 10.03.2024", 2024, 3, 4, true), entry("11.03.2024 – 17.03.2024", 2024, 3, 11, false),
          entry("25.03.2024 – 31.03.2024", 2024, 3, 25, true)};
}

}  // namespace

TEST_F(WeeksTest, TheDialogsTickAndFolderRules) {
  const fs::path existing = Outside("backup");
  fs::create_directories(existing);
  struct Case {
    const char* name;
    bool clear;
    const char* remembered;  // LastWriteDataDir
    bool untickAll;
    const char* typed;  // nullptr: the folder text stays
    bool dirEnabled;
    bool okEnabled;
  } const cases[] = {
      {"remembered folder", false, "backup", false, nullptr, true, true},
      {"remembered folder missing", false, "gone", false, nullptr, true, false},
      {"missing, then an existing one typed", false, "gone", false, "backup", true, true},
      {"nothing ticked", false, "backup", true, nullptr, false, false},
      {"nothing ticked, an existing folder typed", false, "gone", true, "backup", false, true},
      {"clear use needs no folder", true, "gone", false, nullptr, true, true},
      {"clear use with nothing ticked", true, "gone", true, nullptr, false, false},
  };
  // Only "backup" exists on disk, "gone" never does. That difference alone decides the cases that
  // are about the folder.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the dialog is built, because its folder field is expected to hold this path from
    // the start.
    Ini.LastWriteDataDir = (dir_.path() / c.remembered).string();
    // The 2 picks the row that starts out both ticked and current; the other rows start unticked.
    TSaveDataWin d(Box(), 2);
    if (c.clear) d.SetClearMode();
    auto* list = Child<QListWidget>(&d, "lbWeeks");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(2)->checkState(), Qt::Checked);
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(Child<QLineEdit>(&d, "deDir")->text(), Q(dir_.path() / c.remembered));
    // The untick comes before the typing, and the expected states are those after the last step.
    // Swapping the two would test another sequence.
    if (c.untickAll) list->item(2)->setCheckState(Qt::Unchecked);
    // Setting the text from code works on a disabled field too, which the case with nothing ticked
    // and a folder typed relies on.
    if (c.typed) Child<QLineEdit>(&d, "deDir")->setText(Q(dir_.path() / c.typed));
    EXPECT_EQ(Child<QLineEdit>(&d, "deDir")->isEnabled(), c.dirEnabled);
    EXPECT_EQ(Child<QPushButton>(&d, "bOK")->isEnabled(), c.okEnabled);
  }
}

TEST_F(WeeksTest, OkStoresTheFolderAndTicksNameTheWeeksTheyShow) {
  Ini.LastWriteDataDir = "gone";
  TSaveDataWin d(Box(), 0);
  auto* list = Child<QListWidget>(&d, "lbWeeks");
  for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(Qt::Checked);
  // The middle entry has no week of the list behind it.
  std::vector<TDateTime> expected = {Box()[0].monday, Box()[2].monday};
  // All three rows are ticked, yet only the weeks of 04.03 and 25.03 come back: the entry that is
  // not listed is passed over even when ticked.
  EXPECT_EQ(d.TickedWeeks(), expected);
  Child<QLineEdit>(&d, "deDir")->setText(Q(Outside("elsewhere")));
  list->item(0)->setCheckState(Qt::Unchecked);
  list->item(2)->setCheckState(Qt::Unchecked);
  // The handler is called directly, not through the button: nothing is ticked and "elsewhere" was
  // never created, so the button's state must not decide whether this runs.
  d.bOKClick();
  // The folder is stored as typed, although it does not exist.
  EXPECT_EQ(Ini.LastWriteDataDir, Outside("elsewhere").string());
  EXPECT_TRUE(d.TickedWeeks().empty());
}

TEST_F(WeeksTest, SaveCopiesTheTickedWeeksByteForByte) {
  auto win = NewMainWin();
  const fs::path backup = Outside("backup");
  fs::create_directories(backup);
  plat::ScopedMessageAnswers boxes;
  // The weeks are named latest first on purpose; neither the ticking nor the sorted listing below
  // depends on the order.
  AnswerWeeks({"25.03.2024", "04.03.2024"}, backup);
  Child<QAction>(win.get(), "mFileSave")->trigger();
  EXPECT_TRUE(boxes.Requests().empty());

  // The week of 11.03 is the shown one and must be absent, which proves that the ticks decide and
  // not the week on screen.
  EXPECT_EQ(Entries(backup), (std::vector<std::string>{"04.03.2024/", "25.03.2024/"}));
  for (const char* week : {"04.03.2024", "25.03.2024"}) {
    SCOPED_TRACE(week);
    // The checksum file travels with the listings, so the copy can be verified on its own.
    ASSERT_EQ(Entries(backup / week), (std::vector<std::string>{"dir.crc", "orb.vdg", "zen.vdg"}));
    for (const char* file : {"dir.crc", "orb.vdg", "zen.vdg"})
      EXPECT_EQ(ReadBytes(backup / week / file), ReadBytes(Week(week) / file)) << file;
  }
  // Pressing OK in the dialog also made this folder the remembered one.
  EXPECT_EQ(Ini.LastWriteDataDir, backup.string());
  EXPECT_FALSE(Child<TStatusBar>(win.get(), "stStatus")->SimplePanel());

  // Saved again over the first copy: the files are replaced, nothing else changes.
  WriteText("Data/Default/04.03.2024/orb.vdg", "[06.03.2024]\n08:00=Исправлено\n");
  AnswerWeeks({"04.03.2024"}, backup);
  Child<QAction>(win.get(), "mFileSave")->trigger();
  // Only this listing changed since the first save. A save that skipped files already present
  // would leave the old text here.
  EXPECT_EQ(ReadBytes(backup / "04.03.2024" / "orb.vdg"), ReadBytes(Week("04.03.2024") / "orb.vdg"));
}

// A save goes on after a week that fails, so two ticked weeks give two messages. Opening behaves
// differently and stops at the first failure.
TEST_F(WeeksTest, AFailedSaveIsReportedWeekByWeekAndTheDataPackageStays) {
  auto win = NewMainWin();
  const fs::path backup = Outside("full");
  fs::create_directories(backup);
  const std::string before = ReadBytes(Week("11.03.2024") / "orb.vdg");
  plat::ScopedMessageAnswers boxes;
  // A full or read-only target: no copied file can be put in place.
  plat::SetBeforeRenameHook([](const fs::path&, const fs::path&) { return false; });
  // The hook is set before the command and refuses each rename, so no copied file reaches its
  // final name.
  AnswerWeeks({"04.03.2024", "11.03.2024"}, backup);
  Child<QAction>(win.get(), "mFileSave")->trigger();
  // The hook is global: left in place it would also make later file writes fail, in this test and
  // in those after it.
  plat::SetBeforeRenameHook(nullptr);

  ASSERT_EQ(boxes.Requests().size(), 2u);
  // Messages show paths with a backslash before the week, even where the file system uses forward
  // slashes.
  const std::string target = backup.string() + "\\";
  // The first message is compared with the program's own text function and the second with the
  // text spelled out, so a mistake in that function cannot hide.
  EXPECT_EQ(FromQ(boxes.Requests()[0].text), SaveErrorText(target + "04.03.2024"));
  EXPECT_EQ(U8(FromQ(boxes.Requests()[1].text)), "Ошибка копирования файлов в каталог \"" + target + "11.03.2024\"!");
  EXPECT_EQ(boxes.Requests()[1].caption, QStringLiteral("Ошибка"));
  EXPECT_EQ(boxes.Requests()[1].icon, plat::MsgIcon::Error);
  // The source week must be untouched by the failure, in its bytes here and against its checksums
  // in the next check.
  EXPECT_EQ(ReadBytes(Week("11.03.2024") / "orb.vdg"), before);
  EXPECT_TRUE(CheckDirCRC("Data/Default/11.03.2024", "Data/Default/11.03.2024"));
  EXPECT_FALSE(Child<TStatusBar>(win.get(), "stStatus")->SimplePanel());
}

TEST_F(WeeksTest, SaveRefusesATargetInsideTheWeekItCopies) {
  auto win = NewMainWin();
  plat::ScopedMessageAnswers boxes;
  // The target is the folder of one of the ticked weeks. Copying that week would create
  // 11.03.2024\11.03.2024 inside its own source.
  AnswerWeeks({"11.03.2024", "04.03.2024"}, fs::absolute(Week("11.03.2024")));
  Child<QAction>(win.get(), "mFileSave")->trigger();
  // A single message, because only the week that contains the target is refused.
  ASSERT_EQ(boxes.Requests().size(), 1u);
  EXPECT_TRUE(boxes.Requests()[0].text.endsWith(QStringLiteral("11.03.2024\\11.03.2024\"!")));
  // The other week is copied there all the same; the week never into itself.
  EXPECT_EQ(Entries(Week("11.03.2024")), (std::vector<std::string>{"04.03.2024/", "dir.crc", "orb.vdg", "zen.vdg"}));
}

TEST_F(WeeksTest, ClearEmptiesTheTickedWeeksAndTheWindowShowsTheEmptyDay) {
  auto win = NewMainWin();
  // Makes sure the programme is on screen beforehand; otherwise the empty rows at the end would
  // prove nothing.
  ASSERT_GE(RowOf(*win, "Эта среда"), 0);
  plat::ScopedMessageAnswers boxes;
  AnswerNext<TSaveDataWin>([](TSaveDataWin& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Очистить данные"));
    // The folder field and its label have no use when clearing, so SetClearMode is expected to
    // hide both.
    EXPECT_TRUE(Child<QLineEdit>(&d, "deDir")->isHidden());
    EXPECT_TRUE(Child<QLabel>(&d, "lDir")->isHidden());
    // The shown week is ticked; the week of 25.03 is added.
    Tick(*Child<QListWidget>(&d, "lbWeeks"), "25.03.2024");
    // OK can be pressed without any folder being given, since clearing needs none.
    Child<QPushButton>(&d, "bOK")->click();
  });
  // A subfolder is added after the window has opened, to show that clearing removes nested folders
  // as well as listings.
  WriteText("Data/Default/11.03.2024/sub/old.vdg", "x");
  Child<QAction>(win.get(), "mFileClear")->trigger();
  EXPECT_TRUE(boxes.Requests().empty());

  // The week folder itself survives; only its contents go.
  EXPECT_TRUE(fs::is_directory(Week("11.03.2024")));
  EXPECT_EQ(Entries(Week("11.03.2024")), std::vector<std::string>{});
  EXPECT_EQ(Entries(Week("25.03.2024")), std::vector<std::string>{});
  // The week that was not ticked keeps its listings and its checksums.
  EXPECT_EQ(Entries(Week("04.03.2024")), (std::vector<std::string>{"dir.crc", "orb.vdg", "zen.vdg"}));
  // The window must reload by itself after the command; nothing in the test asks it to.
  EXPECT_TRUE(win->Rows().empty());
  EXPECT_TRUE(Child<QPlainTextEdit>(win.get(), "mNotes")->isHidden());
  // The cleared week stays in the week box.
  EXPECT_EQ(win->Navigation().WeekBox().size(), 3u);
}

TEST_F(WeeksTest, OpenBringsSavedWeeksBackIntoAnotherDataPackage) {
  // Saved from this package ...
  const fs::path backup = Outside("backup");
  fs::create_directories(backup);
  {
    // The block destroys this window before the week folders are deleted, so the second window
    // starts from what is on disk then.
    auto win = NewMainWin();
    plat::ScopedMessageAnswers boxes;
    AnswerWeeks({"04.03.2024", "11.03.2024"}, backup);
    Child<QAction>(win.get(), "mFileSave")->trigger();
  }
  // ... into a package that has only a fresh, empty shown week.
  fs::remove_all(Week("04.03.2024"));
  // All three weeks are removed, so whatever appears later can only have come from the backup.
  fs::remove_all(Week("11.03.2024"));
  fs::remove_all(Week("25.03.2024"));
  auto win = NewMainWin();
  // The shown week has no programmes yet, which makes finding the row after the open meaningful.
  ASSERT_EQ(RowOf(*win, "Эта среда"), -1);

  plat::ScopedMessageAnswers boxes;
  // The scripted choice is accept, the chosen folder and a filter index of 0.
  plat::ScopedFileDialogAnswers folders({{true, Q(backup), 0}});
  Child<QAction>(win.get(), "mFileLoad")->trigger();
  EXPECT_TRUE(boxes.Requests().empty());
  ASSERT_EQ(folders.Requests().size(), 1u);
  EXPECT_EQ(folders.Requests()[0].title, QStringLiteral("Выберите каталог с данными"));

  for (const char* week : {"04.03.2024", "11.03.2024"}) {
    SCOPED_TRACE(week);
    EXPECT_EQ(Entries(Week(week)), (std::vector<std::string>{"dir.crc", "orb.vdg", "zen.vdg"}));
    for (const char* file : {"dir.crc", "orb.vdg", "zen.vdg"})
      EXPECT_EQ(ReadBytes(Week(week) / file), ReadBytes(backup / week / file)) << file;
  }
  // Rows from both channels of the shown week appear, so the window reloaded after the open.
  EXPECT_GE(RowOf(*win, "Эта среда"), 0);
  EXPECT_GE(RowOf(*win, "Кино на Зените"), 0);
}

TEST_F(WeeksTest, AHostileBackupFolderBringsInListingFilesOnly) {
  const fs::path backup = Outside("hostile");
  const fs::path secret = Outside("secret.txt");
  // Lies outside both the backup and the program folder. A link in the backup points at it, to
  // show whether opening follows links.
  WriteBytes(secret, "secret");
  WriteBytes(backup / "11.03.2024" / "orb.vdg", W("[13.03.2024]\n08:00=Из архива\n"));
  // This checksum does not belong to the listing. The check further down expects a computed one in
  // its place.
  WriteBytes(backup / "11.03.2024" / "dir.crc", "[FILES]\norb.vdg=0000\n");
  // The refused extensions appear in lower and upper case, and once as the last of several.
  for (const char* name : {"evil.vdc", "tool.VDP", "pics.vdl", "evil.vdc.bak.vdc"})
    WriteBytes(backup / "11.03.2024" / name, "\x7f" "ELF");
  // Files in subfolders of a week must not be brought in, whatever their extension.
  WriteBytes(backup / "11.03.2024" / "sub" / "deep.vdg", "x");
  // On this file system the backslashes are ordinary characters, so this is one file with an odd
  // name. Read as separators from Data/Default/11.03.2024, it would climb two levels and land in
  // Data.
  WriteBytes(backup / "11.03.2024" / "..\\..\\escape.vdg", "x");
  fs::create_symlink(secret, backup / "11.03.2024" / "link.vdg");
  // A valid date, but a Tuesday, so it cannot name a week.
  WriteBytes(backup / "12.03.2024" / "orb.vdg", "not a Monday");
  WriteBytes(backup / "old" / "orb.vdg", "no date");
  WriteBytes(backup / "_18.03.2024" / "orb.vdg", "a temporary folder");
  WriteBytes(Outside("elsewhere") / "orb.vdg", "linked week");
  // The name is a proper Monday, so being a link is the only reason left to refuse this folder.
  fs::create_symlink(Outside("elsewhere"), backup / "18.03.2024");

  auto win = NewMainWin();
  plat::ScopedMessageAnswers boxes;
  plat::ScopedFileDialogAnswers folders({{true, Q(backup), 0}});
  Child<QAction>(win.get(), "mFileLoad")->trigger();
  EXPECT_TRUE(boxes.Requests().empty());

  // Opening adds to the week and does not replace it as a whole: orb.vdg comes from the backup,
  // while zen.vdg, missing there, stays from the fixture.
  EXPECT_EQ(Entries(Week("11.03.2024")), (std::vector<std::string>{"dir.crc", "orb.vdg", "zen.vdg"}));
  EXPECT_EQ(ReadText("Data/Default/11.03.2024/orb.vdg"), "[13.03.2024]\n08:00=Из архива\n");
  // The checksums hold for what the week folder now holds.
  EXPECT_TRUE(CheckDirCRC("Data/Default/11.03.2024", "Data/Default/11.03.2024"));
  const std::string crc = ReadBytes(Week("11.03.2024") / "dir.crc");
  // The entry must carry the checksum of the file now in the package, so the 0000 of the backup
  // was not taken over.
  EXPECT_NE(crc.find("orb.vdg=" + CRCText(FileCRC("Data/Default/11.03.2024/orb.vdg"))), std::string::npos) << crc;
  EXPECT_NE(crc.find("zen.vdg="), std::string::npos) << crc;
  // The status is read without following links, so even a link to nowhere under one of these names
  // would count as existing.
  for (const char* name : {"12.03.2024", "old", "_18.03.2024", "18.03.2024"})
    EXPECT_FALSE(fs::exists(fs::symlink_status(Week(name)))) << name;
  EXPECT_FALSE(fs::exists(ProgramFolder() / "escape.vdg"));
  EXPECT_FALSE(fs::exists(ProgramFolder() / "Data" / "escape.vdg"));
  EXPECT_EQ(ReadBytes(secret), "secret");
  EXPECT_GE(RowOf(*win, "Из архива"), 0);
}

TEST_F(WeeksTest, OpenReplacesALinkedWeekFolderAndLeavesWhatItPointsAt) {
  const fs::path backup = Outside("backup");
  WriteBytes(backup / "11.03.2024" / "orb.vdg", W("[13.03.2024]\n08:00=Из архива\n"));
  WriteBytes(backup / "18.03.2024" / "orb.vdg", W("[20.03.2024]\n08:00=Через неделю\n"));
  // Two week folders of the package lead elsewhere: one in place of a stored week, one of a
  // week not stored yet, both at folders holding a file of the user's own.
  const TCanary shown(Outside("shown week"));
  // Each canary is placed before the links are made, and is asked at the end whether its folder is
  // still as it was.
  const TCanary next(Outside("next week"));
  // The real folder has to go first, as a link cannot be created under a name already in use.
  fs::remove_all(Week("11.03.2024"));
  fs::create_directory_symlink(Outside("shown week"), Week("11.03.2024"));
  // The fixture stores no week of 18.03, so this covers a link where the package has no week yet.
  fs::create_directory_symlink(Outside("next week"), Week("18.03.2024"));

  auto win = NewMainWin();
  plat::ScopedMessageAnswers boxes;
  plat::ScopedFileDialogAnswers folders({{true, Q(backup), 0}});
  Child<QAction>(win.get(), "mFileLoad")->trigger();
  EXPECT_TRUE(boxes.Requests().empty());

  // Writing through the links would have put listings into these folders, and emptying through
  // them would have removed the file kept there.
  EXPECT_TRUE(shown.Unchanged());
  EXPECT_TRUE(next.Unchanged());
  for (const char* week : {"11.03.2024", "18.03.2024"}) {
    SCOPED_TRACE(week);
    EXPECT_FALSE(fs::is_symlink(Week(week)));
    // There is no zen.vdg here, unlike when a real week folder is opened into: the link gave way
    // to a new folder holding only what the backup has.
    EXPECT_EQ(Entries(Week(week)), (std::vector<std::string>{"dir.crc", "orb.vdg"}));
    // The listing must be a regular file with the backup's bytes, not another link to them.
    EXPECT_TRUE(RegularFileHolds(Week(week) / "orb.vdg", ReadBytes(backup / week / "orb.vdg")));
    EXPECT_TRUE(CheckDirCRC(Week(week).string(), Week(week).string()));
  }
  EXPECT_GE(RowOf(*win, "Из архива"), 0);
}

TEST_F(WeeksTest, OpenStopsAtTheFirstWeekThatFailsAndReportsIt) {
  const fs::path backup = Outside("backup");
  WriteBytes(backup / "04.03.2024" / "orb.vdg", W("[06.03.2024]\n08:00=Из архива\n"));
  WriteBytes(backup / "11.03.2024" / "orb.vdg", W("[13.03.2024]\n08:00=Из архива\n"));
  auto win = NewMainWin();
  const std::string before = ReadBytes(Week("04.03.2024") / "orb.vdg");
  plat::ScopedMessageAnswers boxes;
  plat::ScopedFileDialogAnswers folders({{true, Q(backup), 0}});
  // Only renames onto orb.vdg are refused. Other files, such as checksums, can still be put in
  // place, so the failure comes from the listing itself.
  plat::SetBeforeRenameHook([](const fs::path&, const fs::path& target) {
    return target.filename() != "orb.vdg";
  });
  Child<QAction>(win.get(), "mFileLoad")->trigger();
  plat::SetBeforeRenameHook(nullptr);

  // The hook would make 11.03 fail as well, so one message instead of two shows that the command
  // stopped after 04.03.
  ASSERT_EQ(boxes.Requests().size(), 1u);
  EXPECT_EQ(U8(FromQ(boxes.Requests()[0].text)),
            "Ошибка копирования файлов из каталога \"" + backup.string() + "\\04.03.2024\\\"!");
  // The failed week keeps its old listing: the new text is renamed over it only once complete, and
  // that rename was refused.
  EXPECT_EQ(ReadBytes(Week("04.03.2024") / "orb.vdg"), before);
  // The shown week comes after the failed one and was never reached, so the window has nothing
  // from the backup.
  EXPECT_EQ(RowOf(*win, "Из архива"), -1);
  EXPECT_FALSE(Child<TStatusBar>(win.get(), "stStatus")->SimplePanel());
}

TEST_F(WeeksTest, OpenRefusesTheDataPackageItself) {
  auto win = NewMainWin();
  const std::string before = ReadBytes(Week("11.03.2024") / "orb.vdg");
  plat::ScopedMessageAnswers boxes;
  // The chosen source is the very folder the weeks would be copied into.
  plat::ScopedFileDialogAnswers folders({{true, Q(fs::absolute(Package())), 0}});
  Child<QAction>(win.get(), "mFileLoad")->trigger();
  ASSERT_EQ(boxes.Requests().size(), 1u);
  EXPECT_TRUE(boxes.Requests()[0].text.startsWith(QStringLiteral("Ошибка копирования файлов из каталога")));
  EXPECT_EQ(ReadBytes(Week("11.03.2024") / "orb.vdg"), before);

  // A cancelled folder choice does nothing.
  plat::ScopedFileDialogAnswers cancelled;
  Child<QAction>(win.get(), "mFileLoad")->trigger();
  // The count is still that of the refused attempt, so the cancelled choice added no message.
  EXPECT_EQ(boxes.Requests().size(), 1u);
}

// The folder chooser of File > Open starts where weeks were last opened from, kept across
// runs; the first time, or when that folder is gone, at the user's home, never at the root.
TEST_F(WeeksTest, OpenStartsInTheFolderWeeksWereLastOpenedFrom) {
  const fs::path home = Outside("home");
  const fs::path backup = Outside("Архив недель");
  fs::create_directories(home);
  WriteBytes(backup / "04.03.2024" / "orb.vdg", W("[06.03.2024]\n08:00=Из архива\n"));
  const char* oldHome = std::getenv("HOME");
  // The text is copied because the pointer from getenv may no longer be valid once setenv changes
  // the variable.
  const std::string savedHome = oldHome != nullptr ? oldHome : "";
  // Set before the first window is created, so that each start folder below is looked up against
  // the test's own home.
  setenv("HOME", home.c_str(), 1);
  // Opens a new window, triggers the command and returns the folder the chooser was asked to start
  // in. No answer is scripted, so the choice counts as cancelled and the remembered folder stays
  // as it was.
  const auto startOfNextOpen = [this] {
    auto win = NewMainWin();
    plat::ScopedMessageAnswers boxes;
    plat::ScopedFileDialogAnswers folders;
    Child<QAction>(win.get(), "mFileLoad")->trigger();
    // An empty string means the chooser was never asked for, which fails the comparison instead of
    // indexing an empty list.
    return folders.Requests().empty() ? QString() : folders.Requests()[0].initialDir;
  };

  EXPECT_EQ(startOfNextOpen(), Q(home)) << "never opened from anywhere";
  {
    auto win = NewMainWin();
    plat::ScopedMessageAnswers boxes;
    plat::ScopedFileDialogAnswers folders({{true, Q(backup), 0}});
    Child<QAction>(win.get(), "mFileLoad")->trigger();
    ASSERT_EQ(folders.Requests().size(), 1u);
    EXPECT_EQ(folders.Requests()[0].initialDir, Q(home));
    win->close();  // the settings are written as the program ends
  }
  // The settings in memory are reset and then read from disk, as in a new run. Without the reset
  // the remembered folder could come from memory and the file would go untested.
  DefaultIni();
  ReadIni();
  EXPECT_EQ(startOfNextOpen(), Q(backup)) << "after opening weeks from it";
  fs::remove_all(backup);
  // The setting still names the deleted folder, so the fallback depends on a check of the disk at
  // the time of opening.
  EXPECT_EQ(startOfNextOpen(), Q(home)) << "once it is gone";

  // A variable that was not set before is removed again and not left empty, since the two are
  // different to later tests.
  if (oldHome != nullptr)
    setenv("HOME", savedHome.c_str(), 1);
  else
    unsetenv("HOME");
}

TEST_F(WeeksTest, TheDialogFitsInBothUses) {
  for (const bool clear : {false, true}) {
    SCOPED_TRACE(clear ? "clear" : "save");
    // The placement stored by an earlier dialog is removed, so each use is measured at its default
    // size.
    fs::remove("Data/Default/desktop.cfg");
    TSaveDataWin d(Box(), 0);
    if (clear) d.SetClearMode();
    ShowForFit(d);
    // Comparing with an empty list, not just testing for emptiness, makes a failure print the
    // faults found.
    EXPECT_EQ(FitFaults(d), Faults{}) << d.width() << "x" << d.height();
    auto* ok = Child<QPushButton>(&d, "bOK");
    auto* list = Child<QListWidget>(&d, "lbWeeks");
    // The button must start below the list and end within the window; the next check covers the
    // lower edge.
    EXPECT_GT(ok->geometry().top(), list->geometry().bottom());
    EXPECT_LE(ok->geometry().bottom(), d.height());
    if (const char* out = std::getenv("VIDORRA_SCREENSHOT_DIR"))
      d.grab().save(QString::fromUtf8(out) + QString::fromLatin1(clear ? "/clear-data.png" : "/save-data.png"));
    d.reject();
  }
}

TEST_F(WeeksTest, TheDialogComesBackWhereItWasLeft) {
  QPoint left;
  {
    TSaveDataWin d(Box(), 0);
    d.show();
    d.move(123, 77);
    // Lets the move take effect before the position is read.
    QApplication::processEvents();
    // The actual position is kept, not 123 and 77, because the window system may place the window
    // a little differently.
    left = d.geometry().topLeft();
    d.reject();
  }
  // This dialog is never shown, so the position must already be restored when it is constructed.
  TSaveDataWin again(Box(), 0);
  EXPECT_EQ(again.geometry().topLeft(), left);
}
