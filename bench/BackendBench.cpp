// The back-end's storage writes over TLS on loopback with 1, 10 and 100 concurrent clients, each client its
// own player writing its save slots on one kept-alive connection, against SQLite upserting the same rows
// with the server's own schema and journal mode. Bounded: a fixed number of writes per iteration.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/io/Log.h"
#include "server/BackendEndpoints.h"
#include "server/BackendStore.h"
#include "server/ServerApp.h"

namespace {

// Divides evenly by the 1, 10 and 100 clients below (600, 60 and 6 writes each), so an iteration
// stores the same number of rows in every case and the times can be compared.
constexpr int kWritesPerIteration = 600;
constexpr const char* kServerKey = "bench-server-key";

// A building slot's document as the game uploads it.
std::string SlotValue(int i) {
  // The remainder keeps decorBits within 0 to 254, however many documents are made.
  std::string v = R"({"version":7,"level":0,"decorBits":)" + std::to_string(i % 255) + R"(,"elements":[)";
  for (int e = 0; e < 12; ++e)
    v += std::string(e ? "," : "") + R"({"element":"Data/Elements/Element)" + std::to_string(e) +
         R"(","data":{"step":)" + std::to_string((i + e) % 40) + R"(,"level":0,"isRewarded":false}})";
  return v + "]}";
}

// Makes a JSON string of the text: {"a":1} becomes "{\"a\":1}". Only quotes and backslashes are
// escaped, which is enough for SlotValue's output; text with control characters such as a line
// break would give invalid JSON.
std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// A fresh self-signed certificate for 127.0.0.1 from the openssl program.
bool MakeCertificate(const std::string& dir, std::string& cert, std::string& key) {
  cert = dir + "/cert.pem";
  key = dir + "/key.pem";
  const std::string command =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
      "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " +
      key + " -out " + cert + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// Members are destroyed in reverse order: the endpoints go before the server they were built on,
// and the folder with the database and certificate files goes last. The destructor's body runs
// before any of that, so the server has stopped by then.
struct Backend {
  bench::TempFolder folder;
  std::string cert, key;
  std::unique_ptr<mirthvale::server::Server> server;
  std::unique_ptr<mirthvale::server::BackendEndpoints> endpoints;
  int port = -1;

  // The order matters: the certificate files must exist before the options name them, and the
  // endpoints are attached and checked before the server starts to listen. On false, port is still
  // -1 or holds the failed result of Start.
  bool Start() {
    engine::Log::SetEcho(false);
    if (!MakeCertificate(folder.Path(), cert, key)) return false;
    mirthvale::server::ServerOptions options;
    options.certFile = cert;
    options.keyFile = key;
    options.ioTimeoutSeconds = 10;
    server = std::make_unique<mirthvale::server::Server>(options);
    mirthvale::server::BackendOptions backend;
    backend.dbPath = folder.Path() + "/backend.db";
    backend.serverKey = kServerKey;
    endpoints = std::make_unique<mirthvale::server::BackendEndpoints>(*server, backend);
    if (!endpoints->Ok()) return false;
    port = server->Start();
    return port > 0;
  }
  ~Backend() {
    // Null when Start gave up at the certificate, before a server was made.
    if (server) server->Stop();
  }
};

// One player: a kept-alive TLS connection and its session token.
struct Client {
  // Made in SignIn, because the port is known only once the back-end runs; until then a Client can
  // sit empty in a vector.
  std::unique_ptr<httplib::SSLClient> http;
  std::string token;

  bool SignIn(const Backend& backend, int index) {
    http = std::make_unique<httplib::SSLClient>("127.0.0.1", backend.port);
    // The self-signed certificate acts as its own authority, so verification stays on and the
    // handshake costs what a verified one does.
    http->set_ca_cert_path(backend.cert.c_str());
    http->enable_server_certificate_verification(true);
    http->set_keep_alive(true);
    http->set_tcp_nodelay(true);  // as the game's own client (curl) does
    http->set_connection_timeout(10);
    http->set_read_timeout(10);
    http->set_write_timeout(10);
    // Creating the account is authorised by the server key, sent as the user name with an empty
    // password; later requests use the session token instead.
    http->set_basic_auth(kServerKey, "");
    auto res = http->Post("/account/device?create=true",
                          R"({"id": "bench-device-)" + std::to_string(index) + R"(-0123456789"})",
                          "application/json");
    if (!res || res->status != 200) return false;
    const size_t at = res->body.find("\"token\"");
    if (at == std::string::npos) return false;
    // Finds the colon after the name, then the quotes around the value. In {"token":"abc"} the
    // name is at 1, the colon at 8 and the quotes at 9 and 13, so three characters from 10 are
    // taken. The value must hold no escaped quote.
    const size_t open = res->body.find('"', res->body.find(':', at) + 1);
    const size_t close = res->body.find('"', open + 1);
    token = res->body.substr(open + 1, close - open - 1);
    // Basic and bearer credentials share the Authorization header, so the server key is cleared
    // before the token is set.
    http->set_basic_auth("", "");
    http->set_bearer_token_auth(token);
    return !token.empty();
  }
};

// The slot's document is stored as a string inside the request, hence the quoting. Keys repeat
// after 19 writes: a lone client's 600 writes go over the same 19 rows, while a client with 6
// writes touches 6 different ones.
std::string WriteBody(int n) {
  return R"({"objects": [{"collection": "saves", "key": "building)" + std::to_string(n % 19) +
         R"(", "value": )" + Quote(SlotValue(n)) + R"(, "permission_read": 1, "permission_write": 1}]})";
}

void BM_BackendWrites(benchmark::State& state) {
  const int clients = static_cast<int>(state.range(0));
  Backend backend;
  if (!backend.Start()) {
    state.SkipWithError("the back-end did not start");
    return;
  }
  // Connections and accounts are made before the timed loop, so handshakes and sign-ins stay out
  // of the measure.
  std::vector<Client> players(static_cast<size_t>(clients));
  for (int i = 0; i < clients; ++i)
    if (!players[static_cast<size_t>(i)].SignIn(backend, i)) {
      state.SkipWithError("a player could not sign in");
      return;
    }
  const int perClient = std::max(1, kWritesPerIteration / clients);
  std::vector<std::string> bodies;
  // Built ahead so that formatting JSON is not timed; the threads only read these.
  for (int n = 0; n < perClient; ++n) bodies.push_back(WriteBody(n));
  // Each thread appends to its own inner vector and the outer one never changes size, so no lock
  // is needed.
  std::vector<std::vector<double>> latencies(static_cast<size_t>(clients));
  std::atomic<long> failed{0};
  std::mutex firstFailureMutex;
  std::string firstFailure;
  for (auto _ : state) {
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
      threads.emplace_back([&, c] {
        Client& player = players[static_cast<size_t>(c)];
        for (int n = 0; n < perClient; ++n) {
          const auto start = std::chrono::steady_clock::now();
          auto res = player.http->Put("/storage", bodies[static_cast<size_t>(n)], "application/json");
          const auto end = std::chrono::steady_clock::now();
          latencies[static_cast<size_t>(c)].push_back(std::chrono::duration<double>(end - start).count());
          // A failed write is counted and the client carries on; its latency has already been
          // recorded with the others.
          if (res && res->status == 200) continue;
          // fetch_add returns the count before the addition, so just one thread ever sees 0 and
          // writes the message.
          if (failed.fetch_add(1) == 0) {
            std::lock_guard lock(firstFailureMutex);
            firstFailure =
                res ? std::to_string(res->status) + " " + res->body : httplib::to_string(res.error());
          }
        }
      });
    // Ends the iteration when the slowest client is done, and makes the latencies and the message
    // ready to be read without a lock.
    for (std::thread& t : threads) t.join();
  }
  std::vector<double> all;
  for (const auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
  std::sort(all.begin(), all.end());
  // The sample at rank q, rounded down, which needs the sorted order. Three iterations of 600 give
  // 1800 samples: p50 reads index 899 and p99 index 1781.
  const auto at = [&](double q) { return all.empty() ? 0 : all[static_cast<size_t>(q * (all.size() - 1))]; };
  state.SetItemsProcessed(state.iterations() * perClient * clients);
  state.counters["p50_ms"] = at(0.50) * 1e3;
  state.counters["p99_ms"] = at(0.99) * 1e3;
  state.counters["failed"] = static_cast<double>(failed.load());
  state.counters["rows"] = perClient * clients;
  if (!firstFailure.empty()) state.SetLabel("first failure: " + firstFailure);
}
// Wall time is used because the requests run in other threads, while the benchmark's own thread
// mostly waits in join.
BENCHMARK(BM_BackendWrites)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The same number of rows upserted one transaction each, on the server's schema in its journal mode.
void BM_SqliteWrites(benchmark::State& state) {
  bench::TempFolder folder;
  const std::string path = folder.Path() + "/sqlite.db";
  { mirthvale::server::BackendStore schema(path); }  // the server's tables and journal mode, then closed
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
    state.SkipWithError("sqlite did not open");
    return;
  }
  sqlite3_stmt* upsert = nullptr;
  // Prepared once and run for each row. On a conflict create_time is left out of the update, so a
  // row keeps its first one.
  sqlite3_prepare_v2(
      db,
      "INSERT INTO storage (collection, user_id, key, value, version, read, write, create_time, "
      "update_time) VALUES (?1, ?2, ?3, ?4, ?5, 1, 1, ?6, ?6) ON CONFLICT (collection, user_id, "
      "key) DO UPDATE SET value = excluded.value, version = excluded.version, read = "
      "excluded.read, write = excluded.write, update_time = excluded.update_time",
      -1, &upsert, nullptr);
  // The same split as the 100-client case: 100 users with 6 rows each, again 600 rows an
  // iteration.
  const int clients = 100;
  const int perClient = kWritesPerIteration / clients;
  // These must stay unchanged while the statement is in use: SQLITE_STATIC makes SQLite keep the
  // pointers rather than copy the text.
  std::vector<std::string> values, users, keys;
  for (int n = 0; n < perClient; ++n) {
    values.push_back(SlotValue(n));
    keys.push_back("building" + std::to_string(n % 19));
  }
  for (int c = 0; c < clients; ++c) users.push_back("user-" + std::to_string(c));
  int64_t now = 1;
  for (auto _ : state) {
    for (int c = 0; c < clients; ++c)
      for (int n = 0; n < perClient; ++n) {
        // Takes the write lock at once rather than at the first write.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        // A statement that has been stepped must be reset before it can take new values; on the
        // first pass this changes nothing.
        sqlite3_reset(upsert);
        sqlite3_bind_text(upsert, 1, "saves", -1, SQLITE_STATIC);
        sqlite3_bind_text(upsert, 2, users[static_cast<size_t>(c)].c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(upsert, 3, keys[static_cast<size_t>(n)].c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(upsert, 4, values[static_cast<size_t>(n)].c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(upsert, 5, "0123456789abcdef0123456789abcdef", -1, SQLITE_STATIC);
        sqlite3_bind_int64(upsert, 6, ++now);
        if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError("an upsert failed");
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
      }
  }
  state.SetItemsProcessed(state.iterations() * perClient * clients);
  // Comes before the close, which SQLite refuses while a statement is still open.
  sqlite3_finalize(upsert);
  sqlite3_close(db);
}
BENCHMARK(BM_SqliteWrites)->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs during static initialisation, so the pair is registered before main prints the comparisons.
// The anchor has a single instance, which serves all three client counts.
const bool compared = [] {
  bench::CompareTo("BM_BackendWrites", "BM_SqliteWrites");
  return true;
}();

}  // namespace
