// zorblux-server: the games service (docs/server.md).
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "board_store.h"
#include "games_server.h"
#include "platform/store/app_paths.h"
#include "replay_check.h"
#include "score_verifier.h"
#include "server_log.h"
#include "server_options.h"

namespace {

// Levels 1..N present in the assets' Levels folder.
int CountLevels(const std::string& assetsDir) {
  // Counting stops at the first gap: with levels 1, 2 and 4 the result is 2. A missing folder
  // gives 0, as this overload reports errors in the code instead of throwing.
  int count = 0;
  std::error_code ignored;
  while (std::filesystem::is_regular_file(
      std::filesystem::path(assetsDir) / "Levels" / ("level" + std::to_string(count + 1) + ".json"), ignored)) {
    ++count;
  }
  return count;
}

std::string DefaultDataDir() {
  // systemd sets STATE_DIRECTORY for a service that has a state directory. An empty value counts
  // as unset.
  if (const char* state = std::getenv("STATE_DIRECTORY"); state != nullptr && state[0] != '\0') return state;
  return "zorblux-server-data";
}

// A verification worker: the replay on stdin, the verdict on stdout (ScoreVerifier starts these).
int VerifyWorker(const std::vector<std::string>& args) {
  // args[0] is the --verify-worker word itself, so the directory is args[2].
  if (args.size() != 3 || args[1] != "--assets") return 2;
  std::string replay;
  char buffer[4096];
  // Ends at the end of input or once the replay is past the limit, so oversized input overruns it
  // by at most one 4096-byte chunk.
  while (replay.size() <= GamesServer::kMaxReplayBytes) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, stdin);
    if (n == 0) break;
    replay.append(buffer, n);
  }
  const std::string verdict = CheckReplay(replay, args[2]);
  // Exit code 0 means the verdict was written and flushed in full, whatever it says; a refused
  // replay still gives 0.
  return std::fwrite(verdict.data(), 1, verdict.size(), stdout) == verdict.size() && std::fflush(stdout) == 0 ? 0 : 1;
}

// This program's own file, which verification workers run.
std::string OwnProgram() {
  // On Linux this link points at the running executable, however it was started.
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : self.string();
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Comes before option parsing, which would reject the word as unknown. A worker thus opens no
  // store and binds no port.
  if (!args.empty() && args[0] == "--verify-worker") return VerifyWorker(args);
  ServerOptions options;
  std::string error;
  if (!ParseServerOptions(args, options, error)) {
    std::fprintf(stderr, "zorblux-server: %s\n%s", error.c_str(), ServerUsage());
    return 2;
  }
  if (options.help) {
    std::fputs(ServerUsage(), stdout);
    return 0;
  }
  if (options.assetsDir.empty()) options.assetsDir = AppPaths::AssetDir();
  const int levels = CountLevels(options.assetsDir);
  if (levels == 0) {
    std::fprintf(stderr, "zorblux-server: no levels in %s/Levels (use --assets DIR)\n", options.assetsDir.c_str());
    return 2;
  }
  if (options.dataDir.empty()) options.dataDir = DefaultDataDir();
  if (options.database.empty()) options.database = (std::filesystem::path(options.dataDir) / "board.sqlite3").string();
  // hardware_concurrency may return 0 when it cannot tell, so at least one worker is kept.
  if (options.workers == 0) options.workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

  // Signals go to one thread that stops the server; every other thread (and each worker) keeps them
  // blocked. A closed connection must not kill the process.
  signal(SIGPIPE, SIG_IGN);
  sigset_t stopping;
  sigemptyset(&stopping);
  sigaddset(&stopping, SIGINT);
  sigaddset(&stopping, SIGTERM);
  // A new thread inherits this mask, so the call has to come before the server's threads start.
  // Otherwise a signal could land on one of them and end the process by its default action.
  pthread_sigmask(SIG_BLOCK, &stopping, nullptr);

  std::unique_ptr<BoardStore> store;
  try {
    store = OpenBoardStore(options.database, options.dbConnections);
  } catch (const StoreError& e) {
    std::fprintf(stderr, "zorblux-server: %s\n", e.what());
    return 1;
  }
  WorkerLimits limits;
  limits.wallSeconds = options.verifySeconds;
  // Mebibytes to bytes: 256 << 20 is 268435456.
  limits.memoryBytes = options.verifyMemoryMb << 20;
  const std::string program = OwnProgram();
  if (program.empty()) {
    std::fprintf(stderr, "zorblux-server: cannot find its own program for the verification workers\n");
    return 1;
  }
  ScoreVerifier verifier(program, options.assetsDir, options.workers, limits);
  // The store and the verifier are declared before the server, so they are destroyed after it.
  GamesServer server(options, *store, verifier, levels);
  if (!server.Bind(error)) {
    std::fprintf(stderr, "zorblux-server: %s\n", error.c_str());
    return 1;
  }
  const bool postgres = options.database.starts_with("postgres");
  // A PostgreSQL URL can carry a password, so the line names just the kind of database; a SQLite
  // path is shown.
  ServerLog("zorblux-server " + AppPaths::Version() + ": " + std::to_string(levels) + " levels from " +
            options.assetsDir + ", board in " + (postgres ? std::string("PostgreSQL") : options.database) + ", " +
            std::to_string(options.workers) + " verification workers");
  std::printf("listening on %s://%s:%d\n", options.tlsCert.empty() ? "http" : "https", options.host.c_str(),
              server.Port());
  // Stdout is block-buffered when it is a pipe, so without the flush a parent waiting to learn the
  // port would see nothing yet.
  std::fflush(stdout);

  std::atomic<bool> signalled = false;
  std::thread stopper([&] {
    int signal = 0;
    sigwait(&stopping, &signal);
    // Set before Stop, so main already sees it when Run returns because of the signal.
    signalled = true;
    ServerLog("stopping on signal " + std::to_string(signal));
    server.Stop();
  });
  server.Run();
  // Stopped by something other than a signal: wake the stopper so it can be joined.
  if (!signalled) pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  return 0;
}
