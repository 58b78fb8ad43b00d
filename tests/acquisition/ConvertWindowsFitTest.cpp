// The conversion window and its two small windows laid out in the program's font and in a
// larger one: every caption whole at the opening size and at the smallest size, the log
// and the counters readable, the description opening at its beginning and wrapped to the
// window, and each window coming back exactly where it was left.
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextEdit>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Clipboard.h"
#include "ConvertInfo.h"
#include "ConvertWindowsFixture.h"
#include "GetDataWin.h"
#include "WidgetFit.h"

namespace {

using Faults = std::vector<std::string>;

class ConvertWindowsFitTest : public ConvertWindowsTest {
 protected:
  // The three windows as a user first sees them.
  static std::vector<TWindowFitCase> Windows() {
    return {
        {"conversion", [] { return std::make_unique<TGetDataWin>(nullptr); }},
        {"conversion with a converter left out",
         [] {
           // Not allowed yet: the window says so under the converter box.
           const std::filesystem::path held = "data/conv/held.vdc";
           std::filesystem::copy_file(std::filesystem::path(VIDORRA_TEST_CONV_MODULES_DIR) / "conv_nodata.vdc", held);
           auto win = std::make_unique<TGetDataWin>(nullptr);
           std::filesystem::remove(held);
           return win;
         }},
        {"information",
         [] {
           auto win = std::make_unique<TConvertInfoWin>();
           win->ShowInfo(Record("inet.rtf", plat::Utf8ToCp1251("Автор: группа конверторов Видорры")));
           return win;
         }},
        {"information without description",
         [] {
           auto win = std::make_unique<TConvertInfoWin>();
           win->ShowInfo(Record("missing.rtf", plat::Utf8ToCp1251("Автор: группа конверторов Видорры")));
           return win;
         }},
        {"clipboard",
         [] {
           QGuiApplication::clipboard()->setText(QStringLiteral(u"Понедельник\n06:00 Доброе утро, страна\n"));
           return std::make_unique<TClipboardWin>();
         }},
    };
  }

  static constexpr int kFonts[] = {9, 13};

  // Each window writes its place when it closes; a window made after it would open there
  // instead of at its opening size.
  static void ForgetPlaces() { std::filesystem::remove("data/desktop.cfg"); }
};

TEST_F(ConvertWindowsFitTest, EveryCaptionHasItsRoomAtTheOpeningAndTheSmallestSize) {
  for (const int points : kFonts) {
    UseFont(points);
    for (const TWindowFitCase& c : Windows()) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(points) + " pt");
      ForgetPlaces();
      const std::unique_ptr<QWidget> win = c.make();
      ShowForFit(*win);
      EXPECT_EQ(FitFaults(*win), Faults{}) << "opening size " << win->width() << "x" << win->height();
      win->resize(win->minimumSize());
      QApplication::processEvents();
      EXPECT_EQ(win->size(), win->minimumSize());
      Faults faults = CutCaptions(*win);
      for (std::string& f : CrowdedControls(*win)) faults.push_back(f);
      EXPECT_EQ(faults, Faults{}) << "smallest size";
      win->hide();
    }
  }
}

TEST_F(ConvertWindowsFitTest, WindowsAreNeverSmallerThanTheirFormsSay) {
  struct Case {
    const char* name;
    QSize least;
  };
  const Case cases[] = {{"conversion", {400, 430}}, {"information", {370, 300}}, {"clipboard", {200, 100}}};
  UseFont(9);
  const std::vector<TWindowFitCase> windows = Windows();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto it = std::find_if(windows.begin(), windows.end(),
                                 [&](const TWindowFitCase& w) { return std::string(w.name) == c.name; });
    ASSERT_NE(it, windows.end());
    const std::unique_ptr<QWidget> win = it->make();
    EXPECT_GE(win->minimumWidth(), c.least.width());
    EXPECT_GE(win->minimumHeight(), c.least.height());
    EXPECT_GE(win->width(), win->minimumWidth());
    EXPECT_GE(win->height(), win->minimumHeight());
  }
}

// A row longer than the log can be scrolled into sight whole, wherever it stands in the log.
TEST_F(ConvertWindowsFitTest, TheLongestLogRowScrollsIntoSightWhole) {
  const std::string longest = plat::Utf8ToCp1251(
      "Канал \"Спортивный\" не найден в списке каналов сайта: строки с 14 по 212 пропущены, "
      "проверьте синонимы канала в списке каналов");
  for (const int points : kFonts) {
    SCOPED_TRACE(points);
    UseFont(points);
    ForgetPlaces();
    TGetDataWin win(nullptr);
    ShowForFit(win);
    setenv("VD_TESTCONV_SCRIPT", ("msg 4 " + plat::Utf8ToCp1251("Начало") + "\nmsg 2 " + longest + "\nmsg 4 " +
                                  plat::Utf8ToCp1251("Конец") + "\n").c_str(), 1);
    win.bGetDataClick();
    QApplication::processEvents();
    auto* log = win.findChild<QListWidget*>(QStringLiteral("lvLogs"));
    ASSERT_EQ(log->count(), 3);
    const int needed = log->iconSize().width() + log->fontMetrics().horizontalAdvance(log->item(1)->text());
    ASSERT_GT(needed, log->viewport()->width()) << "the row fits without scrolling";
    EXPECT_GE(log->horizontalScrollBar()->maximum() + log->viewport()->width(), needed);
    win.hide();
  }
}

TEST_F(ConvertWindowsFitTest, LogAndCountersStayReadableAfterALongConversion) {
  for (const int points : kFonts) {
    SCOPED_TRACE(points);
    UseFont(points);
    ForgetPlaces();
    TGetDataWin win(nullptr);
    ShowForFit(win);
    // 12 of 10 announced steps and four-digit counts.
    std::string more = "msg 0\nmsg 0\nmsg 0\nmsg 0\n";
    for (int i = 0; i < 1200; ++i) more += "msg 3\n";
    ScriptEveryKindOfRow(more);
    win.bGetDataClick();
    ASSERT_EQ(win.findChild<QLabel*>(QStringLiteral("lSuccess"))->text(), QStringLiteral("120%"));
    ASSERT_EQ(win.findChild<QLabel*>(QStringLiteral("lHints"))->text(), QStringLiteral("1201"));
    QApplication::processEvents();
    EXPECT_EQ(FitFaults(win), Faults{});

    auto* log = win.findChild<QListWidget*>(QStringLiteral("lvLogs"));
    const int row = log->sizeHintForRow(0);
    ASSERT_GT(row, 0);
    // Ten rows are asked for; a window that would not fit the screen gets its height.
    const int screen = win.screen()->availableGeometry().height();
    if (win.frameGeometry().height() < screen)
      EXPECT_GE(log->viewport()->height() / row, 8) << "rows in sight at the opening size " << win.height();
    else
      EXPECT_EQ(win.height(), win.minimumHeight() > screen ? win.minimumHeight() : screen);
    win.resize(win.minimumSize());
    QApplication::processEvents();
    EXPECT_GE(log->viewport()->height() / row, 4) << "rows in sight at the smallest size";

    // A status text far wider than the window is cut; it does not push the window open.
    win.SetStatus(std::string(400, 'x'));
    QApplication::processEvents();
    EXPECT_EQ(win.size(), win.minimumSize());
  }
}

TEST_F(ConvertWindowsFitTest, DescriptionOpensAtItsBeginningAndWrapsToTheWindow) {
  UseFont(9);
  for (const int width : {0, 900}) {
    SCOPED_TRACE(width);
    TConvertInfoWin win;
    win.ShowInfo(Record("inet.rtf", "Author"));
    if (width > 0) win.resize(width, win.height());
    ShowForFit(win);
    auto* text = win.findChild<QTextEdit*>(QStringLiteral("mText"));
    ASSERT_GT(text->verticalScrollBar()->maximum(), 0) << "the description must be longer than its box";
    EXPECT_EQ(text->verticalScrollBar()->value(), 0);
    EXPECT_EQ(text->textCursor().position(), 0);
    EXPECT_EQ(text->horizontalScrollBar()->maximum(), 0);
    // The text is laid out to the box's width, not to the widest paragraph.
    EXPECT_LE(text->document()->size().width(), text->viewport()->width() + 1);
  }
}

TEST_F(ConvertWindowsFitTest, AWindowReopenedTenTimesStaysExactlyWhereItWasLeft) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<QDialog>()> make;
    std::function<void(QDialog&)> close;
  };
  const Case cases[] = {
      {"conversion", [] { return std::make_unique<TGetDataWin>(nullptr); },
       [](QDialog& w) { static_cast<TGetDataWin&>(w).bCancelClick(); }},
      {"information",
       [] {
         auto win = std::make_unique<TConvertInfoWin>();
         win->ShowInfo(Record("inet.rtf", "Author"));
         return win;
       },
       [](QDialog& w) { w.findChild<QPushButton*>(QStringLiteral("bClose"))->click(); }},
      {"clipboard", [] { return std::make_unique<TClipboardWin>(); }, [](QDialog& w) { w.reject(); }},
  };
  UseFont(9);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QRect left;
    QRect inside;
    {
      const std::unique_ptr<QDialog> win = c.make();
      win->show();
      SettleWindows();
      win->move(137, 91);
      win->resize(win->width() + 23, win->height() + 17);
      SettleWindows();
      left = QRect(win->frameGeometry().topLeft(), win->size());
      inside = win->geometry();
      c.close(*win);
    }
    for (int i = 1; i <= 10; ++i) {
      const std::unique_ptr<QDialog> win = c.make();
      win->show();
      SettleWindows();
      EXPECT_EQ(QRect(win->frameGeometry().topLeft(), win->size()), left) << "opening " << i;
      EXPECT_EQ(win->geometry(), inside) << "opening " << i;
      c.close(*win);
    }
  }
}

}  // namespace
