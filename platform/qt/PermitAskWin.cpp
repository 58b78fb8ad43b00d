#include "PermitAskWin.h"

#include <QPushButton>
#include <QStyle>

#include "WindowFit.h"
#include "ui_PermitAskWin.h"

TPermitAskWin::TPermitAskWin(const QString& caption, const QString& question, QWidget* parent)
    : QDialog(parent), ui(new Ui::TPermitAskWin) {
  ui->setupUi(this);
  setWindowTitle(caption);
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setWindowModality(Qt::NonModal);
  setAttribute(Qt::WA_DeleteOnClose);
  const int icon = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  ui->lIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(icon, icon));
  ui->lQuestion->setText(question);
  connect(ui->bYes, &QPushButton::clicked, this, &TPermitAskWin::bYesClick);
  connect(ui->bNo, &QPushButton::clicked, this, &TPermitAskWin::bNoClick);
  ui->bNo->setDefault(true);
  ui->bNo->setFocus();
  FitWindowToLayout(this, QSize(300, 120), QSize(420, 0));
}

TPermitAskWin::~TPermitAskWin() = default;

QString TPermitAskWin::Question() const { return ui->lQuestion->text(); }

void TPermitAskWin::bYesClick() { Answer(true); }

void TPermitAskWin::bNoClick() { Answer(false); }

void TPermitAskWin::Answer(bool allowed) {
  // One question gets one answer, however often a button is pressed before it has gone.
  if (FAnswered) return;
  FAnswered = true;
  close();
  Q_EMIT answered(allowed);
}
