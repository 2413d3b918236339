#include "server/TimeEndpoint.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "server/ServerApp.h"

namespace mirthvale::server {

void TimeEndpoint::Register(Server& server, double offsetSeconds) {
  if (!std::isfinite(offsetSeconds)) offsetSeconds = 0;
  server.Routes().Get(kPath, [&server, offsetSeconds](const httplib::Request&, httplib::Response& res) {
    if (server.Garbage()) {
      // What a captive portal or a misconfigured proxy puts in front of the real answer.
      res.set_content("<html><body>Service temporarily unavailable</body></html>", "text/html");
      return;
    }
    double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // Milliseconds: whole seconds would bias every synced clock by up to one second.
    char text[48];
    std::snprintf(text, sizeof text, "%.3f", std::floor((now + offsetSeconds) * 1000) / 1000);
    res.set_content(text, "text/plain");
  });
}

}  // namespace mirthvale::server
