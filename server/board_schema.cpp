/*
 * Defines the board's tables twice, once in each database's dialect, as lists of numbered steps
 * that the two functions at the end hand out as spans. Both lists build the same tables and
 * indexes, so a change to one needs its counterpart in the other. Within the first step, players
 * comes before replays and replays before bests, because each later table references the earlier
 * ones. The replay index is a second step, so a database already at version 1 gains it without its
 * tables being created again.
 */
#include "board_schema.h"

namespace {

// Times are seconds of game time as the verifier reproduced them; *_at are microseconds since 1970
// on the server's clock, used only to order ties.
constexpr Migration kSqlite[] = {
    {1, R"(
CREATE TABLE players(
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  token_hash TEXT NOT NULL UNIQUE,
  total_stars INTEGER NOT NULL DEFAULT 0,
  stars_at INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL);
CREATE INDEX players_board ON players(total_stars DESC, stars_at, id);
CREATE TABLE replays(
  id TEXT PRIMARY KEY,
  player_id TEXT NOT NULL REFERENCES players(id),
  level INTEGER NOT NULL,
  stars INTEGER NOT NULL,
  time REAL NOT NULL,
  file BLOB NOT NULL,
  created_at INTEGER NOT NULL);
CREATE TABLE bests(
  player_id TEXT NOT NULL REFERENCES players(id),
  level INTEGER NOT NULL,
  stars INTEGER NOT NULL,
  best_time REAL NOT NULL,
  time_stars INTEGER NOT NULL,
  time_at INTEGER NOT NULL,
  replay_id TEXT NOT NULL REFERENCES replays(id),
  PRIMARY KEY(player_id, level));
CREATE INDEX bests_level_board ON bests(level, best_time, time_at, player_id))"},
    {2, R"(CREATE INDEX replays_player ON replays(player_id, level))"},
};

// BIGINT and DOUBLE PRECISION are spelled out because PostgreSQL's INTEGER has 32 bits, too few
// for microseconds since 1970, and its REAL is single precision.
constexpr Migration kPostgres[] = {
    {1, R"(
CREATE TABLE players(
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  token_hash TEXT NOT NULL UNIQUE,
  total_stars BIGINT NOT NULL DEFAULT 0,
  stars_at BIGINT NOT NULL DEFAULT 0,
  created_at BIGINT NOT NULL);
CREATE INDEX players_board ON players(total_stars DESC, stars_at, id);
CREATE TABLE replays(
  id TEXT PRIMARY KEY,
  player_id TEXT NOT NULL REFERENCES players(id),
  level INTEGER NOT NULL,
  stars INTEGER NOT NULL,
  time DOUBLE PRECISION NOT NULL,
  file BYTEA NOT NULL,
  created_at BIGINT NOT NULL);
CREATE TABLE bests(
  player_id TEXT NOT NULL REFERENCES players(id),
  level INTEGER NOT NULL,
  stars INTEGER NOT NULL,
  best_time DOUBLE PRECISION NOT NULL,
  time_stars INTEGER NOT NULL,
  time_at BIGINT NOT NULL,
  replay_id TEXT NOT NULL REFERENCES replays(id),
  PRIMARY KEY(player_id, level));
CREATE INDEX bests_level_board ON bests(level, best_time, time_at, player_id))"},
    {2, R"(CREATE INDEX replays_player ON replays(player_id, level))"},
};

}  // namespace

std::span<const Migration> SqliteMigrations() { return kSqlite; }
std::span<const Migration> PostgresMigrations() { return kPostgres; }
