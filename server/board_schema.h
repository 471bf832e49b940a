#pragma once
// The board's schema as numbered migrations, one list a database. A store applies, in one
// transaction each, the migrations above the version its database records.
#include <span>
#include <string_view>

struct Migration {
  int version;
  std::string_view sql;  // statements separated by ";"
};

std::span<const Migration> SqliteMigrations();
std::span<const Migration> PostgresMigrations();
