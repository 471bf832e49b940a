/*
 * Talks to the score server over HTTP from one worker thread and falls back to the local service
 * for sign-in and scores. A public call that needs the server queues a job; the job makes its
 * requests and passes copies of the results to Deliver, and Pump runs that answer on the caller's
 * thread. The mutex guards the two queues and the stop flag; after construction workerAccount_
 * belongs to the jobs, and the other changing state to the main thread. Activate must come before
 * SignIn can succeed, and LoadScores decides which board later profile and player id lookups refer
 * to.
 */
#include "platform/services/online_games_service.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/base/log.h"

namespace {

using nlohmann::json;
constexpr const char* kTag = "[games service] ";
// Upper limit of the wait shared by failed posts and failed background sign-ins.
constexpr auto kMaxBackoff = std::chrono::minutes(5);

// httplib connects at the first request, so an unreachable host shows up as an empty Result at the
// call, not here. The timeouts are in seconds, and they also bound how long the destructor waits
// for a running request.
std::unique_ptr<httplib::Client> Connect(const std::string& url) {
  auto client = std::make_unique<httplib::Client>(url);
  client->set_connection_timeout(3);
  client->set_read_timeout(20);  // a post waits for its verification
  client->set_write_timeout(5);
  return client;
}

httplib::Headers Bearer(const std::string& token) { return {{"Authorization", "Bearer " + token}}; }

// Without exceptions, a failed request gives a null value and malformed text a discarded one.
// Neither is an object, so callers check the shape instead of catching.
json Parse(const httplib::Result& res) {
  return res ? json::parse(res->body, nullptr, false) : json();
}

// The id, rank and score are required and must have the right type; a row failing that gives
// nullopt. The name is optional and goes into `names` under the player id, because a ScoreEntry is
// built without it here.
std::optional<ScoreEntry> Entry(const json& row, std::map<std::string, std::string>& names) {
  if (!row.is_object() || !row.contains("id") || !row["id"].is_string() || !row.contains("rank") ||
      !row["rank"].is_number_integer() || !row.contains("score") || !row["score"].is_number_integer()) {
    return std::nullopt;
  }
  ScoreEntry entry{row["id"].get<std::string>(), row["rank"].get<int32_t>(), row["score"].get<int64_t>()};
  if (row.contains("name") && row["name"].is_string()) names[entry.playerId] = row["name"].get<std::string>();
  return entry;
}

std::optional<LevelTime> TimeEntry(const json& row) {
  // The rank must be an integer, but the time may be any JSON number, so both 12 and 12.5 pass.
  if (!row.is_object() || !row.contains("rank") || !row["rank"].is_number_integer() || !row.contains("name") ||
      !row["name"].is_string() || !row.contains("time") || !row["time"].is_number() || !row.contains("replay") ||
      !row["replay"].is_string()) {
    return std::nullopt;
  }
  return LevelTime{row["rank"].get<int32_t>(), row["name"].get<std::string>(), row["time"].get<double>(),
                   row["replay"].get<std::string>()};
}

// A replay id goes into a request path: only the server's own id characters pass.
bool PlainId(const std::string& id) {
  // An id like "a/b" fails on the slash, so an id can't add a path segment or a query. The lambda
  // takes unsigned char because std::isalnum is undefined for negative values.
  return !id.empty() && id.size() <= 64 &&
         std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
}

}  // namespace

OnlineGamesService::OnlineGamesService(std::string url, std::string playerName, OnlineGamesKeeper keeper,
                                       std::unique_ptr<GamesService> local)
    : url_(std::move(url)), playerName_(std::move(playerName)), keeper_(std::move(keeper)), local_(std::move(local)) {
  // The keeper's functions may be empty, so each is tested before use.
  if (keeper_.loadPending) pending_ = keeper_.loadPending();
  if (keeper_.loadAccount) {
    const json saved = json::parse(keeper_.loadAccount(), nullptr, false);
    if (saved.is_object() && saved.value("id", "") != "" && saved.value("token", "") != "") {
      account_ = {saved["id"].get<std::string>(), saved["token"].get<std::string>()};
    }
  }
  // Both copies are set before the thread starts, so the worker reads its own without a lock.
  // Later changes travel back to account_ only inside answers.
  workerAccount_ = account_;
  worker_ = std::thread([this] { WorkerLoop(); });
}

OnlineGamesService::~OnlineGamesService() {
  {
    // The flag changes under the lock so that the worker can't miss the wake-up between testing
    // its condition and going to sleep. Answers not yet pumped are dropped, and their callbacks
    // don't run.
    std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();  // a call in flight finishes (bounded by its timeouts); the rest are dropped
  }
  wake_.notify_all();
  worker_.join();
}

void OnlineGamesService::Enqueue(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_all();
}

void OnlineGamesService::Deliver(std::function<void()> answer) {
  std::lock_guard lock(mutex_);
  answers_.push_back(std::move(answer));
}

void OnlineGamesService::WorkerLoop() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // The job runs after the lock is released: it calls Deliver, which takes the same
    // non-recursive mutex, and Enqueue must not wait for a network call.
    job();
  }
}

void OnlineGamesService::Debug(const std::string& text) const {
  if (debugLog_) Log::Debug(kTag + text);
}

void OnlineGamesService::SetDebugLog(bool enabled) {
  debugLog_ = enabled;
  local_->SetDebugLog(enabled);
}

// Until this is called, SignIn answers false and Pump neither retries proofs nor signs in.
void OnlineGamesService::Activate() {
  active_ = true;
  local_->Activate();
  Debug("active, server " + url_);
}

// Sets `created` only after a fresh sign-up, so callers must start it at false. A stored token is
// tested with a one-row board request. Only a 401 discards it; on a timeout or a 500 the account
// is kept and the call fails, so a passing outage doesn't cost the player their account.
bool OnlineGamesService::EnsureAccount(bool& created) {
  Account& account = workerAccount_;
  std::unique_ptr<httplib::Client> client = Connect(url_);
  if (!account.token.empty()) {
    const httplib::Result res = client->Get("/v1/boards/total-stars?limit=1", Bearer(account.token));
    if (!res) return false;
    if (res->status == 200) return true;
    if (res->status != 401) return false;
    account = {};  // the server does not know the token (a new board): sign up again
  }
  for (const std::string& name : {playerName_, std::string("Player")}) {
    const httplib::Result res = client->Post("/v1/players", json{{"name", name}}.dump(), "application/json");
    if (!res) return false;
    if (res->status == 201) {
      const json body = Parse(res);
      if (!body.is_object() || !body.contains("id") || !body.contains("token")) return false;
      account = {body["id"].get<std::string>(), body["token"].get<std::string>()};
      created = true;
      return true;
    }
    if (res->status != 400) return false;  // 400: the name is refused, try the plain one
  }
  return false;
}

// Failures return with `ok` false, which tells them apart from a board that is really empty.
// Malformed rows are skipped without failing the rest.
OnlineGamesService::Board OnlineGamesService::FetchBoard() {
  const Account& account = workerAccount_;
  Board board;
  const httplib::Result res = Connect(url_)->Get(
      ("/v1/boards/total-stars?limit=" + std::to_string(kBoardSize)).c_str(), Bearer(account.token));
  if (!res || res->status != 200) return board;
  const json body = Parse(res);
  if (!body.is_object() || !body.contains("entries") || !body["entries"].is_array()) return board;
  for (const json& row : body["entries"]) {
    if (std::optional<ScoreEntry> entry = Entry(row, board.names)) board.entries.push_back(*entry);
  }
  // A null or malformed "me" becomes nullopt, and the board still counts as loaded.
  if (body.contains("me")) board.me = Entry(body["me"], board.names);
  board.ok = true;
  return board;
}

void OnlineGamesService::UseAccount(const Account& account, bool created) {
  account_ = account;
  onlineSignedIn_ = true;
  reachable_ = true;
  // Only a new account is saved; any other came from the keeper or was saved at its sign-up.
  if (created && keeper_.saveAccount) keeper_.saveAccount(json{{"id", account.id}, {"token", account.token}}.dump());
  Debug("player " + account.id + (created ? " signs in, signed up just now" : " signs in"));
}

void OnlineGamesService::SignIn(std::function<void(bool)> done) {
  if (!active_) {
    // Even the immediate refusal goes through the queue, so `done` runs from Pump and not inside
    // SignIn.
    Deliver([done] {
      if (done) done(false);
    });
    return;
  }
  Enqueue([this, done] {
    bool created = false;
    const bool ok = EnsureAccount(created);
    // The account is copied here, on the worker, because the main thread must not read
    // workerAccount_.
    Deliver([this, ok, account = workerAccount_, created, done] {
      if (ok) {
        UseAccount(account, created);
        if (done) done(true);
        return;
      }
      // Unreachable: this computer's board stands in, and says so.
      reachable_ = false;
      Debug("the server does not answer; this computer's board stands in");
      local_->SignIn([done](bool localOk) {
        if (done) done(localOk);
      });
    });
  });
}

bool OnlineGamesService::IsSignedIn() const { return onlineSignedIn_ || local_->IsSignedIn(); }

std::string OnlineGamesService::LocalPlayerId() const {
  // Follows the board loaded last, so the id matches the entries on show: a signed-in player gets
  // the local id back while the local board stands in.
  if (onlineSignedIn_ && !lastBoardLocal_) return account_.id;
  return local_->LocalPlayerId();
}

void OnlineGamesService::LoadScores(const std::string& board,
                                    std::function<void(bool, std::vector<ScoreEntry>)> done) {
  Enqueue([this, board, done] {
    bool created = false;
    const bool signedIn = EnsureAccount(created);
    // The server request is for one fixed board; `board` matters only to the local fallback.
    Board online = signedIn ? FetchBoard() : Board{};
    Deliver([this, signedIn, account = workerAccount_, created, online = std::move(online), board, done] {
      if (signedIn) UseAccount(account, created);
      if (online.ok) {
        reachable_ = true;
        // The state is set before `done` runs, since the callback may ask for profiles or the
        // player id at once.
        lastBoardLocal_ = false;
        names_ = online.names;
        done(true, online.entries);
        return;
      }
      reachable_ = false;
      lastBoardLocal_ = true;
      Debug("the board could not be loaded from the server; this computer's board stands in");
      local_->LoadScores(board, done);
    });
  });
}

void OnlineGamesService::LoadPlayerScore(const std::string& board,
                                         std::function<void(bool, std::optional<ScoreEntry>)> done) {
  Enqueue([this, board, done] {
    // Unlike LoadScores, this never signs up: without a token it goes to the local score. A server
    // answer without a row for the player is passed on as success with nullopt.
    Board online = workerAccount_.token.empty() ? Board{} : FetchBoard();
    Deliver([this, online = std::move(online), board, done] {
      if (online.ok) {
        done(true, online.me);
        return;
      }
      local_->LoadPlayerScore(board, done);
    });
  });
}

void OnlineGamesService::LoadProfiles(const std::vector<std::string>& ids,
                                      std::function<void(std::vector<PlayerProfile>)> done) {
  if (lastBoardLocal_) {
    local_->LoadProfiles(ids, std::move(done));
    return;
  }
  std::vector<PlayerProfile> profiles;
  for (const std::string& id : ids) {
    // Ids missing from the last server board are left out, so the answer can be shorter than
    // `ids`.
    if (auto it = names_.find(id); it != names_.end()) profiles.push_back({id, it->second, ""});
  }
  Deliver([done, profiles = std::move(profiles)] { done(profiles); });
}

void OnlineGamesService::ReportScore(int64_t value, const std::string& board, std::function<void(bool)> done) {
  // This computer's board follows the local total as before; the server counts only proven wins.
  local_->ReportScore(value, board, [](bool) {});
  SendPending(std::move(done));
}

// Queues and saves without posting; ReportScore or a later Pump sends it. With 32 waiting, the new
// proof makes 33 and the first is dropped.
void OnlineGamesService::SubmitProof(const std::string& proof) {
  pending_.push_back(proof);
  if (pending_.size() > kMaxPending) pending_.erase(pending_.begin());
  if (keeper_.savePending) keeper_.savePending(pending_);
}

void OnlineGamesService::SendPending(std::function<void(bool)> done) {
  // One round at a time, so a proof isn't posted twice in parallel. `done` gets true here only if
  // nothing is waiting.
  if (sending_ || pending_.empty() || account_.token.empty()) {
    if (done) Deliver([done, ok = pending_.empty()] { done(ok); });
    return;
  }
  sending_ = true;
  Enqueue([this, proofs = pending_, done] {
    const Account& account = workerAccount_;
    // Each proof answered 201, or refused for good (4xx but 429), is done; the rest stay.
    std::vector<std::string> finished;
    std::vector<std::string> refusals;
    bool offline = false;
    std::unique_ptr<httplib::Client> client = Connect(url_);
    for (const std::string& proof : proofs) {
      const httplib::Result res = client->Post("/v1/scores", Bearer(account.token), proof, "application/json");
      // A 401 also ends the round and keeps the proof, but doesn't count as offline; nor does 429.
      // Stopping at the first such answer leaves the later proofs in their order.
      if (!res || res->status == 429 || res->status >= 500 || res->status == 401) {
        offline = !res || res->status >= 500;
        break;
      }
      finished.push_back(proof);
      if (res->status != 201) refusals.push_back(std::to_string(res->status) + " " + Parse(res).value("error", ""));
    }
    Deliver([this, finished, refusals, offline, done] {
      sending_ = false;
      // Matched by value, since SubmitProof may have added proofs or dropped the oldest while the
      // job ran, which would make positions wrong.
      for (const std::string& proof : finished) {
        if (auto it = std::find(pending_.begin(), pending_.end(), proof); it != pending_.end()) pending_.erase(it);
      }
      if (keeper_.savePending) keeper_.savePending(pending_);
      for (const std::string& refusal : refusals) Debug("a win was refused: " + refusal);
      if (pending_.empty()) {
        backoff_ = std::chrono::seconds(2);
      } else {
        // The current wait is used before it doubles: 2, 4, 8 and so on to 256 s, then 300 s.
        // std::min is given the type because the two durations differ.
        nextTry_ = Clock::now() + backoff_;
        backoff_ = std::min<Clock::duration>(backoff_ * 2, kMaxBackoff);
      }
      if (offline) reachable_ = false;
      // Each refusal is also in `finished`, so the subtraction can't go below zero: 3 finished
      // with 1 refused logs 2 posted.
      Debug(std::to_string(finished.size() - refusals.size()) + " win(s) posted, " + std::to_string(pending_.size()) +
            " waiting");
      if (done) done(pending_.empty());
    });
  });
}

void OnlineGamesService::Pump() {
  std::deque<std::function<void()>> due;
  {
    std::lock_guard lock(mutex_);
    // Swapping lets the answers run without the lock, as they may call Enqueue or Deliver. Answers
    // added meanwhile wait for the next Pump.
    due.swap(answers_);
  }
  for (std::function<void()>& answer : due) answer();
  // Runs after the online answers, so a fallback they have just queued locally can go out in this
  // same call.
  local_->Pump();
  // Proofs still waiting go again once their back-off is over; signed out of the server (it did not
  // answer at start-up), a sign-in goes first.
  if (sending_ || pending_.empty() || !active_ || Clock::now() < nextTry_) return;
  if (onlineSignedIn_) {
    SendPending(nullptr);
    return;
  }
  // The flag covers the sign-in too; otherwise each Pump would queue another while this one runs.
  sending_ = true;
  Enqueue([this] {
    bool created = false;
    const bool ok = EnsureAccount(created);
    Deliver([this, ok, signedIn = workerAccount_, created] {
      sending_ = false;
      if (ok) {
        UseAccount(signedIn, created);
        return;  // the next Pump posts
      }
      nextTry_ = Clock::now() + backoff_;
      backoff_ = std::min<Clock::duration>(backoff_ * 2, kMaxBackoff);
    });
  });
}

void OnlineGamesService::LoadLevelTimes(int32_t level, std::function<void(bool, std::vector<LevelTime>)> done) {
  Enqueue([this, level, done] {
    std::vector<LevelTime> times;
    const httplib::Result res = Connect(url_)->Get(
        ("/v1/boards/level/" + std::to_string(level) + "?limit=" + std::to_string(kBoardSize)).c_str());
    const json body = res && res->status == 200 ? Parse(res) : json();
    const bool ok = body.is_object() && body.contains("entries") && body["entries"].is_array();
    if (ok) {
      for (const json& row : body["entries"]) {
        if (std::optional<LevelTime> entry = TimeEntry(row)) times.push_back(std::move(*entry));
      }
    }
    // A 404 or a malformed body fails the load but leaves reachable_ as it was; only no answer or
    // a 5xx clears it. There is no local fallback for level times.
    Deliver([this, ok, offline = !res || res->status >= 500, times = std::move(times), done] {
      if (offline) reachable_ = false;
      if (ok) reachable_ = true;
      done(ok, ok ? times : std::vector<LevelTime>{});
    });
  });
}

void OnlineGamesService::LoadReplay(const std::string& id, std::function<void(bool, std::string)> done) {
  if (!PlainId(id)) {
    Debug("a replay id the server would not give was refused");
    Deliver([done] { done(false, ""); });
    return;
  }
  // Sent without a token, and the body is passed on unparsed. The result doesn't change
  // reachable_.
  Enqueue([this, id, done] {
    const httplib::Result res = Connect(url_)->Get(("/v1/replays/" + id).c_str());
    const bool ok = res && res->status == 200;
    Deliver([ok, file = ok ? res->body : std::string(), done] { done(ok, file); });
  });
}
