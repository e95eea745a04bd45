// HTTP requests: one GET or simple POST at a time per request object, run by libcurl on a worker
// thread and completed on the main thread (through the main-thread dispatcher).
//   auto req = HttpRequest::Get(url); req->timeout = 5; co_await req->Send();
//   if (req->result() != HttpResult::Success) ...
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class AsyncOperation;

enum class HttpResult {
  InProgress,       // not sent yet, or no answer yet
  Success,          // an answer with a status below 400
  ConnectionError,  // no connection (refused, unknown host, bad address) or the transfer broke
  ProtocolError,    // an answer with a status of 400 or more
  Timeout,          // the time limit passed
  Aborted,          // Abort() was called
};
const char* HttpResultName(HttpResult r);

// True for the addresses requests are sent to: "http://" or "https://" (in any case) and a host.
bool IsWebAddress(const std::string& url);

namespace detail {
struct HttpJob;
}

class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
 public:
  static std::shared_ptr<HttpRequest> Get(std::string url);
  static std::shared_ptr<HttpRequest> Post(std::string url, std::string body,
                                           std::string contentType = "application/x-www-form-urlencoded");
  HttpRequest(std::string method, std::string url);
  ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  // Read when the request is sent.
  std::string url;
  std::string method;  // "GET" or "POST"
  std::string body;
  std::string contentType;
  int timeout = 0;  // seconds for the whole request [>= 0]; 0: no limit beyond a 30 s connect limit
  // Bytes of the (unpacked) answer kept; the transfer stops there, the status still counts and
  // truncated() says so. [Limit: >= 0; 0 keeps only the status]
  size_t maxResponseBytes = kDefaultMaxResponseBytes;
  static constexpr size_t kDefaultMaxResponseBytes = 8u << 20;
  void SetRequestHeader(const std::string& name, const std::string& value);

  // Starts the request; the operation is done on the main thread in a later frame (a routine
  // can co_await it). Dropping the last reference to the request before then cancels it quietly.
  std::shared_ptr<AsyncOperation> Send();
  // The same with a callback on the main thread; the request keeps itself alive until then.
  // With an owner, the callback is skipped once the owner is destroyed.
  void Send(std::function<void(HttpRequest&)> onDone, Object* owner = nullptr);
  // Ends a running request at once with HttpResult::Aborted.
  void Abort();

  bool isDone() const { return done_; }
  HttpResult result() const { return result_; }
  bool failed() const { return done_ && result_ != HttpResult::Success; }
  long responseCode() const { return responseCode_; }
  const std::string& text() const { return text_; }
  bool truncated() const { return truncated_; }
  const std::string& error() const { return error_; }
  std::shared_ptr<AsyncOperation> operation() const { return op_; }

 private:
  void Start(std::function<void(HttpRequest&)> onDone, Object* owner);
  void Finish(HttpResult result, long code, std::string text, std::string error);

  std::vector<std::pair<std::string, std::string>> headers_;
  std::shared_ptr<detail::HttpJob> job_;
  std::shared_ptr<AsyncOperation> op_;
  std::function<void(HttpRequest&)> onDone_;
  Ref<Object> owner_;
  bool sent_ = false;
  bool done_ = false;
  HttpResult result_ = HttpResult::InProgress;
  long responseCode_ = 0;
  std::string text_;
  bool truncated_ = false;
  std::string error_;
};

// The per-engine worker: one thread driving every running transfer through a curl multi handle.
// Destroyed with the engine: running transfers are dropped without callbacks.
class HttpClient {
 public:
  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  void Submit(std::shared_ptr<detail::HttpJob> job);
  // Process-wide: while offline every request fails at the next frame without touching the
  // network, so headless replays stay the same run after run.
  static void SetOffline(bool offline);
  static bool offline();
  // Completions posted by this client run only while it lives (checked on the main thread).
  std::shared_ptr<bool> aliveToken() const { return alive_; }
  size_t running() const;

 private:
  struct Worker;
  std::unique_ptr<Worker> worker_;
  std::shared_ptr<bool> alive_;
};

}  // namespace engine
