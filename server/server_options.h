#pragma once
// zorblux-server's command line.
#include <cstddef>
#include <string>
#include <vector>

struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 8080;                 // 0: any free port (the chosen one is printed)
  std::string dataDir;             // holds the SQLite board unless --database names another
  std::string database;            // postgresql://... or a SQLite file; "" = <data dir>/board.sqlite3
  std::string assetsDir;           // the game's assets; levels are read from its Levels/ folder
  std::string tlsCert, tlsKey;     // both or neither
  std::string trustedProxy;        // a reverse proxy's address: its X-Forwarded-For names the client
  int threads = 16;                // connections served at once
  int workers = 0;                 // verifications at once; 0 = one a core
  int dbConnections = 8;           // PostgreSQL connections of this process
  double verifySeconds = 5.0;      // wall time a verification may take
  std::size_t verifyMemoryMb = 512;
  int ratePerAddress = 300;        // requests a minute from one address
  int ratePerToken = 60;           // posts and renames a minute with one token
  int signupsPerAddress = 10;      // sign-ups a minute from one address
  bool help = false;
};

/// Reads the arguments after the program's name; false with `error` on an unknown or bad option.
bool ParseServerOptions(const std::vector<std::string>& args, ServerOptions& options, std::string& error);
const char* ServerUsage();
