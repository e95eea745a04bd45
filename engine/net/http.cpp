// HTTP over libcurl: request objects on the main thread, transfers on one worker thread with a
// multi handle, results handed back through the main-thread dispatcher.
#include "engine/net/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/core/dispatcher.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {

namespace detail {
// What the worker needs of one request, and what it hands back. Settings are written on the main
// thread before the job is submitted; results by the worker before the completion is posted.
struct HttpJob {
  std::string method, url, body, contentType;
  std::vector<std::pair<std::string, std::string>> headers;
  long timeoutMs = 0;
  size_t maxBytes = 0;
  // The only field that the main thread changes while the worker may be running the transfer,
  // hence atomic. Setting it does not wake the worker.
  std::atomic<bool> cancel{false};
  bool truncated = false;  // the answer passed maxBytes and the rest was not read

  HttpResult result = HttpResult::InProgress;
  long code = 0;
  std::string text, error, statusLine;
  // libcurl writes here through a raw pointer, so the job must outlive its easy handle; the entry
  // in `active` sees to that.
  char errbuf[CURL_ERROR_SIZE] = {0};
  curl_slist* headerList = nullptr;

  // Made, run and destroyed on the main thread only.
  std::function<void(HttpJob&)> deliver;
};
}  // namespace detail

using detail::HttpJob;

namespace {
// Without a total limit a connection attempt still gives up after this long.
constexpr long kConnectLimitMs = 30000;

// Callable from either thread, since `deliver` is touched only inside the posted function. Moving
// it out and clearing it means it runs at most once, and breaks the cycle request, job, deliver,
// request that the callback form creates. If Finish has already taken it, as after Abort, nothing
// runs.
void PostCompletion(std::shared_ptr<HttpJob> job) {
  MainThreadDispatcher::Post([job] {
    auto deliver = std::move(job->deliver);
    job->deliver = nullptr;
    if (deliver) deliver(*job);
  });
}

// The answer as it arrives, unpacked: past the limit the transfer stops, so neither a huge answer
// nor a small packed one that unpacks to gigabytes is held in memory.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* job = static_cast<HttpJob*>(user);
  const size_t n = size * count;
  // The text never grows past maxBytes. With a limit of 10 and 8 bytes held, a chunk of 4 adds 2
  // and stops the transfer; a chunk of 2 fits exactly and does not count as truncated.
  if (job->text.size() + n > job->maxBytes) {
    job->text.append(data, job->maxBytes - job->text.size());
    job->truncated = true;
    return 0;  // ends the transfer with CURLE_WRITE_ERROR
  }
  job->text.append(data, n);
  return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  std::string line(data, size * count);
  if (line.rfind("HTTP/", 0) == 0) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.pop_back();
    static_cast<HttpJob*>(user)->statusLine = line;  // the last one wins after redirects
  }
  // The full size must be returned even for lines that are ignored, as libcurl ends the transfer
  // on any other count.
  return size * count;
}

}  // namespace

bool IsWebAddress(const std::string& url) {
  std::string lower = url.substr(0, 8);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  size_t host = lower.rfind("http://", 0) == 0 ? 7 : lower.rfind("https://", 0) == 0 ? 8 : 0;
  return host > 0 && url.size() > host && url[host] != '/';
}

const char* HttpResultName(HttpResult r) {
  switch (r) {
    case HttpResult::InProgress: return "InProgress";
    case HttpResult::Success: return "Success";
    case HttpResult::ConnectionError: return "ConnectionError";
    case HttpResult::ProtocolError: return "ProtocolError";
    case HttpResult::Timeout: return "Timeout";
    case HttpResult::Aborted: return "Aborted";
  }
  return "?";
}

// ---------------------------------------------------------------- the worker

struct HttpClient::Worker {
  CURLM* multi = nullptr;
  std::thread thread;
  std::mutex mutex;
  std::vector<std::shared_ptr<HttpJob>> incoming;  // under the mutex
  bool stop = false;                               // under the mutex
  std::unordered_map<CURL*, std::shared_ptr<HttpJob>> active;  // worker thread only
  // Jobs submitted and not yet finished, queued ones included. Atomic because the main thread
  // reads it while the worker lowers it.
  std::atomic<size_t> count{0};

  void Run() {
    for (;;) {
      std::vector<std::shared_ptr<HttpJob>> adds;
      {
        std::lock_guard<std::mutex> l(mutex);
        // Checked before the swap, so jobs not yet taken stay in `incoming` for the destructor to
        // drop.
        if (stop) break;
        adds.swap(incoming);
      }
      // Begin runs outside the lock, so Submit on the main thread waits only for the swap.
      for (auto& j : adds) Begin(std::move(j));
      for (auto it = active.begin(); it != active.end();) {
        if (!it->second->cancel.load()) { ++it; continue; }
        // This copy keeps the job alive past the erase, and Release needs the handle and the job
        // before the entry goes.
        std::shared_ptr<HttpJob> job = it->second;
        Release(it->first, *job);
        it = active.erase(it);
        --count;
        PostCompletion(std::move(job));  // nothing to report; the completion is dropped on the main thread
      }
      int runningHandles = 0;
      curl_multi_perform(multi, &runningHandles);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        // Handle and code are copied out first, because the message is no longer valid once End
        // removes and cleans up the handle.
        CURLcode rc = msg->data.result;
        End(easy, rc);
      }
      // Sleeps until there is socket activity, a wakeup from Submit or the destructor, or 50 ms
      // have passed. The 50 ms also bounds how long a cancel flag goes unnoticed here.
      curl_multi_poll(multi, nullptr, 0, 50, nullptr);
    }
  }

  void Begin(std::shared_ptr<HttpJob> job) {
    // Cancelled while still queued: no handle was made, so there is nothing to release, but the
    // count must still drop.
    if (job->cancel.load()) { --count; PostCompletion(std::move(job)); return; }
    CURL* e = curl_easy_init();
    if (!e) {
      job->result = HttpResult::ConnectionError;
      job->error = "Could not create a transfer";
      --count;
      PostCompletion(std::move(job));
      return;
    }
    curl_easy_setopt(e, CURLOPT_URL, job->url.c_str());
    // Keeps libcurl from using signals for timeouts, which do not work well with several threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 32L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                     job->timeoutMs > 0 ? std::min(job->timeoutMs, kConnectLimitMs) : kConnectLimitMs);
    // 0 means no total limit. A job of 5000 ms gets 5000 for both limits; one of 60000 ms gets
    // 30000 to connect and 60000 in all; one of 0 keeps only the 30000 to connect.
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, job->timeoutMs);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, job.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, job.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, job->errbuf);
    if (job->method == "POST") {
      curl_easy_setopt(e, CURLOPT_POST, 1L);
      // libcurl keeps this pointer and does not copy the body, so job->body must stay unchanged
      // until Release. The explicit size lets a body contain zero bytes.
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, job->body.data());
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job->body.size()));
      if (!job->contentType.empty())
        job->headerList = curl_slist_append(job->headerList, ("Content-Type: " + job->contentType).c_str());
    }
    for (auto& [name, value] : job->headers)
      job->headerList = curl_slist_append(job->headerList, (name + ": " + value).c_str());
    // The list is not copied either; it is freed in Release, after the handle that uses it.
    if (job->headerList) curl_easy_setopt(e, CURLOPT_HTTPHEADER, job->headerList);
    curl_multi_add_handle(multi, e);
    // Only the shared_ptr moves, not the job, so the raw pointers given to libcurl above stay
    // valid.
    active.emplace(e, std::move(job));
  }

  void End(CURL* e, CURLcode rc) {
    auto it = active.find(e);
    if (it == active.end()) return;
    std::shared_ptr<HttpJob> job = it->second;
    active.erase(it);
    long status = 0;
    // Must be read before Release destroys the handle. It stays 0 when no answer came.
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    job->code = status;
    // An answer cut at the caller's limit is still an answer: its status holds.
    if (rc == CURLE_WRITE_ERROR && job->truncated && status > 0) rc = CURLE_OK;
    switch (rc) {
      case CURLE_OK:
        // The transfer itself worked, so the status decides: 404 is a ProtocolError with the
        // server's status line as its text, while 200 or 304 is a Success. A truncated 404 lands
        // here too.
        if (status >= 400) {
          job->result = HttpResult::ProtocolError;
          job->error = job->statusLine.empty() ? "HTTP/1.1 " + std::to_string(status) : job->statusLine;
        } else {
          job->result = HttpResult::Success;
        }
        break;
      case CURLE_OPERATION_TIMEDOUT:
        job->result = HttpResult::Timeout;
        job->error = "Request timeout";
        break;
      case CURLE_COULDNT_RESOLVE_HOST:
      case CURLE_COULDNT_RESOLVE_PROXY:
        job->result = HttpResult::ConnectionError;
        job->error = "Cannot resolve destination host";
        break;
      case CURLE_COULDNT_CONNECT:
        job->result = HttpResult::ConnectionError;
        job->error = "Cannot connect to destination host";
        break;
      default:
        job->result = HttpResult::ConnectionError;
        job->error = job->errbuf[0] ? std::string(job->errbuf) : std::string(curl_easy_strerror(rc));
        break;
    }
    Release(e, *job);
    // Lowered before posting, so running() no longer counts this job when its callback runs.
    --count;
    PostCompletion(std::move(job));
  }

  void Release(CURL* e, HttpJob& job) {
    // The handle must leave the multi handle before it is cleaned up, and the header list goes
    // last because the handle points to it.
    curl_multi_remove_handle(multi, e);
    curl_easy_cleanup(e);
    if (job.headerList) {
      curl_slist_free_all(job.headerList);
      job.headerList = nullptr;
    }
  }
};

HttpClient::HttpClient() : worker_(std::make_unique<Worker>()), alive_(std::make_shared<bool>(true)) {
  static std::once_flag once;
  // Global setup happens once per process, however many clients are made, and before the first
  // multi handle.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  worker_->multi = curl_multi_init();
  worker_->thread = std::thread([w = worker_.get()] { w->Run(); });
}

HttpClient::~HttpClient() {
  *alive_ = false;
  {
    std::lock_guard<std::mutex> l(worker_->mutex);
    worker_->stop = true;
  }
  curl_multi_wakeup(worker_->multi);
  // After the join no other thread uses `active` or `incoming`, so both are read below without the
  // lock.
  worker_->thread.join();
  // Transfers still running are dropped; their completions (and what they hold) go here, on the
  // main thread.
  for (auto& [easy, job] : worker_->active) {
    worker_->Release(easy, *job);
    // Destroyed at the end of this loop step without being called, so the request's callback does
    // not run. The job is still held by `active` if this frees the request and its destructor sets
    // the cancel flag.
    auto drop = std::move(job->deliver);
  }
  for (auto& job : worker_->incoming) auto drop = std::move(job->deliver);
  worker_->active.clear();
  worker_->incoming.clear();
  curl_multi_cleanup(worker_->multi);
}

void HttpClient::Submit(std::shared_ptr<HttpJob> job) {
  // Raised before the job is visible to the worker; otherwise a quick finish could lower the count
  // below zero and wrap it.
  ++worker_->count;
  {
    std::lock_guard<std::mutex> l(worker_->mutex);
    worker_->incoming.push_back(std::move(job));
  }
  curl_multi_wakeup(worker_->multi);
}

size_t HttpClient::running() const { return worker_->count.load(); }

// ---------------------------------------------------------------- requests

std::shared_ptr<HttpRequest> HttpRequest::Get(std::string url) {
  return std::make_shared<HttpRequest>("GET", std::move(url));
}

std::shared_ptr<HttpRequest> HttpRequest::Post(std::string url, std::string body, std::string contentType) {
  auto r = std::make_shared<HttpRequest>("POST", std::move(url));
  r->body = std::move(body);
  r->contentType = std::move(contentType);
  return r;
}

HttpRequest::HttpRequest(std::string m, std::string u) : url(std::move(u)), method(std::move(m)) {}

HttpRequest::~HttpRequest() {
  // The worker finds the flag and ends the transfer; the completion it posts then finds the weak
  // pointer expired.
  if (job_ && !done_) job_->cancel.store(true);
}

void HttpRequest::SetRequestHeader(const std::string& name, const std::string& value) {
  // A colon in the name or a line break in either part would change how the header block is read,
  // so the header is refused whole.
  bool bad = name.empty() || name.find_first_of(":\r\n") != std::string::npos ||
             value.find_first_of("\r\n") != std::string::npos;
  if (bad) {
    Debug::Errorf("HttpRequest {}: header '{}' is malformed; not set", url, name);
    return;
  }
  headers_.emplace_back(name, value);
}

std::shared_ptr<AsyncOperation> HttpRequest::Send() {
  Start(nullptr, nullptr);
  // After a second Send, this is still the operation of the first.
  return op_;
}

void HttpRequest::Send(std::function<void(HttpRequest&)> onDone, Object* owner) { Start(std::move(onDone), owner); }

void HttpRequest::Start(std::function<void(HttpRequest&)> onDone, Object* owner) {
  if (sent_) {
    Debug::Errorf("HttpRequest {}: already sent; a request object is sent once", url);
    return;
  }
  sent_ = true;
  op_ = std::make_shared<AsyncOperation>();
  onDone_ = std::move(onDone);
  owner_ = owner;

  // The worker reads these copies, so changing the request's fields or headers after Send does not
  // affect the transfer.
  job_ = std::make_shared<HttpJob>();
  job_->method = method;
  job_->url = url;
  job_->body = body;
  job_->contentType = contentType;
  job_->headers = headers_;
  // Whole seconds to milliseconds: 10 becomes 10000, and zero or less becomes 0, no total limit.
  job_->timeoutMs = timeout > 0 ? static_cast<long>(timeout) * 1000 : 0;
  job_->maxBytes = maxResponseBytes;

  HttpClient& client = Engine::Current().Service<HttpClient>();
  // The request must be owned by a shared_ptr, as Get and Post make it. Otherwise this is empty
  // and the completion is dropped.
  std::weak_ptr<HttpRequest> weak = weak_from_this();
  // With a callback the request keeps itself alive until it has run.
  std::shared_ptr<HttpRequest> keep = onDone_ ? weak.lock() : nullptr;
  job_->deliver = [weak, keep, alive = client.aliveToken()](HttpJob& j) {
    if (!*alive) return;
    auto self = weak.lock();
    if (!self || self->done_) return;
    self->truncated_ = j.truncated;
    self->Finish(j.result, j.code, std::move(j.text), std::move(j.error));
  };

  if (method != "GET" && method != "POST") {
    job_->result = HttpResult::ConnectionError;
    job_->error = "Unsupported method " + method;
    // Refused requests are reported through the same `deliver` and Finish as real transfers, but
    // never reach Submit, so running() does not count them.
    PostCompletion(job_);
    return;
  }
  if (!IsWebAddress(url)) {
    job_->result = HttpResult::ConnectionError;
    job_->error = "Invalid URL (only http and https are supported)";
    PostCompletion(job_);
    return;
  }
  if (HttpClient::offline()) {
    job_->result = HttpResult::ConnectionError;
    job_->error = "The network is off in this run";
    PostCompletion(job_);
    return;
  }
  client.Submit(job_);
}

namespace {
std::atomic<bool> g_offline{false};
}
// Read only in Start, so switching it on does not stop transfers already submitted.
void HttpClient::SetOffline(bool offline) { g_offline = offline; }
bool HttpClient::offline() { return g_offline; }

void HttpRequest::Abort() {
  if (!sent_ || done_) return;
  job_->cancel.store(true);
  // Runs the callback before Abort returns, with the result Aborted. Finish may drop the last
  // reference to this request, so nothing may touch its members afterwards.
  Finish(HttpResult::Aborted, 0, {}, "Request aborted");
}

void HttpRequest::Finish(HttpResult result, long code, std::string text, std::string error) {
  // A completion still waiting in the job holds this request alive (callback form); it is let go
  // last, as this function returns, since it may be the final reference.
  std::function<void(HttpJob&)> pending = std::move(job_->deliver);
  job_->deliver = nullptr;
  // Set before any handler runs, so an Abort from inside one returns at once and a late completion
  // is ignored.
  done_ = true;
  result_ = result;
  responseCode_ = code;
  text_ = std::move(text);
  error_ = std::move(error);
  if (result_ != HttpResult::Success && result_ != HttpResult::Aborted)
    Debug::Errorf("HttpRequest {} {}: {} ({})", method, url, HttpResultName(result_), error_);
  op_->progress = 1.0f;
  op_->isDone = true;
  // Listeners of the operation run before the callback, and find the result, text and error
  // already in place.
  op_->completed.Invoke(*op_);
  auto cb = std::move(onDone_);
  onDone_ = nullptr;
  // Without an assigned owner the callback runs; with one, only while `owner_` still tests true.
  if (cb && (!owner_.assigned() || owner_)) cb(*this);
}

}  // namespace engine
