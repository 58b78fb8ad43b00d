#pragma once
// What the window tests share: the controls of the update window found by their object
// names, its rows as texts, and the local update server's answers.
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "HttpTestServer.h"
#include "Update.h"

// The controls a user works with, by the names the window's form gives them.
struct UpdateControls {
  explicit UpdateControls(const QWidget* w)
      : lvData(Child<QTreeWidget>(w, "lvData")),
        sbGetLastUpdates(Child<QToolButton>(w, "sbGetLastUpdates")),
        stLastUpdate(Child<QLabel>(w, "stLastUpdate")),
        stStatus(Child<QLabel>(w, "stStatus")),
        stFile(Child<QLabel>(w, "stFile")),
        pbFile(Child<QProgressBar>(w, "pbFile")),
        bBegin(Child<QPushButton>(w, "bBegin")),
        bCancel(Child<QPushButton>(w, "bCancel")),
        bExit(Child<QPushButton>(w, "bExit")) {}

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
