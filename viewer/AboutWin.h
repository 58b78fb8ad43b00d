#pragma once
// About the program: its name, version and the two links to its web page and its author.
#include <QDialog>

class QPushButton;
class TUrlLabel;

class TAboutWin : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* kSiteUrl = "https://www.example.org/vidorra/";
  static constexpr const char* kMailUrl = "mailto:author@example.org?subject=Vidorra%202.1";

  explicit TAboutWin(QWidget* parent = nullptr);

  TUrlLabel* lSite;
  TUrlLabel* lMail;
  QPushButton* bOK;
};
