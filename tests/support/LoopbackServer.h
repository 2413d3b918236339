// Test HTTP(S) servers on 127.0.0.1 and ephemeral ports, with a self-signed certificate made in-process,
// and a helper that runs main-thread callbacks until a condition holds.
#pragma once
#include <httplib.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "engine/io/Http.h"

namespace mvtest {

// A fresh key and self-signed certificate for 127.0.0.1 and localhost, in a temporary folder removed on
// destruction. The certificate file doubles as the CA file a client must be given to trust it.
class TestCertificate {
 public:
  TestCertificate();  // throws std::runtime_error when OpenSSL or the file system fails
  ~TestCertificate();
  TestCertificate(const TestCertificate&) = delete;
  TestCertificate& operator=(const TestCertificate&) = delete;

  const std::string& CertFile() const { return certFile_; }
  const std::string& KeyFile() const { return keyFile_; }

 private:
  std::string dir_, certFile_, keyFile_;
};

// An httplib server on a background thread. Register handlers, then Start; the destructor stops it.
class LoopbackServer {
 public:
  enum class Tls { Off, On };
  explicit LoopbackServer(Tls tls = Tls::Off);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // Handlers must be in place before Start: httplib does not guard its route table.
  LoopbackServer& Get(const std::string& pattern, httplib::Server::Handler handler);
  LoopbackServer& Post(const std::string& pattern, httplib::Server::Handler handler);
  LoopbackServer& Put(const std::string& pattern, httplib::Server::Handler handler);
  LoopbackServer& Delete(const std::string& pattern, httplib::Server::Handler handler);
  httplib::Server& Server() { return *server_; }

  int Start();  // binds 127.0.0.1 on an ephemeral port and serves; returns the port; throws when it cannot
  void Stop();

  int Port() const { return port_; }
  std::string Url(std::string_view path) const;  // "http(s)://127.0.0.1:PORT" + path
  // The certificate to pass to engine::Http::SetCaFile; empty without TLS.
  std::string CaFile() const { return cert_ ? cert_->CertFile() : std::string(); }

 private:
  std::unique_ptr<TestCertificate> cert_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
};

// Drains the main-thread queue with short real-time sleeps until done() holds or maxSeconds pass;
// returns whether done() held.
bool PumpMainThread(std::function<bool()> done, double maxSeconds);

// Sends through engine::Http and pumps the main thread until the answer arrives. No answer within
// maxSeconds fails the test and returns a network error.
engine::HttpResponse Fetch(engine::HttpRequest request, double maxSeconds = 5);

}  // namespace mvtest
