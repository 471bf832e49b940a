/*
 * Answers the score service's HTTP requests in JSON, keeping its data in a BoardStore and judging
 * posted replays with a ScoreVerifier. The constructor picks a TLS or plain server and registers
 * the routes; Bind must then succeed before Run is called. A routed request meets the per-address
 * limit first, then its handler, which checks token, further limits and input before it reads or
 * changes the boards, and last the logger, which counts it. Handlers can run at once on pool
 * threads, so store, verifier, metrics and limiters are shared between them. A StoreError thrown
 * in a handler becomes a 503 in one place.
 */
#include "games_server.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>

#include "json_limits.h"
#include "player_name.h"
#include "secrets.h"
#include "server_log.h"

namespace {

using nlohmann::json;

constexpr std::size_t kTokenBytes = 32;  // 64 hex digits
constexpr std::size_t kIdBytes = 16;     // 32 hex digits

// Rate limiting needs elapsed time, so this reads the steady clock, which does not jump when the
// wall clock is set. Its zero point is arbitrary: only the difference between two results means
// anything.
double NowSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// dump() throws when a string is not valid UTF-8, so text taken from a request has to be checked
// before it goes into a body. Names go through NameProblem first for this reason too.
void Reply(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

// The non-empty body matters beyond its text: it keeps the error handler set in Routes from
// replacing the message with a generic one.
void Refuse(httplib::Response& res, int status, const std::string& message) { Reply(res, status, {{"error", message}}); }

// The route a request matched, for the metrics (never the raw path: ids would grow the series).
std::string RouteLabel(const httplib::Request& req) {
  const std::string& path = req.path;
  if (path == "/v1/players") return req.method + " /v1/players";
  if (path == "/v1/players/me") return req.method + " /v1/players/me";
  if (path == "/v1/scores") return req.method + " /v1/scores";
  if (path == "/v1/boards/total-stars") return req.method + " /v1/boards/total-stars";
  if (path.starts_with("/v1/boards/level/")) return req.method + " /v1/boards/level/N";
  if (path.starts_with("/v1/replays/")) return req.method + " /v1/replays/ID";
  if (path == "/healthz" || path == "/metrics") return req.method + " " + path;
  // Paths outside the list share one label and drop even the method, so requests for made-up
  // routes do not add labels of their own.
  return "other";
}

// ?limit= (default 20, 1 to kMaxLimit); -1 when malformed.
int Limit(const httplib::Request& req) {
  if (!req.has_param("limit")) return 20;
  const std::string text = req.get_param_value("limit");
  // Three characters are enough for 100 and keep the sum below at 999 or less, so it cannot
  // overflow. "25" gives 2, then 2 * 10 + 5 = 25; "0" and "101" are read but fail the range check,
  // and "-5" fails at its sign.
  if (text.empty() || text.size() > 3) return -1;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value >= 1 && value <= GamesServer::kMaxLimit ? value : -1;
}

json StarsJson(const StarsEntry& entry) {
  return {{"rank", entry.rank}, {"id", entry.playerId}, {"name", entry.name}, {"score", entry.score}};
}

// "replay" carries the id that GET /v1/replays/ID takes, which lets a client go from a row to the
// file behind its time.
json TimeJson(const TimeEntry& entry) {
  return {{"rank", entry.rank},   {"id", entry.playerId},         {"name", entry.name},
          {"time", entry.time},   {"stars", entry.stars},         {"replay", entry.replayId}};
}

// A sign-up or rename body: {"name": "..."}; "" with `error` set when it is not one.
std::string NameFromBody(const httplib::Request& req, std::string& error) {
  // The caller must pass `error` in empty, since a non-empty one after parsing counts as a
  // failure. Callers must also test `error` and not the result: {"name": ""} returns "" without an
  // error and is left for NameProblem to refuse.
  if (req.body.size() > GamesServer::kMaxJsonBytes) {
    error = "the body is larger than " + std::to_string(GamesServer::kMaxJsonBytes) + " bytes";
    return "";
  }
  const json body = ParseShallowJson(req.body, GamesServer::kMaxJsonDepth, error);
  if (!error.empty()) return "";
  // The order of the tests matters: operator[] on a const json needs the key to exist, so
  // contains() has to come before it.
  if (!body.is_object() || !body.contains("name") || !body["name"].is_string()) {
    error = "the body must be a JSON object with a string \"name\"";
    return "";
  }
  return body["name"].get<std::string>();
}

}  // namespace

GamesServer::GamesServer(const ServerOptions& options, BoardStore& store, ScoreVerifier& verifier, int levelCount)
    : options_(options),
      store_(store),
      verifier_(verifier),
      levelCount_(levelCount),
      perAddress_(options.ratePerAddress),
      perToken_(options.ratePerToken),
      signups_(options.signupsPerAddress) {
  // A certificate path alone switches TLS on. SSLServer does not throw on files it cannot use but
  // becomes invalid, which Bind reports.
  if (!options_.tlsCert.empty()) {
    http_ = std::make_unique<httplib::SSLServer>(options_.tlsCert.c_str(), options_.tlsKey.c_str());
  } else {
    http_ = std::make_unique<httplib::Server>();
  }
  Routes();
}

// Defaulted here, where httplib::Server is a complete type. The header only forward-declares it,
// and unique_ptr needs the full type to delete it.
GamesServer::~GamesServer() = default;

bool GamesServer::Bind(std::string& error) {
  if (!http_->is_valid()) {
    error = "cannot serve TLS with " + options_.tlsCert + " and its key (unreadable or not a pair)";
    return false;
  }
  // Port 0 asks the system for a free port, and Port() then tells which one it gave. Both branches
  // leave port_ at -1 on failure, which the check below catches.
  if (options_.port == 0) {
    port_ = http_->bind_to_any_port(options_.host);
  } else {
    port_ = http_->bind_to_port(options_.host, options_.port) ? options_.port : -1;
  }
  if (port_ <= 0) {
    error = "cannot listen on " + options_.host + ":" + std::to_string(options_.port);
    return false;
  }
  return true;
}

// Serves on the socket that Bind opened, so it needs a successful Bind first. It blocks its
// thread, so Stop has to be called from elsewhere.
void GamesServer::Run() { http_->listen_after_bind(); }
void GamesServer::Stop() { http_->stop(); }

// The result is the key for the address limits. The forwarded header counts only when the direct
// peer is the configured proxy; from another peer it is ignored, because a client could name a
// different address in each request.
std::string GamesServer::ClientAddress(const httplib::Request& req) const {
  if (!options_.trustedProxy.empty() && req.remote_addr == options_.trustedProxy &&
      req.has_header("X-Forwarded-For")) {
    // The proxy appends the address it saw last; anything before it the client could have written.
    std::string forwarded = req.get_header_value("X-Forwarded-For");
    const std::size_t comma = forwarded.rfind(',');
    if (comma != std::string::npos) forwarded = forwarded.substr(comma + 1);
    const std::size_t first = forwarded.find_first_not_of(' ');
    const std::size_t last = forwarded.find_last_not_of(' ');
    // For "one, two" the cut leaves " two", so first is 1, last is 3 and the result is "two". A
    // blank entry or one longer than 64 characters is dropped in favour of the peer's own address,
    // which also keeps the limiter's keys short.
    if (first != std::string::npos && last - first < 64) return forwarded.substr(first, last - first + 1);
  }
  return req.remote_addr;
}

// True means the 429 is already written and the caller must return without touching the response.
// Take() gives the seconds to wait, with 0 for a request that may go on.
bool GamesServer::Limited(RateLimiter& limiter, const std::string& key, const std::string& why,
                          httplib::Response& res) {
  const int wait = limiter.Take(key, NowSeconds());
  if (wait == 0) return false;
  res.set_header("Retry-After", std::to_string(wait));
  Refuse(res, 429, "too many " + why + "; try again in " + std::to_string(wait) + " s");
  metrics_.CountRefusal("rate_limited");
  return true;
}

// A request without the header passes with 0 and an empty `player`, so handlers that need a player
// must test for one themselves. A header that is present but wrong is refused even on the boards,
// which are otherwise open without a token.
int GamesServer::Authenticate(const httplib::Request& req, httplib::Response& res, std::optional<PlayerRow>& player) {
  if (!req.has_header("Authorization")) return 0;
  const std::string header = req.get_header_value("Authorization");
  const std::string scheme = "bearer ";
  std::string token;
  // The scheme name is compared without regard to case. The size test keeps header[i] in range,
  // and a wrong scheme leaves `token` empty, which ends in the same 401 as an unknown token.
  if (header.size() > scheme.size()) {
    bool bearer = true;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(header[i])) != scheme[i]) bearer = false;
    }
    if (bearer) token = header.substr(scheme.size());
  }
  // The store is asked by hash and does not see the token itself. Checking the form first, 2 * 32
  // = 64 hex digits, spares a lookup for text that cannot be a token.
  if (IsHex(token, 2 * kTokenBytes)) player = store_.PlayerByTokenHash(Sha256Hex(token));
  if (!player) {
    metrics_.CountRefusal("unauthorized");
    res.set_header("WWW-Authenticate", "Bearer");
    Refuse(res, 401, "the token is not known; sign up with POST /v1/players");
    return 401;
  }
  return 0;
}

void GamesServer::Routes() {
  httplib::Server& http = *http_;
  // This cap covers every route, and handlers apply tighter ones. A replay of 20,000 bytes is
  // under 65,536 and reaches PostScore, which refuses it for exceeding 16,384 with a message that
  // states the limit.
  http.set_payload_max_length(kMaxBodyBytes);
  http.set_read_timeout(5);
  http.set_write_timeout(5);
  http.set_keep_alive_timeout(5);
  http.set_keep_alive_max_count(100);
  const int threads = options_.threads;
  // httplib calls this when it starts to listen and deletes the pool itself, so the bare new has
  // an owner.
  http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };

  // The two monitoring paths are exempt, so frequent polling cannot use up an address's allowance.
  // When Limited returns true it has written the answer, and Handled stops the routing there.
  http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    if (req.path == "/healthz" || req.path == "/metrics") return httplib::Server::HandlerResponse::Unhandled;
    return Limited(perAddress_, ClientAddress(req), "requests from this address", res)
               ? httplib::Server::HandlerResponse::Handled
               : httplib::Server::HandlerResponse::Unhandled;
  });
  // httplib also calls this for error statuses that the handlers set themselves. A body that is
  // already there holds a more exact message, so only bare errors get a generic text.
  http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return;
    const char* what = res.status == 404   ? "no such route"
                       : res.status == 413 ? "the body is too large"
                       : res.status == 405 ? "method not allowed"
                                           : "bad request";
    Refuse(res, res.status, what);
  });
  // A store failure may pass, so the client gets a 503 with a retry hint, while other exceptions
  // give a 500. The exception's own text goes to the log only; the client sees a fixed sentence.
  http.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr error) {
    std::string what = "unknown error";
    try {
      if (error) std::rethrow_exception(error);
    } catch (const StoreError& e) {
      ServerLog(std::string("store error on ") + req.path + ": " + e.what());
      Refuse(res, 503, "the board is unavailable; try again later");
      res.set_header("Retry-After", "5");
      return;
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    ServerLog("error on " + req.path + ": " + what);
    Refuse(res, 500, "internal error");
  });
  http.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    metrics_.CountRequest(RouteLabel(req), res.status);
    // Path without its query, and no headers: the token travels only in Authorization.
    char line[512];
    // snprintf cuts the line at the buffer's size. The %.200s keeps a long path from pushing the
    // status and body size off the end.
    std::snprintf(line, sizeof line, "%s %s %.200s %d %zu", ClientAddress(req).c_str(), req.method.c_str(),
                  req.path.c_str(), res.status, res.body.size());
    ServerLog(line);
  });

  http.Post("/v1/players", [this](const httplib::Request& req, httplib::Response& res) { SignUp(req, res); });
  http.Patch("/v1/players/me", [this](const httplib::Request& req, httplib::Response& res) { RenameMe(req, res); });
  http.Post("/v1/scores", [this](const httplib::Request& req, httplib::Response& res) { PostScore(req, res); });
  http.Get("/v1/boards/total-stars",
           [this](const httplib::Request& req, httplib::Response& res) { StarsBoard(req, res); });
  // Six digits at most keep std::stoi in LevelBoard from overflowing: the largest value is 999999.
  http.Get(R"(/v1/boards/level/([0-9]{1,6}))",
           [this](const httplib::Request& req, httplib::Response& res) { LevelBoard(req, res); });
  http.Get(R"(/v1/replays/([0-9a-f]{1,64}))",
           [this](const httplib::Request& req, httplib::Response& res) { Replay(req, res); });
  http.Get("/healthz", [this](const httplib::Request& req, httplib::Response& res) { Health(req, res); });
  http.Get("/metrics", [this](const httplib::Request&, httplib::Response& res) {
    res.set_content(metrics_.Text(), "text/plain; version=0.0.4; charset=utf-8");
  });
}

void GamesServer::SignUp(const httplib::Request& req, httplib::Response& res) {
  // Sign-ups have a limiter of their own, on top of the general one that each address has already
  // passed before routing.
  if (Limited(signups_, ClientAddress(req), "sign-ups from this address", res)) return;
  std::string error;
  const std::string name = NameFromBody(req, error);
  if (!error.empty()) {
    metrics_.CountRefusal("bad_body");
    return Refuse(res, 400, error);
  }
  if (std::string problem = NameProblem(name); !problem.empty()) {
    metrics_.CountRefusal("bad_name");
    return Refuse(res, 400, problem);
  }
  // CreatePlayer returns false when the new row conflicts with an existing one, so each try draws
  // both id and token afresh. If random digits cannot be had, the loop ends at once, as another
  // try has little to offer.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const std::optional<std::string> id = RandomHex(kIdBytes);
    const std::optional<std::string> token = RandomHex(kTokenBytes);
    if (!id || !token) break;
    if (store_.CreatePlayer(*id, name, Sha256Hex(*token))) {
      ServerLog("signed up player " + *id);
      // The plain token leaves the server only in this answer. The store received just its hash,
      // so a lost token cannot be shown again.
      return Reply(res, 201, {{"id", *id}, {"name", name}, {"token", *token}});
    }
  }
  Refuse(res, 500, "could not make a new player");
}

void GamesServer::RenameMe(const httplib::Request& req, httplib::Response& res) {
  std::optional<PlayerRow> player;
  if (Authenticate(req, res, player) != 0) return;
  if (!player) {
    metrics_.CountRefusal("unauthorized");
    res.set_header("WWW-Authenticate", "Bearer");
    return Refuse(res, 401, "renaming needs the player's token (Authorization: Bearer ...)");
  }
  // Keyed by player id, not by the token's text. RenameMe and PostScore share this limiter, so
  // renames and posts draw on one allowance.
  if (Limited(perToken_, player->id, "requests with this token", res)) return;
  std::string error;
  const std::string name = NameFromBody(req, error);
  if (!error.empty()) {
    metrics_.CountRefusal("bad_body");
    return Refuse(res, 400, error);
  }
  if (std::string problem = NameProblem(name); !problem.empty()) {
    metrics_.CountRefusal("bad_name");
    return Refuse(res, 400, problem);
  }
  store_.Rename(player->id, name);
  Reply(res, 200, {{"id", player->id}, {"name", name}});
}

void GamesServer::PostScore(const httplib::Request& req, httplib::Response& res) {
  std::optional<PlayerRow> player;
  if (Authenticate(req, res, player) != 0) return;
  if (!player) {
    metrics_.CountRefusal("unauthorized");
    res.set_header("WWW-Authenticate", "Bearer");
    return Refuse(res, 401, "posting a score needs the player's token (Authorization: Bearer ...)");
  }
  if (Limited(perToken_, player->id, "posts with this token", res)) return;
  if (req.body.empty()) {
    metrics_.CountRefusal("bad_body");
    return Refuse(res, 400, "the body must be a replay file");
  }
  if (req.body.size() > kMaxReplayBytes) {
    metrics_.CountRefusal("bad_body");
    return Refuse(res, 413, "a replay file is at most " + std::to_string(kMaxReplayBytes) + " bytes");
  }
  // Verification comes after the token, limit and size checks, so requests that fail those do not
  // occupy the verifier. The level, stars and time stored below come from its verdict.
  const ReplayVerdict verdict = verifier_.Verify(req.body);
  switch (verdict.kind) {
    case ReplayVerdict::Kind::Verified: {
      metrics_.CountVerification("accepted", verdict.seconds);
      // A replay can verify and still name a level that has no board here. With levelCount_ at 30,
      // levels 1 to 30 pass, while 0 and 31 get a 422 and nothing is stored.
      if (verdict.level < 1 || verdict.level > levelCount_) {
        metrics_.CountRefusal("claim");
        return Refuse(res, 422, "the server has no level " + std::to_string(verdict.level));
      }
      const std::optional<std::string> replayId = RandomHex(kIdBytes);
      if (!replayId) return Refuse(res, 500, "could not name the replay");
      VerifiedScore score{player->id, verdict.level, verdict.stars, verdict.time, *replayId, req.body};
      const ScoreStored stored = store_.AddScore(score);
      ServerLog("score player " + player->id + " level " + std::to_string(score.level) + " stars " +
                std::to_string(score.stars) + " replay " + score.replayId);
      return Reply(res, 201,
                   {{"replay", score.replayId},
                    {"level", score.level},
                    {"stars", score.stars},
                    {"time", score.time},
                    {"bestTime", stored.bestTime},
                    {"totalStars", stored.totalStars}});
    }
    case ReplayVerdict::Kind::Refused: {
      metrics_.CountVerification("refused", verdict.seconds);
      metrics_.CountRefusal("claim");
      ServerLog("refused a replay of player " + player->id + ": " + verdict.reason);
      // `claimed` and `reproduced` are added only when the verdict has them, so clients must treat
      // both fields as optional.
      json body = {{"error", verdict.reason}};
      if (!verdict.claimed.is_null()) body["claimed"] = verdict.claimed;
      if (!verdict.reproduced.is_null()) body["reproduced"] = verdict.reproduced;
      return Reply(res, 422, body);
    }
    case ReplayVerdict::Kind::Unreadable:
      metrics_.CountVerification("unreadable", verdict.seconds);
      metrics_.CountRefusal("bad_replay");
      return Refuse(res, 400, "not a replay file: " + verdict.reason);
    // Being busy says nothing about the replay, so the client is told to come back rather than
    // that its file is wrong. It is counted with zero time and not as a refusal.
    case ReplayVerdict::Kind::Busy:
      metrics_.CountVerification("busy", 0.0);
      res.set_header("Retry-After", "2");
      return Refuse(res, 503, verdict.reason + "; try again shortly");
    case ReplayVerdict::Kind::Failed:
      metrics_.CountVerification("failed", verdict.seconds);
      metrics_.CountRefusal("claim");
      ServerLog("verification failed for player " + player->id + ": " + verdict.reason);
      return Refuse(res, 422, verdict.reason);
  }
}

void GamesServer::StarsBoard(const httplib::Request& req, httplib::Response& res) {
  std::optional<PlayerRow> player;
  if (Authenticate(req, res, player) != 0) return;
  const int limit = Limit(req);
  if (limit < 0) return Refuse(res, 400, "limit must be a whole number from 1 to " + std::to_string(kMaxLimit));
  json entries = json::array();
  for (const StarsEntry& entry : store_.TopStars(limit)) entries.push_back(StarsJson(entry));
  // `me` stays null both without a token and for a player who is not on the board yet. Otherwise
  // it holds the player's own row, even when that rank lies beyond `limit`.
  json me = nullptr;
  if (player) {
    if (std::optional<StarsEntry> mine = store_.PlayerStars(player->id)) me = StarsJson(*mine);
  }
  Reply(res, 200, {{"entries", entries}, {"me", me}});
}

void GamesServer::LevelBoard(const httplib::Request& req, httplib::Response& res) {
  const int level = std::stoi(req.matches[1].str());
  // Checked before the token, so an unknown level is a 404 for every caller. Leading zeros are
  // accepted: "007" reads as 7.
  if (level < 1 || level > levelCount_) return Refuse(res, 404, "no level " + req.matches[1].str());
  std::optional<PlayerRow> player;
  if (Authenticate(req, res, player) != 0) return;
  const int limit = Limit(req);
  if (limit < 0) return Refuse(res, 400, "limit must be a whole number from 1 to " + std::to_string(kMaxLimit));
  json entries = json::array();
  for (const TimeEntry& entry : store_.TopTimes(level, limit)) entries.push_back(TimeJson(entry));
  json me = nullptr;
  if (player) {
    if (std::optional<TimeEntry> mine = store_.PlayerTime(level, player->id)) me = TimeJson(*mine);
  }
  Reply(res, 200, {{"level", level}, {"entries", entries}, {"me", me}});
}

void GamesServer::Replay(const httplib::Request& req, httplib::Response& res) {
  const std::string id = req.matches[1].str();
  std::optional<std::string> file;
  // The route admits 1 to 64 digits, but only ids of 2 * 16 = 32 are looked up; other lengths fall
  // through to the 404 below.
  if (IsHex(id, 2 * kIdBytes)) file = store_.ReplayFile(id);
  if (!file) return Refuse(res, 404, "no replay " + id);
  // The route pattern lets only 0-9 and a-f through, so the id needs no quoting inside the header.
  res.set_header("Content-Disposition", "attachment; filename=\"" + id + ".zorblux-replay\"");
  res.set_content(*file, "application/json");
}

void GamesServer::Health(const httplib::Request&, httplib::Response& res) {
  // Asked first because PostgresBoardStore::SchemaVersion throws when the database fails, while
  // Healthy returns false and so allows this plain status answer.
  if (!store_.Healthy()) return Reply(res, 503, {{"status", "the board store does not answer"}});
  Reply(res, 200, {{"status", "ok"}, {"schema", store_.SchemaVersion()}, {"workers", verifier_.Workers()}});
}
