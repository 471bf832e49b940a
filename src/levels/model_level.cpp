/*
 * Turns a level map in the editor's JSON format into a LevelData model, or into one error line.
 * Text passes size, format and JSON checks; Read then takes the frame, the map's properties, the
 * tilesets and the layers in that order, because tile objects are looked up in the tilesets. A
 * helper that meets a bad value throws through Fail, InScope adds the layer and object on the way
 * up, and ReadLevel turns the result into text. Warnings are collected and stop nothing. The Load
 * functions also make the model the session's current level; the Read functions leave that alone.
 */
#include "levels/model_level.h"

#include "round/game_session.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdint>
#include <fstream>
#include <system_error>
#include <filesystem>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "levels/kind_palette.h"
#include "platform/base/log.h"
#include "platform/store/bounded_file.h"
#include "platform/store/crypto.h"
#include "platform/store/json_reader.h"
#include "round/constants.h"

using nlohmann::json;

namespace {

// Thrown inside the reader only; ReadLevel turns it into the error line. `scope` says where in the
// editor the problem lies ("layer 'objects', object 12 'crystal'"), `key` what inside it.
struct LevelFormatError {
  std::string key;
  std::string problem;
  std::string scope;
};

// Leaves the scope empty: Fail does not know which layer or object is being read, and the
// innermost InScope around the call fills it in. Outside any InScope, as for the map's properties,
// it stays empty.
[[noreturn]] void Fail(std::string key, std::string problem) {
  throw LevelFormatError{std::move(key), std::move(problem), {}};
}

// Builds the dotted path used in error lines: an empty `where` stands for the map itself, so ""
// and "layers" give "layers", while "layers[1]" and "name" give "layers[1].name". InScope later
// cuts this prefix off, so both must use the same form.
std::string Join(const std::string& where, std::string_view key) {
  return where.empty() ? std::string(key) : where + "." + std::string(key);
}

std::string At(const std::string& where, std::size_t index) { return where + "[" + std::to_string(index) + "]"; }

// Only A to Z are folded, byte by byte, so UTF-8 text passes through intact and the result does
// not depend on the locale.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Text from the file in JSON quotes, escaped so that the error stays one line.
std::string Quoted(std::string_view text) {
  return json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace);
}

// A name from the file as the editor shows it, in single quotes, escaped to stay on one line.
std::string Named(std::string_view text) {
  const std::string quoted = Quoted(text);
  return "'" + quoted.substr(1, quoted.size() - 2) + "'";
}

// Steps from one text to the other (insertions, deletions, changes), for "did you mean".
std::size_t EditDistance(std::string_view a, std::string_view b) {
  // Keeps one row of the usual distance table. row[j] holds the steps from the part of `a` read so
  // far to the first j letters of `b`; from "cristal" to "crystal" the last cell ends at 1.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // The old row[j] is saved before it is overwritten: it is the diagonal neighbour of the next
      // column.
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The closest of `names` to `text`, when it is close enough to be a slip of the keyboard.
std::string Closest(std::string_view text, const std::vector<std::string_view>& names) {
  std::string best;
  // The largest distance accepted is 2, or a third of the text when that is more: 7 letters allow
  // 2, 12 letters allow 4. The + 1 goes with the strict comparison below, which also lets the
  // earliest name win a tie.
  std::size_t bestDistance = std::max<std::size_t>(2, text.size() / 3) + 1;
  for (std::string_view name : names) {
    const std::size_t d = EditDistance(text, name);
    if (d < bestDistance) {
      bestDistance = d;
      best = std::string(name);
    }
  }
  return best;
}

std::string SuggestOne(std::string_view text, const std::vector<std::string_view>& names) {
  const std::string closest = Closest(text, names);
  if (!closest.empty()) return "did you mean " + Named(closest) + "?";
  std::string all;
  for (std::string_view name : names) all += (all.empty() ? "" : ", ") + std::string(name);
  return "use one of " + all;
}

[[noreturn]] void WrongType(const json& value, const std::string& key, const char* expected) {
  Fail(key, std::string("expected ") + expected + ", found " + value.type_name());
}

// AsObject, AsArray and AsString return a reference into the document without copying, so the
// document has to stay alive and unchanged for as long as the result is used.
const json& AsObject(const json& value, const std::string& key) {
  if (!value.is_object()) WrongType(value, key, "an object");
  return value;
}

const json& AsArray(const json& value, const std::string& key) {
  if (!value.is_array()) WrongType(value, key, "an array");
  return value;
}

const std::string& AsString(const json& value, const std::string& key) {
  if (!value.is_string()) WrongType(value, key, "a string");
  return value.get_ref<const std::string&>();
}

float AsFloat(const json& value, const std::string& key) {
  if (!value.is_number()) WrongType(value, key, "a number");
  // Taken as a double first, so the range can be tested before narrowing; the negated <= also
  // refuses NaN, for which the comparison is false.
  double d = value.get<double>();
  // A double beyond the float range has no float value (the cast would be undefined).
  if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) {
    Fail(key, "number " + value.dump() + " does not fit a 32-bit float");
  }
  return static_cast<float>(d);
}

// A key of an object that must be there.
const json& Field(const json& object, std::string_view name, const std::string& where) {
  auto it = object.find(name);
  if (it == object.end()) Fail(Join(where, name), "required key missing");
  return *it;
}

// Null means the key is absent. A key present with the JSON value null comes back as a valid
// pointer to that null, so callers still test the type.
const json* OptionalField(const json& object, std::string_view name) {
  auto it = object.find(name);
  return it == object.end() ? nullptr : &*it;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Decimal integer text with an optional sign and surrounding blanks; must fit 32 bits.
std::int32_t ParseInt(std::string_view text, const std::string& key) {
  std::string_view digits = Trim(text);
  // One plus sign is dropped because from_chars does not take it: "+5" reads as 5. "+-5" keeps its
  // plus and so fails as not a decimal integer, rather than passing as -5.
  if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-') digits.remove_prefix(1);
  std::int32_t value = 0;
  // from_chars stops at the first character it cannot use, so `end` is compared with the text's
  // end: "12px" parses 12 and is still refused. Empty or blank text fails through ec.
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec == std::errc::result_out_of_range) Fail(key, Quoted(text) + " does not fit a 32-bit integer");
  if (ec != std::errc() || end != digits.data() + digits.size()) Fail(key, Quoted(text) + " is not a decimal integer");
  return value;
}

// Decimal number text ('.' as the decimal point, optional exponent); must be a finite 32-bit float.
float ParseFloat(std::string_view text, const std::string& key) {
  std::string_view digits = Trim(text);
  if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-') digits.remove_prefix(1);
  float value = 0.0f;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec == std::errc::result_out_of_range) Fail(key, Quoted(text) + " does not fit a 32-bit float");
  // from_chars also accepts "inf" and "nan", which isfinite turns away; "1e3" passes and gives
  // 1000.
  if (ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value)) {
    Fail(key, Quoted(text) + " is not a decimal number");
  }
  return value;
}

// Calls `use(lowerName, property, where)` for each element of a "properties" array.
template <typename Use>
void ForEachProperty(const json& properties, const std::string& where, Use use) {
  AsArray(properties, where);
  // Elements are taken in file order with their names in lower case, so "Bounce" matches "bounce".
  // Callers ignore names they do not know, and when a name comes twice the later value overwrites
  // the earlier one.
  for (std::size_t i = 0; i < properties.size(); ++i) {
    std::string at = At(where, i);
    const json& property = AsObject(properties[i], at);
    std::string name = Lower(AsString(Field(property, "name", at), Join(at, "name")));
    // Errors in the value name the property too: properties[2]("milestone").value.
    use(name, property, at + "(" + Quoted(name) + ")");
  }
}

// The property's declared "type": absent means text, as older files have it.
std::string DeclaredType(const json& property, const std::string& where) {
  const json* type = OptionalField(property, "type");
  return type == nullptr ? std::string("string") : AsString(*type, Join(where, "type"));
}

[[noreturn]] void Contradicts(const json& value, const std::string& type, const std::string& key) {
  Fail(key, "declared " + type + ", found " + (value.is_number() ? value.dump() : std::string(value.type_name())));
}

// The shortest text that reads back as the same float, for error lines.
std::string Shown(float value) {
  char buffer[32];
  // Six digits are tried first, and nine are enough to tell any two floats apart, so the loop ends
  // with text that reads back: 0.1f prints as "0.1", while 16777216 needs eight digits.
  for (int digits = 6; digits <= 9; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(buffer, nullptr) == value) break;
  }
  return buffer;
}

// A value as the file has it, for error lines.
std::string Raw(const json& value) {
  return value.is_string() ? Quoted(value.get_ref<const std::string&>()) : value.dump();
}

std::int32_t InRange(std::int32_t value, std::int32_t lo, std::int32_t hi, const std::string& key) {
  if (value < lo || value > hi) {
    Fail(key, std::to_string(value) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
  }
  return value;
}

float InRange(float value, float lo, float hi, const std::string& key, const char* unit, const json* raw = nullptr) {
  // The negated test also refuses NaN. With `raw` the message quotes the number as the file has
  // it, since the float may already be rounded.
  if (!(value >= lo && value <= hi)) {
    Fail(key, (raw != nullptr ? Raw(*raw) : Shown(value)) + " is outside " + Shown(lo) + ".." + Shown(hi) + unit);
  }
  return value;
}

// A whole-number property: "int" with a JSON integer, or "string" (or no type) with decimal text.
std::int32_t PropertyInt(const json& property, const std::string& where) {
  const std::string type = DeclaredType(property, where);
  const std::string key = Join(where, "value");
  const json& value = Field(property, "value", where);
  if (type == "int") {
    // A JSON number with a decimal point is not an integer here even if it is whole: 5.0 under
    // "int" is refused, 5 is taken.
    if (!value.is_number_integer()) Contradicts(value, type, key);
    // The parser keeps non-negative integers as unsigned 64-bit and negative ones as signed. Each
    // is compared in its own type, because a huge unsigned value read as signed could turn
    // negative and slip past the check. 3000000000 fails here, before the narrowing cast.
    if (value.is_number_unsigned() ? value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT32_MAX)
                                   : (value.get<std::int64_t>() < INT32_MIN || value.get<std::int64_t>() > INT32_MAX)) {
      Fail(key, value.dump() + " does not fit a 32-bit integer");
    }
    return static_cast<std::int32_t>(value.get<std::int64_t>());
  }
  if (type == "string") {
    if (!value.is_string()) Contradicts(value, type, key);
    return ParseInt(value.get_ref<const std::string&>(), key);
  }
  Fail(Join(where, "type"), Quoted(type) + " does not hold a whole number; use int or string");
}

// A number property: "float" or "int" with a JSON number, or "string" (or no type) with decimal text.
float PropertyFloat(const json& property, const std::string& where) {
  const std::string type = DeclaredType(property, where);
  const std::string key = Join(where, "value");
  const json& value = Field(property, "value", where);
  if (type == "float" || type == "int") {
    // A "float" may hold a whole number without a point, such as 2; an "int" may not hold 2.5,
    // although the result is a float in both cases.
    if (!(type == "float" ? value.is_number() : value.is_number_integer())) Contradicts(value, type, key);
    return AsFloat(value, key);
  }
  if (type == "string") {
    if (!value.is_string()) Contradicts(value, type, key);
    return ParseFloat(value.get_ref<const std::string&>(), key);
  }
  Fail(Join(where, "type"), Quoted(type) + " does not hold a number; use float, int or string");
}

// Map pixels have their origin at the top-left corner with y down; the world has it at the centre
// of the frame with y up. For 360 x 640 px the halves are 180 and 320.
constexpr float kHalfWidth = static_cast<float>(Constants::SCREEN_WIDTH_BY_PIXEL / 2);
constexpr float kHalfHeight = static_cast<float>(Constants::SCREEN_HEIGHT_BY_PIXEL / 2);
constexpr float kHeight = static_cast<float>(Constants::SCREEN_HEIGHT_BY_PIXEL);
constexpr float kPixel = Constants::FACTOR_PIXEL_TO_METER;

float Bounded(const json& object, std::string_view name, const std::string& where, float lo, float hi, const char* unit) {
  const json& value = Field(object, name, where);
  return InRange(AsFloat(value, Join(where, name)), lo, hi, Join(where, name), unit, &value);
}

float Coordinate(const json& object, std::string_view name, const std::string& where) {
  return Bounded(object, name, where, -ModelLevel::kMaxCoordinate, ModelLevel::kMaxCoordinate, " px");
}

float Extent(const json& object, std::string_view name, const std::string& where) {
  return Bounded(object, name, where, 0.0f, ModelLevel::kMaxSize, " px");
}

std::int32_t PathNumber(std::int32_t value, const std::string& key) {
  return InRange(value, 0, ModelLevel::kMaxPathNumber, key);
}

// A tileset of the map: the game's palette (by file name) or one embedded in the map.
struct Tileset {
  // The map-wide number of the tileset's tile 0: a tile's own id is its gid less this.
  std::int64_t firstGid = 0;
  // Points into the JSON document, which must outlive the tileset.
  const json* tiles = nullptr;  // embedded tiles; null for the palette file
  std::string where;
  Vec2 anchor;  // where in its box a tile object's x, y lies, as fractions of width and height (y down)
};

// A tile object's anchor by the tileset's "objectalignment"; the editor's default is bottom-left.
Vec2 Anchor(const std::string& alignment, const std::string& key) {
  // Fractions are measured from the box's top-left corner with y down, so bottom-left is {0, 1}: a
  // 32 px high box with y = 200 has its top edge at 200 - 1 * 32 = 168.
  static const std::pair<const char*, Vec2> kAnchors[] = {
      {"unspecified", {0, 1}}, {"topleft", {0, 0}},  {"top", {0.5f, 0}},        {"topright", {1, 0}},
      {"left", {0, 0.5f}},     {"center", {0.5f, 0.5f}}, {"right", {1, 0.5f}}, {"bottomleft", {0, 1}},
      {"bottom", {0.5f, 1}},   {"bottomright", {1, 1}},
  };
  for (const auto& [name, anchor] : kAnchors) {
    if (alignment == name) return anchor;
  }
  Fail(key, Quoted(alignment) + " is no object alignment");
}

// State of one run of Read, handed down by reference. The tilesets are filled before the first
// layer, the object count runs on across layers, and the scope is changed only by InScope.
struct Context {
  std::vector<Tileset> tilesets;
  std::size_t objects = 0;  // placed objects read so far
  std::vector<std::string>* warnings = nullptr;
  std::string scope;  // the layer and object being read, as the editor names them
};

void Warn(Context& context, const std::string& key, const std::string& problem) {
  if (context.warnings == nullptr) return;
  std::string line = context.scope;
  if (!key.empty()) line += (line.empty() ? "" : ": ") + key;
  context.warnings->push_back(line + ": " + problem);
}

// Runs `read` with errors placed in `scope`: keys below `where` are shown from there on.
template <typename Read>
auto InScope(Context& context, const std::string& scope, const std::string& where, Read read) {
  // Scopes nest: a layer's is set first and an object's replaces it while that object is read. The
  // outer text is put back on both ways out, so a later warning does not name an object already
  // left. `read` has to return a value.
  const std::string outer = context.scope;
  context.scope = scope;
  try {
    auto result = read();
    context.scope = outer;
    return result;
  } catch (LevelFormatError& e) {
    context.scope = outer;
    // The innermost scope wins: once an object has named itself, the layer around it passes the
    // error on unchanged.
    if (e.scope.empty()) {
      e.scope = scope;
      // The scope already says where the object is, so its path is cut from the key:
      // "layers[1].objects[3].gid" under "layers[1].objects[3]" becomes "gid", and a key equal to
      // the path becomes empty.
      if (e.key == where) e.key.clear();
      else if (e.key.rfind(where + ".", 0) == 0) e.key = e.key.substr(where.size() + 1);
    }
    throw;
  }
}

std::string FileStem(std::string_view path) {
  // With no slash find_last_of gives npos, and npos + 1 is 0, so the whole text is the name. The
  // cut is at the first dot: "art/crystal.png" gives "crystal", "a.b.png" gives "a".
  std::string_view name = path.substr(path.find_last_of("/\\") + 1);
  return std::string(name.substr(0, name.find('.')));
}

std::vector<std::string_view> PaletteNames(bool withBall) {
  std::vector<std::string_view> names;
  for (const PaletteKind& kind : PaletteKinds())
    if (withBall || kind.name != "ball") names.push_back(kind.name);
  return names;
}

bool IsPaletteKind(std::string_view name) {
  for (const PaletteKind& kind : PaletteKinds())
    if (kind.name == name) return true;
  return false;
}

// Lower case, since callers fold the text before asking. AddWaypoint has a branch for each of
// these and PathKindList spells them out, so a new kind has to be added in all three places.
constexpr std::string_view kPathKinds[] = {"line", "line-fixed", "circle"};

bool IsPathKind(std::string_view name) {
  return std::find(std::begin(kPathKinds), std::end(kPathKinds), name) != std::end(kPathKinds);
}

std::vector<Tileset> ReadTilesets(const json& map) {
  std::vector<Tileset> out;
  const json* tilesets = OptionalField(map, "tilesets");
  if (tilesets == nullptr) return out;
  AsArray(*tilesets, "tilesets");
  for (std::size_t i = 0; i < tilesets->size(); ++i) {
    std::string where = At("tilesets", i);
    const json& entry = AsObject((*tilesets)[i], where);
    Tileset tileset;
    tileset.where = where;
    const json& first = Field(entry, "firstgid", where);
    if (!first.is_number_integer()) WrongType(first, Join(where, "firstgid"), "an integer");
    tileset.firstGid = first.get<std::int64_t>();
    // An external tileset is recognised by file name alone, whatever its folder or extension. The
    // file is not opened here: the tiles come from the built-in table through PaletteKindAt, which
    // is why `tiles` stays null.
    if (const json* source = OptionalField(entry, "source")) {
      const std::string& path = AsString(*source, Join(where, "source"));
      if (FileStem(path) != kPaletteTileset) {
        Fail(Join(where, "source"), "the external tileset " + Named(path) + " is not read: tile objects come from the game's palette " +
                                        Named(std::string(kPaletteTileset) + ".tsj") +
                                        " or from a tileset embedded in the map (Tiled: Embed Tileset)");
      }
      tileset.anchor = {0, 0};  // the palette places tiles like rectangles
    } else {
      const json* tiles = OptionalField(entry, "tiles");
      if (tiles == nullptr) {
        const json* name = OptionalField(entry, "name");
        Fail(where, "the tileset " + (name != nullptr && name->is_string() ? Named(name->get<std::string>()) + " " : std::string()) +
                        "has no tiles of its own (a tile sheet): the game reads tile objects from the palette " +
                        Named(std::string(kPaletteTileset) + ".tsj") + " or from an embedded image collection");
      }
      tileset.tiles = &AsArray(*tiles, Join(where, "tiles"));
      const json* alignment = OptionalField(entry, "objectalignment");
      tileset.anchor = Anchor(alignment ? AsString(*alignment, Join(where, "objectalignment")) : "unspecified",
                              Join(where, "objectalignment"));
    }
    out.push_back(tileset);
  }
  return out;
}

// The kind of a tile object: its tile's in the palette, or the type (or image name) of an embedded tile.
std::string TileKind(Context& context, const json& gidValue, const std::string& key, Vec2& anchor) {
  if (!gidValue.is_number_integer() || gidValue.get<std::int64_t>() < 0 ||
      gidValue.get<std::int64_t>() > static_cast<std::int64_t>(UINT32_MAX)) {
    Fail(key, gidValue.dump() + " is not a tile number");
  }
  // The top four bits are the editor's flips; the object's box is what the game reads.
  if ((gidValue.get<std::int64_t>() & 0xF0000000) != 0) {
    Warn(context, "", "the tile is flipped, which the game does not show (it never mirrors an object): "
                      "unflip it and turn it with its rotation instead");
  }
  // Masks the flips away: 2147483650 is 0x80000002, tile 2 with one flip bit set.
  const std::int64_t gid = gidValue.get<std::int64_t>() & 0x0FFFFFFF;
  const Tileset* owner = nullptr;
  for (const Tileset& tileset : context.tilesets) {
    // The owner is the tileset with the highest first number not above the gid, whatever their
    // order in the file. With tilesets starting at 1 and 19, gid 18 is id 17 of the first and gid
    // 20 is id 1 of the second.
    if (tileset.firstGid <= gid && (owner == nullptr || tileset.firstGid > owner->firstGid)) owner = &tileset;
  }
  if (owner == nullptr) Fail(key, std::to_string(gid) + " belongs to no tileset of the map: place the object again from the palette");
  const std::int64_t id = gid - owner->firstGid;
  anchor = owner->anchor;
  if (owner->tiles == nullptr) {
    const PaletteKind* kind = PaletteKindAt(id);
    if (kind == nullptr) Fail(key, std::to_string(gid) + " is no tile of the palette: place the object again from the palette");
    return std::string(kind->name);
  }
  // Tiles are found by their "id", not by position, because an image collection may have gaps in
  // its ids. An entry without a usable id is passed over.
  for (const json& tile : *owner->tiles) {
    if (!tile.is_object()) continue;
    auto tileId = tile.find("id");
    if (tileId == tile.end() || !tileId->is_number_integer() || tileId->get<std::int64_t>() != id) continue;
    // A non-empty "type" goes before "class", and both before the image name; a tile with image
    // "art/Crystal.png" and no type is a "crystal".
    for (const char* name : {"type", "class"}) {
      auto type = tile.find(name);
      if (type != tile.end() && type->is_string() && !type->get_ref<const std::string&>().empty()) {
        return Lower(type->get_ref<const std::string&>());
      }
    }
    auto image = tile.find("image");
    if (image != tile.end() && image->is_string()) return Lower(FileStem(image->get_ref<const std::string&>()));
  }
  Fail(key, std::to_string(gid) + " names no tile of " + owner->where + ": place the object again from the palette");
}

// How the editor names an object: "object 12 'crystal'" (its id, and its name when it has one).
std::string ObjectScope(const std::string& layerScope, const json& object, std::size_t index, const char* what = "object") {
  // Called before the value is known to be an object, so each part is optional. Without an integer
  // id the position counted from 1 is used: the first one reads "object #1 (no id)".
  std::string scope = layerScope + ", " + what;
  const json* id = object.is_object() ? OptionalField(object, "id") : nullptr;
  if (id != nullptr && id->is_number_integer()) scope += " " + std::to_string(id->get<std::int64_t>());
  else scope += " #" + std::to_string(index + 1) + " (no id)";
  const json* name = object.is_object() ? OptionalField(object, "name") : nullptr;
  if (name != nullptr && name->is_string() && !name->get_ref<const std::string&>().empty()) {
    scope += " " + Named(name->get_ref<const std::string&>());
  }
  return scope;
}

// Ball is for the first object of the ball layer and requires the kind "ball"; Placed is for
// objects of the other object layers and forbids it.
enum class Placement { Ball, Placed };

// Settles the kind first, from the tile when there is a gid and from the name otherwise, then
// checks that the kind may stand in this layer, and last converts the box to a centre and size in
// world units. `where` is only for error keys.
ObjectData AddObject(const json& value, const std::string& where, Context& context, Placement placement,
                     const std::string& layerName) {
  const json& object = AsObject(value, where);
  // A template instance leaves unchanged fields to the template's own file, so what is written
  // here would not be enough to place it.
  if (OptionalField(object, "template") != nullptr) {
    Fail(Join(where, "template"), "object templates are not read; detach the object in the editor");
  }
  ObjectData data;
  const json* gid = OptionalField(object, "gid");
  if (const json* id = OptionalField(object, "id"); id != nullptr && id->is_number_integer()) {
    // An id outside 32 bits is clamped, not refused: 3000000000 becomes 2147483647.
    data.objectId = static_cast<std::int32_t>(std::clamp<std::int64_t>(id->get<std::int64_t>(), INT32_MIN, INT32_MAX));
  }
  if (const json* name = OptionalField(object, "name"); name != nullptr && name->is_string()) data.name = name->get<std::string>();
  data.layerName = layerName;
  Vec2 anchor;  // a rectangle's x, y is its top-left corner
  if (gid == nullptr) {
    // A path drawn in the wrong layer reads as a kind named "1": say what it is.
    const json* type = OptionalField(object, "type");
    const bool pathType = type != nullptr && type->is_string() && IsPathKind(Lower(type->get_ref<const std::string&>()));
    if (placement == Placement::Placed && (pathType || OptionalField(object, "polyline") != nullptr)) {
      Fail("", "this is a path: paths belong in the layer named 'waypoint' (is the layer " + Named(layerName) +
                   " a renamed 'waypoint'?)");
    }
    const std::string& name = AsString(Field(object, "name", where), Join(where, "name"));
    if (name.empty()) {
      Fail("name", "the object has no name and no tile: name it after its kind (for example 'crystal') or place a "
                   "tile from the palette " + Named(std::string(kPaletteTileset)));
    }
    data.objectType = Lower(name);
  } else {
    data.objectType = TileKind(context, *gid, Join(where, "gid"), anchor);
  }
  if (placement == Placement::Ball && data.objectType != "ball") {
    Fail("", "the ball layer's first object is " + Named(data.objectType) +
                 ": the layer named 'ball' holds the ball (kind 'ball') first; move " + Named(data.objectType) +
                 " to another layer");
  }
  if (placement == Placement::Placed) {
    if (data.objectType == "ball") {
      Fail("", "the ball belongs in the layer named 'ball', not in " + Named(layerName) +
                   ": move it there, or name this layer 'ball' if it is the ball's");
    }
    if (!IsPaletteKind(data.objectType)) {
      Fail(gid == nullptr ? "name" : "gid", "kind " + Named(data.objectType) + " is not in the palette: " +
                                                SuggestOne(data.objectType, PaletteNames(false)));
    }
  }
  float x = Coordinate(object, "x", where);
  float y = Coordinate(object, "y", where);
  float w = Extent(object, "width", where);
  float h = Extent(object, "height", where);
  float r = Bounded(object, "rotation", where, -ModelLevel::kMaxRotation, ModelLevel::kMaxRotation, " degrees");
  // The file turns clockwise and the world counter-clockwise, so 90 becomes -90.
  data.rotation = -r;
  // Where the editor shows the object: its box's top-left corner before turning.
  data.filePosition = {x - anchor.x * w, y - anchor.y * h};
  if (const json* properties = OptionalField(object, "properties")) {
    ForEachProperty(*properties, Join(where, "properties"), [&](const std::string& name, const json& p, const std::string& at) {
      if (name == "waypoint") data.waypointIndex = PathNumber(PropertyInt(p, at), Join(at, "value"));
    });
  }
  // The editor rotates the box about its anchor (a rectangle's top-left corner); the centre lies
  // half a diagonal away from that corner.
  float x0 = x - kHalfWidth;
  // Flips y and moves the origin to the centre: with a height of 640, y = 0 gives 320 and y = 640
  // gives -320.
  float y0 = (kHeight - y) - kHalfHeight;
  float cx = 0.0f;
  float cy = 0.0f;
  if (anchor == Vec2{}) {
    float d = std::sqrt(w * w + h * h) * 0.5f;
    // For a 32 x 32 box d is about 22.6 and the angle to the centre is -45 degrees, so the centre
    // is 16 right and 16 down. Turned by r = 90 the angle is -135: 16 left and 16 down. A box of
    // zero size gives d = 0, and the centre is the corner.
    float a = (-r) * mathf::kDeg2Rad - std::atan2(h, w);
    cx = x0 + d * std::cos(a);
    cy = y0 + d * std::sin(a);
  } else {
    // Offset of the centre from the anchor, y up, turned clockwise by r.
    const float ox = (0.5f - anchor.x) * w;
    // With a bottom-left anchor {0, 1} and a 32 x 32 box both offsets are 16: unturned, the centre
    // is 16 right and 16 up. With r = 90, c is 0 and sn is -1, which gives 16 right and 16 down.
    const float oy = (anchor.y - 0.5f) * h;
    const float c = std::cos(-r * mathf::kDeg2Rad);
    const float sn = std::sin(-r * mathf::kDeg2Rad);
    cx = x0 + c * ox - sn * oy;
    cy = y0 + sn * ox + c * oy;
  }
  data.position = {cx * kPixel, cy * kPixel};
  data.size = {w * kPixel, h * kPixel};
  return data;
}

LayerData AddLayer(const json& layer, const std::string& lowerName, const std::string& where, Context& context,
                   const std::string& layerScope, const std::string& layerName) {
  LayerData data;
  data.layerType = lowerName;
  std::string at = Join(where, "objects");
  const json& objects = AsArray(Field(layer, "objects", where), at);
  // Added up over the layers read by AddLayer and checked before the reserve, so the limit is on
  // the whole map and a huge list is refused before memory is set aside for it. Neither the ball
  // nor the paths count.
  context.objects += objects.size();
  if (context.objects > ModelLevel::kMaxObjects) {
    Fail(at, std::to_string(context.objects) + " placed objects so far, more than " +
                 std::to_string(ModelLevel::kMaxObjects));
  }
  data.objects.reserve(objects.size());
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const std::string objectWhere = At(at, i);
    data.objects.push_back(InScope(context, ObjectScope(layerScope, objects[i], i), objectWhere, [&] {
      return AddObject(objects[i], objectWhere, context, Placement::Placed, layerName);
    }));
  }
  return data;
}

float PathTime(const json& property, const std::string& where) {
  const std::string key = Join(where, "value");
  // Only the size is limited: zero passes, and a negative time keeps its sign.
  const float time = PropertyFloat(property, where);
  // Shorter times than this would move paths by more than a whole pass per physics step.
  if (time != 0.0f && !(std::fabs(time) >= ModelLevel::kMinPathSeconds && std::fabs(time) <= ModelLevel::kMaxPathSeconds)) {
    Fail(key, Raw(Field(property, "value", where)) + " is neither 0 nor within " + Shown(ModelLevel::kMinPathSeconds) +
                  ".." + Shown(ModelLevel::kMaxPathSeconds) + " s in size");
  }
  return time;
}

std::string PathKindList() { return "line, line-fixed or circle"; }

WaypointData AddWaypoint(const json& value, const std::string& where) {
  const json& object = AsObject(value, where);
  WaypointData data;
  // Tiled 1.8 saves the kind as "type", later versions as "class".
  const json* type = OptionalField(object, "type");
  const json* kindClass = OptionalField(object, "class");
  // An empty "type" gives way to "class" when that is present. If there is none, the empty text
  // goes on and gets its own message below.
  if ((type == nullptr || (type->is_string() && type->get_ref<const std::string&>().empty())) && kindClass != nullptr) type = kindClass;
  if (type == nullptr) Fail("type", "required key missing: set the path's Type to " + PathKindList());
  data.Type = Lower(AsString(*type, Join(where, "type")));
  if (data.Type.empty()) Fail("type", "the path has no type: set its Type (Class in newer Tiled) to " + PathKindList());
  if (!IsPathKind(data.Type)) {
    std::vector<std::string_view> kinds(std::begin(kPathKinds), std::end(kPathKinds));
    Fail("type", "type " + Named(data.Type) + " is not a path kind: " + SuggestOne(data.Type, kinds));
  }
  std::string nameKey = Join(where, "name");
  const std::string& name = AsString(Field(object, "name", where), nameKey);
  if (Trim(name).empty()) Fail("name", "the path has no number: name it with its number (1, 2, ...), which objects give in their 'waypoint' property");
  data.Index = PathNumber(ParseInt(name, nameKey), nameKey);
  // Unlike on placed objects, "properties" has to be present, though neither of the two names
  // does; a missing one leaves the model's default.
  ForEachProperty(Field(object, "properties", where), Join(where, "properties"),
                  [&](const std::string& name, const json& p, const std::string& at) {
                    if (name == "time") data.duration = PathTime(p, at);
                    if (name == "waypoint") data.linkWaypointIndex = PathNumber(PropertyInt(p, at), Join(at, "value"));
                  });
  if (data.Type == "line" || data.Type == "line-fixed") {
    float x = Coordinate(object, "x", where);
    float y = Coordinate(object, "y", where);
    std::string polyKey = Join(where, "polyline");
    const json* line = OptionalField(object, "polyline");
    if (line == nullptr) Fail(polyKey, "required key missing: draw a " + data.Type + " path as a polyline of two points");
    const json& polyline = AsArray(*line, polyKey);
    if (polyline.size() < 2) Fail(polyKey, "a line needs two points, found " + std::to_string(polyline.size()));
    // The object's own x, y is the start and the second point is an offset from it. The first
    // point is not read, and points past the second are ignored.
    std::string endKey = At(polyKey, 1);
    const json& end = AsObject(polyline[1], endKey);
    float px = Coordinate(end, "x", endKey);
    float py = Coordinate(end, "y", endKey);
    float x0 = x - kHalfWidth;
    float y0 = (kHeight - y) - kHalfHeight;
    float x1 = x0 + px;
    // The offset's y points down, so it is subtracted: from x0 = 0, y0 = 0 a point (0, -100) ends
    // 100 px above the start.
    float y1 = y0 - py;
    data.position = {x0 * kPixel, y0 * kPixel};
    data.target = {x1 * kPixel, y1 * kPixel};
  } else if (data.Type == "circle") {
    float x = Coordinate(object, "x", where);
    float y = Coordinate(object, "y", where);
    float w = Extent(object, "width", where);
    float h = Extent(object, "height", where);
    float cx = (x - kHalfWidth) + w * 0.5f;
    // x, y is the box's top-left corner, so the centre is half a width right and half a height
    // down. For x = 100, y = 200 and 80 x 40 px it is (-40, 100) from the frame's centre.
    float cy = ((kHeight - y) - kHalfHeight) - h * 0.5f;
    data.position = {cx * kPixel, cy * kPixel};
    // For a circle `target` carries the width and height; for a line it is the end point. Whoever
    // uses it has to look at Type first.
    data.target = {w * kPixel, h * kPixel};
  }
  return data;
}

std::vector<WaypointData> AddWaypointLayer(const json& layer, const std::string& where, Context& context,
                                           const std::string& layerScope) {
  std::string at = Join(where, "objects");
  const json& objects = AsArray(Field(layer, "objects", where), at);
  if (objects.size() > ModelLevel::kMaxPaths) {
    Fail(at, std::to_string(objects.size()) + " paths, more than " + std::to_string(ModelLevel::kMaxPaths));
  }
  std::vector<WaypointData> waypoints;
  waypoints.reserve(objects.size());
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const std::string objectWhere = At(at, i);
    waypoints.push_back(InScope(context, ObjectScope(layerScope, objects[i], i, "path object"), objectWhere,
                                [&] { return AddWaypoint(objects[i], objectWhere); }));
  }
  return waypoints;
}

float Milestone(float value, const std::string& key) {
  return InRange(value, 0.0f, ModelLevel::kMaxMilestone, key, " s");
}

// "milestone": text "three,two", or the editor's class value {"three": a, "two": b} whose omitted
// members are 0 (the editor leaves out members at their default).
std::array<float, 2> ReadMilestones(const json& property, const std::string& at) {
  const std::string key = Join(at, "value");
  const std::string type = DeclaredType(property, at);
  const json& value = Field(property, "value", at);
  if (type == "class") {
    if (!value.is_object()) Contradicts(value, type, key);
    std::array<float, 2> out{};
    const char* members[2] = {"three", "two"};
    for (int i = 0; i < 2; ++i) {
      if (const json* member = OptionalField(value, members[i])) out[i] = Milestone(AsFloat(*member, Join(key, members[i])), Join(key, members[i]));
    }
    return out;
  }
  if (type != "string") Fail(Join(at, "type"), Quoted(type) + " does not hold milestones; use string or class");
  if (!value.is_string()) Contradicts(value, type, key);
  const std::string& text = value.get_ref<const std::string&>();
  std::size_t comma = text.find(',');
  if (comma == std::string::npos) {
    Fail(key, "milestone " + Quoted(text) + " needs two comma-separated numbers");
  }
  // For "30, 60" the first piece is "30" and the second " 60"; ParseFloat trims the blank, so the
  // result is {30, 60}. An empty piece, as in "30,", is refused there.
  std::string_view rest = std::string_view(text).substr(comma + 1);
  std::string_view second = rest.substr(0, rest.find(','));  // pieces past the second are ignored
  return {Milestone(ParseFloat(std::string_view(text).substr(0, comma), key), key), Milestone(ParseFloat(second, key), key)};
}

void ReadMapProperties(const json& map, LevelData& level) {
  // The "properties" array itself is required, but a missing bounce, crystal or milestone is no
  // error and leaves 0 in the level.
  ForEachProperty(Field(map, "properties", ""), "properties", [&](const std::string& name, const json& p, const std::string& at) {
    std::string key = Join(at, "value");
    if (name == "bounce") {
      level.maxBounce = InRange(PropertyInt(p, at), 0, ModelLevel::kMaxBounce, key);
    } else if (name == "crystal") {
      level.minCrystal = InRange(PropertyInt(p, at), 0, ModelLevel::kMaxCrystal, key);
    } else if (name == "milestone") {
      level.milestones = ReadMilestones(p, at);
    }
  });
}

// The map as a whole: a level is a finite 360 x 640 px frame.
void CheckMapFrame(const json& map) {
  if (const json* infinite = OptionalField(map, "infinite"); infinite != nullptr && infinite->is_boolean() && infinite->get<bool>()) {
    Fail("infinite", "the map is infinite: a level is one 360 x 640 px frame; untick Infinite in the map's properties");
  }
  const json* width = OptionalField(map, "width");
  const json* height = OptionalField(map, "height");
  const json* tileWidth = OptionalField(map, "tilewidth");
  const json* tileHeight = OptionalField(map, "tileheight");
  for (const json* v : {width, height, tileWidth, tileHeight})
    if (v == nullptr || !v->is_number_integer()) return;  // hand-written files may leave the grid out
  const std::int64_t w = width->get<std::int64_t>(), h = height->get<std::int64_t>();
  const std::int64_t tw = tileWidth->get<std::int64_t>(), th = tileHeight->get<std::int64_t>();
  // A damaged file may hold any integers: a product that does not fit is no 360 x 640 frame either.
  std::int64_t pw = 0, ph = 0;
  // The builtins return true when the product does not fit 64 bits, and then pw and ph are not
  // shown. Since || stops at the first overflow, ph may be left at 0.
  const bool overflow = __builtin_mul_overflow(w, tw, &pw) || __builtin_mul_overflow(h, th, &ph);
  // Only the products count, not the grid: 45 x 80 tiles of 8 px and 90 x 160 tiles of 4 px both
  // give 360 x 640.
  if (overflow || pw != Constants::SCREEN_WIDTH_BY_PIXEL || ph != Constants::SCREEN_HEIGHT_BY_PIXEL) {
    const std::string pixels = overflow ? "too many px" : std::to_string(pw) + " x " + std::to_string(ph) + " px";
    Fail("width", "the map is " + std::to_string(w) + " x " + std::to_string(h) + " tiles of " + std::to_string(tw) + " x " +
                      std::to_string(th) + " px (" + pixels +
                      "): a level is 360 x 640 px, 45 x 80 tiles of 8 px; resize the map (Map > Resize Map)");
  }
}

// A layer the game does not read, said with what it does read.
[[noreturn]] void UnreadLayer(const json& layer, const std::string& type) {
  if (type == "tilelayer") {
    std::string format = "CSV";
    if (const json* encoding = OptionalField(layer, "encoding"); encoding != nullptr && encoding->is_string()) {
      format = encoding->get<std::string>() == "base64" ? "Base64" : encoding->get<std::string>();
    }
    if (const json* compression = OptionalField(layer, "compression");
        compression != nullptr && compression->is_string() && !compression->get_ref<const std::string&>().empty()) {
      format += " compressed with " + compression->get<std::string>();
    }
    Fail("", "a tile layer (" + format + ") is not read, in any format: the game reads object layers; place kinds "
             "as tile objects (Insert Tile, T) in an object layer, or delete the layer");
  }
  if (type == "group") Fail("", "a group layer is not read: ungroup its layers (Layer > Ungroup Layers)");
  if (type == "imagelayer") Fail("", "an image layer is read only as the first layer (the background, never read); move it to the bottom");
  Fail("type", Named(type) + " layers are not read: the game reads object layers");
}

// Walks the map once; the first error ends it by throwing. A missing ball layer can be reported
// only after the last layer, and the names gathered on the way are listed then.
LevelData Read(const json& document, std::int32_t levelOrder, std::vector<std::string>& warnings) {
  const json& map = AsObject(document, "document");
  LevelData level;
  level.levelOrder = levelOrder;
  CheckMapFrame(map);
  ReadMapProperties(map, level);
  Context context;
  context.warnings = &warnings;
  // Has to come before the layers: TileKind searches these, and they keep pointers into `map`.
  context.tilesets = ReadTilesets(map);
  const json& layers = AsArray(Field(map, "layers", ""), "layers");
  bool ballSeen = false;
  std::vector<std::string> names;
  // The first layer is the editor's background and is never read.
  for (std::size_t i = 1; i < layers.size(); ++i) {
    std::string where = At("layers", i);
    const json& layer = AsObject(layers[i], where);
    const std::string& layerName = AsString(Field(layer, "name", where), Join(where, "name"));
    std::string name = Lower(layerName);
    names.push_back(layerName);
    const std::string scope = "layer " + Named(layerName);
    InScope(context, scope, where, [&] {
      const json* type = OptionalField(layer, "type");
      // A layer without a "type" is taken as an object layer. UnreadLayer throws, so a layer of
      // another declared type does not reach the code below.
      if (type != nullptr && type->is_string() && type->get_ref<const std::string&>() != "objectgroup") {
        UnreadLayer(layer, type->get<std::string>());
      }
      if (name == "ball") {
        std::string at = Join(where, "objects");
        const json& objects = AsArray(Field(layer, "objects", where), at);
        if (objects.empty()) Fail(at, "the ball layer holds no object: place the ball (kind 'ball') in it");
        if (ballSeen) Warn(context, "", "a second layer named 'ball': only the last one places the ball; delete the other");
        if (objects.size() > 1) {
          Warn(context, "", std::to_string(objects.size()) + " objects: the first places the ball and the others are not read; "
                            "a level has one ball, delete the others");
        }
        // A nested scope, so an error names the object and not just the layer. A later ball layer
        // overwrites ballData.
        level.ballData = InScope(context, ObjectScope(scope, objects[0], 0), At(at, 0), [&] {
          return AddObject(objects[0], At(at, 0), context, Placement::Ball, layerName);
        });
        ballSeen = true;
      } else if (name == "waypoint") {
        level.waypoints = AddWaypointLayer(layer, where, context, scope);
      } else {
        level.layers.push_back(AddLayer(layer, name, where, context, scope, layerName));
      }
      // InScope stores and returns what this gives back, so a value is needed; it is not used.
      return 0;
    });
  }
  if (!ballSeen) {
    std::string listed;
    for (const std::string& n : names) listed += (listed.empty() ? "" : ", ") + Named(n);
    std::vector<std::string_view> views(names.begin(), names.end());
    // Four letters allow two slips, so a layer named "bal" or "balls" is offered for renaming.
    const std::string closest = Closest("ball", views);
    Fail("layers", "no layer named \"ball\": the ball's layer must be named 'ball'" +
                       (closest.empty() ? std::string() : " (rename " + Named(closest) + "?)") +
                       (listed.empty() ? std::string("; the map has no layer past the first") : "; the layers read are " + listed));
  }
  return level;
}

std::string LevelName(std::string_view source, std::int32_t levelOrder) {
  return source.empty() ? std::string(Constants::PATH_LEVELS) + std::to_string(levelOrder) : std::string(source);
}

std::string ErrorLine(std::string_view source, std::int32_t levelOrder, const std::string& key,
                      const std::string& problem, const std::string& scope = {}) {
  // Puts the parts in the order scope, key, problem and leaves out an empty scope or key, as in:
  // layer 'objects', object 12 'crystal': gid: 0 belongs to no tileset.
  std::string where = scope;
  if (!key.empty()) where += (where.empty() ? "" : ": ") + key;
  return "Level " + Quoted(LevelName(source, levelOrder)) + " refused: " + where + ": " + problem;
}

// The editor's other map format, said before the JSON reader sees it.
bool LooksLikeXml(std::string_view text) {
  // Skips a byte order mark and blanks first. JSON cannot begin with '<', so no valid level is
  // taken for XML.
  std::size_t i = 0;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
  return i < text.size() && text[i] == '<';
}

}  // namespace

std::optional<json> ModelLevel::ParseBounded(std::string_view text, std::string& problem) {
  return ParseJson(text, problem, kMaxNesting, JsonComments::Refused);
}

std::shared_ptr<const LevelData> ModelLevel::ReadLevel(const json& document, std::int32_t levelOrder,
                                                       std::string_view source, std::string& error) {
  // Only LevelFormatError is caught; another exception would pass through. `error` is written on
  // failure alone, so callers test the returned pointer.
  try {
    std::vector<std::string> warnings;
    LevelData level = Read(document, levelOrder, warnings);
    for (const std::string& warning : warnings)
      level.warnings.push_back("Level " + Quoted(LevelName(source, levelOrder)) + ": " + warning);
    return std::make_shared<const LevelData>(std::move(level));
  } catch (const LevelFormatError& e) {
    error = ErrorLine(source, levelOrder, e.key, e.problem, e.scope);
  }
  return nullptr;
}

std::shared_ptr<const LevelData> ModelLevel::ReadLevelText(std::string_view text, std::int32_t levelOrder,
                                                           std::string_view source, std::string& error) {
  std::string problem;
  if (text.size() > kMaxFileBytes) {
    error = ErrorLine(source, levelOrder, "document",
                      std::to_string(text.size()) + " bytes, more than " + std::to_string(kMaxFileBytes));
    return nullptr;
  }
  if (LooksLikeXml(text)) {
    error = ErrorLine(source, levelOrder, "document",
                      "this is a TMX (XML) map: the game reads the editor's JSON map format; save the map as "
                      "JSON (File > Save As..., type JSON map files (*.json))");
    return nullptr;
  }
  std::optional<json> document = ParseBounded(text, problem);
  if (!document) {
    error = ErrorLine(source, levelOrder, "document", problem);
    return nullptr;
  }
  std::shared_ptr<const LevelData> level = ReadLevel(*document, levelOrder, source, error);
  if (level == nullptr) return nullptr;
  // The model names the very bytes it was read from: a replay of it says which level it played.
  auto named = std::make_shared<LevelData>(*level);
  // The sum is over the text as given, so even a change of spacing changes it. It goes on a copy
  // because ReadLevel returns a const model.
  named->sha256 = Crypto::Sha256Hex(text);
  return named;
}

bool ModelLevel::LoadLevel(const json& document, std::int32_t levelOrder, std::string_view source) {
  std::string error;
  std::shared_ptr<const LevelData> level = ReadLevel(document, levelOrder, source, error);
  if (!level) {
    Log::Error(error);
    return false;
  }
  for (const std::string& warning : level->warnings) Log::Warning(warning);
  // Reached only after a successful reading, so a refused level leaves the current one in place.
  // The old model lives on while someone else holds a pointer to it.
  CurrentLevel() = std::move(level);
  return true;
}

bool ModelLevel::LoadLevelText(std::string_view text, std::int32_t levelOrder, std::string_view source) {
  std::string error;
  std::shared_ptr<const LevelData> level = ReadLevelText(text, levelOrder, source, error);
  if (!level) {
    Log::Error(error);
    return false;
  }
  for (const std::string& warning : level->warnings) Log::Warning(warning);
  CurrentLevel() = std::move(level);
  return true;
}

// Returns the slot itself, not a copy: the Load functions assign through it. It belongs to the
// current game session, so the level changes with the session.
std::shared_ptr<const LevelData>& ModelLevel::CurrentLevel() { return GameSession::Current().currentLevel; }

std::optional<WaypointData> ModelLevel::GetWaypointByIndex(std::int32_t index) {
  const std::shared_ptr<const LevelData>& current = CurrentLevel();
  if (!current) return std::nullopt;
  // The reader does not require unique numbers; the first match in file order is returned, as a
  // copy that stays valid when the level is replaced.
  for (const WaypointData& waypoint : current->waypoints) {
    if (waypoint.Index == index) return waypoint;
  }
  return std::nullopt;
}

std::optional<std::string> ModelLevel::ReadFileBounded(const std::string& path, std::string& problem) {
  return ReadBoundedFile(path, kMaxFileBytes, problem);
}

bool ModelLevel::LoadLevelFile(const std::string& path, std::int32_t levelOrder, std::string_view source) {
  std::shared_ptr<const LevelData> level = ReadLevelFile(path, levelOrder, source);
  // ReadLevelFile has already logged the error or the warnings, so nothing is logged here.
  if (!level) return false;
  CurrentLevel() = std::move(level);
  return true;
}

std::shared_ptr<const LevelData> ModelLevel::ReadLevelFile(const std::string& path, std::int32_t levelOrder,
                                                           std::string_view source) {
  const std::string name = source.empty() ? path : std::string(source);
  std::string problem;
  std::optional<std::string> text = ReadFileBounded(path, problem);
  if (!text) {
    Log::Error(ErrorLine(name, levelOrder, "document", problem));
    return nullptr;
  }
  std::string error;
  std::shared_ptr<const LevelData> level = ReadLevelText(*text, levelOrder, name, error);
  if (!level) {
    Log::Error(error);
    return nullptr;
  }
  for (const std::string& warning : level->warnings) Log::Warning(warning);
  return level;
}
