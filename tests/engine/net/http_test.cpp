// HTTP requests against a tiny server on 127.0.0.1 that each test starts itself.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "engine/core/dispatcher.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/net/http.h"
#include "support/local_http_server.h"

using namespace engine;

namespace {
using testing_support::ClosedPort;
using TestServer = testing_support::LocalHttpServer;
std::string Response(const std::string& status, const std::string& body) {
  return testing_support::HttpResponse(status, body);
}

// A screen that probes an address from a routine, as the main menu does.
class Prober : public Behaviour {
  HS_COMPONENT(Prober, Behaviour)
 public:
  std::string url;
  // Copied to the request as it stands. The test that hides the menu leaves it at 0, while the
  // others that use this class set whole seconds.
  int timeout = 0;
  bool finished = false;
  HttpResult result = HttpResult::InProgress;
  long code = 0;
  std::string text, error;
  // Reads url and timeout from the component, so tests fill them in before starting the routine.
  // The request is held by a local of the routine, so stopping the routine drops this reference
  // too.
  Routine Probe() {
    auto req = HttpRequest::Get(url);
    req->timeout = timeout;
    co_await req->Send();
    // Nothing suspends between here and the end of the routine, so a test that polls finished
    // between frames sees the fields below already filled.
    finished = true;
    result = req->result();
    code = req->responseCode();
    text = req->text();
    error = req->error();
  }
};

// Shared by the tests that need a live engine. The engine is declared before the log capture, so
// it is built first and destroyed last.
struct HttpTest : ::testing::Test {
  Engine engine;
  LogCapture logs;
  HttpTest() { Debug::SetConsoleEnabled(false); }
  ~HttpTest() override { Debug::SetConsoleEnabled(true); }

  // Frames until `done` holds; false after `seconds` of wall time (a guard, not a measurement).
  bool PumpUntil(const std::function<bool()>& done, double seconds = 10.0) {
    // The steady clock does not jump when the system time is changed, so the guard can neither
    // fire early nor hang.
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      // Checked only after done() has failed, so a condition met by the last frame still counts,
      // even past the deadline.
      if (std::chrono::steady_clock::now() > end) return false;
      engine.Frame(1 / 60.0f);
      // Each frame tells the engine that 1/60 s passed, but only about 2 ms of real time is spent
      // here. The pause lets the server and the transfer get on without a busy loop.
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
  // Starting the routine must not wait for the answer; the result arrives only through later
  // frames.
  EXPECT_FALSE(p->finished);
  ASSERT_TRUE(PumpUntil([&] { return p->finished; }));
  EXPECT_EQ(p->result, HttpResult::Success);
  EXPECT_EQ(p->code, 200);
  EXPECT_EQ(p->text, "pong");
  EXPECT_TRUE(p->error.empty());
  // rfind with position 0 can match only at the very start, so this is a "starts with" check on
  // the request line.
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
    // A 204 answer may not carry a body, so that case sends an empty one.
    TestServer server(Response(c.status, c.code == 204 ? "" : "body"));
    auto req = HttpRequest::Get(server.url());
    req->timeout = 5;
    int calls = 0;
    req->Send([&](HttpRequest& r) {
      ++calls;
      EXPECT_TRUE(r.isDone());
    });
    ASSERT_TRUE(PumpUntil([&] { return req->isDone(); }));
    // The callback has run by the time isDone() is seen from outside, and it ran exactly once.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(req->result(), c.result);
    EXPECT_EQ(req->responseCode(), c.code);
    EXPECT_EQ(req->error(), c.error);
    EXPECT_EQ(req->failed(), c.result != HttpResult::Success);
  }
  // The capture is not cleared between cases, so the line logged by the 404 case is still there
  // after the loop.
  EXPECT_TRUE(logs.Contains("ProtocolError (HTTP/1.1 404 Not Found)", LogLevel::Error));
}

TEST_F(HttpTest, ClosedPortIsAConnectionErrorAtOnce) {
  auto req = HttpRequest::Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/");
  req->timeout = 30;  // the guard below is far shorter: the refusal must not wait for the limit
  req->Send();
  ASSERT_TRUE(PumpUntil([&] { return req->isDone(); }, 10.0));
  EXPECT_EQ(req->result(), HttpResult::ConnectionError);
  EXPECT_EQ(req->error(), "Cannot connect to destination host");
  // No status line was ever received, so the code stays 0.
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
  // One accepted connection shows that the limit ran out while waiting for an answer, not while
  // failing to connect, and that the request was not repeated.
  EXPECT_EQ(server.connections(), 1);
}

TEST_F(HttpTest, HidingTheRoutinesObjectBeforeTheAnswerGivesNothingAndFreesTheRequest) {
  TestServer server(Response("200 OK", "late"), TestServer::Mode::Held);
  GameObject* menu = GameObject::Create("menu");
  auto* p = menu->AddComponent<Prober>();
  p->url = server.url();
  p->StartCoroutine(p->Probe());
  // Hiding the menu any earlier could stop the routine before its request reached the server, and
  // the test would prove nothing.
  ASSERT_TRUE(PumpUntil([&] { return server.connections() == 1; }));
  menu->SetActive(false);  // stops the routine; its request goes with it
  server.Release();
  ASSERT_TRUE(PumpUntil([&] { return client().running() == 0; }));
  // A few more frames give a wrongly kept routine the chance to resume and set finished.
  engine.Run(5);
  EXPECT_FALSE(p->finished);
  EXPECT_EQ(logs.Count(LogLevel::Error), 0);
}

TEST_F(HttpTest, CallbackOfADestroyedOwnerIsSkipped) {
  TestServer server(Response("200 OK", "late"), TestServer::Mode::Held);
  GameObject* screen = GameObject::Create("screen");
  int calls = 0;
  // Watches the request without owning it. Once the block below drops its own reference, expiry
  // means that the client has let go as well.
  std::weak_ptr<HttpRequest> weak;
  {
    auto req = HttpRequest::Get(server.url());
    weak = req;
    req->Send([&](HttpRequest&) { ++calls; }, screen);
  }
  EXPECT_FALSE(weak.expired());  // a request with a callback keeps itself alive
  ASSERT_TRUE(PumpUntil([&] { return server.connections() == 1; }));
  Object::Destroy(screen);
  // Destroy takes effect at the end of a frame, so one must run before the answer is released, or
  // the callback could still find its owner alive.
  engine.Frame(1 / 60.0f);
  server.Release();
  ASSERT_TRUE(PumpUntil([&] { return weak.expired(); }));
  EXPECT_EQ(calls, 0);
}

TEST_F(HttpTest, PostSendsBodyContentTypeAndHeaders) {
  TestServer server(Response("201 Created", "ok"));
  auto req = HttpRequest::Post(server.url("/events"), R"({"e":1})", "application/json");
  req->SetRequestHeader("X-Key", "abc");
  // A line break in a name would split the header block. Such a header is logged and left out, and
  // the rest of the request still goes through.
  req->SetRequestHeader("Bad\r\nHeader", "x");
  req->Send();
  ASSERT_TRUE(PumpUntil([&] { return req->isDone(); }));
  EXPECT_EQ(req->result(), HttpResult::Success);
  std::string got = server.lastRequest();
  EXPECT_EQ(got.rfind("POST /events HTTP/1.1\r\n", 0), 0u);
  EXPECT_NE(got.find("Content-Type: application/json\r\n"), std::string::npos);
  EXPECT_NE(got.find("X-Key: abc\r\n"), std::string::npos);
  EXPECT_EQ(got.find("Bad"), std::string::npos);
  // The body is 7 characters long and must be the last thing sent.
  EXPECT_EQ(got.substr(got.size() - 7), R"({"e":1})");
  EXPECT_TRUE(logs.Contains("header 'Bad", LogLevel::Error));
}

TEST_F(HttpTest, BadAddressesFailOnTheNextFrameWithoutANetworkCall) {
  for (const char* url : {"file:///etc/passwd", "", "ftp://127.0.0.1/x", "not a url"}) {
    SCOPED_TRACE(url);
    auto req = HttpRequest::Get(url);
    req->Send();
    // Even an address that can be refused at once is not reported inside Send(); the caller sees
    // the failure one frame later.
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
  // The second call only logs an error. The first request and its callback stay in force, as the
  // Aborted result below shows.
  req->Send();
  EXPECT_TRUE(logs.Contains("already sent", LogLevel::Error));
  ASSERT_TRUE(PumpUntil([&] { return server.connections() == 1; }));
  req->Abort();
  // No frame runs between Abort() and these checks: the state, the error and the callback are all
  // settled inside the call.
  EXPECT_TRUE(req->isDone());
  EXPECT_EQ(seen, HttpResult::Aborted);
  EXPECT_EQ(req->error(), "Request aborted");
  ASSERT_TRUE(PumpUntil([&] { return client().running() == 0; }));
}

TEST_F(HttpTest, EngineGoingAwayDropsRunningRequestsWithoutCallbacks) {
  TestServer server("", TestServer::Mode::Silent);
  int calls = 0;
  {
    // A second engine whose scope ends while its request is still open. PumpUntil drives the
    // fixture's engine, so this test needs its own loop.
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
  // Runs whatever was still queued for the main thread, so a late completion would show up in
  // calls, which outlives the inner engine for this reason.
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
  // The switch is static and outlives this engine, so it is put back before the last check;
  // otherwise later tests would run offline.
  HttpClient::SetOffline(false);
  EXPECT_TRUE(called);
}

// The answer is kept up to the request's limit (counted after unpacking, so a small packed answer
// that unpacks to gigabytes stops there too); the status still counts, and 0 keeps only the status.
TEST_F(HttpTest, AnswersAreCutAtTheLimitAndTheStatusStillCounts) {
  // 3 << 20 is 3,145,728 bytes: below the default limit, so the first case keeps it all, and far
  // above the 1000 of the second.
  const std::string big(3u << 20, 'x');
  const struct {
    size_t limit;
    size_t kept;
    bool truncated;
  } cases[] = {{HttpRequest::kDefaultMaxResponseBytes, big.size(), false}, {1000, 1000, true}, {0, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    TestServer server(Response("200 OK", big));
    auto req = HttpRequest::Get(server.url());
    req->timeout = 10;
    req->maxResponseBytes = c.limit;
    req->Send();
    ASSERT_TRUE(PumpUntil([&] { return req->isDone(); }));
    EXPECT_EQ(req->result(), HttpResult::Success) << req->error();
    EXPECT_EQ(req->responseCode(), 200);
    EXPECT_EQ(req->text().size(), c.kept);
    EXPECT_EQ(req->truncated(), c.truncated);
  }
  // With nothing of the body kept, a 404 is still a ProtocolError: the result follows the status,
  // not the cut.
  TestServer missing(Response("404 Not Found", big));
  auto req = HttpRequest::Get(missing.url());
  req->maxResponseBytes = 0;
  req->Send();
  ASSERT_TRUE(PumpUntil([&] { return req->isDone(); }));
  EXPECT_EQ(req->result(), HttpResult::ProtocolError);
}
