// zorblux-server as a client meets it, on 127.0.0.1 with ephemeral ports, on SQLite and on
// PostgreSQL (two server processes on one database): real replays made by the headless core from the
// levels' stored solutions are verified and reach both boards; forged claims never do; bad inputs get
// a 4xx and the server goes on; a kill -9 in the middle of a burst loses no acknowledged score.
#include <gtest/gtest.h>

#include <atomic>
#include <iostream>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "server_test_support.h"
#include "sim/solutions_file.h"

namespace {

using nlohmann::json;
using server_test::PostgresCluster;
using server_test::ReadText;
using server_test::ScratchDir;
using server_test::ServerProcess;

// Drives real server processes over HTTP and judges them by status codes, JSON answers, metrics
// and logs. Replays are recorded locally from the stored solutions, posted with the token a
// sign-up returned, and then looked for on the boards. The parameterized fixture only picks the
// database; a test starts the servers itself, because the flags it needs differ, and must do so
// before asking for a client. Under PostgreSQL a second process shares the database, which lets a
// test write through one and read through the other. The rate limit and TLS tests stand apart and
// run a single server on SQLite.
const std::string kAssets = ZORBLUX_SOURCE_ASSETS;
using server_test::LevelFile;

// A failed recording is reported as a test failure and gives back an empty replay, so the caller
// goes on without touching an empty optional.
ReplayFile Record(int level, const Shot& shot, const std::string& levelFile) {
  std::string error;
  const std::optional<ReplayFile> replay = server_test::RecordReplay(level, shot, levelFile, error);
  EXPECT_TRUE(replay) << error;
  return replay.value_or(ReplayFile{});
}

// The level's stored solution has to win with at least one launch; otherwise the tests that post
// it or copy its launches would have nothing valid to start from.
ReplayFile Winning(int level) {
  const ReplayFile replay = server_test::SolvedReplay(level);
  EXPECT_EQ(replay.claim.outcome, ReplayFile::Outcome::Win) << "level " << level << "'s solution wins";
  EXPECT_FALSE(replay.launches.empty()) << "level " << level;
  return replay;
}

// A shot at level 1 that loses.
ReplayFile Losing() {
  // No losing shot is stored, so the four diagonal releases are tried in turn and the first whose
  // recorded outcome is a loss is used. If a change to level 1 makes none of them lose, the test
  // fails here with a clear message.
  for (const Vec2 release : {Vec2{3.0f, 3.0f}, Vec2{-3.0f, 3.0f}, Vec2{3.0f, -3.0f}, Vec2{-3.0f, -3.0f}}) {
    const ReplayFile replay = Record(1, Shot{release, 0, 0}, LevelFile(1));
    if (replay.claim.outcome == ReplayFile::Outcome::Lose) return replay;
  }
  ADD_FAILURE() << "no losing shot found on level 1";
  return {};
}

struct Player {
  std::string id, token, name;
};

httplib::Headers Bearer(const std::string& token) { return {{"Authorization", "Bearer " + token}}; }

// Uses EXPECT because the fatal ASSERT macros need a function returning void. With no answer at
// all it returns an empty player, whose empty token later requests would carry.
Player SignUp(httplib::Client& client, const std::string& name) {
  const httplib::Result res = client.Post("/v1/players", json{{"name", name}}.dump(), "application/json");
  EXPECT_TRUE(res);
  if (!res) return {};
  EXPECT_EQ(res->status, 201) << res->body;
  const json body = json::parse(res->body, nullptr, false);
  return {body.value("id", ""), body.value("token", ""), name};
}

// For requests that must succeed: any status but 200 fails the test. An empty token sends no
// Authorization header at all, which is how the boards are read anonymously. With no answer the
// result is a JSON null.
json Get(httplib::Client& client, const std::string& path, const std::string& token = "") {
  const httplib::Result res = token.empty() ? client.Get(path.c_str()) : client.Get(path.c_str(), Bearer(token));
  EXPECT_TRUE(res) << path;
  if (!res) return nullptr;
  EXPECT_EQ(res->status, 200) << path << ": " << res->body;
  return json::parse(res->body, nullptr, false);
}

enum class Backend { Sqlite, Postgres };

// One board served by one server (SQLite) or two servers on one database (PostgreSQL).
class ServerApiTest : public testing::TestWithParam<Backend> {
 protected:
  // Only the database address is settled here. A skip when PostgreSQL cannot start ends the test
  // before its body, so no server is launched.
  void SetUp() override {
    if (GetParam() == Backend::Postgres) {
      std::string why;
      if (!cluster_.Start(why)) GTEST_SKIP() << "PostgreSQL: " << why;
      database_ = cluster_.Url("zorblux");
    } else {
      database_ = dir_ / "data/board.sqlite3";
    }
  }

  // The extra flags go after the common ones, and the database stays the same on each call. That
  // is what lets a server started later in a test find the data of an earlier one.
  std::vector<std::string> Args(const std::vector<std::string>& extra = {}) const {
    std::vector<std::string> args = {"--database", database_, "--assets", kAssets, "--workers", "4"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }

  // Starts the board's servers; the second serves the same database (PostgreSQL only).
  void StartServers(const std::vector<std::string>& extra = {}) {
    ASSERT_TRUE(a_.Start(Args(extra), dir_ / "server-a.log")) << a_.Log();
    if (GetParam() == Backend::Postgres) {
      ASSERT_TRUE(b_.Start(Args(extra), dir_ / "server-b.log")) << b_.Log();
    }
  }
  // Under PostgreSQL this is the process that did not take the posts, so whatever it shows must
  // have come through the shared database. Under SQLite it is the same server.
  ServerProcess& Reader() { return GetParam() == Backend::Postgres ? b_ : a_; }

  // Destruction runs in reverse order, so the server objects go before the cluster and the
  // directory they work on. Keep them declared last.
  ScratchDir dir_;
  PostgresCluster cluster_;
  std::string database_;
  ServerProcess a_, b_;
};

// Ann posts level 1, then Bob posts levels 1 and 2. Bob has the same stars as Ann on level 1 and
// gains level 2's on top, so he passes her and she drops from rank 1 to rank 2.
TEST_P(ServerApiTest, AVerifiedWinReachesBothBoardsAndItsReplayCanBeWatched) {
  StartServers();
  httplib::Client poster = a_.Client();
  httplib::Client reader = Reader().Client();
  const ReplayFile level1 = Winning(1);
  const ReplayFile level2 = Winning(2);

  const Player ann = SignUp(poster, "Ann");
  ASSERT_EQ(ann.token.size(), 64u);
  httplib::Result posted = poster.Post("/v1/scores", Bearer(ann.token), level1.ToText(), "application/json");
  ASSERT_TRUE(posted);
  ASSERT_EQ(posted->status, 201) << posted->body;
  const json score = json::parse(posted->body);
  EXPECT_EQ(score["level"], 1);
  EXPECT_EQ(score["stars"], level1.claim.stars);
  // The claim's float widens to double without loss, so exact equality is a fair demand: any
  // rounding on the way through the server, the database or the JSON would show.
  EXPECT_EQ(score["time"].get<double>(), static_cast<double>(level1.claim.time)) << "the reproduced time, exactly";
  EXPECT_EQ(score["totalStars"], level1.claim.stars);

  json stars = Get(reader, "/v1/boards/total-stars?limit=20", ann.token);
  ASSERT_EQ(stars["entries"].size(), 1u);
  EXPECT_EQ(stars["entries"][0]["rank"], 1);
  EXPECT_EQ(stars["entries"][0]["name"], "Ann");
  EXPECT_EQ(stars["entries"][0]["score"], level1.claim.stars);
  EXPECT_EQ(stars["me"]["rank"], 1);
  EXPECT_TRUE(Get(reader, "/v1/boards/total-stars")["me"].is_null()) << "no token, no own row";

  json times = Get(reader, "/v1/boards/level/1");
  ASSERT_EQ(times["entries"].size(), 1u);
  EXPECT_EQ(times["entries"][0]["name"], "Ann");
  EXPECT_EQ(times["entries"][0]["time"].get<double>(), static_cast<double>(level1.claim.time));
  // The board row itself carries the replay id, so the path from a listed time to its file needs
  // no other lookup.
  const std::string replayId = times["entries"][0]["replay"];
  httplib::Result file = reader.Get(("/v1/replays/" + replayId).c_str());
  ASSERT_TRUE(file);
  EXPECT_EQ(file->status, 200);
  EXPECT_EQ(file->body, level1.ToText()) << "anyone can download the replay behind a time";

  // A second player with two levels goes ahead; a rename shows on the board.
  const Player bob = SignUp(poster, "Bob");
  for (const ReplayFile* replay : {&level1, &level2}) {
    posted = poster.Post("/v1/scores", Bearer(bob.token), replay->ToText(), "application/json");
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, 201) << posted->body;
  }
  httplib::Result renamed = poster.Patch("/v1/players/me", Bearer(bob.token), R"({"name": "Bobby"})", "application/json");
  ASSERT_TRUE(renamed);
  EXPECT_EQ(renamed->status, 200) << renamed->body;
  // Read with Ann's token again: the entries show the new name and order, while "me" follows the
  // owner of the token and not the leader.
  stars = Get(reader, "/v1/boards/total-stars", ann.token);
  ASSERT_EQ(stars["entries"].size(), 2u);
  EXPECT_EQ(stars["entries"][0]["name"], "Bobby");
  EXPECT_EQ(stars["entries"][0]["score"], level1.claim.stars + level2.claim.stars);
  EXPECT_EQ(stars["me"]["rank"], 2);
  EXPECT_EQ(Get(reader, "/v1/boards/level/2")["entries"].size(), 1u);

  // All three posts, one by Ann and two by Bob, went to the first server, so its own counters must
  // show exactly 3. The metrics are asked of that process and not of the reader.
  const std::string metrics = poster.Get("/metrics")->body;
  EXPECT_NE(metrics.find("zorblux_verifications_total{result=\"accepted\"} 3"), std::string::npos) << metrics;
  EXPECT_NE(metrics.find("zorblux_verification_seconds_count 3"), std::string::npos);
  for (ServerProcess* server : {&a_, &b_}) {
    const std::string log = server->Log();
    for (const Player& p : {ann, bob}) EXPECT_EQ(log.find(p.token), std::string::npos) << "a token in the log";
  }
}

// Each forgery is a well-formed replay sent with a valid token, so it passes the checks on form
// and must be stopped by what it claims. Status 422 sets this apart from the 400 for malformed
// input.
TEST_P(ServerApiTest, ForgedClaimsAreRefusedWithTheReasonAndNeverReachABoard) {
  StartServers();
  httplib::Client client = a_.Client();
  const Player eve = SignUp(client, "Eve");

  const ReplayFile win = Winning(1);
  ReplayFile threeStarLoss = Losing();
  // The launches remain those of the losing shot; only the claim on top is replaced by a quick win
  // with 3 stars.
  threeStarLoss.claim = {ReplayFile::Outcome::Win, 0.5f, 3};
  ReplayFile editedTime = win;
  editedTime.claim.time -= 0.1f;
  ReplayFile editedStars = Winning(3);
  // Swaps 3 for 2 and anything else for 3, so the claim differs from the real result whatever the
  // solution earns. Claiming too few stars is refused as well.
  editedStars.claim.stars = editedStars.claim.stars == 3 ? 2 : 3;
  ReplayFile otherLevel = Winning(2);
  otherLevel.level = 1;  // level 2's run, posted as level 1
  // A run made on an earlier version of level 1 (its file's bytes differ from the server's copy).
  const std::string oldVersion = dir_ / "level1-old.json";
  {
    // A trailing newline changes the file's bytes but not the JSON it holds, so the level plays
    // the same and only a comparison of the bytes can tell the two apart.
    std::ofstream out(oldVersion);
    out << ReadText(LevelFile(1)) << "\n";
  }
  std::string error;
  // The shot is level 1's own stored solution. The refusal therefore has to come from the level
  // file it was recorded on, not from a poor run.
  const ReplayFile oldLevel =
      Record(1, SolutionsFile::Read(kAssets + "/Levels/solutions.json", error)->levels.at(1).shot, oldVersion);

  struct Forgery {
    const char* name;
    // A reference, so the replays must outlive the table; they are locals of the same test.
    const ReplayFile& replay;
    const char* reason;  // a piece of the refusal's message
  };
  const Forgery forgeries[] = {
      {"3 stars claimed for a losing shot", threeStarLoss, "does not reproduce"},
      {"an edited time", editedTime, "does not reproduce"},
      {"edited stars", editedStars, "does not reproduce"},
      {"another level's replay", otherLevel, "not made on this server's level 1"},
      {"a replay of an old version of the level", oldLevel, "not made on this server's level 1"},
  };
  for (const Forgery& f : forgeries) {
    const httplib::Result res = client.Post("/v1/scores", Bearer(eve.token), f.replay.ToText(), "application/json");
    ASSERT_TRUE(res) << f.name;
    EXPECT_EQ(res->status, 422) << f.name << ": " << res->body;
    const std::string error = json::parse(res->body, nullptr, false).value("error", "");
    EXPECT_NE(error.find(f.reason), std::string::npos) << f.name << ": " << error;
  }
  EXPECT_TRUE(Get(client, "/v1/boards/total-stars")["entries"].empty());
  for (int level : {1, 2, 3}) {
    EXPECT_TRUE(Get(client, "/v1/boards/level/" + std::to_string(level))["entries"].empty()) << level;
  }
  // One refusal is counted for each of the five rows above, so a new forgery means raising this
  // number.
  EXPECT_NE(client.Get("/metrics")->body.find("zorblux_verifications_total{result=\"refused\"} 5"), std::string::npos);
}

// The cases run one after another against the same server, so a bad input that damaged its state
// would also show in the cases that follow it.
TEST_P(ServerApiTest, BadInputsGetA4xxAndTheServerGoesOn) {
  StartServers({"--rate-signup", "0"});  // every refused sign-up would count against the address
  httplib::Client client = a_.Client();
  // A real player is needed so that bad score bodies get past the token check and are judged for
  // themselves.
  const Player ann = SignUp(client, "Ann");
  const std::string token = ann.token;
  ReplayFile tooManyLaunches = Winning(1);
  std::string manyLaunches = tooManyLaunches.ToText();
  {
    json j = json::parse(manyLaunches);
    // The replay stays well-formed and each added launch is a copy of a valid one, so their number
    // is the only thing wrong with it.
    for (int i = 0; i < 50; ++i) j["launches"].push_back(j["launches"][0]);
    manyLaunches = j.dump();
  }
  struct Bad {
    const char* name;
    std::string method, path;
    std::string token;  // "" for none
    std::string body;
    int status;
  };
  // At 10,000 characters this is under the 20 kB that the score route answers with 413, so the
  // body is read and the nesting itself has to be refused with 400.
  const std::string deep = std::string(5000, '[') + std::string(5000, ']');
  // The expected codes also fix the order of the checks. A score with a missing or unknown token
  // gets 401 although its body "{}" is no replay either, and the same kind of body with a valid
  // token gets 400. A body that is too large gets 413. The limits 0 and 101 lie just outside the
  // range, as 100 is accepted elsewhere in these tests.
  const std::vector<Bad> cases = {
      {"sign-up: empty body", "POST", "/v1/players", "", "", 400},
      {"sign-up: not JSON", "POST", "/v1/players", "", "name=Ann", 400},
      {"sign-up: an array", "POST", "/v1/players", "", "[\"Ann\"]", 400},
      {"sign-up: a number for a name", "POST", "/v1/players", "", R"({"name": 5})", 400},
      {"sign-up: empty name", "POST", "/v1/players", "", R"({"name": ""})", 400},
      {"sign-up: 17 characters", "POST", "/v1/players", "", R"({"name": "abcdefghijklmnopq"})", 400},
      {"sign-up: a control character", "POST", "/v1/players", "", R"({"name": "A\u0007nn"})", 400},
      {"sign-up: a bidi override", "POST", "/v1/players", "", R"({"name": "\u202eAnn"})", 400},
      {"sign-up: invalid UTF-8", "POST", "/v1/players", "", "{\"name\": \"\xC0\xAF\"}", 400},
      {"sign-up: deep nesting", "POST", "/v1/players", "", deep, 400},
      {"sign-up: 2 kB", "POST", "/v1/players", "", "{\"name\": \"" + std::string(2000, 'a') + "\"}", 400},
      {"sign-up: 100 kB", "POST", "/v1/players", "", std::string(100000, ' '), 413},
      {"rename: no token", "PATCH", "/v1/players/me", "", R"({"name": "Bob"})", 401},
      {"rename: bad name", "PATCH", "/v1/players/me", token, R"({"name": "\n"})", 400},
      {"score: no token", "POST", "/v1/scores", "", "{}", 401},
      {"score: a made-up token", "POST", "/v1/scores", std::string(64, 'a'), "{}", 401},
      {"score: a malformed token", "POST", "/v1/scores", "x'; DROP TABLE players; --", "{}", 401},
      {"score: empty body", "POST", "/v1/scores", token, "", 400},
      {"score: not JSON", "POST", "/v1/scores", token, "\x01\x02\x03", 400},
      {"score: JSON, not a replay", "POST", "/v1/scores", token, R"({"name": "Ann"})", 400},
      {"score: too many launches", "POST", "/v1/scores", token, manyLaunches, 400},
      {"score: deep nesting", "POST", "/v1/scores", token, deep, 400},
      {"score: 20 kB", "POST", "/v1/scores", token, std::string(20000, ' '), 413},
      {"board: limit 0", "GET", "/v1/boards/total-stars?limit=0", "", "", 400},
      {"board: limit 101", "GET", "/v1/boards/total-stars?limit=101", "", "", 400},
      {"board: limit abc", "GET", "/v1/boards/total-stars?limit=abc", "", "", 400},
      {"board: a bad token", "GET", "/v1/boards/total-stars", "nope", "", 401},
      {"level board: level 0", "GET", "/v1/boards/level/0", "", "", 404},
      {"level board: past the last level", "GET", "/v1/boards/level/73", "", "", 404},
      {"level board: not a number", "GET", "/v1/boards/level/one", "", "", 404},
      {"replay: not an id", "GET", "/v1/replays/..%2F..%2Fetc%2Fpasswd", "", "", 404},
      {"replay: unknown id", "GET", "/v1/replays/" + std::string(32, 'f'), "", "", 404},
      {"no such route", "GET", "/v1/secrets", "", "", 404},
  };
  for (const Bad& c : cases) {
    httplib::Headers headers;
    // An empty token means no header at all, which is a different case from a header with a bad
    // token.
    if (!c.token.empty()) headers = Bearer(c.token);
    // Any method other than POST or PATCH is sent as a GET, so a row with another verb needs a new
    // branch here.
    httplib::Result res = c.method == "POST"    ? client.Post(c.path.c_str(), headers, c.body, "application/json")
                          : c.method == "PATCH" ? client.Patch(c.path.c_str(), headers, c.body, "application/json")
                                                : client.Get(c.path.c_str(), headers);
    ASSERT_TRUE(res) << c.name << ": no answer";
    EXPECT_EQ(res->status, c.status) << c.name << ": " << res->body;
    // Text that is not JSON parses to a discarded value, for which contains() is false. Such an
    // answer fails the check instead of throwing.
    EXPECT_TRUE(json::parse(res->body, nullptr, false).contains("error")) << c.name << " says why: " << res->body;
    // Asked after every case, so a server that died or hung is reported under the name of the
    // input that caused it.
    httplib::Result health = client.Get("/healthz");
    ASSERT_TRUE(health) << "after " << c.name;
    ASSERT_EQ(health->status, 200) << "after " << c.name;
  }
  // Ann has signed up but has no accepted win, so an entry here could only come from one of the
  // bad inputs.
  EXPECT_EQ(Get(client, "/v1/boards/total-stars")["entries"].size(), 0u);
  EXPECT_TRUE(a_.Running());
}

// An acknowledged score is one whose 201 reached the client. After the kill a new server opens the
// same database, and each of those must be there: the replay file, the player's row on the level
// and the stars in the total.
TEST_P(ServerApiTest, AKillDuringABurstOfPostsLosesNoAcknowledgedScore) {
  // The 12 sign-ups and up to 72 posts come from a single address, so all three limits are set to
  // 0; otherwise refusals would thin out the burst.
  StartServers({"--rate-address", "0", "--rate-token", "0", "--rate-signup", "0"});
  constexpr int kClients = 12;
  constexpr int kLevels = 6;
  std::vector<ReplayFile> replays;
  // The replays are recorded before the burst, so the client threads spend their time posting and
  // only read this list.
  for (int level = 1; level <= kLevels; ++level) replays.push_back(Winning(level));
  std::vector<Player> players;
  {
    httplib::Client client = a_.Client();
    for (int i = 0; i < kClients; ++i) players.push_back(SignUp(client, "P" + std::to_string(i)));
  }
  struct Ack {
    int player, level;
    std::string replay;
  };
  std::mutex mutex;
  std::vector<Ack> acks;
  // Counts finished requests, failed ones included, unlike the acknowledgements. The wait before
  // the kill depends on it and so moves on even if posts are refused.
  std::atomic<int> answered = 0;
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    // The client's number is captured by value because the loop changes it while the threads run.
    // The rest is captured by reference and stays alive until the threads are joined.
    clients.emplace_back([&, c] {
      // With two servers, half the clients post to the one that is killed.
      ServerProcess& server = (GetParam() == Backend::Postgres && c % 2 == 1) ? b_ : a_;
      httplib::Client client = server.Client();
      for (int level = 1; level <= kLevels; ++level) {
        const std::string text = replays[static_cast<std::size_t>(level - 1)].ToText();
        const httplib::Result res = client.Post("/v1/scores", Bearer(players[static_cast<std::size_t>(c)].token),
                                                text, "application/json");
        // After the kill a request has no result or no 201. Its score may or may not have been
        // stored, so it is not recorded and nothing is demanded of it.
        if (res && res->status == 201) {
          std::lock_guard lock(mutex);
          acks.push_back({c, level, json::parse(res->body)["replay"]});
        }
        ++answered;
      }
    });
  }
  // Waits until a third of the posts are answered, 12 x 6 / 3 = 24 of 72, so that the kill falls
  // in the middle of the burst. The 60 s bound keeps a stuck server from hanging the test.
  const auto start = e2e::Clock::now();
  while (answered < kClients * kLevels / 3 && e2e::SecondsSince(start) < 60.0) e2e::Pause(0.005);
  a_.Kill();
  const int ackedAtKill = static_cast<int>(acks.size());
  // Once the threads are joined the list of acknowledgements is final, including those that the
  // surviving PostgreSQL server gave after the kill.
  for (std::thread& t : clients) t.join();
  std::cout << "burst: " << kClients << " clients x " << kLevels << " posts, " << ackedAtKill
            << " acknowledged when the server was killed, " << acks.size() << " in all, "
            << e2e::SecondsSince(start) << " s\n";
  ASSERT_GT(ackedAtKill, 0);

  ServerProcess restarted;
  // Started with the same database as the killed process and with its own log file, so the earlier
  // log is left as it was.
  ASSERT_TRUE(restarted.Start(Args(), dir_ / "server-restarted.log")) << restarted.Log();
  httplib::Client client = restarted.Client();
  std::map<int, std::int64_t> ackedStars;
  std::map<std::pair<int, int>, bool> counted;
  for (const Ack& ack : acks) {
    httplib::Result file = client.Get(("/v1/replays/" + ack.replay).c_str());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->status, 200) << "acknowledged replay " << ack.replay << " is kept";
    const json mine = Get(client, "/v1/boards/level/" + std::to_string(ack.level),
                          players[static_cast<std::size_t>(ack.player)].token)["me"];
    EXPECT_FALSE(mine.is_null()) << "player " << ack.player << " level " << ack.level;
    // A level's stars go into a player's expected total once, as the board counts them.
    if (!counted[{ack.player, ack.level}]) {
      counted[{ack.player, ack.level}] = true;
      ackedStars[ack.player] += replays[static_cast<std::size_t>(ack.level - 1)].claim.stars;
    }
  }
  for (const auto& [player, stars] : ackedStars) {
    const json me = Get(client, "/v1/boards/total-stars", players[static_cast<std::size_t>(player)].token)["me"];
    ASSERT_FALSE(me.is_null());
    // At least, not exactly: a post may have been stored just before the kill without its answer
    // getting out, which leaves the total above the acknowledged stars.
    EXPECT_GE(me["score"].get<std::int64_t>(), stars) << "player " << player;
  }
  // The second server was never killed. Its board must match the one the restarted process reads,
  // and a limit of 100 covers all 12 players.
  if (GetParam() == Backend::Postgres) {
    httplib::Client other = b_.Client();
    EXPECT_EQ(Get(other, "/v1/boards/total-stars?limit=100")["entries"],
              Get(client, "/v1/boards/total-stars?limit=100")["entries"])
        << "both processes serve one board";
  }
}

// The limits are chosen so that only one is reached at a time: 3 sign-ups, then 2 requests for a
// token, with 1000 for the address to keep it out of the way.
TEST(ServerProcessTest, RateLimitsAnswer429WithRetryAfter) {
  ScratchDir dir;
  ServerProcess server;
  ASSERT_TRUE(server.Start({"--database", dir / "board.sqlite3", "--assets", kAssets, "--rate-signup", "3",
                            "--rate-token", "2", "--rate-address", "1000"},
                           dir / "server.log"));
  httplib::Client client = server.Client();
  std::vector<Player> players;
  for (int i = 0; i < 3; ++i) players.push_back(SignUp(client, "P" + std::to_string(i)));
  httplib::Result refused = client.Post("/v1/players", R"({"name": "P4"})", "application/json");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 429);
  // A missing header is read as 0, because std::stoi throws on an empty string; the check for at
  // least 1 second then fails in the normal way.
  EXPECT_GE(std::stoi(refused->get_header_value("Retry-After", 0).empty() ? "0" : refused->get_header_value("Retry-After")), 1);
  // Both renames succeed right after the sign-ups, so creating a player does not use up the new
  // token's budget of 2. The third rename is the first one over it.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(client.Patch("/v1/players/me", Bearer(players[0].token), R"({"name": "Q"})", "application/json")->status, 200);
  }
  refused = client.Patch("/v1/players/me", Bearer(players[0].token), R"({"name": "Q"})", "application/json");
  EXPECT_EQ(refused->status, 429);
  EXPECT_FALSE(refused->get_header_value("Retry-After").empty());
  EXPECT_EQ(client.Patch("/v1/players/me", Bearer(players[1].token), R"({"name": "R"})", "application/json")->status, 200)
      << "another token has its own budget";
  // The refusals do not spread: the health check still answers the same client.
  EXPECT_EQ(client.Get("/healthz")->status, 200);
}

TEST(ServerProcessTest, ServesHttpsWithTheGivenCertificate) {
  ScratchDir dir;
  const std::optional<std::string> openssl = e2e::FindProgram("openssl");
  if (!openssl) GTEST_SKIP() << "no openssl program to make a certificate with";
  ASSERT_EQ(e2e::Run({*openssl, "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", dir / "key.pem", "-out",
                      dir / "cert.pem", "-days", "1", "-subj", "/CN=127.0.0.1"},
                     e2e::Environment({}), 60.0)
                .status,
            0);
  ServerProcess server;
  // The certificate is good and only the key path is wrong. Start must report failure, with the
  // reason in the log, instead of leaving a server up that offers no TLS. The same object is then
  // started again with the right key.
  ASSERT_FALSE(server.Start({"--database", dir / "board.sqlite3", "--assets", kAssets, "--tls-cert", dir / "cert.pem",
                             "--tls-key", dir / "missing.pem"},
                            dir / "refused.log"))
      << "a key that cannot be read stops the server at once";
  EXPECT_NE(server.Log().find("cannot serve TLS"), std::string::npos) << server.Log();
  ASSERT_TRUE(server.Start({"--database", dir / "board.sqlite3", "--assets", kAssets, "--tls-cert", dir / "cert.pem",
                            "--tls-key", dir / "key.pem"},
                           dir / "server.log"))
      << server.Log();
  httplib::SSLClient tls("127.0.0.1", server.Port());
  // A self-signed certificate is its own issuer, so the client is given the file as its CA. With
  // verification switched on, the request succeeds only if the server presents this very
  // certificate.
  tls.set_ca_cert_path((dir / "cert.pem").c_str());
  tls.enable_server_certificate_verification(true);
  const httplib::Result health = tls.Get("/healthz");
  ASSERT_TRUE(health) << httplib::to_string(health.error());
  EXPECT_EQ(health->status, 200);
  httplib::Client plain = server.Client();
  EXPECT_FALSE(plain.Get("/healthz")) << "plain HTTP gets no answer from the TLS port";
}

INSTANTIATE_TEST_SUITE_P(Backends, ServerApiTest, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const testing::TestParamInfo<Backend>& info) {
                           // GoogleTest appends this to the test's name, so results and filters
                           // show which database a run used.
                           return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
                         });

}  // namespace
