/*
 * Checks the way from a rates answer to a price in dollars, and the web loader used for such
 * requests. The converter keeps its rates in static state, which ParseResult replaces, clears or
 * leaves alone and ConvertToUSD reads. The first tests hand it made-up answers, the loader tests
 * talk to a small loopback server, and the last ones load a scene and let the request go to the
 * real endpoint code. In those last tests clock, time zone and settings must be in place before
 * the scene loads, because the load starts the request.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/io/Http.h"
#include "engine/io/Settings.h"
#include "engine/time/Clock.h"
#include "server/CurrencyEndpoint.h"
#include "server/ServerApp.h"
#include "services/CurrencyConverter.h"
#include "services/WWWLoader.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/World.h"

namespace {

using Kelvorin::CurrencyConverter;
using Kelvorin::WWWLoader;
using Kelvorin::WWWLoaderResult;
using Kelvorin::WWWLoaderResultStatus;

// Wraps text as a successful answer, so parsing can be tested without a network.
WWWLoaderResult Answer(const std::string& text) { return {WWWLoaderResultStatus::Success, text}; }

class CurrencyConverterTest : public mvtest::WorldTest {};

TEST_F(CurrencyConverterTest, ConvertsThroughTheEuroRates) {
  // Rates are units per euro, so a price is divided by its own rate and multiplied by the
  // dollar's: 320 JPY at 160 is 2 euros, and at a dollar rate of 1 that is 2 dollars. An expected
  // 0 means that no conversion was possible.
  struct Case {
    const char* rates;
    const char* code;
    double price, usd;
  } cases[] = {
      {R"({"rates": {"USD": 1.1, "GBP": 0.85}})", "GBP", 10, 1.1 * 10 / 0.85},
      {R"({"rates": {"USD": 1.1, "GBP": 0.85}})", "gbp", 10, 1.1 * 10 / 0.85},
      {R"({"rates": {"USD": 1.1, "GBP": 0.85}})", "CHF", 10, 0},
      {R"({"rates": {"USD": 1.1, "GBP": 0.85}})", "", 10, 0},
      {R"({"rates": {"GBP": 0.85}})", "GBP", 10, 0},
      // A rate written without a decimal point is as good a rate.
      {R"({"rates": {"USD": 1.1, "EUR": 1.0}})", "EUR", 1.99 * 0.7, 1.99 * 0.7 * 1.1},
      {R"({"rates": {"USD": 1.1, "EUR": 1}})", "EUR", 1.99 * 0.7, 1.99 * 0.7 * 1.1},
      {R"({"rates": {"USD": 1, "JPY": 160}})", "JPY", 320, 2},
      // A rate that would divide by nothing or turn the price negative counts as absent.
      {R"({"rates": {"USD": 1.1, "XXX": 0}})", "XXX", 10, 0},
      {R"({"rates": {"USD": 1.1, "XXX": -2.5}})", "XXX", 10, 0},
      {R"({"rates": {"USD": 0, "GBP": 0.85}})", "GBP", 10, 0},
      {R"({"rates": {"USD": 1.1, "XXX": "2"}})", "XXX", 10, 0},
  };
  for (const auto& c : cases) {
    // The rates are static; without the reset, those of the case before could answer for this one.
    CurrencyConverter::ResetStatics();
    CurrencyConverter::ParseResult(Answer(c.rates));
    EXPECT_NEAR(CurrencyConverter::ConvertToUSD(c.code, c.price), c.usd, 1e-9) << c.rates << " " << c.code;
  }
  // Three rows hold a number that is zero or negative; the quoted "2" is refused too but adds no
  // fourth warning.
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "is not a positive number"), 3);
  CurrencyConverter::ParseResult(Answer(R"({"rates": {"USD": 1.1, "EUR": 1}})"));
  // 0.699999988 is 0.7 as a 32-bit float, widened to double. The product is about 1.5323, within
  // the tolerance of 1.532.
  EXPECT_NEAR(CurrencyConverter::ConvertToUSD("EUR", 1.99 * 0.699999988), 1.532, 5e-4);
}

TEST_F(CurrencyConverterTest, OnlyAValidAnswerReplacesTheRates) {
  EXPECT_EQ(CurrencyConverter::ConvertToUSD("USD", 5), 0);  // no answer yet
  CurrencyConverter::ParseResult(Answer(R"({"rates": {"USD": 1.1, "GBP": 0.85}})"));
  // A failed request, text that is not JSON and JSON that is not an object each leave the earlier
  // rates standing. 0.85 pounds are one euro, hence 1.1 dollars.
  for (const WWWLoaderResult& kept :
       {WWWLoaderResult{WWWLoaderResultStatus::Fail, ""}, Answer("<html>busy</html>"), Answer("[1, 2]")}) {
    CurrencyConverter::ParseResult(kept);
    EXPECT_NEAR(CurrencyConverter::ConvertToUSD("GBP", 0.85), 1.1, 1e-12) << kept.Result;
  }
  // A JSON object without rates is different: it counts as an answer and clears the old ones.
  CurrencyConverter::ParseResult(Answer(R"({"error": {"code": 101}})"));
  EXPECT_FALSE(CurrencyConverter::currencyValues().has_value());
  EXPECT_EQ(CurrencyConverter::ConvertToUSD("GBP", 0.85), 0);
}

// Fractions are cut off, so 20.7 gives 20, and 0.4 would give 0 but is raised to 1. NaN and
// infinity have no whole number of seconds and also end at 1.
TEST(WWWLoaderTimeoutTest, ATimeOutIsWholeSecondsAndNeverBelowOne) {
  struct Case {
    float breakTime;
    double seconds;
  } cases[] = {{20, 20}, {20.7f, 20}, {1, 1}, {0.4f, 1}, {0, 1}, {-3, 1}, {NAN, 1}, {INFINITY, 1}};
  for (const auto& c : cases) EXPECT_EQ(WWWLoader::TimeoutFor(c.breakTime), c.seconds) << c.breakTime;
}

class WWWLoaderTest : public mvtest::WorldTest {};

TEST_F(WWWLoaderTest, GetsAndPostsOnItsOwnObjectAndFailsOnErrorStatuses) {
  mvtest::LoopbackServer server;
  server.Get("/ok",
             [](const httplib::Request&, httplib::Response& res) { res.set_content("fine", "text/plain"); });
  server.Get("/gone", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("not here", "text/plain");
  });
  // Echoes the content type and the raw body, which makes the client's encoding visible in the
  // result.
  server.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
  });
  server.Start();
  std::vector<WWWLoaderResult> results;
  auto keep = [&](WWWLoaderResult r) { results.push_back(std::move(r)); };
  WWWLoader::Load(server.Url("/ok"), 5, keep);
  WWWLoader::Load(server.Url("/gone"), 5, keep);
  // The space must become %20, the ampersand %26, since it would otherwise split the field, and
  // "ü" its two UTF-8 bytes, %C3%BC.
  WWWLoader::Load(server.Url("/form"), 5, keep, Kelvorin::WWWForm{{"name", "a b&c"}, {"v", "ü"}});
  WWWLoader::Load("http://127.0.0.1:1/refused", 5, keep);
  // Failed loads call back as well, so four results are due. Their order is not fixed, which is
  // why the loop below goes by content.
  ASSERT_TRUE(PumpUntil([&] { return results.size() == 4; }));
  ASSERT_NE(WWWLoader::instance(), nullptr);
  EXPECT_EQ(WWWLoader::instance()->gameObject()->name(), "WWWLoader");
  int successes = 0;
  for (const auto& r : results) {
    if (r.Status != WWWLoaderResultStatus::Success) {
      // The 404 came with the body "not here", which must not be passed on as a result.
      EXPECT_EQ(r.Result, "");
      continue;
    }
    ++successes;
    EXPECT_TRUE(r.Result == "fine" || r.Result == "application/x-www-form-urlencoded|name=a%20b%26c&v=%C3%BC")
        << r.Result;
  }
  // /ok and /form succeed; the 404 and the refused connection do not.
  EXPECT_EQ(successes, 2);
}

using mvtest::ScopedTimeZone;

// The whole run: the first scene's load asks the rates server for the day before the device's local date.
class CurrencyRunTest : public mvtest::WorldTest {
 protected:
  static constexpr const char* kKey = "00112233445566778899aabbccddeeff";
  void SetUp() override {
    WorldTest::SetUp();
    // Gives the endpoint a fixed time of its own, 2024-03-01 00:00 UTC, so its idea of today does
    // not depend on the machine.
    mirthvale::server::CurrencyEndpoint::Register(server, {kKey, [] { return 1709251200.0; }});
    // The logger runs on the server's threads while the test reads from its own, so both sides
    // take the lock. The path leaves out the query string.
    server.Routes().set_logger([this](const httplib::Request& req, const httplib::Response&) {
      std::lock_guard lock(pathsLock);
      paths.push_back(req.path);
    });
    ASSERT_GT(server.Start(), 0);
    engine::Settings::Set(CurrencyConverter::settingApiUrl, server.Url(""));
    WriteAsset("Scenes/First.json", R"({"objects": []})");
    engine::SceneManager::SetBuildList({"Scenes/First"});
  }
  // Returns a copy, so the caller can use it after the lock is released.
  std::vector<std::string> Paths() {
    std::lock_guard lock(pathsLock);
    return paths;
  }
  mirthvale::server::Server server;
  std::mutex pathsLock;
  std::vector<std::string> paths;
};

TEST_F(CurrencyRunTest, TheFirstSceneAsksForTheLocalYesterday) {
  // POSIX zone strings count hours west of UTC as positive, so the minus sign means east.
  ScopedTimeZone zone("XYZ-10");         // ten hours ahead of UTC
  engine::Clock::SetUtcNow(1709236800);  // 2024-02-29 20:00 UTC, 2024-03-01 06:00 local
  engine::Settings::Set(CurrencyConverter::settingAccessKey, kKey);
  engine::SceneManager::LoadScene("First");
  ASSERT_TRUE(PumpUntil([] { return CurrencyConverter::currencyValues().has_value(); }));
  // The local date is 1 March, so the day before is 29 February; reckoned from the UTC date it
  // would have been the 28th.
  EXPECT_EQ(Paths(), (std::vector<std::string>{"/currency/2024-02-29/"}));
  EXPECT_EQ(LogCount("LOADING: CurrencyConverter for date 2024-02-29"), 1);
  EXPECT_NEAR(CurrencyConverter::ConvertToUSD("EUR", 1.99 * 0.699999988), 1.532, 5e-4);
  engine::SceneManager::LoadScene("First");  // once per run
  Frames(3);
  EXPECT_EQ(Paths().size(), 1u);
}

TEST_F(CurrencyRunTest, AWrongKeyLeavesTheRatesAbsentAndTheKeyOutOfTheLog) {
  engine::Settings::Set(CurrencyConverter::settingAccessKey, "ffffffffffffffffffffffffffffffff");
  engine::SceneManager::LoadScene("First");
  // Both conditions are needed: nothing is in flight before the request starts either, and a path
  // is noted before the client has dealt with the answer.
  ASSERT_TRUE(PumpUntil([&] { return !Paths().empty() && engine::Http::InFlight() == 0; }));
  Frames(2);
  EXPECT_FALSE(CurrencyConverter::currencyValues().has_value());
  EXPECT_EQ(CurrencyConverter::ConvertToUSD("EUR", 10), 0);
  // Searching for a part of the key also finds it where it was logged cut short.
  EXPECT_EQ(LogCount("ffffffff"), 0);
}

}  // namespace

namespace {

// SetUp has set the server address, so the missing key alone must stop the request.
TEST_F(CurrencyRunTest, WithoutAnAccessKeyNothingIsAsked) {
  engine::SceneManager::LoadScene("First");
  Frames(3);
  EXPECT_TRUE(Paths().empty());
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "no API server or access key is set"), 1);
}

}  // namespace
