/*
 * Exercises the sign-in and storage endpoints over real loopback HTTP, first with a server inside
 * the test process and then with the server program as a child process. A test starts a server,
 * signs a device in with basic credentials to get a token, and sends that token as a bearer header
 * on storage requests. The fixture's Start builds the in-process pair, while ServerProgram spawns
 * the binary and learns its address from the first line it prints. In both halves the server must
 * be running before a request is sent, and the tests of persistence destroy or stop one server
 * before starting the next on the same database.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/MainThread.h"
#include "engine/io/Http.h"
#include "engine/io/Json.h"
#include "server/BackendEndpoints.h"
#include "server/ServerApp.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace {

using engine::HttpMethod;
using engine::HttpRequest;
using engine::HttpResponse;
using mirthvale::server::BackendEndpoints;
using mirthvale::server::BackendOptions;
using mirthvale::server::Server;
using mvtest::Fetch;

constexpr const char* kKey = "Qz7TrbWnLc2aHfKd";
// base64("Qz7TrbWnLc2aHfKd:")
constexpr const char* kBasic = "Basic UXo3VHJiV25MYzJhSGZLZDo=";

// An empty auth adds no Authorization header at all, which is how the tests send an anonymous
// request. A body, when there is one, is labelled as JSON even where a test sends text that is
// not.
HttpRequest Request(HttpMethod method, std::string url, std::string body = {}, std::string auth = {}) {
  HttpRequest r;
  r.method = method;
  r.url = std::move(url);
  r.body = std::move(body);
  if (!r.body.empty()) r.contentType = "application/json";
  if (!auth.empty()) r.headers.emplace_back("Authorization", std::move(auth));
  r.timeoutSeconds = 3;
  return r;
}

// Unparsable text, a document that is not an object and a missing member all come back as an empty
// string, so callers check with empty() and need no separate error path.
std::string Member(const std::string& body, const char* name) {
  engine::JsonDocument d;
  if (!engine::Json::Parse(body, d) || !d.IsObject()) return {};
  return engine::Json::GetString(d, name).value_or("");
}

// A token for `device` from the server at `base` (http://127.0.0.1:PORT).
std::string SignIn(const std::string& base, const std::string& device, const std::string& basic = kBasic) {
  // The device id is pasted into the JSON unescaped, so it must hold no quotes or backslashes. A
  // failed sign-in is recorded without stopping the test, and the result may then be empty.
  HttpResponse r =
      Fetch(Request(HttpMethod::Post, base + "/account/device", R"({"id":")" + device + R"("})", basic));
  EXPECT_EQ(r.status, 200) << r.body;
  return Member(r.body, "token");
}

class BackendEndpointsTest : public ::testing::Test {
 protected:
  // Each test begins with the running thread bound as the main thread and with MainThread reset,
  // so nothing carries over from the test before it.
  void SetUp() override {
    engine::MainThread::BindToCurrentThread();
    engine::MainThread::Reset();
  }
  // The tests hold their servers in local variables, so these are already destroyed when the HTTP
  // client is shut down here.
  void TearDown() override {
    engine::Http::Shutdown();
    engine::MainThread::Reset();
  }
  // Members are destroyed in reverse order, so backend goes before the server it was built on.
  // Swapping the two declarations would reverse that.
  struct Running {
    std::unique_ptr<Server> server;
    std::unique_ptr<BackendEndpoints> backend;
    std::string Url(const std::string& path) const { return server->Url(path); }
  };
  // The endpoints are attached before the server starts, so no request can arrive ahead of them.
  // The checks are EXPECT because a function that returns a value cannot use ASSERT.
  static Running Start(BackendOptions options = {}) {
    Running r;
    r.server = std::make_unique<Server>();
    r.backend = std::make_unique<BackendEndpoints>(*r.server, std::move(options));
    EXPECT_TRUE(r.backend->Ok());
    EXPECT_GT(r.server->Start(), 0);
    return r;
  }
};

TEST_F(BackendEndpointsTest, StorageWithoutAValidBearerTokenIsRefused) {
  Running s = Start();
  std::string token = SignIn(s.Url(""), "device-aaaa-0001");
  ASSERT_FALSE(token.empty());
  const std::string put = R"({"objects":[{"collection":"saves","key":"global","value":"{}"}]})";
  // The empty string stands for no header. The rest cover a scheme without a token, the sign-in
  // credentials used in place of a token, a real token lengthened at either end, and a real token
  // under the wrong scheme.
  for (std::string auth : {std::string(), std::string("Bearer"), std::string("Bearer "), std::string(kBasic),
                           "Bearer " + token + "x", "Bearer x" + token, "Basic " + token}) {
    SCOPED_TRACE(auth);
    EXPECT_EQ(Fetch(Request(HttpMethod::Get, s.Url("/storage/saves"), {}, auth)).status, 401);
    EXPECT_EQ(Fetch(Request(HttpMethod::Put, s.Url("/storage"), put, auth)).status, 401);
    EXPECT_EQ(Fetch(Request(HttpMethod::Post, s.Url("/storage/delete"), R"({"object_ids":[]})", auth)).status,
              401);
  }
  // The scheme is written in lower case here and must still be accepted, which also shows that the
  // token itself was good during the refusals above.
  HttpResponse ok = Fetch(Request(HttpMethod::Get, s.Url("/storage/saves"), {}, "bearer " + token));
  EXPECT_EQ(ok.status, 200) << ok.body;
}

TEST_F(BackendEndpointsTest, BadSignInsAreAnsweredWithAReason) {
  Running s = Start();
  // The third case sends the right credentials under the wrong scheme. The id of 129 characters is
  // refused for its length, and the vars case for a value that is a number. All but the long,
  // empty and numeric ids and the broken body name the same device, so the 404 at the end also
  // shows that the refusals before it created no account.
  struct Case {
    std::string query, body, auth;
    long status;
  } cases[] = {
      {"", R"({"id":"device-aaaa-0001"})", "", 401},
      {"", R"({"id":"device-aaaa-0001"})", "Basic !!!", 401},
      {"", R"({"id":"device-aaaa-0001"})", "Bearer UXo3VHJiV25MYzJhSGZLZDo=", 401},
      {"", "not json", kBasic, 400},
      {"", R"({"id":""})", kBasic, 400},
      {"", R"({"id":7})", kBasic, 400},
      {"", R"({"id":")" + std::string(129, 'd') + R"("})", kBasic, 400},
      {"", R"({"id":"device-aaaa-0001","vars":{"a":1}})", kBasic, 400},
      {"?create=maybe", R"({"id":"device-aaaa-0001"})", kBasic, 400},
      {"?create=false", R"({"id":"device-aaaa-0001"})", kBasic, 404},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query + " " + c.body + " " + c.auth);
    HttpResponse r = Fetch(Request(HttpMethod::Post, s.Url("/account/device" + c.query), c.body, c.auth));
    EXPECT_EQ(r.status, c.status) << r.body;
    // A status alone is not enough: the body must be a JSON object with a non-empty error string.
    EXPECT_FALSE(Member(r.body, "error").empty()) << r.body;
  }
}

TEST_F(BackendEndpointsTest, KeysAndCollectionsAreStoredLiterallyWhateverTheyHold) {
  Running s = Start();
  std::string auth = "Bearer " + SignIn(s.Url(""), "device-aaaa-0001");
  // The quote and the SQL text must come back as plain key characters, which fails if the key is
  // ever spliced into a statement.
  const std::string odd = "x'); DROP TABLE storage;--";
  std::string put =
      R"({"objects":[{"collection":"saves","key":"x'); DROP TABLE storage;--","value":"{\"a\":1}"},)"
      R"({"collection":"Saves","key":"%41 b","value":"{\"a\":2}"}]})";
  ASSERT_EQ(Fetch(Request(HttpMethod::Put, s.Url("/storage"), put, auth)).status, 200);

  HttpResponse saves = Fetch(Request(HttpMethod::Get, s.Url("/storage/saves"), {}, auth));
  engine::JsonDocument d;
  ASSERT_TRUE(engine::Json::Parse(saves.body, d)) << saves.body;
  // One object in each listing shows that "saves" and "Saves" are separate collections, since both
  // were written by the same request.
  ASSERT_EQ(d["objects"].Size(), 1u);
  EXPECT_EQ(std::string(d["objects"][0]["key"].GetString()), odd);
  HttpResponse other = Fetch(Request(HttpMethod::Get, s.Url("/storage/Saves"), {}, auth));
  ASSERT_TRUE(engine::Json::Parse(other.body, d));
  ASSERT_EQ(d["objects"].Size(), 1u);
  // A key that looks percent-encoded must not be decoded: "%41 b" would otherwise come back as "A
  // b".
  EXPECT_EQ(std::string(d["objects"][0]["key"].GetString()), "%41 b");

  // A cursor that cannot be read is an error, not a request for the first page.
  for (std::string cursor : {"%%%", "!!", "a"}) {
    SCOPED_TRACE(cursor);
    EXPECT_EQ(Fetch(Request(HttpMethod::Get, s.Url("/storage/saves?cursor=" + cursor), {}, auth)).status,
              400);
  }
}

TEST_F(BackendEndpointsTest, ADatabaseFileKeepsAccountsAndObjectsAndAKeptSecretKeepsTokens) {
  mvtest::TempDir dir;
  BackendOptions options;
  options.dbPath = dir / "backend.sqlite";
  options.sessionSecret = "kept secret";
  std::string token, firstUser;
  const std::string put =
      R"({"objects":[{"collection":"saves","key":"global","value":"{\"money\":[3,4]}"}]})";
  {
    // The braces end this server's life before the next one opens the same database file.
    Running s = Start(options);
    token = SignIn(s.Url(""), "device-aaaa-0001");
    ASSERT_EQ(Fetch(Request(HttpMethod::Put, s.Url("/storage"), put, "Bearer " + token)).status, 200);
  }
  {
    Running s = Start(options);
    HttpResponse listed = Fetch(Request(HttpMethod::Get, s.Url("/storage/saves"), {}, "Bearer " + token));
    ASSERT_EQ(listed.status, 200) << listed.body;
    // The stored value travels as a JSON string, so its quotes appear escaped in the raw body. The
    // raw literal therefore searches for the backslashes too.
    EXPECT_NE(listed.body.find(R"({\"money\":[3,4]})"), std::string::npos) << listed.body;
    HttpResponse again =
        Fetch(Request(HttpMethod::Post, s.Url("/account/device"), R"({"id":"device-aaaa-0001"})", kBasic));
    EXPECT_NE(again.body.find(R"("created":false)"), std::string::npos) << again.body;
  }
  // Same database, but no configured secret: the 401 below then comes from the token no longer
  // being accepted, not from lost data.
  options.sessionSecret.clear();
  {
    Running s = Start(options);
    EXPECT_EQ(Fetch(Request(HttpMethod::Get, s.Url("/storage/saves"), {}, "Bearer " + token)).status, 401);
  }
}

// ---- The program

class ServerProgram {
 public:
  // Takes the arguments by value because argv points into these strings, which must stay alive and
  // unmoved until posix_spawn returns.
  explicit ServerProgram(std::vector<std::string> args) {
    args.insert(args.begin(), std::string(MV_BINARY_DIR) + "/mirthvale-server");
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // The usage text of the refused runs is expected; it need not fill the test's output.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its copy of the write end. Otherwise FirstLine would wait forever on a
    // child that exits without printing, as the pipe would never reach its end.
    close(fds[1]);
    // The destructor does not run when a constructor throws, so the read end is closed by hand.
    if (rc != 0) {
      close(fds[0]);
      throw std::runtime_error("cannot start " + args[0]);
    }
    out_ = fds[0];
  }
  ~ServerProgram() {
    // Kills and reaps a child that a failed assertion left running. The guard matters after Wait
    // has set pid_ to -1, because kill with -1 signals every process the user may signal.
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }
  // The first line the program prints (its address), or empty when it ends first.
  std::string FirstLine() {
    // Reads one byte at a time and blocks until a newline or the end of the pipe, so a returned
    // address also means that the program has got as far as printing it.
    std::string line;
    char c;
    while (read(out_, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }
  // Stops it with SIGTERM; its exit status.
  int Stop() {
    kill(pid_, SIGTERM);
    return Wait();
  }
  // Blocks until the child ends and gives its exit code, or -1 if a signal ended it. The pid is
  // then forgotten, so neither Stop nor Wait may be called again.
  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

TEST_F(BackendEndpointsTest, TheProgramTakesItsDatabaseKeyAndSecretFromFlags) {
  mvtest::TempDir dir;
  // The temporary stream is closed at the end of this statement, so the secret is on disk before
  // the program starts.
  std::ofstream(dir / "secret") << "shared secret\n";
  // Port 0 lets the system pick a free port, so the tests must read the real one from the printed
  // line.
  std::vector<std::string> args = {"--port",
                                   "0",
                                   "--db",
                                   dir / "backend.sqlite",
                                   "--server-key",
                                   "OtherKey12345678",
                                   "--session-secret-file",
                                   dir / "secret"};
  // base64("OtherKey12345678:")
  const std::string basic = "Basic T3RoZXJLZXkxMjM0NTY3ODo=";
  std::string token;
  {
    ServerProgram program(args);
    std::string line = program.FirstLine();
    ASSERT_NE(line.find("listening on http://127.0.0.1:"), std::string::npos) << line;
    std::string base = line.substr(line.find("http://"));
    // With a key given by flag, the default credentials must stop working.
    EXPECT_EQ(
        Fetch(Request(HttpMethod::Post, base + "/account/device", R"({"id":"device-aaaa-0001"})", kBasic))
            .status,
        401);
    token = SignIn(base, "device-aaaa-0001", basic);
    ASSERT_FALSE(token.empty());
    EXPECT_EQ(program.Stop(), 0);
  }
  {
    ServerProgram program(args);
    std::string line = program.FirstLine();
    ASSERT_NE(line.find("http://"), std::string::npos) << line;
    std::string base = line.substr(line.find("http://"));
    // The second process may listen on another port, yet the first one's token must hold, which
    // needs both the kept database and the secret file.
    EXPECT_EQ(Fetch(Request(HttpMethod::Get, base + "/storage/saves", {}, "Bearer " + token)).status, 200);
    EXPECT_EQ(program.Stop(), 0);
  }
  // A flag without its value, an empty key, a zero lifetime and a missing secret file must each
  // end the program by itself with status 2. No signal is sent, so a program that started serving
  // instead would leave Wait blocked.
  for (std::vector<std::string> bad : {std::vector<std::string>{"--db"},
                                       {"--server-key", ""},
                                       {"--session-seconds", "0"},
                                       {"--session-secret-file", dir / "missing"}}) {
    SCOPED_TRACE(bad[0]);
    ServerProgram program(bad);
    EXPECT_EQ(program.Wait(), 2);
  }
}

}  // namespace
