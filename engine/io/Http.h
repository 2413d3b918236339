// Asynchronous HTTP client for the game's services: requests run on a worker thread and their results are
// handed to the main thread, so game code never sees a network thread.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/time/Task.h"

namespace engine {

enum class HttpMethod { Get, Post, Put, Delete };

struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;           // sent for Post, Put and Delete; a Get sends none
  std::string contentType;    // empty sends no Content-Type header
  double timeoutSeconds = 5;  // the whole request, connect included; not positive means the default
};

struct HttpResponse {
  bool networkError = false;  // no HTTP answer: refused, timed out, TLS failure, cancelled, bad request
  std::string error;          // why, when networkError
  long status = 0;
  std::string body;
  std::string contentType;
  bool hasContentType = false;  // false when the answer carried no Content-Type header

  bool Ok() const { return !networkError && status >= 200 && status < 300; }
};

class Http {
 public:
  // Returns at once; `onDone` runs exactly once, on the main thread, from MainThread::Drain. Redirects are
  // answered as their status, never followed. TLS always verifies the peer and its host name.
  static void Send(HttpRequest request, std::function<void(HttpResponse)> onDone);
  // Send as a task for coroutines: completes on the main thread with the response (never fails; problems
  // are network errors). An answer that arrives after the world was reset is dropped.
  static Task<HttpResponse> SendAsync(HttpRequest request);

  // CA bundle used to verify TLS peers from the next Send on; empty uses the system's bundle.
  static void SetCaFile(std::string path);
  static std::string CaFile();

  // Cancels what is still running (each gets a "cancelled" network error on the main thread) and joins
  // the worker. The next Send starts a new worker. Also runs at process exit if nobody called it.
  static void Shutdown();

  // Requests sent whose result has not yet been handed to the main-thread queue.
  static size_t InFlight();
};

}  // namespace engine
