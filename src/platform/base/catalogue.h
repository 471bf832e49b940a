#pragma once
// One compiled message catalogue (a gettext .mo file, as msgfmt writes it): the translation of each
// English text. Read by the game itself so that the language can change while it runs and on a
// system with no locales generated, without touching the process's locale.
#include <string>
#include <string_view>
#include <unordered_map>

class Catalogue {
 public:
  /// Reads a .mo file; false (with the reason in `error`) and an empty catalogue when it is missing
  /// or malformed.
  bool Load(const std::string& path, std::string* error = nullptr);
  /// Reads .mo bytes already in memory.
  bool Parse(std::string_view bytes, std::string* error = nullptr);

  /// The translation of `english`, or `english` itself when the catalogue has none.
  std::string_view Find(std::string_view english) const;
  bool Has(std::string_view english) const { return entries_.count(std::string(english)) != 0; }
  std::size_t Size() const { return entries_.size(); }
  /// Every English text with its translation (for checks over a whole catalogue).
  const std::unordered_map<std::string, std::string>& Entries() const { return entries_; }

 private:
  std::unordered_map<std::string, std::string> entries_;
};
