#include "server/ServerApp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/ssl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <utility>

#include "engine/io/Log.h"

namespace mirthvale::server {
namespace {

bool Describe(int fd, bool peer, std::string& addr, int& port) {
  sockaddr_storage ss{};
  socklen_t len = sizeof ss;
  auto* sa = reinterpret_cast<sockaddr*>(&ss);
  if ((peer ? getpeername(fd, sa, &len) : getsockname(fd, sa, &len)) != 0) return false;
  char text[INET6_ADDRSTRLEN] = {};
  if (ss.ss_family == AF_INET) {
    auto* in = reinterpret_cast<sockaddr_in*>(&ss);
    inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
    port = ntohs(in->sin_port);
  } else if (ss.ss_family == AF_INET6) {
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&ss);
    inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
    port = ntohs(in6->sin6_port);
  } else {
    return false;
  }
  addr = text;
  return true;
}

// httplib hands a handler no socket, so the connection's descriptor is found by its two ends, which are
// unique among the process's open sockets.
int FindConnection(const httplib::Request& req) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    const std::string name = entry.path().filename().string();
    char* end = nullptr;
    long fd = std::strtol(name.c_str(), &end, 10);
    if (end == name.c_str() || *end != '\0') continue;
    std::string localAddr, peerAddr;
    int localPort = -1, peerPort = -1;
    int f = static_cast<int>(fd);
    if (!Describe(f, false, localAddr, localPort) || localPort != req.local_port) continue;
    if (!Describe(f, true, peerAddr, peerPort) || peerPort != req.remote_port) continue;
    if (peerAddr == req.remote_addr) return f;
  }
  return -1;
}

// Closes the connection under httplib's feet: the descriptor is swapped for /dev/null, which closes the
// socket now (the client sees the connection end with no answer), while whatever httplib still does with the
// descriptor (write its response, TLS close, close) lands harmlessly on /dev/null, with no EPIPE or SIGPIPE
// whichever way it writes.
bool DropConnection(const httplib::Request& req) {
  int fd = FindConnection(req);
  if (fd < 0) return false;
  int sink = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (sink < 0) return false;
  bool ok = dup3(sink, fd, O_CLOEXEC) == fd;
  close(sink);
  return ok;
}

// Clients served at once, each on a kept-alive connection of its own, and connections waiting to be taken.
constexpr size_t kServingThreads = 128;
constexpr int kListenBacklog = 128;
constexpr size_t kRequestsPerConnection = 100;
constexpr size_t kConnectionsRemembered = 4096;

// The library listens with a queue of five; this widens it once the socket is bound.
template <class Base> class Listener : public Base {
 public:
  using Base::Base;
  bool WidenBacklog(int backlog) {
    const auto socket = this->svr_sock_.load();
    return socket != INVALID_SOCKET && ::listen(socket, backlog) == 0;
  }
};

// Half-closes every connection this process accepted on `port`: a kept-alive connection waiting for its next
// request ends at once instead of at its time-out, while an answer being written still goes out.
void EndIdleConnections(int port) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    const std::string name = entry.path().filename().string();
    char* end = nullptr;
    long fd = std::strtol(name.c_str(), &end, 10);
    if (end == name.c_str() || *end != '\0') continue;
    std::string addr;
    int localPort = -1, peerPort = -1;
    const int f = static_cast<int>(fd);
    if (!Describe(f, false, addr, localPort) || localPort != port) continue;
    if (!Describe(f, true, addr, peerPort)) continue;  // the listening socket has no peer
    ::shutdown(f, SHUT_RD);
  }
}

}  // namespace

Server::Server(ServerOptions options) : options_(std::move(options)) {
  tls_ = !options_.certFile.empty() && !options_.keyFile.empty();
  if (tls_) {
    auto tls =
        std::make_unique<Listener<httplib::SSLServer>>(options_.certFile.c_str(), options_.keyFile.c_str());
    // Returning clients resume their TLS session (tickets and the server's cache) instead of a full
    // handshake.
    if (SSL_CTX* ctx = tls->ssl_context()) {
      SSL_CTX_clear_options(ctx, SSL_OP_NO_TICKET);
      SSL_CTX_set_session_cache_mode(ctx, SSL_SESS_CACHE_SERVER);
      static constexpr unsigned char kContext[] = "mirthvale-server";
      SSL_CTX_set_session_id_context(ctx, kContext, sizeof kContext - 1);
    }
    widenBacklog_ = [server = tls.get()](int backlog) { return server->WidenBacklog(backlog); };
    http_ = std::move(tls);
  } else {
    auto plain = std::make_unique<Listener<httplib::Server>>();
    widenBacklog_ = [server = plain.get()](int backlog) { return server->WidenBacklog(backlog); };
    http_ = std::move(plain);
  }
  // Many requests per connection, and a thread for each client served at once: a kept-alive connection
  // holds its thread until it goes idle. Stop ends idle connections itself, so it never waits them out.
  http_->set_keep_alive_max_count(kRequestsPerConnection);
  // An answer goes out in several small writes (headers, body, TLS records): without this, each waits for
  // the client's delayed acknowledgement, some 40 ms a request on a kept-alive connection.
  http_->set_tcp_nodelay(true);
  http_->new_task_queue = [] { return new httplib::ThreadPool(kServingThreads); };
  double timeout = options_.ioTimeoutSeconds;
  if (!(timeout > 0) || !(timeout <= 3600)) timeout = 5;
  const auto seconds = static_cast<time_t>(timeout);
  const auto micros = static_cast<time_t>((timeout - static_cast<double>(seconds)) * 1e6);
  http_->set_read_timeout(seconds, micros);
  http_->set_write_timeout(seconds, micros);
  http_->set_keep_alive_timeout(std::max<time_t>(1, static_cast<time_t>(std::ceil(timeout))));
  http_->set_pre_routing_handler(
      [this](const httplib::Request& req, httplib::Response& res) { return BeforeRouting(req, res); });
  http_->set_exception_handler(
      [](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
        std::string what = "unknown exception";
        try {
          if (ep) std::rethrow_exception(ep);
        } catch (const std::exception& e) {
          what = e.what();
        } catch (...) {}
        engine::Log::ErrorFormat("mirthvale-server: {0} {1} failed: {2}", req.method, req.path, what);
        res.status = 500;
        res.body.clear();
      });
}

Server::~Server() { Stop(); }

int Server::Start() {
  if (thread_.joinable()) return port_;
  if (options_.certFile.empty() != options_.keyFile.empty()) {
    engine::Log::Error("mirthvale-server: TLS needs both a certificate file and a key file");
    return -1;
  }
  if (!http_->is_valid()) {
    engine::Log::ErrorFormat("mirthvale-server: cannot load the TLS certificate {0} or key {1}",
                             options_.certFile, options_.keyFile);
    return -1;
  }
  if (options_.port < 0 || options_.port > 65535) {
    engine::Log::ErrorFormat("mirthvale-server: port {0} is out of range", options_.port);
    return -1;
  }
  int port = options_.port == 0 ? http_->bind_to_any_port(options_.host)
                                : (http_->bind_to_port(options_.host, options_.port) ? options_.port : -1);
  if (port <= 0) {
    engine::Log::ErrorFormat("mirthvale-server: cannot listen on {0}:{1}", options_.host, options_.port);
    return -1;
  }
  port_ = port;
  if (!widenBacklog_(kListenBacklog))
    engine::Log::WarningFormat("mirthvale-server: the listen queue stays at the library's size: {0}",
                               std::strerror(errno));
  {
    std::lock_guard lock(mutex_);
    stopping_ = false;
  }
  thread_ = std::thread([this] { http_->listen_after_bind(); });
  // httplib's stop() does nothing until the listen loop runs; waiting here keeps Stop from missing it.
  auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!http_->is_running() && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return port_;
}

void Server::Stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stopSignal_.notify_all();
  http_->stop();
  EndIdleConnections(port_);
  thread_.join();
}

std::string Server::Url(std::string_view path) const {
  bool v6 = options_.host.find(':') != std::string::npos;
  std::string host = v6 ? "[" + options_.host + "]" : options_.host;
  return std::string(tls_ ? "https" : "http") + "://" + host + ":" + std::to_string(port_) +
         std::string(path);
}

void Server::DropNext(int count) {
  std::lock_guard lock(mutex_);
  dropCount_ = std::max(0, count);
}

void Server::SetDelay(double seconds) {
  std::lock_guard lock(mutex_);
  delaySeconds_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

void Server::FailNext(int status, int count, std::string page, std::string pageType) {
  if (status < 100 || status > 599) {
    engine::Log::WarningFormat("mirthvale-server: {0} is not an HTTP status; no failures injected", status);
    return;
  }
  std::lock_guard lock(mutex_);
  failStatus_ = status;
  failCount_ = std::max(0, count);
  failPage_ = std::move(page);
  failPageType_ = std::move(pageType);
}

void Server::SetGarbage(bool on) {
  std::lock_guard lock(mutex_);
  garbage_ = on;
}

bool Server::Garbage() const {
  std::lock_guard lock(mutex_);
  return garbage_;
}

bool Server::WaitDelay() {
  std::unique_lock lock(mutex_);
  if (delaySeconds_ <= 0) return true;
  return !stopSignal_.wait_for(lock, std::chrono::duration<double>(delaySeconds_),
                               [this] { return stopping_; });
}

httplib::Server::HandlerResponse Server::BeforeRouting(const httplib::Request& req, httplib::Response& res) {
  using R = httplib::Server::HandlerResponse;
  bool drop = false;
  {
    std::lock_guard lock(mutex_);
    // A client whose kept-alive connection dies unanswered retries once on a fresh one; only the drop of a
    // connection's first request counts, so a dropped request fails whichever way its client connected.
    // Ports come back in time: the set is forgotten now and then, at worst counting one drop too early.
    if (connectionsSeen_.size() >= kConnectionsRemembered) connectionsSeen_.clear();
    const bool reused =
        !connectionsSeen_.insert(req.remote_addr + " " + std::to_string(req.remote_port)).second;
    if (dropCount_ > 0) {
      if (!reused) --dropCount_;
      drop = true;
    }
  }
  if (drop) {
    if (DropConnection(req)) return R::Handled;
    engine::Log::Error("mirthvale-server: could not find the connection to drop; answering 503 instead");
    res.status = 503;
    return R::Handled;
  }
  if (!WaitDelay()) {
    res.status = 503;
    return R::Handled;
  }
  int status = 0;
  std::string page, pageType;
  {
    std::lock_guard lock(mutex_);
    if (failCount_ > 0) {
      --failCount_;
      status = failStatus_;
      page = failPage_;
      pageType = failPageType_;
    }
  }
  if (status != 0) {
    res.status = status;
    if (!page.empty()) res.set_content(page, pageType.empty() ? "text/html" : pageType);
    // The request body is still unread; closing keeps it from being parsed as the next request.
    res.set_header("Connection", "close");
    return R::Handled;
  }
  return R::Unhandled;
}

}  // namespace mirthvale::server
