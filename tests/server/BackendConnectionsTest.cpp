// The back-end's connections and storage under load, on loopback: kept-alive connections answer request
// after request, returning TLS clients resume their session, a hundred players at once lose no request, and
// the store's readers beside its writer see every committed write while concurrent sign-ins of one device
// make one account.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/Log.h"
#include "server/BackendEndpoints.h"
#include "server/BackendStore.h"
#include "server/ServerApp.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempDir.h"

namespace {

using mirthvale::server::BackendEndpoints;
using mirthvale::server::BackendOptions;
using mirthvale::server::BackendStore;
using mirthvale::server::Server;
using mirthvale::server::ServerOptions;

// SignInRequest carries this same key already encoded in its Authorization header, so the two must
// be changed together. Start hands no key to the back-end, so it has to be the one BackendOptions
// leads to by default.
constexpr const char* kKey = "Qz7TrbWnLc2aHfKd";

// The back-end is built on a reference to the server, so it is declared second and destroyed
// first. Both live on the heap, which keeps that reference valid when a Running is moved.
struct Running {
  std::unique_ptr<Server> server;
  std::unique_ptr<BackendEndpoints> backend;
};

// Serves plain HTTP when cert is null and TLS otherwise. The back-end is attached before the
// server starts listening. The checks are EXPECT, since gtest's ASSERT macros return without a
// value and cannot be used in a function that returns one.
Running Start(const std::string& dbPath, const mvtest::TestCertificate* cert) {
  ServerOptions options;
  if (cert) {
    options.certFile = cert->CertFile();
    options.keyFile = cert->KeyFile();
  }
  Running r;
  r.server = std::make_unique<Server>(options);
  BackendOptions backend;
  backend.dbPath = dbPath;
  r.backend = std::make_unique<BackendEndpoints>(*r.server, backend);
  EXPECT_TRUE(r.backend->Ok());
  EXPECT_GT(r.server->Start(), 0);
  return r;
}

// Returns a blocking socket that the caller must close, or -1 when the connection could not be
// made.
int Connect(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

std::string SignInRequest(const std::string& device) {
  const std::string body = R"({"id":")" + device + R"("})";
  // base64 of the server key and ":"
  return "POST /account/device HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Basic "
         "UXo3VHJiV25MYzJhSGZLZDo=\r\n"
         "Content-Type: application/json\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Reads one whole answer (head and a Content-Length body) through `read`; empty when the connection ended.
template <class Read> std::string ReadAnswer(Read read) {
  std::string text;
  char buffer[4096];
  for (;;) {
    // Searched again from the start on each pass, because the blank line that ends the head may
    // arrive split over two reads.
    const size_t head = text.find("\r\n\r\n");
    if (head != std::string::npos) {
      const size_t at = text.find("Content-Length: ");
      // The header name with its colon and space is 16 characters, and stoul stops at the line end
      // after the digits. An answer without the header counts as having no body.
      const size_t length = at == std::string::npos ? 0 : std::stoul(text.substr(at + 16));
      // With the blank line at offset 120 and a length of 50, the answer is whole at 120 + 4 + 50
      // = 174 bytes. Whatever was read is returned, so callers send one request and take its
      // answer before sending the next.
      if (text.size() >= head + 4 + length) return text;
    }
    const int n = read(buffer, static_cast<int>(sizeof buffer));
    // Zero is an orderly close and a negative value an error, for recv and SSL_read alike; a
    // partly read answer is dropped.
    if (n <= 0) return {};
    text.append(buffer, static_cast<size_t>(n));
  }
}

TEST(BackendConnectionsTest, OneKeptAliveConnectionIsAnsweredRequestAfterRequest) {
  Running r = Start(":memory:", nullptr);
  const int fd = Connect(r.server->Port());
  ASSERT_GE(fd, 0);
  std::set<std::string> tokens;
  for (int i = 0; i < 5; ++i) {
    const std::string request = SignInRequest("device-keepalive-000" + std::to_string(i));
    // MSG_NOSIGNAL turns a write to a connection the server has closed into an error this
    // assertion reports, where a SIGPIPE would end the whole test program.
    ASSERT_EQ(::send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    const std::string answer =
        ReadAnswer([fd](char* buffer, int size) { return static_cast<int>(::recv(fd, buffer, size, 0)); });
    // rfind with position 0 can match only at the start, so this is a prefix test on the status
    // line.
    ASSERT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u)
        << "request " << i << " on the same connection: " << answer;
    EXPECT_EQ(answer.find("Connection: close"), std::string::npos) << answer;
    // The set drops duplicates, so a session handed out twice would leave fewer than five entries.
    tokens.insert(answer.substr(answer.find("\"token\"")));
  }
  EXPECT_EQ(tokens.size(), 5u);  // five devices, five sessions
  ::close(fd);
}

// A TLS client of its own over OpenSSL: httplib's client cannot offer a session back.
class TlsConnection {
 public:
  // Connects and does the handshake at once; on any failure connected_ stays false and the
  // destructor still releases what was made. The session to resume has to be set before
  // SSL_connect, since it is offered in the client's first message. OpenSSL takes its own
  // reference to it, so the caller keeps and later frees its own.
  TlsConnection(SSL_CTX* ctx, int port, SSL_SESSION* resume) : fd_(Connect(port)), ssl_(SSL_new(ctx)) {
    if (fd_ < 0 || !ssl_) return;
    SSL_set_fd(ssl_, fd_);
    SSL_set_tlsext_host_name(ssl_, "127.0.0.1");
    if (resume) SSL_set_session(ssl_, resume);
    connected_ = SSL_connect(ssl_) == 1;
  }
  ~TlsConnection() {
    // Shutdown is only valid after a completed handshake. It also matters for resumption: OpenSSL
    // treats the session of a connection freed without it as bad and will not reuse it. SSL_set_fd
    // leaves the descriptor with the caller, so it is closed separately, after the SSL object that
    // uses it.
    if (ssl_) {
      if (connected_) SSL_shutdown(ssl_);
      SSL_free(ssl_);
    }
    if (fd_ >= 0) ::close(fd_);
  }
  bool Connected() const { return connected_; }
  // Tells something only once the handshake is done, so check Connected first.
  bool Resumed() const { return SSL_session_reused(ssl_) == 1; }
  // One request and its answer; the answer also carries the session tickets of TLS 1.3.
  std::string Ask(const std::string& request) {
    if (SSL_write(ssl_, request.data(), static_cast<int>(request.size())) <= 0) return {};
    return ReadAnswer([this](char* buffer, int size) { return SSL_read(ssl_, buffer, size); });
  }
  // The get1 call adds a reference, so the session outlives this connection and the caller must
  // release it with SSL_SESSION_free.
  SSL_SESSION* Session() const { return SSL_get1_session(ssl_); }

 private:
  int fd_;
  SSL* ssl_;
  bool connected_ = false;
};

TEST(BackendConnectionsTest, AReturningTlsClientResumesItsSession) {
  mvtest::TestCertificate cert;
  Running r = Start(":memory:", &cert);
  SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
  ASSERT_NE(ctx, nullptr);
  // The server's own certificate is the trust root here, so verification stays on and the
  // handshake fails if the server presents another one.
  ASSERT_EQ(SSL_CTX_load_verify_locations(ctx, cert.CertFile().c_str(), nullptr), 1);
  SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
  SSL_SESSION* session = nullptr;
  {
    TlsConnection first(ctx, r.server->Port(), nullptr);
    ASSERT_TRUE(first.Connected());
    EXPECT_FALSE(first.Resumed());
    ASSERT_EQ(first.Ask(SignInRequest("device-resume-0001")).rfind("HTTP/1.1 200", 0), 0u);
    // Taken after Ask, not straight after the handshake: TLS 1.3 sends its tickets later, and
    // OpenSSL picks them up while reading the answer. A session saved earlier could not be
    // resumed.
    session = first.Session();
  }
  ASSERT_NE(session, nullptr);
  // The same saved session is offered both times, so the server has to accept it more than once.
  // The message counts from the first connection, hence i + 2.
  for (int i = 0; i < 2; ++i) {
    TlsConnection again(ctx, r.server->Port(), session);
    ASSERT_TRUE(again.Connected());
    EXPECT_TRUE(again.Resumed()) << "connection " << i + 2 << " made a full handshake";
    EXPECT_EQ(again.Ask(SignInRequest("device-resume-0001")).rfind("HTTP/1.1 200", 0), 0u);
  }
  SSL_SESSION_free(session);
  SSL_CTX_free(ctx);
}

// Each player is a thread with its own TLS client and account that signs in, writes four objects
// and lists them. Threads note trouble in their own slot of problems, which needs no lock because
// the vector is sized beforehand and read only after the joins.
TEST(BackendConnectionsTest, AHundredPlayersAtOnceLoseNoRequestAndReadBackEveryWrite) {
  engine::Log::SetEcho(false);
  mvtest::TempDir dir;
  mvtest::TestCertificate cert;
  Running r = Start(dir / "backend.sqlite", &cert);
  constexpr int kPlayers = 100, kWrites = 4;
  std::atomic<int> failed{0}, answered{0};
  std::vector<std::string> problems(kPlayers);
  std::vector<std::thread> players;
  for (int p = 0; p < kPlayers; ++p)
    players.emplace_back([&, p] {
      httplib::SSLClient http("127.0.0.1", r.server->Port());
      http.set_ca_cert_path(cert.CertFile().c_str());
      http.enable_server_certificate_verification(true);
      http.set_keep_alive(true);
      http.set_connection_timeout(10);
      http.set_read_timeout(10);
      // The key is the user name and the password is empty, the same credentials SignInRequest
      // encodes.
      http.set_basic_auth(kKey, "");
      auto signIn =
          http.Post("/account/device", R"({"id":"device-crowd-)" + std::to_string(1000 + p) + R"("})",
                    "application/json");
      if (!signIn || signIn->status != 200) {
        failed++;
        problems[p] = "sign-in";
        return;
      }
      // The searched text is 9 characters long, so at is the first character of the token, which
      // runs to the next quote.
      const size_t at = signIn->body.find("\"token\":\"") + 9;
      // Clearing the basic credentials first keeps httplib from sending them beside the bearer
      // token.
      http.set_basic_auth("", "");
      http.set_bearer_token_auth(signIn->body.substr(at, signIn->body.find('"', at) - at));
      for (int w = 0; w < kWrites; ++w) {
        // The stored value is JSON inside a JSON string, so its quotes are escaped. Player 7 at w
        // = 2 sends key slot2 with the value {\"player\":7}.
        const std::string body = R"({"objects":[{"collection":"saves","key":"slot)" + std::to_string(w) +
                                 R"(","value":"{\"player\":)" + std::to_string(p) + R"(}"}]})";
        auto put = http.Put("/storage", body, "application/json");
        if (put && put->status == 200) {
          answered++;
        } else {
          // A null result means no answer came at all, so the transport error is noted; otherwise
          // the status tells why the write was refused.
          failed++;
          problems[p] = put ? std::to_string(put->status) : httplib::to_string(put.error());
        }
      }
      // Read back beside the others' writes: every object this player wrote, with its own value.
      auto list = http.Get("/storage/saves?limit=100");
      if (!list || list->status != 200) {
        failed++;
        problems[p] = "list";
        return;
      }
      // The listing carries the values still escaped, so the search text is escaped too. The
      // closing brace after the number keeps player 1 from matching player 10, as the closing
      // quote does for slot names.
      for (int w = 0; w < kWrites; ++w)
        if (list->body.find(R"("key":"slot)" + std::to_string(w) + "\"") == std::string::npos ||
            list->body.find(R"(\"player\":)" + std::to_string(p) + "}") == std::string::npos) {
          failed++;
          problems[p] = "read back: " + list->body;
        }
    });
  for (std::thread& t : players) t.join();
  EXPECT_EQ(failed.load(), 0);
  for (int p = 0; p < kPlayers; ++p) EXPECT_EQ(problems[p], "") << "player " << p;
  // 100 players with 4 writes each must give 400 answers with status 200.
  EXPECT_EQ(answered.load(), kPlayers * kWrites);
}

TEST(BackendConnectionsTest, ConcurrentSignInsOfOneNewDeviceMakeOneAccount) {
  engine::Log::SetEcho(false);
  // SQLite gives each connection to :memory: a database of its own, so a store that is right on a
  // file is not thereby right in memory; both are raced.
  for (const bool file : {false, true}) {
    SCOPED_TRACE(file ? "database file" : "in memory");
    // Declared before the store, so the database is closed before the directory object goes away.
    mvtest::TempDir dir;
    BackendStore store(file ? dir / "backend.sqlite" : ":memory:");
    ASSERT_TRUE(store.Ok()) << store.OpenError();
    constexpr int kThreads = 16;
    std::vector<mirthvale::server::Account> accounts(kThreads);
    std::vector<BackendStore::Lookup> lookups(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
      threads.emplace_back(
          [&, i] { lookups[i] = store.FindOrCreateDevice("device-race-0001", "", true, 1000, accounts[i]); });
    for (std::thread& t : threads) t.join();
    int created = 0;
    for (int i = 0; i < kThreads; ++i) {
      EXPECT_TRUE(lookups[i] == BackendStore::Lookup::Created || lookups[i] == BackendStore::Lookup::Found)
          << i;
      // The comparison adds 1 or 0. Exactly one thread may have created the account; the other 15
      // must have found it, all with the same user id.
      created += lookups[i] == BackendStore::Lookup::Created;
      EXPECT_EQ(accounts[i].userId, accounts[0].userId) << i;
    }
    EXPECT_EQ(created, 1);
    EXPECT_TRUE(store.UserExists(accounts[0].userId));
  }
}

TEST(BackendConnectionsTest, ReadsBesideTheWriterSeeEveryCommittedWrite) {
  engine::Log::SetEcho(false);
  mvtest::TempDir dir;
  BackendStore store(dir / "backend.sqlite");
  ASSERT_TRUE(store.Ok()) << store.OpenError();
  mirthvale::server::Account account;
  ASSERT_EQ(store.FindOrCreateDevice("device-reader-0001", "", true, 1, account),
            BackendStore::Lookup::Created);
  // A writer thread replaces one object again and again; readers list it meanwhile and must only ever see a
  // version that was committed, in order, and finally the last one.
  constexpr int kVersions = 200;
  // The highest version whose Write has returned. It is set after the call, so a reader that sees
  // 57 here may demand at least version 57 from the store.
  std::atomic<int> committed{0};
  std::atomic<bool> wrong{false};
  std::thread writer([&] {
    for (int v = 1; v <= kVersions; ++v) {
      std::vector<mirthvale::server::StoredObject> written;
      const auto result = store.Write(
          account.userId, {{"saves", "global", "{\"v\":" + std::to_string(v) + "}"}}, v, 1000, written);
      // The writer goes on after a failure, while the flag ends the readers' loops.
      if (result != BackendStore::WriteResult::Written) wrong = true;
      committed = v;
    }
  });
  std::vector<std::thread> readers;
  for (int i = 0; i < 4; ++i)
    readers.emplace_back([&] {
      int last = 0;
      while (committed.load() < kVersions && !wrong) {
        // Read before the listing, never after: a version committed during the listing may rightly
        // be absent from it, but one committed before it may not.
        const int floor = committed.load();
        BackendStore::Page page;
        if (!store.List("saves", account.userId, true, "", 10, page)) {
          wrong = true;
          return;
        }
        // The value looks like {"v":57}; the first 5 characters are skipped and stoi stops at the
        // brace. An empty page counts as version 0, which passes only while nothing is known to be
        // committed.
        const int seen = page.objects.empty() ? 0 : std::stoi(page.objects[0].value.substr(5));
        if (seen < floor || seen < last) wrong = true;  // older than committed, or going back
        last = seen;
      }
    });
  writer.join();
  for (std::thread& t : readers) t.join();
  EXPECT_FALSE(wrong.load());
  BackendStore::Page page;
  ASSERT_TRUE(store.List("saves", account.userId, true, "", 10, page));
  ASSERT_EQ(page.objects.size(), 1u);
  EXPECT_EQ(page.objects[0].value, "{\"v\":" + std::to_string(kVersions) + "}");
}

// Writes that arrive together are committed together; each still answers for itself: one over its limit is
// undone alone, the others stand, and everything answered Written is on disk when the store reopens.
TEST(BackendConnectionsTest, WritesArrivingTogetherShareACommitAndEachKeepsItsOwnOutcome) {
  engine::Log::SetEcho(false);
  mvtest::TempDir dir;
  constexpr int kPlayers = 16;
  constexpr int kRounds = 20;
  std::vector<std::string> users(kPlayers);
  // One list per player, each appended to by its own thread alone. The outer vector has its full
  // size before the threads start, so it never moves under them.
  std::vector<std::vector<BackendStore::WriteResult>> results(kPlayers);
  {
    // The inner scope closes this store before the file is opened again below, so the later checks
    // read what reached the disk and not this store's memory.
    BackendStore store(dir / "backend.sqlite");
    ASSERT_TRUE(store.Ok()) << store.OpenError();
    for (int p = 0; p < kPlayers; ++p) {
      mirthvale::server::Account account;
      ASSERT_EQ(store.FindOrCreateDevice("device-batch-" + std::to_string(1000 + p), "", true, 1, account),
                BackendStore::Lookup::Created);
      users[p] = account.userId;
    }
    // A start gate: each thread counts itself in and spins until all 16 are there, so that the
    // first writes arrive close together.
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int p = 0; p < kPlayers; ++p)
      threads.emplace_back([&, p] {
        ++ready;
        while (ready.load() < kPlayers) std::this_thread::yield();
        for (int r = 0; r < kRounds; ++r) {
          // Odd players write two new keys a round into a collection that holds 3: from the second round
          // on, every write of theirs is over the limit.
          std::vector<mirthvale::server::ObjectWrite> writes{
              {"saves", "k" + std::to_string(r), "{\"r\":" + std::to_string(r) + "}"}};
          // Round 0 stores k0 and x0, two objects under the limit of 3. Round 1 would make four,
          // so it is refused as a whole; not even the one key that would still fit is kept. The
          // count stays at two, and each later round fails in the same way.
          if (p % 2) writes.push_back({"saves", "x" + std::to_string(r), "{}"});
          std::vector<mirthvale::server::StoredObject> written;
          // The result is recorded per round, so results[p][r] below is the outcome of round r.
          results[p].push_back(store.Write(users[p], writes, r + 1, p % 2 ? 3 : 1000, written));
          if (results[p].back() == BackendStore::WriteResult::Written) {
            EXPECT_EQ(written.size(), writes.size());
          }
        }
      });
    for (std::thread& t : threads) t.join();
  }
  BackendStore reopened(dir / "backend.sqlite");
  ASSERT_TRUE(reopened.Ok());
  for (int p = 0; p < kPlayers; ++p) {
    BackendStore::Page page;
    // The page limit of 100 is well above the 20 objects an even player can own, so one page shows
    // them all.
    ASSERT_TRUE(reopened.List("saves", users[p], true, "", 100, page));
    if (p % 2) {
      EXPECT_EQ(results[p][0], BackendStore::WriteResult::Written) << p;
      for (int r = 1; r < kRounds; ++r) EXPECT_EQ(results[p][r], BackendStore::WriteResult::TooMany) << p;
      EXPECT_EQ(page.objects.size(), 2u) << p;  // only the first round's two keys
    } else {
      // Even players add one new key a round, k0 to k19, far below their limit of 1000. A refusal
      // here would mean that an odd player's undone write had taken a neighbour's with it.
      for (int r = 0; r < kRounds; ++r) EXPECT_EQ(results[p][r], BackendStore::WriteResult::Written) << p;
      EXPECT_EQ(page.objects.size(), static_cast<size_t>(kRounds)) << p;
    }
  }
}

}  // namespace
