/*
 * Runs the file and folder dialogs in two ways and compares what the caller gets back. While a
 * ScopedFileDialogAnswers object lives, Execute and SelectDirectory take their result from its
 * queue and leave a request behind for inspection, with no window shown. The tests on the
 * FileDialogsReal fixture let Qt's own dialog open and drive it from a WhenShown callback set up
 * beforehand, because Execute returns after the dialog has closed. With neither in place, the
 * process is expected to die.
 */
#include "FileDialogs.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFileDialog>
#include <QLocale>
#include <QRegularExpression>
#include <QTreeView>

#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "QtLocale.h"
#include "RealDialog.h"
#include "TempDir.h"

using namespace plat;

namespace {

// Keeps the order of the filters, so one comparison covers their number, order, pair numbers and
// Qt texts.
std::vector<std::pair<int, QString>> Flatten(const std::vector<NameFilter>& filters) {
  std::vector<std::pair<int, QString>> out;
  for (const NameFilter& f : filters) out.emplace_back(f.index, f.qt);
  return out;
}

using Filters = std::vector<std::pair<int, QString>>;

}  // namespace

// The number is the pair's place in the pipe string counted from 1, not its place in the result:
// when a blank first pair is dropped, the second still comes out as 2. The mask *.* turns into *,
// since Qt would otherwise demand a dot in the name. Masks are left out of the text only when the
// description names the same ones: (*.exe) does not cover *.exe;*.com, so the full list is
// appended.
TEST(FileDialogFilters, PipeFormBecomesQtFilters) {
  const std::pair<QString, Filters> cases[] = {
      {QStringLiteral("Текстовые файлы|*.txt;*.htm|Все файлы|*.*"),
       {{1, QStringLiteral("Текстовые файлы (*.txt *.htm)")}, {2, QStringLiteral("Все файлы (*)")}}},
      // Descriptions that already name their masks do not repeat them.
      {QStringLiteral("Звуки (*.wav)|*.wav|Все файлы (*.*)|*.*"),
       {{1, QStringLiteral("Звуки (*.wav)")}, {2, QStringLiteral("Все файлы (*)")}}},
      {QStringLiteral("Программы (*.exe)|*.exe;*.com"), {{1, QStringLiteral("Программы (*.exe) (*.exe *.com)")}}},
      // Blanks round masks; a trailing description without masks; a pair with blank masks
      // keeps the numbering of the pairs after it.
      {QStringLiteral("Web| *.htm ; *.html |Одинокое"), {{1, QStringLiteral("Web (*.htm *.html)")}}},
      {QStringLiteral("Пусто| |Листинги|*.vdg"), {{2, QStringLiteral("Листинги (*.vdg)")}}},
      {QStringLiteral("|*.txt"), {{1, QStringLiteral("(*.txt)")}}},
      {QString(), {}},
  };
  for (const auto& [filter, expected] : cases) EXPECT_EQ(Flatten(QtNameFilters(filter)), expected) << filter.toStdString();
}

TEST(FileDialogs, ConfirmedDialogTakesTheChoiceCancelledKeepsTheName) {
  ScopedFileDialogAnswers answers;
  TSaveDialog save;
  save.Title = QStringLiteral("Сохранить неделю");
  save.Filter = QStringLiteral("HTML|*.htm|Все|*.*");
  save.FilterIndex = 2;
  save.InitialDir = QStringLiteral("Data\\Default\\");
  save.FileName = QStringLiteral("week.htm");
  save.DefaultExt = QStringLiteral("htm");

  // Nothing is queued yet, which counts as a cancel.
  EXPECT_FALSE(save.Execute());
  EXPECT_EQ(save.FileName, QStringLiteral("week.htm"));
  EXPECT_EQ(save.FilterIndex, 2);

  // The fields are the confirmation, the chosen file and the filter number. The last two replace
  // FileName and FilterIndex, so 2 becomes 1 below.
  answers.Queue({true, QStringLiteral("/tmp/out.htm"), 1});
  EXPECT_TRUE(save.Execute());
  EXPECT_EQ(save.FileName, QStringLiteral("/tmp/out.htm"));
  EXPECT_EQ(save.FilterIndex, 1);

  // Cancelled runs are recorded too. The check is fatal because the lines after it index both
  // entries.
  ASSERT_EQ(answers.Requests().size(), 2u);
  const FileDialogRequest& r = answers.Requests()[0];
  EXPECT_EQ(r.kind, FileDialogRequest::Kind::Save);
  EXPECT_EQ(r.title, QStringLiteral("Сохранить неделю"));
  EXPECT_EQ(r.filter, QStringLiteral("HTML|*.htm|Все|*.*"));
  EXPECT_EQ(r.filterIndex, 2);
  EXPECT_EQ(r.initialDir, QStringLiteral("Data\\Default\\"));
  EXPECT_EQ(r.fileName, QStringLiteral("week.htm"));
  EXPECT_EQ(r.defaultExt, QStringLiteral("htm"));
  // A cancelled run leaves the name offered next time as it was.
  EXPECT_EQ(answers.Requests()[1].fileName, QStringLiteral("week.htm"));
}

TEST(FileDialogs, FolderDialogChangesTheFolderOnlyWhenConfirmed) {
  ScopedFileDialogAnswers answers;
  // The variable serves both ways: its value is the folder the dialog starts in, and a confirmed
  // choice overwrites it.
  QString dir = QStringLiteral("/home/user/archive");
  EXPECT_FALSE(SelectDirectory(QStringLiteral("Выберите каталог"), dir));
  EXPECT_EQ(dir, QStringLiteral("/home/user/archive"));
  answers.Queue({true, QStringLiteral("/home/user/weeks"), 0});
  EXPECT_TRUE(SelectDirectory(QStringLiteral("Выберите каталог"), dir));
  EXPECT_EQ(dir, QStringLiteral("/home/user/weeks"));
  ASSERT_EQ(answers.Requests().size(), 2u);
  EXPECT_EQ(answers.Requests()[0].kind, FileDialogRequest::Kind::Folder);
  EXPECT_EQ(answers.Requests()[0].title, QStringLiteral("Выберите каталог"));
  EXPECT_EQ(answers.Requests()[0].initialDir, QStringLiteral("/home/user/archive"));
}

TEST(FileDialogsDeathTest, UnansweredDialogOffscreenAborts) {
  // In this style the child process starts the test program afresh instead of continuing from a
  // bare fork, which matters once Qt may have threads running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child inherits the environment, so a value set for the whole run could otherwise change
  // the outcome.
  unsetenv("VIDORRA_ALLOW_OFFSCREEN_DIALOGS");
  TOpenDialog open;
  EXPECT_DEATH(open.Execute(), "nobody to answer");
  QString dir;
  EXPECT_DEATH(SelectDirectory(QStringLiteral("x"), dir), "nobody to answer");
}

class FileDialogsReal : public IsolatedTest {};

// The real dialog opens in the folder given the Windows way (backslashes, other letter
// case), with the chosen filter, and reports the file and filter the user ends with.
TEST_F(FileDialogsReal, StartsWhereAskedAndReportsTheChoice) {
  // Writing a file creates the folder on disk as Data/Default, while the dialog is asked for
  // data\DEFAULT\. On a case-sensitive file system the two meet only if the lookup ignores case.
  dir_.Write("work/Data/Default/old.htm", "x");
  const QString folder = QDir::current().absoluteFilePath(QStringLiteral("Data/Default"));
  AllowRealDialogs allow;
  QString shownDir, shownFilter;
  WhenShown<QFileDialog> accept([&](QFileDialog* dialog) {
    // Both values are read before the callback changes the selection, so they show what the dialog
    // opened with.
    shownDir = dialog->directory().absolutePath();
    shownFilter = dialog->selectedNameFilter();
    dialog->selectNameFilter(QStringLiteral("HTML (*.htm *.html)"));
    dialog->selectFile(QStringLiteral("new.htm"));
    // QFileDialog declares accept as protected, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(dialog, "accept");
  });
  TSaveDialog save;
  save.Filter = QStringLiteral("HTML|*.htm;*.html|Все файлы|*.*");
  save.FilterIndex = 2;
  save.InitialDir = QStringLiteral("data\\DEFAULT\\");
  save.FileName = QStringLiteral("week.htm");
  ASSERT_TRUE(save.Execute());
  ASSERT_TRUE(accept.Acted());
  EXPECT_EQ(shownDir, folder);
  EXPECT_EQ(shownFilter, QStringLiteral("Все файлы (*)"));
  EXPECT_EQ(save.FileName, folder + QStringLiteral("/new.htm"));
  EXPECT_EQ(save.FilterIndex, 1);
}

TEST_F(FileDialogsReal, CancelledKeepsTheOfferedName) {
  AllowRealDialogs allow;
  WhenShown<QFileDialog> cancel([](QFileDialog* dialog) { dialog->reject(); });
  TOpenDialog open;
  open.Filter = QStringLiteral("Текст|*.txt");
  open.FileName = QStringLiteral("listing.txt");
  EXPECT_FALSE(open.Execute());
  EXPECT_TRUE(cancel.Acted());
  EXPECT_EQ(open.FileName, QStringLiteral("listing.txt"));
}

// The program speaks Russian under any system locale (the tests run under C): so does the
// list of Qt's file dialog, the kinds of its entries, their dates and their sizes.
TEST_F(FileDialogsReal, TheFileListSpeaksTheProgramsLanguage) {
  dir_.Write("work/Архив/week.txt", "12345");
  // A default-constructed QLocale copies the current default, which is put back after the dialog
  // closes and ahead of the first fatal check, so a failure there cannot leave later tests in
  // Russian.
  const QLocale before;
  UseRussianLocale();
  AllowRealDialogs allow;
  QString folderKind, folderDate, fileSize;
  WhenShown<QFileDialog> look([&](QFileDialog* dialog) {
    auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(list, nullptr);
    const QAbstractItemModel* model = list->model();
    // Finds the row by name, since its position depends on sorting, and gives a null string when
    // there is none; the waits below rely on that. The root index is asked for anew because
    // changing the folder moves it. Columns are name 0, size 1, kind 2 and date 3.
    const auto cell = [&](const QString& name, int column) {
      for (int row = 0; row < model->rowCount(list->rootIndex()); ++row)
        if (model->index(row, 0, list->rootIndex()).data().toString() == name)
          return model->index(row, column, list->rootIndex()).data().toString();
      return QString();
    };
    // Qt's file system model gathers entries in the background, so rows may appear some time after
    // the dialog is shown.
    EXPECT_TRUE(WaitUntil([&] { return !cell(QStringLiteral("Архив"), 0).isNull(); }));
    folderKind = cell(QStringLiteral("Архив"), 2);
    folderDate = cell(QStringLiteral("Архив"), 3);
    dialog->setDirectory(QDir::current().absoluteFilePath(QStringLiteral("Архив")));
    EXPECT_TRUE(WaitUntil([&] { return !cell(QStringLiteral("week.txt"), 0).isNull(); }));
    fileSize = cell(QStringLiteral("week.txt"), 1);
    dialog->reject();
  });
  TOpenDialog open;
  open.InitialDir = QDir::currentPath();
  EXPECT_FALSE(open.Execute());
  QLocale::setDefault(before);
  ASSERT_TRUE(look.Acted());
  EXPECT_EQ(folderKind, QStringLiteral("Папка"));
  // The date depends on when the test runs, so only its shape is checked, such as 05.03.2024
  // 14:07.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d$")).match(folderDate).hasMatch())
      << folderDate.toStdString();
  // The five bytes are the text "12345" written above.
  EXPECT_EQ(fileSize, QLocale(QLocale::Russian).formattedDataSize(5)) << fileSize.toStdString();
}
