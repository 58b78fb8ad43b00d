/*
 * Shows due reminders one at a time from a queue and repeats a sound while they wait. ActionAlert
 * pushes a reminder and displays it; OK, Esc and the title bar's button all lead to closeEvent,
 * which takes the last alert off and either shows the one now last or lets the window close. Once
 * the queue is empty, AlertsDone stops the sound and resets the count. ShowAlert uses the same
 * window to view a reminder without queuing it.
 */
#include "AlertRemWin.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "QtText.h"
#include "ReminderHooks.h"
#include "RemindWin.h"
#include "Settings.h"
#include "WindowFit.h"
#include "WholeFrame.h"
#include "WindowPlace.h"
#include "ui_AlertRemWin.h"

TAlertRemWin* AlertRemWin = nullptr;

namespace {

constexpr const char* kAlertRemWinPlaceName = "Reminder\\Alert";

}  // namespace

TAlertRemWin::TAlertRemWin(QWidget* parent) : QDialog(parent), ui(new Ui::TAlertRemWin) {
  ui->setupUi(this);
  KeepPanelWhole(ui->stTrigger);
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  KeepFrameWhole(ui->mText);
  tTimeOut = new QTimer(this);
  tTimeOut->setObjectName(QStringLiteral("tTimeOut"));
  tTimeOut->setInterval(120000);
  connect(tTimeOut, &QTimer::timeout, this, &TAlertRemWin::tTimeOutTimer);
  // The box index is handed to PutOffLast as the choice, so the captions must stay in this order.
  for (int i = 0; i < kRemindAgainCount; ++i) ui->cbTimes->addItem(ToQ(RemindAgainCaption(i)));
  connect(ui->bOK, &QPushButton::clicked, this, &TAlertRemWin::bOKClick);
  connect(ui->bRemindAgain, &QPushButton::clicked, this, &TAlertRemWin::bRemindAgainClick);
  FitWindowToLayout(this, QSize(337, 220), QSize(337, 266));
  KeepWindowPlace(this, kAlertRemWinPlaceName, true, true);
}

TAlertRemWin::~TAlertRemWin() = default;

void TAlertRemWin::ActionAlert(TRemindId id) {
  // Each new alert starts the count of repeats afresh, also for alerts already waiting.
  FTimeOutTag = 0;
  tTimeOut->stop();
  if (Ini.Loop >= 1) {
    // Loop is in minutes: 3 gives 180000 ms. Below 1 the sound is not repeated.
    tTimeOut->setInterval(Ini.Loop * 60000);
    tTimeOut->start();
  }
  ui->mText->setReadOnly(false);
  ui->mText->setBackgroundRole(QPalette::Base);
  ui->bRemindAgain->setVisible(true);
  ui->cbTimes->setVisible(true);
  // Pushed before ViewAlert, which takes the number on the OK button from the queue.
  FQueue.Push(id);
  ViewAlert(id);
  TrayCount();
  if (!Ini.OnlySound) ShowWaiting();
}

void TAlertRemWin::ShowWaiting() {
  if (FQueue.Empty()) return;
  show();
  raise();
  activateWindow();
}

void TAlertRemWin::ViewAlert(TRemindId id) {
  // If the reminder is not found, the previous text and colour stay and only the button is
  // updated.
  const TReminder* r = RemindWin ? RemindWin->List().Find(id) : nullptr;
  if (r) {
    ui->stTrigger->setText(ToQ(TriggerLine(*r)));
    QPalette palette = ui->stTrigger->palette();
    const int color = TriggerColor(r->FFavorite);
    palette.setColor(QPalette::Window, color < 0 ? this->palette().color(QPalette::Window) : QColor(QRgb(color)));
    ui->stTrigger->setPalette(palette);
    ui->mText->setPlainText(ToQ(r->FText));
  }
  // Counts the other alerts waiting: with three queued it reads "OK - 2".
  ui->bOK->setText(FQueue.Count() > 1 ? QStringLiteral("OK - %1").arg(FQueue.Count() - 1) : QStringLiteral("OK"));
}

void TAlertRemWin::ShowAlert(TRemindId id) {
  tTimeOut->stop();
  ui->mText->setReadOnly(true);
  QPalette palette = ui->mText->palette();
  palette.setColor(QPalette::Base, this->palette().color(QPalette::Window));
  ui->mText->setPalette(palette);
  ui->bRemindAgain->setVisible(false);
  ui->cbTimes->setVisible(false);
  ViewAlert(id);
  // Has to follow ViewAlert, which writes its own caption on this button.
  ui->bOK->setText(QStringLiteral("Закрыть"));
  // The lone button stands in the middle.
  ui->buttonRow->setStretch(0, 1);
  ui->buttonRow->setStretch(3, 0);
  ui->buttonRow->setStretch(5, 1);
}

void TAlertRemWin::EntryDeleted(TRemindId id) {
  if (!FQueue.Remove(id)) return;
  if (FQueue.Empty()) {
    AlertsDone();
    hide();
    return;
  }
  TrayCount();
  ViewAlert(FQueue.Last());
}

void TAlertRemWin::bOKClick() { close(); }

void TAlertRemWin::bRemindAgainClick() {
  // Done before close(), because closeEvent changes which alert is last. No selection (-1) counts
  // as the first choice.
  if (RemindWin && FQueue.PutOffLast(RemindWin->List(), std::max(ui->cbTimes->currentIndex(), 0), plat::Now()))
    RemindWin->EntriesChanged();
  close();
}

void TAlertRemWin::tTimeOutTimer() {
  // The tenth tick stops the timer but still sounds: with Loop 3 the last sound comes after 30
  // minutes.
  if (++FTimeOutTag >= 10) {
    FTimeOutTag = 0;
    tTimeOut->stop();
  }
  if (Ini.IsSound) RemindPlayWav(Ini.Sound);
}

void TAlertRemWin::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ui->mText->setFocus();
  QTextCursor cursor = ui->mText->textCursor();
  cursor.movePosition(QTextCursor::End);
  ui->mText->setTextCursor(cursor);
  ui->cbTimes->setCurrentIndex(0);
}

// QDialog's reject would hide the window without a close event, leaving the alert queued. This
// does not recurse, as closeEvent below never calls the base version.
void TAlertRemWin::reject() { close(); }

void TAlertRemWin::ProgramEnds() {
  // Lets closeEvent accept with alerts still queued, without closing them one by one.
  FEnding = true;
  tTimeOut->stop();
}

void TAlertRemWin::closeEvent(QCloseEvent* event) {
  if (FEnding || FQueue.Empty()) {
    event->accept();
    return;
  }
  // Stands in when there is no reminder window, so the queue still moves on.
  TRemindList dummy;
  const bool empty = FQueue.CloseLast(RemindWin ? RemindWin->List() : dummy);
  if (empty) {
    AlertsDone();
    event->accept();
    return;
  }
  // The window stays open for the alert now last, so three queued alerts take three closes.
  event->ignore();
  TrayCount();
  ViewAlert(FQueue.Last());
}

void TAlertRemWin::AlertsDone() {
  tTimeOut->stop();
  FTimeOutTag = 0;
  if (RemindWin) RemindWin->RemarkDel();
  TrayCount();
}

// Called after each change of the queue, so the tray's number follows it down to 0.
void TAlertRemWin::TrayCount() {
  if (ReminderHooks().TrayAlerts) ReminderHooks().TrayAlerts(FQueue.Count());
}
