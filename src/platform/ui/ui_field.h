#pragma once
// A UI field the pointer's hit test reads (a rectangle's anchors and offsets, whether a graphic takes
// the pointer, whether a control is interactable, a canvas's order and scaling). Setting it to a new value bumps the UI generation
// (GameObject::UiGeneration), so the hover is tested again only after such a change, without walking
// the UI trees every frame to find one. It reads as the value itself.
#include <string_view>

#include "platform/core/game_object.h"

template <class T>
class UiField {
 public:
  constexpr UiField() = default;
  constexpr explicit UiField(T value) : value_(value) {}
  UiField(const UiField& other) : value_(other.value_) {}

  UiField& operator=(const T& value) {
    if (!(value_ == value)) {
      value_ = value;
      GameObject::BumpUiGeneration();
    }
    return *this;
  }
  UiField& operator=(const UiField& other) { return *this = other.value_; }
  UiField& operator+=(const T& delta) { return *this = value_ + delta; }
  UiField& operator-=(const T& delta) { return *this = value_ - delta; }

  operator const T&() const { return value_; }
  const T& Get() const { return value_; }
  /// Reads the field `key` through a component's FieldReader, as a plain value would be read.
  template <class Reader>
  void ReadFrom(Reader& reader, std::string_view key) {
    T value = value_;
    reader.Read(key, value);
    *this = value;
  }

 private:
  T value_{};
};

/// Writes the value itself where a JSON document is made from a field (found by the JSON library).
template <class Json, class T>
void to_json(Json& json, const UiField<T>& field) {
  json = field.Get();
}
