#pragma once
// JSON parsing for data that comes from outside (level files, templates, saves, settings): never
// throws, and stops at once when the nesting grows deeper than the caller allows.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

/// Deepest nesting of arrays and objects accepted from outside input.
inline constexpr int kMaxJsonDepth = 64;

/// Comments (// and /* */): skipped like blanks, or refused as invalid JSON.
enum class JsonComments { Skipped, Refused };

/// Parses `text` with at most `maxDepth` nested arrays and objects. On failure returns nullopt and
/// puts the reason in `error`: "nesting deeper than N levels", or "invalid JSON: " and the parser's
/// account of where and what.
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string& error, int maxDepth = kMaxJsonDepth,
                                        JsonComments comments = JsonComments::Skipped);
