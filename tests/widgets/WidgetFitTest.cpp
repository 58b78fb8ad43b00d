// The layout checks every window's test uses: each kind of fault it must see, and a window
// laid out with room to spare in which it must see none.
#include "WidgetFit.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace {

// Whether a fault names the control (as the one at fault or as the one it overlaps).
bool Names(const std::vector<std::string>& faults, const std::string& name) {
  // The name is looked for anywhere in the text, so the wording of a fault does not matter. A name
  // that is part of another control's name would match that one too.
  for (const std::string& f : faults)
    if (f.find(name) != std::string::npos) return true;
  return false;
}

// A window without a layout, its controls placed by hand as a test case says.
struct THandPlaced : QDialog {
  THandPlaced() {
    setWindowTitle(QStringLiteral("Окно"));
    // Leaves room round every rectangle in the cases, the farthest of which reaches 308 across and
    // 88 down, so the window's edge adds no fault.
    resize(400, 300);
  }
  template <class W>
  W* Add(const char* name, const QString& text, QRect at, QWidget* parent = nullptr) {
    // The parent owns the control, so the returned pointer is good only while the window lives. W
    // needs a constructor taking a text and a parent, and `at` is relative to that parent.
    auto* w = new W(text, parent != nullptr ? parent : this);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(at);
    return w;
  }
};

TEST(WidgetFit, SeesEveryKindOfCutOrCrowdedControl) {
  struct Case {
    const char* fault;
    std::function<void(THandPlaced&)> place;
    // Each case is judged by one check only, so a fault seen by the other kind of check does not
    // make it pass.
    std::function<std::vector<std::string>(const QWidget&)> check;
    const char* name;
  };
  const Case cases[] = {
      {"cut label", [](THandPlaced& w) { w.Add<QLabel>("ltErrors", QStringLiteral("Предупреждений:"), {8, 8, 40, 20}); },
       CutCaptions, "ltErrors"},
      {"low label", [](THandPlaced& w) { w.Add<QLabel>("ltLow", QStringLiteral("Подсказок:"), {8, 8, 200, 5}); },
       CutCaptions, "ltLow"},
      {"cut check box", [](THandPlaced& w) { w.Add<QCheckBox>("cbAllWeek", QStringLiteral("Вся неделя"), {8, 8, 45, 20}); },
       CutCaptions, "cbAllWeek"},
      {"cut radio button",
       [](THandPlaced& w) { w.Add<QRadioButton>("rbLocalFile", QStringLiteral("Локальный файл:"), {8, 8, 60, 20}); },
       CutCaptions, "rbLocalFile"},
      {"cut push button",
       [](THandPlaced& w) { w.Add<QPushButton>("bGetData", QStringLiteral("Загрузить данные"), {8, 8, 70, 25}); },
       CutCaptions, "bGetData"},
      {"cut group box title",
       [](THandPlaced& w) { w.Add<QGroupBox>("gbPlaceData", QStringLiteral("Расположение данных"), {8, 8, 50, 60}); },
       CutCaptions, "gbPlaceData"},
      {"caption in a box",
       [](THandPlaced& w) {
         // The box has no title that could be cut. The fault lies in the check box inside it, so
         // the check has to go deeper than the window's direct children.
         auto* box = w.Add<QGroupBox>("gbWeek", QString(), {8, 8, 300, 80});
         w.Add<QCheckBox>("cbD1", QStringLiteral("Понедельник"), {8, 20, 30, 20}, box);
       },
       CutCaptions, "cbD1"},
      {"overlap",
       [](THandPlaced& w) {
         // This label covers 8 to 128 across and the next one starts at 100 in the same row, so 28
         // pixels are shared.
         w.Add<QLabel>("ltHints", QStringLiteral("Подсказок:"), {8, 8, 120, 20});
         w.Add<QLabel>("lHints", QStringLiteral("0"), {100, 8, 40, 20});
       },
       CrowdedControls, "ltHints"},
      {"out of its box",
       [](THandPlaced& w) {
         // Positions inside the box count from its own corner: the label ends at 80 + 60 = 140,
         // past the box's width of 100.
         auto* box = w.Add<QGroupBox>("gbStatus", QString(), {8, 8, 100, 80});
         w.Add<QLabel>("lSuccess", QStringLiteral("0%"), {80, 20, 60, 20}, box);
       },
       CrowdedControls, "lSuccess"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    THandPlaced window;
    c.place(window);
    // The controls are placed before this, since in Qt a child added to a window already visible
    // stays hidden until it is shown itself.
    ShowForFit(window);
    EXPECT_TRUE(Names(c.check(window), c.name)) << ::testing::PrintToString(c.check(window));
  }
}

TEST(WidgetFit, SeesACaptionTooLongForTheTitleBar) {
  QDialog window;
  // The menu and the buttons share the title bar with the caption, so they are fixed here and not
  // left to the defaults.
  window.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                        Qt::WindowCloseButtonHint);
  window.setWindowTitle(QStringLiteral("Буфер обмена"));
  window.resize(200, 100);
  // The same caption is a fault at a width of 200 and none at 420, and the window is never shown
  // in between.
  EXPECT_EQ(CutTitle(window).size(), 1u);
  window.resize(420, 100);
  EXPECT_TRUE(CutTitle(window).empty());
}

TEST(WidgetFit, AWindowLaidOutWithRoomToSpareHasNoFault) {
  QDialog window;
  window.setWindowTitle(QStringLiteral("Окно"));
  auto* layout = new QVBoxLayout(&window);
  auto* box = new QGroupBox(QStringLiteral("Неделя"), &window);
  auto* boxLayout = new QVBoxLayout(box);
  boxLayout->addWidget(new QCheckBox(QStringLiteral("Вся неделя"), box));
  boxLayout->addWidget(new QRadioButton(QStringLiteral("Локальный файл:"), box));
  layout->addWidget(box);
  layout->addWidget(new QLabel(QStringLiteral("Предупреждений: 12"), &window));
  auto* wrapped = new QLabel(QStringLiteral("Длинный текст, который переносится на следующую строку"), &window);
  // A wrapped label may be narrower than its text. A check that measured the text as one line
  // would report it here.
  wrapped->setWordWrap(true);
  layout->addWidget(wrapped);
  layout->addWidget(new QPushButton(QStringLiteral("Загрузить данные"), &window));
  // The size hint gives the controls the room they ask for. expandedTo raises the width to at
  // least 300 and, with 0 as its other bound, leaves the height as it is.
  window.resize(window.sizeHint().expandedTo(QSize(300, 0)));
  ShowForFit(window);
  // Comparing with an empty list makes a failure print the faults found, which a call of empty()
  // would not.
  EXPECT_EQ(FitFaults(window), std::vector<std::string>{});
}

}  // namespace
