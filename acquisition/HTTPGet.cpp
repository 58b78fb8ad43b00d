#include "HTTPGet.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

#include "Encoding.h"
#include "Module.h"
#include "Paths.h"

namespace fs = std::filesystem;

namespace {

// The download file "<target>.part", made anew: whatever had that name - a file left by an
// earlier attempt, or a link a data package brought along - is removed first, and the new
// file is created exclusively, so nothing is ever written through a link.
FILE* CreatePartFile(const std::filesystem::path& part) {
  if (::unlink(part.c_str()) != 0 && errno != ENOENT) return nullptr;
  const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  FILE* file = ::fdopen(fd, "wb");
  if (!file) ::close(fd);
  return file;
}

// The same chunk size as the reads the window's progress display was designed around.
constexpr long kReadChunk = 1025;
constexpr long kMaxRedirects = 10;

// libcurl is opened when the first transfer starts, not with the program: it brings a dozen
// libraries along (TLS, Kerberos, LDAP, SSH, ...) whose loading every start would pay for,
// though most runs download nothing. Its ABI has kept this name since 2006.
constexpr const char* kCurlLibrary = "libcurl.so.4";

struct TCurl {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_perform) easy_perform = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;
};

std::once_flag gCurlOnce;
TCurl gCurl;
bool gCurlReady = false;
std::string gCurlError;  // why it is not ready

// Called on the UI thread before any worker thread that uses gCurl is started.
void InitCurl() {
  std::call_once(gCurlOnce, [] {
    const std::optional<TCurl> api = plat::BindLibraryForRun<TCurl>(
        kCurlLibrary,
        [](const plat::Module& library, TCurl& a) {
          return library.Bind(a.global_init, "curl_global_init", a.easy_init, "curl_easy_init", a.easy_cleanup,
                              "curl_easy_cleanup", a.easy_setopt, "curl_easy_setopt", a.easy_perform,
                              "curl_easy_perform", a.easy_getinfo, "curl_easy_getinfo", a.easy_strerror,
                              "curl_easy_strerror", a.slist_append, "curl_slist_append", a.slist_free_all,
                              "curl_slist_free_all");
        },
        gCurlError);
    if (!api) {
      gCurlError = "transfer library not usable: " + gCurlError;
      return;
    }
    if (api->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      gCurlError = "transfer library not initialised";
      return;
    }
    gCurl = *api;
    gCurlReady = true;
  });
}

bool StartsWithAsciiNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// "name:" or "name://" at the start, with a scheme name made of the characters a scheme may hold.
bool HasScheme(std::string_view url) {
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  const auto isAlpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!isAlpha(url[0])) return false;
  for (std::size_t i = 1; i < colon; ++i) {
    const char c = url[i];
    if (!isAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  }
  // "host:port/..." also has a name before ":"; a scheme is followed by "//" or by no digit.
  const std::string_view rest = url.substr(colon + 1);
  if (rest.substr(0, 2) == "//") return true;
  return rest.empty() || !(rest[0] >= '0' && rest[0] <= '9');
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

void AppendEscaped(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += '%';
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

// The bytes a browser escapes in every part of an address.
bool EscapedEverywhere(unsigned char c) { return c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>'; }
// And those it escapes in the path besides.
bool EscapedInPath(unsigned char c) { return EscapedEverywhere(c) || c == '`' || c == '{' || c == '}'; }

std::string HostOf(std::string_view url) {
  const std::size_t scheme = url.find("://");
  if (scheme != std::string_view::npos) url.remove_prefix(scheme + 3);
  url = url.substr(0, url.find_first_of("/?#"));
  const std::size_t at = url.rfind('@');
  if (at != std::string_view::npos) url.remove_prefix(at + 1);
  if (!url.empty() && url.front() == '[') return std::string(url.substr(0, url.find(']') + 1));
  return std::string(url.substr(0, url.find(':')));
}

THTTPFailKind KindOfTransferError(CURLcode rc) {
  switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return THTTPFailKind::Resolve;
    case CURLE_COULDNT_CONNECT:
      return THTTPFailKind::Connect;
    case CURLE_OPERATION_TIMEDOUT:
      return THTTPFailKind::TimedOut;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
      return THTTPFailKind::Broken;
    case CURLE_PARTIAL_FILE:
      return THTTPFailKind::Incomplete;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return THTTPFailKind::Address;
    default:
      return THTTPFailKind::Other;
  }
}

}  // namespace

TURLParts SplitURL(std::string_view URL) {
  if (StartsWithAsciiNoCase(URL, "http://")) URL.remove_prefix(7);
  const std::size_t slash = URL.find('/');
  if (slash == std::string_view::npos) return {std::string(URL), std::string()};
  return {std::string(URL.substr(0, slash)), std::string(URL.substr(slash))};
}

std::optional<std::string> RequestURL(std::string_view URL) {
  std::string scheme = "http://";
  TURLParts parts;
  if (StartsWithAsciiNoCase(URL, "https://")) {
    scheme = "https://";
    parts = SplitURL(URL.substr(8));
  } else if (StartsWithAsciiNoCase(URL, "http://") || !HasScheme(URL)) {
    parts = SplitURL(URL);
  } else {
    return std::nullopt;
  }
  if (parts.Host.empty()) return std::nullopt;
  if (parts.Path.empty()) parts.Path = "/";
  std::string path;
  path.reserve(parts.Path.size());
  bool inQuery = false;
  for (const char ch : parts.Path) {
    const auto c = static_cast<unsigned char>(ch);
    inQuery = inQuery || c == '?' || c == '#';
    if (inQuery ? EscapedEverywhere(c) : EscapedInPath(c))
      AppendEscaped(path, c);
    else
      path += ch;
  }
  return scheme + parts.Host + path;
}

std::string EncodeURLPath(std::string_view Name) {
  const std::string utf8 = plat::Cp1251ToUtf8(Name);
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c == '\\') {
      out += '/';
    } else if (c == '%') {
      const bool escape = i + 2 < utf8.size() && IsHexDigit(utf8[i + 1]) && IsHexDigit(utf8[i + 2]);
      if (escape) out += '%';
      else AppendEscaped(out, c);
    } else if (EscapedInPath(c) || c == '?' || c == '#') {
      AppendEscaped(out, c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string URLWithoutCredentials(std::string_view url) {
  const std::size_t scheme = url.find("://");
  const std::size_t hostStart = scheme == std::string_view::npos ? 0 : scheme + 3;
  const std::size_t hostEnd = url.find_first_of("/?#", hostStart);
  const std::size_t at = url.substr(0, hostEnd).rfind('@');
  if (at == std::string_view::npos || at < hostStart) return std::string(url);
  return std::string(url.substr(0, hostStart)) + std::string(url.substr(at + 1));
}

bool IsPlaceholderURL(std::string_view URL) {
  std::string host = HostOf(URL);
  for (char& c : host)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  while (!host.empty() && host.back() == '.') host.pop_back();
  for (const std::string_view name : {"example.org", "example.com", "example.net"}) {
    if (host == name) return true;
    if (host.size() > name.size() && host.ends_with(name) && host[host.size() - name.size() - 1] == '.') return true;
  }
  return false;
}

std::string DescribeHTTPFailure(const THTTPFailure& Failure) {
  const std::string url = URLWithoutCredentials(Failure.URL);
  std::string what;
  switch (Failure.Kind) {
    case THTTPFailKind::None:
      return {};
    case THTTPFailKind::Stopped:
      return W1251("загрузка остановлена");
    case THTTPFailKind::Placeholder:
      return W1251("адрес не настроен, указан образец ") + url;
    case THTTPFailKind::Address:
      what = W1251("адрес не подходит для загрузки");
      break;
    case THTTPFailKind::Resolve:
      what = W1251("сервер не найден");
      break;
    case THTTPFailKind::Connect:
      what = W1251("нет соединения с сервером");
      break;
    case THTTPFailKind::TimedOut:
      what = W1251("сервер не ответил вовремя");
      break;
    case THTTPFailKind::Broken:
      what = W1251("соединение с сервером прервалось");
      break;
    case THTTPFailKind::Status:
      what = W1251("сервер ответил ошибкой HTTP ") + std::to_string(Failure.Status);
      break;
    case THTTPFailKind::NoLength:
      what = W1251("сервер не сообщил размер файла");
      break;
    case THTTPFailKind::TooLarge:
      what = W1251("ответ сервера больше допустимого");
      break;
    case THTTPFailKind::Incomplete:
      what = W1251("получено меньше, чем сообщил сервер");
      break;
    case THTTPFailKind::Empty:
      what = W1251("сервер прислал пустую страницу");
      break;
    case THTTPFailKind::File:
      what = W1251("не удалось записать полученный файл");
      break;
    case THTTPFailKind::Other:
      what = W1251("загрузка не удалась");
      break;
  }
  // The library's own words carry timings and vary from run to run, so equal failures
  // would not read as equal; they go to standard error when the request ends instead.
  return what + ": " + url;
}

// One request on a thread of its own. It reads only its own copies of the component's
// settings; it reaches the component only through the synchronous progress call and the
// queued completion, and both stop once the component has detached it.
class THTTPGetThread {
 public:
  struct TRequest {
    std::string AcceptTypes, Agent, URL, FileName, UserName, Password, PostQuery, Referer;
    bool BinaryData = false;
    bool UseCache = false;
    bool FToFile = false;
    fs::path Target, Part;  // file requests: the file-system target and its ".part"
    TOnProgressEvent OnProgress;
    std::int64_t MaxSize = 0;
    long ConnectTimeout = 0;
    long LowSpeedTime = 0;
  };

  THTTPGetThread(THTTPGet* Owner, TRequest Request) : FRequest(std::move(Request)), FOwner(Owner) {}
  ~THTTPGetThread() { Join(); }
  THTTPGetThread(const THTTPGetThread&) = delete;
  THTTPGetThread& operator=(const THTTPGetThread&) = delete;

  void Run();
  // The stop flag; also cuts the connection so that a stalled read ends at once.
  void Terminate();
  bool Terminated() const { return FTerminated.load(); }
  // The component is going away: nothing more may reach it, and a progress call waiting
  // for it is released.
  void Detach();
  void Join();

  const TRequest FRequest;

  // The outcome, read by the component once the thread has ended.
  bool FSuccess = false;
  std::int64_t TotalSize = 0;
  std::int64_t Readed = 0;
  std::string FResult;
  long FStatus = 0;
  std::string FError;
  THTTPFailKind FKind = THTTPFailKind::None;

 private:
  void Fail(THTTPFailKind kind, std::string text) {
    FKind = kind;
    FError = std::move(text);
  }
  void Execute();
  void Transfer(const std::string& url);
  bool Prepare();
  std::size_t Write(const char* data, std::size_t size);
  void DoProgress();
  void PostDone();
  void CloseFile();

  static std::size_t WriteCallback(char* data, std::size_t size, std::size_t count, void* self);
  static int XferInfoCallback(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
  static curl_socket_t OpenSocketCallback(void* self, curlsocktype purpose, curl_sockaddr* address);
  static int CloseSocketCallback(void* self, curl_socket_t socket);

  std::atomic<bool> FTerminated{false};

  std::mutex FMutex;
  std::condition_variable FWake;
  THTTPGet* FOwner;                   // guarded by FMutex; nullptr once detached
  std::set<curl_socket_t> FSockets;   // guarded by FMutex
  std::uint64_t FProgressPosted = 0;  // guarded by FMutex
  std::uint64_t FProgressHandled = 0; // guarded by FMutex

  std::thread FThread;

  // Worker-only state of the transfer.
  CURL* FCurl = nullptr;
  bool FPrepared = false;
  std::FILE* FFile = nullptr;
};

void THTTPGetThread::Run() {
  try {
    FThread = std::thread([this] {
      try {
        Execute();
      } catch (...) {
        FSuccess = false;
        Fail(THTTPFailKind::Other, "internal error");
        CloseFile();
      }
      PostDone();
    });
  } catch (const std::system_error&) {
    // No thread: the request still ends the usual way, through a queued completion.
    Fail(THTTPFailKind::Other, "cannot start a thread");
    PostDone();
  }
}

void THTTPGetThread::Terminate() {
  FTerminated = true;
  std::lock_guard lock(FMutex);
  // Sockets are closed only under the same lock (CloseSocketCallback), so none of these
  // numbers can have been reused for another file meanwhile.
  for (const curl_socket_t s : FSockets) ::shutdown(s, SHUT_RDWR);
}

void THTTPGetThread::Detach() {
  std::lock_guard lock(FMutex);
  FOwner = nullptr;
  FWake.notify_all();
}

void THTTPGetThread::Join() {
  if (FThread.joinable() && FThread.get_id() != std::this_thread::get_id()) FThread.join();
}

void THTTPGetThread::PostDone() {
  std::lock_guard lock(FMutex);
  if (!FOwner) return;
  // Queued on the component: dropped by Qt if the component is destroyed before it runs.
  QMetaObject::invokeMethod(
      FOwner, [owner = FOwner, worker = this] { owner->ThreadDone(worker); }, Qt::QueuedConnection);
}

void THTTPGetThread::Execute() {
  const std::optional<std::string> url = RequestURL(FRequest.URL);
  if (url && IsPlaceholderURL(*url)) {
    Fail(THTTPFailKind::Placeholder, "an example address, never asked for");
  } else if (!url) {
    Fail(THTTPFailKind::Address, "not an http or https address");
  } else if (HasLineBreak(FRequest.AcceptTypes) || HasLineBreak(FRequest.Agent) || HasLineBreak(FRequest.Referer)) {
    Fail(THTTPFailKind::Address, "line break in a header value");
  } else if (FRequest.FToFile && FRequest.Target.empty()) {
    Fail(THTTPFailKind::File, "no target file");
  } else if (!gCurlReady) {
    Fail(THTTPFailKind::Other, gCurlError);
  } else if (!Terminated()) {
    Transfer(*url);
  }
  CloseFile();
  if (Terminated()) {
    FSuccess = false;
    Fail(THTTPFailKind::Stopped, "stopped");
  }
  if (!FSuccess && FRequest.FToFile && !FRequest.Part.empty()) {
    std::error_code ec;
    fs::remove(FRequest.Part, ec);
  }
}

void THTTPGetThread::Transfer(const std::string& url) {
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(gCurl.easy_init(), gCurl.easy_cleanup);
  if (!curl) {
    Fail(THTTPFailKind::Other, "transfer library failed");
    return;
  }
  FCurl = curl.get();
  struct TForget {
    CURL*& handle;
    ~TForget() { handle = nullptr; }
  } forget{FCurl};
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, gCurl.slist_free_all);
  bool headersOk = true;
  auto addHeader = [&](const std::string& line) {
    curl_slist* next = gCurl.slist_append(headers.get(), line.c_str());
    if (!next) {
      headersOk = false;
      return;
    }
    (void)headers.release();
    headers.reset(next);
  };
  // An empty value removes the library's own default Accept header.
  addHeader(FRequest.AcceptTypes.empty() ? "Accept:" : "Accept: " + FRequest.AcceptTypes);
  if (!FRequest.UseCache) {
    addHeader("Pragma: no-cache");
    addHeader("Cache-Control: no-cache");
  }
  if (!FRequest.PostQuery.empty()) addHeader("Content-Type: application/x-www-form-urlencoded");
  if (!headersOk) {
    Fail(THTTPFailKind::Other, "out of memory");
    return;
  }

  char errorText[CURL_ERROR_SIZE] = {};
  CURL* h = curl.get();
  gCurl.easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
  gCurl.easy_setopt(h, CURLOPT_URL, url.c_str());
  gCurl.easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  gCurl.easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  gCurl.easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  gCurl.easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects);
  gCurl.easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
  gCurl.easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  gCurl.easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  gCurl.easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (FRequest.ConnectTimeout > 0) gCurl.easy_setopt(h, CURLOPT_CONNECTTIMEOUT, FRequest.ConnectTimeout);
  if (FRequest.LowSpeedTime > 0) {
    gCurl.easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    gCurl.easy_setopt(h, CURLOPT_LOW_SPEED_TIME, FRequest.LowSpeedTime);
  }
  if (!FRequest.Agent.empty()) gCurl.easy_setopt(h, CURLOPT_USERAGENT, FRequest.Agent.c_str());
  if (!FRequest.Referer.empty()) gCurl.easy_setopt(h, CURLOPT_REFERER, FRequest.Referer.c_str());
  gCurl.easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  if (!FRequest.UserName.empty() || !FRequest.Password.empty()) {
    // Separate options, so the credentials never become part of an address; the library
    // does not carry them on to another host after a redirect.
    gCurl.easy_setopt(h, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    gCurl.easy_setopt(h, CURLOPT_USERNAME, FRequest.UserName.c_str());
    gCurl.easy_setopt(h, CURLOPT_PASSWORD, FRequest.Password.c_str());
  }
  if (!FRequest.PostQuery.empty()) {
    gCurl.easy_setopt(h, CURLOPT_POST, 1L);
    gCurl.easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(FRequest.PostQuery.size()));
    gCurl.easy_setopt(h, CURLOPT_POSTFIELDS, FRequest.PostQuery.data());
  }
  gCurl.easy_setopt(h, CURLOPT_BUFFERSIZE, kReadChunk);
  gCurl.easy_setopt(h, CURLOPT_WRITEFUNCTION, &THTTPGetThread::WriteCallback);
  gCurl.easy_setopt(h, CURLOPT_WRITEDATA, this);
  gCurl.easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  gCurl.easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &THTTPGetThread::XferInfoCallback);
  gCurl.easy_setopt(h, CURLOPT_XFERINFODATA, this);
  gCurl.easy_setopt(h, CURLOPT_OPENSOCKETFUNCTION, &THTTPGetThread::OpenSocketCallback);
  gCurl.easy_setopt(h, CURLOPT_OPENSOCKETDATA, this);
  gCurl.easy_setopt(h, CURLOPT_CLOSESOCKETFUNCTION, &THTTPGetThread::CloseSocketCallback);
  gCurl.easy_setopt(h, CURLOPT_CLOSESOCKETDATA, this);

  const CURLcode rc = gCurl.easy_perform(h);
  gCurl.easy_getinfo(h, CURLINFO_RESPONSE_CODE, &FStatus);
  // A body-less answer never reached the write callback; it is judged here.
  const bool prepared = FPrepared || (rc == CURLE_OK && Prepare());
  if (!FError.empty()) return;  // our own callbacks ended the transfer and said why
  if (rc != CURLE_OK) {
    Fail(KindOfTransferError(rc), errorText[0] != '\0' ? std::string(errorText) : std::string(gCurl.easy_strerror(rc)));
    return;
  }
  if (!prepared) return;
  if (FRequest.FToFile) {
    // Without a Content-Length only an empty body matches the expected size.
    FSuccess = Readed == TotalSize;
    if (!FSuccess) Fail(THTTPFailKind::Incomplete, "received size differs from Content-Length");
  } else {
    FSuccess = Readed > 0;
    if (!FSuccess) Fail(THTTPFailKind::Empty, "empty response");
  }
}

bool THTTPGetThread::Prepare() {
  long status = 0;
  gCurl.easy_getinfo(FCurl, CURLINFO_RESPONSE_CODE, &status);
  FStatus = status;
  if (status < 200 || status > 299) {
    Fail(THTTPFailKind::Status, "HTTP status " + std::to_string(status));
    return false;
  }
  curl_off_t length = -1;
  gCurl.easy_getinfo(FCurl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  if (length < 0 && FRequest.BinaryData) {
    Fail(THTTPFailKind::NoLength, "no Content-Length");
    return false;
  }
  if (length > FRequest.MaxSize) {
    Fail(THTTPFailKind::TooLarge, "response larger than the limit");
    return false;
  }
  TotalSize = std::max<std::int64_t>(length, 0);
  Readed = 0;
  if (FRequest.FToFile) {
    FFile = CreatePartFile(FRequest.Part);
    if (!FFile) {
      Fail(THTTPFailKind::File, "cannot create the file");
      return false;
    }
  } else {
    FResult.clear();
  }
  FPrepared = true;
  return true;
}

std::size_t THTTPGetThread::Write(const char* data, std::size_t size) {
  if (Terminated()) return 0;
  if (!FPrepared && !Prepare()) return 0;
  if (static_cast<std::int64_t>(size) > FRequest.MaxSize - Readed) {
    Fail(THTTPFailKind::TooLarge, "response larger than the limit");
    return 0;
  }
  if (FFile) {
    if (std::fwrite(data, 1, size, FFile) != size) {
      Fail(THTTPFailKind::File, "cannot write the file");
      return 0;
    }
  } else {
    FResult.append(data, size);
  }
  Readed += static_cast<std::int64_t>(size);
  if (FRequest.OnProgress) DoProgress();
  return size;
}

void THTTPGetThread::CloseFile() {
  if (!FFile) return;
  if (std::fclose(FFile) != 0 && FSuccess) {
    FSuccess = false;
    Fail(THTTPFailKind::File, "cannot write the file");
  }
  FFile = nullptr;
}

void THTTPGetThread::DoProgress() {
  std::unique_lock lock(FMutex);
  if (!FOwner) return;
  const std::uint64_t seq = ++FProgressPosted;
  const std::int64_t total = TotalSize;
  const std::int64_t readed = Readed;
  QMetaObject::invokeMethod(
      FOwner,
      [this, owner = FOwner, seq, total, readed] {
        // A copy: the handler may destroy the component, and this worker with it.
        const TOnProgressEvent handler = FRequest.OnProgress;
        const QPointer<THTTPGet> alive(owner);
        handler(this, total, readed);
        if (!alive) return;
        std::lock_guard done(FMutex);
        FProgressHandled = seq;
        FWake.notify_all();
      },
      Qt::QueuedConnection);
  // Released by the handler having run, or by the component going away (whose destructor
  // waits for this thread, so it must never wait on the UI thread itself).
  FWake.wait(lock, [&] { return FProgressHandled >= seq || !FOwner; });
}

std::size_t THTTPGetThread::WriteCallback(char* data, std::size_t size, std::size_t count, void* self) {
  return static_cast<THTTPGetThread*>(self)->Write(data, size * count);
}

int THTTPGetThread::XferInfoCallback(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<THTTPGetThread*>(self)->Terminated() ? 1 : 0;
}

curl_socket_t THTTPGetThread::OpenSocketCallback(void* self, curlsocktype, curl_sockaddr* address) {
  auto* worker = static_cast<THTTPGetThread*>(self);
  std::lock_guard lock(worker->FMutex);
  if (worker->Terminated()) return CURL_SOCKET_BAD;
  const curl_socket_t s = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
  if (s != CURL_SOCKET_BAD) worker->FSockets.insert(s);
  return s;
}

int THTTPGetThread::CloseSocketCallback(void* self, curl_socket_t socket) {
  auto* worker = static_cast<THTTPGetThread*>(self);
  std::lock_guard lock(worker->FMutex);
  worker->FSockets.erase(socket);
  return ::close(socket);
}

THTTPGet::THTTPGet(QObject* Owner) : QObject(Owner) {}

THTTPGet::~THTTPGet() {
  if (!FThread) return;
  FThread->Terminate();
  FThread->Detach();
  FThread->Join();
  if (FThread->FRequest.FToFile && !FThread->FRequest.Part.empty()) {
    std::error_code ec;
    fs::remove(FThread->FRequest.Part, ec);
  }
  FThread.reset();
}

void THTTPGet::GetFile() { Start(true); }

void THTTPGet::GetString() { Start(false); }

void THTTPGet::Stop() {
  if (FThread) FThread->Terminate();
}

void THTTPGet::Start(bool ToFile) {
  if (FThread) return;
  InitCurl();
  THTTPGetThread::TRequest r;
  r.AcceptTypes = AcceptTypes;
  r.Agent = Agent;
  r.URL = URL;
  r.FileName = FileName;
  r.UserName = UserName;
  r.Password = Password;
  r.PostQuery = PostQuery;
  r.Referer = Referer;
  r.BinaryData = BinaryData;
  r.UseCache = UseCache;
  r.FToFile = ToFile;
  r.OnProgress = OnProgress;
  r.MaxSize = MaxSize;
  r.ConnectTimeout = ConnectTimeout;
  r.LowSpeedTime = LowSpeedTime;
  if (ToFile && !FileName.empty()) {
    r.Target = plat::ToFsPath(FileName);
    r.Part = r.Target;
    r.Part += ".part";
  }
  FThread = std::make_unique<THTTPGetThread>(this, std::move(r));
  FThread->Run();

  if (WaitThread) {
    const QPointer<THTTPGet> self(this);
    while (self && self->FThread) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

void THTTPGet::ThreadDone(THTTPGetThread* Worker) {
  if (!FThread || FThread.get() != Worker) return;
  Worker->Join();
  bool ok = Worker->FSuccess && !Worker->Terminated();
  FLastFailure = THTTPFailure{};
  FLastFailure.Status = static_cast<int>(Worker->FStatus);
  FLastFailure.URL = Worker->FRequest.URL;
  if (!ok) {
    FLastFailure.Kind = Worker->Terminated() ? THTTPFailKind::Stopped
                        : Worker->FKind == THTTPFailKind::None ? THTTPFailKind::Other
                                                                : Worker->FKind;
    FLastFailure.Detail = Worker->Terminated() ? std::string("stopped") : Worker->FError;
  }
  const bool toFile = Worker->FRequest.FToFile;
  const std::string fileName = Worker->FRequest.FileName;
  const std::int64_t readed = Worker->Readed;
  const std::string result = std::move(Worker->FResult);
  if (toFile && !Worker->FRequest.Part.empty()) {
    std::error_code ec;
    if (ok) {
      fs::rename(Worker->FRequest.Part, Worker->FRequest.Target, ec);
      if (ec) {
        ok = false;
        FLastFailure.Kind = THTTPFailKind::File;
        FLastFailure.Detail = "cannot replace the target file";
      }
    }
    if (!ok) fs::remove(Worker->FRequest.Part, ec);
  }

  if (!ok && FLastFailure.Kind != THTTPFailKind::Stopped && !FLastFailure.Detail.empty())
    qWarning("download of %s failed: %s", plat::Cp1251ToUtf8(URLWithoutCredentials(FLastFailure.URL)).c_str(),
             FLastFailure.Detail.c_str());

  // Handlers are copied first: one may destroy this component (and its handlers) or start
  // a nested event loop.
  const QPointer<THTTPGet> self(this);
  if (ok && toFile) {
    const TOnDoneFileEvent handler = OnDoneFile;
    if (handler) handler(this, fileName, readed);
  } else if (ok) {
    const TOnDoneStringEvent handler = OnDoneString;
    if (handler) handler(this, result);
  } else {
    const TOnErrorEvent handler = OnError;
    if (handler) handler(this);
  }
  if (!self) return;
  FThread.reset();
}
