#include "HTTPGet.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <QtTest/QTest>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Canary.h"
#include "HangGuard.h"
#include "HttpTestServer.h"
#include "TempDir.h"
#include "Text1251.h"

namespace fs = std::filesystem;

namespace {

constexpr int kDeadlineMs = kHangLimitMs;

struct TProgress {
  std::int64_t total;
  std::int64_t readed;
};

// What the events of one component reported.
struct TOutcome {
  int doneFile = 0;
  int doneString = 0;
  int error = 0;
  std::string result;
  std::string fileName;
  std::int64_t fileSize = -1;
  std::vector<TProgress> progress;
  bool progressOffUiThread = false;

  int Ended() const { return doneFile + doneString + error; }
};

HttpResponse Answer(std::string body, bool contentLength = true) {
  HttpResponse r;
  r.body = std::move(body);
  r.contentLength = contentLength;
  return r;
}

class HTTPGetTest : public IsolatedTest {
 protected:
  void SetUp() override {
    IsolatedTest::SetUp();
    Wire(*get);
  }

  void Wire(THTTPGet& g) {
    g.OnDoneFile = [this](THTTPGet*, const std::string& name, std::int64_t size) {
      ++out.doneFile;
      out.fileName = name;
      out.fileSize = size;
    };
    g.OnDoneString = [this](THTTPGet*, const std::string& result) {
      ++out.doneString;
      out.result = result;
    };
    g.OnError = [this](THTTPGet*) { ++out.error; };
  }

  void TrackProgress() {
    get->OnProgress = [this](THTTPGetThread*, std::int64_t total, std::int64_t readed) {
      if (QThread::currentThread() != QCoreApplication::instance()->thread()) out.progressOffUiThread = true;
      out.progress.push_back({total, readed});
    };
  }

  bool WaitEnded() {
    return QTest::qWaitFor([&] { return out.Ended() > 0; }, kDeadlineMs);
  }

  // Runs one request to completion.
  void Fetch(const std::string& target, bool toFile) {
    get->URL = server.Url(target);
    if (toFile) {
      get->FileName = File();
      get->GetFile();
    } else {
      get->GetString();
    }
    ASSERT_TRUE(WaitEnded());
    // One event per request, and nothing queued behind it.
    QTest::qWait(20);
    EXPECT_EQ(out.Ended(), 1);
    EXPECT_FALSE(get->Running());
  }

  std::string File() const { return dir_.str() + "target.bin"; }
  fs::path FilePath() const { return dir_ / "target.bin"; }
  fs::path PartPath() const { return dir_ / "target.bin.part"; }

  HttpTestServer server;
  TOutcome out;
  std::unique_ptr<THTTPGet> get = std::make_unique<THTTPGet>();
};

TEST(SplitURL, DropsOnlyALeadingSchemeAndSplitsAtTheFirstSlash) {
  struct Case {
    const char* url;
    const char* host;
    const char* path;
  };
  const Case cases[] = {
      {"HTTP://www.example.ru/tv/week/index.php?day=1&ch=2", "www.example.ru", "/tv/week/index.php?day=1&ch=2"},
      {"http://host/go?to=http://other/", "host", "/go?to=http://other/"},
      {"host:8080/a", "host:8080", "/a"},
      {"http://host", "host", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    const TURLParts parts = SplitURL(c.url);
    EXPECT_EQ(parts.Host, c.host) << c.url;
    EXPECT_EQ(parts.Path, c.path) << c.url;
  }
}

TEST(RequestURL, AllowsHttpAndHttpsOnly) {
  struct Case {
    const char* url;
    const char* expected;  // nullptr: refused
  };
  const Case cases[] = {
      {"HTTP://Host:81/a/b?x=1", "http://Host:81/a/b?x=1"},
      {"www.example.ru/page.html", "http://www.example.ru/page.html"},
      {"localhost:8080/x", "http://localhost:8080/x"},
      {"HTTPS://secure.example.ru/list", "https://secure.example.ru/list"},
      {"http://host", "http://host/"},
      // What a browser would escape is escaped, once.
      {"http://host/upd/my file.bin", "http://host/upd/my%20file.bin"},
      {"http://host/a%20b/{x}?q=a b&r={y}#top", "http://host/a%20b/%7Bx%7D?q=a%20b&r={y}#top"},
      {"http://host/\xEF\xF0?\"<>\"", "http://host/%EF%F0?%22%3C%3E%22"},
      {"ftp://host/file", nullptr},
      {"file:///etc/passwd", nullptr},
      {"javascript:alert(1)", nullptr},
      {"http:///path", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> url = RequestURL(c.url);
    if (c.expected) {
      ASSERT_TRUE(url.has_value()) << c.url;
      EXPECT_EQ(*url, c.expected) << c.url;
    } else {
      EXPECT_FALSE(url.has_value()) << c.url << " -> " << url.value_or("");
    }
  }
}

TEST(EncodeURLPath, EscapesANameAsABrowserWouldKeepingSlashesAndEscapes) {
  const struct {
    const char* name;
    const char* path;
  } cases[] = {
      {"my file.bin", "my%20file.bin"},
      {"sub/dir\\file.txt", "sub/dir/file.txt"},
      {"already%20done.bin", "already%20done.bin"},
      {"100%.txt", "100%25.txt"},
      {"what?#.txt", "what%3F%23.txt"},
      {"a+b=c,d&e;f@g~h_i-j.k!", "a+b=c,d&e;f@g~h_i-j.k!"},
      {"\xEE\xE1\xED\xEE\xE2\xEB\xE5\xED\xE8\xE5.bin", "%D0%BE%D0%B1%D0%BD%D0%BE%D0%B2%D0%BB%D0%B5%D0%BD%D0%B8%D0%B5.bin"},
      {"tab\there", "tab%09here"},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeURLPath(c.name), c.path) << c.name;
}

TEST(IsPlaceholderURL, KnowsTheNamesKeptForExamples) {
  const struct {
    const char* url;
    bool placeholder;
  } cases[] = {
      {"http://zelvona.example.org/", true},
      {"HTTP://EXAMPLE.COM/x", true},
      {"https://user:pw@www.example.net:8080/a", true},
      {"http://example.org./", true},
      {"http://notexample.org/", false},
      {"http://example.org.evil.ru/", false},
      {"http://127.0.0.1:80/example.org", false},
      {"http://tv.example.ru/", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsPlaceholderURL(c.url), c.placeholder) << c.url;
}

TEST_F(HTTPGetTest, TextRequestDeliversEveryByteWithSynchronousProgress) {
  const std::string body = HttpResponse::Pattern(5000);  // zero bytes and high bytes included
  server.Serve("/page", Answer(body));
  TrackProgress();
  Fetch("/page", false);

  EXPECT_EQ(out.doneString, 1);
  EXPECT_EQ(out.result, body);
  EXPECT_EQ(get->LastStatus(), 200);
  EXPECT_TRUE(get->LastError().empty());
  ASSERT_FALSE(out.progress.empty());
  EXPECT_FALSE(out.progressOffUiThread);
  std::int64_t before = 0;
  for (const TProgress& p : out.progress) {
    EXPECT_EQ(p.total, 5000);
    EXPECT_GT(p.readed, before);
    EXPECT_LE(p.readed - before, 1025);
    before = p.readed;
  }
  EXPECT_EQ(out.progress.back().readed, 5000);
}

TEST_F(HTTPGetTest, FileRequestReplacesTheTargetOnSuccess) {
  dir_.Write("target.bin", "old contents");
  const std::string body = HttpResponse::Pattern(3000);
  server.Serve("/file.zip", Answer(body));
  Fetch("/file.zip", true);

  EXPECT_EQ(out.doneFile, 1);
  EXPECT_EQ(out.fileName, File());
  EXPECT_EQ(out.fileSize, 3000);
  EXPECT_EQ(dir_.Read("target.bin"), body);
  EXPECT_FALSE(fs::exists(PartPath()));
}

// A download lands in the program's own folder whatever links it finds there: a link as the
// target or as the partial file is replaced, never written through.
TEST_F(HTTPGetTest, FileRequestReplacesLinksInsteadOfWritingThroughThem) {
  const TCanary canary(dir_ / "home");
  const std::string body = HttpResponse::Pattern(2000);
  server.Serve("/file.zip", Answer(body));
  struct Case {
    const char* what;
    bool linkTarget;
    bool linkPart;
  } const cases[] = {{"target", true, false}, {"part", false, true}, {"both", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    out = TOutcome{};
    fs::remove(FilePath());
    if (c.linkTarget) canary.LinkFrom(FilePath());
    if (c.linkPart) canary.LinkFrom(PartPath());
    Fetch("/file.zip", true);
    EXPECT_EQ(out.doneFile, 1);
    EXPECT_TRUE(RegularFileHolds(FilePath(), body));
    EXPECT_FALSE(fs::exists(fs::symlink_status(PartPath())));
    EXPECT_TRUE(canary.Unchanged());
  }
}

TEST_F(HTTPGetTest, ResponseWithoutContentLength) {
  struct Case {
    bool toFile;
    bool binaryData;
    const char* body;
    bool succeeds;
  };
  // A text needs at least one byte; a file needs exactly the announced size, which is 0
  // when nothing was announced; BinaryData refuses an unannounced size outright.
  const Case cases[] = {
      {false, false, "<html>listing</html>", true},
      {false, true, "<html>listing</html>", false},
      {true, false, "payload", false},
      {true, false, "", true},
      {true, true, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "file " << c.toFile << " binary " << c.binaryData << " body '" << c.body << "'");
    out = TOutcome{};
    std::error_code ec;
    fs::remove(FilePath(), ec);
    server.Serve("/close-delimited", Answer(c.body, false));
    get->BinaryData = c.binaryData;
    Fetch("/close-delimited", c.toFile);

    EXPECT_EQ(out.error, c.succeeds ? 0 : 1);
    if (c.succeeds && c.toFile) {
      EXPECT_EQ(dir_.Read("target.bin"), c.body);
    }
    if (c.succeeds && !c.toFile) {
      EXPECT_EQ(out.result, c.body);
    }
    if (!c.succeeds && c.toFile) {
      EXPECT_FALSE(fs::exists(FilePath()));
    }
    EXPECT_FALSE(fs::exists(PartPath()));
  }
}

TEST_F(HTTPGetTest, FailuresLeaveTheTargetFileAsItWas) {
  struct Case {
    const char* name;
    HttpResponse response;
    int status;  // LastStatus afterwards
  };
  HttpResponse notFound = Answer("<html>no such page</html>");
  notFound.status = 404;
  HttpResponse serverError = Answer("failure page", false);
  serverError.status = 500;
  HttpResponse shortBody = Answer(std::string(50, 'x'));
  shortBody.declaredLength = 100;
  HttpResponse empty = Answer("");
  HttpResponse dropped;
  dropped.drop = true;
  const Case cases[] = {
      {"404 with a body", notFound, 404},
      {"500 without length", serverError, 500},
      {"fewer bytes than announced", shortBody, 200},
      {"connection closed without answer", dropped, 0},
  };
  for (const bool toFile : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (toFile ? " (file)" : " (text)"));
      out = TOutcome{};
      dir_.Write("target.bin", "previous version");
      server.Serve("/x", c.response);
      Fetch("/x", toFile);

      EXPECT_EQ(out.error, 1);
      EXPECT_EQ(get->LastStatus(), c.status);
      EXPECT_FALSE(get->LastError().empty());
      EXPECT_EQ(dir_.Read("target.bin"), "previous version");
      EXPECT_FALSE(fs::exists(PartPath()));
    }
  }
  // An empty page is a failed text request, whatever its status.
  out = TOutcome{};
  server.Serve("/empty", empty);
  Fetch("/empty", false);
  EXPECT_EQ(out.error, 1);
}

TEST_F(HTTPGetTest, UnreachableServerFailsWithoutCreatingTheFile) {
  const ClosedPort refusing;  // nobody listens there
  const std::string url = refusing.Url("/file");
  get->URL = url;
  get->FileName = File();
  get->GetFile();
  ASSERT_TRUE(WaitEnded());
  EXPECT_EQ(out.error, 1);
  EXPECT_EQ(get->LastStatus(), 0);
  EXPECT_FALSE(fs::exists(FilePath()));
  EXPECT_FALSE(fs::exists(PartPath()));
}

TEST_F(HTTPGetTest, StopEndsAStalledRequestThroughOnError) {
  struct Case {
    bool toFile;
    std::uint64_t stallAfter;  // body bytes sent before the server stalls
  };
  for (const Case c : {Case{false, 0}, Case{true, 0}, Case{false, 3000}, Case{true, 3000}}) {
    SCOPED_TRACE(testing::Message() << "file " << c.toFile << " stall after " << c.stallAfter);
    out = TOutcome{};
    dir_.Write("target.bin", "kept");
    HttpResponse stalled = Answer(HttpResponse::Pattern(10000));
    stalled.stallAfter = c.stallAfter;
    server.Serve("/stall", stalled);
    TrackProgress();
    const std::size_t before = server.RequestCount();

    get->URL = server.Url("/stall");
    get->FileName = File();
    c.toFile ? get->GetFile() : get->GetString();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return server.RequestCount() > before && (c.stallAfter == 0 || !out.progress.empty()); }, kDeadlineMs));
    if (c.stallAfter != 0) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return out.progress.back().readed == 3000; }, kDeadlineMs));
    }
    EXPECT_EQ(out.Ended(), 0);
    get->Stop();
    get->Stop();
    ASSERT_TRUE(WaitEnded());
    QTest::qWait(20);
    EXPECT_EQ(out.error, 1);
    EXPECT_EQ(out.Ended(), 1);
    EXPECT_EQ(get->LastError(), "stopped");
    EXPECT_EQ(dir_.Read("target.bin"), "kept");
    EXPECT_FALSE(fs::exists(PartPath()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.OpenConnections() == 0; }, kDeadlineMs));
  }
  // Idle: nothing happens.
  get->Stop();
  QTest::qWait(20);
  EXPECT_EQ(out.Ended(), 1);
}

TEST_F(HTTPGetTest, AStalledServerTimesOut) {
  HttpResponse stalled = Answer("never sent");
  stalled.stallAfter = 0;
  server.Serve("/stall", stalled);
  get->LowSpeedTime = 1;
  get->URL = server.Url("/stall");
  get->GetString();
  ASSERT_TRUE(WaitEnded());
  EXPECT_EQ(out.error, 1);
}

TEST_F(HTTPGetTest, ARequestStartedWhileOneRunsIsIgnored) {
  const std::string body = HttpResponse::Pattern(4000);
  HttpResponse slow = Answer(body);
  slow.stallAfter = 1000;
  server.Serve("/slow", slow);
  server.Serve("/other", "other page");

  get->URL = server.Url("/slow");
  get->GetString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.RequestCount() == 1; }, kDeadlineMs));
  get->URL = server.Url("/other");
  get->FileName = File();
  get->GetString();
  get->GetFile();
  QTest::qWait(50);
  server.ReleaseStalled();
  ASSERT_TRUE(WaitEnded());
  QTest::qWait(50);

  EXPECT_EQ(out.doneString, 1);
  EXPECT_EQ(out.Ended(), 1);
  EXPECT_EQ(out.result, body);
  ASSERT_EQ(server.RequestCount(), 1u);
  EXPECT_EQ(server.Requests()[0].path, "/slow");
  EXPECT_FALSE(fs::exists(FilePath()));

  // Once idle, the component takes the next request.
  out = TOutcome{};
  Fetch("/other", false);
  EXPECT_EQ(out.result, "other page");
}

TEST_F(HTTPGetTest, DestroyingTheComponentMidRequestIsClean) {
  enum class When { StalledBeforeBody, StalledInBody, WorkerAwaitingProgress, InsideProgress, InsideOnError };
  for (const When when : {When::StalledBeforeBody, When::StalledInBody, When::WorkerAwaitingProgress,
                          When::InsideProgress, When::InsideOnError}) {
    SCOPED_TRACE(static_cast<int>(when));
    out = TOutcome{};
    get = std::make_unique<THTTPGet>();
    Wire(*get);
    dir_.Write("target.bin", "kept");
    HttpResponse response = Answer(HttpResponse::Pattern(200000));
    if (when == When::StalledBeforeBody) response.stallAfter = 0;
    if (when == When::StalledInBody) response.stallAfter = 5000;
    if (when == When::InsideOnError) response.status = 404;
    server.Serve("/big", response);
    const std::size_t before = server.RequestCount();

    bool destroyed = false;
    get->OnProgress = [&](THTTPGetThread*, std::int64_t, std::int64_t readed) {
      out.progress.push_back({0, readed});
      if (when == When::InsideProgress && readed > 3000) {
        get.reset();
        destroyed = true;
      }
    };
    get->OnError = [&](THTTPGet*) {
      ++out.error;
      if (when == When::InsideOnError) {
        get.reset();
        destroyed = true;
      }
    };
    get->URL = server.Url("/big");
    get->FileName = File();
    get->GetFile();

    switch (when) {
      case When::StalledBeforeBody:
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.RequestCount() > before; }, kDeadlineMs));
        break;
      case When::StalledInBody:
        ASSERT_TRUE(QTest::qWaitFor([&] { return !out.progress.empty() && out.progress.back().readed == 5000; },
                                    kDeadlineMs));
        break;
      case When::WorkerAwaitingProgress:
        // No event loop runs here, so the worker soon blocks on its first progress call.
        ASSERT_TRUE(server.WaitForRequests(before + 1, kHangLimit));
        QThread::msleep(20);
        break;
      case When::InsideProgress:
      case When::InsideOnError:
        ASSERT_TRUE(QTest::qWaitFor([&] { return destroyed; }, kDeadlineMs));
        break;
    }
    const int eventsBefore = out.Ended();
    get.reset();
    QTest::qWait(50);
    EXPECT_EQ(out.Ended(), eventsBefore);  // nothing reached the destroyed component
    EXPECT_EQ(out.doneFile, 0);
    EXPECT_EQ(dir_.Read("target.bin"), "kept");
    EXPECT_FALSE(fs::exists(PartPath()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.OpenConnections() == 0; }, kDeadlineMs));
  }
}

TEST_F(HTTPGetTest, WaitThreadReturnsOnlyWhenTheRequestHasEnded) {
  server.Serve("/f", Answer("file body"));
  get->WaitThread = true;
  get->URL = server.Url("/f");
  get->FileName = File();
  get->GetFile();
  EXPECT_EQ(out.doneFile, 1);
  EXPECT_FALSE(get->Running());
  EXPECT_EQ(dir_.Read("target.bin"), "file body");

  // A stop button clicked during the wait ends it through OnError.
  out = TOutcome{};
  HttpResponse stalled = Answer("x");
  stalled.stallAfter = 0;
  server.Serve("/stall", stalled);
  get->URL = server.Url("/stall");
  QTimer::singleShot(100, get.get(), [this] { get->Stop(); });
  get->GetFile();
  EXPECT_EQ(out.error, 1);
  EXPECT_EQ(dir_.Read("target.bin"), "file body");

  // The component destroyed by a handler while its caller still waits.
  out = TOutcome{};
  get->OnError = [this](THTTPGet*) {
    ++out.error;
    get.reset();
  };
  QTimer::singleShot(100, get.get(), [this] { get->Stop(); });
  get->GetString();
  EXPECT_EQ(out.error, 1);
  EXPECT_EQ(get, nullptr);
}

TEST_F(HTTPGetTest, SendsTheConfiguredHeadersAndCredentialsOnlyAsHeaders) {
  server.Serve("/update/file.bin", "data");
  get->Agent = "Quarvel Vidorra Update";
  get->Referer = "http://example.ru/start";
  get->AcceptTypes = "text/html";
  get->UserName = "updater";
  get->Password = "s3cr:et";
  Fetch("/update/file.bin", false);

  ASSERT_EQ(server.RequestCount(), 1u);
  const HttpRequest r = server.Requests()[0];
  EXPECT_EQ(r.method, "GET");
  EXPECT_EQ(r.version, "HTTP/1.0");
  EXPECT_EQ(r.target, "/update/file.bin");
  EXPECT_EQ(r.Header("User-Agent"), "Quarvel Vidorra Update");
  EXPECT_EQ(r.Header("Referer"), "http://example.ru/start");
  EXPECT_EQ(r.Header("Accept"), "text/html");
  EXPECT_EQ(r.Header("Pragma"), "no-cache");
  EXPECT_EQ(r.Header("Authorization"), "Basic " + QByteArray("updater:s3cr:et").toBase64().toStdString());
  EXPECT_EQ(r.target.find("updater"), std::string::npos);

  // Defaults: the component's own agent, any type, nothing else.
  server.Serve("/plain", "data");
  get = std::make_unique<THTTPGet>();
  Wire(*get);
  get->UseCache = true;
  out = TOutcome{};
  Fetch("/plain", false);
  const HttpRequest d = server.Requests().back();
  EXPECT_EQ(d.Header("User-Agent"), "Quarvel HTMLGet");
  EXPECT_EQ(d.Header("Accept"), "*/*");
  EXPECT_FALSE(d.HasHeader("Authorization"));
  EXPECT_FALSE(d.HasHeader("Referer"));
  EXPECT_FALSE(d.HasHeader("Pragma"));
  EXPECT_FALSE(d.HasHeader("Cache-Control"));

  get->Agent.clear();
  out = TOutcome{};
  Fetch("/plain", false);
  EXPECT_FALSE(server.Requests().back().HasHeader("User-Agent"));
}

TEST_F(HTTPGetTest, PostSendsTheFormBody) {
  server.Route("/search", [](const HttpRequest& r) { return Answer("found " + r.body); });
  get->PostQuery = "q=news&";
  Fetch("/search?page=2", false);

  const HttpRequest r = server.Requests().at(0);
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.query, "page=2");
  EXPECT_EQ(r.Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(r.Header("Content-Length"), "7");
  EXPECT_EQ(r.body, "q=news&");
  EXPECT_EQ(out.result, "found q=news&");
}

TEST_F(HTTPGetTest, FollowsRedirectsOnlyToHttp) {
  server.Serve("/final", "final page");
  struct Case {
    std::string location;
    bool succeeds;
  };
  const Case cases[] = {
      {server.Url("/final"), true},
      {"/final", true},
      {"ftp://127.0.0.1:" + std::to_string(server.Port()) + "/final", false},
      {"file:///etc/passwd", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location);
    out = TOutcome{};
    HttpResponse moved = Answer("moved");
    moved.status = 302;
    moved.headers.emplace_back("Location", c.location);
    server.Serve("/moved", moved);
    const std::size_t connections = server.ConnectionCount();
    Fetch("/moved", false);
    EXPECT_EQ(out.doneString, c.succeeds ? 1 : 0);
    // A refused target is never contacted: one connection for the redirect, one for an
    // http target.
    EXPECT_EQ(server.ConnectionCount() - connections, c.succeeds ? 2u : 1u);
    if (c.succeeds) {
      EXPECT_EQ(out.result, "final page");
    }
  }
}

TEST_F(HTTPGetTest, AddressesTheServerAsTheUrlSays) {
  server.Serve("/tv/week/index.php", "week");
  // The scheme in capitals, a port, a two-level path and a query.
  get->URL = "HTTP://127.0.0.1:" + std::to_string(server.Port()) + "/tv/week/index.php?day=1&ch=2";
  get->GetString();
  ASSERT_TRUE(WaitEnded());
  EXPECT_EQ(out.result, "week");
  EXPECT_EQ(server.Requests().at(0).query, "day=1&ch=2");

  // Other schemes are refused before anything is sent.
  for (const std::string& url : {"ftp://127.0.0.1:" + std::to_string(server.Port()) + "/tv/week/index.php",
                                std::string("file:///etc/passwd")}) {
    out = TOutcome{};
    get->URL = url;
    get->GetString();
    ASSERT_TRUE(WaitEnded());
    EXPECT_EQ(out.error, 1) << url;
  }
  EXPECT_EQ(server.RequestCount(), 1u);
}

// A failed request says what went wrong and where, for the window to tell the user.
TEST_F(HTTPGetTest, AFailureSaysWhyAndWhere) {
  const ClosedPort refusing;  // nobody listens there
  const std::string closedUrl = refusing.Url("/page");
  HttpResponse missing;
  missing.status = 404;
  missing.body = "no such page";
  server.Serve("/missing", missing);
  const std::string port = std::to_string(server.Port());
  const struct {
    const char* name;
    std::string url;
    THTTPFailKind kind;
    int status;
    std::string text;  // the whole description: nothing in it varies from run to run
  } cases[] = {
      {"closed port", closedUrl, THTTPFailKind::Connect, 0, W("нет соединения с сервером: ") + closedUrl},
      {"404", server.Url("/missing"), THTTPFailKind::Status, 404,
       W("сервер ответил ошибкой HTTP 404: ") + server.Url("/missing")},
      {"credentials are not shown", "http://viewer:s3cret@127.0.0.1:" + port + "/missing", THTTPFailKind::Status, 404,
       W("сервер ответил ошибкой HTTP 404: http://127.0.0.1:") + port + "/missing"},
      {"placeholder", "http://zelvona.example.org/week", THTTPFailKind::Placeholder, 0,
       W("адрес не настроен, указан образец http://zelvona.example.org/week")},
      {"other scheme", "ftp://127.0.0.1:" + port + "/x", THTTPFailKind::Address, 0,
       W("адрес не подходит для загрузки: ftp://127.0.0.1:") + port + "/x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t requests = server.RequestCount();
    out = TOutcome{};
    get->URL = c.url;
    get->GetString();
    ASSERT_TRUE(WaitEnded());
    EXPECT_EQ(out.error, 1);
    EXPECT_EQ(get->LastFailure().Kind, c.kind);
    EXPECT_EQ(get->LastFailure().Status, c.status);
    EXPECT_EQ(get->LastFailure().URL, c.url);
    const std::string text = DescribeHTTPFailure(get->LastFailure());
    EXPECT_EQ(text, c.text) << U8(text);
    EXPECT_EQ(text.find("s3cret"), std::string::npos);
    if (c.kind == THTTPFailKind::Placeholder) {
      EXPECT_EQ(server.RequestCount(), requests) << "an example address is never asked for";
    }
  }

  // A success leaves no failure behind.
  server.Serve("/page", "page");
  out = TOutcome{};
  Fetch("/page", false);
  EXPECT_EQ(get->LastFailure().Kind, THTTPFailKind::None);
  EXPECT_TRUE(DescribeHTTPFailure(get->LastFailure()).empty());
}

TEST_F(HTTPGetTest, AnAddressWithABlankIsRequestedEscaped) {
  server.Serve("/upd/my%20file.bin", Answer("spaced"));
  get->URL = server.Url("/upd/my file.bin");
  get->BinaryData = true;
  get->FileName = File();
  get->GetFile();
  ASSERT_TRUE(WaitEnded());
  EXPECT_EQ(out.doneFile, 1) << get->LastError();
  EXPECT_EQ(ReadBytes(FilePath()), "spaced");
}

TEST_F(HTTPGetTest, HttpsToAPlainHttpPortFails) {
  server.Serve("/page", "plain");
  get->URL = "https://127.0.0.1:" + std::to_string(server.Port()) + "/page";
  get->GetString();
  ASSERT_TRUE(WaitEnded());
  EXPECT_EQ(out.error, 1);
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(HTTPGetTest, ABodyOverTheSizeLimitFails) {
  struct Case {
    bool toFile;
    bool announced;
    std::uint64_t size;
    bool succeeds;
  };
  const Case cases[] = {
      {false, true, 20000, false}, {false, false, 20000, false}, {true, true, 20000, false},
      {false, true, 10000, true},  {false, false, 10000, true},
  };
  get->MaxSize = 10000;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "file " << c.toFile << " announced " << c.announced << " size " << c.size);
    out = TOutcome{};
    std::error_code ec;
    fs::remove(FilePath(), ec);
    HttpResponse big;
    big.generatedSize = c.size;
    big.contentLength = c.announced;
    server.Serve("/big", big);
    Fetch("/big", c.toFile);
    EXPECT_EQ(out.error, c.succeeds ? 0 : 1);
    if (c.succeeds) {
      EXPECT_EQ(out.result, HttpResponse::Pattern(c.size));
    }
    if (!c.succeeds) {
      EXPECT_FALSE(fs::exists(FilePath()));
    }
    EXPECT_FALSE(fs::exists(PartPath()));
  }
}

}  // namespace
