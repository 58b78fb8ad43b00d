// Pictures of the windows for a person to look at, not checks: runs only when
// VIDORRA_SCREENSHOT_DIR names a folder to write them to and VIDORRA_DEMO_DIR a program
// folder with data (scripts/demo-data.sh fills one).
#include <QAction>
#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QTableView>
#include <cstdlib>
#include <filesystem>

#include "AboutWin.h"
#include "ItFavorWin.h"
#include "MainWin.h"
#include "OwnerDrawComboBox.h"
#include "Paths.h"
#include "ProgramEntry.h"
#include "ProgressWin.h"
#include "Settings.h"
#include "SplashWin.h"
#include "TempDir.h"
#include "WelcomeWin.h"
#include "ViewerFixture.h"

namespace fs = std::filesystem;

class Screenshots : public IsolatedTest {};

TEST_F(Screenshots, MainWindowAndSmallWindows) {
  const char* out = std::getenv("VIDORRA_SCREENSHOT_DIR");
  const char* demo = std::getenv("VIDORRA_DEMO_DIR");
  if (!out || !demo) GTEST_SKIP() << "VIDORRA_SCREENSHOT_DIR and VIDORRA_DEMO_DIR not set";
  const fs::path target(out);
  fs::create_directories(target);
  fs::current_path(demo);
  // The trailing slash matters because file names are appended straight to this text.
  ProgramDir = fs::current_path().string() + "/";
  // The font belongs to the whole application, so the old one is kept to be put back at the end.
  const QFont before = QApplication::font();
  ApplyProgramFont();
  // Pending events run first, so that a window just shown or changed is laid out before it is
  // grabbed. A failed write is reported but the remaining pictures are still taken.
  auto save = [&](QWidget& w, const char* name) {
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.grab().save(QString::fromStdString((target / name).string())));
  };

  {
    TSplashWin splash;
    splash.show();
    // Nine of the thirteen steps a full start counts, so the bar is caught partly filled.
    for (int i = 0; i < 9; ++i) splash.Step();
    save(splash, "splash.png");
  }
  {
    TMainWin win;
    win.resize(1000, 640);
    win.show();
    QCoreApplication::processEvents();
    save(win, "main-all.png");
    // The channel with the longest name, which the closed box shows whole.
    {
      auto* box = Child<QComboBox>(&win, "cbChannel");
      // Row 0 stands for all channels, so the search starts at 1. Widths are compared in pixels
      // and a tie keeps the earlier row: 40, 70, 70 for rows 1 to 3 gives 2.
      int widest = 1;
      for (int i = 1; i < box->count(); ++i)
        if (box->fontMetrics().horizontalAdvance(box->itemText(i)) > box->fontMetrics().horizontalAdvance(box->itemText(widest)))
          widest = i;
      box->setCurrentIndex(widest);
    }
    win.SelectRow(3);
    save(win, "main-one.png");
    Child<QAction>(&win, "mViewNotesAlways")->trigger();
    // Back to all channels, so the search below sees the rows of more than the one picked above.
    Child<QComboBox>(&win, "cbChannel")->setCurrentIndex(0);
    // A programme of the channel with the longest name, which the status bar shows.
    auto* channels = Child<QComboBox>(&win, "cbChannel");
    int longest = 0;
    for (std::size_t row = 0; row < win.Rows().size(); ++row) {
      // A row of the list is not an index into the day's data: it holds FDataIndex, and the
      // programme found there gives FChannel, which is also the channel's position in the box.
      const auto name = [&](std::size_t r) {
        return channels->itemText(win.DayList().Data(static_cast<std::size_t>(win.Rows()[r].Data.FDataIndex)).FChannel);
      };
      if (name(row).size() > name(static_cast<std::size_t>(longest)).size()) longest = static_cast<int>(row);
    }
    win.SelectRow(longest);
    save(win, "main-notes.png");

    QMenu* popup = Child<QMenu>(&win, "pMainList");
    // popup() returns at once, where exec() would wait for a choice and the grab would never be
    // reached.
    popup->popup(win.mapToGlobal(QPoint(200, 200)));
    save(*popup, "popup.png");
    popup->hide();
    QMenu* file = Child<QMenu>(&win, "mFile");
    file->popup(win.mapToGlobal(QPoint(10, 20)));
    save(*file, "menu-file.png");
    file->hide();

    // Declared after its parent win, so it is destroyed first; a parent destroyed earlier would
    // try to delete this stack object.
    TItFavorWin phrase(&win, &win.ImageTypes());
    phrase.eIs->setText(QStringLiteral("Футбол. Лига чемпионов"));
    phrase.InitForm(1, true);
    phrase.show();
    phrase.cbTypes->showPopup();
    QCoreApplication::processEvents();
    // The open list is a top-level window of its own, which a grab of the phrase window would
    // leave out.
    save(*phrase.cbTypes->view()->window(), "phrase-levels.png");
    phrase.cbTypes->hidePopup();
    save(phrase, "phrase.png");
    phrase.hide();

    TAboutWin about(&win);
    about.show();
    save(about, "about.png");
    about.hide();

    TWelcomeWin welcome(&win);
    welcome.show();
    save(welcome, "welcome.png");
    welcome.hide();

    TProgressWin progress(&win);
    progress.SetText(QStringLiteral("Загрузка страницы 3 из 7..."));
    progress.ProgressBar()->setValue(42);
    progress.show();
    save(progress, "progress.png");
    progress.hide();
    win.hide();
  }
  QApplication::setFont(before);
}
