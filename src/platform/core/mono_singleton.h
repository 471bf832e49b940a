#pragma once
// Generic base of every scene-wide service. One static slot per type; a slot whose component's object
// has been destroyed counts as empty. Instance() re-finds the service in the loaded scenes, or makes a
// temporary one, when the slot is empty.
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "platform/core/world.h"

/// Class name without namespace, from the type's mangled name.
std::string ShortTypeName(const std::type_info& type);

template <class T>
class MonoSingleton : public Component {
 public:
  static T* Instance() {
    // Asked several times a frame: the live slot is the inline case, the search the rare one.
    if (T* live = slot_.Get()) return live;
    return FindOrCreate();
  }
  /// True when the slot holds a live instance (no lookup, no creation).
  static bool HasInstance() { return static_cast<bool>(slot_); }

  virtual void Init() {}

  /// Registration: the first component of the type created fills the slot. Subclasses that override
  /// Awake without calling this are registered by their first Instance() lookup instead.
  void Awake() override {
    if (!slot_) {
      slot_ = static_cast<T*>(this);
      Init();
    }
  }
  void OnApplicationQuit() override { slot_.Reset(); }

 protected:
  static inline Ref<T> slot_;

 private:
  static T* FindOrCreate() {
    World& world = World::Current();
    slot_ = world.FindObjectOfType<T>();
    if (!slot_) {
      const std::string name = ShortTypeName(typeid(T));
      Log::Debug("No instance of " + name + ", a temporary one is created.");
      GameObject* holder = world.CreateGameObject("Temp Instance of " + name);
      slot_ = holder->AddComponent<T>();
      if (!slot_) Log::Error("Problem during the creation of " + name);
    }
    T* instance = slot_.Get();
    if (instance != nullptr) instance->Init();
    return instance;
  }
};
