/*
 * Reads the command line into ServerOptions, one name and value at a time. ParseServerOptions
 * matches the names and leaves numbers, times and addresses to small helpers, which write to their
 * target only when the whole text is valid. The first bad argument ends the parse with a message,
 * though options read before it stay set. Paths and URLs are taken as they are; main fills in an
 * empty database, data or assets setting afterwards.
 */
#include "server_options.h"

#include <charconv>

namespace {

// The smallest value allowed is least. T is deduced from both value and least, so the two must
// have the same type.
template <typename T>
bool Number(const std::string& text, T& value, T least) {
  T parsed{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // from_chars takes no leading space or plus sign, and the end check refuses trailing text such
  // as "8x". A number too large for T sets ec.
  if (ec != std::errc() || end != text.data() + text.size() || parsed < least) return false;
  value = parsed;
  return true;
}

bool Seconds(const std::string& text, double& value) {
  try {
    std::size_t used = 0;
    // stod throws when there is no number or it is out of range; the catch below turns that into
    // false.
    const double parsed = std::stod(text, &used);
    // Written as !(parsed > 0.0) so that NaN, which stod can return, is refused too. "2.5s" fails
    // because 3 of its 4 characters are used.
    if (used != text.size() || !(parsed > 0.0) || parsed > 600.0) return false;
    value = parsed;
    return true;
  } catch (...) {
    return false;
  }
}

bool Listen(const std::string& text, ServerOptions& options) {
  // Splitting at the last colon keeps IPv6 whole: "[::1]:8080" gives "[::1]", whose brackets are
  // then removed, and port 8080. ":8080" has no host and is refused.
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string host = text.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  int port = 0;
  // An empty port, as in "localhost:", fails inside Number.
  if (!Number(text.substr(colon + 1), port, 0) || port > 65535) return false;
  options.host = host;
  options.port = port;
  return true;
}

}  // namespace

const char* ServerUsage() {
  return "usage: zorblux-server [--listen HOST:PORT] [--database URL] [--data-dir DIR] [--assets DIR]\n"
         "                      [--tls-cert FILE --tls-key FILE] [--trusted-proxy ADDR] [--threads N]\n"
         "                      [--workers N] [--verify-seconds S] [--verify-memory-mb N] [--db-connections N]\n"
         "                      [--rate-address N] [--rate-token N] [--rate-signup N]\n"
         "  --listen HOST:PORT   where to serve (default 127.0.0.1:8080; port 0 picks a free one)\n"
         "  --database URL       postgresql://... or a SQLite file (default DATA_DIR/board.sqlite3)\n"
         "  --data-dir DIR       the SQLite board's directory (default $STATE_DIRECTORY, else ./zorblux-server-data)\n"
         "  --assets DIR         the game's assets, whose Levels/ the replays are verified against\n"
         "                       (default: the installed game's)\n"
         "  --rate-*             requests a minute from one address / posts a minute with one token /\n"
         "                       sign-ups a minute from one address (0: no limit)\n";
}

bool ParseServerOptions(const std::vector<std::string>& args, ServerOptions& options, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      continue;
    }
    // Tested before the name is looked at, so a last word may be a known option without its value
    // or an unknown one; the message covers both.
    if (i + 1 >= args.size()) {
      error = "unknown option or missing value: " + arg;
      return false;
    }
    // The next word is the value whatever it looks like: "--assets --help" names a directory and
    // shows no help.
    const std::string& value = args[++i];
    bool ok = true;
    if (arg == "--listen") {
      ok = Listen(value, options);
    } else if (arg == "--database") {
      options.database = value;
    } else if (arg == "--data-dir") {
      options.dataDir = value;
    } else if (arg == "--assets") {
      options.assetsDir = value;
    } else if (arg == "--tls-cert") {
      options.tlsCert = value;
    } else if (arg == "--tls-key") {
      options.tlsKey = value;
    } else if (arg == "--trusted-proxy") {
      options.trustedProxy = value;
    } else if (arg == "--threads") {
      ok = Number(value, options.threads, 1);
    } else if (arg == "--workers") {
      // main reads 0 workers as a request to choose the number itself, so an explicit 0 is refused
      // here.
      ok = Number(value, options.workers, 1);
    } else if (arg == "--db-connections") {
      ok = Number(value, options.dbConnections, 1);
    } else if (arg == "--verify-seconds") {
      ok = Seconds(value, options.verifySeconds);
    } else if (arg == "--verify-memory-mb") {
      ok = Number(value, options.verifyMemoryMb, std::size_t{16});
    } else if (arg == "--rate-address") {
      ok = Number(value, options.ratePerAddress, 0);
    } else if (arg == "--rate-token") {
      ok = Number(value, options.ratePerToken, 0);
    } else if (arg == "--rate-signup") {
      ok = Number(value, options.signupsPerAddress, 0);
    } else {
      error = "unknown option: " + arg;
      return false;
    }
    if (!ok) {
      error = "bad value for " + arg + ": " + value;
      return false;
    }
  }
  // True when just one of the two is set. With neither, main announces plain http.
  if (options.tlsCert.empty() != options.tlsKey.empty()) {
    error = "--tls-cert and --tls-key go together";
    return false;
  }
  return true;
}
