// Window places kept in desktop.cfg and put back on the screen: a place written and read
// back puts a window exactly where it was, however often it is reopened; sizes keep to the
// window's limits and the screen; list columns keep their widths.
#include "WindowPlace.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "FormPos.h"
#include "GuiTestSupport.h"
#include "IniFile.h"
#include "Settings.h"
#include "TempDir.h"
#include "WidgetFit.h"

namespace {

// A window as the program's windows keep theirs: read at creation, written at close.
class TPlacedWin : public QDialog {
 public:
  TPlacedWin(const char* name, bool withSize) : FName(name), FWithSize(withSize) {
    setMinimumSize(180, 120);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Окно"), this));
    resize(300, 200);
    ReadWindowPlace(this, FName, FWithSize);
  }
  void done(int r) override {
    WriteWindowPlace(this, FName, FWithSize, true);
    QDialog::done(r);
  }

 private:
  std::string FName;
  bool FWithSize;
};

// A window as the program's windows keep theirs: a keeper made at creation reads the place
// and the list's column widths and writes them whenever the window goes.
class TKeptWin : public QDialog {
 public:
  explicit TKeptWin(const char* name, QWidget* parent = nullptr) : QDialog(parent) {
    setMinimumSize(180, 120);
    auto* layout = new QVBoxLayout(this);
    list = new QTableWidget(2, 2, this);
    layout->addWidget(list);
    resize(300, 200);
    KeepWindowPlace(this, name, true, true)->KeepColumns(list->horizontalHeader(), std::string(name) + "\\Section");
  }
  QTableWidget* list;
};

class WindowPlaceTest : public IsolatedTest {
 protected:
  void SetUp() override {
    IsolatedTest::SetUp();
    DefaultIni();
    Ini.DirOfData = "data\\";
    std::filesystem::create_directories("data");
  }
  void TearDown() override {
    DefaultIni();
    IsolatedTest::TearDown();
  }

  // The window's frame as the window system has it (the widget's own copy is renewed only
  // when the window moves or is resized, so it may not know a frame drawn after the show).
  static QRect Frame(const QWidget& w) { return w.windowHandle() ? w.windowHandle()->frameGeometry() : w.frameGeometry(); }
  // Where a person sees the window: its frame's place and its inside's size.
  static QRect Shown(const QWidget& w) { return QRect(Frame(w).topLeft(), w.size()); }
  static QRect Screen() { return QGuiApplication::primaryScreen()->availableGeometry(); }
};

TEST_F(WindowPlaceTest, AWindowReopenedTenTimesStaysExactlyWhereItWasLeft) {
  struct Case {
    const char* name;
    bool withSize;
    QPoint at;
    QSize size;
  };
  const Case cases[] = {
      {"Sized", true, {137, 91}, {333, 222}},
      {"PlaceOnly", false, {40, 250}, {300, 200}},
      {"Dialogs\\Nested", true, {0, 0}, {180, 120}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QRect inside;
    QPoint left;
    {
      TPlacedWin win(c.name, c.withSize);
      win.show();
      SettleWindows();
      win.move(c.at);
      win.resize(c.size);
      SettleWindows();
      // Where the window system put it: some put the inside where the frame was asked.
      ASSERT_EQ(win.size(), c.size);
      inside = win.geometry();
      left = Frame(win).topLeft();
      win.reject();
    }
    // Moved to the very corner, a window whose manager put the inside there has its title bar
    // above the screen: it comes back whole on the screen.
    const QPoint back(std::max(left.x(), Screen().left()) - left.x(), std::max(left.y(), Screen().top()) - left.y());
    left += back;
    inside.translate(back);
    for (int i = 1; i <= 10; ++i) {
      TPlacedWin win(c.name, c.withSize);
      win.show();
      SettleWindows();
      const QSize size = c.withSize ? c.size : QSize(300, 200);
      EXPECT_EQ(Shown(win), QRect(left, size)) << "opening " << i;
      EXPECT_EQ(win.geometry(), QRect(inside.topLeft(), size)) << "opening " << i;
      win.reject();
    }
  }
}

TEST_F(WindowPlaceTest, AWindowClosedBeforeItWasShownKeepsItsPlaceToo) {
  {
    TPlacedWin win("Hidden", true);
    win.setGeometry(61, 73, 250, 150);
    win.reject();
  }
  TPlacedWin win("Hidden", true);
  win.show();
  SettleWindows();
  EXPECT_EQ(win.geometry(), QRect(61, 73, 250, 150));
}

TEST_F(WindowPlaceTest, StoredPlacesAreKeptToTheWindowsLimitsAndTheScreen) {
  const QRect screen = Screen();
  struct Case {
    const char* what;
    TFormPos stored;
    QRect expected;
  };
  const Case cases[] = {
      {"below the smallest size", {50, 60, 20, 30, false}, {50, 60, 180, 120}},
      {"off every screen", {screen.right() + 500, 70, 200, 250, false},
       {screen.right() + 1 - 250, 70, 250, 200}},
      {"larger than the screen", {10, 10, screen.height() + 300, screen.width() + 300, false},
       {screen.left(), screen.top(), screen.width(), screen.height()}},
      {"no place, only a size", {-1, -1, 210, 260, false}, {-1, -1, 260, 210}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFormPos("Limits", c.stored, true, false);
    TPlacedWin win("Limits", true);
    EXPECT_EQ(win.size(), c.expected.size());
    if (c.expected.x() != -1) {
      EXPECT_EQ(win.geometry().topLeft(), c.expected.topLeft());
    }
    std::filesystem::remove("data/desktop.cfg");
  }
}

// Places stored at a smaller font or on a larger screen: the window opens whole on the screen,
// its title bar and borders included, moved no farther than needed and made smaller only
// when it is still too large.
TEST_F(WindowPlaceTest, AStoredPlaceOpensWithTheWholeFramedWindowOnTheScreen) {
  const QRect screen = Screen();
  const int left = screen.left() + 40;
  const int top = screen.top() + 60;
  struct Case {
    const char* what;
    TFormPos stored;  // Left, Top, Height, Width
    // Where the framed window (frame) with its inside (inside) is to be.
    std::function<bool(const QRect& frame, const QRect& inside)> placed;
  };
  const Case cases[] = {
      {"its bottom below the screen", {left, screen.bottom() - 100, 300, 250, false},
       [&](const QRect& f, const QRect& i) { return f.bottom() == screen.bottom() && i.left() == left && i.height() == 300; }},
      {"its right edge beyond the screen", {screen.right() - 100, top, 300, 250, false},
       [&](const QRect& f, const QRect& i) { return f.right() == screen.right() && i.top() == top && i.width() == 250; }},
      {"its title bar above the screen", {left, screen.top(), 300, 250, false},
       [&](const QRect& f, const QRect& i) { return f.top() == screen.top() && i.left() == left && i.height() == 300; }},
      {"as high as the screen", {left, screen.top(), screen.height(), 250, false},
       [&](const QRect& f, const QRect& i) { return f.top() == screen.top() && f.height() == screen.height() && i.left() == left; }},
      {"larger than the screen both ways",
       {screen.left() - 50, screen.top() - 50, screen.height() + 100, screen.width() + 100, false},
       [&](const QRect& f, const QRect&) { return f == screen; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove("data/desktop.cfg");
    WriteFormPos("Kept", c.stored, true, false);
    TKeptWin win("Kept");
    win.show();
    SettleWindows();
    const QRect frame = Frame(win);
    const QRect inside = win.geometry();
    EXPECT_TRUE(screen.contains(frame));
    EXPECT_TRUE(c.placed(frame, inside)) << "on the screen " << screen.x() << "," << screen.y() << " "
                                         << screen.width() << "x" << screen.height() << " the window takes "
                                         << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                         << frame.height() << ", inside " << inside.x() << "," << inside.y() << " "
                                         << inside.width() << "x" << inside.height();
    win.hide();
  }
}

TEST_F(WindowPlaceTest, AMaximisedWindowKeepsItsNormalPlaceStored) {
  {
    TPlacedWin win("Big", true);
    win.show();
    SettleWindows();
    win.move(70, 80);
    win.resize(260, 190);
    SettleWindows();
    const QRect inside = win.geometry();
    win.showMaximized();
    SettleWindows();
    ASSERT_TRUE(win.isMaximized());
    const TFormPos pos = WindowFormPos(&win);
    EXPECT_EQ(pos, (TFormPos{inside.x(), inside.y(), 190, 260, true}));
    win.reject();
  }
  TFormPos stored;
  ReadFormPos("Big", stored);
  // The maximised window writes only that it was maximised: the normal place stays as the
  // window last stored it, which here was never.
  EXPECT_TRUE(stored.Maximized);
  EXPECT_EQ(stored.Left, -1);

  TPlacedWin win("Big", true);
  win.show();
  SettleWindows();
  EXPECT_TRUE(win.isMaximized());
}

TEST_F(WindowPlaceTest, ColumnWidthsComeBackAndUnusableOnesAreLeftAlone) {
  {
    QTableWidget table(1, 3);
    table.horizontalHeader()->resizeSection(0, 70);
    table.horizontalHeader()->resizeSection(1, 111);
    table.horizontalHeader()->resizeSection(2, 42);
    WriteColumnWidths(table.horizontalHeader(), "Channels\\Section");
  }
  plat::TIniFile cfg("data/desktop.cfg");
  EXPECT_EQ(cfg.ReadInteger("ChannelsSection1", "Width", 0), 111);
  EXPECT_FALSE(cfg.ValueExists("ChannelsSection1", "Maximized"));
  cfg.WriteString("ChannelsSection2", "Width", "wide");
  cfg.WriteInteger("ChannelsSection0", "Width", 0);
  ASSERT_TRUE(cfg.UpdateFile());

  QTableWidget table(1, 4);
  for (int i = 0; i < 4; ++i) table.horizontalHeader()->resizeSection(i, 55);
  EXPECT_TRUE(ReadColumnWidths(table.horizontalHeader(), "Channels\\Section"));
  const QHeaderView* header = table.horizontalHeader();
  EXPECT_EQ(header->sectionSize(0), 55);  // 0 is no width
  EXPECT_EQ(header->sectionSize(1), 111);
  EXPECT_EQ(header->sectionSize(2), 55);  // not a number
  EXPECT_EQ(header->sectionSize(3), 55);  // never stored
  // Only unusable widths stored: the list may still size its columns itself.
  cfg.WriteInteger("ChannelsSection1", "Width", -5);
  ASSERT_TRUE(cfg.UpdateFile());
  EXPECT_FALSE(ReadColumnWidths(table.horizontalHeader(), "Channels\\Section"));
  EXPECT_FALSE(ReadColumnWidths(table.horizontalHeader(), "Never\\Section"));
}

TEST_F(WindowPlaceTest, AKeptWindowOpensWhereItWasLeftHoweverItWasClosed) {
  const struct {
    const char* how;
    std::function<void(std::unique_ptr<TKeptWin>&)> close;
  } cases[] = {
      {"Esc", [](auto& w) { SendKey(*w, Qt::Key_Escape); }},
      {"the title bar's close button", [](auto& w) { w->close(); }},
      {"its own button", [](auto& w) { w->accept(); }},
      {"hidden with the main window", [](auto& w) { w->hide(); }},
      {"destroyed while shown", [](auto& w) { w.reset(); }},
  };
  const QRect place(137, 91, 333, 222);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    std::filesystem::remove("data/desktop.cfg");
    {
      auto win = std::make_unique<TKeptWin>("Kept");
      win->show();
      SettleWindows();
      win->setGeometry(place);
      win->list->horizontalHeader()->resizeSection(1, 77);
      SettleWindows();
      c.close(win);
    }
    TKeptWin again("Kept");
    again.show();
    SettleWindows();
    EXPECT_EQ(again.geometry(), place);
    EXPECT_EQ(again.list->horizontalHeader()->sectionSize(1), 77);
  }
}

// Never placed, a window is centred over its owner when first shown; hidden and shown again
// it must come back exactly there, not where a window manager puts a frame at the inside's
// old place, a title bar lower each time.
TEST_F(WindowPlaceTest, AKeptWindowWithoutAStoredPlaceShownAgainOpensWhereItWas) {
  QWidget owner;
  owner.setGeometry(Screen().left() + 60, Screen().top() + 60, 700, 500);
  owner.show();
  SettleWindows();
  TKeptWin win("Fresh", &owner);
  win.show();
  SettleWindows();
  const QRect first = win.geometry();
  for (int i = 1; i <= 3; ++i) {
    SendKey(win, Qt::Key_Escape);
    SettleWindows();
    win.show();
    SettleWindows();
    EXPECT_EQ(win.geometry(), first) << "shown again " << i;
  }
}

// A window that was never shown has no place of its own to keep: what is stored stays.
TEST_F(WindowPlaceTest, AKeptWindowNeverShownLeavesTheStoredPlaceAlone) {
  WriteFormPos("Unseen", TFormPos{40, 50, 150, 250, false}, true, false);
  {
    TKeptWin win("Unseen");
    win.setGeometry(300, 300, 400, 300);
    win.reject();
  }
  TFormPos stored;
  ReadFormPos("Unseen", stored);
  EXPECT_EQ(stored, (TFormPos{40, 50, 150, 250, false}));
}

}  // namespace
