/*
 * Lets a test drive widgets from the thread that runs them: synthetic events go straight to a
 * widget, and waiting is done by polling. WaitUntil turns the event loop itself, while Poll leaves
 * a timer that acts later from whatever loop is running, also a nested modal one. Timers without a
 * scope hang on one shared parent object, which EndTestChecks deletes between tests.
 */
#include "GuiTestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEnterEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTextDocument>
#include <QThread>
#include <QTimer>

#include <string>

void ReportMissingChild(const QObject* root, const char* type, const char* name) {
  std::string where = "nothing";
  if (root != nullptr) {
    where = root->metaObject()->className();
    if (!root->objectName().isEmpty()) where += " \"" + root->objectName().toStdString() + "\"";
  }
  throw MissingChild(std::string("no ") + type + " named \"" + name + "\" in " + where);
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const QDeadlineTimer deadline(limit);
  while (!condition()) {
    if (deadline.hasExpired()) return condition();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Objects a slot let go of with deleteLater go now, as they would in a running loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The condition is evaluated more than once per round, so it must bear repeating; the short
    // sleep keeps an idle wait from occupying the processor.
    if (!condition()) QThread::msleep(2);
  }
  return true;
}

void WhenReady(QObject& scope, std::function<bool()> ready, std::function<void()> action) {
  testsupport_detail::Poll(&scope, std::move(ready), std::move(action), std::chrono::milliseconds::max());
}

namespace testsupport_detail {

namespace {

// The parent of the checks of the running test that name no scope of their own.
QPointer<QObject>& TestChecks() {
  static QPointer<QObject> checks;
  return checks;
}

}  // namespace

// Deleting the parent deletes its timers; the QPointer then reads null, so the next Poll without a
// scope makes a new parent.
void EndTestChecks() { delete TestChecks().data(); }

void Poll(QObject* scope, std::function<bool()> ready, std::function<void()> action,
          std::chrono::milliseconds limit) {
  if (scope == nullptr) {
    if (TestChecks().isNull()) TestChecks() = new QObject();
    scope = TestChecks();
  }
  auto* timer = new QTimer(scope);
  timer->setInterval(5);
  const QDeadlineTimer deadline = limit == std::chrono::milliseconds::max() ? QDeadlineTimer(QDeadlineTimer::Forever)
                                                                            : QDeadlineTimer(limit);
  QObject::connect(timer, &QTimer::timeout, timer,
                   [timer, deadline, ready = std::move(ready), action = std::move(action)] {
                     if (!ready()) {
                       // Readiness is tested before the deadline, so a window found on the last
                       // tick is still answered; on expiry the action is dropped silently.
                       if (deadline.hasExpired()) {
                         timer->stop();
                         timer->deleteLater();
                       }
                       return;
                     }
                     // Stopped before the action runs, because an action that opens its own event
                     // loop would otherwise be started again by the next tick. deleteLater is used
                     // since this runs inside the timer's own signal.
                     timer->stop();
                     timer->deleteLater();
                     action();
                   });
  timer->start();
}

}  // namespace testsupport_detail

QString ShownTip(const QString& tip) {
  if (!Qt::mightBeRichText(tip)) return tip;
  QTextDocument doc;
  doc.setHtml(tip);
  return doc.toPlainText();
}

void SendEnter(QWidget& w, QPointF at) {
  QEnterEvent e(at, at, w.mapToGlobal(at));
  QCoreApplication::sendEvent(&w, &e);
}

void SendLeave(QWidget& w) {
  QEvent e(QEvent::Leave);
  QCoreApplication::sendEvent(&w, &e);
}

void SendMouse(QWidget& w, QEvent::Type type, Qt::MouseButton button, QPointF at, Qt::MouseButtons held) {
  // Qt counts the pressed button among the held ones at the press and no longer at the release.
  if (type == QEvent::MouseButtonPress) held |= button;
  QMouseEvent e(type, at, w.mapToGlobal(at), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &e);
}

void SendClick(QWidget& w) {
  const QPointF middle(w.width() / 2.0, w.height() / 2.0);
  SendMouse(w, QEvent::MouseButtonPress, Qt::LeftButton, middle);
  SendMouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, middle);
}

void SendKey(QWidget& w, int key, Qt::KeyboardModifiers modifiers) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QCoreApplication::sendEvent(&w, &press);
}
