// The two editors and the key-phrase dialog laid out so that a person can read them, at two
// font sizes; with VIDORRA_SCREENSHOT_DIR set, pictures of them at their opening sizes.
#include <QApplication>
#include <QFontDatabase>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>

#include "Catalogues.h"
#include "Channels.h"
#include "EditorsFixture.h"
#include "Favor.h"
#include "ItFavorWin.h"
#include "WidgetFit.h"

namespace {

using Faults = std::vector<std::string>;

// Liberation Sans is used only where it is installed, so text widths agree between machines that
// have it. Elsewhere the current family stays and only the size changes.
void UseFont(int points) {
  QFont font = QApplication::font();
  if (QFontDatabase::families().contains(QStringLiteral("Liberation Sans")))
    font.setFamily(QStringLiteral("Liberation Sans"));
  font.setPointSize(points);
  QApplication::setFont(font);
}

// Each case holds a maker rather than a window, so nothing is built until the test has set the
// font and removed the saved place.
std::vector<TWindowFitCase> Windows() {
  return {
      {"channels", [] { return std::make_unique<TChannWin>(); }},
      {"favourites",
       [] {
         TFavorWords words;
         ReadFavorites(words);
         return std::make_unique<TFavorWin>(words, nullptr);
       }},
      {"phrase", [] { return std::make_unique<TItFavorWin>(); }},
      {"phrase without level",
       [] {
         auto win = std::make_unique<TItFavorWin>();
         win->InitTypes();
         return win;
       }},
  };
}

}  // namespace

class EditorsFitTest : public EditorsTest {
 protected:
  void TearDown() override {
    UseFont(QFont().pointSize());
    EditorsTest::TearDown();
  }
  // Each window writes its place when it closes; the next one would open there.
  void ForgetPlaces() const { std::filesystem::remove(ProgramFolder() / "Data/Default/desktop.cfg"); }
};

TEST_F(EditorsFitTest, EveryCaptionHasItsRoomAtTheOpeningAndTheSmallestSize) {
  const QFont before = QApplication::font();
  // The font is set before the windows of a round are made, since their sizes are worked out from
  // it.
  for (const int points : {9, 13}) {
    UseFont(points);
    for (const TWindowFitCase& c : Windows()) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(points) + " pt");
      ForgetPlaces();
      const std::unique_ptr<QWidget> win = c.make();
      ShowForFit(*win);
      EXPECT_EQ(FitFaults(*win), Faults{}) << "opening size " << win->width() << "x" << win->height();
      win->resize(win->minimumSize());
      // The new size reaches the child controls through the event loop, so without this the checks
      // would measure the old layout.
      QApplication::processEvents();
      Faults faults = CutCaptions(*win);
      // Both kinds of fault go into one list, so a single failed comparison shows them together.
      for (std::string& f : CrowdedControls(*win)) faults.push_back(f);
      EXPECT_EQ(faults, Faults{}) << "smallest size";
      win->hide();
    }
  }
  QApplication::setFont(before);
}

// The window is never shown here, so these sizes must already hold once the constructor returns.
TEST_F(EditorsFitTest, ChannelEditorIsNeverSmallerThanItsForm) {
  UseFont(9);
  TChannWin win;
  EXPECT_GE(win.minimumWidth(), 537);
  EXPECT_GE(win.minimumHeight(), 349);
  EXPECT_GE(win.width(), 593);
}

TEST_F(EditorsFitTest, Screenshots) {
  const char* out = std::getenv("VIDORRA_SCREENSHOT_DIR");
  // The skip also returns from the test, so the path is not null below.
  if (!out) GTEST_SKIP() << "VIDORRA_SCREENSHOT_DIR not set";
  std::filesystem::create_directories(out);
  for (const TWindowFitCase& c : Windows()) {
    ForgetPlaces();
    const std::unique_ptr<QWidget> win = c.make();
    ShowForFit(*win);
    QApplication::processEvents();
    // The case name goes in unchanged, for example "editor-phrase without level.png".
    const std::string name = std::string(out) + "/editor-" + c.name + ".png";
    EXPECT_TRUE(win->grab().save(QString::fromStdString(name)));
  }
}
