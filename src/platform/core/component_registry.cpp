/*
 * Builds components by name from a shared factory table and copies JSON values into their fields
 * with type and range checks. A reader serves one component: each Read looks up its key, notes it
 * as used, and writes the target only if the whole value is valid. The first problem is kept as
 * the error text and later ones are dropped. CheckAllUsed must come after the last Read, because
 * it reports the keys that none of them asked for. The JSON is held by reference and must outlive
 * the reader.
 */
#include "platform/core/component_registry.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace {
// Built on first use, so registrations made during static initialization find a constructed map
// whatever the order of the source files. The transparent comparator allows look-ups by
// string_view without building a string.
std::map<std::string, ComponentRegistry::Factory, std::less<>>& Factories() {
  static std::map<std::string, ComponentRegistry::Factory, std::less<>> factories;
  return factories;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

// Registering a name again replaces its earlier factory.
void ComponentRegistry::Add(const std::string& name, Factory factory) { Factories()[name] = std::move(factory); }

Component* ComponentRegistry::Create(std::string_view name, GameObject& object) {
  auto it = Factories().find(name);
  return it == Factories().end() ? nullptr : it->second(object);
}

bool ComponentRegistry::Has(std::string_view name) { return Factories().count(name) != 0; }

FieldReader::FieldReader(const nlohmann::json& fields, GameObject& templateRoot, GameObject& self, std::string context)
    : fields_(fields), root_(templateRoot), self_(self), context_(std::move(context)) {}

const nlohmann::json* FieldReader::Find(std::string_view key) {
  auto it = fields_.find(key);
  if (it == fields_.end()) return nullptr;
  // Marked before the value is checked, so a mistyped field is reported for its type and not also
  // as unknown.
  used_.emplace(key);
  return &*it;
}

const nlohmann::json* FieldReader::Raw(std::string_view key) { return Find(key); }

void FieldReader::Fail(std::string_view key, std::string_view problem) {
  if (!error_.empty()) return;
  error_ = context_ + " field \"" + std::string(key) + "\": " + std::string(problem);
}

void FieldReader::CheckAllUsed() {
  for (const auto& [key, value] : fields_.items())
    if (used_.find(key) == used_.end()) Fail(key, "unknown field");
}

// Leaves the target alone on failure. The range is tested as a double because a value such as 1e39
// is finite there but does not fit a float.
bool FieldReader::ReadFloat(const nlohmann::json& v, float& out) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}

void FieldReader::Read(std::string_view key, bool& out) {
  if (const auto* v = Find(key)) {
    if (v->is_boolean()) out = v->get<bool>();
    else Fail(key, "not a boolean");
  }
}

void FieldReader::Read(std::string_view key, int& out) {
  if (const auto* v = Find(key)) {
    // A number written as 3.0 is stored as floating point and is refused here, even though its
    // value is whole.
    if (v->is_number_integer()) {
      const int64_t n = v->get<int64_t>();
      // Unsigned values are tested first: 18446744073709551615 read as int64_t becomes -1, which
      // would pass the signed range test below.
      if (v->is_number_unsigned() && v->get<uint64_t>() > uint64_t(std::numeric_limits<int>::max()))
        Fail(key, "out of range");
      else if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        Fail(key, "out of range");
      else
        out = static_cast<int>(n);
    } else {
      Fail(key, "not an integer");
    }
  }
}

void FieldReader::Read(std::string_view key, float& out) {
  if (const auto* v = Find(key))
    if (!ReadFloat(*v, out)) Fail(key, "not a finite number");
}

void FieldReader::Read(std::string_view key, std::string& out) {
  if (const auto* v = Find(key)) {
    if (v->is_string()) out = v->get<std::string>();
    else Fail(key, "not a string");
  }
}

void FieldReader::Read(std::string_view key, Vec2& out) {
  if (const auto* v = Find(key)) {
    Vec2 r;
    if (v->is_array() && v->size() == 2 && ReadFloat((*v)[0], r.x) && ReadFloat((*v)[1], r.y)) out = r;
    else Fail(key, "not [x, y]");
  }
}

void FieldReader::Read(std::string_view key, Vec3& out) {
  if (const auto* v = Find(key)) {
    Vec3 r;
    // The size test stands before the indexing, so a short array is never read past its end. With
    // two elements, z keeps the default of a new Vec3 and not the value the target had.
    bool ok = v->is_array() && (v->size() == 2 || v->size() == 3) && ReadFloat((*v)[0], r.x) && ReadFloat((*v)[1], r.y);
    if (ok && v->size() == 3) ok = ReadFloat((*v)[2], r.z);
    if (ok) out = r;
    else Fail(key, "not [x, y] or [x, y, z]");
  }
}

namespace {
bool ParseColor(const nlohmann::json& v, Color& out) {
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    float ch[4] = {1, 1, 1, 1};
    // Each pass reads two digits: "#ff8000" gives 1, 128/255 (about 0.502) and 0, while alpha
    // keeps its default of 1. The length test above guarantees that both digits exist.
    for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
      int hi = HexDigit(s[1 + 2 * i]), lo = HexDigit(s[2 + 2 * i]);
      if (hi < 0 || lo < 0) return false;
      ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
  }
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return false;
  float ch[4] = {1, 1, 1, 1};
  // Array channels are taken as they are, without scaling by 255 or clamping, so [1, 0.5, 0] is
  // the array form of an orange and values above 1 pass through.
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number()) return false;
    ch[i] = v[i].get<float>();
    if (!std::isfinite(ch[i])) return false;
  }
  out = {ch[0], ch[1], ch[2], ch[3]};
  return true;
}
}  // namespace

void FieldReader::Read(std::string_view key, Color& out) {
  if (const auto* v = Find(key))
    if (!ParseColor(*v, out)) Fail(key, "not a colour ([r, g, b(, a)] or \"#rrggbb(aa)\")");
}

void FieldReader::Read(std::string_view key, std::vector<float>& out) {
  if (const auto* v = Find(key)) {
    if (!v->is_array()) return Fail(key, "not an array of numbers");
    // Filled aside and moved over at the end, so a bad element leaves the component's own list
    // whole. A valid array replaces that list and does not append to it; an empty array clears it.
    std::vector<float> r;
    for (const auto& e : *v) {
      float f;
      if (!ReadFloat(e, f)) return Fail(key, "not an array of numbers");
      r.push_back(f);
    }
    out = std::move(r);
  }
}

void FieldReader::Read(std::string_view key, std::vector<std::string>& out) {
  if (const auto* v = Find(key)) {
    if (!v->is_array()) return Fail(key, "not an array of strings");
    std::vector<std::string> r;
    for (const auto& e : *v) {
      if (!e.is_string()) return Fail(key, "not an array of strings");
      r.push_back(e.get<std::string>());
    }
    out = std::move(r);
  }
}

void FieldReader::Read(std::string_view key, std::vector<Color>& out) {
  if (const auto* v = Find(key)) {
    if (!v->is_array()) return Fail(key, "not an array of colours");
    std::vector<Color> r;
    for (const auto& e : *v) {
      Color c;
      if (!ParseColor(e, c)) return Fail(key, "not an array of colours");
      r.push_back(c);
    }
    out = std::move(r);
  }
}

void FieldReader::Read(std::string_view key, Ref<GameObject>& out) {
  if (const auto* v = Find(key)) {
    // An explicit null clears a reference, whereas an absent key keeps it.
    if (v->is_null()) {
      out.Reset();
      return;
    }
    if (!v->is_string()) return Fail(key, "not an object path");
    const std::string path = v->get<std::string>();
    // Paths start at the template root, not at the object that holds the component, so siblings
    // and ancestors inside the template can be reached too.
    GameObject* target = (path.empty() || path == ".") ? &root_ : root_.FindChild(path);
    if (target == nullptr) return Fail(key, "no object at path \"" + path + "\"");
    out = target;
  }
}
