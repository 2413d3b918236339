// The stand-in server on loopback for runs that read what the game's analytics services sent: its
// analytics collector with each service's key, a time server that answers the virtual clock, and on
// request TLS (the engine's HTTP then trusts its test certificate) and the EU check. Kept apart from the
// game's interface headers: the HTTP server's TLS library names a type "UI".
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mvtest {

class CollectorServer {
 public:
  struct Options {
    bool tls = false;
    std::string euCountry;  // answers the consent dialog's EU check when set
  };
  // One record the collector holds: its kind ("event", "user_property", ...), name and properties as
  // compact JSON.
  struct Record {
    std::string kind, name, properties;
  };

  CollectorServer();
  explicit CollectorServer(Options options);
  ~CollectorServer();
  // Points the game at the collector and the time server, with each service's collector key and the
  // services' ids (`extraIdParams`: more of the services kit's id settings, as `"name": "value"` pairs).
  void Use(const std::string& extraIdParams = "") const;
  // What the collector holds for the device from `service` ("product-analytics", "app-analytics", ...).
  std::vector<Record> Held(const std::string& service, const std::string& deviceId) const;
  // The collector's answer as it came.
  std::string HeldText(const std::string& service, const std::string& deviceId) const;
  std::string Url(const std::string& path) const;
  // Every record held, all services and devices together.
  size_t StoredRecords() const;
  // The services the collector takes records from.
  static std::vector<std::string> Services();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace mvtest
