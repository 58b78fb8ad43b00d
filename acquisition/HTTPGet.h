#pragma once
// THTTPGet fetches one URL on a worker thread, into a file (GetFile) or into a text
// (GetString), and reports progress and the outcome on the UI thread it lives on.
//
// Texts are Windows-1251 bytes, like everywhere outside the widgets; the received body is
// handed over byte for byte. Set the properties, assign the events, then call GetFile or
// GetString. Each event is a plain std::function, raised only when assigned:
//
//   HTML->Agent = "Quarvel Vidorra";
//   HTML->OnDoneString = [this](THTTPGet*, const std::string& Result) { HTMLDoneString(Result); };
//   HTML->OnError = [this](THTTPGet*) { HTMLError(); };
//   HTML->URL = Url;
//   HTML->GetString();
//
// Transport rules: http and https only (redirects too, certificates verified), a port may
// follow the host; the system proxy is taken from the http_proxy / https_proxy / no_proxy
// environment variables; a status outside 2xx, a time-out, a body larger than MaxSize or a
// body shorter than its Content-Length is a failure. A file is written to FileName + ".part"
// and replaces FileName only when the request succeeded, so a failed request leaves the
// target as it was. The user name and password go to the server as HTTP credentials, never
// into the URL.
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class THTTPGet;
class THTTPGetThread;

// Sender is the worker, not the component; TotalSize is the Content-Length (0 without one).
using TOnProgressEvent = std::function<void(THTTPGetThread* Sender, std::int64_t TotalSize, std::int64_t Readed)>;
using TOnDoneFileEvent = std::function<void(THTTPGet* Sender, const std::string& FileName, std::int64_t FileSize)>;
using TOnDoneStringEvent = std::function<void(THTTPGet* Sender, const std::string& Result)>;
using TOnErrorEvent = std::function<void(THTTPGet* Sender)>;

struct TURLParts {
  std::string Host;  // may carry ":port"
  std::string Path;  // from the first "/" on, query included; empty when the URL has no "/"
};
// A leading "http://" (any letter case) dropped, then split at the first "/".
TURLParts SplitURL(std::string_view URL);

// The address handed to the transfer: "http://" or "https://", host, path ("/" when the URL
// has none). Nothing for a URL of another scheme ("ftp://...", "file:...") or without a host.
// What a browser would not send as it stands is percent-encoded byte by byte: blanks,
// control characters, bytes above 127, '"', '<', '>' and, before the query, '`', '{', '}'.
// Escapes already in the URL stay as they are.
std::optional<std::string> RequestURL(std::string_view URL);

// A file name on a server as the path of an address: "\" taken as "/" as a browser does,
// Windows-1251 letters as their UTF-8 bytes, and every byte that is not allowed in a path,
// or would end it ('?', '#'), percent-encoded. "/" and escapes already made ("%20") stay; a
// "%" that starts none becomes "%25".
std::string EncodeURLPath(std::string_view Name);

// The address as it may be shown or logged: without a user name or password before its host.
std::string URLWithoutCredentials(std::string_view URL);

// Whether the URL's host is one of the names kept for examples (example.org, .com, .net and
// their sub-domains): an address nobody has filled in yet, never asked for.
bool IsPlaceholderURL(std::string_view URL);

// Why a request failed, as far as the transfer tells.
enum class THTTPFailKind {
  None,
  Address,      // not an http(s) address, or a header that cannot be sent
  Placeholder,  // an example.org address (IsPlaceholderURL)
  Resolve,      // the host name is unknown
  Connect,      // the server could not be reached
  TimedOut,     // the server did not answer in time
  Broken,       // the connection broke off or the server sent nothing
  Status,       // an HTTP status outside 2xx
  NoLength,     // BinaryData and no Content-Length
  TooLarge,     // a body larger than MaxSize
  Incomplete,   // fewer bytes than the Content-Length said
  Empty,        // a text request that received nothing
  File,         // the target file could not be made or written
  Stopped,
  Other,
};

struct THTTPFailure {
  THTTPFailKind Kind = THTTPFailKind::None;
  int Status = 0;      // the HTTP status of the final response; 0 when none came
  std::string URL;     // the address as the request was given it
  std::string Detail;  // the transfer library's own words (English), for standard error
};

// The failure in a few words for the user (Windows-1251), naming the address without any
// user name or password in it: "нет соединения с сервером: http://host:81/page". Equal
// failures give equal texts; the library's own words (Detail) go only to standard error.
std::string DescribeHTTPFailure(const THTTPFailure& Failure);

class THTTPGet : public QObject {
  Q_OBJECT

 public:
  explicit THTTPGet(QObject* Owner = nullptr);
  // Stops a running request and waits for its worker, which then calls nothing of this
  // component; its ".part" file is removed. A stalled connection is cut at once; only a
  // host name lookup under way is waited for.
  ~THTTPGet() override;
  THTTPGet(const THTTPGet&) = delete;
  THTTPGet& operator=(const THTTPGet&) = delete;

  std::string AcceptTypes = "*/*";   // the Accept header; empty: none
  std::string Agent = "Quarvel HTMLGet";  // the User-Agent header; empty: none
  bool BinaryData = false;           // a response without Content-Length fails
  std::string URL;
  bool UseCache = false;             // false: caches on the way are told not to answer
  std::string FileName;              // target of GetFile
  std::string UserName;              // credentials, sent only when one of them is set
  std::string Password;
  std::string PostQuery;             // non-empty: a POST with this form-encoded body
  std::string Referer;               // empty: none
  bool WaitThread = false;           // GetFile/GetString return only when the request ended

  TOnProgressEvent OnProgress;       // after each chunk; the worker waits for the handler
  TOnDoneFileEvent OnDoneFile;
  TOnDoneStringEvent OnDoneString;
  TOnErrorEvent OnError;             // failed or stopped

  // Limits, copied at the start of a request like the properties above.
  std::int64_t MaxSize = std::int64_t{64} << 20;  // bytes; a larger body fails
  long ConnectTimeout = 30;          // seconds to connect
  long LowSpeedTime = 60;            // seconds without a single byte received

  // Start a request; while one runs they do nothing and raise no event. The component is
  // idle again only after the outcome event's handler has returned, so a request started
  // from inside OnDoneFile, OnDoneString or OnError is ignored too.
  void GetFile();
  void GetString();
  // Ends the running request as failed: it ends through OnError. Nothing when idle.
  void Stop();

  // A request runs (its outcome event has not been raised yet).
  bool Running() const { return FThread != nullptr; }
  // Of the last request that ended: the HTTP status of the final response (0 when none
  // came) and a short reason when it failed, for diagnostics; valid inside OnError too.
  int LastStatus() const { return FLastFailure.Status; }
  const std::string& LastError() const { return FLastFailure.Detail; }
  // The same, with the kind of failure and the address; Kind None after a success.
  const THTTPFailure& LastFailure() const { return FLastFailure; }

 private:
  void Start(bool ToFile);
  void ThreadDone(THTTPGetThread* Worker);
  friend class THTTPGetThread;

  std::unique_ptr<THTTPGetThread> FThread;
  THTTPFailure FLastFailure;
};
