#pragma once
// Maps component type names (as templates name them) to factories, and reads template field values
// into components with checked look-ups.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/game_object.h"
#include "platform/base/math.h"
#include "platform/base/object_ref.h"

class ComponentRegistry {
 public:
  using Factory = std::function<Component*(GameObject&)>;
  template <class T>
  static void Register(const std::string& name) {
    Add(name, [](GameObject& o) -> Component* { return o.AddComponent<T>(); });
  }
  static void Add(const std::string& name, Factory factory);
  /// Adds a component of the named type; nullptr if the name is unknown.
  static Component* Create(std::string_view name, GameObject& object);
  static bool Has(std::string_view name);
};

/// Reads the "fields" object of one component in a template. Every Read is optional: an absent key
/// leaves the value as the component set it. A key of the wrong type, a number out of range or a
/// reference that does not resolve is an error; so is a key that no Read asked for.
class FieldReader {
 public:
  FieldReader(const nlohmann::json& fields, GameObject& templateRoot, GameObject& self, std::string context);

  void Read(std::string_view key, bool& out);
  void Read(std::string_view key, int& out);
  void Read(std::string_view key, float& out);
  void Read(std::string_view key, std::string& out);
  void Read(std::string_view key, Vec2& out);   // [x, y]
  void Read(std::string_view key, Vec3& out);   // [x, y] or [x, y, z]
  void Read(std::string_view key, Color& out);  // [r, g, b] or [r, g, b, a], or "#rrggbb[aa]"
  void Read(std::string_view key, std::vector<float>& out);
  void Read(std::string_view key, std::vector<std::string>& out);
  void Read(std::string_view key, std::vector<Color>& out);
  /// A path of child names from the template root ("" or "." is the root itself).
  void Read(std::string_view key, Ref<GameObject>& out);
  template <class T>
    requires std::is_base_of_v<Component, T>
  void Read(std::string_view key, Ref<T>& out) {
    Ref<GameObject> object;
    Read(key, object);
    if (!object) return;
    T* component = object->GetComponent<T>();
    if (component == nullptr) {
      Fail(key, "the referenced object has no component of the expected type");
      return;
    }
    out = component;
  }
  /// Raw access for a component with a structured field; marks the key used.
  const nlohmann::json* Raw(std::string_view key);

  void Fail(std::string_view key, std::string_view problem);
  bool Ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }
  /// Records an error for every key that no Read consumed.
  void CheckAllUsed();
  GameObject& Self() const { return self_; }

 private:
  const nlohmann::json* Find(std::string_view key);
  bool ReadFloat(const nlohmann::json& v, float& out);

  const nlohmann::json& fields_;
  GameObject& root_;
  GameObject& self_;
  std::string context_;
  std::set<std::string, std::less<>> used_;
  std::string error_;
};
