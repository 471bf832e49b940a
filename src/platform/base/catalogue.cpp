/*
 * Turns the bytes of a gettext .mo file into a hash map from English text to translation and
 * answers lookups from it. Load reads the file into memory and hands it to Parse, which checks
 * each table entry against the buffer before it copies strings out. The map is built on the side
 * and moved into place only after the last entry, so a failure leaves the catalogue empty, not
 * half filled.
 */
#include "platform/base/catalogue.h"

#include <cstdint>
#include <fstream>
#include <sstream>

namespace {
constexpr uint32_t kMagic = 0x950412deu;
constexpr std::size_t kMaxBytes = 8u << 20;  // far above any catalogue of this game

// Builds the word low byte first, so the host's byte order and alignment don't matter; `swap` then
// reverses it for a big-endian file. The caller makes sure that four bytes exist at `at`.
uint32_t Word(std::string_view bytes, std::size_t at, bool swap) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  if (swap) v = (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
  return v;
}

bool Fail(std::string* error, const std::string& why) {
  if (error != nullptr) *error = why;
  return false;
}
}  // namespace

bool Catalogue::Load(const std::string& path, std::string* error) {
  entries_.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(error, "cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  const std::string bytes = text.str();
  if (bytes.size() > kMaxBytes) return Fail(error, path + " is too large for a catalogue");
  return Parse(bytes, error);
}

bool Catalogue::Parse(std::string_view bytes, std::string* error) {
  entries_.clear();
  if (bytes.size() < 28) return Fail(error, "too short for a catalogue");
  bool swap = false;
  if (Word(bytes, 0, false) != kMagic) {
    if (Word(bytes, 0, true) != kMagic) return Fail(error, "not a compiled catalogue (.mo)");
    swap = true;
  }
  const uint32_t count = Word(bytes, 8, swap), originals = Word(bytes, 12, swap), translations = Word(bytes, 16, swap);
  auto table = [&](uint32_t base, uint32_t i, std::string_view& out) {
    // Summed in 64 bits because `base` comes from the file: 0xfffffff8 with i = 1 would wrap to 0
    // in 32 bits and pass the check.
    const uint64_t at = static_cast<uint64_t>(base) + 8ull * i;
    if (at + 8 > bytes.size()) return false;
    const uint32_t length = Word(bytes, at, swap), offset = Word(bytes, at + 4, swap);
    if (static_cast<uint64_t>(offset) + length > bytes.size()) return false;
    out = bytes.substr(offset, length);
    return true;
  };
  std::unordered_map<std::string, std::string> read;
  for (uint32_t i = 0; i < count; ++i) {
    std::string_view english, translated;
    if (!table(originals, i, english) || !table(translations, i, translated))
      return Fail(error, "entry " + std::to_string(i) + " lies outside the file");
    if (english.empty()) continue;  // the header
    // A plural entry keeps its singular forms only; a context ("ctx\x04text") is kept as written.
    if (const std::size_t nul = english.find('\0'); nul != std::string_view::npos) english = english.substr(0, nul);
    if (const std::size_t nul = translated.find('\0'); nul != std::string_view::npos) translated = translated.substr(0, nul);
    // An untranslated entry is left out, so Find falls back to the English. Of two entries with
    // the same key, emplace keeps the first.
    if (!translated.empty()) read.emplace(std::string(english), std::string(translated));
  }
  entries_ = std::move(read);
  return true;
}

// The result views the map's own string or the caller's text, so it lasts no longer than the next
// Load or Parse, or than the storage behind `english`.
std::string_view Catalogue::Find(std::string_view english) const {
  if (entries_.empty()) return english;
  const auto it = entries_.find(std::string(english));
  return it != entries_.end() ? std::string_view(it->second) : english;
}
