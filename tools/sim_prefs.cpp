// zorblux-sim prefs [--data-dir DIR] OP ...: reads and writes the protected preferences the way the
// game does. The result goes to stdout on one line; the facade's log lines go to stderr.
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/app_paths.h"
#include "platform/base/log.h"
#include "platform/core/world.h"
#include "sim_args.h"
#include "sim_commands.h"
#include "sim_options.h"
#include "storage/data_manager.h"
#include "storage/player_prefs_x.h"
#include "storage/utilities.h"

namespace {

// Turns one command-line operation into one preference call and prints the answer as a line on
// stdout. RunPrefsCommand parses the options, opens the data directory and keeps its lock, then
// tries the operations in turn. An operation is taken only when both its name and its argument
// count fit; whatever fits none ends in the usage error. The Parse helpers take a text whole or
// not at all, so a malformed value is reported before the key is read or written.
constexpr const char* kSynopsis = "zorblux-sim prefs [--data-dir DIR] OP ...";
constexpr const char* kUsage =
    "Usage: zorblux-sim prefs [--data-dir DIR] OP ...\n"
    "  set-int KEY N | get-int KEY [DEFAULT]\n"
    "  set-bool KEY true|false | get-bool KEY [DEFAULT]\n"
    "  set-string KEY TEXT | get-string KEY [DEFAULT]\n"
    "  set-vector3 KEY x,y,z | get-vector3 KEY [x,y,z] | get-vector2 KEY [x,y]\n"
    "  has KEY | delete KEY | keys | total-stars | player\n";

// from_chars stops at the first character that does not fit, so "12abc" yields 12 with end on the
// 'a'; comparing end with the end of the text refuses it. 2147483648 is refused through ec, as is
// an empty text.
std::optional<int32_t> ParseInt(std::string_view text) {
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Exact lower-case words only: "True" or "1" gives nullopt, which the callers report instead of
// reading it as false.
std::optional<bool> ParseBool(std::string_view text) {
  if (text == "true") return true;
  if (text == "false") return false;
  return std::nullopt;
}

// "x,y,z" with exactly `count` finite or infinite floats.
std::optional<std::vector<float>> ParseFloats(std::string_view text, size_t count) {
  std::vector<float> values;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    // After a trailing comma start equals text.size(), which substr still allows: "1,2," leaves an
    // empty third part, refused below.
    const std::string_view part = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    float value = 0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (part.empty() || ec != std::errc() || end != part.data() + part.size()) return std::nullopt;
    values.push_back(value);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  // Callers index the result without looking at its size, so "1,2" is refused here when three
  // values are wanted, and "1,2,3,4" too.
  if (values.size() != count) return std::nullopt;
  return values;
}

// Nine significant digits are enough to read the same float back; 0.1f prints as 0.100000001.
std::string FormatFloat(float v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(v));
  return buffer;
}

// Returns 0 for false as well: a false answer is still a successful read, unlike a refused write
// in PrintSetResult.
int PrintBool(bool value) {
  std::printf("%s\n", value ? "true" : "false");
  return 0;
}

// Setters print their result and fail the command when the store refused the write.
int PrintSetResult(bool ok) {
  PrintBool(ok);
  return ok ? 0 : 1;
}

}  // namespace

int RunPrefsCommand(int argc, char** argv) {
  std::optional<std::string> dataDir;
  std::vector<std::string> args;
  SimOptions options("prefs", kSynopsis, kUsage);
  options.Text("--data-dir", dataDir).Rest("OP", args);
  if (const auto exit = options.Parse(argc, argv)) return *exit;
  const auto Usage = [&options](const std::string& problem) { return options.Fail(problem); };
  // A store in memory would answer every write with true and keep nothing: that is a failure here.
  std::unique_ptr<DataDirLock> lock;
  // The lock lives in a variable of the function, not of this if, so the directory stays locked
  // until the operation is done.
  if (const auto exit = OpenDataDir("prefs", dataDir.value_or(AppPaths::DataDir()), lock)) return *exit;

  const std::string op = args[0];
  // Arguments after the operation's name: "set-int lives 3" gives 2, and args[1] is the key.
  const size_t extra = args.size() - 1;
  auto needs = [&](size_t min, size_t max) { return extra >= min && extra <= max; };
  const std::string key = extra > 0 ? args[1] : std::string();

  if (op == "set-int" && needs(2, 2)) {
    const std::optional<int32_t> value = ParseInt(args[2]);
    if (!value) return Usage("not a 32-bit integer: " + SimOptions::Quote(args[2]));
    return PrintSetResult(PlayerPrefsX::SetInt(key, *value));
  }
  if (op == "get-int" && needs(1, 2)) {
    // A missing default becomes 0, a malformed one nullopt. The error below can therefore arise
    // only when args[2] exists.
    std::optional<int32_t> fallback = extra == 2 ? ParseInt(args[2]) : std::optional<int32_t>(0);
    if (!fallback) return Usage("not a 32-bit integer: " + SimOptions::Quote(args[2]));
    std::printf("%d\n", PlayerPrefsX::GetInt(key, *fallback));
    return 0;
  }
  if (op == "set-bool" && needs(2, 2)) {
    const std::optional<bool> value = ParseBool(args[2]);
    if (!value) return Usage("not true or false: " + SimOptions::Quote(args[2]));
    return PrintSetResult(PlayerPrefsX::SetBool(key, *value));
  }
  if (op == "get-bool" && needs(1, 2)) {
    std::optional<bool> fallback = extra == 2 ? ParseBool(args[2]) : std::optional<bool>(false);
    if (!fallback) return Usage("not true or false: " + SimOptions::Quote(args[2]));
    return PrintBool(PlayerPrefsX::GetBool(key, *fallback));
  }
  if (op == "set-string" && needs(2, 2)) return PrintSetResult(PlayerPrefsX::SetString(key, args[2]));
  if (op == "get-string" && needs(1, 2)) {
    const std::string text = PlayerPrefsX::GetString(key, extra == 2 ? args[2] : std::string());
    // Written by length, so a stored text with a zero byte in it is not cut short as %s would cut
    // it.
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
  }
  if (op == "set-vector3" && needs(2, 2)) {
    const auto v = ParseFloats(args[2], 3);
    if (!v) return Usage("not x,y,z: " + SimOptions::Quote(args[2]));
    return PrintSetResult(PlayerPrefsX::SetVector3(key, Vec3((*v)[0], (*v)[1], (*v)[2])));
  }
  if (op == "get-vector3" && needs(1, 2)) {
    Vec3 r;
    if (extra == 2) {
      const auto d = ParseFloats(args[2], 3);
      if (!d) return Usage("not x,y,z: " + SimOptions::Quote(args[2]));
      r = PlayerPrefsX::GetVector3(key, Vec3((*d)[0], (*d)[1], (*d)[2]));
    } else {
      // With no default on the command line the store's own fallback applies, not one chosen here.
      r = PlayerPrefsX::GetVector3(key);
    }
    std::printf("%s,%s,%s\n", FormatFloat(r.x).c_str(), FormatFloat(r.y).c_str(), FormatFloat(r.z).c_str());
    return 0;
  }
  if (op == "get-vector2" && needs(1, 2)) {
    Vec2 r;
    if (extra == 2) {
      const auto d = ParseFloats(args[2], 2);
      if (!d) return Usage("not x,y: " + SimOptions::Quote(args[2]));
      r = PlayerPrefsX::GetVector2(key, Vec2((*d)[0], (*d)[1]));
    } else {
      r = PlayerPrefsX::GetVector2(key);
    }
    std::printf("%s,%s\n", FormatFloat(r.x).c_str(), FormatFloat(r.y).c_str());
    return 0;
  }
  if (op == "has" && needs(1, 1)) return PrintBool(PlayerPrefsX::HasKey(key));
  // Unlike has, a false result here also makes the command exit with 1.
  if (op == "delete" && needs(1, 1)) return PrintSetResult(PlayerPrefsX::DeleteKey(key));
  if (op == "keys" && needs(0, 0)) {
    const std::vector<std::string> keys = PlayerPrefsX::GetAllKeys();
    std::string line;
    // The separator goes before each key but the first: a, b, c print as a|b|c, and no keys as an
    // empty line.
    for (size_t i = 0; i < keys.size(); ++i) line += (i > 0 ? "|" : "") + keys[i];
    std::printf("%s\n", line.c_str());
    return 0;
  }
  if (op == "total-stars" && needs(0, 0)) {
    std::printf("%d\n", Utilities::GetTotalStars());
    return 0;
  }
  if (op == "player" && needs(0, 0)) {
    // Only this operation needs a world, because DataManager is a component. No frame is run, so
    // the loading is called by hand.
    World world;
    DataManager* data = world.CreateGameObject("DataManager")->AddComponent<DataManager>();
    data->LoadPlayerData();
    std::printf("%s\n", data->playerData.ToJson().c_str());
    return 0;
  }
  // A known name with the wrong number of arguments lands here too: "get-int" without a key has
  // extra 0 and fails needs(1, 2).
  return Usage("unknown operation or wrong arguments: " + SimOptions::Quote(op));
}
