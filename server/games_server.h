#pragma once
// The games service's HTTP API (docs/server.md): players sign up and rename, post replays that a
// worker verifies, and anyone reads the boards and downloads the replays behind them.
#include <memory>
#include <string>

#include "board_store.h"
#include "rate_limiter.h"
#include "score_verifier.h"
#include "server_metrics.h"
#include "server_options.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

class GamesServer {
 public:
  static constexpr std::size_t kMaxBodyBytes = 64 * 1024;   // any request
  static constexpr std::size_t kMaxReplayBytes = 16 * 1024;  // a replay file (a real one is a few hundred)
  static constexpr std::size_t kMaxJsonBytes = 1024;        // a sign-up or rename
  static constexpr int kMaxJsonDepth = 4;
  static constexpr int kMaxLimit = 100;

  GamesServer(const ServerOptions& options, BoardStore& store, ScoreVerifier& verifier, int levelCount);
  ~GamesServer();

  /// Binds the address; false with `error` (TLS files unreadable, address in use...).
  bool Bind(std::string& error);
  int Port() const { return port_; }
  /// Serves until Stop().
  void Run();
  void Stop();

 private:
  struct Caller;
  void Routes();
  std::string ClientAddress(const httplib::Request& req) const;
  // The player behind the request's bearer token: 0 when there is none, else 401 answered.
  int Authenticate(const httplib::Request& req, httplib::Response& res, std::optional<PlayerRow>& player);
  bool Limited(RateLimiter& limiter, const std::string& key, const std::string& why, httplib::Response& res);

  void SignUp(const httplib::Request& req, httplib::Response& res);
  void RenameMe(const httplib::Request& req, httplib::Response& res);
  void PostScore(const httplib::Request& req, httplib::Response& res);
  void StarsBoard(const httplib::Request& req, httplib::Response& res);
  void LevelBoard(const httplib::Request& req, httplib::Response& res);
  void Replay(const httplib::Request& req, httplib::Response& res);
  void Health(const httplib::Request& req, httplib::Response& res);

  ServerOptions options_;
  BoardStore& store_;
  ScoreVerifier& verifier_;
  int levelCount_;
  ServerMetrics metrics_;
  RateLimiter perAddress_;
  RateLimiter perToken_;
  RateLimiter signups_;
  std::unique_ptr<httplib::Server> http_;
  int port_ = 0;
};
