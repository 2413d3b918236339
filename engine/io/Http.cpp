#include "engine/io/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "engine/core/MainThread.h"
#include "engine/io/Log.h"

namespace engine {
namespace {

constexpr double kDefaultTimeoutSeconds = 5;
constexpr double kMaxTimeoutSeconds = 24 * 60 * 60;
// The game's answers are small; a runaway body is cut instead of filling memory.
constexpr size_t kMaxBodyBytes = 64 * 1024 * 1024;

// Set once the client's static is destroyed at process exit: a later Send is dropped, not run on freed state.
std::atomic<bool> gClientGone{false};
// Set once the client exists. Asking a client that was never made how it is doing would make it, and load
// curl and the TLS library (megabytes) at exit, for a run that sent nothing.
std::atomic<bool> gClientMade{false};

const char* MethodName(HttpMethod m) {
  switch (m) {
    case HttpMethod::Get:
      return "GET";
    case HttpMethod::Post:
      return "POST";
    case HttpMethod::Put:
      return "PUT";
    case HttpMethod::Delete:
      return "DELETE";
  }
  return "GET";
}

bool IsHeaderName(const std::string& s) {
  if (s.empty()) return false;
  return std::all_of(s.begin(), s.end(), [](unsigned char c) {
    return c > 32 && c < 127 && c != ':' && c != '(' && c != ')' && c != '"' && c != '/' && c != '\\';
  });
}

bool IsHeaderValue(const std::string& s) {
  return std::none_of(s.begin(), s.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

bool HasHeader(const HttpRequest& r, std::string_view name) {
  return std::any_of(r.headers.begin(), r.headers.end(), [&](const auto& h) {
    return std::equal(h.first.begin(), h.first.end(), name.begin(), name.end(), [](char a, char b) {
      return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
  });
}

HttpResponse Failure(std::string error) {
  HttpResponse r;
  r.networkError = true;
  r.error = std::move(error);
  return r;
}

// One request from Send to its result. Owned by the worker while it runs.
struct Transfer {
  HttpRequest request;
  std::function<void(HttpResponse)> onDone;
  std::string caFile;
  long timeoutMs = 0;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  std::string body;
  bool bodyTooLarge = false;
  char errorText[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    curl_slist_free_all(headerList);
  }
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  if (t->body.size() + n > kMaxBodyBytes) {
    t->bodyTooLarge = true;
    return 0;  // makes curl fail the transfer with a write error
  }
  t->body.append(data, n);
  return n;
}

// One thread drives every transfer through a curl multi handle: any number of requests run at once, each
// with its own time-out, connections are reused between requests to the same server, and Shutdown has a
// single thread to wake (curl_multi_wakeup) and join. A fixed pool would cap concurrency and still need
// the same hand-over to the main thread.
class Client {
 public:
  Client() {
    // Construct the main-thread queue first so it outlives this object at exit: the destructor may post.
    MainThread::Pending();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    gClientMade = true;
  }

  ~Client() {
    Shutdown();
    gClientGone = true;
    curl_global_cleanup();
  }

  void Send(std::unique_ptr<Transfer> t) {
    std::lock_guard life(lifecycle_);
    if (!multi_) {
      multi_ = curl_multi_init();
      if (!multi_) {
        Deliver(*t, Failure("could not create the HTTP worker"));
        return;
      }
      worker_ = std::thread([this] { Run(); });
    }
    {
      std::lock_guard lock(queue_);
      pending_.push_back(std::move(t));
    }
    curl_multi_wakeup(multi_);
  }

  void Shutdown() {
    std::lock_guard life(lifecycle_);
    if (!multi_) return;
    {
      std::lock_guard lock(queue_);
      stopping_ = true;
    }
    curl_multi_wakeup(multi_);
    worker_.join();
    curl_multi_cleanup(multi_);
    multi_ = nullptr;
    std::vector<std::unique_ptr<Transfer>> left;
    {
      std::lock_guard lock(queue_);
      left.swap(pending_);
      stopping_ = false;
    }
    for (auto& t : left) Deliver(*t, Failure("cancelled"));
  }

  void SetCaFile(std::string path) {
    std::lock_guard lock(queue_);
    caFile_ = std::move(path);
  }

  std::string CaFile() {
    std::lock_guard lock(queue_);
    return caFile_;
  }

  size_t InFlight() const { return inFlight_.load(); }
  void Count() { ++inFlight_; }

  // Hands the result to the main thread; the callback is moved along, so it is also destroyed there.
  void Deliver(Transfer& t, HttpResponse response) {
    MainThread::Post([done = std::move(t.onDone), r = std::move(response)]() mutable {
      if (done) done(std::move(r));
    });
    --inFlight_;
  }

 private:
  void Run() {
    std::map<CURL*, std::unique_ptr<Transfer>> active;
    for (;;) {
      std::vector<std::unique_ptr<Transfer>> incoming;
      bool stop;
      {
        std::lock_guard lock(queue_);
        incoming.swap(pending_);
        stop = stopping_;
      }
      if (stop) {
        for (auto& [easy, t] : active) {
          curl_multi_remove_handle(multi_, easy);
          Deliver(*t, Failure("cancelled"));
        }
        for (auto& t : incoming) Deliver(*t, Failure("cancelled"));
        return;
      }
      for (auto& t : incoming) {
        std::string problem = Prepare(*t);
        if (problem.empty() && curl_multi_add_handle(multi_, t->easy) != CURLM_OK)
          problem = "could not start";
        if (!problem.empty()) {
          Deliver(*t, Failure(std::move(problem)));
          continue;
        }
        CURL* easy = t->easy;
        active.emplace(easy, std::move(t));
      }
      int running = 0;
      curl_multi_perform(multi_, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = active.find(msg->easy_handle);
        if (it == active.end()) continue;
        CURLcode result = msg->data.result;
        curl_multi_remove_handle(multi_, it->first);
        Deliver(*it->second, Finish(*it->second, result));
        active.erase(it);
      }
      // Woken early by Send and Shutdown through curl_multi_wakeup.
      curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
  }

  // Builds the curl handle; returns why the request cannot be sent, or empty.
  static std::string Prepare(Transfer& t) {
    t.easy = curl_easy_init();
    if (!t.easy) return "could not create a request";
    const HttpRequest& r = t.request;
    CURLcode rc = CURLE_OK;
    auto set = [&](CURLoption opt, auto value) {
      if (rc == CURLE_OK) rc = curl_easy_setopt(t.easy, opt, value);
    };
    set(CURLOPT_URL, r.url.c_str());
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, 0L);
    // The stand-in servers run on loopback; a proxy from the environment must not sit in between.
    set(CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    set(CURLOPT_TIMEOUT_MS, t.timeoutMs);
    set(CURLOPT_CONNECTTIMEOUT_MS, t.timeoutMs);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!t.caFile.empty()) set(CURLOPT_CAINFO, t.caFile.c_str());
    set(CURLOPT_ERRORBUFFER, t.errorText);
    set(CURLOPT_WRITEFUNCTION, &WriteBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&t));

    bool sendsBody = r.method == HttpMethod::Post || r.method == HttpMethod::Put ||
                     (r.method == HttpMethod::Delete && !r.body.empty());
    switch (r.method) {
      case HttpMethod::Get:
        set(CURLOPT_HTTPGET, 1L);
        break;
      case HttpMethod::Post:
        set(CURLOPT_POST, 1L);
        break;
      case HttpMethod::Put:
      case HttpMethod::Delete:
        set(CURLOPT_CUSTOMREQUEST, MethodName(r.method));
        break;
    }
    if (sendsBody) {
      if (r.method != HttpMethod::Post) set(CURLOPT_POST, 1L);
      set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
      set(CURLOPT_POSTFIELDS, r.body.data());
    }

    std::vector<std::string> lines;
    for (const auto& [name, value] : r.headers) lines.push_back(name + ": " + value);
    if (!r.contentType.empty()) {
      lines.push_back("Content-Type: " + r.contentType);
    } else if (sendsBody && !HasHeader(r, "Content-Type")) {
      lines.push_back("Content-Type:");  // curl would otherwise claim a form body
    }
    lines.push_back("Expect:");  // no 100-continue round trip for larger bodies
    for (const auto& line : lines) {
      curl_slist* next = curl_slist_append(t.headerList, line.c_str());
      if (!next) return "out of memory";
      t.headerList = next;
    }
    set(CURLOPT_HTTPHEADER, t.headerList);
    if (rc != CURLE_OK) return curl_easy_strerror(rc);
    return {};
  }

  static HttpResponse Finish(Transfer& t, CURLcode result) {
    if (t.bodyTooLarge)
      return Failure("response body larger than " + std::to_string(kMaxBodyBytes) + " bytes");
    if (result != CURLE_OK) return Failure(t.errorText[0] ? t.errorText : curl_easy_strerror(result));
    HttpResponse r;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
    char* type = nullptr;
    if (curl_easy_getinfo(t.easy, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) {
      r.contentType = type;
      r.hasContentType = true;
    }
    r.body = std::move(t.body);
    return r;
  }

  std::mutex lifecycle_;  // held while the worker starts or stops, so Send never races a join
  CURLM* multi_ = nullptr;
  std::thread worker_;

  std::mutex queue_;
  std::vector<std::unique_ptr<Transfer>> pending_;
  bool stopping_ = false;
  std::string caFile_;

  std::atomic<size_t> inFlight_{0};
};

Client& TheClient() {
  static Client client;
  return client;
}

// The address as logs may show it: a query can carry keys, so it is left out (and a fragment with it).
std::string LoggedAddress(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

// Checks what curl would accept silently or turn into a header injection; returns the problem or empty.
std::string Validate(const HttpRequest& r) {
  for (const auto& [name, value] : r.headers) {
    if (!IsHeaderName(name)) return "invalid header name \"" + name + "\"";
    if (!IsHeaderValue(value)) return "invalid value for header " + name;
  }
  if (!IsHeaderValue(r.contentType)) return "invalid content type";
  return {};
}

}  // namespace

void Http::Send(HttpRequest request, std::function<void(HttpResponse)> onDone) {
  if (gClientGone) return;
  Client& client = TheClient();
  auto t = std::make_unique<Transfer>();
  t->onDone = std::move(onDone);
  t->caFile = client.CaFile();
  double timeout = request.timeoutSeconds;
  if (!(timeout > 0) || !std::isfinite(timeout)) {
    Log::WarningFormat("Http: time-out {0} for {1} is not a positive number; using {2} s", timeout,
                       LoggedAddress(request.url), kDefaultTimeoutSeconds);
    timeout = kDefaultTimeoutSeconds;
  }
  // curl reads a time-out of 0 as "none", so a tiny one is rounded up, never down.
  t->timeoutMs = static_cast<long>(std::ceil(std::min(timeout, kMaxTimeoutSeconds) * 1000));
  t->request = std::move(request);
  client.Count();
  if (std::string problem = Validate(t->request); !problem.empty()) {
    Log::WarningFormat("Http: {0} {1} not sent: {2}", MethodName(t->request.method),
                       LoggedAddress(t->request.url), problem);
    client.Deliver(*t, Failure(std::move(problem)));
    return;
  }
  client.Send(std::move(t));
}

Task<HttpResponse> Http::SendAsync(HttpRequest request) {
  TaskCompletionSource<HttpResponse> done;
  // The frames awaiting this task die with their world; finishing it for a later world would resume them.
  unsigned world = detail::WorldGeneration();
  Send(std::move(request), [done, world](HttpResponse r) mutable {
    if (world == detail::WorldGeneration()) done.SetResult(std::move(r));
  });
  return done.task();
}

void Http::SetCaFile(std::string path) { TheClient().SetCaFile(std::move(path)); }
std::string Http::CaFile() { return TheClient().CaFile(); }
void Http::Shutdown() {
  if (gClientMade && !gClientGone) TheClient().Shutdown();
}
size_t Http::InFlight() { return gClientMade && !gClientGone ? TheClient().InFlight() : 0; }

}  // namespace engine
