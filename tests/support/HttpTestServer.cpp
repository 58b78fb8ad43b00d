/*
 * An accept thread hands each new connection to a thread of its own, which reads one request,
 * records it, finds its handler by path, sends the answer and closes. The routes, the recorded
 * requests, the thread list and the counters are shared under mutex_, while the release generation
 * and the stop flag are atomics that the sending threads read without it. Waits without a time
 * limit also poll the stop pipe, so a single byte written there ends them all. ClosedPort is
 * separate: it binds a port without listening on it.
 */
#include "HttpTestServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "Trim.h"

namespace {

// Bounds a head whose blank line never comes. It is checked after a read is appended, so up to one
// buffer more than 1048576 bytes can be held.
constexpr std::size_t kMaxHead = 1 << 20;
// A release is only a counter change that poll cannot see, so a stalled connection looks at it
// again after at most about this long.
constexpr int kStallPollMs = 20;

bool SameTextAscii(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters of b as a has. The
  // casts matter because tolower is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string Trim(std::string_view s) { return std::string(plat::TrimView(s, " \t\r")); }

const char* ReasonOf(int status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

// Resetting the caller's variable to -1 makes a second call harmless, where closing the same
// number twice could hit a descriptor opened since.
void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

std::string HttpRequest::Header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (SameTextAscii(key, name)) return value;
  return {};
}

bool HttpRequest::HasHeader(std::string_view name) const {
  return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return SameTextAscii(h.first, name); });
}

// Index 1000 gives 31000 + 1 = 31001, whose low byte is 25. Without the division the bytes would
// repeat every 256 positions.
char HttpResponse::PatternByte(std::uint64_t index) {
  // Not periodic at any small stride, and every byte value occurs, zero included.
  return static_cast<char>((index * 31 + index / 997) & 0xFF);
}

std::string HttpResponse::Pattern(std::uint64_t size) {
  std::string s(static_cast<std::size_t>(size), '\0');
  for (std::uint64_t i = 0; i < size; ++i) s[static_cast<std::size_t>(i)] = PatternByte(i);
  return s;
}

HttpTestServer::HttpTestServer() {
  if (::pipe2(stopPipe_, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("HttpTestServer: pipe");
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) throw std::runtime_error("HttpTestServer: socket");
  const int one = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port; getsockname then writes the chosen number back into
  // addr, from which port_ is taken.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd_, 64) != 0 ||
      ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    CloseFd(listenFd_);
    CloseFd(stopPipe_[0]);
    CloseFd(stopPipe_[1]);
    throw std::runtime_error("HttpTestServer: cannot listen on 127.0.0.1");
  }
  port_ = ntohs(addr.sin_port);
  // Started last, because the loop uses the listening socket and the pipe as soon as it runs.
  acceptThread_ = std::thread([this] { AcceptLoop(); });
}

HttpTestServer::~HttpTestServer() { Stop(); }

std::string HttpTestServer::Url(std::string_view target) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(target);
}

void HttpTestServer::Route(const std::string& path, HttpHandler handler) {
  std::lock_guard lock(mutex_);
  routes_[path] = std::move(handler);
}

void HttpTestServer::Serve(const std::string& path, std::string body, std::string contentType) {
  HttpResponse r;
  r.headers.emplace_back("Content-Type", std::move(contentType));
  r.body = std::move(body);
  Serve(path, std::move(r));
}

void HttpTestServer::Serve(const std::string& path, HttpResponse response) {
  // The lambda owns the response and returns a fresh copy per request, so one route can answer
  // many times and on several threads at once.
  Route(path, [response = std::move(response)](const HttpRequest&) { return response; });
}

std::vector<HttpRequest> HttpTestServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::size_t HttpTestServer::RequestCount() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

bool HttpTestServer::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // The condition is tested before waiting, so requests that are already recorded count at once;
  // the result is false if the time runs out first.
  return arrived_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

// A request recorded at generation 0 stalls until the counter differs from 0. After this call
// makes it 1, that one goes on, while a request recorded later remembers 1 and stalls until the
// next call.
void HttpTestServer::ReleaseStalled() { ++releaseGeneration_; }

std::size_t HttpTestServer::OpenConnections() const {
  std::lock_guard lock(mutex_);
  return openConnections_;
}

std::size_t HttpTestServer::ConnectionCount() const {
  std::lock_guard lock(mutex_);
  return connectionCount_;
}

bool HttpTestServer::Stopping() const { return stopping_.load(); }

void HttpTestServer::Stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
  }
  stopping_ = true;
  const char byte = 'x';
  [[maybe_unused]] const auto written = ::write(stopPipe_[1], &byte, 1);
  // The accept thread has to end first: it is the one that adds to connections_, so after this
  // join the list can no longer grow.
  if (acceptThread_.joinable()) acceptThread_.join();
  std::vector<std::thread> connections;
  {
    std::lock_guard lock(mutex_);
    // The threads are moved out under the lock but joined without it, since each takes mutex_
    // before it ends and would otherwise deadlock with this join.
    connections.swap(connections_);
  }
  for (auto& t : connections) t.join();
  // The descriptors are closed only now because the threads were polling them until they were
  // joined.
  CloseFd(listenFd_);
  CloseFd(stopPipe_[0]);
  CloseFd(stopPipe_[1]);
  std::lock_guard lock(mutex_);
  stopped_ = true;
}

void HttpTestServer::AcceptLoop() {
  for (;;) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // The stop pipe is looked at before the listening socket, so a connection still in the queue
    // is not accepted once the server is stopping.
    if (fds[1].revents != 0 || Stopping()) return;
    if ((fds[0].revents & POLLIN) == 0) continue;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard lock(mutex_);
    ++openConnections_;
    ++connectionCount_;
    connections_.emplace_back([this, fd] { ServeConnection(fd); });
  }
}

namespace {

enum class Wait { Ready, Stopped, Failed };

// Waits until `fd` is ready for `events` or the stop pipe is readable.
Wait WaitFor(int fd, short events, int stopFd) {
  for (;;) {
    pollfd fds[2] = {{fd, events, 0}, {stopFd, POLLIN, 0}};
    const int n = ::poll(fds, 2, -1);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Wait::Failed;
    }
    // Stopping wins even when fd is ready too, so a busy connection cannot delay Stop().
    if (fds[1].revents != 0) return Wait::Stopped;
    // A hang-up alone is not a failure here: it comes back as Ready, and recv then delivers what
    // is left or reports the end with 0.
    if (fds[0].revents & (POLLERR | POLLNVAL)) return Wait::Failed;
    if (fds[0].revents != 0) return Wait::Ready;
  }
}

}  // namespace

// False covers a stop, a socket error, an early close and a malformed request alike;
// ServeConnection tells a stop from the others by Stopping(). A client that stays silent is waited
// for without a time limit.
bool HttpTestServer::ReadRequest(int fd, HttpRequest& request) {
  std::string data;
  std::size_t headEnd = std::string::npos;
  char buf[16384];
  while (headEnd == std::string::npos) {
    if (WaitFor(fd, POLLIN, stopPipe_[0]) != Wait::Ready) return false;
    const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) return false;
    data.append(buf, static_cast<std::size_t>(n));
    // Anything but a request line (a TLS greeting, say) is answered at once, not waited on.
    if (!std::isupper(static_cast<unsigned char>(data[0]))) return false;
    // Searching the whole buffer again finds a blank line that was split between two reads.
    headEnd = data.find("\r\n\r\n");
    if (headEnd == std::string::npos && data.size() > kMaxHead) return false;
  }

  std::string_view head(data.data(), headEnd);
  std::size_t lineEnd = head.find("\r\n");
  const std::string_view requestLine = head.substr(0, lineEnd);
  const std::size_t sp1 = requestLine.find(' ');
  // The target lies between the first and the last space: in "GET /a?b=1 HTTP/1.1" these are at 3
  // and 10, which gives the six characters "/a?b=1". With a single space both positions are equal
  // and the line is refused.
  const std::size_t sp2 = requestLine.rfind(' ');
  if (sp1 == std::string_view::npos || sp2 == sp1) return false;
  request.method = std::string(requestLine.substr(0, sp1));
  request.target = std::string(requestLine.substr(sp1 + 1, sp2 - sp1 - 1));
  request.version = std::string(requestLine.substr(sp2 + 1));
  const std::size_t q = request.target.find('?');
  request.path = request.target.substr(0, q);
  request.query = q == std::string::npos ? std::string() : request.target.substr(q + 1);

  while (lineEnd != std::string_view::npos) {
    const std::size_t start = lineEnd + 2;
    lineEnd = head.find("\r\n", start);
    const std::string_view line = head.substr(start, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - start);
    const std::size_t colon = line.find(':');
    // lineEnd has already moved on, so a line without a colon is skipped and the loop still ends.
    if (colon == std::string_view::npos) continue;
    request.headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
  }

  std::size_t bodySize = 0;
  // Only Content-Length gives a body its size; without it, or with text that does not begin with a
  // number, the size is 0 and the body ends up empty.
  if (request.HasHeader("Content-Length")) bodySize = std::strtoull(request.Header("Content-Length").c_str(), nullptr, 10);
  request.body = data.substr(headEnd + 4);
  // A client that sent this header may hold its body back until the interim answer comes, and the
  // loop below would then wait for it in vain. Nothing is sent when the whole body came along with
  // the head.
  if (request.body.size() < bodySize && SameTextAscii(request.Header("Expect"), "100-continue") &&
      !SendAll(fd, request.version + " 100 Continue\r\n\r\n"))
    return false;
  while (request.body.size() < bodySize) {
    if (WaitFor(fd, POLLIN, stopPipe_[0]) != Wait::Ready) return false;
    const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) return false;
    request.body.append(buf, static_cast<std::size_t>(n));
  }
  if (request.body.size() > bodySize) request.body.resize(bodySize);
  return true;
}

bool HttpTestServer::SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    if (WaitFor(fd, POLLOUT, stopPipe_[0]) != Wait::Ready) return false;
    // send may take only part of the bytes, so the loop goes on with the rest. MSG_NOSIGNAL turns
    // a closed peer into an error return; SIGPIPE would by default end the whole test program.
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool HttpTestServer::Stall(int fd, std::uint64_t releaseGeneration) {
  char buf[4096];
  for (;;) {
    // Tested before the first poll, so a release that came between recording the request and
    // reaching the stall is not missed.
    if (releaseGeneration_.load() != releaseGeneration) return true;
    pollfd fds[2] = {{fd, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    const int n = ::poll(fds, 2, kStallPollMs);
    if (n < 0 && errno != EINTR) return false;
    if (n <= 0) continue;
    if (fds[1].revents != 0) return false;
    if (fds[0].revents != 0) {
      // What the client sends meanwhile is thrown away; the read is there to notice its close,
      // which shows as 0 bytes.
      const ssize_t got = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
      if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) return false;  // the client went away
    }
  }
}

void HttpTestServer::Linger(int fd) {
  // Closing before the client has read everything could reset the connection and lose the
  // tail of the body on its side; wait a little for the client to close first.
  char buf[4096];
  // With a silent client this gives up after 100 rounds of 20 ms, about 2 s. The stop pipe is not
  // polled here, so the flag is checked each round.
  for (int rounds = 0; rounds < 100 && !Stopping(); ++rounds) {
    pollfd pfd{fd, POLLIN, 0};
    const int n = ::poll(&pfd, 1, kStallPollMs);
    if (n < 0 && errno != EINTR) return;
    if (n <= 0) continue;
    const ssize_t got = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) return;
  }
}

HttpResponse HttpTestServer::Answer(const HttpRequest& request) {
  HttpHandler handler;
  {
    std::lock_guard lock(mutex_);
    const auto it = routes_.find(request.path);
    // The handler is copied so that it can run without the lock: it may call methods of the server
    // that take mutex_, and a slow one does not hold up other connections.
    if (it != routes_.end()) handler = it->second;
  }
  if (!handler) {
    HttpResponse missing;
    missing.status = 404;
    missing.body = "Not Found";
    return missing;
  }
  try {
    return handler(request);
  } catch (...) {
    // An exception leaving the connection thread would terminate the test program, so it becomes a
    // 500 answer instead.
    HttpResponse failed;
    failed.status = 500;
    failed.body = "handler failed";
    return failed;
  }
}

void HttpTestServer::ServeConnection(int fd) {
  HttpRequest request;
  std::uint64_t releaseGeneration = 0;
  const bool read = ReadRequest(fd, request);
  if (read) {
    std::lock_guard lock(mutex_);
    // Read under the same lock that makes the request visible: a test that sees the request and
    // then calls ReleaseStalled() is sure to move the counter past this value.
    releaseGeneration = releaseGeneration_.load();
    requests_.push_back(request);
    arrived_.notify_all();
  }

  if (!read) {
    if (!Stopping()) SendAll(fd, "HTTP/1.0 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  } else if (HttpResponse response = Answer(request); !response.drop) {
    const std::uint64_t size = response.generatedSize != 0 ? response.generatedSize : response.body.size();
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " +
                       (response.reason.empty() ? std::string(ReasonOf(response.status)) : response.reason) + "\r\n";
    for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
    if (response.contentLength)
      head += "Content-Length: " + std::to_string(response.declaredLength.value_or(size)) + "\r\n";
    head += "Connection: close\r\n\r\n";

    // Sends the bytes from `from` up to but not including `to`. Generated bodies go out in pieces,
    // so 100000 bytes need one of 65536 and one of 34464, and a large response never sits in
    // memory whole.
    auto sendBody = [&](std::uint64_t from, std::uint64_t to) {
      if (response.generatedSize == 0)
        return SendAll(fd, std::string_view(response.body).substr(static_cast<std::size_t>(from),
                                                                  static_cast<std::size_t>(to - from)));
      constexpr std::uint64_t kChunk = 65536;
      std::string chunk;
      for (std::uint64_t at = from; at < to; at += kChunk) {
        const std::uint64_t end = std::min(to, at + kChunk);
        chunk.resize(static_cast<std::size_t>(end - at));
        // The index counts from the start of the body, so the pattern runs on unbroken across
        // pieces and across a stall.
        for (std::uint64_t i = at; i < end; ++i) chunk[static_cast<std::size_t>(i - at)] = HttpResponse::PatternByte(i);
        if (!SendAll(fd, chunk)) return false;
      }
      return true;
    };

    // Capped at the size: stalling after 10 bytes of a 4-byte body sends all 4, waits, and then
    // has nothing left to send. Without a stall the first part is the whole body.
    const std::uint64_t firstPart = std::min(size, response.stallAfter.value_or(size));
    if (SendAll(fd, head) && sendBody(0, firstPart)) {
      if (!response.stallAfter || Stall(fd, releaseGeneration)) {
        if (sendBody(firstPart, size)) {
          ::shutdown(fd, SHUT_WR);
          // Sending was shut down just before, so the client sees the end of the body and can
          // close, which is what Linger waits for.
          Linger(fd);
        }
      }
    }
  }

  ::close(fd);
  // The count drops only after the close, so OpenConnections() at 0 means that the accepted
  // sockets are closed too. The thread object itself stays in connections_ until Stop() joins it.
  std::lock_guard lock(mutex_);
  --openConnections_;
}

ClosedPort::ClosedPort() {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) throw std::runtime_error("ClosedPort: socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    CloseFd(fd_);
    throw std::runtime_error("ClosedPort: cannot bind on 127.0.0.1");
  }
  port_ = ntohs(addr.sin_port);
}

ClosedPort::~ClosedPort() { CloseFd(fd_); }

std::string ClosedPort::Url(std::string_view target) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(target);
}
