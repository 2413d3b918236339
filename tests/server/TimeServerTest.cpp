/*
 * Tests the time endpoint together with the server's fault switches, using the real HTTP client on
 * a loopback port. StartTimeServer builds, registers and starts a server, Fetch gets a response,
 * and Seconds turns the body into a number or into nothing, which is how the tests tell a real
 * time from garbage. The fault tests switch a failure, garbage, a delay or a drop on and then
 * check that a normal answer follows. The TLS tests also set the client's CA file, which is shared
 * by the whole process, so TearDown clears it again.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <chrono>
#include <optional>
#include <string>

#include "engine/core/MainThread.h"
#include "engine/io/Http.h"
#include "engine/io/Log.h"
#include "server/ServerApp.h"
#include "server/TimeEndpoint.h"
#include "tests/support/LoopbackServer.h"

namespace {

using engine::Http;
using engine::HttpMethod;
using engine::HttpRequest;
using engine::HttpResponse;
using mirthvale::server::Server;
using mirthvale::server::ServerOptions;
using mirthvale::server::TimeEndpoint;
using mvtest::Fetch;

// The body as seconds: a plain decimal number, a fraction allowed, nothing around it.
std::optional<double> Seconds(const std::string& body) {
  double v = 0;
  // The fixed format takes no exponent, and from_chars ignores the locale and skips no leading
  // space.
  auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), v, std::chars_format::fixed);
  // Parsing must use up the whole body: "12.5" gives 12.5, but "12.5\n" stops one character early
  // and gives nothing.
  if (ec != std::errc() || end != body.data() + body.size() || body.empty()) return std::nullopt;
  return v;
}

double SystemSeconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

HttpRequest Get(const std::string& url, double timeout = 3) {
  HttpRequest r;
  r.url = url;
  r.timeoutSeconds = timeout;
  return r;
}

class TimeServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::MainThread::BindToCurrentThread();
    engine::MainThread::Reset();
  }
  void TearDown() override {
    Http::Shutdown();
    // Left set, the test certificate would still be the client's CA file in the next test.
    Http::SetCaFile("");
    engine::MainThread::Reset();
  }
  // A server with the time endpoint, started on an ephemeral loopback port.
  static std::unique_ptr<Server> StartTimeServer(double offset = 0, ServerOptions options = {}) {
    auto server = std::make_unique<Server>(std::move(options));
    TimeEndpoint::Register(*server, offset);
    // ASSERT_GT would not compile here, because it returns without a value and this function
    // returns the server.
    EXPECT_GT(server->Start(), 0);
    return server;
  }
};

TEST_F(TimeServerTest, AnswersTheSystemClockPlusTheOffset) {
  // No shift, one hour ahead, and 400 days back.
  for (double offset : {0.0, 3600.0, -400.0 * 86400}) {
    SCOPED_TRACE(offset);
    auto server = StartTimeServer(offset);
    HttpResponse r = Fetch(Get(server->Url(TimeEndpoint::kPath)));
    ASSERT_TRUE(r.Ok()) << r.error << " " << r.status;
    EXPECT_EQ(r.contentType, "text/plain");
    // The server reads its clock somewhere between these two readings, so its answer must lie
    // between before + offset and after + offset. The 2 ms on either side cover rounding to three
    // decimals.
    const double before = SystemSeconds();
    HttpResponse again = Fetch(Get(server->Url(TimeEndpoint::kPath)));
    const double after = SystemSeconds();
    std::optional<double> seconds = Seconds(again.body);
    ASSERT_TRUE(seconds.has_value()) << again.body;
    // Milliseconds, not whole seconds: a cut-off fraction would put a synced clock up to a second behind.
    const size_t point = again.body.find('.');
    ASSERT_NE(point, std::string::npos) << again.body;
    // For "123.456" this is 7 - 3 - 1 = 3 digits after the point.
    EXPECT_EQ(again.body.size() - point - 1, 3u) << again.body;
    EXPECT_GE(*seconds, before + offset - 0.002);
    EXPECT_LE(*seconds, after + offset + 0.002);
  }
}

TEST_F(TimeServerTest, FailNextAnswersTheStatusThenRecovers) {
  auto server = StartTimeServer();
  server->FailNext(503, 2);
  for (int i = 0; i < 2; ++i) {
    HttpResponse r = Fetch(Get(server->Url(TimeEndpoint::kPath)));
    // A 503 is a complete HTTP answer, so the client reports a status and no network error.
    EXPECT_FALSE(r.networkError) << r.error;
    EXPECT_EQ(r.status, 503);
    EXPECT_EQ(r.body, "");
  }
  HttpResponse r = Fetch(Get(server->Url(TimeEndpoint::kPath)));
  EXPECT_TRUE(r.Ok());
  EXPECT_TRUE(Seconds(r.body).has_value()) << r.body;
}

TEST_F(TimeServerTest, AFailedRequestsUnreadBodyDoesNotSpoilTheConnection) {
  Server server;
  // Echoes the body, so the second answer shows exactly which bytes the server took as the request
  // body.
  server.Routes().Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(req.body, "text/plain");
  });
  ASSERT_GT(server.Start(), 0);
  server.FailNext(500, 1);
  HttpRequest post = Get(server.Url("/echo"));
  post.method = HttpMethod::Post;
  // The failure is answered without the route reading this body. If the bytes stayed in a reused
  // connection, the server would take them for the start of the next request.
  post.body = "first body, never read";
  EXPECT_EQ(Fetch(post).status, 500);
  post.body = "second";
  HttpResponse r = Fetch(post);
  EXPECT_EQ(r.status, 200) << r.error;
  EXPECT_EQ(r.body, "second");
}

TEST_F(TimeServerTest, GarbageIsNotANumberUntilSwitchedOff) {
  auto server = StartTimeServer();
  server->SetGarbage(true);
  HttpResponse r = Fetch(Get(server->Url(TimeEndpoint::kPath)));
  // The status stays 200, so a caller can notice the garbage only by parsing the body.
  EXPECT_EQ(r.status, 200);
  EXPECT_FALSE(r.body.empty());
  EXPECT_FALSE(Seconds(r.body).has_value()) << r.body;
  server->SetGarbage(false);
  EXPECT_TRUE(Seconds(Fetch(Get(server->Url(TimeEndpoint::kPath))).body).has_value());
}

TEST_F(TimeServerTest, DelayOutlastsAShortClientTimeout) {
  auto server = StartTimeServer();
  server->SetDelay(1.5);
  // The client gives up after 0.3 s of a 1.5 s delay, before there is any status, hence 0.
  HttpResponse late = Fetch(Get(server->Url(TimeEndpoint::kPath), 0.3));
  EXPECT_TRUE(late.networkError);
  EXPECT_EQ(late.status, 0);
  // Only the delay is cleared; the server keeps running and must answer the next request normally.
  server->SetDelay(0);
  EXPECT_TRUE(Fetch(Get(server->Url(TimeEndpoint::kPath))).Ok());
  // Stopping here must not wait out the first request's delay.
}

TEST_F(TimeServerTest, DropNextClosesConnectionsWithoutAnAnswer) {
  for (bool tls : {false, true}) {
    SCOPED_TRACE(tls ? "https" : "http");
    mvtest::TestCertificate cert;
    ServerOptions options;
    if (tls) {
      options.certFile = cert.CertFile();
      options.keyFile = cert.KeyFile();
      // The client has to trust the certificate, otherwise the handshake would fail and pass for
      // the drop under test.
      Http::SetCaFile(cert.CertFile());
    }
    auto server = StartTimeServer(0, options);
    server->DropNext(1);
    HttpResponse dropped = Fetch(Get(server->Url(TimeEndpoint::kPath)));
    EXPECT_TRUE(dropped.networkError);
    EXPECT_EQ(dropped.status, 0);
    // The drop count of 1 is used up, so the same server answers again.
    HttpResponse next = Fetch(Get(server->Url(TimeEndpoint::kPath)));
    EXPECT_TRUE(next.Ok()) << next.error;
    EXPECT_TRUE(Seconds(next.body).has_value()) << next.body;
    // The server and certificate end with this pass, so the client is shut down first. The next
    // pass uses it again, which means it must be able to restart after a shutdown.
    Http::Shutdown();
  }
}

TEST_F(TimeServerTest, ServesHttpsWithTheGivenCertificate) {
  mvtest::TestCertificate cert;
  auto server = StartTimeServer(0, {.certFile = cert.CertFile(), .keyFile = cert.KeyFile()});
  EXPECT_TRUE(server->IsTls());
  // Compares only the start of the URL, because the port differs from run to run.
  ASSERT_EQ(server->Url("/").rfind("https://127.0.0.1:", 0), 0u) << server->Url("/");
  Http::SetCaFile(cert.CertFile());
  HttpResponse r = Fetch(Get(server->Url(TimeEndpoint::kPath)));
  EXPECT_TRUE(r.Ok()) << r.error;
  EXPECT_TRUE(Seconds(r.body).has_value()) << r.body;
}

TEST_F(TimeServerTest, UnusableTlsSettingsRefuseToStartWithAReason) {
  mvtest::TestCertificate cert;
  engine::Log::StartCapture();
  const ServerOptions cases[] = {
      {.certFile = cert.CertFile()},  // key missing
      {.certFile = cert.CertFile(), .keyFile = cert.CertFile() + ".missing"},
  };
  for (const ServerOptions& options : cases) {
    Server server(options);
    // Half a key pair must not fall back to plain HTTP; the server does not start at all.
    EXPECT_EQ(server.Start(), -1);
  }
  engine::Log::StopCapture();
  // One error line for each of the two cases. The captured lines stay readable after the capture
  // stops, until they are cleared.
  EXPECT_EQ(engine::Log::CountCaptured(engine::LogLevel::Error, "mirthvale-server:"), 2);
  engine::Log::ClearCaptured();
}

}  // namespace
