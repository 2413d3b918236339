// The task form of the HTTP client, against a real loopback server.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "engine/io/Http.h"
#include "engine/time/Task.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/World.h"

namespace {

using engine::Http;
using engine::HttpRequest;
using engine::HttpResponse;
using engine::Task;

class HttpSendAsyncTest : public mvtest::WorldTest {
 protected:
  void TearDown() override {
    // The flag is set first so that a handler still waiting in its loop can finish.
    release = true;
    Http::Shutdown();
    WorldTest::TearDown();
  }
  HttpRequest Get(const std::string& path) {
    HttpRequest r;
    r.url = server.Url(path);
    return r;
  }

  std::atomic<bool> release{false};
  // Declared after `release`, so it is destroyed first, while the flag its handler reads still
  // exists.
  mvtest::LoopbackServer server;
};

// Takes the request by value: the coroutine frame must keep it after the caller's temporary is
// gone. `out` is a reference and has to outlive the wait.
Task<> Await(HttpRequest request, std::optional<HttpResponse>& out) {
  out = co_await Http::SendAsync(request);
}

TEST_F(HttpSendAsyncTest, AwaitingGivesTheAnswerOrTheNetworkError) {
  server.Get("/hello",
             [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
  server.Start();
  std::optional<HttpResponse> hello, missing, refused;
  Await(Get("/hello"), hello);
  Await(Get("/missing"), missing);
  HttpRequest nowhere = Get("/hello");
  nowhere.url = "http://127.0.0.1:1/";
  Await(nowhere, refused);
  ASSERT_TRUE(PumpUntil([&] { return hello && missing && refused; }));
  EXPECT_TRUE(hello->Ok());
  EXPECT_EQ(hello->body, "hi");
  EXPECT_EQ(missing->status, 404);
  EXPECT_TRUE(refused->networkError);
}

TEST_F(HttpSendAsyncTest, AnAnswerForAWorldThatWasResetResumesNothing) {
  std::atomic<bool> asked{false};
  server.Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
    asked = true;
    // Waits at most 500 times 10 ms, about five seconds, so the handler ends even if `release` is
    // never set.
    for (int i = 0; i < 500 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    res.set_content("late", "text/plain");
  });
  server.Start();
  bool resumed = false;
  // The lambda captures nothing, because captures would live in the temporary closure, which is
  // gone when the coroutine resumes; parameters live in the frame.
  [](HttpRequest r, bool& flag) -> Task<> {
    co_await Http::SendAsync(r);
    flag = true;
  }(Get("/slow"), resumed);
  // The reset has to happen while the answer is outstanding, so wait until the handler has
  // started.
  ASSERT_TRUE(PumpUntil([&] { return asked.load(); }));

  // A new world destroys the awaiting frame; the answer that comes afterwards must not touch it.
  engine::Engine::Init(
      {.dataPath = dataDir.string(), .assetsRoot = assetsDir.string(), .virtualClock = true});
  release = true;
  ASSERT_TRUE(PumpUntil([] { return Http::InFlight() == 0; }));
  // Gives a continuation kept by mistake some frames in which to run.
  Frames(3);
  EXPECT_FALSE(resumed);
}

}  // namespace
