/*
 * Fetches the country check over loopback HTTP and compares the whole body: a flag digit, a comma
 * and the country code in upper case. The country is fixed at registration, so each one gets a
 * Server of its own. The last test puts the server's fault switch in front of the same endpoint
 * and checks that it recovers.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/io/Http.h"
#include "server/EuCheckEndpoint.h"
#include "server/ServerApp.h"
#include "tests/support/LoopbackServer.h"

namespace {

using mirthvale::server::EuCheckEndpoint;
using mirthvale::server::Server;

engine::HttpResponse Check(Server& server) {
  engine::HttpRequest r;
  r.url = server.Url(EuCheckEndpoint::kPath);
  return mvtest::Fetch(r);
}

TEST(EuCheckEndpointTest, AnswersWhetherTheCountryFallsUnderTheLaw) {
  struct Case {
    // Lower-case "fr" comes back as "FR". Greece counts under both GR and EL, and each code is
    // echoed as it was given.
    std::string country, body;
  } cases[] = {{"DE", "1,DE"}, {"fr", "1,FR"}, {"GR", "1,GR"}, {"GB", "1,GB"},
               {"EL", "1,EL"}, {"US", "0,US"}, {"CH", "0,CH"}, {"NO", "0,NO"}};
  for (const auto& c : cases) {
    Server server;
    EuCheckEndpoint::Register(server, c.country);
    ASSERT_GT(server.Start(), 0);
    auto res = Check(server);
    EXPECT_EQ(res.status, 200) << c.country;
    EXPECT_EQ(res.body, c.body) << c.country;
  }
}

TEST(EuCheckEndpointTest, ByDefaultAnswersACountryOutsideTheLaw) {
  Server server;
  EuCheckEndpoint::Register(server);
  ASSERT_GT(server.Start(), 0);
  EXPECT_EQ(Check(server).body, "0,US");
}

TEST(EuCheckEndpointTest, FaultInjectionAnswersAnErrorStatusWithAPage) {
  Server server;
  EuCheckEndpoint::Register(server, "DE");
  ASSERT_GT(server.Start(), 0);
  server.FailNext(503, 1, "<html><body>Maintenance</body></html>");
  auto failed = Check(server);
  EXPECT_EQ(failed.status, 503);
  EXPECT_EQ(failed.body, "<html><body>Maintenance</body></html>");
  // A prefix match, so a charset after the media type is accepted.
  EXPECT_EQ(failed.contentType.rfind("text/html", 0), 0u);
  // Without a third argument the failure has an empty body. Its count of 1 is used up by the next
  // request, so the one after it gets the real answer.
  server.FailNext(500, 1);
  EXPECT_EQ(Check(server).body, "");
  EXPECT_EQ(Check(server).body, "1,DE");
}

}  // namespace
