#pragma once
// The greeting of the first start: the author's words in a read-only box with a close
// button.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TWelcomeWin : public QDialog {
  Q_OBJECT
 public:
  explicit TWelcomeWin(QWidget* parent = nullptr);

  QPlainTextEdit* mText;
  QPushButton* bOK;
};
