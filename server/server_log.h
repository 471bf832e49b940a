#pragma once
// The server's log: one line each to stderr, with the time. Lines name routes, statuses, addresses and
// player ids, never a token or a request's headers.
#include <string_view>

void ServerLog(std::string_view line);
