/*
 * Turns a replay into one line of JSON and back, and moves that text to and from disk. Parse
 * checks the document from the top down with small readers that test type, range and length; the
 * first problem fills the error text and ends the parse. Read is ReadBounded followed by Parse,
 * and Write puts the output of ToText into a temporary file that is renamed into place. ToText and
 * Parse have to change together, because the parser refuses members it does not know.
 */
#include "storage/replay_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/store/json_reader.h"
#include "platform/store/json_text.h"

namespace {

using nlohmann::json;

constexpr std::size_t kMaxGameVersion = 32;
constexpr std::size_t kMaxPackId = 64;

// The constant false lets a bool reader write "return Fail(...)". Functions returning an optional
// use the comma form "return Fail(...), std::nullopt", which sets the error and gives back the
// nullopt.
bool Fail(std::string& error, std::string text) {
  error = std::move(text);
  return false;
}

// Only the keys named, each of them present.
bool Keys(const json& object, std::initializer_list<const char*> keys, const std::string& where, std::string& error) {
  if (!object.is_object()) return Fail(error, where + " is not an object");
  for (const auto& [key, value] : object.items()) {
    bool known = false;
    for (const char* k : keys) known = known || key == k;
    if (!known) return Fail(error, where + " has an unknown key \"" + key + "\"");
  }
  // Callers index the const object with [] straight afterwards, and nlohmann::json leaves that
  // undefined for a missing member, so presence has to be proven here.
  for (const char* k : keys)
    if (!object.contains(k)) return Fail(error, where + " has no \"" + k + "\"");
  return true;
}

// Both bounds are inclusive, and high must not be negative because it is compared as unsigned
// below. On a range error out may already hold the refused number.
bool Integer(const json& value, std::int64_t low, std::int64_t high, const std::string& name, std::int64_t& out,
             std::string& error) {
  // A number written with a fraction part, such as 12.0, is parsed as floating point and refused
  // here.
  if (!value.is_number_integer()) return Fail(error, name + " is not a whole number");
  // Tested before the conversion to a signed type: 18446744073709551615 would otherwise turn into
  // -1 and be judged as that.
  if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(high))
    return Fail(error, name + " is out of range");
  out = value.get<std::int64_t>();
  if (out < low || out > high) return Fail(error, name + " is out of range");
  return true;
}

bool Number(const json& value, double low, double high, const std::string& name, float& out, std::string& error) {
  if (!value.is_number()) return Fail(error, name + " is not a number");
  const double d = value.get<double>();
  // The range is tested in double, before the narrowing to float. Comparisons with NaN are false,
  // so isfinite has its own test.
  if (!std::isfinite(d) || d < low || d > high) return Fail(error, name + " is out of range");
  out = static_cast<float>(d);
  return true;
}

// The length counts bytes, not characters, and an empty text is refused. The allowed function is
// asked about one byte at a time.
bool Text(const json& value, std::size_t maxLength, bool (*allowed)(char), const std::string& name, std::string& out,
          std::string& error) {
  if (!value.is_string()) return Fail(error, name + " is not a text");
  out = value.get<std::string>();
  if (out.empty() || out.size() > maxLength) return Fail(error, name + " has a bad length");
  for (char c : out)
    if (!allowed(c)) return Fail(error, name + " has a character it may not hold");
  return true;
}

bool VersionChar(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-' || c == '+'; }
bool PackChar(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '.' || c == '-' || c == '_'; }
// Bytes from 0x80 up pass, so UTF-8 names are kept; control characters and both path separators do
// not. The cast keeps those high bytes from comparing as negative where char is signed.
bool FileNameChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 0x20 && u != 0x7F && c != '/' && c != '\\';
}
// Lower case only, so a digest has a single accepted spelling.
bool HexChar(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// The position may lie on the canvas edges, since Number includes its bounds. The frame is read in
// 64 bits and narrowed after its range has been checked.
bool ReadLaunch(const json& value, const std::string& where, ReplayFile::Launch& launch, std::string& error) {
  if (!Keys(value, {"release", "frame"}, where, error)) return false;
  const json& release = value["release"];
  if (!release.is_array() || release.size() != 2) return Fail(error, where + " release is not [x, y]");
  if (!Number(release[0], 0.0, ReplayFile::kCanvasWidth, where + " release x", launch.release.x, error) ||
      !Number(release[1], 0.0, ReplayFile::kCanvasHeight, where + " release y", launch.release.y, error))
    return false;
  std::int64_t frame = 0;
  if (!Integer(value["frame"], 0, ReplayFile::kMaxFrame, where + " frame", frame, error)) return false;
  launch.frame = static_cast<std::int32_t>(frame);
  return true;
}

bool ReadClaim(const json& value, ReplayFile::Claim& claim, std::string& error) {
  if (!Keys(value, {"outcome", "time", "stars"}, "the claim", error)) return false;
  const json& outcome = value["outcome"];
  // An outcome that is not a text compares unequal to both words and reaches the refusal, so it
  // needs no type test of its own.
  if (outcome == "win") claim.outcome = ReplayFile::Outcome::Win;
  else if (outcome == "lose") claim.outcome = ReplayFile::Outcome::Lose;
  else return Fail(error, "the claim's outcome is neither \"win\" nor \"lose\"");
  if (!Number(value["time"], 0.0, ReplayFile::kMaxSeconds, "the claim's time", claim.time, error)) return false;
  std::int64_t stars = 0;
  const bool win = claim.outcome == ReplayFile::Outcome::Win;
  // The range depends on the outcome, which must therefore be read first: a win has 1 to 3 stars,
  // a loss exactly 0.
  if (!Integer(value["stars"], win ? 1 : 0, win ? 3 : 0, "the claim's stars", stars, error)) return false;
  claim.stars = static_cast<std::int32_t>(stars);
  return true;
}

}  // namespace

// ReadClaim accepts exactly these two words, so a new outcome needs a change in both places.
const char* ReplayFile::OutcomeName(Outcome outcome) { return outcome == Outcome::Win ? "win" : "lose"; }

// Writes the members in a fixed order without spaces and ends with a newline. The optional ones
// (pack, file, restart) are left out when unset, and Parse takes their absence to mean the same.
std::string ReplayFile::ToText() const {
  using json_text::Float;
  using json_text::String;
  std::string out = "{\"format\":" + std::to_string(format) + ",\"game\":";
  String(out, game);
  out += ",\"level\":{\"number\":" + std::to_string(level);
  // At most one of pack and levelFile may be set, because Parse refuses a level that names both.
  if (pack) {
    out += ",\"pack\":";
    String(out, *pack);
  }
  if (levelFile) {
    out += ",\"file\":";
    String(out, *levelFile);
  }
  out += ",\"sha256\":";
  String(out, levelSha256);
  out += "},\"seed\":" + std::to_string(seed);
  if (restart) out += ",\"restart\":true";
  out += ",\"launches\":[";
  for (std::size_t i = 0; i < launches.size(); ++i) {
    if (i > 0) out += ',';
    out += "{\"release\":";
    json_text::Pair(out, launches[i].release);
    out += ",\"frame\":" + std::to_string(launches[i].frame) + '}';
  }
  out += "],\"claim\":{\"outcome\":\"";
  out += OutcomeName(claim.outcome);
  out += "\",\"time\":";
  Float(out, claim.time);
  out += ",\"stars\":" + std::to_string(claim.stars) + "}}\n";
  return out;
}

std::optional<ReplayFile> ReplayFile::Parse(std::string_view text, std::string& error) {
  // The size is tested before parsing, so an oversized text costs no parsing work.
  if (text.size() > kMaxFileBytes)
    return Fail(error, std::to_string(text.size()) + " bytes, more than " + std::to_string(kMaxFileBytes)), std::nullopt;
  std::string problem;
  const std::optional<json> document = ParseJson(text, problem, kMaxDepth, JsonComments::Refused);
  if (!document) return Fail(error, problem), std::nullopt;
  const json& d = *document;
  ReplayFile r;
  // "restart" may be left out (false): the level entered from level select.
  const bool hasRestart = d.is_object() && d.contains("restart");
  // A document that is not an object has hasRestart false and is refused by Keys as "not an
  // object". Once Keys has passed, the members can be indexed directly.
  if (hasRestart ? !Keys(d, {"format", "game", "level", "seed", "restart", "launches", "claim"}, "the replay", error)
                 : !Keys(d, {"format", "game", "level", "seed", "launches", "claim"}, "the replay", error))
    return std::nullopt;
  if (hasRestart) {
    if (!d["restart"].is_boolean()) return Fail(error, "restart is not true or false"), std::nullopt;
    r.restart = d["restart"].get<bool>();
  }
  std::int64_t value = 0;
  // Read with a wide range first, so a file of another format gets the message naming both
  // versions and not just "out of range".
  if (!Integer(d["format"], 1, std::numeric_limits<std::int32_t>::max(), "format", value, error)) return std::nullopt;
  if (value != kFormatVersion)
    return Fail(error, "format " + std::to_string(value) + " is not the format " + std::to_string(kFormatVersion) +
                           " this game reads"),
           std::nullopt;
  r.format = static_cast<std::int32_t>(value);
  if (!Text(d["game"], kMaxGameVersion, VersionChar, "game", r.game, error)) return std::nullopt;

  const json& level = d["level"];
  // A pack's id or a level file's name, or neither (the game's own levels; every file written before
  // level files were marked).
  const bool hasPack = level.is_object() && level.contains("pack");
  const bool hasFile = level.is_object() && level.contains("file");
  // Tested ahead of Keys, which would otherwise report the file as an unknown key.
  if (hasPack && hasFile) return Fail(error, "level has both a pack and a file"), std::nullopt;
  if (hasPack   ? !Keys(level, {"number", "pack", "sha256"}, "level", error)
      : hasFile ? !Keys(level, {"number", "file", "sha256"}, "level", error)
                : !Keys(level, {"number", "sha256"}, "level", error))
    return std::nullopt;
  if (!Integer(level["number"], 1, kMaxLevel, "level number", value, error)) return std::nullopt;
  r.level = static_cast<std::int32_t>(value);
  if (hasPack) {
    // The optional has to hold a string before Text can write into it.
    r.pack.emplace();
    if (!Text(level["pack"], kMaxPackId, PackChar, "level pack", *r.pack, error)) return std::nullopt;
  }
  if (hasFile) {
    r.levelFile.emplace();
    if (!Text(level["file"], kMaxLevelFileName, FileNameChar, "level file", *r.levelFile, error)) return std::nullopt;
  }
  if (!Text(level["sha256"], 64, HexChar, "level sha256", r.levelSha256, error)) return std::nullopt;
  // Text limits the length to 64 but lets a shorter digest through, so the exact length is tested
  // here.
  if (r.levelSha256.size() != 64) return Fail(error, "level sha256 is not 64 hex digits"), std::nullopt;

  const json& seed = d["seed"];
  // The seed does not go through Integer because it may use the full unsigned 64-bit range, beyond
  // the largest signed value. A negative number is refused before the conversion could wrap it.
  if (!seed.is_number_integer() || (!seed.is_number_unsigned() && seed.get<std::int64_t>() < 0))
    return Fail(error, "seed is not a whole number from 0"), std::nullopt;
  r.seed = seed.get<std::uint64_t>();

  const json& launches = d["launches"];
  if (!launches.is_array() || launches.empty() || launches.size() > kMaxLaunches)
    return Fail(error, "launches is not a list of 1 to " + std::to_string(kMaxLaunches) + " launches"), std::nullopt;
  for (std::size_t i = 0; i < launches.size(); ++i) {
    Launch launch;
    // Launches are counted from 1 in messages: index 0 is reported as "launch 1".
    if (!ReadLaunch(launches[i], "launch " + std::to_string(i + 1), launch, error)) return std::nullopt;
    r.launches.push_back(launch);
  }
  if (!ReadClaim(d["claim"], r.claim, error)) return std::nullopt;
  return r;
}

// Makes a name that the file check in Parse accepts. Forbidden bytes are replaced one for one, so
// "a/b" becomes "a_b" and the length stays the same until the cut.
std::string ReplayFile::LevelFileName(std::string_view name) {
  std::string out;
  for (char c : name) out += FileNameChar(c) ? c : '_';
  if (out.size() > kMaxLevelFileName) {
    // The cut must not split a UTF-8 character. While the first byte to be dropped is a
    // continuation byte (10xxxxxx), the end moves back, so a character straddling the limit goes
    // as a whole.
    std::size_t end = kMaxLevelFileName;
    while (end > 0 && (static_cast<unsigned char>(out[end]) & 0xC0u) == 0x80u) --end;
    out.resize(end);
  }
  // Parse refuses an empty name, so an underscore stands in for it.
  return out.empty() ? std::string("_") : out;
}

std::optional<std::string> ReplayFile::ReadBounded(const std::string& path, std::size_t maxBytes, std::string& error) {
  // Opened before it is looked at, so what is checked is what is read; a FIFO must not block the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return Fail(error, std::string("cannot be opened: ") + std::strerror(errno)), std::nullopt;
  struct stat st {};
  // Stays nullopt in each branch that fails, so the branches share the one close at the end.
  std::optional<std::string> text;
  if (::fstat(fd, &st) != 0) {
    Fail(error, "cannot be read");
  } else if (!S_ISREG(st.st_mode)) {
    Fail(error, "not a regular file");
  } else if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
    Fail(error, std::to_string(st.st_size) + " bytes, more than " + std::to_string(maxBytes));
  } else {
    // With maxBytes 10 the buffer holds 11. A 10-byte file gives 10 and then end of file, and is
    // kept; one that has grown to 11 fills the buffer and is refused.
    std::string bytes(maxBytes + 1, '\0');  // one byte more, to notice a file that grew
    std::size_t got = 0;
    for (;;) {
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // One more than the buffer can hold, a count that reading cannot reach, so it marks the
        // error; it is tested before the size limit below.
        if (n < 0) got = bytes.size() + 1;  // a read error
        break;
      }
      got += static_cast<std::size_t>(n);
      if (got == bytes.size()) break;
    }
    if (got > bytes.size()) Fail(error, "cannot be read");
    else if (got > maxBytes) Fail(error, "more than " + std::to_string(maxBytes) + " bytes");
    else text = bytes.substr(0, got);
  }
  ::close(fd);
  return text;
}

std::optional<ReplayFile> ReplayFile::Read(const std::string& path, std::string& error) {
  const std::optional<std::string> text = ReadBounded(path, kMaxFileBytes, error);
  if (!text) return std::nullopt;
  return Parse(*text, error);
}

// Recognises the names Write gives its temporary files: a dot, the target's name ending in
// kExtension, then a dot and six characters. With the ending ".a1B2c3" the last seven characters
// are split off and the rest must end in the extension.
bool ReplayFile::IsTemporaryName(std::string_view name) {
  constexpr std::size_t kSuffix = 7;  // "." and mkstemp's six letters or digits
  // The shortest match is the leading dot, the extension and the suffix. The length test also
  // keeps the subtraction below from wrapping.
  if (name.size() < 1 + kExtension.size() + kSuffix || name.front() != '.') return false;
  const std::string_view suffix = name.substr(name.size() - kSuffix);
  if (suffix.front() != '.') return false;
  for (char c : suffix.substr(1))
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return name.substr(0, name.size() - kSuffix).ends_with(kExtension);
}

// Builds the whole file under another name first, so a failure before the rename leaves an
// existing replay at this path untouched.
bool ReplayFile::Write(const std::string& path, std::string& error) const {
  const std::string text = ToText();
  const std::filesystem::path target(path);
  // A bare file name has an empty parent path, so the current directory is named explicitly for
  // mkstemp and the later open.
  const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  // Placed in the target's own directory because rename does not work across file systems. mkstemp
  // replaces the six X characters in this string, so temp holds the real name afterwards.
  std::string temp = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return Fail(error, "cannot write in " + dir.string() + ": " + std::strerror(errno));
  bool ok = true;
  for (std::size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write may take just part of the text, so the loop goes on from done. A result of 0 counts
    // as failure, or the loop could spin without progress.
    if (n <= 0) ok = Fail(error, std::string("cannot write the replay: ") + std::strerror(errno));
    else done += static_cast<std::size_t>(n);
  }
  // mkstemp creates the file readable by its owner alone; this opens it for reading to others.
  if (ok && ::fchmod(fd, 0644) != 0) ok = Fail(error, std::string("cannot set its mode: ") + std::strerror(errno));
  // The contents must reach the disk before the rename, or a crash could leave the final name on
  // an incomplete file.
  if (ok && ::fsync(fd) != 0) ok = Fail(error, std::string("cannot flush the replay: ") + std::strerror(errno));
  // The close comes first in the condition so it runs even after a failure, while "&& ok" keeps
  // the earlier error message.
  if (::close(fd) != 0 && ok) ok = Fail(error, std::string("cannot close the replay: ") + std::strerror(errno));
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0)
    ok = Fail(error, std::string("cannot put the replay in place: ") + std::strerror(errno));
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // The rename itself reaches the disk with the directory.
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The replay is already in place here, so a failure to open or flush the directory does not
  // change the result.
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}
