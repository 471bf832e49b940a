// The game's client of zorblux-server against a real one on 127.0.0.1: it signs up once and keeps
// its account, posts the proof of a win and reads the verified board back; with the server out of
// reach it answers from this computer's board, keeps the win, and posts it once the server answers.
#include "platform/services/online_games_service.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/services/local_games_service.h"
#include "server/server_test_support.h"

namespace {

using server_test::ScratchDir;
using server_test::ServerProcess;

// What the game's protected store would keep, in memory.
struct Kept {
  // Empty until a sign-up has been kept. It outlives each service of a test, as a save outlives
  // the process.
  std::string account;
  std::vector<std::string> pending;
  // The four functions read and write the account, then read and write the pending proofs. They
  // hold a pointer to this object, so it must stay in place and outlive each service that uses
  // them.
  OnlineGamesKeeper Keeper() {
    return {[this] { return account; }, [this](const std::string& a) { account = a; },
            [this] { return pending; }, [this](const std::vector<std::string>& p) { pending = p; }};
  }
};

// Pumps until done() holds, as a server's answer may take any number of pumps. The condition is
// tested first, so one that already holds costs no pump; false means the time ran out.
template <typename Done>
bool PumpUntil(GamesService& service, Done done, double seconds = 20.0) {
  const auto start = e2e::Clock::now();
  while (!done()) {
    if (e2e::SecondsSince(start) > seconds) return false;
    service.Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

class OnlineGamesServiceTest : public testing::Test {
 protected:
  void SetUp() override {
    // The port is asked for only after a successful start. A fatal failure here keeps the test
    // body from running without a server.
    ASSERT_TRUE(server_.Start({"--database", dir_ / "board.sqlite3", "--assets", ZORBLUX_SOURCE_ASSETS},
                              dir_ / "server.log"))
        << server_.Log();
    url_ = "http://127.0.0.1:" + std::to_string(server_.Port());
  }

  // Each call stands for a new start of the game: kept_ carries over, while the local board is new
  // and empty.
  std::unique_ptr<OnlineGamesService> Service(const std::string& url) {
    auto service = std::make_unique<OnlineGamesService>(url, "Ann", kept_.Keeper(),
                                                        LocalGamesService::OpenInMemory({"local-player", "Me", ""}));
    service->Activate();
    return service;
  }

  std::optional<bool> SignIn(OnlineGamesService& service) {
    std::optional<bool> answer;
    service.SignIn([&](bool ok) { answer = ok; });
    // If time runs out the result stays empty, which is equal to neither true nor false, so the
    // caller's comparison fails too.
    EXPECT_TRUE(PumpUntil(service, [&] { return answer.has_value(); }));
    return answer;
  }

  std::vector<ScoreEntry> Board(OnlineGamesService& service) {
    std::optional<std::vector<ScoreEntry>> board;
    service.LoadScores("total-stars", [&](bool ok, std::vector<ScoreEntry> entries) {
      EXPECT_TRUE(ok);
      board = std::move(entries);
    });
    EXPECT_TRUE(PumpUntil(service, [&] { return board.has_value(); }));
    // Without an answer the caller gets an empty list, so its size check fails instead of an empty
    // optional being read.
    return board.value_or(std::vector<ScoreEntry>{});
  }

  // Members are destroyed in reverse order, so the server object goes before the folder that holds
  // its database and log.
  ScratchDir dir_;
  ServerProcess server_;
  std::string url_;
  Kept kept_;
};

TEST_F(OnlineGamesServiceTest, SignsUpOncePostsAWinAndReadsTheVerifiedBoard) {
  const ReplayFile win = server_test::SolvedReplay(1);
  std::unique_ptr<OnlineGamesService> service = Service(url_);
  // The Rank screen may ask for the board before the start-up's sign-in has answered: one sign-up.
  std::optional<bool> early;
  service->LoadScores("total-stars", [&](bool ok, std::vector<ScoreEntry>) { early = ok; });
  EXPECT_EQ(SignIn(*service), true);
  ASSERT_TRUE(PumpUntil(*service, [&] { return early.has_value(); }));
  EXPECT_EQ(early, true);
  const std::string metrics = server_.Client().Get("/metrics")->body;
  // The line break after the 1 matters: without it a count of 10 or 12 would match as well.
  EXPECT_NE(metrics.find("zorblux_requests_total{route=\"POST /v1/players\",status=\"201\"} 1\n"), std::string::npos)
      << metrics;
  const std::string account = kept_.account;
  ASSERT_NE(account.find("token"), std::string::npos) << "the account is kept for the next start";
  const std::string me = service->LocalPlayerId();
  ASSERT_EQ(me.size(), 32u);

  service->SubmitProof(win.ToText());
  // No pump has run since SubmitProof, so the proof must have reached the keeper within the call
  // itself.
  EXPECT_EQ(kept_.pending.size(), 1u) << "kept before it is sent";
  std::optional<bool> stored;
  // The 0 reported here does not show on the board read below, which has the stars of the proof.
  // The answer comes once the posting is settled, so the pending list can be checked right after
  // it.
  service->ReportScore(0, "total-stars", [&](bool ok) { stored = ok; });
  ASSERT_TRUE(PumpUntil(*service, [&] { return stored.has_value(); }));
  EXPECT_TRUE(*stored);
  EXPECT_TRUE(kept_.pending.empty());

  std::vector<ScoreEntry> board = Board(*service);
  ASSERT_EQ(board.size(), 1u);
  EXPECT_EQ(board[0].playerId, me);
  EXPECT_EQ(board[0].rank, 1);
  EXPECT_EQ(board[0].value, win.claim.stars) << "the server's stars for the proof";
  EXPECT_TRUE(service->Reachable());
  std::optional<std::vector<PlayerProfile>> profiles;
  service->LoadProfiles({me, "unknown"}, [&](std::vector<PlayerProfile> p) { profiles = std::move(p); });
  ASSERT_TRUE(PumpUntil(*service, [&] { return profiles.has_value(); }));
  ASSERT_EQ(profiles->size(), 1u) << "an id the board did not name has no profile";
  EXPECT_EQ((*profiles)[0].displayName, "Ann");

  // The next start signs in with the kept account: no second player.
  service.reset();
  service = Service(url_);
  EXPECT_EQ(SignIn(*service), true);
  EXPECT_EQ(service->LocalPlayerId(), me);
  EXPECT_EQ(kept_.account, account);
  // Still one entry: signing in again has added no second player to the board.
  EXPECT_EQ(Board(*service).size(), 1u);
}

TEST_F(OnlineGamesServiceTest, OfflineTheLocalBoardStandsInAndTheWinIsPostedWhenTheServerAnswers) {
  const ReplayFile win = server_test::SolvedReplay(1);
  {
    std::unique_ptr<OnlineGamesService> offline = Service("http://127.0.0.1:1");  // nothing listens there
    EXPECT_EQ(SignIn(*offline), true) << "this computer's player signs in instead";
    EXPECT_FALSE(offline->Reachable());
    offline->SubmitProof(win.ToText());
    std::optional<bool> stored;
    offline->ReportScore(3, "total-stars", [&](bool ok) { stored = ok; });
    ASSERT_TRUE(PumpUntil(*offline, [&] { return stored.has_value(); }));
    // False says only that the server does not have the win. The 3 still stands on the local
    // board, and the proof stays pending.
    EXPECT_FALSE(*stored) << "not posted";
    const std::vector<ScoreEntry> local = Board(*offline);
    ASSERT_EQ(local.size(), 1u) << "this computer's board";
    EXPECT_EQ(local[0].value, 3);
    EXPECT_EQ(offline->LocalPlayerId(), "local-player");
    EXPECT_FALSE(offline->Reachable());
  }
  ASSERT_EQ(kept_.pending.size(), 1u) << "the win outlives the process";

  // The next start reaches the server: the kept win is posted by the pump, with no new win.
  std::unique_ptr<OnlineGamesService> online = Service(url_);
  // Known before any sign-in or pump, as the new client takes the proof from the keeper.
  EXPECT_EQ(online->PendingProofs(), 1u);
  EXPECT_EQ(SignIn(*online), true);
  EXPECT_TRUE(PumpUntil(*online, [&] { return online->PendingProofs() == 0; }));
  // The kept list has to be empty as well as the client's count, or the next start would find the
  // same proof pending again.
  EXPECT_TRUE(kept_.pending.empty());
  const std::vector<ScoreEntry> board = Board(*online);
  ASSERT_EQ(board.size(), 1u);
  // Neither the 3 reported offline nor a local board could give this entry: the new client's local
  // board is empty, so it comes from the server.
  EXPECT_EQ(board[0].value, win.claim.stars);
  EXPECT_TRUE(online->Reachable());
}

}  // namespace
