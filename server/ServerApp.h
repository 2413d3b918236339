// The stand-in server's listener: endpoint modules register their routes on it, and tests (in-process) or
// the program's flags inject faults: failing statuses, delays, dropped connections, garbage answers.
#pragma once
#include <httplib.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_set>

namespace mirthvale::server {

struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 0;                   // 0 picks an ephemeral port
  std::string certFile, keyFile;  // TLS when both are set
  // A connection that sends or takes nothing for this long is closed: a request cut off half way or sent
  // a byte at a time cannot hold one of the server's threads for good.
  double ioTimeoutSeconds = 5;
};

class Server {
 public:
  explicit Server(ServerOptions options = {});
  ~Server();  // stops
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // ---- Routes: endpoint modules add theirs before Start (httplib does not guard its route table). The
  // pre-routing handler belongs to the fault injection; modules must not replace it.
  httplib::Server& Routes() { return *http_; }

  // ---- Lifetime
  int Start();  // binds and serves on a background thread; returns the bound port, or -1 (logged)
  void Stop();  // also cuts short any injected delay
  int Port() const { return port_; }
  bool IsTls() const { return tls_; }
  std::string Url(std::string_view path) const;  // "http(s)://HOST:PORT" + path

  // ---- Fault injection, safe from any thread while serving. Checked in this order per request.
  // The next `count` connections close without an answer. A request on a kept-alive connection is dropped
  // without counting while drops are due: its client retries it on a fresh connection, and that one counts.
  void DropNext(int count);
  void SetDelay(double seconds);  // every request waits this long before it is answered
  // The next `count` requests answer `status` with `page` as the body (empty by default), like a proxy's
  // or a load balancer's error page.
  void FailNext(int status, int count, std::string page = "", std::string pageType = "text/html");
  void SetGarbage(bool on);  // endpoints that honour it answer a body that is not their format
  bool Garbage() const;

 private:
  httplib::Server::HandlerResponse BeforeRouting(const httplib::Request& req, httplib::Response& res);
  bool WaitDelay();  // false when Stop interrupted it

  ServerOptions options_;
  bool tls_ = false;
  std::unique_ptr<httplib::Server> http_;
  std::function<bool(int backlog)> widenBacklog_;
  std::thread thread_;
  int port_ = -1;

  mutable std::mutex mutex_;
  std::condition_variable stopSignal_;
  bool stopping_ = false;
  int dropCount_ = 0;
  std::unordered_set<std::string> connectionsSeen_;  // "address port" of each client connection seen
  double delaySeconds_ = 0;
  int failStatus_ = 0;
  int failCount_ = 0;
  std::string failPage_, failPageType_;
  bool garbage_ = false;
};

}  // namespace mirthvale::server
