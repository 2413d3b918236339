/*
 * Drives the HTTP client against servers on loopback and checks what a caller gets back: status,
 * body and content type for an answer, or `networkError` with a reason when none came. Most tests
 * register handlers on a LoopbackServer, start it and pass a request through Fetch; a RawSocket
 * stands in where a refused connection or silence is wanted. Callbacks run when the main-thread
 * queue is drained, so the tests bind that queue to their own thread first. The client, its CA
 * file and the queue are shared between tests, which is why they are reset around them.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/MainThread.h"
#include "engine/io/Http.h"
#include "engine/io/Log.h"
#include "tests/support/LoopbackServer.h"

namespace {

using engine::Http;
using engine::HttpMethod;
using engine::HttpRequest;
using engine::HttpResponse;
using mvtest::Fetch;
using mvtest::LoopbackServer;

// A TCP socket on 127.0.0.1 that is bound (nothing else can take the port) and optionally listening. The
// kernel completes connections into the backlog, but nobody ever accepts, reads or answers.
class RawSocket {
 public:
  explicit RawSocket(bool listening) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays zero in the cleared address, which asks the kernel for a free one;
    // getsockname then reads back the port it chose.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // The chain stops at the first call that fails. Without listen the port is taken but
    // connections to it are refused; with it the kernel accepts them into a backlog of 8.
    bool ok = fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) == 0 &&
              getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0 &&
              (!listening || listen(fd_, 8) == 0);
    if (!ok) throw std::runtime_error("RawSocket: cannot bind 127.0.0.1");
    port_ = ntohs(addr.sin_port);
  }
  ~RawSocket() { close(fd_); }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

HttpRequest Request(HttpMethod method, std::string url) {
  HttpRequest r;
  r.method = method;
  r.url = std::move(url);
  return r;
}

class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Binding comes first, as the thread that runs the test is the one that later drains the
    // results.
    engine::MainThread::BindToCurrentThread();
    engine::MainThread::Reset();
    Http::SetCaFile("");
  }
  void TearDown() override {
    Http::Shutdown();  // closes kept-alive connections before the servers stop
    Http::SetCaFile("");
    engine::MainThread::Reset();
  }
};

// The echo answers with what arrived: method, content type, a custom header and the body.
void Echo(const httplib::Request& req, httplib::Response& res) {
  // The marker tells a header that never arrived from one that arrived empty.
  std::string type = req.has_header("Content-Type") ? req.get_header_value("Content-Type") : "<none>";
  // A handled request gets 200 by default in httplib, so 201 shows that the status really came
  // from this handler.
  res.status = 201;
  res.set_content(req.method + "|" + type + "|" + req.get_header_value("X-Mv-Token") + "|" + req.body,
                  "application/x-mv-echo; charset=utf-8");
}

TEST_F(HttpTest, EachMethodCarriesBodyHeadersAndContentType) {
  LoopbackServer server;
  server.Get("/echo", Echo).Post("/echo", Echo).Put("/echo", Echo).Delete("/echo", Echo);
  server.Start();

  struct Case {
    HttpMethod method;
    std::string body, contentType, token, expected;
  };
  // Five bytes: a, NUL, b, CR and LF. Without the explicit length the string would end after the
  // a.
  const std::string binary("a\0b\r\n", 5);  // sizes come from the string, not from a terminator
  const Case cases[] = {
      {HttpMethod::Get, "", "", "g1", "GET|<none>|g1|"},
      {HttpMethod::Post, R"({"gold":12})", "application/json", "p2",
       R"(POST|application/json|p2|{"gold":12})"},
      {HttpMethod::Put, binary, "application/octet-stream", "u3",
       "PUT|application/octet-stream|u3|" + binary},
      // No content type given: none is sent, although curl would default to a form type for a body.
      {HttpMethod::Delete, "slot=2", "", "d4", "DELETE|<none>|d4|slot=2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    HttpRequest req = Request(c.method, server.Url("/echo"));
    req.body = c.body;
    req.contentType = c.contentType;
    req.headers = {{"X-Mv-Token", c.token}};
    HttpResponse r = Fetch(req);
    EXPECT_FALSE(r.networkError) << r.error;
    EXPECT_EQ(r.status, 201);
    EXPECT_TRUE(r.Ok());
    // One comparison covers all four parts of the request. For the DELETE row the echo is DELETE,
    // no content type, token d4 and body slot=2, joined by bars.
    EXPECT_EQ(r.body, c.expected);
    EXPECT_TRUE(r.hasContentType);
    EXPECT_EQ(r.contentType, "application/x-mv-echo; charset=utf-8");
  }
}

TEST_F(HttpTest, StatusesAreAnswersNotNetworkErrors) {
  // Counts visits to the redirect's target. A client that followed the redirect would raise it,
  // even if it still reported 302.
  std::atomic<int> landed{0};
  LoopbackServer server;
  server.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content("oops", "text/plain");
  });
  server.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/landing"); });
  server.Get("/landing", [&](const httplib::Request&, httplib::Response& res) {
    ++landed;
    res.set_content("landed", "text/plain");
  });
  // No Content-Type header at all (httplib adds one only through set_content).
  server.Get("/bare", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
  server.Start();

  struct Case {
    std::string path;
    long status;
    bool ok;
    std::string body;
    bool hasContentType;
  };
  // No handler is registered for /missing, so httplib itself answers 404. Of these statuses only
  // 204 counts as Ok, yet none of them is a network error: a server did answer.
  const Case cases[] = {
      {"/missing", 404, false, "", false},
      {"/broken", 500, false, "oops", true},
      {"/moved", 302, false, "", false},  // not followed
      {"/bare", 204, true, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    HttpResponse r = Fetch(Request(HttpMethod::Get, server.Url(c.path)));
    EXPECT_FALSE(r.networkError) << r.error;
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.Ok(), c.ok);
    EXPECT_EQ(r.body, c.body);
    EXPECT_EQ(r.hasContentType, c.hasContentType) << r.contentType;
    if (!c.hasContentType) {
      EXPECT_EQ(r.contentType, "");
    }
  }
  EXPECT_EQ(landed.load(), 0);
}

TEST_F(HttpTest, UnreachableAndSilentServersAreNetworkErrors) {
  // Bound but not listening, so the connection is refused at once, and no other process can take
  // the port and answer meanwhile.
  RawSocket closed(false);
  HttpResponse refused = Fetch(Request(HttpMethod::Get, closed.Url()));
  EXPECT_TRUE(refused.networkError);
  EXPECT_FALSE(refused.error.empty());
  EXPECT_EQ(refused.status, 0);
  EXPECT_FALSE(refused.Ok());

  // The connection succeeds and then nothing is read or answered, so only the request's own
  // half-second timeout can end it.
  RawSocket silent(true);
  HttpRequest req = Request(HttpMethod::Post, silent.Url());
  req.body = "hello";
  req.timeoutSeconds = 0.5;
  HttpResponse cut = Fetch(req, 4);
  EXPECT_TRUE(cut.networkError);
  EXPECT_NE(cut.error.find("timed out"), std::string::npos) << cut.error;
  // The status stays 0 because no status line ever arrived, although the connection was made.
  EXPECT_EQ(cut.status, 0);
}

TEST_F(HttpTest, RequestsThatCannotBeSentSafelyNeverReachTheServer) {
  std::atomic<int> hits{0};
  LoopbackServer server;
  server.Get("/", [&](const httplib::Request&, httplib::Response& res) {
    ++hits;
    res.set_content("hi", "text/plain");
  });
  server.Start();

  // Four copies of a good request, each then spoiled in one place, so a refusal can only come from
  // that place: a line break in a header value, a space in a header name, a line break in the
  // content type, and a scheme other than HTTP. Sent as they are, the line breaks would start a
  // header of their own.
  std::vector<HttpRequest> requests(4, Request(HttpMethod::Get, server.Url("/")));
  requests[0].headers = {{"X-Mv-Token", "a\r\nX-Injected: 1"}};
  requests[1].headers = {{"Bad Name", "1"}};
  requests[2].contentType = "text/plain\r\nX-Injected: 1";
  requests[3].url = "ftp://127.0.0.1:" + std::to_string(server.Port()) + "/";
  for (const HttpRequest& req : requests) {
    HttpResponse r = Fetch(req);
    EXPECT_TRUE(r.networkError);
    EXPECT_FALSE(r.error.empty());
  }
  // Checked before the last fetch, which does reach the handler and would make the count 1.
  EXPECT_EQ(hits.load(), 0);
  EXPECT_TRUE(Fetch(Request(HttpMethod::Get, server.Url("/"))).Ok());  // the same server does answer
}

TEST_F(HttpTest, TlsTrustsOnlyTheGivenCertificate) {
  LoopbackServer server(LoopbackServer::Tls::On);
  server.Get("/secure", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("sealed", "text/plain");
  });
  server.Start();
  // Generated apart from the server's own, so it is a readable CA file that does not vouch for
  // this server.
  mvtest::TestCertificate stranger;

  struct Case {
    const char* name;
    std::string caFile;
    bool ok;
  };
  const Case cases[] = {
      {"own certificate", server.CaFile(), true},
      {"system bundle", "", false},
      {"another certificate", stranger.CertFile(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Http::SetCaFile(c.caFile);
    EXPECT_EQ(Http::CaFile(), c.caFile);
    HttpResponse r = Fetch(Request(HttpMethod::Get, server.Url("/secure")));
    EXPECT_EQ(r.Ok(), c.ok) << r.error;
    // A failed verification ends before any HTTP exchange, so it shows up as a network error and
    // not as a status.
    EXPECT_EQ(r.networkError, !c.ok);
    if (c.ok) {
      EXPECT_EQ(r.body, "sealed");
    }
    Http::Shutdown();  // a verified connection kept alive must not carry the next case
  }
}

TEST_F(HttpTest, ResultsArriveOnlyThroughTheMainThreadDrain) {
  LoopbackServer server;
  server.Get("/echo", Echo);
  server.Start();

  // Results delivered from the worker would show another thread id, or arrive before any drain.
  constexpr int kCount = 6;
  // Atomic because a callback run on a worker, the very thing this test looks for, would otherwise
  // race on the counters.
  std::atomic<int> calls{0};
  std::atomic<int> offMain{0};
  std::set<std::string> bodies;
  const auto mainId = std::this_thread::get_id();
  for (int i = 0; i < kCount; ++i) {
    HttpRequest req = Request(HttpMethod::Get, server.Url("/echo"));
    // The echo returns the token, which ties each body to the request that asked for it.
    req.headers = {{"X-Mv-Token", std::to_string(i)}};
    Http::Send(req, [&](HttpResponse r) {
      if (std::this_thread::get_id() != mainId) ++offMain;
      ++calls;
      bodies.insert(r.body);
    });
  }
  auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Waits without draining. The count in flight falls to 0 once the results are queued, before
  // their callbacks run, and the five-second limit keeps a stuck request from hanging the test.
  while (Http::InFlight() > 0 && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(Http::InFlight(), 0u);
  EXPECT_EQ(calls.load(), 0);
  EXPECT_EQ(engine::MainThread::Pending(), static_cast<size_t>(kCount));

  engine::MainThread::Drain();
  EXPECT_EQ(calls.load(), kCount);
  EXPECT_EQ(offMain.load(), 0);
  std::set<std::string> expected;
  for (int i = 0; i < kCount; ++i) expected.insert("GET|<none>|" + std::to_string(i) + "|");
  EXPECT_EQ(bodies, expected);  // each answer went to its own request
}

TEST_F(HttpTest, ShutdownCancelsWhatIsRunningAndTheNextSendStartsAgain) {
  RawSocket silent(true);
  // Shared with the callback, so the slot still exists if the callback runs after this function
  // has returned.
  auto result = std::make_shared<std::optional<HttpResponse>>();
  HttpRequest req = Request(HttpMethod::Get, silent.Url());
  // Far longer than the test should take, so that Shutdown and not the timeout ends the request.
  req.timeoutSeconds = 30;
  Http::Send(req, [result](HttpResponse r) { *result = std::move(r); });
  Http::Shutdown();
  EXPECT_EQ(Http::InFlight(), 0u);
  // A cancelled request still gets its callback, but through the queue, so the result can be read
  // only after a drain.
  engine::MainThread::Drain();
  ASSERT_TRUE(result->has_value());
  EXPECT_TRUE((*result)->networkError);
  EXPECT_EQ((*result)->error, "cancelled");

  LoopbackServer server;
  server.Get("/",
             [](const httplib::Request&, httplib::Response& res) { res.set_content("back", "text/plain"); });
  server.Start();
  // No call restarts the client in between; sending is enough.
  HttpResponse again = Fetch(Request(HttpMethod::Get, server.Url("/")));
  EXPECT_TRUE(again.Ok()) << again.error;
  EXPECT_EQ(again.body, "back");
}

}  // namespace

namespace {

// A query can carry an access key: the lines about refused requests name the address without it.
TEST(HttpLogTest, RefusedRequestsAreLoggedWithoutTheirQuery) {
  // This test does not use the fixture, so it binds and resets the queue itself.
  engine::MainThread::BindToCurrentThread();
  engine::MainThread::Reset();
  engine::Log::StartCapture();
  engine::Log::ClearCaptured();
  HttpRequest badHeader = Request(HttpMethod::Get, "http://127.0.0.1:9/currency/2024-02-29/?access_key=k3y5ecret&base=EUR");
  badHeader.headers = {{"Bad Name", "1"}};
  // Wrong in two ways, a timeout of -1 and a line feed in a header value; the line counted below
  // is the one about the timeout. Both the query and the fragment must be gone from it.
  HttpRequest badTimeout = Request(HttpMethod::Get, "http://127.0.0.1:9/rates?access_key=k3y5ecret#part");
  badTimeout.timeoutSeconds = -1;
  badTimeout.headers = {{"X-Mv-Token", "a\nb"}};
  for (const HttpRequest* r : {&badHeader, &badTimeout}) EXPECT_TRUE(Fetch(*r).networkError);
  // Searches the captured lines for the query's value, so it fails whichever message lets it
  // through.
  EXPECT_EQ(engine::Log::CountCaptured("k3y5ecret"), 0);
  EXPECT_EQ(engine::Log::CountCaptured("http://127.0.0.1:9/currency/2024-02-29/ not sent"), 1);
  EXPECT_EQ(engine::Log::CountCaptured("for http://127.0.0.1:9/rates is not a positive number"), 1);
  engine::Log::StopCapture();
  engine::MainThread::Reset();
}

}  // namespace
