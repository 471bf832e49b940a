#pragma once
// Behaviour lives in components attached to game objects. A component overrides only the hooks it needs.
//
// Lifecycle, for a component on an object that is active in the hierarchy:
//   Awake        once, when created (or when its object first becomes active); inside a scene build or a
//                template instantiation, only after every object of the batch exists
//   OnEnable     each time it becomes enabled and active
//   Start        once, just before its first Update
//   FixedUpdate  every fixed step; Update and LateUpdate every frame
//   OnDisable    each time it stops being enabled and active (also before it is destroyed)
//   OnDestroy    once, when it is destroyed (only if it was awake)
//   OnApplicationQuit  when the game quits
#include <cstdint>
#include <functional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/input_events.h"
#include "platform/base/object_ref.h"
#include "platform/base/routine.h"

class World;
class FieldReader;
class Collider2D;
struct Collision2D;

class Component : public Object {
 public:
  ~Component() override;

  GameObject* gameObject() const { return owner_; }
  World& world() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled and on an object that is active in the hierarchy.
  bool IsActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;

  // Lifecycle hooks. The frame visits Update, LateUpdate and FixedUpdate only on components whose
  // class overrides them (see HooksOf).
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}
  /// The window gained (true) or lost (false) the input focus.
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}

  // Physics reports, delivered after the fixed step in which they happened.
  virtual void OnCollisionEnter2D(const Collision2D&) {}
  virtual void OnTriggerEnter2D(Collider2D&) {}
  virtual void OnTriggerExit2D(Collider2D&) {}

  // Pointer events on this object's collider or UI rectangle; only for components that want them.
  virtual bool WantsPointer() const { return false; }
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerDrag(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  /// The pointer's other button went down while this object held the press: the press is dropped.
  virtual void OnPointerCancel() {}

  /// Field values from a template; unknown or mistyped fields make the template unusable.
  virtual void ReadFields(FieldReader&) {}

  /// Starts a routine owned by this component; its first step runs before this returns.
  /// Refused (empty id, one log line) when the object is inactive.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  /// One-shot timer of `seconds` on the scaled game clock, cancelled when this component goes.
  TimerId Invoke(float seconds, std::function<void()> fn);
  /// Repeating timer: first after `first` seconds, then every `interval` seconds.
  TimerId InvokeRepeating(float first, float interval, std::function<void()> fn);
  void CancelInvoke(TimerId id);

 protected:
  Component() = default;

 private:
  friend class World;
  friend class GameObject;
  enum Hook : uint8_t { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4, kAllHooks = 7 };
  /// Which per-frame hooks T overrides, known from its type when it is added.
  template <class T>
  static constexpr uint8_t HooksOf();
  GameObject* owner_ = nullptr;
  uint8_t hooks_ = kAllHooks;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enableDelivered_ = false;  // OnEnable ran and OnDisable has not
  bool started_ = false;
  bool destroying_ = false;
};

// A hook whose name T cannot reach from here is declared below Component (private or protected), so
// it is overridden; otherwise the member found is Component's own exactly when T does not override it.
#define ZORBLUX_OVERRIDES_HOOK(T, name) \
  ([] {                                                                     \
    if constexpr (requires { &T::name; })                                    \
      return !std::is_same_v<decltype(&T::name), void (Component::*)()>;     \
    else                                                                     \
      return true;                                                           \
  }())

template <class T>
constexpr uint8_t Component::HooksOf() {
  return static_cast<uint8_t>((ZORBLUX_OVERRIDES_HOOK(T, Update) ? kUpdate : 0) |
                              (ZORBLUX_OVERRIDES_HOOK(T, LateUpdate) ? kLateUpdate : 0) |
                              (ZORBLUX_OVERRIDES_HOOK(T, FixedUpdate) ? kFixedUpdate : 0));
}
#undef ZORBLUX_OVERRIDES_HOOK

template <class T>
T* Component::GetComponent() const {
  return owner_ ? owner_->GetComponent<T>() : nullptr;
}
