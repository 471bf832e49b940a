#pragma once
// A scene object: name, tag, active flag, a 2D transform (rotation about the screen's perpendicular
// axis, degrees counter-clockwise) in a parent/child hierarchy, and its components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/math.h"
#include "platform/base/object_ref.h"

class Component;
class World;

// Component as the templates here and in World see it: a name that depends on their own parameter, so
// their bodies are checked only where they are used, where the component types they name (and so
// Component) are complete. This header then needs no more than the declaration above, and a change to
// component.h rebuilds only what uses components.
template <class T>
struct ComponentSeenBy {
  using type = Component;
};
template <class T>
using ComponentFor = typename ComponentSeenBy<T>::type;

class GameObject final : public Object {
 public:
  ~GameObject() override;

  /// Creates an object in the current world (see World::CreateGameObject).
  static GameObject* Create(std::string name = "GameObject", GameObject* parent = nullptr);

  World& world() const { return *world_; }

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  /// Free number used by the renderer and physics filters; 0 by default.
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  /// Marked by World::DontDestroyOnLoad: survives scene loads (with its children).
  bool IsPersistent() const;
  /// Destroy has been requested; the object still works until the end of the frame.
  bool IsDestroying() const { return destroying_; }

  // Local transform, relative to the parent.
  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p);
  float LocalRotation() const { return localRotation_; }
  void SetLocalRotation(float degrees);
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s);

  // World transform (read every step by the physics bridge, so the cached case is inline).
  Vec3 Position() const {
    UpdateWorldCache();
    return {tx_, ty_, z_};
  }
  void SetPosition(Vec3 p);
  float Rotation() const {  // degrees
    UpdateWorldCache();
    return worldRotation_;
  }
  void SetRotation(float degrees);
  /// Product of the scales up the hierarchy.
  Vec3 LossyScale() const {
    UpdateWorldCache();
    return lossyScale_;
  }
  void Rotate(float degrees) { SetLocalRotation(localRotation_ + degrees); }
  void Translate(Vec3 delta) { SetPosition(Position() + delta); }
  Vec2 TransformPoint(Vec2 local) const;
  Vec2 InverseTransformPoint(Vec2 world) const;
  /// Changes whenever the world transform of this object may have changed.
  uint64_t TransformVersion() const { return transformVersion_; }

  // The UI generation: bumped when an object the UI watches moves, scales, is shown, hidden,
  // reparented or reordered, or one of its components is enabled or disabled, and by the UI's own
  // fields, so the UI's pointer test knows when to look again without walking its trees every frame.
  // One count per thread, shared by the worlds on it (a bump meant for another only costs a look).
  static uint64_t UiGeneration() { return uiGeneration_; }
  static void BumpUiGeneration() { ++uiGeneration_; }
  /// Set by the UI on the nodes it tests: changes of other objects leave the generation alone, and
  /// so do moves and scales of a node with nothing under it that takes the pointer.
  void SetUiWatched(bool watched, bool movesMatter) {
    uiWatched_ = watched;
    uiMovesMatter_ = movesMatter;
  }
  bool UiWatched() const { return uiWatched_; }

  // Drawing between fixed steps. An object moved inside fixed steps (the ball, a moving path) would
  // be drawn in jumps of one step. Marked as stepped, it is drawn between its local pose before the
  // last fixed step and its current one, at the world's step fraction (GameClock::stepAlpha); its
  // children ride the drawn pose. A move outside a fixed step shows it where it is at once. Only the
  // drawing uses this: the transform above is always the current one.
  void SetStepInterpolation(bool on);
  bool StepInterpolation() const { return stepInterpolation_; }
  /// The object jumped (a teleport inside a step): draw it where it is now, not sliding there.
  void SnapDrawPose() { poseStep_ = 0; }
  struct DrawnPose {
    Vec2 position;         // world units
    float rotation = 0.0f;  // degrees, counter-clockwise
  };
  /// Where the renderer draws the object in this frame.
  DrawnPose DrawPose() const;

  // Hierarchy.
  GameObject* Parent() const { return parent_; }
  /// With `worldPositionStays` the world position, rotation and scale are kept.
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  const std::vector<GameObject*>& Children() const { return children_; }
  int ChildCount() const { return static_cast<int>(children_.size()); }
  GameObject* Child(int index) const;
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  /// Finds a descendant by a path of names, "Panel/Title".
  GameObject* FindChild(std::string_view path) const;
  GameObject* Root();

  // Components.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    Attach(std::move(component), ComponentFor<T>::template HooksOf<T>());
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (ComponentFor<T>* component = c.get(); !component->destroying_)
        if (auto* t = dynamic_cast<T*>(component)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (ComponentFor<T>* component = c.get(); !component->destroying_)
        if (auto* t = dynamic_cast<T*>(component)) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (GameObject* child : children_)
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (GameObject* child : children_) child->GetComponentsInChildren<T>(out, includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o != nullptr; o = o->parent_)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  /// Requests the destruction of the first component of type T (end of frame).
  template <class T>
  bool RemoveComponent();
  std::vector<Component*> AllComponents() const;
  /// Calls `fn` with each live component, in order, without copying the list; components that `fn`
  /// adds are not visited.
  template <class Fn>
  void ForEachComponent(Fn&& fn) const {
    const size_t count = components_.size();
    for (size_t i = 0; i < count && i < components_.size(); ++i)
      if (ComponentFor<Fn>* c = components_[i].get(); !c->destroying_) fn(*c);
  }

 private:
  friend class World;
  friend class Component;
  explicit GameObject(World& world, std::string name);
  void Attach(std::unique_ptr<Component> component, uint8_t hooks);
  void MarkTransformDirty();
  void UpdateWorldCache() const {
    if (worldDirty_) RecomputeWorldCache();
  }
  void RecomputeWorldCache() const;
  /// Before a change of the local position or rotation: keeps the pose the last step started from.
  void NoteStepMove();
  struct Affine {
    float a, b, c, d, tx, ty, rotation;
  };
  /// The drawn world transform; false (out untouched) when neither this object nor an ancestor is
  /// between two step poses, so the cached world transform is the drawn one.
  bool DrawAffine(float alpha, Affine& out) const;
  void RefreshActiveInHierarchy();

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroying_ = false;
  bool persistent_ = false;
  bool uiWatched_ = false;
  bool uiMovesMatter_ = false;
  static inline thread_local uint64_t uiGeneration_ = 0;

  Vec3 localPosition_;
  float localRotation_ = 0.0f;
  Vec3 localScale_ = Vec3::One();

  // Cached world transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
  mutable bool worldDirty_ = true;
  mutable float a_ = 1, b_ = 0, c_ = 0, d_ = 1, tx_ = 0, ty_ = 0, z_ = 0;
  mutable float worldRotation_ = 0;
  // The local rotation's sine and cosine, kept while it stays: most moves only translate.
  mutable float sinCosOf_ = 0, sin_ = 0, cos_ = 1;
  mutable Vec3 lossyScale_ = Vec3::One();
  uint64_t transformVersion_ = 0;

  bool stepInterpolation_ = false;
  uint64_t poseStep_ = 0;  // the fixed step whose starting pose prevPosition_/prevRotation_ hold; 0 none
  Vec3 prevPosition_;
  float prevRotation_ = 0.0f;

  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};
