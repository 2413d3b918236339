#include "server/TimeEndpoint.h"

#include <chrono>
#include <cmath>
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
    auto seconds = static_cast<long long>(std::floor(now + offsetSeconds));
    res.set_content(std::to_string(seconds), "text/plain");
  });
}

}  // namespace mirthvale::server
