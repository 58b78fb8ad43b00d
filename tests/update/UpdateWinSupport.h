#pragma once
// What the window tests share: the controls of the update window found by their object
// names, its rows as texts once the list is read, and a local update server that signs
// what it offers.
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "HTTPGet.h"
#include "HttpTestServer.h"
#include "Settings.h"
#include "Signature.h"
#include "Text1251.h"
#include "TextFile.h"
#include "Update.h"
#include "UpdateManifest.h"

// The controls a user works with, by the names the window's form gives them. What reads or
// ticks rows waits until the window has read its list.
struct UpdateControls {
  explicit UpdateControls(QWidget* w)
      : win(qobject_cast<TUpdateWin*>(w)),
        lvData(Child<QTreeView>(w, "lvData")),
        sbGetLastUpdates(Child<QToolButton>(w, "sbGetLastUpdates")),
        stLastUpdate(Child<QLabel>(w, "stLastUpdate")),
        stStatus(Child<QLabel>(w, "stStatus")),
        stFile(Child<QLabel>(w, "stFile")),
        stReason(Child<QLabel>(w, "stReason")),
        pbFile(Child<QProgressBar>(w, "pbFile")),
        bBegin(Child<QPushButton>(w, "bBegin")),
        bCancel(Child<QPushButton>(w, "bCancel")),
        bExit(Child<QPushButton>(w, "bExit")) {}

  void WaitForList() const {
    if (win != nullptr && win->Reading()) {
      EXPECT_TRUE(WaitUntil([this] { return !win->Reading(); }));
    }
  }
  QAbstractItemModel* Model() const { return lvData->model(); }
  // The rows as "date|description|x" ("x" when ticked).
  std::vector<std::string> Rows() const {
    WaitForList();
    std::vector<std::string> rows;
    for (int i = 0; i < Model()->rowCount(); ++i)
      rows.push_back(Model()->index(i, 0).data().toString().toStdString() + "|" +
                     Model()->index(i, 1).data().toString().toStdString() + "|" +
                     (Model()->index(i, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked ? "x" : ""));
    return rows;
  }
  void Tick(int row, bool on = true) const {
    WaitForList();
    Model()->setData(Model()->index(row, 0), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
  }
  void TickAll() const {
    WaitForList();
    for (int i = 0; i < Model()->rowCount(); ++i) Tick(i);
  }
  std::string Status() const { return stStatus->text().toStdString(); }
  // What the window says went wrong; empty when it says nothing.
  std::string Reason() const { return stReason->isHidden() ? std::string() : stReason->text().toStdString(); }

  TUpdateWin* win;
  QTreeView* lvData;
  QToolButton* sbGetLastUpdates;
  QLabel* stLastUpdate;
  QLabel* stStatus;
  QLabel* stFile;
  QLabel* stReason;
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

// An update server that signs what it offers with a publisher key of its own, which it makes
// the program's key (Ini.UpdateKey) for as long as it lives:
//   TSignedUpdateSite site(server_);
//   site.File("vidorra.bin", "new program");    // served at /upd/vidorra.bin, and signed
//   site.List("[Updates]\n01.03.2024:...\n");  // updates.lst (UTF-8 in, Windows-1251 out)
//                                              // and updates.lst.sig over it and the files
// Serve() on the server afterwards swaps a file after signing.
class TSignedUpdateSite {
 public:
  explicit TSignedUpdateSite(HttpTestServer& server, std::string folder = "/upd/")
      : server_(server), folder_(std::move(folder)), keys(*plat::MakeSignKeyPair()) {
    Ini.UpdateKey = plat::ToBase64(keys.Public);
  }
  ~TSignedUpdateSite() { Ini.UpdateKey.clear(); }
  TSignedUpdateSite(const TSignedUpdateSite&) = delete;
  TSignedUpdateSite& operator=(const TSignedUpdateSite&) = delete;

  // A file of the site under its name as the list writes it (Windows-1251 when given in UTF-8).
  void File(const std::string& name, const std::string& body) {
    const std::string listName = W(name);
    files_[listName] = body;
    server_.Serve(folder_ + EncodeURLPath(listName), Answer(body));
  }
  // The list and its signed manifest, with the serial `serial` (which goes up by one after).
  void List(const std::string& utf8) {
    const std::string bytes = W(utf8);
    server_.Serve(folder_ + "updates.lst", Answer(bytes));
    server_.Serve(folder_ + "updates.lst.sig", Answer(Manifest(bytes)));
  }
  // The same list and manifest written into a program folder, as after a fetch.
  void PutLocal(const std::filesystem::path& programFolder, const std::string& utf8) {
    const std::string bytes = W(utf8);
    ASSERT_TRUE(plat::WriteFileAtomic(programFolder / "updates.lst", bytes));
    ASSERT_TRUE(plat::WriteFileAtomic(programFolder / "updates.lst.sig", Manifest(bytes)));
  }
  std::string Manifest(const std::string& listBytes) {
    TUpdateManifest m;
    m.Serial = serial++;
    m.ListSha256 = plat::Sha256Hex(listBytes);
    for (const auto& [name, body] : files_) m.Files.push_back({name, body.size(), plat::Sha256Hex(body)});
    return *SignManifest(m, keys.Secret);
  }

 private:
  static HttpResponse Answer(std::string body) {
    HttpResponse r;
    r.body = std::move(body);
    return r;
  }

  HttpTestServer& server_;
  std::string folder_;
  std::map<std::string, std::string> files_;

 public:
  plat::TSignKeyPair keys;
  std::uint64_t serial = 100;
};
