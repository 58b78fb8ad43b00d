#pragma once
// TProgressWin, "Идет процесс...": a small window with a text line above a bar, for long
// work that a plug-in or the quick load runs. While one exists, closing the main window
// saves nothing.
#include <QWidget>
#include <memory>

class QLabel;
class QProgressBar;

namespace Ui {
class TProgressWin;
}

class TProgressWin : public QWidget {
  Q_OBJECT
 public:
  // A window of its own over Parent (may be null), put in its middle.
  explicit TProgressWin(QWidget* parent = nullptr);
  ~TProgressWin() override;

  QLabel* TextLabel() const;
  QProgressBar* ProgressBar() const;
  // The text line; shown as typed, never as markup.
  void SetText(const QString& text);
  // Puts the window in the middle of another one (of the screen when there is none).
  void CenterOn(const QWidget* other);

  // The window closes itself when its bar reaches the maximum.
  bool FCloseAtEnd = false;

 private:
  std::unique_ptr<Ui::TProgressWin> ui;
};

// The progress window while one is open, else null.
extern TProgressWin* ProgressWin;
