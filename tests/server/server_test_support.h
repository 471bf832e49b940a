#pragma once
// What the games service's tests start for themselves: a scratch directory, a PostgreSQL cluster from
// Debian's binaries (as the postgres user when the tests run as root, since initdb refuses root), and
// zorblux-server processes on 127.0.0.1 with ephemeral ports. Each dies with the test process, even
// one that crashes or is killed.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <httplib.h>
#include <libpq-fe.h>

#include "e2e/e2e_support.h"
#include "process_table.h"
#include "levels/model_level.h"
#include "platform/store/crypto.h"
#include "sim/memory_services.h"
#include "sim/replay_verify.h"
#include "sim/solutions_file.h"

namespace server_test {

namespace fs = std::filesystem;

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::string LevelFile(int level) {
  return std::string(ZORBLUX_SOURCE_ASSETS) + "/Levels/level" + std::to_string(level) + ".json";
}

/// The replay of one headless attempt at `level` as the file `levelFile` has it; nothing with `error`.
inline std::optional<ReplayFile> RecordReplay(int level, const Shot& shot, const std::string& levelFile,
                                              std::string& error) {
  const MemoryServices services;
  HeadlessPlay::Options options;
  options.model = ModelLevel::ReadLevelFile(levelFile, level);
  if (options.model == nullptr) {
    error = "cannot read " + levelFile;
    return std::nullopt;
  }
  options.level = level;
  options.release = shot.release;
  options.waitFrames = shot.waitFrames;
  options.seed = shot.seed;
  return ReplayVerify::FromPlay(HeadlessPlay::Run(options), shot.seed, Crypto::Sha256Hex(ReadText(levelFile)), error);
}

/// The stored solution of shipped level `level`, played: a winning replay (empty when it cannot be made).
inline ReplayFile SolvedReplay(int level) {
  std::string error;
  const std::optional<SolutionsFile> solutions =
      SolutionsFile::Read(std::string(ZORBLUX_SOURCE_ASSETS) + "/Levels/solutions.json", error);
  if (!solutions || !solutions->levels.contains(level)) return {};
  return RecordReplay(level, solutions->levels.at(level).shot, LevelFile(level), error).value_or(ReplayFile{});
}

/// A directory of its own under /tmp, removed with everything in it when dropped.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "zorblux-server-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    chmod(path_.c_str(), 0755);
  }
  ~ScratchDir() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

/// A PostgreSQL cluster on a Unix socket in a scratch directory, stopped and removed when dropped. Its
/// postmaster runs in the foreground as the test's child, not daemonised by pg_ctl, so that it gets
/// SIGQUIT (an immediate shutdown, which takes its backends along) when the test crashes or is killed.
class PostgresCluster {
 public:
  static constexpr const char* kBin = "/usr/lib/postgresql/15/bin";

  /// Starts it; false with `why` (one line) when it cannot run here.
  bool Start(std::string& why) {
    if (!fs::exists(std::string(kBin) + "/initdb") || !fs::exists(std::string(kBin) + "/postgres")) {
      why = "PostgreSQL 15 binaries are not installed (" + std::string(kBin) + ")";
      return false;
    }
    if (geteuid() == 0) {
      const passwd* user = getpwnam("postgres");
      if (user == nullptr) {
        why = "running as root without a postgres user to start PostgreSQL as";
        return false;
      }
      as_ = e2e::RunAs{user->pw_uid, user->pw_gid};
      if (chown(dir_.Path().c_str(), user->pw_uid, user->pw_gid) != 0) {
        why = "cannot hand the scratch directory to the postgres user";
        return false;
      }
    }
    const std::string data = dir_ / "data";
    if (e2e::Run({std::string(kBin) + "/initdb", "-D", data, "-A", "trust", "-U", "postgres", "-E", "UTF8",
                  "--locale=C", "--no-sync"},
                 e2e::Environment({}), 120.0, as_)
            .status != 0) {
      why = "initdb failed";
      return false;
    }
    {
      std::ofstream conf(data + "/postgresql.conf", std::ios::app);
      conf << "listen_addresses = ''\nunix_socket_directories = '" << dir_.Path() << "'\nport = 5432\n"
           << "max_connections = 200\nfsync = on\n";
    }
    e2e::StartOptions options;
    options.deathSignal = SIGQUIT;
    options.as = as_;
    if (!postmaster_.Start({std::string(kBin) + "/postgres", "-D", data}, e2e::Environment({}),
                           dir_ / "postgres.log", options)) {
      why = "cannot start postgres";
      return false;
    }
    const std::string ping = "host=" + dir_.Path() + " port=5432 user=postgres dbname=postgres connect_timeout=5";
    const auto start = e2e::Clock::now();
    while (PQping(ping.c_str()) != PQPING_OK) {
      if (!postmaster_.Running() || e2e::SecondsSince(start) > 60.0) {
        why = "postgres did not start: " + ReadText(dir_ / "postgres.log");
        postmaster_.Stop(10.0, SIGQUIT);
        return false;
      }
      e2e::Pause(0.05);
    }
    return true;
  }

  ~PostgresCluster() { postmaster_.Stop(10.0, SIGQUIT); }

  /// The postmaster's process id (0 when it is not running).
  pid_t Pid() const { return postmaster_.Pid() > 0 ? postmaster_.Pid() : 0; }
  const ScratchDir& Dir() const { return dir_; }

  /// The URL of database `name` (created on first use).
  std::string Url(const std::string& name) {
    std::string host;
    for (char c : dir_.Path()) host += c == '/' ? std::string("%2F") : std::string(1, c);
    const std::string base = "postgresql://postgres@/";
    PGconn* conn = PQconnectdb((base + "postgres?host=" + host).c_str());
    if (PQstatus(conn) == CONNECTION_OK) {
      PQclear(PQexec(conn, ("CREATE DATABASE " + name).c_str()));
    }
    PQfinish(conn);
    return base + name + "?host=" + host;
  }

 private:
  ScratchDir dir_;
  std::optional<e2e::RunAs> as_;
  e2e::Child postmaster_;
};

/// One zorblux-server process on 127.0.0.1 with a port of its own; its output goes to a log file.
class ServerProcess {
 public:
  /// Starts the server with `args` (besides --listen) and waits for its "listening on" line.
  bool Start(const std::vector<std::string>& args, const std::string& logFile) {
    log_ = logFile;
    std::vector<std::string> argv = {ZORBLUX_SERVER_PATH, "--listen", "127.0.0.1:0"};
    argv.insert(argv.end(), args.begin(), args.end());
    if (!child_.Start(argv, e2e::Environment({}), logFile)) return false;
    const auto start = e2e::Clock::now();
    while (child_.Running() && e2e::SecondsSince(start) < 30.0) {
      const std::string text = ReadText(logFile);
      const std::string line = "://127.0.0.1:";  // after "listening on http" or "https"
      const std::size_t at = text.find(line, text.find("listening on "));
      const std::size_t end = at == std::string::npos ? at : text.find('\n', at);
      if (end != std::string::npos) {
        port_ = std::stoi(text.substr(at + line.size(), end - at - line.size()));
        return true;
      }
      e2e::Pause(0.02);
    }
    return false;
  }
  int Port() const { return port_; }
  bool Running() { return child_.Running(); }
  std::string Log() const { return ReadText(log_); }
  pid_t Pid() const { return child_.Pid(); }
  /// Kills it at once, as a crash or a pulled plug would.
  void Kill() {
    if (child_.Pid() > 0) ::kill(child_.Pid(), SIGKILL);
    child_.Stop(5.0);
  }
  /// Asks it to stop; the raw wait status.
  std::optional<int> Stop() { return child_.Stop(10.0); }

  httplib::Client Client() const {
    httplib::Client client("127.0.0.1", port_);
    client.set_connection_timeout(5);
    client.set_read_timeout(30);
    client.set_write_timeout(10);
    return client;
  }

 private:
  e2e::Child child_;
  std::string log_;
  int port_ = 0;
};

}  // namespace server_test
