// A time server on loopback that answers the engine's device clock, for runs that need the synchronised
// clock. Kept apart from the game's interface headers: the HTTP server's TLS library names a type "UI".
#pragma once
#include <memory>
#include <string>

namespace mvtest {

class ClockServer {
 public:
  ClockServer();
  ~ClockServer();
  std::string Url() const;  // the time-stamp address to set as "TimeServerUrl"

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace mvtest
