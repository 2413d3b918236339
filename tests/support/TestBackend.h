// The stand-in game back-end started in-process on a loopback ephemeral port, with a clock the test moves
// (session expiry, update times) and optionally TLS with a fresh self-signed certificate.
#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "server/BackendEndpoints.h"
#include "server/ServerApp.h"
#include "tests/support/LoopbackServer.h"

namespace mvtest {

class TestBackend {
 public:
  static constexpr const char* kServerKey = "Qz7TrbWnLc2aHfKd";

  struct Options {
    bool tls = false;
    std::string serverKey = kServerKey;
    double sessionSeconds = 3600;
    std::string dbPath = ":memory:";
    std::string sessionSecret;  // empty: random
    double startEpoch = 0;      // the server clock's start; 0: the system clock now
  };

  explicit TestBackend(Options options);
  TestBackend() : TestBackend(Options{}) {}
  ~TestBackend();  // stops the server

  mirthvale::server::Server& Server() { return *server_; }
  int Port() const { return port_; }
  std::string CaFile() const { return cert_ ? cert_->CertFile() : std::string(); }

  // ---- The server's clock, seconds since the epoch
  double Now() const { return now_.load(); }
  void SetNow(double epoch) { now_.store(epoch); }
  void Advance(double seconds) { now_.store(now_.load() + seconds); }

 private:
  std::atomic<double> now_;
  std::unique_ptr<TestCertificate> cert_;
  std::unique_ptr<mirthvale::server::Server> server_;
  std::unique_ptr<mirthvale::server::BackendEndpoints> endpoints_;
  int port_ = -1;
};

}  // namespace mvtest
