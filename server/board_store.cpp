/*
 * Picks the store implementation from the URL's prefix; anything that isn't PostgreSQL is a SQLite
 * path.
 */
#include "board_store.h"

#include "postgres_board_store.h"
#include "sqlite_board_store.h"

std::unique_ptr<BoardStore> OpenBoardStore(const std::string& url, int connections) {
  if (url.starts_with("postgresql://") || url.starts_with("postgres://")) {
    return std::make_unique<PostgresBoardStore>(url, connections);
  }
  std::string path = url;
  if (path.starts_with("sqlite://")) {
    path = path.substr(9);
  } else if (path.starts_with("sqlite:")) {
    path = path.substr(7);
  }
  if (path.empty()) throw StoreError("no database file named");
  return std::make_unique<SqliteBoardStore>(path);
}
