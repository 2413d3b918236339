// The back-end against hostile clients on loopback: bodies and values over their limits, documents the
// reader refuses, too many objects, and connections that stall. Each refusal carries its status and a
// reason, changes nothing stored, and the server keeps answering.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MainThread.h"
#include "engine/io/Http.h"
#include "engine/io/Json.h"
#include "server/BackendEndpoints.h"
#include "server/ServerApp.h"
#include "tests/support/LoopbackServer.h"

namespace {

using engine::HttpMethod;
using engine::HttpRequest;
using engine::HttpResponse;
using mirthvale::server::BackendEndpoints;
using mirthvale::server::Server;
using mirthvale::server::ServerOptions;
using mvtest::Fetch;
using namespace std::string_literals;

constexpr const char* kBasic = "Basic UXo3VHJiV25MYzJhSGZLZDo=";  // base64 of the default server key and ":"

HttpRequest Request(HttpMethod method, std::string url, std::string body = {}, std::string auth = {}) {
  HttpRequest r;
  r.method = method;
  r.url = std::move(url);
  r.body = std::move(body);
  if (!r.body.empty()) r.contentType = "application/json";
  if (!auth.empty()) r.headers.emplace_back("Authorization", std::move(auth));
  r.timeoutSeconds = 5;
  return r;
}

// Gives an empty string unless the body is a JSON object with an error string, so a non-empty
// result proves that the refusal carried a reason.
std::string Error(const HttpResponse& r) {
  engine::JsonDocument d;
  if (!engine::Json::Parse(r.body, d) || !d.IsObject()) return {};
  return engine::Json::GetString(d, "error").value_or("");
}

// A PUT /storage body writing `values` under keys k0, k1, ... of "saves", or under the given keys.
std::string PutBody(const std::vector<std::string>& values, const std::vector<std::string>& keys = {}) {
  // When keys are given there must be at least as many as values, since both are read by the same
  // index. Without keys, two values are written as k0 and k1.
  engine::JsonDocument d;
  d.SetObject();
  engine::JsonValue objects(rapidjson::kArrayType);
  for (size_t i = 0; i < values.size(); ++i) {
    engine::JsonValue o(rapidjson::kObjectType);
    o.AddMember("collection", "saves", d.GetAllocator());
    o.AddMember("key",
                engine::Json::String(keys.empty() ? "k" + std::to_string(i) : keys[i], d.GetAllocator()),
                d.GetAllocator());
    o.AddMember("value", engine::Json::String(values[i], d.GetAllocator()), d.GetAllocator());
    // RapidJSON moves the value into the array and leaves o null, which is why a new object is
    // built on each pass.
    objects.PushBack(o, d.GetAllocator());
  }
  d.AddMember("objects", objects, d.GetAllocator());
  return engine::Json::Write(d);
}

class BackendLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::MainThread::BindToCurrentThread();
    engine::MainThread::Reset();
  }
  // The endpoints go before the server they were built on, and both go before the HTTP client and
  // the main-thread state are cleared.
  void TearDown() override {
    backend.reset();
    server.reset();
    engine::Http::Shutdown();
    engine::MainThread::Reset();
  }
  // A failed ASSERT in here leaves this function but not the test that called it. The endpoints
  // are attached before the server begins to listen.
  void Start(ServerOptions options = {}) {
    server = std::make_unique<Server>(options);
    backend = std::make_unique<BackendEndpoints>(*server, mirthvale::server::BackendOptions{});
    ASSERT_TRUE(backend->Ok());
    ASSERT_GT(server->Start(), 0);
  }
  // Takes the raw body instead of a device id so that tests can send malformed or oversized
  // documents.
  HttpResponse SignIn(const std::string& body) {
    return Fetch(Request(HttpMethod::Post, server->Url("/account/device"), body, kBasic));
  }
  // Signs the device in and returns a complete Authorization value. Failures are recorded but do
  // not stop the test, so the token part may be empty.
  std::string Bearer(const std::string& device) {
    HttpResponse r = SignIn(R"({"id":")" + device + R"("})");
    EXPECT_EQ(r.status, 200) << r.body;
    engine::JsonDocument d;
    EXPECT_TRUE(engine::Json::Parse(r.body, d));
    return "Bearer " + engine::Json::GetString(d, "token").value_or("");
  }
  HttpResponse Put(const std::string& auth, const std::string& body) {
    return Fetch(Request(HttpMethod::Put, server->Url("/storage"), body, auth));
  }
  // The whole "saves" collection of the caller as the server lists it, page by page.
  std::string Listing(const std::string& auth) {
    // The first request carries an empty cursor, which means the first page. Each reply's cursor
    // feeds the next request until a reply has none. The result is one "key=value" line per
    // object, so two listings can be compared as plain strings to show that nothing changed.
    std::string all, cursor;
    for (;;) {
      HttpResponse r =
          Fetch(Request(HttpMethod::Get, server->Url("/storage/saves?cursor=" + cursor), {}, auth));
      EXPECT_EQ(r.status, 200) << r.body;
      engine::JsonDocument d;
      if (!engine::Json::Parse(r.body, d) || !d.IsObject()) return all;
      for (const auto& o : d["objects"].GetArray())
        all += std::string(o["key"].GetString()) + "=" + o["value"].GetString() + "\n";
      auto next = engine::Json::GetString(d, "cursor");
      if (!next) return all;
      cursor = *next;
    }
  }

  // Declared before backend so that even without TearDown's resets the endpoints would be
  // destroyed first.
  std::unique_ptr<Server> server;
  std::unique_ptr<BackendEndpoints> backend;
};

TEST_F(BackendLimitsTest, HostileSignInsAreRefusedAndTheServerKeepsAnswering) {
  Start();
  const std::string head = R"({"id":"device-limit-0001","vars":{"pad":")";
  const std::string tail = R"("}})";
  // The filler takes whatever the fixed text leaves, so the whole body is exactly at the limit:
  // head, plus limit minus head minus tail, plus tail. The inclusive limit is tested here and one
  // byte more in the table below.
  const std::string atLimit =
      head + std::string(BackendEndpoints::kMaxSignInBodyBytes - head.size() - tail.size(), 'v') + tail;
  ASSERT_EQ(atLimit.size(), BackendEndpoints::kMaxSignInBodyBytes);
  HttpResponse ok = SignIn(atLimit);
  EXPECT_EQ(ok.status, 200) << ok.body;
  // Bounds the reply so that a large accepted vars object cannot come back several times over.
  EXPECT_LT(ok.body.size(), 2 * BackendEndpoints::kMaxSignInBodyBytes);

  struct Case {
    const char* what;
    std::string body;
    int status;
  };
  // Size is expected to be judged before syntax: 400 KB of brackets gives 413, while 1000 brackets
  // in a small body reach the reader and give 400. The s suffix keeps the NUL and the bytes after
  // it, which a plain C string would drop. In the last case 200 digits times 10^400 is about
  // 10^600, far beyond the largest double of about 1.8 * 10^308.
  const Case cases[] = {
      {"one byte over the limit",
       head + std::string(BackendEndpoints::kMaxSignInBodyBytes - head.size() - tail.size() + 1, 'v') + tail,
       413},
      {"400 KB of nested brackets", std::string(400 * 1024, '['), 413},
      {"vars of 4 MB", head + std::string(4 * 1024 * 1024, 'v') + tail, 413},
      {"brackets nested past the reader's limit", R"({"id":"d","vars":)" + std::string(1000, '['), 400},
      {"a NUL and trailing bytes", "{\"id\":\"device-limit-0002\"}\0{\"id\":\"x\"}"s, 400},
      {"NaN glued to an exponent", R"({"id":"device-limit-0003","n":NaNE-25})", 400},
      {"a mantissa of 200 digits too big",
       R"({"id":"device-limit-0004","n":)" + std::string(200, '9') + "e400}", 400},
  };
  for (const Case& c : cases) {
    HttpResponse r = SignIn(c.body);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
    EXPECT_FALSE(Error(r).empty()) << c.what << ": " << r.body;
  }
  // The account made at the start must still sign in after all the refusals.
  EXPECT_EQ(SignIn(R"({"id":"device-limit-0001"})").status, 200);
}

TEST_F(BackendLimitsTest, AValueAtTheLimitIsStoredAndHostileValuesChangeNothing) {
  Start();
  const std::string auth = Bearer("device-limit-0001");
  const std::string head = R"({"pad":")";
  // The 2 is the length of the closing quote and brace. The head is 8 bytes, so the filler is the
  // limit minus 10 and the total lands exactly on the limit.
  const std::string atLimit =
      head + std::string(BackendEndpoints::kMaxValueBytes - head.size() - 2, 'p') + "\"}";
  ASSERT_EQ(atLimit.size(), BackendEndpoints::kMaxValueBytes);
  // Written as k0 and k1. The refused writes below aim at k0 as well, so a partly applied one
  // would show up in the listing.
  HttpResponse stored = Put(auth, PutBody({R"({"money":[1,2]})", atLimit}));
  ASSERT_EQ(stored.status, 200) << stored.body;
  // The snapshot that each refused write is compared with. Finding the full-size value in it shows
  // that the listing does not shorten long values.
  const std::string before = Listing(auth);
  ASSERT_NE(before.find(atLimit), std::string::npos);

  std::string overLimit = atLimit;
  // Adding the byte inside the filler keeps the value valid JSON, so its size is the sole ground
  // for refusal.
  overLimit.insert(head.size(), "p");
  struct Case {
    const char* what;
    std::string body;
    int status;
  };
  // The first case pairs a good new k0 with an oversized k1, so the whole request must be dropped,
  // not just the bad half. The value cases sit inside a well-formed request, which means the
  // server has to check the text within each value string too. The 300 brackets are properly
  // closed, leaving depth as the reason for refusal.
  const Case cases[] = {
      {"a value one byte over the limit", PutBody({R"({"money":[9,9]})", overLimit}), 413},
      {"a body over the server's limit", PutBody({std::string(2 * 1024 * 1024, ' ') + "{}"}), 413},
      {"a value with a NUL and trailing bytes", PutBody({"{\"money\":[9,9]}\0junk"s}), 400},
      {"a value nested past the reader's limit",
       PutBody({"{\"a\":" + std::string(300, '[') + std::string(300, ']') + "}"}), 400},
      {"a value with NaN glued to an exponent", PutBody({R"({"money":[NaNE-25,9]})"}), 400},
      {"a bare infinity", PutBody({R"({"money":[Infinity,9]})"}), 400},
      {"a body of a million brackets", std::string(1'000'000, '['), 400},
      {"a body with a NUL after it", PutBody({R"({"money":[9,9]})"}) + "\0"s, 400},
  };
  for (const Case& c : cases) {
    HttpResponse r = Put(auth, c.body);
    // Cut to 200 characters to keep the failure message readable.
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body.substr(0, 200);
    EXPECT_FALSE(Error(r).empty()) << c.what << ": " << r.body.substr(0, 200);
    EXPECT_EQ(Listing(auth), before) << c.what;
  }
  // A long mantissa is a sound number: stored as it was sent.
  const std::string longMantissa = "{\"money\":[2" + std::string(199, '0') + "e-500,1]}";
  ASSERT_EQ(Put(auth, PutBody({longMantissa})).status, 200);
  EXPECT_NE(Listing(auth).find(longMantissa), std::string::npos);
}

TEST_F(BackendLimitsTest, ACollectionIsFullAtItsLimitButItsObjectsCanStillBeReplaced) {
  Start();
  const std::string auth = Bearer("device-limit-0001");
  const size_t limit = BackendEndpoints::kMaxObjectsPerCollection;
  // A request may hold at most kMaxWrites objects, so the collection is filled in batches. The
  // inner bound on limit trims the last one: with a limit of 1000 and, say, 300 writes, the
  // batches would be 300, 300, 300 and 100.
  for (size_t first = 0; first < limit; first += BackendEndpoints::kMaxWrites) {
    std::vector<std::string> values, keys;
    for (size_t i = first; i < first + BackendEndpoints::kMaxWrites && i < limit; ++i) {
      keys.push_back("k" + std::to_string(i));
      values.push_back("{}");
    }
    ASSERT_EQ(Put(auth, PutBody(values, keys)).status, 200) << first;
  }
  const std::string full = Listing(auth);

  // One more key, or a replace together with a new key, is refused whole.
  HttpResponse more = Put(auth, PutBody({"{}"}, {"one-more"}));
  EXPECT_EQ(more.status, 409) << more.body;
  // The number is part of the expected text, so changing kMaxObjectsPerCollection means changing
  // this line as well.
  EXPECT_NE(Error(more).find("at most 1000 objects"), std::string::npos) << more.body;
  // Replacing k0 would be allowed on its own, but the new key beside it takes the collection past
  // its limit. The unchanged listing shows that k0 kept its old value.
  EXPECT_EQ(Put(auth, PutBody({R"({"v":1})", "{}"}, {"k0", "one-more"})).status, 409);
  EXPECT_EQ(Listing(auth), full);

  EXPECT_EQ(Put(auth, PutBody({R"({"v":2})"}, {"k7"})).status, 200);
  // The leading k in the search text stops keys such as k17 from matching.
  EXPECT_NE(Listing(auth).find("k7={\"v\":2}"), std::string::npos);
  // Another user and another collection have limits of their own.
  EXPECT_EQ(Put(Bearer("device-limit-0002"), PutBody({"{}"})).status, 200);
  std::string other = R"({"objects":[{"collection":"other","key":"a","value":"{}"}]})";
  EXPECT_EQ(Put(auth, other).status, 200);
}

// A client that stops half way through its request, or never sends one, is cut off after the server's
// time-out, and the server answers others meanwhile and afterwards.
TEST_F(BackendLimitsTest, StalledConnectionsAreClosedAfterTheTimeOut) {
  ServerOptions options;
  // Short, so that the stalled connections end quickly, yet long enough for an ordinary loopback
  // request to finish.
  options.ioTimeoutSeconds = 0.2;
  Start(options);
  // Uses a raw socket because Fetch sends whole requests and could not stop half way. The caller
  // owns the descriptor and must close it.
  auto connect = [&] {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(server->Port()));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    return fd;
  };
  // Announces 1000 body bytes but carries one, so the server is left waiting for the other 999.
  const std::string partial =
      "PUT /storage HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: "
      "1000\r\n\r\n{";
  const int halfway = connect();
  ASSERT_EQ(send(halfway, partial.data(), partial.size(), 0), static_cast<ssize_t>(partial.size()));
  // Sends nothing at all, while headersOnly stops in the middle of its request line. Together with
  // halfway they stall the server at three different stages of reading.
  const int silent = connect();
  const int headersOnly = connect();
  ASSERT_GT(send(headersOnly, "PUT /stor", 9, 0), 0);

  // Sent while all three connections are still open on this side, so a server that served one
  // connection at a time without a time-out would not answer.
  EXPECT_EQ(SignIn(R"({"id":"device-limit-0001"})").status, 200);
  for (int fd : {halfway, silent, headersOnly}) {
    // Closed by the server: a poll sees the end within a few time-outs (bounded at 10 s).
    pollfd p{fd, POLLIN, 0};
    const auto start = std::chrono::steady_clock::now();
    bool closed = false;
    while (!closed && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
      // Each poll waits at most 100 ms, so the 10 s bound is checked again regularly. The end of a
      // connection also counts as readable.
      if (poll(&p, 1, 100) > 0) {
        char buf[512];
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        // A recv of 0 is an orderly close and a negative one a reset. A reply that begins with a
        // 4xx status counts too, since the server may refuse the request before it hangs up.
        closed = n <= 0 || std::string(buf, static_cast<size_t>(n)).find("HTTP/1.1 4") == 0;
      }
    }
    EXPECT_TRUE(closed) << fd;
    close(fd);
  }
  // Signs in a new device, so the server must still be able to create accounts after dropping the
  // stalled connections.
  EXPECT_EQ(SignIn(R"({"id":"device-limit-0002"})").status, 200);
}

}  // namespace
