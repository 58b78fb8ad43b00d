#include "WindowFit.h"

#include <QApplication>
#include <QLayout>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeView>
#include <QWidget>
#include <algorithm>

int TitleFitWidth(const QWidget* window) {
  const QString title = window->windowTitle();
  // Window managers draw captions in a face of their own, commonly bold and a little larger
  // than the program's text, with buttons of 24 to 32 pixels, and many centre the caption,
  // so the room the buttons take on one side is kept free on the other side too. The
  // estimate takes the larger side of each, so that a caption fits on the common desktops.
  QFont font = QApplication::font("QMdiSubWindowTitleBar");
  font.setBold(true);
  if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() + 2);
  const int text = QFontMetrics(font).horizontalAdvance(title);
  const int button = std::max(window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window), 28);
  const Qt::WindowFlags flags = window->windowFlags();
  int buttons = 0;
  if (flags & Qt::WindowSystemMenuHint) ++buttons;  // the window's icon
  if (flags & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint)) ++buttons;
  if (flags & Qt::WindowMaximizeButtonHint) ++buttons;
  if (flags & Qt::WindowMinimizeButtonHint) ++buttons;
  if (flags & Qt::WindowContextHelpButtonHint) ++buttons;
  return text + 2 * buttons * button + button;
}

void FitWindowToLayout(QWidget* window, QSize least, QSize opening) {
  QSize needed(0, 0);
  QSize preferred = window->sizeHint();
  if (QLayout* layout = window->layout()) {
    layout->activate();
    needed = layout->totalMinimumSize();
    preferred = layout->totalSizeHint();
  }
  const QSize minimum = needed.expandedTo(least);
  window->setMinimumSize(minimum.boundedTo(window->maximumSize()));
  QSize size = preferred.expandedTo(opening).expandedTo(minimum);
  size.setWidth(std::max(size.width(), TitleFitWidth(window)));
  window->resize(size.boundedTo(window->maximumSize()));
}

int CheckAndPictureWidth(const QTreeView* view) {
  // As the list's own items ask the style for their size.
  QStyleOptionViewItem option;
  option.initFrom(view);
  option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration;
  option.decorationSize = view->iconSize();
  option.decorationPosition = QStyleOptionViewItem::Left;
  option.showDecorationSelected = true;
  const QSize item = view->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), view);
  return item.width() + (view->rootIsDecorated() ? view->indentation() : 0);
}
