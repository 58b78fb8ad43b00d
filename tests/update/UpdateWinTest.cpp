// The update window against a local update server: the list download and what it shows,
// failed list downloads, an update run with its actions, failures, Stop, closing during a
// run, the list commands, the window's place and its layout.
#include <QImage>
#include <QLayout>
#include <QScreen>
#include <QTimer>
#include <QtTest/QTest>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AtDpi.h"
#include "Autostart.h"
#include "Dates.h"
#include "HTTPGet.h"
#include "HttpTestServer.h"
#include "IniFile.h"
#include "MessageBox.h"
#include "Shell.h"
#include "UpdateFixture.h"
#include "UpdateWinSupport.h"
#include "WidgetFit.h"

namespace fs = std::filesystem;

namespace {

std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char text[16];
  std::strftime(text, sizeof text, "%d.%m.%Y", &tm);
  return text;
}

// Whether the frame line along a box's right or bottom edge is drawn in the window's picture:
// where the box's last column (row) of pixels falls, some pixel differs both from the box's
// inside next to it and from the window beyond it. At a scale of 1.25 a pixel of the window
// covers one or two pixels of the picture. Sampled three quarters along the edge, clear of
// the texts the boxes show.
bool EdgeDrawn(const QImage& shot, const QWidget* window, const QWidget* box, bool right) {
  const qreal ratio = shot.devicePixelRatio();
  const QRect at(box->mapTo(window, QPoint(0, 0)), box->size());
  const int end = right ? at.right() : at.bottom();
  const int first = static_cast<int>(std::floor(end * ratio));
  const int last = static_cast<int>(std::ceil((end + 1) * ratio)) - 1;
  const int across = static_cast<int>((right ? at.top() + at.height() * 3 / 4 : at.left() + at.width() * 3 / 4) * ratio);
  const auto lightness = [&](int along) {
    return right ? shot.pixelColor(along, across).lightness() : shot.pixelColor(across, along).lightness();
  };
  const int inside = lightness(first - 3);
  const int beyond = lightness(last + 3);
  for (int along = first; along <= last; ++along) {
    const int edge = lightness(along);
    if (std::abs(edge - inside) > 8 && std::abs(edge - beyond) > 8) return true;
  }
  return false;
}

// The update list and the date field show their whole frames at the window's smallest size
// and a few pixels larger (each width and height puts their right and bottom edges on
// another fraction of a pixel at 1.25).
void CheckWholeFrames() {
  TUpdateWin win;
  const UpdateControls c(&win);
  win.show();
  const QSize smallest = win.minimumSize();
  for (int grow = 0; grow < 4; ++grow) {
    SCOPED_TRACE(grow);
    win.resize(smallest + QSize(grow, grow));
    QCoreApplication::processEvents();
    const QImage shot = win.grab().toImage();
    for (const QWidget* box : {static_cast<const QWidget*>(c.lvData), static_cast<const QWidget*>(c.stLastUpdate)}) {
      EXPECT_TRUE(EdgeDrawn(shot, &win, box, true)) << box->objectName().toStdString() << ": right edge at " << ScreenDpi() << " DPI";
      EXPECT_TRUE(EdgeDrawn(shot, &win, box, false)) << box->objectName().toStdString() << ": bottom edge at " << ScreenDpi() << " DPI";
    }
  }
}

class UpdateWinTest : public UpdateTest {
 protected:
  void SetUp() override {
    UpdateTest::SetUp();
    Ini.UpdateHost = server_.Url("/upd");  // the "/" is added by the window
    Ini.UpdateHostUserName = "user";
    Ini.UpdateHostPassword = "s3cret";
  }

  QObject scope_;
  HttpTestServer server_;
  plat::ScopedMessageAnswers boxes_;
};

}  // namespace

TEST_F(UpdateWinTest, WithoutAListTheWindowOpensEmptyAndIdle) {
  TUpdateWin win;
  const UpdateControls c(&win);
  EXPECT_EQ(win.windowTitle().toStdString(), "Обновление программы");
  // At least the form's size, and what the fonts need.
  EXPECT_GE(win.minimumWidth(), 313);
  EXPECT_GE(win.minimumHeight(), 364);
  EXPECT_EQ(win.size(), win.minimumSize());
  EXPECT_GE(win.minimumWidth(), win.layout()->minimumSize().width());
  EXPECT_EQ(c.Model()->headerData(0, Qt::Horizontal).toString().toStdString(), "Дата");
  EXPECT_EQ(c.Model()->headerData(1, Qt::Horizontal).toString().toStdString(), "Описание");
  EXPECT_GE(c.lvData->columnWidth(0), 80);
  EXPECT_GT(c.lvData->columnWidth(0), c.lvData->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000")));
  EXPECT_EQ(c.lvData->columnWidth(1), 170);
  EXPECT_TRUE(c.Rows().empty());
  EXPECT_TRUE(c.Reason().empty());
  EXPECT_EQ(c.sbGetLastUpdates->toolTip().toStdString(), "Получить список последних обновлений");
  EXPECT_TRUE(c.stLastUpdate->text().isEmpty());
  EXPECT_EQ(c.bBegin->text().toStdString(), "Начать обновление");
  EXPECT_EQ(c.bCancel->text().toStdString(), "Стоп");
  EXPECT_EQ(c.bExit->text().toStdString(), "Выход");
  EXPECT_TRUE(c.bBegin->isDefault());
  EXPECT_FALSE(c.bBegin->isEnabled());
  EXPECT_FALSE(c.bCancel->isEnabled());
  EXPECT_TRUE(c.sbGetLastUpdates->isEnabled());
  THTTPGet* get = Child<THTTPGet>(&win, "Get");
  ASSERT_NE(get, nullptr);
  EXPECT_EQ(get->Agent, "Quarvel Vidorra Update");
  EXPECT_TRUE(get->BinaryData);
  EXPECT_TRUE(get->WaitThread);

  // "Начать обновление" without a list does nothing.
  win.bBeginClick();
  EXPECT_EQ(server_.RequestCount(), 0u);
}

TEST_F(UpdateWinTest, TheDownloadedListShowsTheEntriesWithWorkLeft) {
  Put("current.txt", "x");
  TSignedUpdateSite site(server_);
  site.List("[Updates]\n"
            "08.01.2001:Новый файл=+a.txt:a.txt\n"
            "08.01.2001:Только открыть=@current.txt:\n"
            "08.01.2001:Уже есть=+current.txt:current.txt\n"
            "09.01.2001:Чужое=+passwd:..\\..\\passwd\n"
            "без даты:Дата не читается=+current.txt:current.txt\n");
  TUpdateWin win;
  const UpdateControls c(&win);
  c.sbGetLastUpdates->click();

  EXPECT_FALSE(win.Error());
  // An entry whose date does not read is shown, not hidden behind the files it names.
  EXPECT_EQ(c.Rows(), (std::vector<std::string>{"08.01.2001|Новый файл|", "без даты|Дата не читается|"}));
  EXPECT_EQ(c.stLastUpdate->text().toStdString(), Today());
  EXPECT_TRUE(c.bBegin->isEnabled());
  EXPECT_FALSE(c.bCancel->isEnabled());
  EXPECT_TRUE(c.stStatus->text().isEmpty());
  EXPECT_TRUE(win.List().Trusted());
  EXPECT_EQ(c.Reason(), "");
  EXPECT_EQ(ReadAcceptedUpdateSerial(), site.serial - 1) << "no older list is taken from now on";
  ASSERT_EQ(win.Refusals().size(), 1u);
  EXPECT_NE(win.Refusals()[0].find("passwd"), std::string::npos);
  // The list and its signature land in the program folder, not in the current folder.
  EXPECT_TRUE(Exists("updates.lst"));
  EXPECT_TRUE(Exists("updates.lst.sig"));
  EXPECT_FALSE(fs::exists("updates.lst"));

  ASSERT_EQ(server_.RequestCount(), 2u);
  EXPECT_EQ(server_.Requests()[0].path, "/upd/updates.lst");
  EXPECT_EQ(server_.Requests()[1].path, "/upd/updates.lst.sig");
  for (const HttpRequest& request : server_.Requests()) {
    EXPECT_EQ(request.Header("User-Agent"), "Quarvel Vidorra Update");
    // The credentials go as a header, never in the address or on the screen.
    EXPECT_EQ(request.Header("Authorization"), "Basic " + QByteArray("user:s3cret").toBase64().toStdString());
    EXPECT_EQ(request.target.find("s3cret"), std::string::npos);
  }
  for (const QLabel* label : win.findChildren<QLabel*>())
    EXPECT_FALSE(label->text().contains(QStringLiteral("s3cret"))) << label->objectName().toStdString();
}

// However the download fails, the old list stays as it was, on disk and on the screen, and
// no partial file is left behind.
TEST_F(UpdateWinTest, AFailedListDownloadKeepsTheOldList) {
  const std::string old = W("[Updates]\n08.01.2001:Старое=+a.txt:a.txt\n");
  HttpResponse notFound;
  notFound.status = 404;
  notFound.body = "no such file";
  HttpResponse serverError;
  serverError.status = 500;
  serverError.body = "[Updates]\n08.01.2001:Error page=+b:b\n";
  HttpResponse dropped;
  dropped.drop = true;
  HttpResponse shortBody = Body("[Updates]\n08.01.2001:Cut=+b:b\n");
  shortBody.declaredLength = 4000;
  HttpResponse tooLarge;
  tooLarge.generatedSize = std::uint64_t{3} << 20;
  HttpResponse noLength = Body("[Updates]\n08.01.2001:No length=+b:b\n");
  noLength.contentLength = false;
  HttpResponse toFtp;
  toFtp.status = 302;
  toFtp.headers = {{"Location", "ftp://127.0.0.1:1/updates.lst"}};
  HttpResponse toFile;
  toFile.status = 301;
  toFile.headers = {{"Location", "file:///etc/passwd"}};
  const ClosedPort refusing;  // nobody listens there
  const std::string closed = refusing.Url("/upd");
  const std::string list = server_.Url("/upd/updates.lst");
  const struct {
    const char* name;
    std::optional<HttpResponse> answer;  // nothing: the server has no list
    std::string host;                    // the update server of the settings
    std::string reason;                  // all the window says after "Список обновлений не получен: "
  } cases[] = {
      {"404", std::nullopt, server_.Url("/upd"), "сервер ответил ошибкой HTTP 404: " + list},
      {"500 with a body", serverError, server_.Url("/upd"), "сервер ответил ошибкой HTTP 500: " + list},
      {"connection dropped", dropped, server_.Url("/upd"), "соединение с сервером прервалось: " + list},
      {"body shorter than its length", shortBody, server_.Url("/upd"), "получено меньше, чем сообщил сервер: " + list},
      {"larger than a list can be", tooLarge, server_.Url("/upd"), "ответ сервера больше допустимого: " + list},
      {"no Content-Length", noLength, server_.Url("/upd"), "сервер не сообщил размер файла: " + list},
      {"redirect to ftp", toFtp, server_.Url("/upd"), "адрес не подходит для загрузки: " + list},
      {"redirect to a local file", toFile, server_.Url("/upd"), "адрес не подходит для загрузки: " + list},
      {"a server nobody answers for", std::nullopt, closed, "нет соединения с сервером: " + closed + "/updates.lst"},
      {"the example address of a fresh installation", std::nullopt, "http://update.example.org/vidorra/",
       "адрес не настроен, указан образец http://update.example.org/vidorra/updates.lst: укажите сервер обновлений "
       "в настройках программы"},
      {"no update server chosen", std::nullopt, "", "сервер обновлений не указан в настройках"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.Write("Vidorra/updates.lst", old);
    Date("updates.lst", 2001, 1, 8);
    if (c.answer) server_.Serve("/upd/updates.lst", *c.answer);
    else server_.Route("/upd/updates.lst", [](const HttpRequest&) { HttpResponse r; r.status = 404; return r; });
    Ini.UpdateHost = c.host;
    const bool asksOurServer = c.host.rfind(server_.Url(""), 0) == 0;

    const std::size_t requests = server_.RequestCount();
    TUpdateWin win;
    const UpdateControls w(&win);
    ASSERT_EQ(w.Rows(), (std::vector<std::string>{"08.01.2001|Старое|"}));

    w.sbGetLastUpdates->click();

    EXPECT_TRUE(win.Error());
    EXPECT_EQ(w.Status(), "Ошибка!");
    EXPECT_EQ(w.Rows(), (std::vector<std::string>{"08.01.2001|Старое|"}));
    EXPECT_EQ(w.stLastUpdate->text().toStdString(), "08.01.2001");
    EXPECT_EQ(Get("updates.lst"), old);
    EXPECT_FALSE(Exists("updates.lst.part"));
    EXPECT_FALSE(w.bCancel->isEnabled());
    EXPECT_TRUE(w.sbGetLastUpdates->isEnabled());
    EXPECT_EQ(server_.RequestCount() - requests, asksOurServer ? 1u : 0u) << "no signature after a failed list";
    EXPECT_EQ(w.Reason(), "Список обновлений не получен: " + c.reason);
  }
}

TEST_F(UpdateWinTest, ARunCarriesOutTheTickedRowsRegistersTheUpdaterAndAsksForARestartOnce) {
  Put("old.txt", "old");
  TSignedUpdateSite site(server_);
  site.File("vidorra.bin", "new program");
  site.File("Hypagen.vdp", "new plug-in");
  site.File("help.txt", "help");
  site.PutLocal(Prog(),
                "[Updates]\n"
                "08.01.2001:Программа=$vidorra.bin:vidorra;$Hypagen.vdp:Plugins\\Hypagen.vdp\n"
                "08.01.2001:Справка=#Docs:;+help.txt:Docs\\help.txt;-old.txt:\n"
                "08.01.2001:Не отмечено=+skip.txt:skip.txt\n");
  TUpdateWin win;
  const UpdateControls c(&win);
  ASSERT_EQ(c.Rows().size(), 3u);
  c.Tick(0);
  c.Tick(1);

  c.bBegin->click();

  EXPECT_FALSE(win.Error());
  EXPECT_EQ(Get("~VDRUPD.TMP/vidorra"), "new program");
  EXPECT_EQ(Get("~VDRUPD.TMP/Plugins/Hypagen.vdp"), "new plug-in");
  EXPECT_TRUE(Exists("~VDRUPD.TMP/~VDRUPD.SUM"));
  EXPECT_FALSE(Exists("vidorra"));
  EXPECT_FALSE(Exists("Plugins"));
  EXPECT_EQ(Get("Docs/help.txt"), "help");
  EXPECT_FALSE(Exists("old.txt"));
  EXPECT_EQ(RequestsFor(server_, "/upd/skip.txt"), 0u);
  EXPECT_FALSE(Exists("skip.txt"));
  EXPECT_EQ(plat::ReadAutostart(plat::AutostartKind::RunOnce), ProgramDir + "updater");
  // Nothing went to the current folder.
  EXPECT_FALSE(fs::exists("~VDRUPD.TMP"));
  EXPECT_FALSE(fs::exists("Docs"));

  ASSERT_EQ(boxes_.Requests().size(), 1u);
  EXPECT_EQ(boxes_.Requests()[0].text.toStdString(), "Для обновления программы необходимо перезагрузить систему!");
  EXPECT_TRUE(boxes_.Requests()[0].plain);

  // Read again: the staged and fetched entries have nothing left to do.
  EXPECT_EQ(c.Rows(), (std::vector<std::string>{"08.01.2001|Не отмечено|"}));
  EXPECT_TRUE(c.bBegin->isEnabled());
  EXPECT_FALSE(c.bCancel->isEnabled());
  EXPECT_TRUE(c.stStatus->text().isEmpty());
}

// A file name with a blank on the server is asked for as a browser would ask for it, and
// the entries after it run too.
TEST_F(UpdateWinTest, AServerFileNameWithABlankIsFetched) {
  TSignedUpdateSite site(server_);
  site.File("my file.bin", "spaced");
  site.File("next.txt", "next");
  site.PutLocal(Prog(),
                "[Updates]\n"
                "08.01.2001:Пробел=+my file.bin:space.txt\n"
                "08.01.2001:Дальше=+next.txt:next.txt\n");
  TUpdateWin win;
  const UpdateControls c(&win);
  c.TickAll();
  c.bBegin->click();

  EXPECT_FALSE(win.Error()) << U8(win.DownloadProblem());
  EXPECT_EQ(Get("space.txt"), "spaced");
  EXPECT_EQ(Get("next.txt"), "next");
  EXPECT_EQ(RequestsFor(server_, "/upd/my%20file.bin"), 1u);
}

// A failed download ends the run at once; the window names the entry and why, and that the
// rows after it were passed over. What an earlier entry staged stays staged.
TEST_F(UpdateWinTest, AFailedDownloadEndsTheRunAtOnceWithoutTheRestartMessage) {
  Put("target.txt", "old target");
  Date("target.txt", 2001, 1, 1);
  TSignedUpdateSite site(server_);
  site.File("vidorra.bin", "new program");
  site.File("after.txt", "after");
  site.File("other.txt", "other");
  site.PutLocal(Prog(),
                "[Updates]\n"
                "08.01.2001:Первая=$vidorra.bin:vidorra\n"
                "08.01.2001:Вторая=+missing.txt:target.txt;+after.txt:after.txt\n"
                "08.01.2001:Третья=+other.txt:other.txt\n");
  TUpdateWin win;
  const UpdateControls c(&win);
  c.WaitForList();
  win.mSelClick(1);

  c.bBegin->click();

  EXPECT_TRUE(win.Error());
  EXPECT_EQ(c.Status(), "Ошибка!");
  EXPECT_EQ(Get("~VDRUPD.TMP/vidorra"), "new program");
  EXPECT_EQ(plat::ReadAutostart(plat::AutostartKind::RunOnce), ProgramDir + "updater");
  EXPECT_TRUE(boxes_.Requests().empty());
  EXPECT_EQ(RequestsFor(server_, "/upd/after.txt"), 0u);
  EXPECT_EQ(RequestsFor(server_, "/upd/other.txt"), 0u);
  EXPECT_EQ(Get("target.txt"), "old target");
  EXPECT_FALSE(Exists("target.txt.part"));
  EXPECT_FALSE(Exists("~VDRUPD.NEW"));
  EXPECT_EQ(c.Reason(), "Не выполнено \"08.01.2001:Вторая\": сервер ответил ошибкой HTTP 404: " +
                            server_.Url("/upd/missing.txt") + ". Следующие отмеченные строки пропущены.");
  EXPECT_TRUE(c.bBegin->isEnabled());
  EXPECT_FALSE(c.bCancel->isEnabled());
  EXPECT_EQ(c.Rows(), (std::vector<std::string>{"08.01.2001|Первая|x", "08.01.2001|Вторая|x", "08.01.2001|Третья|x"}))
      << "the list is not read again after a failure";
}

// The program folder changed under a "$" path while the entry's first file was fetched: the
// entry fails like a failed download, nothing of it is staged, no updater is registered, the
// rows after it are passed over and the window says why.
TEST_F(UpdateWinTest, APathTheFolderChangedUnderDuringTheRunFailsItsEntry) {
  fs::create_directories(Prog() / "Plugins");
  TSignedUpdateSite site(server_);
  site.File("vidorra.bin", "new program");
  site.File("Hypagen.vdp", "new plug-in");
  site.File("help.txt", "help");
  site.PutLocal(Prog(),
                "[Updates]\n"
                "08.01.2001:Программа=$vidorra.bin:vidorra;$Hypagen.vdp:Plugins\\Hypagen.vdp\n"
                "08.01.2001:Справка=+help.txt:help.txt\n");
  server_.Route("/upd/vidorra.bin", [this](const HttpRequest&) {
    std::error_code ec;
    fs::remove_all(Prog() / "Plugins", ec);
    fs::create_directory_symlink(Outside(), Prog() / "Plugins", ec);
    return Body("new program");
  });
  TUpdateWin win;
  const UpdateControls c(&win);
  c.TickAll();

  c.bBegin->click();

  EXPECT_TRUE(win.Error());
  EXPECT_EQ(c.Status(), "Ошибка!");
  EXPECT_EQ(c.Reason(), "Не выполнено \"08.01.2001:Программа\": папка программы изменилась во время обновления: путь "
                        "\"Plugins\\Hypagen.vdp\" больше нельзя использовать. Следующие отмеченные строки пропущены.");
  EXPECT_FALSE(Exists("~VDRUPD.TMP"));
  EXPECT_FALSE(Exists("~VDRUPD.NEW"));
  EXPECT_FALSE(Exists("vidorra"));
  EXPECT_FALSE(Exists("help.txt"));
  EXPECT_EQ(RequestsFor(server_, "/upd/Hypagen.vdp"), 0u);
  EXPECT_EQ(RequestsFor(server_, "/upd/help.txt"), 0u);
  EXPECT_TRUE(fs::is_empty(Outside()));
  EXPECT_FALSE(plat::ReadAutostart(plat::AutostartKind::RunOnce).has_value());
  EXPECT_TRUE(boxes_.Requests().empty());
}

TEST_F(UpdateWinTest, StopDuringADownloadEndsTheRunWithAnError) {
  TSignedUpdateSite site(server_);
  site.PutLocal(Prog(), "[Updates]\n08.01.2001:Большой=+big.bin:big.bin;+next.txt:next.txt\n");
  HttpResponse big;
  big.generatedSize = 100000;
  big.stallAfter = 1000;
  server_.Serve("/upd/big.bin", big);
  server_.Serve("/upd/next.txt", Body("next"));
  TUpdateWin win;
  const UpdateControls c(&win);
  c.Tick(0);
  bool busyAtStop = false;
  WhenReady(scope_, [&] { return server_.RequestCount() >= 1 && c.bCancel->isEnabled(); },
            [&] {
              busyAtStop = !c.bBegin->isEnabled() && !c.sbGetLastUpdates->isEnabled();
              c.bCancel->click();
            });
  c.bBegin->click();

  EXPECT_TRUE(busyAtStop);
  EXPECT_TRUE(win.Error());
  EXPECT_EQ(c.Status(), "Ошибка!");
  EXPECT_EQ(c.pbFile->value(), 0);
  EXPECT_FALSE(Exists("big.bin"));
  EXPECT_FALSE(Exists("big.bin.part"));
  EXPECT_FALSE(Exists("~VDRUPD.NEW"));
  EXPECT_EQ(RequestsFor(server_, "/upd/next.txt"), 0u);
  EXPECT_EQ(c.Reason(), "Не выполнено \"08.01.2001:Большой\": обновление остановлено");
  EXPECT_TRUE(c.bBegin->isEnabled());
}

// "Выход" (and the close button, and Esc) while a run downloads: the download is cancelled
// and the run ends before the window closes; nothing after it is fetched or touched.
TEST_F(UpdateWinTest, ExitDuringARunStopsTheRunBeforeTheWindowCloses) {
  const struct {
    const char* name;
    std::function<void(TUpdateWin&, const UpdateControls&)> close;
  } cases[] = {
      {"Выход", [](TUpdateWin&, const UpdateControls& c) { c.bExit->click(); }},
      {"close button", [](TUpdateWin& w, const UpdateControls&) { w.close(); }},
      {"Esc", [](TUpdateWin& w, const UpdateControls&) { QTest::keyClick(&w, Qt::Key_Escape); }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    TSignedUpdateSite site(server_);
    site.PutLocal(Prog(), "[Updates]\n08.01.2001:Большой=$big.bin:vidorra;+next.txt:next.txt\n");
    HttpResponse big;
    big.generatedSize = 100000;
    big.stallAfter = 1000;
    server_.Serve("/upd/big.bin", big);
    server_.Serve("/upd/next.txt", Body("next"));
    const std::size_t before = RequestsFor(server_, "/upd/big.bin");
    TUpdateWin win;
    const UpdateControls c(&win);
    win.show();
    c.Tick(0);
    bool openAfterClose = false;
    bool runningAfterClose = false;
    WhenReady(scope_, [&] { return RequestsFor(server_, "/upd/big.bin") > before && win.Get()->Running(); },
              [&] {
                k.close(win, c);
                openAfterClose = win.isVisible();
                runningAfterClose = win.Busy();
              });
    c.bBegin->click();

    EXPECT_TRUE(openAfterClose) << "the window outlives the run it is in";
    EXPECT_TRUE(runningAfterClose);
    EXPECT_FALSE(win.isVisible());
    EXPECT_FALSE(win.Get()->Running());
    EXPECT_EQ(win.result(), QDialog::Rejected);
    EXPECT_TRUE(win.Error());
    EXPECT_EQ(RequestsFor(server_, "/upd/next.txt"), 0u);
    EXPECT_FALSE(Exists("~VDRUPD.TMP/vidorra"));
    EXPECT_FALSE(Exists("~VDRUPD.TMP/vidorra.part"));
    EXPECT_FALSE(plat::ReadAutostart(plat::AutostartKind::RunOnce).has_value());
    EXPECT_TRUE(boxes_.Requests().empty());
  }
}

// A long list is read off the window's thread: the window is there and answers at once,
// and the rows follow.
TEST_F(UpdateWinTest, ALongListIsReadWhileTheWindowKeepsAnswering) {
  std::string list = "[Updates]\n";
  for (int i = 0; i < 10000; ++i) list += "08.01.2001:Entry " + std::to_string(i) + "=+f" + std::to_string(i) + ":f.txt\n";
  TSignedUpdateSite site(server_);
  site.PutLocal(Prog(), list);
  TUpdateWin win;
  const UpdateControls c(&win);
  EXPECT_TRUE(win.Reading()) << "the window does not wait for its list";
  EXPECT_FALSE(c.bBegin->isEnabled());
  bool answeredWhileReading = false;
  QTimer::singleShot(0, &scope_, [&] { answeredWhileReading = win.Reading(); });
  bool read = false;
  QObject::connect(&win, &TUpdateWin::listRead, &scope_, [&] { read = true; });
  ASSERT_TRUE(WaitUntil([&] { return read; }));
  EXPECT_TRUE(answeredWhileReading);
  EXPECT_EQ(c.Model()->rowCount(), 10000);
  EXPECT_EQ(c.Model()->index(9999, 1).data().toString().toStdString(), "Entry 9999");
  EXPECT_TRUE(c.bBegin->isEnabled());

  // Closing while a list is read does not wait for it, nor does the reading outlive the window.
  auto again = std::make_unique<TUpdateWin>();
  EXPECT_TRUE(again->Reading());
  again.reset();
}

TEST_F(UpdateWinTest, ListCommandsTickAndUntickRows) {
  Put("updates.lst", "[Updates]\n08.01.2001:A=+a:a\n08.01.2001:B=+b:b\n08.01.2001:C=+c:c\n");
  TUpdateWin win;
  const UpdateControls c(&win);
  win.show();
  win.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&win, kHangLimitMs));
  c.WaitForList();
  c.lvData->setFocus();
  QTest::keyClick(c.lvData, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(c.Rows(), (std::vector<std::string>{"08.01.2001|A|x", "08.01.2001|B|x", "08.01.2001|C|x"}));

  QMenu* popup = Child<QMenu>(&win, "pmData");
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(popup->actions().size(), 2);
  EXPECT_EQ(popup->actions()[0]->text().toStdString(), "Выделить все");
  EXPECT_EQ(popup->actions()[1]->text().toStdString(), "Снять выделения");
  popup->actions()[1]->trigger();
  EXPECT_EQ(c.Rows(), (std::vector<std::string>{"08.01.2001|A|", "08.01.2001|B|", "08.01.2001|C|"}));
  popup->actions()[0]->trigger();
  EXPECT_EQ(c.Rows(), (std::vector<std::string>{"08.01.2001|A|x", "08.01.2001|B|x", "08.01.2001|C|x"}));
  win.mSelClick(2);

  c.lvData->setCurrentIndex(c.Model()->index(1, 1));
  win.lvDataDblClick();
  EXPECT_EQ(c.Rows()[1], "08.01.2001|B|x");
  win.lvDataDblClick();
  EXPECT_EQ(c.Rows()[1], "08.01.2001|B|");
  c.lvData->setCurrentIndex(QModelIndex());
  win.lvDataDblClick();
  EXPECT_EQ(c.Rows(), (std::vector<std::string>{"08.01.2001|A|", "08.01.2001|B|", "08.01.2001|C|"}));
}

TEST_F(UpdateWinTest, ThePlaceSizeAndColumnWidthsAreKeptInTheDataPackage) {
  fs::create_directories("Data/Default");
  {
    TUpdateWin win;
    const UpdateControls c(&win);
    win.show();
    win.move(40, 50);
    win.resize(420, 480);
    c.lvData->setColumnWidth(0, 90);
    c.lvData->setColumnWidth(1, 210);
    c.bExit->click();
  }
  const plat::TIniFile cfg("Data/Default/desktop.cfg");
  EXPECT_EQ(cfg.ReadInteger("Update", "Width", 0), 420);
  EXPECT_EQ(cfg.ReadInteger("Update", "Height", 0), 480);
  EXPECT_EQ(cfg.ReadInteger("UpdateSection0", "Width", 0), 90);
  EXPECT_EQ(cfg.ReadInteger("UpdateSection1", "Width", 0), 210);
  EXPECT_FALSE(cfg.ValueExists("UpdateSection0", "Maximized"));

  TUpdateWin again;
  const UpdateControls c(&again);
  EXPECT_EQ(again.size(), QSize(420, 480));
  EXPECT_EQ(c.lvData->columnWidth(0), 90);
  EXPECT_EQ(c.lvData->columnWidth(1), 210);
}

TEST_F(UpdateWinTest, TheButtonsSitBottomRightAndTheGroupsSpanTheWindow) {
  TUpdateWin win;
  const UpdateControls c(&win);
  const auto* list = Child<QWidget>(&win, "gbList");
  const auto* status = Child<QWidget>(&win, "gbStatus");
  win.show();
  for (const QSize size : {win.minimumSize(), QSize(620, 660)}) {
    win.resize(size);
    QCoreApplication::processEvents();
    SCOPED_TRACE(size.width());
    const QRect exit = c.bExit->geometry();
    EXPECT_EQ(exit.right() + 1, size.width() - 8);
    EXPECT_EQ(exit.bottom() + 1, size.height() - 8);
    EXPECT_EQ(c.bCancel->geometry().right() + 1, exit.left() - 5);
    EXPECT_EQ(c.bBegin->x(), 8);
    EXPECT_EQ(status->width(), size.width() - 16);
    EXPECT_EQ(list->width(), size.width() - 16);
    EXPECT_EQ(status->geometry().bottom() + 1, exit.top() - 8);
    EXPECT_LT(list->geometry().bottom(), status->y());
    EXPECT_EQ(c.stLastUpdate->geometry().right(), c.lvData->geometry().right());
    EXPECT_LT(c.lvData->geometry().bottom(), c.stLastUpdate->y());
    EXPECT_GT(c.lvData->height(), 100) << "the list takes the height the window gains";
  }
}

// "Начать обновление" either does what it says or is off with the reason shown: off after a
// list that could not be fetched and for a list the publisher did not sign; on with rows of
// a signed list, where a click with nothing ticked says so and a click after a failed run
// tries again.
TEST_F(UpdateWinTest, StartingAnUpdateDoesWhatItSaysOrIsOffWithTheReasonShown) {
  {
    SCOPED_TRACE("no list could be fetched");
    TUpdateWin win;
    const UpdateControls c(&win);
    c.sbGetLastUpdates->click();
    EXPECT_TRUE(win.Error());
    EXPECT_FALSE(c.bBegin->isEnabled());
    EXPECT_EQ(c.Reason().rfind("Список обновлений не получен: сервер ответил ошибкой HTTP 404", 0), 0u) << c.Reason();
  }
  {
    SCOPED_TRACE("a list nobody signed");
    Put("updates.lst", "[Updates]\n08.01.2001:Новый файл=+a.txt:a.txt\n");
    TUpdateWin win;
    const UpdateControls c(&win);
    ASSERT_EQ(c.Rows().size(), 1u);
    EXPECT_FALSE(c.bBegin->isEnabled());
    EXPECT_EQ(c.Reason().rfind("Список обновлений не подписан", 0), 0u) << c.Reason();
  }

  TSignedUpdateSite site(server_);
  site.File("b.txt", "b");
  site.PutLocal(Prog(), "[Updates]\n08.01.2001:Есть=+b.txt:b.txt\n08.01.2001:Нет на сервере=+gone.txt:gone.txt\n");
  TUpdateWin win;
  const UpdateControls c(&win);
  ASSERT_EQ(c.Rows().size(), 2u);
  EXPECT_TRUE(c.bBegin->isEnabled());
  EXPECT_EQ(c.Reason(), "");
  c.bBegin->click();
  EXPECT_EQ(c.Reason(), "Отметьте в списке обновления, которые нужно установить.");
  EXPECT_EQ(RequestsFor(server_, "/upd/b.txt") + RequestsFor(server_, "/upd/gone.txt"), 0u);

  c.Tick(1);
  c.bBegin->click();
  ASSERT_TRUE(win.Error());
  const std::string failed = c.Reason();
  EXPECT_EQ(failed.rfind("Не выполнено \"08.01.2001:Нет на сервере\": сервер ответил ошибкой HTTP 404", 0), 0u)
      << failed;
  EXPECT_TRUE(c.bBegin->isEnabled());
  c.bBegin->click();
  EXPECT_EQ(RequestsFor(server_, "/upd/gone.txt"), 2u) << "a second click tries again";
  EXPECT_EQ(c.Reason(), failed);
  EXPECT_EQ(c.Status(), "Ошибка!");

  c.Tick(1, false);
  c.Tick(0);
  c.bBegin->click();
  EXPECT_FALSE(win.Error());
  EXPECT_EQ(Get("b.txt"), "b");
  EXPECT_EQ(c.Reason(), "");
}

// The reason takes room of its own: the list keeps its height when one is shown, and the
// window gives the room back when it goes; the height stored for the next opening is the
// window's own.
TEST_F(UpdateWinTest, TheListKeepsItsHeightWhenAReasonIsShown) {
  fs::create_directories("Data/Default");
  TSignedUpdateSite site(server_);
  site.File("a.txt", "a");
  site.PutLocal(Prog(), "[Updates]\n08.01.2001:Новый файл=+a.txt:a.txt\n");
  site.List("[Updates]\n08.01.2001:Новый файл=+a.txt:a.txt\n");
  const std::string host = Ini.UpdateHost;
  int opened = 0;
  {
    TUpdateWin win;
    const UpdateControls c(&win);
    win.show();
    c.WaitForList();
    QCoreApplication::processEvents();
    ASSERT_EQ(c.Reason(), "");
    opened = win.height();
    const int list = c.lvData->height();

    Ini.UpdateHost.clear();
    c.sbGetLastUpdates->click();
    QCoreApplication::processEvents();
    ASSERT_NE(c.Reason(), "");
    EXPECT_EQ(c.lvData->height(), list);
    EXPECT_GT(win.height(), opened);
    EXPECT_GE(c.stReason->height(), c.stReason->heightForWidth(c.stReason->width())) << "the reason is shown whole";

    Ini.UpdateHost = host;
    c.sbGetLastUpdates->click();
    c.WaitForList();
    QCoreApplication::processEvents();
    ASSERT_EQ(c.Reason(), "");
    EXPECT_EQ(c.lvData->height(), list);
    EXPECT_EQ(win.height(), opened);

    Ini.UpdateHost.clear();
    c.sbGetLastUpdates->click();
    QCoreApplication::processEvents();
    ASSERT_NE(c.Reason(), "");
    EXPECT_EQ(c.lvData->height(), list);
    c.bExit->click();
  }
  TUpdateWin again;
  EXPECT_EQ(again.height(), opened) << "the room the reason took is not kept";
}

// Grown for a reason at the bottom of the screen, the window moves up to stay whole on it.
TEST_F(UpdateWinTest, AWindowGrownForAReasonStaysOnTheScreen) {
  TUpdateWin win;
  const UpdateControls c(&win);
  win.show();
  SettleWindows();
  const QRect room = win.screen()->availableGeometry();
  win.move(room.right() - win.frameGeometry().width() + 1, room.bottom() - win.frameGeometry().height() + 1);
  SettleWindows();
  const int opened = win.height();
  Ini.UpdateHost.clear();
  c.sbGetLastUpdates->click();
  SettleWindows();
  ASSERT_NE(c.Reason(), "");
  EXPECT_GT(win.height(), opened);
  EXPECT_TRUE(room.contains(win.frameGeometry())) << win.frameGeometry().bottom() << " below " << room.bottom();
}

TEST_F(UpdateWinTest, TheListAndTheDateFieldShowTheirWholeFramesAt96And120Dpi) {
  CheckWholeFrames();
  RunTestsAtDpi(120, "UpdateWinAtDpi.*");
}

class UpdateWinAtDpi : public UpdateTest {};

TEST_F(UpdateWinAtDpi, TheListAndTheDateFieldShowTheirWholeFrames) {
  if (TestDpi() == 0) GTEST_SKIP() << "started by UpdateWinTest at another DPI";
  ASSERT_EQ(ScreenDpi(), TestDpi());
  CheckWholeFrames();
}
