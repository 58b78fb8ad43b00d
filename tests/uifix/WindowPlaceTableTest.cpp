// Every window that keeps a place, moved (and, when it can be, resized) by the user and closed
// with Esc, opens there the next time, its section of desktop.cfg holding the place. A new
// window that keeps a place is one row of PlacedWindows().
#include <QGuiApplication>
#include <QClipboard>
#include <QWindow>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AdvFindWin.h"
#include "AlertRemWin.h"
#include "Channels.h"
#include "Clipboard.h"
#include "ConvertInfo.h"
#include "Favor.h"
#include "FormPos.h"
#include "GetDataWin.h"
#include "ItFavorWin.h"
#include "ItRemindWin.h"
#include "ItTypes.h"
#include "MainWindowTest.h"
#include "MessageBox.h"
#include "OptionsWin.h"
#include "RemindWin.h"
#include "SaveDataWin.h"
#include "SearchWin.h"
#include "Tools.h"
#include "Types.h"
#include "Update.h"
#include "WidgetFit.h"
#include "WindowPlace.h"

namespace fs = std::filesystem;

namespace {

// One row is read by a single loop in the test below. The section must be the name the window
// itself saves its place under, since the test looks the stored place up by it.
struct TPlacedWindowCase {
  const char* name;
  const char* section;
  bool sized;  // the user can resize it, and the size is kept
  // Called twice for a row, once for the window that is moved and once for the one that must open
  // in its place, so each call has to build a new window.
  std::function<std::unique_ptr<QWidget>()> make;
};

// Both file names must match what SetUp puts under Data/Default: the converter module, and
// Zelvona.rtf copied there as inet.rtf.
TOBJConvertInfo DescribedConverter() {
  TOBJConvertInfo record;
  record.FFileName = "Data/Default/conv_inet.vdc";
  VD_SHORT_SET(record.FInfo.Name, "Zelvona");
  VD_SHORT_SET(record.FInfo.InfoFile, "inet.rtf");
  return record;
}

// Building the table opens no window; that waits until the test calls a row's make.
std::vector<TPlacedWindowCase> PlacedWindows() {
  return {
      {"conversion", "GetData", true, [] { return std::make_unique<TGetDataWin>(nullptr); }},
      {"converter information", "ConvertInfo", true,
       [] {
         auto w = std::make_unique<TConvertInfoWin>();
         w->ShowInfo(DescribedConverter());
         return w;
       }},
      {"clipboard", "ViewClipbrd", true, [] { return std::make_unique<TClipboardWin>(); }},
      {"update", "Update", true, [] { return std::make_unique<TUpdateWin>(); }},
      {"key phrase", "WordsItem", false, [] { return std::make_unique<TItFavorWin>(); }},
      {"channel editor", "Channels", true, [] { return std::make_unique<TChannWin>(); }},
      {"favourites editor", "Favorites", false, [] { return std::make_unique<TFavorWin>(TFavorWords{}, nullptr); }},
      {"category editor", "Categories", true, [] { return std::make_unique<TTypesWin>(TPhraseDialog{}); }},
      {"category or macro item", "LogoItem", false, [] { return std::make_unique<TItemTypeWin>(); }},
      {"macro editor", "Tools", true, [] { return std::make_unique<TToolsWin>(); }},
      {"reminder list", "Reminder", true, [] { return std::make_unique<TRemindWin>(); }},
      {"alert", "ReminderAlert", true, [] { return std::make_unique<TAlertRemWin>(); }},
      {"reminder editor", "ReminderItem", false, [] { return std::make_unique<TItRemindWin>(); }},
      {"find text", "Search", false, [] { return std::make_unique<TSearchWin>(); }},
      {"advanced search", "Find", true, [] { return std::make_unique<TAdvFindWin>(TAdvFindContext{}); }},
      {"save weeks", "SaveData", false,
       [] { return std::make_unique<TSaveDataWin>(std::vector<TWeekBoxEntry>{}, -1); }},
      {"settings", "Options", false, [] { return std::make_unique<TOptionsWin>(nullptr); }},
  };
}

// Supplies the files and clipboard text that rows may show. The saved places are cleared in the
// test instead, because one test body runs through all the rows.
class WindowPlaceTableTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    for (const char* name : {"conv_script", "conv_inet"})
      Place(fs::path(VIDORRA_TEST_CONV_MODULES_DIR) / (std::string(name) + ".vdc"),
            "Data/Default/" + std::string(name) + ".vdc");
    Place(fs::path(VIDORRA_SOURCE_DIR) / "plugins/converters/Zelvona/files/Zelvona.rtf", "Data/Default/inet.rtf");
    QGuiApplication::clipboard()->setText(QStringLiteral("Понедельник\n06:00 Доброе утро, Заречье\n"));
  }
};

}  // namespace

TEST_F(WindowPlaceTableTest, EveryWindowClosedWithEscOpensWhereTheUserLeftIt) {
  const plat::ScopedMessageAnswers answers;
  for (const TPlacedWindowCase& c : PlacedWindows()) {
    SCOPED_TRACE(c.name);
    // Without this, places saved by an earlier row would still be in the file. A missing file is
    // no error for fs::remove.
    fs::remove("Data/Default/desktop.cfg");
    QRect left;
    TFrameMargins frame;
    {
      // The inner block destroys this window before its successor is built, so the place can only
      // be carried over by what was saved.
      const std::unique_ptr<QWidget> win = c.make();
      win->show();
      SettleWindows();
      // A resizable window grows by an uneven amount, for example 400x300 to 441x329, so a
      // reopened window at its default size fails the size check.
      const QSize size = c.sized ? win->size() + QSize(41, 29) : win->size();
      win->setGeometry(QRect(QPoint(97, 63), size));
      SettleWindows();
      // Read back rather than assumed: a window's size limits may alter the requested rectangle,
      // and later checks compare with what it really got.
      left = win->geometry();
      // Needs the native window, which exists only once the widget has been shown.
      const QRect framed = win->windowHandle()->frameGeometry();
      // Margins run left, top, right, bottom. With contents at x 97 and the frame at x 93, the
      // left one is 4. QRect's right() and bottom() lie one short of the true edge, but on both
      // rectangles, so the differences hold.
      frame = {left.left() - framed.left(), left.top() - framed.top(), framed.right() - left.right(),
               framed.bottom() - left.bottom()};
      SendKey(*win, Qt::Key_Escape);
      SettleWindows();
      // A failure here ends the whole test, leaving the remaining rows unchecked.
      ASSERT_FALSE(win->isVisible()) << "Esc did not close it";
    }
    TFormPos stored;
    ReadFormPos(c.section, stored);
    // Only the corner is compared in the file; the size is checked on the reopened window.
    EXPECT_EQ(QPoint(stored.Left, stored.Top), left.topLeft()) << "section " << c.section;

    // Back where it was left, as far as the screen holds the whole window with its frame.
    const TFormPos fitted =
        FitFormPosToScreens(TFormPos{left.x(), left.y(), left.height(), left.width(), false}, ScreenRects(), frame);
    const std::unique_ptr<QWidget> again = c.make();
    again->show();
    SettleWindows();
    // The fitted corner is expected, not the stored one, as a large window at 97, 63 may not fit a
    // small screen.
    EXPECT_EQ(again->geometry().topLeft(), QPoint(fitted.Left, fitted.Top));
    if (c.sized) {
      EXPECT_EQ(again->size(), left.size());
    }
    again->hide();
  }
}
