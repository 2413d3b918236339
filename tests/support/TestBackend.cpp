/*
 * Brings up the server, its endpoints and the test's clock in that order, and calls Start only
 * after the database has opened.
 */
#include "tests/support/TestBackend.h"

#include <chrono>
#include <stdexcept>

namespace mvtest {

TestBackend::TestBackend(Options options) {
  double start = options.startEpoch;
  if (start <= 0)
    start = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  now_.store(start);
  mirthvale::server::ServerOptions serverOptions;
  if (options.tls) {
    cert_ = std::make_unique<TestCertificate>();
    serverOptions.certFile = cert_->CertFile();
    serverOptions.keyFile = cert_->KeyFile();
  }
  server_ = std::make_unique<mirthvale::server::Server>(serverOptions);
  mirthvale::server::BackendOptions backend;
  backend.dbPath = options.dbPath;
  backend.serverKey = options.serverKey;
  backend.sessionSeconds = options.sessionSeconds;
  backend.sessionSecret = options.sessionSecret;
  // Reads now_ at each call, so SetNow and Advance take effect on a running server.
  backend.clock = [this] { return now_.load(); };
  endpoints_ = std::make_unique<mirthvale::server::BackendEndpoints>(*server_, backend);
  if (!endpoints_->Ok()) throw std::runtime_error("TestBackend: the database did not open");
  port_ = server_->Start();
  if (port_ <= 0) throw std::runtime_error("TestBackend: the server did not start");
}

TestBackend::~TestBackend() {
  // Members are destroyed in reverse order, endpoints_ before server_, so the server has to stop
  // while its endpoints still exist.
  if (server_) server_->Stop();
}

}  // namespace mvtest
