// The games service's costs. Verified posts: one replay of level 1's stored solution verified end to
// end as a post is (a bounded worker forked, the file read, the level hashed, the attempt played) and
// posted through HTTP to a server with one worker on a SQLite board; beside them, in the same run,
// the raw attempt the verification plays (AttemptRunner, no fork, no file) as the floor.
// The boards at 100,000 players on SQLite and on PostgreSQL (a cluster the bench starts, skipped with a
// line when it cannot): one board answer's queries (top 20 and the asker's place), beside the floor of
// one player's lookup by token hash on the same store.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <iostream>
#include <thread>

#include "board_store.h"
#include "games_server.h"
#include "levels/model_level.h"
#include "platform/base/log.h"
#include "platform/store/crypto.h"
#include "score_verifier.h"
#include "server/server_test_support.h"
#include "sim/attempt_runner.h"
#include "sim/memory_services.h"
#include "sim/replay_verify.h"
#include "sim/solutions_file.h"

namespace {

using server_test::ReadText;
using server_test::ScratchDir;

const std::string kAssets = ZORBLUX_SOURCE_ASSETS;
constexpr int kPlayers = 100000;

StoredSolution Level1Solution() {
  std::string error;
  return SolutionsFile::Read(kAssets + "/Levels/solutions.json", error)->levels.at(1);
}

std::string Level1Replay() { return server_test::SolvedReplay(1).ToText(); }

void BM_RawAttemptFloor(benchmark::State& state) {
  Log::SetEcho(false);
  const Shot shot = Level1Solution().shot;
  AttemptRunner runner(1, 30.0f, ModelLevel::ReadLevelFile(kAssets + "/Levels/level1.json", 1));
  for (auto _ : state) benchmark::DoNotOptimize(runner.Run(shot).Won());
  state.counters["attempts/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RawAttemptFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VerifyReplay(benchmark::State& state) {
  Log::SetEcho(false);
  const std::string replay = Level1Replay();
  ScoreVerifier verifier(ZORBLUX_SERVER_PATH, kAssets, 1, WorkerLimits{});
  for (auto _ : state) {
    if (verifier.Verify(replay).kind != ReplayVerdict::Kind::Verified) state.SkipWithError("not verified");
  }
  state.counters["verified/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VerifyReplay)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PostVerifiedScore(benchmark::State& state) {
  Log::SetEcho(false);
  const std::string replay = Level1Replay();
  ScratchDir dir;
  ServerOptions options;
  options.port = 0;
  options.workers = 1;
  options.ratePerAddress = options.ratePerToken = options.signupsPerAddress = 0;
  std::unique_ptr<BoardStore> store = OpenBoardStore(dir / "board.sqlite3");
  ScoreVerifier verifier(ZORBLUX_SERVER_PATH, kAssets, 1, WorkerLimits{});
  GamesServer server(options, *store, verifier, 72);
  std::string error;
  if (!server.Bind(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::thread serving([&] { server.Run(); });
  httplib::Client client("127.0.0.1", server.Port());
  const nlohmann::json player =
      nlohmann::json::parse(client.Post("/v1/players", R"({"name": "Bench"})", "application/json")->body);
  const httplib::Headers auth = {{"Authorization", "Bearer " + player["token"].get<std::string>()}};
  for (auto _ : state) {
    const httplib::Result res = client.Post("/v1/scores", auth, replay, "application/json");
    if (!res || res->status != 201) state.SkipWithError("post refused");
  }
  state.counters["posts/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  server.Stop();
  serving.join();
}
BENCHMARK(BM_PostVerifiedScore)->Unit(benchmark::kMillisecond)->UseRealTime();

// 100,000 players with totals from 1 to 216 and a level 1 time each, written in bulk.
void FillSqlite(const std::string& path) {
  OpenBoardStore(path);  // the schema
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, R"(
BEGIN;
WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < 100000)
INSERT INTO players SELECT printf('p%d', g), printf('Player %d', g), printf('h%d', g), (g * 7919) % 216 + 1, g, 0 FROM s;
WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < 100000)
INSERT INTO replays SELECT printf('r%d', g), printf('p%d', g), 1, 3, 1 + ((g * 104729) % 10000) / 1000.0, x'00', 0 FROM s;
WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < 100000)
INSERT INTO bests SELECT printf('p%d', g), 1, 3, 1 + ((g * 104729) % 10000) / 1000.0, 3, g, printf('r%d', g) FROM s;
COMMIT;
ANALYZE;)",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

void FillPostgres(const std::string& url) {
  OpenBoardStore(url);
  PGconn* conn = PQconnectdb(url.c_str());
  PQclear(PQexec(conn, R"(
INSERT INTO players SELECT 'p' || g, 'Player ' || g, 'h' || g, (g * 7919) % 216 + 1, g, 0 FROM generate_series(1, 100000) g;
INSERT INTO replays SELECT 'r' || g, 'p' || g, 1, 3, 1 + ((g * 104729) % 10000) / 1000.0, '\x00'::bytea, 0 FROM generate_series(1, 100000) g;
INSERT INTO bests SELECT 'p' || g, 1, 3, 1 + ((g * 104729) % 10000) / 1000.0, 3, g, 'r' || g FROM generate_series(1, 100000) g;
ANALYZE;)"));
  PQfinish(conn);
}

// One store of 100,000 players a backend, made on first use and kept for the run.
struct Boards {
  ScratchDir dir;
  std::unique_ptr<BoardStore> sqlite;
  server_test::PostgresCluster cluster;
  std::unique_ptr<BoardStore> postgres;
  std::string postgresWhy;

  Boards() {
    FillSqlite(dir / "board.sqlite3");
    sqlite = OpenBoardStore(dir / "board.sqlite3");
    if (cluster.Start(postgresWhy)) {
      const std::string url = cluster.Url("bench");
      FillPostgres(url);
      postgres = OpenBoardStore(url);
    }
  }
};

Boards& TheBoards() {
  static Boards boards;  // built once: filling takes seconds
  return boards;
}

BoardStore* Store(benchmark::State& state) {
  Boards& boards = TheBoards();
  if (state.range(0) == 0) return boards.sqlite.get();
  if (!boards.postgres) {
    state.SkipWithError(("PostgreSQL: " + boards.postgresWhy).c_str());
    return nullptr;
  }
  return boards.postgres.get();
}

void Label(benchmark::State& state) { state.SetLabel(state.range(0) == 0 ? "sqlite" : "postgresql"); }

void BM_StarsBoard100k(benchmark::State& state) {
  BoardStore* store = Store(state);
  if (store == nullptr) return;
  Label(state);
  int asker = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store->TopStars(20));
    benchmark::DoNotOptimize(store->PlayerStars("p" + std::to_string(asker)));
    asker = asker % kPlayers + 7;
  }
}
BENCHMARK(BM_StarsBoard100k)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_LevelBoard100k(benchmark::State& state) {
  BoardStore* store = Store(state);
  if (store == nullptr) return;
  Label(state);
  int asker = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store->TopTimes(1, 20));
    benchmark::DoNotOptimize(store->PlayerTime(1, "p" + std::to_string(asker)));
    asker = asker % kPlayers + 7;
  }
}
BENCHMARK(BM_LevelBoard100k)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PlayerLookupFloor100k(benchmark::State& state) {
  BoardStore* store = Store(state);
  if (store == nullptr) return;
  Label(state);
  int asker = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store->PlayerByTokenHash("h" + std::to_string(asker)));
    asker = asker % kPlayers + 7;
  }
}
BENCHMARK(BM_PlayerLookupFloor100k)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
