#pragma once
// Handles that know when their target is gone. Every GameObject and Component holds a slot with a
// generation number; a Ref<T> compares generations, so a destroyed target reads as empty, never dangles.
#include <cstddef>
#include <cstdint>
#include <type_traits>

struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 never names a live object
  constexpr bool operator==(const ObjectId&) const = default;
};

class ObjectSlots {
 public:
  static ObjectId Acquire();
  static void Release(ObjectId id);
  static bool IsAlive(ObjectId id);
};

/// Base of everything a Ref can point at.
class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();
  ObjectId Id() const { return id_; }

 protected:
  Object();

 private:
  ObjectId id_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target), id_(target ? static_cast<const Object*>(target)->Id() : ObjectId{}) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : ptr_(other.Raw()), id_(other.Id()) {}

  /// The target, or nullptr once it has been destroyed (or if never set).
  T* Get() const { return ptr_ != nullptr && ObjectSlots::IsAlive(id_) ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  void Reset() { *this = Ref(); }

  ObjectId Id() const { return id_; }
  /// The stored pointer without the liveness check; only for conversions between Ref types.
  T* Raw() const { return ptr_; }

  bool operator==(const Ref& o) const { return id_ == o.id_; }
  bool operator==(const T* o) const { return Get() == o; }

 private:
  T* ptr_ = nullptr;
  ObjectId id_;
};
