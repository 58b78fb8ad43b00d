/*
 * Extends an editable combo box with two signals, one sent before its list opens and one for
 * Shift+Enter in its editor.
 */
#include "LibraryBox.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {
// As many names as the list shows before it scrolls.
constexpr int kLibraryBoxDropDownCount = 19;
}  // namespace

TLibraryBox::TLibraryBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setMaxVisibleItems(kLibraryBoxDropDownCount);
  // Needs setEditable first: until then lineEdit() is null.
  lineEdit()->installEventFilter(this);
}

void TLibraryBox::showPopup() {
  // Emitted before the base call, so a directly connected handler can refill the list before it
  // shows.
  Q_EMIT DroppedDown();
  QComboBox::showPopup();
}

bool TLibraryBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Enter alone stays the window's: OK.
    if (enter && (key->modifiers() & Qt::ShiftModifier)) {
      Q_EMIT ShiftEnter();
      return true;
    }
  }
  return QComboBox::eventFilter(watched, event);
}
