#include "levels/model_level.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "play/constants.h"

using nlohmann::json;

namespace {

// Thrown inside the reader only; ReadLevel turns it into the error line.
struct LevelFormatError {
  std::string key;
  std::string problem;
};

struct TooDeep {};

[[noreturn]] void Fail(std::string key, std::string problem) {
  throw LevelFormatError{std::move(key), std::move(problem)};
}

std::string Join(const std::string& where, std::string_view key) {
  return where.empty() ? std::string(key) : where + "." + std::string(key);
}

std::string At(const std::string& where, std::size_t index) { return where + "[" + std::to_string(index) + "]"; }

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

[[noreturn]] void WrongType(const json& value, const std::string& key, const char* expected) {
  Fail(key, std::string("expected ") + expected + ", found " + value.type_name());
}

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
  if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-') digits.remove_prefix(1);
  std::int32_t value = 0;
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
  if (ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value)) {
    Fail(key, Quoted(text) + " is not a decimal number");
  }
  return value;
}

// Calls `use(lowerName, property, where)` for each element of a "properties" array.
template <typename Use>
void ForEachProperty(const json& properties, const std::string& where, Use use) {
  AsArray(properties, where);
  for (std::size_t i = 0; i < properties.size(); ++i) {
    std::string at = At(where, i);
    const json& property = AsObject(properties[i], at);
    std::string name = Lower(AsString(Field(property, "name", at), Join(at, "name")));
    // Errors in the value name the property too: properties[2]("milestone").value.
    use(name, property, at + "(" + Quoted(name) + ")");
  }
}

// The property's "value", which must be text.
const std::string& PropertyValue(const json& property, const std::string& where) {
  return AsString(Field(property, "value", where), Join(where, "value"));
}

constexpr float kHalfWidth = static_cast<float>(Constants::SCREEN_WIDTH_BY_PIXEL / 2);
constexpr float kHalfHeight = static_cast<float>(Constants::SCREEN_HEIGHT_BY_PIXEL / 2);
constexpr float kHeight = static_cast<float>(Constants::SCREEN_HEIGHT_BY_PIXEL);
constexpr float kPixel = Constants::FACTOR_PIXEL_TO_METER;

float Number(const json& object, std::string_view name, const std::string& where) {
  return AsFloat(Field(object, name, where), Join(where, name));
}

ObjectData AddObject(const json& value, const std::string& where) {
  const json& object = AsObject(value, where);
  ObjectData data;
  data.objectType = Lower(AsString(Field(object, "name", where), Join(where, "name")));
  float x = Number(object, "x", where);
  float y = Number(object, "y", where);
  float w = Number(object, "width", where);
  float h = Number(object, "height", where);
  float r = Number(object, "rotation", where);
  data.rotation = -r;
  if (const json* properties = OptionalField(object, "properties")) {
    ForEachProperty(*properties, Join(where, "properties"), [&](const std::string& name, const json& p, const std::string& at) {
      if (name == "waypoint") data.waypointIndex = ParseInt(PropertyValue(p, at), Join(at, "value"));
    });
  }
  // The editor rotates the box about its top-left corner; the centre lies half a diagonal away.
  float x0 = x - kHalfWidth;
  float y0 = (kHeight - y) - kHalfHeight;
  float d = std::sqrt(w * w + h * h) * 0.5f;
  float a = (-r) * mathf::kDeg2Rad - std::atan2(h, w);
  float cx = x0 + d * std::cos(a);
  float cy = y0 + d * std::sin(a);
  data.position = {cx * kPixel, cy * kPixel};
  data.size = {w * kPixel, h * kPixel};
  return data;
}

LayerData AddLayer(const json& layer, const std::string& lowerName, const std::string& where) {
  LayerData data;
  data.layerType = lowerName;
  std::string at = Join(where, "objects");
  const json& objects = AsArray(Field(layer, "objects", where), at);
  data.objects.reserve(objects.size());
  for (std::size_t i = 0; i < objects.size(); ++i) data.objects.push_back(AddObject(objects[i], At(at, i)));
  return data;
}

WaypointData AddWaypoint(const json& value, const std::string& where) {
  const json& object = AsObject(value, where);
  WaypointData data;
  data.Type = Lower(AsString(Field(object, "type", where), Join(where, "type")));
  std::string nameKey = Join(where, "name");
  data.Index = ParseInt(AsString(Field(object, "name", where), nameKey), nameKey);
  ForEachProperty(Field(object, "properties", where), Join(where, "properties"),
                  [&](const std::string& name, const json& p, const std::string& at) {
                    if (name == "time") data.duration = ParseFloat(PropertyValue(p, at), Join(at, "value"));
                    if (name == "waypoint") data.linkWaypointIndex = ParseInt(PropertyValue(p, at), Join(at, "value"));
                  });
  if (data.Type == "line" || data.Type == "line-fixed") {
    float x = Number(object, "x", where);
    float y = Number(object, "y", where);
    std::string polyKey = Join(where, "polyline");
    const json& polyline = AsArray(Field(object, "polyline", where), polyKey);
    if (polyline.size() < 2) Fail(polyKey, "a line needs two points, found " + std::to_string(polyline.size()));
    std::string endKey = At(polyKey, 1);
    const json& end = AsObject(polyline[1], endKey);
    float px = Number(end, "x", endKey);
    float py = Number(end, "y", endKey);
    float x0 = x - kHalfWidth;
    float y0 = (kHeight - y) - kHalfHeight;
    float x1 = x0 + px;
    float y1 = y0 - py;
    data.position = {x0 * kPixel, y0 * kPixel};
    data.target = {x1 * kPixel, y1 * kPixel};
  } else if (data.Type == "circle") {
    float x = Number(object, "x", where);
    float y = Number(object, "y", where);
    float w = Number(object, "width", where);
    float h = Number(object, "height", where);
    float cx = (x - kHalfWidth) + w * 0.5f;
    float cy = ((kHeight - y) - kHalfHeight) - h * 0.5f;
    data.position = {cx * kPixel, cy * kPixel};
    data.target = {w * kPixel, h * kPixel};
  }
  return data;
}

std::vector<WaypointData> AddWaypointLayer(const json& layer, const std::string& where) {
  std::string at = Join(where, "objects");
  const json& objects = AsArray(Field(layer, "objects", where), at);
  std::vector<WaypointData> waypoints;
  waypoints.reserve(objects.size());
  for (std::size_t i = 0; i < objects.size(); ++i) waypoints.push_back(AddWaypoint(objects[i], At(at, i)));
  return waypoints;
}

void ReadMapProperties(const json& map, LevelData& level) {
  ForEachProperty(Field(map, "properties", ""), "properties", [&](const std::string& name, const json& p, const std::string& at) {
    std::string key = Join(at, "value");
    if (name == "bounce") {
      level.maxBounce = ParseInt(PropertyValue(p, at), key);
    } else if (name == "crystal") {
      level.minCrystal = ParseInt(PropertyValue(p, at), key);
    } else if (name == "milestone") {
      const std::string& text = PropertyValue(p, at);
      std::size_t comma = text.find(',');
      if (comma == std::string::npos) {
        Fail(key, "milestone " + Quoted(text) + " needs two comma-separated numbers");
      }
      std::string_view rest = std::string_view(text).substr(comma + 1);
      std::string_view second = rest.substr(0, rest.find(','));  // pieces past the second are ignored
      level.milestones = {ParseFloat(std::string_view(text).substr(0, comma), key), ParseFloat(second, key)};
    }
  });
}

LevelData Read(const json& document, std::int32_t levelOrder) {
  const json& map = AsObject(document, "document");
  LevelData level;
  level.levelOrder = levelOrder;
  ReadMapProperties(map, level);
  const json& layers = AsArray(Field(map, "layers", ""), "layers");
  bool ballSeen = false;
  // The first layer is the editor's background and is never read.
  for (std::size_t i = 1; i < layers.size(); ++i) {
    std::string where = At("layers", i);
    const json& layer = AsObject(layers[i], where);
    std::string name = Lower(AsString(Field(layer, "name", where), Join(where, "name")));
    if (name == "ball") {
      std::string at = Join(where, "objects");
      const json& objects = AsArray(Field(layer, "objects", where), at);
      if (objects.empty()) Fail(at, "the ball layer holds no object");
      level.ballData = AddObject(objects[0], At(at, 0));
      ballSeen = true;
    } else if (name == "waypoint") {
      level.waypoints = AddWaypointLayer(layer, where);
    } else {
      level.layers.push_back(AddLayer(layer, name, where));
    }
  }
  if (!ballSeen) Fail("layers", "no layer named \"ball\"");
  return level;
}

std::string LevelName(std::string_view source, std::int32_t levelOrder) {
  return source.empty() ? std::string(Constants::PATH_LEVELS) + std::to_string(levelOrder) : std::string(source);
}

std::string ErrorLine(std::string_view source, std::int32_t levelOrder, const std::string& key,
                      const std::string& problem) {
  return "Level \"" + LevelName(source, levelOrder) + "\" refused: " + key + ": " + problem;
}

}  // namespace

std::optional<json> ModelLevel::ParseBounded(std::string_view text, std::string& problem) {
  // The parser reports the depth of each value; a container opened too deep stops the parse at once.
  json::parser_callback_t guard = [](int depth, json::parse_event_t event, json&) {
    if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
        depth >= kMaxNesting) {
      throw TooDeep{};
    }
    return true;
  };
  try {
    return json::parse(text.begin(), text.end(), guard);
  } catch (const TooDeep&) {
    problem = "nesting deeper than " + std::to_string(kMaxNesting) + " levels";
  } catch (const json::exception& e) {
    std::string what = e.what();
    // Drop the library's "[json.exception.parse_error.101] " tag.
    std::size_t tag = what.find("] ");
    problem = "invalid JSON: " + (tag != std::string::npos ? what.substr(tag + 2) : what);
  }
  return std::nullopt;
}

std::shared_ptr<const LevelData> ModelLevel::ReadLevel(const json& document, std::int32_t levelOrder,
                                                       std::string_view source, std::string& error) {
  try {
    return std::make_shared<const LevelData>(Read(document, levelOrder));
  } catch (const LevelFormatError& e) {
    error = ErrorLine(source, levelOrder, e.key, e.problem);
  }
  return nullptr;
}

std::shared_ptr<const LevelData> ModelLevel::ReadLevelText(std::string_view text, std::int32_t levelOrder,
                                                           std::string_view source, std::string& error) {
  std::string problem;
  std::optional<json> document = ParseBounded(text, problem);
  if (!document) {
    error = ErrorLine(source, levelOrder, "document", problem);
    return nullptr;
  }
  return ReadLevel(*document, levelOrder, source, error);
}

bool ModelLevel::LoadLevel(const json& document, std::int32_t levelOrder, std::string_view source) {
  std::string error;
  std::shared_ptr<const LevelData> level = ReadLevel(document, levelOrder, source, error);
  if (!level) {
    Log::Error(error);
    return false;
  }
  CurrentLevel = std::move(level);
  return true;
}

bool ModelLevel::LoadLevelText(std::string_view text, std::int32_t levelOrder, std::string_view source) {
  std::string error;
  std::shared_ptr<const LevelData> level = ReadLevelText(text, levelOrder, source, error);
  if (!level) {
    Log::Error(error);
    return false;
  }
  CurrentLevel = std::move(level);
  return true;
}

std::optional<WaypointData> ModelLevel::GetWaypointByIndex(std::int32_t index) {
  if (!CurrentLevel) return std::nullopt;
  for (const WaypointData& waypoint : CurrentLevel->waypoints) {
    if (waypoint.Index == index) return waypoint;
  }
  return std::nullopt;
}
