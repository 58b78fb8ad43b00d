#pragma once
// A question that does not wait: whether this user allows something that came from
// elsewhere (a program a reminder starts, the modules of a data package). It is a window of
// its own, so the timers, the alerts and the program's end go on while it is open. "Нет" is
// the default button and has the focus: an Enter pressed by chance allows nothing. Closing
// the window answers nothing. It deletes itself when it closes.
#include <QDialog>
#include <memory>

namespace Ui {
class TPermitAskWin;
}

class TPermitAskWin : public QDialog {
  Q_OBJECT
 public:
  // question: plain text, shown as it is.
  TPermitAskWin(const QString& caption, const QString& question, QWidget* parent = nullptr);
  ~TPermitAskWin() override;

  // The question as shown.
  QString Question() const;

  void bYesClick();
  void bNoClick();

 Q_SIGNALS:
  // The user answered; sent once, after the window has closed. Not sent when the window is
  // closed without an answer.
  void answered(bool allowed);

 private:
  void Answer(bool allowed);

  std::unique_ptr<Ui::TPermitAskWin> ui;
  bool FAnswered = false;
};
