#pragma once
// Helpers for the few tests that drive a real modal dialog: allowing dialogs on the
// offscreen platform for one test, and acting on a dialog once it is up.
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <utility>

#include <gtest/gtest.h>

#include "HangGuard.h"

class AllowRealDialogs {
 public:
  AllowRealDialogs() { setenv("VIDORRA_ALLOW_OFFSCREEN_DIALOGS", "1", 1); }
  ~AllowRealDialogs() { unsetenv("VIDORRA_ALLOW_OFFSCREEN_DIALOGS"); }
  AllowRealDialogs(const AllowRealDialogs&) = delete;
  AllowRealDialogs& operator=(const AllowRealDialogs&) = delete;
};

// Calls `act` with the first visible top-level T as soon as one is shown. When none shows
// up within kHangLimit every open dialog is rejected and the test fails, so a broken dialog
// ends the test instead of hanging it.
template <class T>
class WhenShown {
 public:
  explicit WhenShown(std::function<void(T*)> act) : act_(std::move(act)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }
  bool Acted() const { return acted_; }

 private:
  void Poll() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* dialog = qobject_cast<T*>(widget); dialog && dialog->isVisible()) {
        timer_.stop();
        acted_ = true;
        act_(dialog);
        return;
      }
    }
    if (!deadline_.hasExpired()) return;
    timer_.stop();
    ADD_FAILURE() << "the dialog never showed up";
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible()) dialog->reject();
  }

  std::function<void(T*)> act_;
  QTimer timer_;
  QDeadlineTimer deadline_{kHangLimit};
  bool acted_ = false;
};
