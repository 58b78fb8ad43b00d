#pragma once
// A small HTTP server on 127.0.0.1 for the tests of everything that downloads.
//
//   HttpTestServer server;                          // listening on an ephemeral port at once
//   server.Serve("/week.html", "<html>...</html>");  // a fixed page
//   server.Route("/find", [](const HttpRequest& r) {  // or any answer built per request
//     HttpResponse a;
//     a.body = "you asked for " + r.query;
//     return a;
//   });
//   const std::string url = server.Url("/week.html");  // "http://127.0.0.1:<port>/week.html"
//   ... run the code under test ...
//   server.Requests();                              // what arrived, in order
//
// Every connection runs on a thread of its own, answers one request and closes (HTTP/1.0
// style, "Connection: close"). A path without a route gets 404. The destructor stops the
// server and joins every thread, stalled connections included. No Qt: a test that runs a
// Qt event loop can wait with RequestCount(), a plain test with WaitForRequests().
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

struct HttpRequest {
  std::string method;   // "GET", "POST", ...
  std::string target;   // as sent on the request line: path and query
  std::string path;     // target up to "?"
  std::string query;    // after "?", without it; empty when none
  std::string version;  // "HTTP/1.0" or "HTTP/1.1"
  std::vector<std::pair<std::string, std::string>> headers;  // in the order received
  std::string body;

  // The first header of that name, ignoring letter case; empty when absent.
  std::string Header(std::string_view name) const;
  bool HasHeader(std::string_view name) const;
};

struct HttpResponse {
  int status = 200;
  std::string reason;  // empty: the usual phrase of the status
  std::vector<std::pair<std::string, std::string>> headers;  // sent as given
  std::string body;

  // When non-zero the body is this many bytes of PatternByte(0), PatternByte(1), ...
  // produced while sending, in place of `body` (for large responses).
  std::uint64_t generatedSize = 0;

  // Content-Length: sent by default as the body's real size; `contentLength` false omits
  // it (the body then ends when the connection closes); `declaredLength` sends that number
  // whatever the body holds (a short body, a lie).
  bool contentLength = true;
  std::optional<std::uint64_t> declaredLength;

  // Stall after the headers and this many body bytes (0 = right after the headers) until
  // the client closes, the server stops, or ReleaseStalled() lets the rest go out.
  std::optional<std::uint64_t> stallAfter;

  // Close the connection at once, without any answer.
  bool drop = false;

  static char PatternByte(std::uint64_t index);
  static std::string Pattern(std::uint64_t size);  // the first `size` pattern bytes
};

using HttpHandler = std::function<HttpResponse(const HttpRequest&)>;

class HttpTestServer {
 public:
  HttpTestServer();  // throws std::runtime_error when it cannot listen
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  std::uint16_t Port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by `target` (which should begin with "/").
  std::string Url(std::string_view target) const;

  // Answers requests for `path` (the part before "?", matched exactly); a later route for
  // the same path replaces the earlier one. Handlers run on the connection threads.
  void Route(const std::string& path, HttpHandler handler);
  // A fixed 200 answer with that body and content type.
  void Serve(const std::string& path, std::string body, std::string contentType = "text/html");
  // A fixed answer.
  void Serve(const std::string& path, HttpResponse response);

  std::vector<HttpRequest> Requests() const;
  std::size_t RequestCount() const;
  // Blocks (without running any event loop) until `count` requests have arrived.
  bool WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;

  // Lets every connection stalled so far send the rest of its response.
  void ReleaseStalled();
  // Connections that have been accepted and have not ended yet; all accepted so far.
  std::size_t OpenConnections() const;
  std::size_t ConnectionCount() const;

  // Stops listening, ends every connection and joins the threads; the destructor calls it.
  void Stop();

 private:
  void AcceptLoop();
  void ServeConnection(int fd);
  bool ReadRequest(int fd, HttpRequest& request);
  bool SendAll(int fd, std::string_view bytes);
  // Waits until released, stopped or the peer closed; true when released.
  bool Stall(int fd, std::uint64_t releaseGeneration);
  void Linger(int fd);
  bool Stopping() const;
  HttpResponse Answer(const HttpRequest& request);

  int listenFd_ = -1;
  int stopPipe_[2] = {-1, -1};  // written once at Stop; never drained, so it stays readable
  std::uint16_t port_ = 0;

  mutable std::mutex mutex_;
  mutable std::condition_variable arrived_;
  std::map<std::string, HttpHandler> routes_;
  std::vector<HttpRequest> requests_;
  std::vector<std::thread> connections_;
  std::size_t openConnections_ = 0;
  std::size_t connectionCount_ = 0;
  std::atomic<std::uint64_t> releaseGeneration_{0};
  std::atomic<bool> stopping_{false};
  bool stopped_ = false;  // Stop() has finished
  std::thread acceptThread_;
};

// A port on 127.0.0.1 where nobody listens, for as long as this object lives: the port is
// bound and never listened on, so a connection to it is refused and no other server of a
// test running beside this one can take the port over meanwhile.
class ClosedPort {
 public:
  ClosedPort();  // throws std::runtime_error when no port can be bound
  ~ClosedPort();
  ClosedPort(const ClosedPort&) = delete;
  ClosedPort& operator=(const ClosedPort&) = delete;

  std::uint16_t Port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by `target`.
  std::string Url(std::string_view target) const;

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
};
