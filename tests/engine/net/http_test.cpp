// HTTP requests against a tiny server on 127.0.0.1 that each test starts itself.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "engine/core/dispatcher.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/net/http.h"

using namespace engine;

namespace {
// Answers every connection with one canned response, or holds connections open: for ever
// (silent) or until Release().
class TestServer {
 public:
  enum class Mode { Answer, Silent, Held };

  explicit TestServer(std::string response, Mode mode = Mode::Answer) : response_(std::move(response)), mode_(mode) {
    listen_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(listen_, 8);
    socklen_t len = sizeof a;
    getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Loop(); });
  }
  ~TestServer() {
    stop_ = true;
    thread_.join();
    for (int fd : held_) close(fd);
    close(listen_);
  }

  std::string url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int connections() const { return connections_.load(); }
  std::string lastRequest() const { std::lock_guard<std::mutex> l(m_); return last_; }
  void Release() { release_ = true; }

 private:
  void Loop() {
    while (!stop_) {
      pollfd p{listen_, POLLIN, 0};
      if (poll(&p, 1, 10) > 0) {
        int fd = accept(listen_, nullptr, nullptr);
        if (fd >= 0) {
          std::string req = ReadRequest(fd);
          {
            std::lock_guard<std::mutex> l(m_);
            last_ = req;
          }
          ++connections_;
          if (mode_ == Mode::Answer) Answer(fd);
          else held_.push_back(fd);
        }
      }
      if (mode_ == Mode::Held && release_) {
        for (int fd : held_) Answer(fd);
        held_.clear();
      }
    }
  }
  static std::string ReadRequest(int fd) {
    std::string in;
    char buf[4096];
    size_t need = std::string::npos;
    while (in.size() < need) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 2000) <= 0) break;
      ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      in.append(buf, static_cast<size_t>(n));
      size_t end = in.find("\r\n\r\n");
      if (end != std::string::npos && need == std::string::npos) {
        size_t body = 0;
        size_t cl = in.find("Content-Length: ");
        if (cl != std::string::npos && cl < end) body = std::stoul(in.substr(cl + 16));
        need = end + 4 + body;
      }
    }
    return in;
  }
  void Answer(int fd) {
    send(fd, response_.data(), response_.size(), MSG_NOSIGNAL);
    shutdown(fd, SHUT_WR);
    close(fd);
  }

  std::string response_;
  Mode mode_;
  int listen_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false}, release_{false};
  std::atomic<int> connections_{0};
  std::vector<int> held_;
  mutable std::mutex m_;
  std::string last_;
};

std::string Response(const std::string& status, const std::string& body) {
  return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n" + body;
}

int ClosedPort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  close(s);
  return ntohs(a.sin_port);
}

// A screen that probes an address from a routine, as the main menu does.
class Prober : public Behaviour {
  HS_COMPONENT(Prober, Behaviour)
 public:
  std::string url;
  int timeout = 0;
  bool finished = false;
  HttpResult result = HttpResult::InProgress;
  long code = 0;
  std::string text, error;
  Routine Probe() {
    auto req = HttpRequest::Get(url);
    req->timeout = timeout;
    co_await req->Send();
    finished = true;
    result = req->result();
    code = req->responseCode();
    text = req->text();
    error = req->error();
  }
};

struct HttpTest : ::testing::Test {
  Engine engine;
  LogCapture logs;
  HttpTest() { Debug::SetConsoleEnabled(false); }
  ~HttpTest() override { Debug::SetConsoleEnabled(true); }

  // Frames until `done` holds; false after `seconds` of wall time (a guard, not a measurement).
  bool PumpUntil(const std::function<bool()>& done, double seconds = 10.0) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      engine.Frame(1 / 60.0f);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  HttpClient& client() { return engine.Service<HttpClient>(); }
};
}  // namespace

TEST_F(HttpTest, GetFromARoutineReturnsStatusAndBody) {
  TestServer server(Response("200 OK", "pong"));
  auto* p = GameObject::Create("menu")->AddComponent<Prober>();
  p->url = server.url("/probe?x=1");
  p->timeout = 5;
  p->StartCoroutine(p->Probe());
  EXPECT_FALSE(p->finished);
  ASSERT_TRUE(PumpUntil([&] { return p->finished; }));
  EXPECT_EQ(p->result, HttpResult::Success);
  EXPECT_EQ(p->code, 200);
  EXPECT_EQ(p->text, "pong");
  EXPECT_TRUE(p->error.empty());
  EXPECT_EQ(server.lastRequest().rfind("GET /probe?x=1 HTTP/1.1\r\n", 0), 0u);
  EXPECT_EQ(logs.Count(LogLevel::Error), 0);
}

TEST_F(HttpTest, StatusCodesMapToResults) {
  struct Case { const char* status; HttpResult result; long code; const char* error; };
  const Case cases[] = {
      {"200 OK", HttpResult::Success, 200, ""},
      {"204 No Content", HttpResult::Success, 204, ""},
      {"404 Not Found", HttpResult::ProtocolError, 404, "HTTP/1.1 404 Not Found"},
      {"500 Internal Server Error", HttpResult::ProtocolError, 500, "HTTP/1.1 500 Internal Server Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    TestServer server(Response(c.status, c.code == 204 ? "" : "body"));
    auto req = HttpRequest::Get(server.url());
    req->timeout = 5;
    int calls = 0;
    req->Send([&](HttpRequest& r) {
      ++calls;
      EXPECT_TRUE(r.isDone());
    });
    ASSERT_TRUE(PumpUntil([&] { return req->isDone(); }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(req->result(), c.result);
    EXPECT_EQ(req->responseCode(), c.code);
    EXPECT_EQ(req->error(), c.error);
    EXPECT_EQ(req->failed(), c.result != HttpResult::Success);
  }
  EXPECT_TRUE(logs.Contains("ProtocolError (HTTP/1.1 404 Not Found)", LogLevel::Error));
}

TEST_F(HttpTest, ClosedPortIsAConnectionErrorAtOnce) {
  auto req = HttpRequest::Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/");
  req->timeout = 30;  // the guard below is far shorter: the refusal must not wait for the limit
  req->Send();
  ASSERT_TRUE(PumpUntil([&] { return req->isDone(); }, 10.0));
  EXPECT_EQ(req->result(), HttpResult::ConnectionError);
  EXPECT_EQ(req->error(), "Cannot connect to destination host");
  EXPECT_EQ(req->responseCode(), 0);
  EXPECT_TRUE(logs.Contains("ConnectionError", LogLevel::Error));
}

TEST_F(HttpTest, SilentListenerHitsTheTimeout) {
  TestServer server("", TestServer::Mode::Silent);
  auto* p = GameObject::Create("menu")->AddComponent<Prober>();
  p->url = server.url();
  p->timeout = 1;
  p->StartCoroutine(p->Probe());
  ASSERT_TRUE(PumpUntil([&] { return p->finished; }, 15.0));
  EXPECT_EQ(p->result, HttpResult::Timeout);
  EXPECT_EQ(p->error, "Request timeout");
  EXPECT_EQ(server.connections(), 1);
}

TEST_F(HttpTest, HidingTheRoutinesObjectBeforeTheAnswerGivesNothingAndFreesTheRequest) {
  TestServer server(Response("200 OK", "late"), TestServer::Mode::Held);
  GameObject* menu = GameObject::Create("menu");
  auto* p = menu->AddComponent<Prober>();
  p->url = server.url();
  p->StartCoroutine(p->Probe());
  ASSERT_TRUE(PumpUntil([&] { return server.connections() == 1; }));
  menu->SetActive(false);  // stops the routine; its request goes with it
  server.Release();
  ASSERT_TRUE(PumpUntil([&] { return client().running() == 0; }));
  engine.Run(5);
  EXPECT_FALSE(p->finished);
  EXPECT_EQ(logs.Count(LogLevel::Error), 0);
}

TEST_F(HttpTest, CallbackOfADestroyedOwnerIsSkipped) {
  TestServer server(Response("200 OK", "late"), TestServer::Mode::Held);
  GameObject* screen = GameObject::Create("screen");
  int calls = 0;
  std::weak_ptr<HttpRequest> weak;
  {
    auto req = HttpRequest::Get(server.url());
    weak = req;
    req->Send([&](HttpRequest&) { ++calls; }, screen);
  }
  EXPECT_FALSE(weak.expired());  // a request with a callback keeps itself alive
  ASSERT_TRUE(PumpUntil([&] { return server.connections() == 1; }));
  Object::Destroy(screen);
  engine.Frame(1 / 60.0f);
  server.Release();
  ASSERT_TRUE(PumpUntil([&] { return weak.expired(); }));
  EXPECT_EQ(calls, 0);
}

TEST_F(HttpTest, PostSendsBodyContentTypeAndHeaders) {
  TestServer server(Response("201 Created", "ok"));
  auto req = HttpRequest::Post(server.url("/events"), R"({"e":1})", "application/json");
  req->SetRequestHeader("X-Key", "abc");
  req->SetRequestHeader("Bad\r\nHeader", "x");
  req->Send();
  ASSERT_TRUE(PumpUntil([&] { return req->isDone(); }));
  EXPECT_EQ(req->result(), HttpResult::Success);
  std::string got = server.lastRequest();
  EXPECT_EQ(got.rfind("POST /events HTTP/1.1\r\n", 0), 0u);
  EXPECT_NE(got.find("Content-Type: application/json\r\n"), std::string::npos);
  EXPECT_NE(got.find("X-Key: abc\r\n"), std::string::npos);
  EXPECT_EQ(got.find("Bad"), std::string::npos);
  EXPECT_EQ(got.substr(got.size() - 7), R"({"e":1})");
  EXPECT_TRUE(logs.Contains("header 'Bad", LogLevel::Error));
}

TEST_F(HttpTest, BadAddressesFailOnTheNextFrameWithoutANetworkCall) {
  for (const char* url : {"file:///etc/passwd", "", "ftp://127.0.0.1/x", "not a url"}) {
    SCOPED_TRACE(url);
    auto req = HttpRequest::Get(url);
    req->Send();
    EXPECT_FALSE(req->isDone());
    engine.Frame(1 / 60.0f);
    EXPECT_TRUE(req->isDone());
    EXPECT_EQ(req->result(), HttpResult::ConnectionError);
    EXPECT_NE(req->error().find("Invalid URL"), std::string::npos);
  }
}

TEST_F(HttpTest, AbortEndsTheRequestAtOnceAndSendingTwiceIsRefused) {
  TestServer server("", TestServer::Mode::Silent);
  auto req = HttpRequest::Get(server.url());
  HttpResult seen = HttpResult::InProgress;
  req->Send([&](HttpRequest& r) { seen = r.result(); });
  req->Send();
  EXPECT_TRUE(logs.Contains("already sent", LogLevel::Error));
  ASSERT_TRUE(PumpUntil([&] { return server.connections() == 1; }));
  req->Abort();
  EXPECT_TRUE(req->isDone());
  EXPECT_EQ(seen, HttpResult::Aborted);
  EXPECT_EQ(req->error(), "Request aborted");
  ASSERT_TRUE(PumpUntil([&] { return client().running() == 0; }));
}

TEST_F(HttpTest, EngineGoingAwayDropsRunningRequestsWithoutCallbacks) {
  TestServer server("", TestServer::Mode::Silent);
  int calls = 0;
  {
    Engine inner;
    auto req = HttpRequest::Get(server.url());
    req->Send([&](HttpRequest&) { ++calls; });
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (server.connections() == 0 && std::chrono::steady_clock::now() < end) {
      inner.Frame(1 / 60.0f);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(server.connections(), 1);
  }
  engine.Run(3);
  MainThreadDispatcher::Drain();
  EXPECT_EQ(calls, 0);
}

TEST(HttpOffline, RequestsFailAtTheNextFrameWithoutTouchingTheNetwork) {
  Engine engine;
  HttpClient::SetOffline(true);
  auto req = HttpRequest::Get("http://127.0.0.1:9/");
  bool called = false;
  req->Send([&](HttpRequest& r) {
    called = true;
    EXPECT_EQ(r.result(), HttpResult::ConnectionError);
  });
  EXPECT_FALSE(called);
  engine.Frame(1 / 60.0f);
  HttpClient::SetOffline(false);
  EXPECT_TRUE(called);
}
