#pragma once
// What the window tests share: the controls of the update window found by their object
// names, its rows as texts, and acting from the event loop while a download runs inside a
// click handler.
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HttpTestServer.h"
#include "Update.h"

template <class T>
T* Control(const QObject* window, const char* name) {
  T* control = window->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(control, nullptr) << name;
  return control;
}

// The controls a user works with, by the names the window's form gives them.
struct UpdateControls {
  explicit UpdateControls(const QWidget* w)
      : lvData(Control<QTreeWidget>(w, "lvData")),
        sbGetLastUpdates(Control<QToolButton>(w, "sbGetLastUpdates")),
        stLastUpdate(Control<QLabel>(w, "stLastUpdate")),
        stStatus(Control<QLabel>(w, "stStatus")),
        stFile(Control<QLabel>(w, "stFile")),
        pbFile(Control<QProgressBar>(w, "pbFile")),
        bBegin(Control<QPushButton>(w, "bBegin")),
        bCancel(Control<QPushButton>(w, "bCancel")),
        bExit(Control<QPushButton>(w, "bExit")) {}

  // The rows as "date|description|x" ("x" when ticked).
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int i = 0; i < lvData->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* row = lvData->topLevelItem(i);
      rows.push_back(row->text(0).toStdString() + "|" + row->text(1).toStdString() + "|" +
                     (row->checkState(0) == Qt::Checked ? "x" : ""));
    }
    return rows;
  }
  void Tick(int row, bool on = true) const {
    lvData->topLevelItem(row)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
  }
  void TickAll() const {
    for (int i = 0; i < lvData->topLevelItemCount(); ++i) Tick(i);
  }
  std::string Status() const { return stStatus->text().toStdString(); }

  QTreeWidget* lvData;
  QToolButton* sbGetLastUpdates;
  QLabel* stLastUpdate;
  QLabel* stStatus;
  QLabel* stFile;
  QProgressBar* pbFile;
  QPushButton* bBegin;
  QPushButton* bCancel;
  QPushButton* bExit;
};

// Runs `action` once `ready` holds, checked from the event loop every few milliseconds, so a
// test can act while a download runs inside a click handler or a modal window is open. The
// check ends with `scope`.
inline void WhenReady(QObject& scope, std::function<bool()> ready, std::function<void()> action) {
  auto* timer = new QTimer(&scope);
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, ready = std::move(ready), action = std::move(action)] {
    if (!ready()) return;
    timer->stop();
    timer->deleteLater();
    action();
  });
  timer->start();
}

inline HttpResponse Body(std::string body) {
  HttpResponse r;
  r.body = std::move(body);
  return r;
}

// The requests that asked for one path.
inline std::size_t RequestsFor(const HttpTestServer& server, const std::string& path) {
  std::size_t n = 0;
  for (const HttpRequest& r : server.Requests())
    if (r.path == path) ++n;
  return n;
}
