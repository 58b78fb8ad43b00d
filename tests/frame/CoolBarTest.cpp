#include "frame/CoolBar.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "ImageLists.h"
#include "QtText.h"
#include "Resources.h"
#include "Settings.h"
#include "TempDir.h"
#include "Text1251.h"
#include "qvCtrls.h"

namespace {

QToolBar* Bar(const char* name, const std::vector<int>& pictures, const std::vector<const char*>& texts = {}) {
  auto* bar = new QToolBar;
  bar->setObjectName(QString::fromLatin1(name));
  bar->setIconSize(QSize(16, 16));
  const QStringList paths = ImageMainPaths();
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    QAction* a = bar->addAction(QIcon(paths.value(pictures[i])), i < texts.size() ? QString::fromUtf8(texts[i]) : QString());
    a->setCheckable(!texts.empty());
  }
  if (!texts.empty()) {
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->actions().at(1)->setChecked(true);
  }
  return bar;
}

// The main window's seven bands with stand-ins for their controls.
void AddBuiltInBands(TCoolBar& bar) {
  std::vector<QWidget*> controls;
  controls.push_back(Bar("tbDayOfWeek", {29, 30, 31, 32, 33, 34, 35},
                         {"15.01", "16.01", "17.01", "18.01", "19.01", "20.01", "21.01"}));
  auto* week = new QComboBox;
  week->setObjectName(QStringLiteral("cbWeek"));
  week->addItem(QStringLiteral("15.01.2001 – 21.01.2001"));
  controls.push_back(week);
  auto* channel = new QComboBox;
  channel->setObjectName(QStringLiteral("cbChannel"));
  channel->addItem(QStringLiteral("[Все каналы]"));
  controls.push_back(channel);
  controls.push_back(Bar("tbTools", {23, 24, 8}));
  auto* date = new TQVPanel;
  date->setObjectName(QStringLiteral("stDate"));
  date->setText(QStringLiteral(" 16 января 2001 "));
  controls.push_back(date);
  controls.push_back(Bar("tbTypes", {41, 42, 43, 12}));
  controls.push_back(Bar("tbIssue", {44, 45, 48, 8, 28, 41, 42, 43}));
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const TBand& b = BuiltInBands()[i];
    bar.AddBand(controls[i], ToQ(b.Text), b.Width, b.Break);
  }
}

class CoolBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitVidorraResources();
    bar_.resize(900, 100);
    AddBuiltInBands(bar_);
  }
  QWidget* BandWidget(int band) const { return bar_.BandControl(band)->parentWidget(); }
  std::vector<std::string> Order() const {
    std::vector<std::string> out;
    for (const TBand& b : bar_.Layout()) out.push_back(b.Control);
    return out;
  }
  // The user's mouse on a band, in bar coordinates.
  void Mouse(int band, QEvent::Type type, QPoint barPos) {
    QWidget* w = BandWidget(band);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    SendMouse(*w, type, button, w->mapFrom(&bar_, barPos), held);
  }
  void Drag(int band, QPoint from, QPoint to) {
    Mouse(band, QEvent::MouseButtonPress, from);
    Mouse(band, QEvent::MouseMove, (from + to) / 2);
    Mouse(band, QEvent::MouseMove, to);
    Mouse(band, QEvent::MouseButtonRelease, to);
  }

  TCoolBar bar_;
};

}  // namespace

TEST_F(CoolBarTest, BuiltInBandsAreLaidOutInTheirRows) {
  EXPECT_EQ(bar_.Layout(), BuiltInBands());
  const std::vector<std::vector<int>> rows = {{0, 1}, {2, 3, 4}, {5, 6}};
  EXPECT_EQ(bar_.Rows(), rows);
  // Widths as given, or wider while the row has room for a control they would cut (the
  // day buttons), the last band of a row up to the bar's right edge.
  EXPECT_GE(bar_.BandRect(0).width(), 450);
  EXPECT_GE(bar_.BandRect(0).width(), bar_.GripRect(0).width() + bar_.BandControl(0)->sizeHint().width());
  EXPECT_EQ(bar_.BandWidth(0), 450);
  EXPECT_EQ(bar_.BandRect(1).right(), bar_.width() - 1);
  EXPECT_EQ(bar_.BandRect(2).top(), bar_.BandRect(3).top());
  EXPECT_GT(bar_.BandRect(2).top(), bar_.BandRect(0).bottom());
  EXPECT_GE(bar_.sizeHint().height(), 3 * 22);
  for (int b = 0; b < bar_.BandCount(); ++b) {
    EXPECT_TRUE(bar_.BandRect(b).contains(bar_.BandControl(b)->geometry().translated(bar_.BandRect(b).topLeft())))
        << b;
  }
}

TEST_F(CoolBarTest, LayoutAppliedIsLayoutReadBack) {
  TBands layout = BuiltInBands();
  std::rotate(layout.begin(), layout.begin() + 4, layout.begin() + 5);  // the date panel first
  layout[0].Width = 170;
  layout[1].Break = false;
  layout[2].Visible = false;
  layout[3].Text = W("Каналы");
  layout[6].Break = true;
  bar_.ApplyLayout(layout);

  EXPECT_EQ(bar_.Layout(), layout);
  EXPECT_EQ(bar_.BandOfControl(QStringLiteral("stDate")), 0);
  EXPECT_FALSE(bar_.BandControl(2)->isVisibleTo(&bar_));
  const std::vector<std::vector<int>> rows = {{0, 1}, {3, 4}, {5}, {6}};
  EXPECT_EQ(bar_.Rows(), rows);
  EXPECT_EQ(bar_.BandText(3), QStringLiteral("Каналы"));

  // Unknown names leave bands empty; their controls wait out of sight until named again.
  TBands odd = layout;
  odd[0].Control = "tbGone";
  odd[1].Control = "";
  bar_.ApplyLayout(odd);
  EXPECT_EQ(bar_.BandControl(0), nullptr);
  EXPECT_EQ(bar_.BandControl(1), nullptr);
  QWidget* date = bar_.FindControl(QStringLiteral("stDate"));
  ASSERT_NE(date, nullptr);
  EXPECT_FALSE(date->isVisibleTo(&bar_));
  odd[0].Control = "";
  EXPECT_EQ(bar_.Layout(), odd);
  bar_.ApplyLayout(BuiltInBands());
  EXPECT_EQ(bar_.Layout(), BuiltInBands());
  EXPECT_TRUE(date->isVisibleTo(&bar_));

  // Widths from a file may be anything.
  TBands wild = BuiltInBands();
  wild[0].Width = -40;
  wild[1].Width = 1000000;
  bar_.ApplyLayout(wild);
  EXPECT_EQ(bar_.BandWidth(0), bar_.MinBandWidth(0));
  EXPECT_LE(bar_.BandWidth(1), 4000);
}

TEST_F(CoolBarTest, CaptionsHideAndComeBack) {
  const int withText = bar_.MinBandWidth(0);
  bar_.SetShowText(false);
  for (const QLabel* caption : bar_.findChildren<QLabel*>(QStringLiteral("lBandCaption")))
    EXPECT_FALSE(caption->isVisibleTo(&bar_)) << caption->text().toStdString();
  EXPECT_LT(bar_.MinBandWidth(0), withText);
  // The control moves into the caption's room; the captions themselves stay in the layout.
  EXPECT_LT(bar_.BandControl(0)->x(), 20);
  EXPECT_EQ(bar_.Layout(), BuiltInBands());

  bar_.SetShowText(true);
  int shown = 0;
  for (const QLabel* caption : bar_.findChildren<QLabel*>(QStringLiteral("lBandCaption"))) {
    EXPECT_EQ(caption->isVisibleTo(&bar_), !caption->text().isEmpty());
    shown += caption->isVisibleTo(&bar_) ? 1 : 0;
  }
  EXPECT_EQ(shown, 4);  // День, Неделя, Канал, Сегодня
  EXPECT_EQ(bar_.MinBandWidth(0), withText);
}

TEST_F(CoolBarTest, DraggingTheGripMovesTheBand) {
  QSignalSpy changed(&bar_, &TCoolBar::BandsChanged);
  // The week box in front of the channel box, at the start of the second row.
  const QPoint grip = bar_.GripRect(1).center();
  Drag(1, grip, bar_.BandRect(2).topLeft() + QPoint(3, 5));
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(Order(), (std::vector<std::string>{"tbDayOfWeek", "cbWeek", "cbChannel", "tbTools", "stDate", "tbTypes", "tbIssue"}));
  const std::vector<std::vector<int>> rows = {{0}, {1, 2, 3, 4}, {5, 6}};
  EXPECT_EQ(bar_.Rows(), rows);

  // The day buttons below everything: a row of their own.
  Drag(0, bar_.GripRect(0).center(), QPoint(100, bar_.height() + 15));
  EXPECT_EQ(changed.count(), 2);
  EXPECT_EQ(bar_.Layout().back().Control, "tbDayOfWeek");
  EXPECT_TRUE(bar_.Layout().back().Break);
  EXPECT_TRUE(bar_.Layout().front().Break);  // the week box now opens the first row
  EXPECT_EQ(bar_.Rows().size(), 3u);

  // Within a row: the programme buttons before the category buttons.
  const int issue = bar_.BandOfControl(QStringLiteral("tbIssue"));
  const int types = bar_.BandOfControl(QStringLiteral("tbTypes"));
  Drag(issue, bar_.GripRect(issue).center(), bar_.BandRect(types).topLeft() + QPoint(4, 4));
  EXPECT_EQ(bar_.BandOfControl(QStringLiteral("tbIssue")), types);
  EXPECT_TRUE(bar_.BandBreak(types));
  EXPECT_FALSE(bar_.BandBreak(types + 1));

  // A drop where the band already is changes nothing; a short twitch is no drag at all.
  const TBands before = bar_.Layout();
  const int count = changed.count();
  Drag(1, bar_.GripRect(1).center(), bar_.GripRect(1).center() + QPoint(15, 0));
  Mouse(2, QEvent::MouseButtonPress, bar_.GripRect(2).center());
  Mouse(2, QEvent::MouseButtonRelease, bar_.GripRect(2).center() + QPoint(1, 0));
  EXPECT_EQ(bar_.Layout(), before);
  EXPECT_EQ(changed.count(), count);
}

TEST_F(CoolBarTest, DroppedBandsKeepHiddenBandsInPlace) {
  bar_.SetBandVisible(3, false);  // tbTools, between the channel box and the date panel
  EXPECT_TRUE(bar_.DropBand(2, {true, 0, -1}));  // channel box to a new first row
  EXPECT_EQ(Order(), (std::vector<std::string>{"cbChannel", "tbDayOfWeek", "cbWeek", "tbTools", "stDate", "tbTypes", "tbIssue"}));
  EXPECT_FALSE(bar_.BandVisible(3));
  // The date panel is alone in its row now; dropping it there again changes nothing.
  const std::vector<std::vector<int>> rows = {{0}, {1, 2}, {4}, {5, 6}};
  ASSERT_EQ(bar_.Rows(), rows);
  EXPECT_FALSE(bar_.DropBand(4, {false, 2, -1}));
  EXPECT_FALSE(bar_.DropBand(3, {false, 0, -1}));  // a hidden band is not dragged
}

TEST_F(CoolBarTest, DraggingTheRightEdgeResizes) {
  QSignalSpy changed(&bar_, &TCoolBar::BandsChanged);
  const QPoint edge = bar_.SizeRect(2).center();
  Mouse(2, QEvent::MouseButtonPress, edge);
  Mouse(2, QEvent::MouseMove, edge + QPoint(40, 0));
  Mouse(2, QEvent::MouseButtonRelease, edge + QPoint(40, 0));
  EXPECT_EQ(bar_.BandWidth(2), 221 + 40);
  EXPECT_EQ(bar_.BandRect(3).left(), bar_.BandRect(2).right() + 1);
  EXPECT_EQ(changed.count(), 1);
  // Never narrower than grip and caption.
  Mouse(2, QEvent::MouseButtonPress, bar_.SizeRect(2).center());
  Mouse(2, QEvent::MouseMove, QPoint(0, edge.y()));
  Mouse(2, QEvent::MouseButtonRelease, QPoint(0, edge.y()));
  EXPECT_EQ(bar_.BandWidth(2), bar_.MinBandWidth(2));
}

// Also leaves the picture in the temporary folder (coolbar.png) for a look at it.
TEST_F(CoolBarTest, CaptionsAreDrawnInTheTextColour) {
  bar_.resize(960, bar_.sizeHint().height());
  bar_.show();
  const QImage shot = bar_.grab().toImage();
  ASSERT_EQ(shot.size(), bar_.size() * shot.devicePixelRatio());
  shot.save(QDir::temp().filePath(QStringLiteral("coolbar.png")));
  // The caption "День" right of the first grip.
  const QRect caption = bar_.GripRect(0).adjusted(9, 0, 0, 0);
  const QRgb background = bar_.palette().color(QPalette::Window).rgb();
  int inked = 0;
  for (int y = caption.top(); y <= caption.bottom(); ++y)
    for (int x = caption.left(); x <= caption.right(); ++x) inked += shot.pixel(x, y) != background ? 1 : 0;
  EXPECT_GT(inked, 10);
}

class CoolBarStoreTest : public IsolatedTest {
 protected:
  void SetUp() override {
    IsolatedTest::SetUp();
    DefaultIni();
    InitVidorraResources();
    std::filesystem::create_directories("Data/Default");
  }
  void TearDown() override {
    DefaultIni();
    IsolatedTest::TearDown();
  }
};

TEST_F(CoolBarStoreTest, LayoutSurvivesARestart) {
  std::vector<std::string> hints;
  for (const TToolBarItem& item : ToolBarItems()) hints.push_back(item.Hint);
  const auto item = [&](const char* hint) { return static_cast<std::size_t>(std::find(hints.begin(), hints.end(), hint) - hints.begin()); };

  TCoolBar first;
  first.resize(900, 100);
  AddBuiltInBands(first);
  first.SetShowText(false);  // a matter of the settings, not of the bands
  ASSERT_TRUE(first.DropBand(4, {true, 0, -1}));  // the date panel in a first row of its own
  first.SetBandWidth(0, 200);
  first.SetBandText(5, QStringLiteral("Типы"));
  TBands bands = first.Layout();
  TToolBarTies ties = TieToolBarItems(bands);
  const int week = ToolBarClick(bands, ties, item("cbWeek"));
  ASSERT_EQ(week, first.BandOfControl(QStringLiteral("cbWeek")));
  first.SetBandVisible(week, bands[static_cast<std::size_t>(week)].Visible);
  ASSERT_TRUE(WriteBands(first.Layout()));

  TCoolBar next;
  next.resize(900, 100);
  AddBuiltInBands(next);
  TBands read = next.Layout();
  TToolBarTies nextTies = TieToolBarItems(read);
  ASSERT_TRUE(ReadBands(read, nextTies));
  next.ApplyLayout(read);
  EXPECT_EQ(next.Layout(), first.Layout());
  EXPECT_EQ(next.Rows(), first.Rows());
  EXPECT_FALSE(next.BandControl(week)->isVisibleTo(&next));
  for (std::size_t i = 0; i < hints.size(); ++i) {
    const int band = next.BandOfControl(QString::fromStdString(hints[i]));
    EXPECT_EQ(nextTies[i].Tag, band) << hints[i];
    EXPECT_EQ(nextTies[i].Checked, next.BandVisible(band)) << hints[i];
  }
}
