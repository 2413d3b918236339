// mirthvale-server: every remote peer of the game on loopback, for local play and scripted tests.
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/io/Files.h"
#include "engine/io/Settings.h"
#include "server/AnalyticsCollector.h"
#include "server/BackendEndpoints.h"
#include "server/CurrencyEndpoint.h"
#include "server/EuCheckEndpoint.h"
#include "server/ServerApp.h"
#include "server/TablesEndpoint.h"
#include "server/TimeEndpoint.h"

namespace {

// Goes to stdout for --help and to stderr after a flag error. A new flag needs an entry here, in
// kValueFlags if it takes a value, and a branch in Parse.
constexpr const char* kUsage =
    "usage: mirthvale-server [--host H] [--port N] [--cert FILE --key FILE] [--time-offset S]\n"
    "                        [--delay S] [--fail-status CODE [--fail-count N]] [--drop-count N] [--garbage]\n"
    "                        [--db PATH] [--server-key KEY] [--session-secret-file FILE]\n"
    "                        [--session-seconds S]\n"
    "                        [--tables-dir DIR] [--eu-country CODE] [--fail-page TEXT]\n"
    "                        [--currency-key KEY] [--analytics-key SERVICE=KEY ...] [--analytics-db PATH]\n"
    "  --host H            address to listen on (default 127.0.0.1)\n"
    "  --port N            port, 0 picks a free one (default 0)\n"
    "  --cert/--key FILE   serve HTTPS with this PEM certificate and key (both or neither)\n"
    "  --time-offset S     the time endpoint answers the system clock plus S seconds\n"
    "  --delay S           every request waits S seconds before it is answered\n"
    "  --fail-status CODE  the next requests answer CODE with an empty body (--fail-count of them, default "
    "1)\n"
    "  --fail-page TEXT    those failing answers carry TEXT as an HTML page instead of an empty body\n"
    "  --drop-count N      the next N connections are closed without an answer\n"
    "  --garbage           endpoints answer a body that is not their format\n"
    "  --db PATH           the back-end's SQLite database (default: in memory, gone at exit)\n"
    "  --server-key KEY    the key a device sign-in must carry (default: the BackendServerKey setting)\n"
    "  --session-secret-file FILE  signs session tokens with the secret in FILE, so they outlive a restart\n"
    "                      (default: the BackendSessionSecret setting, else random per start)\n"
    "  --session-seconds S how long a session lasts (default 7200)\n"
    "  --tables-dir DIR    serves the tables in DIR at /tables/NAME (default: the game's assets/Tables)\n"
    "  --eu-country CODE   the country the EU check at /iseu.php answers for (default US, outside the law)\n"
    "  --currency-key KEY  the access key the rates at /currency/DATE/ ask for (default: the "
    "CurrencyAccessKey\n"
    "                      setting; none refuses every request)\n"
    "  --analytics-key SERVICE=KEY  the key the collector at /analytics/SERVICE asks of that analytics "
    "service\n"
    "                      (product-analytics, attribution, social, app-analytics); one flag per service\n"
    "                      (default: the AnalyticsCollectorKeys setting, \"SERVICE=KEY,SERVICE=KEY\")\n"
    "  --analytics-db PATH the collector's SQLite database (default: in memory, gone at exit)\n";

// Holds the defaults before anything is read. main writes the settings into it and then lets Parse
// work on the same object, so the order of those two steps decides which source wins.
struct Flags {
  mirthvale::server::ServerOptions server;
  double timeOffset = 0;
  double delay = 0;
  int failStatus = 0;
  int failCount = -1;  // -1: not given
  int dropCount = 0;
  bool garbage = false;
  mirthvale::server::BackendOptions backend;
  // Only the path is kept here; main reads the file after Parse has accepted all the flags.
  std::string sessionSecretFile;
  std::string tablesDir = mirthvale::server::TablesEndpoint::DefaultFolder();
  std::string euCountry = mirthvale::server::EuCheckEndpoint::kDefaultCountry;
  std::string failPage;
  mirthvale::server::CurrencyOptions currency;
  mirthvale::server::CollectorOptions collector;
};

// The whole text must be a number: "80a" stops at the "a" and fails, as do an empty text, a
// leading space or plus sign, and a value too large for int. A negative number passes, so callers
// check the range. After a failure out may already have changed, as "80a" leaves 80 in it.
bool ParseInt(std::string_view text, int& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Follows the same whole-text rule as ParseInt. from_chars also accepts "inf" and "nan", which the
// isfinite test refuses, so the delay, offset and session length are finite numbers.
bool ParseDouble(std::string_view text, double& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty() && std::isfinite(out);
}

// Returns an empty string when the flags are good, else what is wrong with them.
std::string Parse(int argc, char** argv, Flags& f) {
  for (int i = 1; i < argc; ++i) {
    std::string_view flag = argv[i];
    if (flag == "--garbage") {
      f.garbage = true;
      continue;
    }
    // This list decides which flags consume the next argument, and the chain below decides what is
    // done with it. A flag added here without a branch there would be accepted and ignored,
    // because ok starts out true.
    constexpr std::string_view kValueFlags[] = {"--host",
                                                "--port",
                                                "--cert",
                                                "--key",
                                                "--delay",
                                                "--time-offset",
                                                "--fail-status",
                                                "--fail-count",
                                                "--drop-count",
                                                "--db",
                                                "--server-key",
                                                "--session-secret-file",
                                                "--session-seconds",
                                                "--tables-dir",
                                                "--eu-country",
                                                "--fail-page",
                                                "--currency-key",
                                                "--analytics-key",
                                                "--analytics-db"};
    if (std::find(std::begin(kValueFlags), std::end(kValueFlags), flag) == std::end(kValueFlags)) {
      return "unknown flag " + std::string(flag);
    }
    if (i + 1 >= argc) return std::string(flag) + " needs a value";
    // Taken as it stands even when it begins with a dash, which is what lets --time-offset take
    // -5. The increment also keeps the loop from reading the value as a flag.
    std::string_view value = argv[++i];
    bool ok = true;
    if (flag == "--host") {
      f.server.host = value;
      ok = !value.empty();
    } else if (flag == "--port") {
      // 70000 parses as an int but fails the range test, so it is reported as a bad value before
      // any socket is opened.
      ok = ParseInt(value, f.server.port) && f.server.port >= 0 && f.server.port <= 65535;
    } else if (flag == "--cert") {
      f.server.certFile = value;
      ok = !value.empty();
    } else if (flag == "--key") {
      f.server.keyFile = value;
      ok = !value.empty();
    } else if (flag == "--time-offset") {
      ok = ParseDouble(value, f.timeOffset);
    } else if (flag == "--delay") {
      ok = ParseDouble(value, f.delay) && f.delay >= 0;
    } else if (flag == "--fail-status") {
      // The lower bound of 100 leaves 0 free to mean that no status was given, which the checks
      // after the loop and main rely on.
      ok = ParseInt(value, f.failStatus) && f.failStatus >= 100 && f.failStatus <= 599;
    } else if (flag == "--fail-count") {
      ok = ParseInt(value, f.failCount) && f.failCount >= 0;
    } else if (flag == "--drop-count") {
      ok = ParseInt(value, f.dropCount) && f.dropCount >= 0;
    } else if (flag == "--db") {
      f.backend.dbPath = value;
      ok = !value.empty();
    } else if (flag == "--server-key") {
      f.backend.serverKey = value;
      ok = !value.empty();
    } else if (flag == "--session-secret-file") {
      f.sessionSecretFile = value;
      ok = !value.empty();
    } else if (flag == "--tables-dir") {
      f.tablesDir = value;
      ok = !value.empty();
    } else if (flag == "--eu-country") {
      f.euCountry = value;
      // isalpha is undefined for negative values, which a non-ASCII byte can be where char is
      // signed, hence the casts.
      ok = value.size() == 2 && std::isalpha(static_cast<unsigned char>(value[0])) &&
           std::isalpha(static_cast<unsigned char>(value[1]));
    } else if (flag == "--analytics-key") {
      // Adds to the same keys object, with the same parser, as the AnalyticsCollectorKeys setting
      // read in main.
      ok = mirthvale::server::AnalyticsCollector::ParseKeyFlag(std::string(value), f.collector.keys);
    } else if (flag == "--analytics-db") {
      f.collector.dbPath = value;
      ok = !value.empty();
    } else if (flag == "--currency-key") {
      f.currency.accessKey = value;
      ok = !value.empty();
    } else if (flag == "--fail-page") {
      // An empty page is accepted and counts as not given, so it passes the --fail-page check at
      // the end even without --fail-status.
      f.failPage = value;
    } else if (flag == "--session-seconds") {
      ok = ParseDouble(value, f.backend.sessionSeconds) && f.backend.sessionSeconds > 0;
    }
    // These values hold access keys, so the message names only the flag and leaves the key out of
    // the error output.
    if (!ok && (flag == "--analytics-key" || flag == "--currency-key"))
      return "bad value for " + std::string(flag);
    if (!ok) return "bad value \"" + std::string(value) + "\" for " + std::string(flag);
  }
  // Checks on pairs of flags wait until the loop is done, so the flags can come in either order.
  // This one fails when exactly one of the two files is set.
  if (f.server.certFile.empty() != f.server.keyFile.empty()) return "--cert and --key go together";
  // An explicit --fail-count 0 counts as given here, because only -1 stands for an absent flag.
  if (f.failCount >= 0 && f.failStatus == 0) return "--fail-count needs --fail-status";
  if (!f.failPage.empty() && f.failStatus == 0) return "--fail-page needs --fail-status";
  return {};
}

}  // namespace

// Reads the settings and flags, blocks the stop signals, registers the routes and faults, then
// starts the server and waits for a signal. The exit status is 0 after help or a requested stop, 2
// for bad flags, settings or secret file, and 1 when the collector, the back-end or the listener
// does not come up.
int main(int argc, char** argv) {
  // Scanned ahead of everything else, so help is printed even when other flags or the settings are
  // wrong.
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  Flags flags;
  // Settings are stored before Parse runs, so --server-key and --currency-key replace the values
  // read here.
  flags.backend.serverKey = engine::Settings::Get("BackendServerKey", flags.backend.serverKey);
  flags.backend.sessionSecret = engine::Settings::Get("BackendSessionSecret");
  flags.currency.accessKey = engine::Settings::Get(mirthvale::server::CurrencyEndpoint::kSettingAccessKey);
  // "SERVICE=KEY,SERVICE=KEY": the collector's keys without putting them on a command line.
  {
    const std::string keys = engine::Settings::Get("AnalyticsCollectorKeys");
    size_t start = 0;
    // For "a=1,b=2" the first piece ends at 3 and the second runs from 4 to 7, after which start
    // is 8 and the loop ends. An empty setting skips the loop, and one trailing comma adds no
    // empty piece.
    while (start < keys.size()) {
      size_t end = keys.find(',', start);
      if (end == std::string::npos) end = keys.size();
      if (!mirthvale::server::AnalyticsCollector::ParseKeyFlag(keys.substr(start, end - start),
                                                               flags.collector.keys)) {
        std::fprintf(stderr, "mirthvale-server: the AnalyticsCollectorKeys setting is not SERVICE=KEY,...\n");
        return 2;
      }
      start = end + 1;
    }
  }
  if (std::string problem = Parse(argc, argv, flags); !problem.empty()) {
    std::fprintf(stderr, "mirthvale-server: %s\n%s", problem.c_str(), kUsage);
    return 2;
  }

  // Blocked before any thread starts, so every thread inherits the mask and only sigwait sees them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // A client that goes away mid-answer must not end the server.
  signal(SIGPIPE, SIG_IGN);

  if (!flags.sessionSecretFile.empty()) {
    auto secret = engine::Files::ReadAllText(flags.sessionSecretFile);
    // Drops the newline that text editors leave at the end: "abc\n" becomes "abc". Spaces at the
    // front or in the middle remain part of the secret.
    while (secret && !secret->empty() && std::isspace(static_cast<unsigned char>(secret->back())))
      secret->pop_back();
    // A file of nothing but whitespace is refused as well. An empty secret would mean a random one
    // for each start, and tokens would not outlive a restart as the flag promises.
    if (!secret || secret->empty()) {
      std::fprintf(stderr, "mirthvale-server: cannot read a secret from %s\n",
                   flags.sessionSecretFile.c_str());
      return 2;
    }
    // The file wins over the BackendSessionSecret setting.
    flags.backend.sessionSecret = *secret;
  }

  // Everything from here to Start runs before the server listens, because routes must not be added
  // while it serves.
  mirthvale::server::Server server(flags.server);
  mirthvale::server::TimeEndpoint::Register(server, flags.timeOffset);
  mirthvale::server::TablesEndpoint::Register(server, flags.tablesDir);
  mirthvale::server::EuCheckEndpoint::Register(server, flags.euCountry);
  mirthvale::server::CurrencyEndpoint::Register(server, flags.currency);
  // collector and backend are declared after server, so they are destroyed before it. On the
  // normal way out, Stop has already run by then.
  mirthvale::server::AnalyticsCollector collector(server, flags.collector);
  if (!collector.Ok()) return 1;
  mirthvale::server::BackendEndpoints backend(server, flags.backend);
  if (!backend.Ok()) return 1;
  // The faults are set before Start, so they already apply to the first request.
  server.SetDelay(flags.delay);
  // A status without --fail-count fails one request, while an explicit count of 0 is passed on as
  // 0.
  if (flags.failStatus != 0)
    server.FailNext(flags.failStatus, flags.failCount < 0 ? 1 : flags.failCount, flags.failPage);
  server.DropNext(flags.dropCount);
  server.SetGarbage(flags.garbage);

  // Start logs its own failure, so nothing is printed here.
  if (server.Start() < 0) return 1;
  std::printf("mirthvale-server listening on %s\n", server.Url("").c_str());
  // stdout is usually block-buffered when it is a pipe. Without the flush, a script that waits for
  // this line to learn the port picked by --port 0 could wait for as long as the server runs.
  std::fflush(stdout);

  int signalNumber = 0;
  // Holds the main thread until SIGINT or SIGTERM. One that arrived during startup is still
  // pending because of the mask, so sigwait returns at once.
  sigwait(&stopSignals, &signalNumber);
  server.Stop();
  return 0;
}
