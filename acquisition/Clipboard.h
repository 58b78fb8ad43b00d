#pragma once
// TClipboardWin, "Буфер обмена": the text now in the clipboard, read-only, so that the
// user can check it before choosing the clipboard as the source of a conversion. The text
// is taken once, when the window opens.
#include <QDialog>
#include <memory>

class QPlainTextEdit;

namespace Ui {
class TClipboardWin;
}

class TClipboardWin : public QDialog {
  Q_OBJECT

 public:
  explicit TClipboardWin(QWidget* parent = nullptr);
  ~TClipboardWin() override;

  void FormCreate();

 private:
  // The form (Clipboard.ui) and its one text box.
  std::unique_ptr<Ui::TClipboardWin> ui;
  QPlainTextEdit* mClipbrd = nullptr;
};
