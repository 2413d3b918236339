/*
 * Runs the currency endpoint behind a real loopback HTTP server and judges it by status code and
 * JSON body. The fixture registers it with a fixed key and a clock pinned to one hour into
 * 2024-03-01 UTC, so which dates count as past, tomorrow or too late does not depend on the day of
 * the run. Each fixture test then builds a URL, sends it through Get and parses what comes back.
 * Two tests stand apart: one starts a server with default options, the other calls the date parser
 * directly with no server at all.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/io/Http.h"
#include "engine/io/Json.h"
#include "server/CurrencyEndpoint.h"
#include "server/ServerApp.h"
#include "tests/support/LoopbackServer.h"

namespace {

using mirthvale::server::CurrencyEndpoint;
using mirthvale::server::CurrencyOptions;
using mirthvale::server::Server;

constexpr const char* kKey = "0123456789abcdef0123456789abcdef";
// Exactly midnight, so it divides by 86400 without remainder (19783 days) and the date parser can
// be checked against it.
constexpr double kMarch1st2024 = 1709251200;  // 2024-03-01 00:00:00 UTC

class CurrencyEndpointTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With the clock at 01:00 UTC on 1 March, 2024-03-02 is tomorrow and still served, while
    // 2024-03-03 is the first date refused.
    CurrencyEndpoint::Register(server, CurrencyOptions{kKey, [] { return kMarch1st2024 + 3600; }});
    ASSERT_GT(server.Start(), 0);
  }
  engine::HttpResponse Get(const std::string& pathAndQuery) {
    engine::HttpRequest r;
    r.url = server.Url(pathAndQuery);
    return mvtest::Fetch(r);
  }
  Server server;
};

TEST_F(CurrencyEndpointTest, AnswersTheRatesAgainstTheEuroWithWholeRatesAsIntegers) {
  auto res = Get("/currency/2024-02-29/?access_key=" + std::string(kKey) + "&base=EUR");
  ASSERT_EQ(res.status, 200);
  engine::JsonDocument doc;
  ASSERT_TRUE(engine::Json::Parse(res.body, doc, nullptr, engine::Json::Syntax::Strict));
  const auto* rates = engine::Json::Member(doc, "rates");
  ASSERT_TRUE(rates && rates->IsObject());
  // The JSON type is checked as well as the value: a rate written as 1.0 would equal 1 but parse
  // as a double.
  EXPECT_TRUE((*rates)["EUR"].IsInt64());
  EXPECT_EQ((*rates)["EUR"].GetInt64(), 1);
  EXPECT_TRUE((*rates)["USD"].IsDouble());
  EXPECT_DOUBLE_EQ((*rates)["USD"].GetDouble(), 1.1);
  EXPECT_EQ(engine::Json::GetString(doc, "date"), "2024-02-29");
  // The raw text is searched too, with the comma included, so "1.0" or "1.10" could not match.
  EXPECT_NE(res.body.find("\"EUR\":1,"), std::string::npos);
  // Tomorrow (the device may be a zone ahead) is served too.
  EXPECT_EQ(Get("/currency/2024-03-02/?access_key=" + std::string(kKey) + "&base=EUR").status, 200);
}

TEST_F(CurrencyEndpointTest, RefusedRequestsAnswerAnErrorAndNoRates) {
  // The rows that expect 400 carry the valid key, so the date or the base alone causes the
  // refusal; the 401 rows have a good date and base.
  const std::string key = "?access_key=" + std::string(kKey);
  struct Case {
    std::string pathAndQuery;
    long status;
  } cases[] = {
      {"/currency/2024-02-29/?access_key=ffffffffffffffffffffffffffffffff&base=EUR", 401},
      {"/currency/2024-02-29/?base=EUR", 401},
      {"/currency/2024-02-29/?access_key=&base=EUR", 401},
      {"/currency/2023-02-29/" + key + "&base=EUR", 400},  // no such day
      {"/currency/2024-13-01/" + key + "&base=EUR", 400},
      {"/currency/2024-3-1/" + key + "&base=EUR", 400},
      {"/currency/latest/" + key + "&base=EUR", 400},
      {"/currency/2024-03-03/" + key + "&base=EUR", 400},  // after tomorrow
      {"/currency/2024-02-29/" + key + "&base=USD", 400},
  };
  for (const auto& c : cases) {
    auto res = Get(c.pathAndQuery);
    EXPECT_EQ(res.status, c.status) << c.pathAndQuery;
    engine::JsonDocument doc;
    ASSERT_TRUE(engine::Json::Parse(res.body, doc, nullptr, engine::Json::Syntax::Strict)) << c.pathAndQuery;
    const auto* error = engine::Json::Member(doc, "error");
    ASSERT_TRUE(error && error->IsObject()) << c.pathAndQuery;
    EXPECT_TRUE(engine::Json::GetString(*error, "info").has_value());
    // A refusal must leave the member out altogether; an empty or null "rates" would fail here.
    EXPECT_EQ(engine::Json::Member(doc, "rates"), nullptr) << c.pathAndQuery;
  }
}

TEST(CurrencyEndpointKeyTest, WithoutAKeyOfItsOwnTheServerRefusesEveryRequest) {
  Server server;
  CurrencyEndpoint::Register(server, CurrencyOptions{});
  ASSERT_GT(server.Start(), 0);
  engine::HttpRequest r;
  // The request names the parameter but gives it no value, which must not count as matching a
  // server that was given no key.
  r.url = server.Url("/currency/2024-02-29/?access_key=&base=EUR");
  EXPECT_EQ(mvtest::Fetch(r).status, 401);
}

TEST_F(CurrencyEndpointTest, AGarbageAnswerIsNoJson) {
  // The request is the same one that succeeds in the first test, so only this switch makes the
  // body unparsable.
  server.SetGarbage(true);
  auto res = Get("/currency/2024-02-29/?access_key=" + std::string(kKey) + "&base=EUR");
  engine::JsonDocument doc;
  EXPECT_FALSE(engine::Json::Parse(res.body, doc, nullptr, engine::Json::Syntax::Strict));
}

TEST(CurrencyDateTest, OnlyCalendarDatesParse) {
  long days = 0;
  ASSERT_TRUE(CurrencyEndpoint::ParseDate("2024-02-29", days));
  // Days count from 1970-01-01, so 29 February is 19783 - 1 = 19782.
  EXPECT_EQ(days, static_cast<long>(kMarch1st2024 / 86400) - 1);
  ASSERT_TRUE(CurrencyEndpoint::ParseDate("2000-02-29", days));
  // 1900 divides by 100 but not by 400 and has no 29 February, unlike 2000 above. The other
  // strings break the month length, the month or year range, the digits, the separators or the
  // exact length.
  for (const char* bad : {"1900-02-29", "2024-04-31", "2024-00-10", "0000-01-01", "2024-02-3x", "2024/02/29",
                          "", "12024-02-29"})
    EXPECT_FALSE(CurrencyEndpoint::ParseDate(bad, days)) << bad;
}

}  // namespace
