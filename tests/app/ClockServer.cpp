/*
 * Answers GET /timestamp.php with the engine clock's UTC time as text with three decimals, read
 * anew for each request, so a client that asks again sees any jump a test has made.
 */
#include "tests/app/ClockServer.h"

#include <cstdio>

#include "engine/time/Clock.h"
#include "tests/support/LoopbackServer.h"

namespace mvtest {

struct ClockServer::Impl {
  LoopbackServer server;
};

ClockServer::ClockServer() : impl_(std::make_unique<Impl>()) {
  impl_->server.Get("/timestamp.php", [](const httplib::Request&, httplib::Response& res) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", engine::Clock::UtcNow());
    res.set_content(text, "text/plain");
  });
  impl_->server.Start();
}

ClockServer::~ClockServer() = default;

std::string ClockServer::Url() const { return impl_->server.Url("/timestamp.php"); }

}  // namespace mvtest
