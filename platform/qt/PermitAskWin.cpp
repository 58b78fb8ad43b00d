#include "PermitAskWin.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include "WindowFit.h"
#include "ui_PermitAskWin.h"

namespace {
// A dialog: the window manager keeps it above the window it belongs to, so a click there does
// not bury it.
constexpr Qt::WindowFlags kPermitAskFlags =
    Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
}  // namespace

TPermitAskWin::TPermitAskWin(const QString& caption, const QString& question, QWidget* parent)
    : QDialog(parent), ui(new Ui::TPermitAskWin) {
  ui->setupUi(this);
  setWindowTitle(caption);
  setWindowFlags(kPermitAskFlags);
  setWindowModality(Qt::NonModal);
  setAttribute(Qt::WA_DeleteOnClose);
  const int icon = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  ui->lIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(icon, icon));
  ui->lQuestion->setText(question);
  connect(ui->bYes, &QPushButton::clicked, this, &TPermitAskWin::bYesClick);
  connect(ui->bNo, &QPushButton::clicked, this, &TPermitAskWin::bNoClick);
  ui->bNo->setDefault(true);
  ui->bNo->setFocus();
  FOwnerWait.setSingleShot(true);
  connect(&FOwnerWait, &QTimer::timeout, this, &TPermitAskWin::ShowNow);
  FitWindowToLayout(this, QSize(300, 120), QSize(420, 0));
}

TPermitAskWin::~TPermitAskWin() = default;

QString TPermitAskWin::Question() const { return ui->lQuestion->text(); }

namespace {
// How long a question waits for its owner's window to come on the screen before it shows
// all the same: that window may never be drawn (covered whole, or its display gone).
constexpr int kOwnerWaitMs = 3000;
}  // namespace

void TPermitAskWin::MoveOver(QWidget* owner) {
  if (parentWidget() != owner) setParent(owner, kPermitAskFlags);
  const bool overModal = owner != nullptr && owner->window()->isModal();
  setWindowModality(overModal ? Qt::WindowModal : Qt::NonModal);
  ShowOverOwner();
}

void TPermitAskWin::ShowOverOwner() {
  QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
  QWindow* window = owner != nullptr ? owner->windowHandle() : nullptr;
  if (window == nullptr || !owner->isVisible() || owner->isMinimized() || window->isExposed()) {
    ShowNow();
    return;
  }
  if (FOwnerWindow != window) {
    if (FOwnerWindow) FOwnerWindow->removeEventFilter(this);
    FOwnerWindow = window;
    window->installEventFilter(this);
  }
  FOwnerWait.start(kOwnerWaitMs);
}

bool TPermitAskWin::IsOpen() const { return !FAnswered && !FClosed && (isVisible() || FOwnerWindow); }

bool TPermitAskWin::eventFilter(QObject* watched, QEvent* event) {
  // After the owner has handled its own first expose.
  if (watched == FOwnerWindow && event->type() == QEvent::Expose)
    QMetaObject::invokeMethod(this, &TPermitAskWin::ShowNow, Qt::QueuedConnection);
  return QDialog::eventFilter(watched, event);
}

void TPermitAskWin::closeEvent(QCloseEvent* event) {
  // Closed before it was shown: it is not shown any more.
  FOwnerWait.stop();
  if (FOwnerWindow) FOwnerWindow->removeEventFilter(this);
  FOwnerWindow = nullptr;
  QDialog::closeEvent(event);
  FClosed = event->isAccepted();
}

void TPermitAskWin::ShowNow() {
  FOwnerWait.stop();
  if (FOwnerWindow) {
    FOwnerWindow->removeEventFilter(this);
    FOwnerWindow = nullptr;
  } else if (isVisible()) {
    return;
  }
  if (FAnswered || FClosed) return;
  show();
  raise();
  activateWindow();
}

void TPermitAskWin::bYesClick() { Answer(true); }

void TPermitAskWin::bNoClick() { Answer(false); }

void TPermitAskWin::Answer(bool allowed) {
  // One question gets one answer, however often a button is pressed before it has gone.
  if (FAnswered) return;
  FAnswered = true;
  close();
  Q_EMIT answered(allowed);
}
