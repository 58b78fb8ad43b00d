#pragma once
// TSearchWin, "Найти на странице": the text and two options of the find-text command. It is
// created at start-up and kept for the whole run, so its text, options and the history of
// searched texts survive between searches; nothing of it is stored but its place. The
// advanced search shares the history. The search itself is the main window's (SearchText),
// over FindText.h.
#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "FindText.h"

namespace Ui {
class TSearchWin;
}
class QCheckBox;
class QComboBox;
class QPushButton;

class TSearchWin : public QDialog {
  Q_OBJECT
 public:
  explicit TSearchWin(QWidget* parent = nullptr);
  ~TSearchWin() override;

  QComboBox* cbText = nullptr;
  QPushButton* bOK = nullptr;
  QPushButton* bCancel = nullptr;
  QCheckBox* cbCaseSensitive = nullptr;
  QCheckBox* cbWholeWordsOnly = nullptr;

  void FormCreate();
  void FormShow();
  void cbTextChange();
  void bOKClick();
  void bCancelClick();

  // The text as it stands (1251), and the text put in (the history list kept).
  std::string Text() const;
  void SetText(const std::string& text);
  TFindTextOptions Options() const;

  // The texts searched in this run, newest first, without limit.
  const std::vector<std::string>& History() const { return FHistory; }
  // Puts text first in the history unless an exactly equal entry is there already.
  void AddHistory(const std::string& text);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<Ui::TSearchWin> ui;
  std::vector<std::string> FHistory;
  void FillHistory();
};

// The one instance while the program runs, else null.
extern TSearchWin* SearchWin;
