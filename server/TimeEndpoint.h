// The time server: GET /timestamp.php answers the server's clock in seconds since the Unix epoch, to the
// millisecond, as a plain decimal text body ("1798761600.250"). Tests move the clock with an offset from the
// system clock.
#pragma once

namespace mirthvale::server {

class Server;

class TimeEndpoint {
 public:
  static constexpr const char* kPath = "/timestamp.php";
  // Adds the route; the server's clock reads the system clock plus `offsetSeconds`.
  static void Register(Server& server, double offsetSeconds = 0);
};

}  // namespace mirthvale::server
