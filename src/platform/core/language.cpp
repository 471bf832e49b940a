/*
 * Switches the game's text catalogue and turns English text into the language in use. Use loads a
 * new catalogue aside and installs it only when it is complete. The free functions look up the
 * current world's Language on each call and fall back to the English they were given. TrFormat
 * translates the pattern before it fills the holes, so its arguments are not looked up.
 */
#include "platform/core/language.h"

#include "platform/base/log.h"
#include "platform/core/world.h"

std::string Language::CatalogueFile(const std::string& localeDir, const std::string& code) {
  return localeDir + "/" + code + "/LC_MESSAGES/zorblux.mo";
}

bool Language::Use(const std::string& code, const std::string& localeDir) {
  if (code.empty()) {
    code_.clear();
    catalogue_ = Catalogue();
    return true;
  }
  // A code is a folder name of its own, never a path.
  if (code.find_first_of("/\\") != std::string::npos || code.front() == '.') {
    Log::Error("Language \"" + code + "\" is not a language code; English is used");
    // The empty code clears the name and the catalogue together, so a failed switch also drops the
    // language used before.
    Use("", localeDir);
    return false;
  }
  Catalogue loaded;
  std::string error;
  if (!loaded.Load(CatalogueFile(localeDir, code), &error)) {
    Log::Error("Language \"" + code + "\" cannot be used (" + error + "); English is used");
    Use("", localeDir);
    return false;
  }
  code_ = code;
  catalogue_ = std::move(loaded);
  Log::Debug("Language: " + code_ + " (" + std::to_string(catalogue_.Size()) + " texts)");
  return true;
}

namespace {
const Language* Current() {
  return World::HasCurrent() ? World::Current().FindSystem<Language>() : nullptr;
}
}  // namespace

std::string Tr(std::string_view english) {
  const Language* language = Current();
  // A copy, so the result outlives a later Use that replaces the catalogue.
  return std::string(language != nullptr ? language->Translate(english) : english);
}

bool HasTranslation(std::string_view english) {
  const Language* language = Current();
  return language != nullptr && language->Has(english);
}

std::string TrFormat(std::string_view pattern, std::initializer_list<std::string> args) {
  return FillHoles(Tr(pattern), args);
}

std::string FillHoles(std::string_view pattern, std::initializer_list<std::string> args) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const std::size_t close = pattern[i] == '{' ? pattern.find('}', i) : std::string::npos;
    // One or two digits fit: "{12}" closes 3 places on and passes, while "{}" and "{123}" are
    // copied as they stand.
    if (close != std::string::npos && close > i + 1 && close - i <= 3) {
      const std::string digits(pattern.substr(i + 1, close - i - 1));
      if (digits.find_first_not_of("0123456789") == std::string::npos) {
        const std::size_t n = static_cast<std::size_t>(std::stoul(digits));
        if (n < args.size()) {
          out += *(args.begin() + n);
          // The loop's own step then passes the brace, so inserted text is not scanned for holes.
          i = close;
          continue;
        }
      }
    }
    out += pattern[i];
  }
  return out;
}
