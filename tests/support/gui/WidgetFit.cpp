/*
 * Measures a window's controls and returns one readable line per fault, so an empty result means
 * nothing was found. FitFaults joins three checks: captions cut short, controls overlapping or
 * leaving their parent, and a title too long for the title bar. The first two work on the list
 * from Controls and read current geometry, so the window should go through ShowForFit first;
 * otherwise a pending layout gives stale sizes. Needed sizes come mostly from font metrics,
 * available ones from the widget or its style.
 */
#include "WidgetFit.h"

#include "WindowManager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>
#include <algorithm>

namespace {

std::string NameOf(const QWidget* w) {
  const QString name = w->objectName();
  return (name.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : name).toStdString();
}

std::string Needs(const QWidget* w, const char* what, int needed, int has) {
  return NameOf(w) + ": " + what + " needs " + std::to_string(needed) + " px, has " + std::to_string(has);
}

// The text as the style draws it: "&" marks the next letter as a shortcut and is not drawn.
QString ShownText(QString text) {
  // Doubled marks are set aside as \x01 first, or the removal would take them too: "Save && E&xit"
  // becomes "Save \x01 E&xit", then "Save \x01 Exit", and ends as "Save & Exit".
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return text;
}

// The widest line of a text.
int TextWidth(const QFontMetrics& metrics, const QString& text) {
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}

bool IsRichText(const QLabel* label) {
  return label->textFormat() == Qt::RichText ||
         (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

// Widgets a person sees as controls of the window: those laid into the window itself, into
// one of its group boxes or into a plain container; not the parts complex widgets are built
// of (a list's scroll bars, a combo box's button).
std::vector<QWidget*> Controls(const QWidget& window) {
  std::vector<QWidget*> controls;
  for (QWidget* w : window.findChildren<QWidget*>()) {
    // isVisibleTo asks whether the widget would show with the window, so the window itself may
    // still be hidden; hidden controls and separate windows are left out.
    if (w->isWindow() || !w->isVisibleTo(&window)) continue;
    const QWidget* parent = w->parentWidget();
    // The plain classes are compared exactly, not by inheritance: a scroll area is a QFrame too,
    // and a cast would let its inner parts in.
    const bool container = parent == &window || qobject_cast<const QGroupBox*>(parent) != nullptr ||
                           parent->metaObject() == &QWidget::staticMetaObject ||
                           parent->metaObject() == &QFrame::staticMetaObject;
    if (container) controls.push_back(w);
  }
  return controls;
}

void CheckLabel(const QLabel* label, std::vector<std::string>& faults) {
  if (label->text().isEmpty()) return;
  const QRect room = label->contentsRect();
  if (label->wordWrap() || IsRichText(label)) {
    // A text laid out by the label itself: the label must be as high as it needs at its
    // width, and as wide as its smallest layout.
    const int needed = label->heightForWidth(label->width());
    if (needed > label->height()) faults.push_back(Needs(label, "wrapped text height", needed, label->height()));
    if (label->minimumSizeHint().width() > label->width())
      faults.push_back(Needs(label, "text", label->minimumSizeHint().width(), label->width()));
    return;
  }
  const QFontMetrics metrics = label->fontMetrics();
  const QString text = label->textInteractionFlags() == Qt::NoTextInteraction && label->buddy() != nullptr
                           ? ShownText(label->text())
                           : label->text();
  // A text with two line breaks has three lines; at a font height of 15 it needs 45 pixels.
  const int lines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
  const int indent = label->indent() > 0 ? label->indent() : 0;
  // An Ignored horizontal policy means the label accepts being narrower than its text, so only its
  // height is checked.
  if (label->sizePolicy().horizontalPolicy() != QSizePolicy::Ignored) {
    const int needed = TextWidth(metrics, text) + indent;
    if (room.width() < needed) faults.push_back(Needs(label, "caption", needed, room.width()));
  }
  const int height = lines * metrics.height();
  if (room.height() < height) faults.push_back(Needs(label, "caption height", height, room.height()));
}

void CheckButton(const QAbstractButton* button, std::vector<std::string>& faults) {
  if (button->text().isEmpty()) return;
  const QFontMetrics metrics = button->fontMetrics();
  const QString text = ShownText(button->text());
  int needed = TextWidth(metrics, text);
  const QStyle* style = button->style();
  int has = 0;
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  option.icon = button->icon();
  option.iconSize = button->iconSize();
  option.rect = button->rect();
  // Each kind reserves different space around its caption, so the style is asked for the contents
  // rectangle, which leaves out a check or radio indicator.
  if (qobject_cast<const QCheckBox*>(button) != nullptr) {
    has = style->subElementRect(QStyle::SE_CheckBoxContents, &option, button).width();
  } else if (qobject_cast<const QRadioButton*>(button) != nullptr) {
    has = style->subElementRect(QStyle::SE_RadioButtonContents, &option, button).width();
  } else if (qobject_cast<const QPushButton*>(button) != nullptr) {
    // Inside the frame the caption keeps the style's button margin (half on either side).
    if (!button->icon().isNull()) needed += button->iconSize().width() + 4;
    // With a caption of 60 pixels, an icon of 16 and a style margin of 6, the contents must be 60
    // + 16 + 4 + 6 = 86 pixels wide.
    needed += style->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
    has = style->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
  } else {
    const auto* tool = qobject_cast<const QToolButton*>(button);
    // An icon-only tool button does not draw its text, so there is nothing to cut.
    if (tool != nullptr && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull()) return;
    needed += 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
    has = button->width();
  }
  if (has < needed) faults.push_back(Needs(button, "caption", needed, has));
  if (button->height() < metrics.height()) faults.push_back(Needs(button, "caption height", metrics.height(), button->height()));
}

void CheckGroupBox(const QGroupBox* box, std::vector<std::string>& faults) {
  if (box->title().isEmpty()) return;
  QStyleOptionGroupBox option;
  option.initFrom(box);
  option.text = box->title();
  option.lineWidth = 1;
  option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  // The check box takes room before the title, so the style must know of it to place the label.
  if (box->isCheckable()) option.subControls |= QStyle::SC_GroupBoxCheckBox;
  option.rect = box->rect();
  const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
  // The label's rectangle is cut at the box's edges.
  const int has = label.intersected(box->rect()).width();
  const int needed = TextWidth(box->fontMetrics(), ShownText(box->title()));
  if (has < needed) faults.push_back(Needs(box, "title", needed, has));
}

}  // namespace

void SettleWindows() { WaitForWindowManager(); }

void ShowForFit(QWidget& window) {
  window.show();
  SettleWindows();
  // Activating the layout applies a pending arrangement now, so geometry read next is current.
  if (window.layout() != nullptr) window.layout()->activate();
  QApplication::processEvents();
}

std::vector<std::string> CutCaptions(const QWidget& window) {
  std::vector<std::string> faults;
  for (const QWidget* w : Controls(window)) {
    // Other kinds of control, such as edit fields, are not measured.
    if (const auto* label = qobject_cast<const QLabel*>(w))
      CheckLabel(label, faults);
    else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
      CheckButton(button, faults);
    else if (const auto* box = qobject_cast<const QGroupBox*>(w))
      CheckGroupBox(box, faults);
  }
  return faults;
}

std::vector<std::string> CrowdedControls(const QWidget& window) {
  std::vector<std::string> faults;
  const std::vector<QWidget*> controls = Controls(window);
  for (const QWidget* w : controls) {
    // geometry() is in the parent's coordinates, as is the parent's rect(), so the two compare
    // directly; a control touching the edge from inside still fits.
    if (!w->parentWidget()->rect().contains(w->geometry()))
      faults.push_back(NameOf(w) + ": sticks out of " + NameOf(w->parentWidget()));
    for (const QWidget* other : controls) {
      // The pointer order skips the control itself and reports each pair once. Only siblings are
      // compared, as their geometry shares one coordinate system; a control 10 wide at x 0 and
      // another at x 10 merely touch and do not intersect.
      if (other <= w || other->parentWidget() != w->parentWidget()) continue;
      if (other->geometry().intersects(w->geometry())) faults.push_back(NameOf(w) + ": overlaps " + NameOf(other));
    }
  }
  return faults;
}

std::vector<std::string> CutTitle(const QWidget& window) {
  const QString title = window.windowTitle();
  if (title.isEmpty()) return {};
  // Title bars as the common desktops draw them: a bold caption two points larger than the
  // program's text, centred between an icon and buttons of 24 pixels each, which may all
  // sit on one side.
  QFont font = QApplication::font("QMdiSubWindowTitleBar");
  font.setBold(true);
  // A font set in pixels has a point size of -1 and keeps its size.
  if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() + 2);
  constexpr int kButton = 24;
  const Qt::WindowFlags flags = window.windowFlags();
  int buttons = 0;
  if (flags & Qt::WindowSystemMenuHint) ++buttons;
  if (flags & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint)) ++buttons;
  if (flags & Qt::WindowMaximizeButtonHint) ++buttons;
  if (flags & Qt::WindowMinimizeButtonHint) ++buttons;
  // With the caption centred, room taken on one side is lost on the other too, hence the doubling:
  // menu icon, close, maximize and minimize count as 4, so 2 * 4 * 24 = 192 pixels are needed
  // beside the caption.
  const int needed = QFontMetrics(font).horizontalAdvance(title) + 2 * buttons * kButton;
  if (window.width() >= needed) return {};
  return {Needs(&window, "title bar", needed, window.width())};
}

std::vector<std::string> FitFaults(const QWidget& window) {
  std::vector<std::string> faults = CutCaptions(window);
  for (std::string& f : CrowdedControls(window)) faults.push_back(std::move(f));
  for (std::string& f : CutTitle(window)) faults.push_back(std::move(f));
  return faults;
}
