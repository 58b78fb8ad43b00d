/*
 * Collects a search text with two options and remembers the texts confirmed with OK. The edit box
 * drives the OK button: an empty text disables it, and Enter goes through the same button, so it
 * cannot confirm an empty text either. bOKClick puts the text into the history before it closes
 * the dialog; the text and options stay readable afterwards.
 */
#include "SearchWin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include "HistoryBox.h"
#include "QtText.h"
#include "TextRoutines.h"
#include "WindowFit.h"
#include "WindowPlace.h"
#include "ui_SearchWin.h"

TSearchWin* SearchWin = nullptr;

namespace {
const std::string kSearchWinPlaceName = "Search";
}  // namespace

TSearchWin::TSearchWin(QWidget* parent) : QDialog(parent), ui(new Ui::TSearchWin) {
  ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  cbText = ui->cbText;
  bOK = ui->bOK;
  bCancel = ui->bCancel;
  cbCaseSensitive = ui->cbCaseSensitive;
  cbWholeWordsOnly = ui->cbWholeWordsOnly;
  CompleteFromHistory(cbText);
  FitWindowToLayout(this, QSize(305, 121));
  setFixedSize(size());

  connect(cbText, &QComboBox::editTextChanged, this, [this] { cbTextChange(); });
  // Enter in the text box searches, as the default button would.
  connect(cbText->lineEdit(), &QLineEdit::returnPressed, this, [this] {
    if (bOK->isEnabled()) bOK->click();
  });
  connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
  connect(bCancel, &QPushButton::clicked, this, [this] { bCancelClick(); });
  FormCreate();
}

TSearchWin::~TSearchWin() {
  // Another instance may have taken the global pointer; that one is left alone.
  if (SearchWin == this) SearchWin = nullptr;
}

void TSearchWin::FormCreate() {
  KeepWindowPlace(this, kSearchWinPlaceName, false, false);
  cbTextChange();
}

void TSearchWin::FormShow() {
  FillHistory();
  cbText->setFocus();
  // With the old text selected, the first key typed replaces it.
  cbText->lineEdit()->selectAll();
}

void TSearchWin::cbTextChange() { bOK->setEnabled(!cbText->currentText().isEmpty()); }

void TSearchWin::bOKClick() {
  AddHistory(Text());
  accept();
}

void TSearchWin::bCancelClick() { reject(); }

std::string TSearchWin::Text() const { return FromQ(cbText->currentText()); }

void TSearchWin::SetText(const std::string& text) { cbText->setEditText(ToQ(text)); }

TFindTextOptions TSearchWin::Options() const {
  TFindTextOptions options;
  options.CaseSensitive = cbCaseSensitive->isChecked();
  options.WholeWordsOnly = cbWholeWordsOnly->isChecked();
  return options;
}

void TSearchWin::AddHistory(const std::string& text) {
  AddHistoryItem(FHistory, text);
  FillHistory();
}

void TSearchWin::FillHistory() { FillHistoryBox(cbText, FHistory); }

void TSearchWin::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show comes from the window system, as when a minimised window is restored; the
  // text, selection and focus then stay as they were.
  if (!event->spontaneous()) FormShow();
}
