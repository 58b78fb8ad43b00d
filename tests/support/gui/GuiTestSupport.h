#pragma once
// Driving real widgets offscreen: controls found by the object names the forms give them,
// input sent as the window system would deliver it, waits that keep the event loop running,
// and actions run from inside the modal loops that a synchronous call opens (a dialog's
// exec, a conversion waiting for its download).
//
//   auto* ok = Child<QPushButton>(win.get(), "bOK");      // fails the test when missing
//   ASSERT_TRUE(WaitUntil([&] { return server.RequestCount() == 1; }));
//   AnswerNext<TGetDataWin>([](TGetDataWin& w) { Child<QPushButton>(&w, "bCancel")->click(); });
//   Child<QAction>(win.get(), "mFileGet")->trigger();     // the answer runs in its modal loop
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>

#include "HangGuard.h"


// Thrown when a control a test asks for is missing: GoogleTest reports the test failed with
// this text and goes on with the next test, where a null pointer would end the program.
class MissingChild : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] void ReportMissingChild(const QObject* root, const char* type, const char* name);

// The descendant of root with this object name and type.
template <class T>
T* Child(const QObject* root, const char* name) {
  T* child = root == nullptr ? nullptr : root->findChild<T*>(QString::fromLatin1(name));
  if (child == nullptr) ReportMissingChild(root, T::staticMetaObject.className(), name);
  return child;
}

// Runs the event loop until condition holds; tells whether it holds. It gives up only after
// kHangLimit (HangGuard.h): a slow machine waits longer, it never fails a sound test.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = kHangLimit);

// Runs action from the event loop as soon as ready holds (checked every few milliseconds),
// so a test can act while a synchronous call runs. The check ends with scope, so it never
// outlives the test that set it up.
void WhenReady(QObject& scope, std::function<bool()> ready, std::function<void()> action);

namespace testsupport_detail {
// WhenReady without a scope: the check gives up after limit, and ends with the test that set
// it up at the latest, so it never answers a window of a later test.
void Poll(QObject* scope, std::function<bool()> ready, std::function<void()> action,
          std::chrono::milliseconds limit);
// Ends the checks of the test that has just ended (GuiTestMain.cpp calls it after each test).
void EndTestChecks();
}  // namespace testsupport_detail

// The visible top-level widget of type T, or nullptr.
template <class T>
T* VisibleTopLevel() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* target = qobject_cast<T*>(w);
    if (target != nullptr && target->isVisible()) return target;
  }
  return nullptr;
}

// Runs answer on the next visible top-level widget of type T once it appears, typically a
// modal window that the next call opens; gives up only after kHangLimit.
template <class T>
void AnswerNext(std::function<void(T&)> answer) {
  auto target = std::make_shared<QPointer<T>>();
  testsupport_detail::Poll(
      nullptr,
      [target] {
        *target = VisibleTopLevel<T>();
        return !target->isNull();
      },
      [target, answer = std::move(answer)] { answer(**target); }, kHangLimit);
}

// What Qt shows for a tool tip: the plain text a rich-text tip reads as.
QString ShownTip(const QString& tip);

// Input sent straight to one widget, as the window system delivers it; the widget need not
// be shown. Positions are in the widget's coordinates.
void SendEnter(QWidget& w, QPointF at = QPointF(2, 2));
void SendLeave(QWidget& w);
// held: the buttons down after the event (a press holds its own button).
void SendMouse(QWidget& w, QEvent::Type type, Qt::MouseButton button, QPointF at,
               Qt::MouseButtons held = Qt::NoButton);
// A left click in the middle of the widget: the press, then the release.
void SendClick(QWidget& w);
void SendKey(QWidget& w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
