/*
 * Checks and converts the text that describes a pack: ids, pack.json in both directions, and level
 * file names. ReadPackInfo fills a LevelPack field by field and stops at the first problem with a
 * message, leaving location, root and levels empty; PackInfoJson writes the same six fields back.
 */
#include "levels/level_pack.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "platform/store/json_reader.h"

bool IsPackId(std::string_view id) {
  if (id.empty() || id.size() > 40 || id.front() == '-') return false;
  for (const char c : id)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  return true;
}

std::optional<LevelPack> ReadPackInfo(std::string_view text, std::string& error) {
  std::string problem;
  const std::optional<nlohmann::json> doc = ParseJson(text, problem, 8);
  if (!doc || !doc->is_object()) {
    error = "pack.json is not a JSON object" + (problem.empty() ? std::string() : ": " + problem);
    return std::nullopt;
  }
  LevelPack pack;
  struct Field {
    const char* name;
    const char* alias;
    std::string* out;
    const char* what;
  };
  // The table pairs each key with its slot in `pack`, so one loop checks them all; its order
  // decides which problem is reported first.
  const Field fields[] = {
      {"id", nullptr, &pack.id, "a short name of a-z, 0-9 and '-' (\"my-pack\")"},
      {"title", nullptr, &pack.title, "the pack's title"},
      {"author", nullptr, &pack.author, "who made it"},
      {"version", nullptr, &pack.version, "its version (\"1.0\")"},
      {"licence", "license", &pack.licence, "under which licence others may share it (\"CC-BY-4.0\")"},
      {"description", nullptr, &pack.description, "a line about it (may be empty)"},
  };
  for (const Field& f : fields) {
    auto it = doc->find(f.name);
    // The alias is tried only when the main key is absent: with both, "licence" wins and "license"
    // is not looked at.
    if (it == doc->end() && f.alias != nullptr) it = doc->find(f.alias);
    if (it == doc->end() || !it->is_string()) {
      error = std::string("pack.json: \"") + f.name + "\" is " + (it == doc->end() ? "missing" : "not a text") +
              ": give " + f.what;
      return std::nullopt;
    }
    *f.out = it->get<std::string>();
    // The description has to be present like the others, but it alone may be empty.
    if (f.out != &pack.description && f.out->empty()) {
      error = std::string("pack.json: \"") + f.name + "\" is empty: give " + f.what;
      return std::nullopt;
    }
    if (f.out->size() > 400) {
      error = std::string("pack.json: \"") + f.name + "\" is longer than 400 characters";
      return std::nullopt;
    }
  }
  if (!IsPackId(pack.id)) {
    // The id is escaped for the message; the replace handler keeps dump from throwing on invalid
    // UTF-8.
    error = "pack.json: \"id\" " + nlohmann::json(pack.id).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
            " is not 1 to 40 of a-z, 0-9 and '-' (for example \"my-pack\")";
    return std::nullopt;
  }
  return pack;
}

std::string PackInfoJson(const LevelPack& pack) {
  // ordered_json keeps the keys in the order listed here instead of sorting them.
  nlohmann::ordered_json doc = {{"id", pack.id},           {"title", pack.title},     {"author", pack.author},
                                {"version", pack.version}, {"licence", pack.licence}, {"description", pack.description}};
  return doc.dump(2) + "\n";
}

std::optional<std::int32_t> PackLevelNumber(std::string_view name) {
  constexpr std::string_view kPrefix = "level", kSuffix = ".json";
  if (name.size() <= kPrefix.size() + kSuffix.size() || name.substr(0, kPrefix.size()) != kPrefix ||
      name.substr(name.size() - kSuffix.size()) != kSuffix)
    return std::nullopt;
  const std::string_view digits = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  // Four digits at most means 9999 at most; a leading zero is refused, so "level7.json" counts and
  // "level07.json" and "level0.json" do not.
  if (digits.empty() || digits.size() > 4 || digits.front() == '0') return std::nullopt;
  for (const char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  std::int32_t n = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return n;
}
