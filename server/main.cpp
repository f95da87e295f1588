// tessarock-server: serves the web edition's site and keeps the world table of today's game.
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "server/http_server.h"
#include "server/rules_replay_check.h"
#include "server/score_store.h"
#include "server/server_log.h"
#include "server/site.h"
#include "server/world_table.h"

namespace {
constexpr const char* kUsage =
    "usage: tessarock-server [--listen HOST:PORT] [--database PATH | --database postgresql://...]\n"
    "                        [--site FOLDER] [--threads N] [--per-address N]\n"
    "                        [--submissions-per-minute N]\n"
    "  --listen    the address to take requests on (default 127.0.0.1:8000; [::1]:8000 for IPv6)\n"
    "  --database  an SQLite file (default $XDG_DATA_HOME/tessarock-server/world.sqlite) or a\n"
    "              PostgreSQL address, which several servers may share\n"
    "  --site      the web edition's folder to serve (scripts/web.sh --build-only writes build-web/site)\n"
    "  --threads   threads answering requests (default: one a core)\n"
    "  --per-address  connections at once from one address (default 64; raise it behind a proxy,\n"
    "              where every client has the proxy's address)\n"
    "  --submissions-per-minute  submissions one address may make a minute (default 6, a burst of 4;\n"
    "              on PostgreSQL counted in the database, for all the servers sharing it)\n";

// An empty string or a zero means the option was not given. ParseArguments refuses 0 for the three
// counts, so a zero seen in main is never the user's choice.
struct Options {
  std::string host = "127.0.0.1";
  uint16_t port = 8000;
  std::string database;
  std::string site;
  int threads = 0;
  int per_address = 0;
  int submissions_per_minute = 0;
};

// Splits at the last colon, so an IPv6 host keeps its own: [::1]:8000 gives ::1 and 8000. options
// changes only when the whole text is accepted.
bool ParseListen(const std::string& text, Options& options) {
  const std::size_t colon = text.rfind(':');
  // The difference counts the colon too, so more than 6 means a port of over five digits; that
  // also keeps the std::stoi below within range.
  if (colon == std::string::npos || colon + 1 == text.size() || text.size() - colon > 6) {
    return false;
  }
  std::string host = text.substr(0, colon);
  // The brackets only set the host apart from the port; the listener parses the bare address.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  const std::string port = text.substr(colon + 1);
  // The digit test comes first because std::stoi throws on text that is no number. 70000 passes
  // the length test and is refused here.
  if (host.empty() || port.find_first_not_of("0123456789") != std::string::npos || std::stoi(port) > 65535) {
    return false;
  }
  options.host = host;
  options.port = static_cast<uint16_t>(std::stoi(port));
  return true;
}

// Each value is taken with ++i, so the loop does not see it as an option. An option given twice
// keeps its last value, and one that lacks its value ends in the unknown option branch.
bool ParseArguments(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const bool has_value = i + 1 < argc;
    if (argument == "--listen" && has_value) {
      if (!ParseListen(argv[++i], options)) {
        std::fprintf(stderr, "tessarock-server: --listen takes HOST:PORT, not %s\n", argv[i]);
        return false;
      }
    } else if (argument == "--database" && has_value) {
      options.database = argv[++i];
    } else if (argument == "--site" && has_value) {
      options.site = argv[++i];
    } else if ((argument == "--threads" || argument == "--per-address" || argument == "--submissions-per-minute") &&
               has_value) {
      const std::string count = argv[++i];
      const int most = argument == "--threads" ? 999 : argument == "--per-address" ? 99'999 : 9'999'999;
      // Length and digits are checked before std::stoi, so it cannot throw: seven digits reach
      // 9999999 at most, which fits an int.
      if (count.empty() || count.size() > 7 || count.find_first_not_of("0123456789") != std::string::npos ||
          std::stoi(count) < 1 || std::stoi(count) > most) {
        std::fprintf(stderr, "tessarock-server: %s takes a number from 1 to %d\n", argument.c_str(), most);
        return false;
      }
      (argument == "--threads"       ? options.threads
       : argument == "--per-address" ? options.per_address
                                     : options.submissions_per_minute) = std::stoi(count);
    } else {
      std::fprintf(stderr, "tessarock-server: unknown option %s\n%s", argument.c_str(), kUsage);
      return false;
    }
  }
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  Options options;
  if (!ParseArguments(argc, argv, options)) {
    // Exit status 2 marks a bad command line; 1, further down, a failure to start.
    return 2;
  }
  if (options.threads == 0) {
    // hardware_concurrency may return 0 when the count is unknown; there is then still one thread.
    options.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  }
  if (options.database.empty()) {
    options.database = DefaultDatabasePath();
  }
  // The signals that end the server are taken by one thread of its own, never by a worker.
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGINT);
  sigaddset(&ending, SIGTERM);
  sigaddset(&ending, SIGHUP);
  // A thread inherits the signal mask of the thread that creates it, so this must come before any
  // thread is started. A thread without the block could receive the signal with its default
  // action, which ends the process before sigwait sees it.
  pthread_sigmask(SIG_BLOCK, &ending, nullptr);
  // Writing to a connection the peer has closed would otherwise end the process; ignored, it comes
  // back as an ordinary write error.
  signal(SIGPIPE, SIG_IGN);

  // Every connection is a descriptor: take all the system allows, and keep the connections well
  // inside it (the databases and the site need some too).
  HttpLimits limits;
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    // Read back because raising the limit can fail; the sum below then uses what is really in
    // force.
    getrlimit(RLIMIT_NOFILE, &files);
    if (files.rlim_cur != RLIM_INFINITY) {
      // With 1024 descriptors this allows 928 connections; with 128 or fewer it allows 32. The
      // default limit is never exceeded.
      limits.connections = std::min<std::size_t>(limits.connections, files.rlim_cur > 128 ? files.rlim_cur - 96 : 32);
    }
  }

  if (options.per_address > 0) {
    limits.connections_per_address = static_cast<std::size_t>(options.per_address);
  }

  std::string error;
  Site site;
  if (!options.site.empty() && !site.Load(options.site, error)) {
    std::fprintf(stderr, "tessarock-server: %s\n", error.c_str());
    return 1;
  }
  // The site and the store are opened before the listener, so a failure in either ends the program
  // before a request is taken.
  std::unique_ptr<ScoreStore> store = OpenScoreStore(options.database, options.threads + 1, error);
  if (!store) {
    std::fprintf(stderr, "tessarock-server: %s\n", error.c_str());
    return 1;
  }
  SystemClock clock;
  RulesReplayCheck check;
  WorldTableOptions table_options;
  if (options.submissions_per_minute > 0) {
    table_options.submissions_per_minute = options.submissions_per_minute;
    // Half a minute's submissions, but never less than the default burst: 60 a minute gives at
    // least 30, while a low rate leaves the default as it is.
    table_options.submission_burst = std::max(table_options.submission_burst, options.submissions_per_minute / 2.0);
  }
  // Declared after everything it is given and before the server that calls it, so on return the
  // server goes first and the table before its parts.
  WorldTable table(site, *store, &check, clock, table_options);
  HttpServer server(table, limits);
  if (!server.Listen(options.host, options.port, error)) {
    std::fprintf(stderr, "tessarock-server: %s\n", error.c_str());
    return 1;
  }
  // Tells a database address from a file path. The log then gets only the word postgresql, as such
  // an address can contain a password.
  const bool postgres = options.database.find("://") != std::string::npos;
  ServerLog::Write("listening",
                   {{"address", options.host},
                    {"port", server.Port()},
                    {"threads", options.threads},
                    {"database", postgres ? "postgresql" : options.database},
                    {"site", options.site.empty() ? nlohmann::json(nullptr) : nlohmann::json(options.site)}});
  // sigwait takes the blocked signal in an ordinary thread, where logging and Stop are allowed,
  // unlike in a signal handler. The server is captured by reference, which holds because main
  // joins this thread before the server is destroyed.
  std::thread stopper([&server, ending] {
    int signal_number = 0;
    sigwait(&ending, &signal_number);
    ServerLog::Write("stopping", {{"signal", signal_number}});
    server.Stop();
  });
  server.Run(options.threads);
  // Run ends only by Stop: the stopper has taken its signal.
  stopper.join();
  return 0;
}
