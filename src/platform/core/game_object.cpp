/*
 * Keeps the tree of game objects and derives world transforms from local ones. Setters store local
 * values and mark the whole subtree dirty; RecomputeWorldCache later rebuilds the world matrix,
 * rotation and scale, parents first. Active state also runs down the tree, stopping where the
 * combined state does not change. For objects with step interpolation, NoteStepMove saves the pose
 * a fixed step leaves, and DrawAffine blends from it to the current pose without altering the
 * local values.
 */
#include "platform/core/game_object.h"

#include <algorithm>
#include <cmath>

#include "platform/core/component.h"
#include "platform/core/world.h"

namespace {
// Shared by all objects, so every new object and every transform change gets a number of its own.
uint64_t g_transformCounter = 0;

void SinCos(float degrees, float& s, float& c) {
  // Exact values for the common right angles keep axis-aligned layouts free of rounding noise.
  float m = std::fmod(degrees, 360.0f);
  // fmod keeps the sign of its input, so -90 becomes 270 here and still meets an exact case below.
  if (m < 0) m += 360.0f;
  if (m == 0.0f) { s = 0; c = 1; return; }
  if (m == 90.0f) { s = 1; c = 0; return; }
  if (m == 180.0f) { s = 0; c = -1; return; }
  if (m == 270.0f) { s = -1; c = 0; return; }
  const float r = degrees * mathf::kDeg2Rad;
  s = std::sin(r);
  c = std::cos(r);
}
}  // namespace

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {
  transformVersion_ = ++g_transformCounter;
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, GameObject* parent) {
  return World::Current().CreateGameObject(std::move(name), parent);
}

bool GameObject::IsPersistent() const {
  const GameObject* o = this;
  while (o->parent_ != nullptr) o = o->parent_;
  // Only the topmost object's flag counts; a child's own flag has no effect here.
  return o->persistent_;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (uiWatched_) BumpUiGeneration();
  RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
  const bool now = activeSelf_ && (parent_ == nullptr || parent_->activeInHierarchy_);
  // The descendants depend on this object only through this value, so if it is unchanged the
  // subtree can be skipped.
  if (now == activeInHierarchy_) return;
  // Must be stored before the recursion, because the children read it to work out their own state.
  activeInHierarchy_ = now;
  world_->ApplyActiveChange(*this);
  for (GameObject* child : children_) child->RefreshActiveInHierarchy();
}

void GameObject::MarkTransformDirty() {
  worldDirty_ = true;
  transformVersion_ = ++g_transformCounter;
  for (GameObject* child : children_) child->MarkTransformDirty();
}

void GameObject::SetLocalPosition(Vec3 p) {
  if (uiMovesMatter_ && p != localPosition_) BumpUiGeneration();
  // Has to run before the assignment, since it saves the pose being left.
  NoteStepMove();
  localPosition_ = p;
  MarkTransformDirty();
}

void GameObject::SetLocalRotation(float degrees) {
  NoteStepMove();
  localRotation_ = degrees;
  MarkTransformDirty();
}

void GameObject::SetStepInterpolation(bool on) {
  stepInterpolation_ = on;
  // 0 means no saved pose, so switching the option never starts a slide from stale values.
  poseStep_ = 0;
}

// Saves the local pose before the first change in a fixed step. If x goes from 1 to 2 to 3 within
// step 7, the second call returns early and 1 stays the start, so the drawing slides from 1 to 3.
void GameObject::NoteStepMove() {
  if (!stepInterpolation_) return;
  const GameClock& clock = world_->Clock();
  if (!clock.inFixedStep) {
    poseStep_ = 0;  // placed by the frame, not stepped: no slide
    return;
  }
  if (poseStep_ == clock.fixedStepCount) return;  // the step's first change keeps the pose it left
  prevPosition_ = localPosition_;
  prevRotation_ = localRotation_;
  poseStep_ = clock.fixedStepCount;
}

// Works from the root down, so an object without interpolation still slides along with a moving
// ancestor. Returns false, leaving out untouched, when nothing on the path to the root is sliding;
// the caller then uses the cached pose.
bool GameObject::DrawAffine(float alpha, Affine& out) const {
  Affine parent{};
  const bool parentMoves = parent_ != nullptr && parent_->DrawAffine(alpha, parent);
  // Only a move in the latest step is still under way; an older one has arrived.
  const bool moves = stepInterpolation_ && poseStep_ != 0 && poseStep_ == world_->Clock().fixedStepCount;
  if (!parentMoves && !moves) return false;
  // The parent is at rest while this object slides, so the parent's cached world matrix serves as
  // the base.
  if (parent_ != nullptr && !parentMoves) {
    parent_->UpdateWorldCache();
    const GameObject& p = *parent_;
    parent = {p.a_, p.b_, p.c_, p.d_, p.tx_, p.ty_, p.worldRotation_};
  }
  Vec3 lp = localPosition_;
  float lr = localRotation_;
  if (moves) {
    lp = prevPosition_ + (localPosition_ - prevPosition_) * alpha;
    // The shorter way round: a looping turn wraps from 360 back to 0 between two steps.
    float turn = std::fmod(localRotation_ - prevRotation_, 360.0f);
    // From 350 to 10 the difference is -340, which becomes 20; at alpha 0.5 the angle is drawn as
    // 360 rather than 180.
    if (turn > 180.0f) turn -= 360.0f;
    if (turn < -180.0f) turn += 360.0f;
    lr = prevRotation_ + turn * alpha;
  }
  float s, c;
  SinCos(lr, s, c);
  // The same matrix build as in RecomputeWorldCache. Change both together, or an object would jump
  // when its slide ends.
  const float la = c * localScale_.x, lb = s * localScale_.x;
  const float lc = -s * localScale_.y, ld = c * localScale_.y;
  if (parent_ == nullptr) {
    out = {la, lb, lc, ld, lp.x, lp.y, lr};
    return true;
  }
  const Affine& p = parent;
  out = {p.a * la + p.c * lb,         p.b * la + p.d * lb,         p.a * lc + p.c * ld, p.b * lc + p.d * ld,
         p.a * lp.x + p.c * lp.y + p.tx, p.b * lp.x + p.d * lp.y + p.ty, p.rotation + lr};
  return true;
}

GameObject::DrawnPose GameObject::DrawPose() const {
  Affine drawn{};
  if (DrawAffine(world_->Clock().stepAlpha, drawn)) return {{drawn.tx, drawn.ty}, drawn.rotation};
  UpdateWorldCache();
  return {{tx_, ty_}, worldRotation_};
}

void GameObject::SetLocalScale(Vec3 s) {
  if (uiMovesMatter_ && s != localScale_) BumpUiGeneration();
  // Scale takes no part in step interpolation: a new value shows in full at once, even during a
  // slide.
  localScale_ = s;
  MarkTransformDirty();
}

void GameObject::RecomputeWorldCache() const {
  // Sine and cosine are kept with the angle they belong to, so moving or scaling alone does not
  // compute them again.
  if (localRotation_ != sinCosOf_) {
    SinCos(localRotation_, sin_, cos_);
    sinCosOf_ = localRotation_;
  }
  const float s = sin_, c = cos_;
  // Local matrix: translate * rotate * scale.
  const float la = c * localScale_.x, lb = s * localScale_.x;
  // A point maps to (a * x + c * y + tx, b * x + d * y + ty). Rotation 90 with scale (2, 1) gives
  // a = 0, b = 2, c = -1, d = 0, so (1, 0) goes to (0, 2).
  const float lc = -s * localScale_.y, ld = c * localScale_.y;
  if (parent_ == nullptr) {
    a_ = la; b_ = lb; c_ = lc; d_ = ld;
    tx_ = localPosition_.x; ty_ = localPosition_.y; z_ = localPosition_.z;
    worldRotation_ = localRotation_;
    lossyScale_ = localScale_;
  } else {
    // The parent's fields are read directly below, so they must be brought up to date first.
    parent_->UpdateWorldCache();
    const GameObject& p = *parent_;
    a_ = p.a_ * la + p.c_ * lb;
    b_ = p.b_ * la + p.d_ * lb;
    c_ = p.a_ * lc + p.c_ * ld;
    d_ = p.b_ * lc + p.d_ * ld;
    tx_ = p.a_ * localPosition_.x + p.c_ * localPosition_.y + p.tx_;
    ty_ = p.b_ * localPosition_.x + p.d_ * localPosition_.y + p.ty_;
    z_ = p.z_ + localPosition_.z * p.lossyScale_.z;
    worldRotation_ = p.worldRotation_ + localRotation_;
    // A plain product per axis that ignores rotation; the matrix above holds the exact shape when
    // a turned child sits under an unevenly scaled parent.
    lossyScale_ = {p.lossyScale_.x * localScale_.x, p.lossyScale_.y * localScale_.y, p.lossyScale_.z * localScale_.z};
  }
  worldDirty_ = false;
}

Vec2 GameObject::TransformPoint(Vec2 local) const {
  UpdateWorldCache();
  return {a_ * local.x + c_ * local.y + tx_, b_ * local.x + d_ * local.y + ty_};
}

Vec2 GameObject::InverseTransformPoint(Vec2 world) const {
  UpdateWorldCache();
  const float det = a_ * d_ - b_ * c_;
  // A zero scale on an axis flattens the matrix and leaves no inverse; the result is then (0, 0).
  if (det == 0.0f) return {};
  const float x = world.x - tx_, y = world.y - ty_;
  return {(d_ * x - c_ * y) / det, (-b_ * x + a_ * y) / det};
}

void GameObject::SetPosition(Vec3 p) {
  if (parent_ == nullptr) {
    SetLocalPosition(p);
    return;
  }
  const Vec2 local = parent_->InverseTransformPoint(p.xy());
  const float pz = parent_->Position().z;
  const float sz = parent_->LossyScale().z;
  // Undoes the z rule of RecomputeWorldCache: target 7 under a parent at z 1 with z scale 2 gives
  // local 3.
  SetLocalPosition({local.x, local.y, sz != 0.0f ? (p.z - pz) / sz : 0.0f});
}

void GameObject::SetRotation(float degrees) {
  SetLocalRotation(parent_ == nullptr ? degrees : degrees - parent_->Rotation());
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  for (GameObject* p = parent; p != nullptr; p = p->parent_)
    if (p == this) return;  // would make a cycle
  poseStep_ = 0;  // its local pose now means something else
  if (uiWatched_ || (parent_ != nullptr && parent_->uiWatched_) || (parent != nullptr && parent->uiWatched_))
    BumpUiGeneration();
  // Read while the old parent is still linked; after the relinking these getters would answer for
  // the new one.
  const Vec3 worldPos = Position();
  const float worldRot = Rotation();
  const Vec3 worldScale = LossyScale();

  auto& oldList = parent_ != nullptr ? parent_->children_ : world_->roots_;
  std::erase(oldList, this);
  parent_ = parent;
  auto& newList = parent_ != nullptr ? parent_->children_ : world_->roots_;
  newList.push_back(this);

  if (worldPositionStays) {
    localRotation_ = parent_ != nullptr ? worldRot - parent_->Rotation() : worldRot;
    const Vec3 ps = parent_ != nullptr ? parent_->LossyScale() : Vec3::One();
    // World scale 3 under a parent scale of 2 becomes local 1.5. An axis the parent has at 0
    // cannot be divided out and becomes 0.
    localScale_ = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                   ps.z != 0 ? worldScale.z / ps.z : 0};
    MarkTransformDirty();
    SetPosition(worldPos);
  } else {
    // The local values stay as they are, so the object takes up the same pose relative to its new
    // parent.
    MarkTransformDirty();
  }
  // Comes last so that the world hears of an activity change only when links and transform are
  // final.
  RefreshActiveInHierarchy();
}

GameObject* GameObject::Child(int index) const {
  return index >= 0 && index < ChildCount() ? children_[static_cast<size_t>(index)] : nullptr;
}

int GameObject::SiblingIndex() const {
  const auto& list = parent_ != nullptr ? parent_->children_ : world_->roots_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void GameObject::SetSiblingIndex(int index) {
  auto& list = parent_ != nullptr ? parent_->children_ : world_->roots_;
  const auto old = std::find(list.begin(), list.end(), this) - list.begin();
  std::erase(list, this);
  // The size is taken after the removal, so it is the last valid slot: moving A in A, B, C to
  // index 5 clamps to 2 and gives B, C, A.
  const int clamped = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + clamped, this);
  if (uiWatched_ && clamped != old) BumpUiGeneration();
}

// Walks one name per level; an empty path returns this object. The first match that is not being
// destroyed is taken for good, so a later sibling of the same name is not tried if the rest of the
// path fails.
GameObject* GameObject::FindChild(std::string_view path) const {
  const GameObject* current = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    // Without a slash the length is npos, which takes the whole remaining path.
    const std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (GameObject* child : current->children_)
      if (!child->destroying_ && child->name_ == part) {
        next = child;
        break;
      }
    if (next == nullptr) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(current);
}

GameObject* GameObject::Root() {
  GameObject* o = this;
  while (o->parent_ != nullptr) o = o->parent_;
  return o;
}

std::vector<Component*> GameObject::AllComponents() const {
  std::vector<Component*> out;
  for (const auto& c : components_)
    if (!c->destroying_) out.push_back(c.get());
  return out;
}

void GameObject::Attach(std::unique_ptr<Component> component, uint8_t hooks) {
  component->owner_ = this;
  component->hooks_ = hooks;
  // Taken before the move below empties the unique_ptr; the object keeps ownership, and the world
  // is handed only this pointer once owner and hooks are set.
  Component* raw = component.get();
  components_.push_back(std::move(component));
  world_->RegisterComponent(raw);
}
