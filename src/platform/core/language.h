#pragma once
// The language the player reads: the world's one catalogue, changed while the game runs. English, as
// the texts are written, needs no catalogue. Every text a label shows is looked up here as it is drawn;
// a text put together from parts looks up its parts (Tr) before it joins them.
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/base/catalogue.h"
#include "platform/core/world.h"

class Language : public WorldSystem {
 public:
  explicit Language(World&) {}

  /// Switches to the language `code` ("" for English) from `<localeDir>/<code>/LC_MESSAGES/zorblux.mo`.
  /// A missing or broken catalogue gets one log line and leaves English; false then.
  bool Use(const std::string& code, const std::string& localeDir);
  /// The language in use ("" for English).
  const std::string& Code() const { return code_; }

  /// `english` in the language in use (itself when there is no translation).
  std::string_view Translate(std::string_view english) const { return catalogue_.Find(english); }
  /// Whether the language in use has its own wording of `english`.
  bool Has(std::string_view english) const { return catalogue_.Has(english); }
  const Catalogue& Messages() const { return catalogue_; }

  /// The catalogue file of a language in `localeDir`.
  static std::string CatalogueFile(const std::string& localeDir, const std::string& code);

 private:
  std::string code_;
  Catalogue catalogue_;
};

/// `english` in the current world's language (itself with no world or no language chosen).
std::string Tr(std::string_view english);
/// `pattern` in the current world's language with "{0}", "{1}"... replaced by `args`, in the order the
/// translation puts them.
std::string TrFormat(std::string_view pattern, std::initializer_list<std::string> args);
/// `pattern` with its holes filled and nothing looked up: the English of a line that is also logged.
std::string FillHoles(std::string_view pattern, std::initializer_list<std::string> args);
/// Whether the current world's language has its own wording of `english`.
bool HasTranslation(std::string_view english);
