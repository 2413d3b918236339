// The stand-in server's analytics collector on loopback, with the time server beside it, for whole-game
// runs that read what the game's analytics services sent. Kept apart from the game's interface headers:
// the HTTP server's TLS library names a type "UI".
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace mvtest {

class CollectorServer {
 public:
  // One record the collector holds: its kind ("event", "user_property", ...), name and properties as
  // compact JSON.
  struct Record {
    std::string kind, name, properties;
  };

  CollectorServer();
  ~CollectorServer();
  // Points the game at the collector and the time server, with each service's collector key.
  void Use() const;
  // What the collector holds for the device from `service` ("product-analytics", "app-analytics", ...).
  std::vector<Record> Held(const std::string& service, const std::string& deviceId) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace mvtest
