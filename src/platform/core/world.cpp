#include "platform/core/world.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/base/log.h"
#include "platform/core/component.h"

namespace {
// The newest world becomes current, and each world remembers the one before it in previous_, so
// nested worlds form a stack.
World* g_current = nullptr;
// Headless frames add 1/60 s sixty times; without a little slack a 1 s wait could take 61 frames.
constexpr double kTimeSlack = 1e-6;
}  // namespace

// One coroutine and its wait state. The entry owns the handle and must destroy it exactly once,
// while it is suspended.
struct World::RoutineEntry {
  std::coroutine_handle<Routine::promise_type> handle;
  Ref<Component> owner;
  RoutineId id;
  uint64_t minFrame = 0;  // never resumes in the frame that set the wait
  double dueTime = 0.0;
  RoutineWait wait = RoutineWait::None;
  // Set while the coroutine's own code is on the stack; its frame must not be destroyed then.
  bool running = false;
  // Finished entries stay in the list until RunRoutines or ReapDestroyed erases them.
  bool finished = false;
};

struct World::TimerEntry {
  TimerId id;
  // Tells a timer that never had an owner from one whose owner has died; the Ref alone is empty in
  // both cases.
  bool hasOwner = false;
  Ref<Component> owner;
  // Game time, so timers slow down with the time scale and stand still at 0.
  double due = 0.0;
  double interval = -1.0;  // below 0: one-shot
  uint64_t minFrame = 0;
  std::function<void()> fn;
  bool cancelled = false;
};

World::World() : keysHeld_(static_cast<size_t>(Key::Count)), keysDown_(static_cast<size_t>(Key::Count)) {
  // Destroys during play (a crystal taken, an effect done) walk these; room for a busy frame from
  // the start, so play allocates nothing for them.
  for (auto* list : {&destroyQueue_, &flushing_}) list->reserve(kDestroysReserved);
  for (auto* list : {&destroyIds_, &flushingIds_}) list->reserve(kDestroysReserved);
  destroyComponents_.reserve(kDestroysReserved);
  destroyChildren_.reserve(kDestroysReserved);
  dead_.reserve(kDestroysReserved);
  previous_ = g_current;
  g_current = this;
}

World::~World() {
  World* saved = g_current;
  g_current = this;  // hooks that run during teardown still see this world
  std::vector<GameObject*> roots = roots_;
  for (GameObject* root : roots) DestroyNow(*root);
  ReapDestroyed();
  for (auto& r : routines_)
    if (r->handle && !r->running) r->handle.destroy();
  routines_.clear();
  timers_.clear();
  objects_.clear();
  systemIndex_.clear();
  known_.clear();
  while (!systems_.empty()) systems_.pop_back();
  g_current = saved == this ? previous_ : saved;
}

// Dereferences without a check, so a world must exist; HasCurrent tells whether one does.
World& World::Current() { return *g_current; }
bool World::HasCurrent() { return g_current != nullptr; }

// ---------------------------------------------------------------- objects

GameObject* World::CreateGameObject(std::string name, GameObject* parent) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
  GameObject* object = owned.get();
  objects_.push_back(std::move(owned));
  if (parent != nullptr) {
    object->parent_ = parent;
    parent->children_.push_back(object);
    if (parent->uiWatched_) GameObject::BumpUiGeneration();
    // A child made under an inactive parent starts inactive, so its components are not awoken
    // until it becomes active.
    object->activeInHierarchy_ = parent->activeInHierarchy_;
  } else {
    roots_.push_back(object);
  }
  return object;
}

// Files a new component under the hooks its mask names, then wakes it now, at the end of the
// batch, or, if its object is inactive, on a later activation.
void World::RegisterComponent(Component* c) {
  components_.push_back(c);
  ++componentsVersion_;
  unstarted_.push_back(c);
  if (c->hooks_ & Component::kUpdate) updates_.push_back(c);
  if (c->hooks_ & Component::kLateUpdate) lateUpdates_.push_back(c);
  if (c->hooks_ & Component::kFixedUpdate) fixedUpdates_.push_back(c);
  if (batchDepth_ > 0) {
    batchPending_.emplace_back(c);
  } else if (c->owner_->ActiveInHierarchy()) {
    ActivateComponent(*c);
  }
}

// Brings a component to the enabled state. Awake runs once in its life, and OnEnable once per
// enable, tracked by enableDelivered_.
void World::ActivateComponent(Component& c) {
  if (c.destroying_) return;
  if (!c.awoken_) {
    // Set before the call, so an activation triggered from inside Awake does not run it a second
    // time.
    c.awoken_ = true;
    c.Awake();
  }
  // Tested after Awake, which may have disabled the component, deactivated its object or destroyed
  // it.
  if (c.enabled_ && !c.enableDelivered_ && !c.destroying_ && c.owner_->ActiveInHierarchy()) {
    c.enableDelivered_ = true;
    if (!c.started_) startsDue_ = true;
    c.OnEnable();
  }
}

void World::DeactivateComponent(Component& c) {
  if (c.enableDelivered_) {
    // Cleared first, so a nested deactivation does not deliver OnDisable twice.
    c.enableDelivered_ = false;
    c.OnDisable();
  }
  StopRoutinesOf(c);  // an inactive object runs no routines
}

void World::ApplyActiveChange(GameObject& object) {
  // Walks a copy because a hook may add components to this object.
  std::vector<Component*> list;
  for (auto& c : object.components_) list.push_back(c.get());
  for (Component* c : list) {
    if (c->destroying_) continue;
    // Read again for each component, since a hook may have switched the object back in the
    // meantime.
    if (object.activeInHierarchy_) {
      // Only components that were never awoken wait for the batch; the others get their OnEnable
      // at once.
      if (batchDepth_ > 0 && !c->awoken_)
        batchPending_.emplace_back(c);
      else
        ActivateComponent(*c);
    } else {
      DeactivateComponent(*c);
    }
  }
}

void World::BeginBatch() { ++batchDepth_; }

void World::EndBatch() {
  if (batchDepth_ == 0) return;
  // Only the outermost EndBatch wakes anything: with two batches open, the first call just lowers
  // the depth from 2 to 1.
  if (--batchDepth_ > 0) return;
  // Awakening may create more objects; they are handled as they arrive (no batch is open now).
  std::vector<Ref<Component>> pending;
  pending.swap(batchPending_);
  for (Ref<Component>& ref : pending) {
    Component* c = ref.Get();
    // Components on inactive objects are dropped from the list here; ApplyActiveChange wakes them
    // when their object is activated.
    if (c != nullptr && c->owner_->ActiveInHierarchy()) ActivateComponent(*c);
  }
}

void World::Destroy(Object* target, float delay) {
  if (target == nullptr || !ObjectSlots::IsAlive(target->Id())) return;
  if (delay > 0.0f) {
    // The Ref lets the timer do nothing if the target is gone before the delay ends. The delay
    // counts in game time.
    Ref<Object> ref(target);
    AddTimer(nullptr, delay, -1.0, [this, ref] {
      if (Object* t = ref.Get()) Destroy(t);
    });
    return;
  }
  // Marking the object hides it from the Find functions and ignores repeated calls. Its children
  // are not marked until the flush. A component is not marked either, because DestroyComponentNow
  // returns at once for a marked one and would skip its hooks.
  if (auto* object = dynamic_cast<GameObject*>(target)) {
    if (object->destroying_) return;
    object->destroying_ = true;
  }
  destroyQueue_.push_back(target);
  // Kept parallel to destroyQueue_, so FlushDestroys can test the id without touching a pointer
  // that may have died.
  destroyIds_.push_back(target->Id());
}

void World::DontDestroyOnLoad(GameObject* object) {
  if (object == nullptr) return;
  // The mark goes on the root because DoLoadScene looks at roots only; the whole tree therefore
  // survives.
  object->Root()->persistent_ = true;
}

// Scans objects in creation order, so the oldest active match wins.
GameObject* World::FindWithTag(std::string_view tag) const {
  for (const auto& o : objects_)
    if (!o->destroying_ && o->activeInHierarchy_ && o->tag_ == tag) return o.get();
  return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_)
    if (!o->destroying_ && o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
  return out;
}

GameObject* World::Find(std::string_view name) const {
  for (const auto& o : objects_)
    if (!o->destroying_ && o->activeInHierarchy_ && o->name_ == name) return o.get();
  return nullptr;
}

// Runs the end-of-life hooks but frees nothing. OnDisable comes only if OnEnable was delivered,
// and OnDestroy only if Awake ran.
void World::DestroyComponentNow(Component& c) {
  if (c.destroying_) return;
  if (c.enableDelivered_) {
    c.enableDelivered_ = false;
    c.OnDisable();
  }
  c.destroying_ = true;
  if (c.awoken_) c.OnDestroy();
  for (auto& s : systems_) s->ComponentGone(c);
  StopRoutinesOf(c);
  needsReap_ = true;
}

void World::DestroyNow(GameObject& object) {
  object.destroying_ = true;
  // What is walked is copied first (a hook may add to the object); onto one stack of the world's
  // that nested calls share, so a destroy allocates nothing once the stack has grown.
  const std::size_t first = destroyComponents_.size();
  for (auto& c : object.components_) destroyComponents_.push_back(c.get());
  const std::size_t last = destroyComponents_.size();
  for (std::size_t i = first; i < last; ++i)
    if (Component* c = destroyComponents_[i]; c->enableDelivered_) {
      c->enableDelivered_ = false;
      c->OnDisable();
    }
  for (std::size_t i = first; i < last; ++i) DestroyComponentNow(*destroyComponents_[i]);
  destroyComponents_.resize(first);
  const std::size_t firstChild = destroyChildren_.size();
  destroyChildren_.insert(destroyChildren_.end(), object.children_.begin(), object.children_.end());
  const std::size_t lastChild = destroyChildren_.size();
  for (std::size_t i = firstChild; i < lastChild; ++i) DestroyNow(*destroyChildren_[i]);
  destroyChildren_.resize(firstChild);
  needsReap_ = true;
}

void World::FlushDestroys() {
  while (!destroyQueue_.empty()) {
    // Walked from the world's own spare lists, handed back after: a destroy allocates nothing.
    std::vector<Object*> queue;
    std::vector<ObjectId> ids;
    queue.swap(flushing_);
    ids.swap(flushingIds_);
    queue.swap(destroyQueue_);
    ids.swap(destroyIds_);
    for (size_t i = 0; i < queue.size(); ++i) {
      if (!ObjectSlots::IsAlive(ids[i])) continue;
      if (auto* object = dynamic_cast<GameObject*>(queue[i]))
        DestroyNow(*object);
      else if (auto* component = dynamic_cast<Component*>(queue[i]))
        DestroyComponentNow(*component);
    }
    queue.clear();
    ids.clear();
    queue.swap(flushing_);
    ids.swap(flushingIds_);
    ReapDestroyed();
  }
  ReapDestroyed();
}

void World::ReapDestroyed() {
  if (!needsReap_) return;
  needsReap_ = false;
  ++componentsVersion_;
  const auto gone = [](Component* c) { return c->destroying_; };
  std::erase_if(components_, gone);
  std::erase_if(unstarted_, gone);
  std::erase_if(updates_, gone);
  std::erase_if(lateUpdates_, gone);
  std::erase_if(fixedUpdates_, gone);
  std::erase_if(roots_, [](GameObject* o) { return o->destroying_; });
  for (auto& o : objects_) {
    if (o->destroying_) continue;
    std::erase_if(o->children_, [](GameObject* c) { return c->destroying_; });
    std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->destroying_; });
  }
  // Free the objects last: children before their parents do not matter, nothing walks them now.
  std::vector<std::unique_ptr<GameObject>> dead;
  dead.swap(dead_);  // the spare storage, handed back once the dead are freed
  for (auto& o : objects_)
    if (o->destroying_) dead.push_back(std::move(o));
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o == nullptr; });
  dead.clear();
  dead.swap(dead_);
  std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& r) { return r->finished && !r->running; });
}

// ---------------------------------------------------------------- scenes

void World::RegisterScene(const std::string& name, SceneBuilder builder) { scenes_[name] = std::move(builder); }

bool World::HasScene(const std::string& name) const { return scenes_.count(name) != 0; }

// Only records the name, so the caller keeps running in the old scene. A second request in the
// same frame replaces the first.
bool World::LoadScene(const std::string& name) {
  if (!HasScene(name)) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
    return false;
  }
  requestedScene_ = name;
  return true;
}

// Switches before returning, so objects of the old scene that are not persistent are gone when the
// caller continues.
bool World::LoadSceneNow(const std::string& name) {
  if (!HasScene(name)) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
    return false;
  }
  DoLoadScene(name);
  return true;
}

void World::DoLoadScene(const std::string& name) {
  requestedScene_.reset();
  FlushDestroys();
  std::vector<GameObject*> roots = roots_;
  for (GameObject* root : roots)
    if (!root->persistent_ && !root->destroying_) DestroyNow(*root);
  ReapDestroyed();
  previousScene_ = std::exchange(activeScene_, name);
  BeginBatch();
  scenes_[name](*this);
  EndBatch();
}

// ---------------------------------------------------------------- frame

void World::RunFrame(double elapsedSeconds) {
  GameClock& c = clock_;
  c.frameCount += 1;
  const double unscaled = c.exactFrames && c.targetFrameRate > 0
                              ? 1.0 / c.targetFrameRate
                              : std::clamp(elapsedSeconds, 0.0, static_cast<double>(c.maximumDeltaTime));
  c.unscaledDeltaTime = static_cast<float>(unscaled);
  c.unscaledTime += unscaled;
  const double scaled = unscaled * c.timeScale;
  c.time += scaled;
  c.accumulator += scaled;

  int steps = 0;
  // The step length is read afresh each time: slow motion changes it from inside a step.
  while (c.fixedDeltaTime > 0.0f && c.accumulator + kTimeSlack >= c.fixedDeltaTime) {
    if (steps == c.maxFixedStepsPerFrame) {
      c.accumulator = 0.0;  // far behind: drop the rest rather than spiral
      break;
    }
    c.accumulator -= c.fixedDeltaTime;
    FixedStep();
    ++steps;
  }
  if (c.accumulator < 0.0) c.accumulator = 0.0;
  c.stepAlpha = c.fixedDeltaTime > 0.0f
                    ? static_cast<float>(std::min(c.accumulator / static_cast<double>(c.fixedDeltaTime), 1.0))
                    : 0.0f;
  c.deltaTime = static_cast<float>(scaled);

  DispatchInput();

  RunPendingStarts();
  ForEachStarted(updates_, &Component::Update);
  RunRoutines();
  RunTimers();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Update();
  ForEachStarted(lateUpdates_, &Component::LateUpdate);
  for (auto& s : systems_) s->Render();

  FlushDestroys();
  if (requestedScene_) DoLoadScene(*requestedScene_);
}

void World::RunPendingStarts() {
  // Only an enable can make a component ready to start; without one since the last pass there is
  // nothing to do.
  if (!startsDue_) return;
  // Cleared before the loop, so an enable made inside a Start asks for another pass.
  startsDue_ = false;
  // Components added while this runs start in the next pass.
  const size_t count = unstarted_.size();
  for (size_t i = 0; i < count && i < unstarted_.size(); ++i) {
    Component* comp = unstarted_[i];
    // A component that is still disabled stays in unstarted_; enabling it later sets startsDue_
    // again.
    if (!comp->started_ && comp->enableDelivered_ && !comp->destroying_) {
      comp->started_ = true;
      comp->Start();
    }
  }
  std::erase_if(unstarted_, [](Component* c) { return c->started_; });
}

void World::ForEachStarted(const std::vector<Component*>& list, void (Component::*hook)()) {
  // Index-based: hooks may add components, which moves the vector.
  for (size_t i = 0; i < list.size(); ++i) {
    Component* comp = list[i];
    // A component added by a hook is reached in the same walk but skipped, as it has not had its
    // Start.
    if (comp->started_ && comp->enableDelivered_ && !comp->destroying_) (comp->*hook)();
  }
}

void World::FixedStep() {
  GameClock& c = clock_;
  c.inFixedStep = true;
  c.deltaTime = c.fixedDeltaTime;
  c.fixedTime += c.fixedDeltaTime;
  c.fixedStepCount += 1;
  RunPendingStarts();  // Start comes before a component's first FixedUpdate too
  ForEachStarted(fixedUpdates_, &Component::FixedUpdate);
  // Read after the FixedUpdate hooks, so systems already use a step length changed by one of them,
  // although fixedTime advanced by the old one.
  const float dt = c.fixedDeltaTime;
  // By index: a step may create a system (a first tween started from a contact report).
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep(dt);
  c.inFixedStep = false;
}

// Keeps testers sorted from highest to lowest priority; equal ones stay in the order they were
// added. Only the pointer is stored, so a tester must be removed before it dies.
void World::AddPointerHitTester(PointerHitTester* tester) {
  hitTesters_.push_back(tester);
  std::stable_sort(hitTesters_.begin(), hitTesters_.end(),
                   [](PointerHitTester* a, PointerHitTester* b) { return a->Priority() > b->Priority(); });
}

void World::RemovePointerHitTester(PointerHitTester* tester) { std::erase(hitTesters_, tester); }

// The first tester that reports an object wins, and those with lower priority are not asked.
GameObject* World::HitTest(Vec2 screen) {
  for (PointerHitTester* tester : hitTesters_)
    if (GameObject* hit = tester->HitTest(screen)) return hit;
  return nullptr;
}

namespace {
template <class Fn>
void SendPointer(GameObject* target, Fn&& fn) {
  if (target == nullptr) return;
  target->ForEachComponent([&](Component& c) {
    if (c.WantsPointer() && c.IsActiveAndEnabled()) fn(c);
  });
}
}  // namespace

namespace {
// The keys a controller's buttons stand in for, and the key held with it (LB is Shift+Tab).
struct PadKeys {
  Key key;
  Key modifier;
};
constexpr std::array<PadKeys, static_cast<size_t>(PadButton::Count)> kPadKeys = {{
    {Key::Enter, Key::Unknown},   // A
    {Key::Escape, Key::Unknown},  // B
    {Key::N, Key::Unknown},       // X
    {Key::R, Key::Unknown},       // Y
    {Key::Escape, Key::Unknown},  // Back
    {Key::P, Key::Unknown},       // Start
    {Key::Tab, Key::Shift},       // LeftShoulder
    {Key::Tab, Key::Unknown},     // RightShoulder
    {Key::Up, Key::Unknown},      // DpadUp
    {Key::Down, Key::Unknown},    // DpadDown
    {Key::Left, Key::Unknown},    // DpadLeft
    {Key::Right, Key::Unknown},   // DpadRight
}};
// A stick pushed past kFlickOut is an arrow going down; it must come back under kFlickBack first
// to go down again.
constexpr float kFlickOut = 0.6f;
constexpr float kFlickBack = 0.35f;
// A stick or trigger past this counts as the controller being used.
constexpr float kPadInUse = 0.5f;
}  // namespace

void World::KeyWentDown(Key key, bool fromPad) {
  const auto k = static_cast<size_t>(key);
  if (!keysHeld_[k] && padKeysHeld_[k] == 0) keysDown_[k] = true;
  if (fromPad) padKeysDown_[k] = keysDown_[k];
}

void World::PadButtonChanged(PadButton button, bool down) {
  const auto b = static_cast<size_t>(button);
  if (b >= padHeld_.size() || padHeld_[b] == down) return;
  const PadKeys keys = kPadKeys[b];
  if (down) {
    padDown_[b] = true;
    lastDevice_ = InputDevice::Gamepad;
    if (keys.modifier != Key::Unknown) ++padKeysHeld_[static_cast<size_t>(keys.modifier)];
    KeyWentDown(keys.key, true);
    ++padKeysHeld_[static_cast<size_t>(keys.key)];
  } else {
    if (keys.modifier != Key::Unknown) --padKeysHeld_[static_cast<size_t>(keys.modifier)];
    --padKeysHeld_[static_cast<size_t>(keys.key)];
  }
  padHeld_[b] = down;
}

void World::PadAxisChanged(PadAxis axis, float value) {
  const auto a = static_cast<size_t>(axis);
  if (a >= padAxes_.size()) return;
  padAxes_[a] = value;
  if (std::fabs(value) > kPadInUse) lastDevice_ = InputDevice::Gamepad;
  if (axis != PadAxis::LeftX && axis != PadAxis::LeftY) return;
  const bool horizontal = axis == PadAxis::LeftX;
  // Each way of the axis: pushed out past the flick, an arrow goes down once.
  for (int side = 0; side < 2; ++side) {
    const size_t way = (horizontal ? 0 : 2) + static_cast<size_t>(side);
    const float along = side == 0 ? -value : value;  // left / up are negative
    if (!stickOut_[way] && along > kFlickOut) {
      stickOut_[way] = true;
      const Key arrow = horizontal ? (side == 0 ? Key::Left : Key::Right) : (side == 0 ? Key::Up : Key::Down);
      KeyWentDown(arrow, true);
    } else if (stickOut_[way] && along < kFlickBack) {
      stickOut_[way] = false;
    }
  }
}

void World::DispatchInput() {
  std::fill(keysDown_.begin(), keysDown_.end(), false);
  padKeysDown_.fill(false);
  padDown_.fill(false);
  pointerCancelled_ = false;
  pointerWentDown_ = false;
  wheel_ = {};
  std::vector<InputEvent>& events = dispatching_;
  events.clear();
  events.swap(pendingEvents_);  // a handler may queue more: they wait for the next frame
  bool releasedThisFrame = false;
  for (const InputEvent& e : events) {
    switch (e.type) {
      case InputEventType::KeyDown:
        KeyWentDown(e.key, false);
        keysHeld_[static_cast<size_t>(e.key)] = true;
        lastDevice_ = InputDevice::Keyboard;
        break;
      case InputEventType::KeyUp:
        keysHeld_[static_cast<size_t>(e.key)] = false;
        break;
      case InputEventType::PointerDown: {
        pointerHeld_ = true;
        pointerWentDown_ = true;
        pointerPosition_ = e.screen;
        lastDevice_ = InputDevice::Pointer;
        pointerTarget_ = HitTest(e.screen);
        SendPointer(pointerTarget_.Get(), [&](Component& c) { c.OnPointerDown({e.screen}); });
        break;
      }
      case InputEventType::PointerMove:
        pointerPosition_ = e.screen;
        break;
      case InputEventType::PointerUp:
        if (!pointerHeld_) break;
        pointerHeld_ = false;
        pointerPosition_ = e.screen;
        releasedThisFrame = true;
        SendPointer(pointerTarget_.Get(), [&](Component& c) { c.OnPointerUp({e.screen}); });
        pointerTarget_.Reset();
        break;
      case InputEventType::Resized:
        Screen::Set(e.width, e.height);
        break;
      case InputEventType::Quit:
        Application::RequestQuit();
        break;
      case InputEventType::Wheel:
        wheel_ = wheel_ + e.wheel;
        lastDevice_ = InputDevice::Pointer;
        break;
      case InputEventType::PointerCancel:
        pointerCancelled_ = true;
        lastDevice_ = InputDevice::Pointer;
        if (pointerHeld_) SendPointer(pointerTarget_.Get(), [](Component& c) { c.OnPointerCancel(); });
        break;
      case InputEventType::PadButtonDown:
      case InputEventType::PadButtonUp:
        PadButtonChanged(e.padButton, e.type == InputEventType::PadButtonDown);
        break;
      case InputEventType::PadAxisMoved:
        PadAxisChanged(e.padAxis, e.axisValue);
        break;
      case InputEventType::PadAdded:
        ++padCount_;
        break;
      case InputEventType::PadRemoved:
        // Whatever it held is let go.
        for (size_t b = 0; b < padHeld_.size(); ++b) PadButtonChanged(static_cast<PadButton>(b), false);
        for (size_t a = 0; a < padAxes_.size(); ++a) PadAxisChanged(static_cast<PadAxis>(a), 0.0f);
        padCount_ = std::max(0, padCount_ - 1);
        break;
      case InputEventType::FileDropped:
        if (droppedFiles_.size() < kMaxDroppedFiles && !e.path.empty()) droppedFiles_.push_back(e.path);
        break;
      case InputEventType::FocusLost:
      case InputEventType::FocusGained: {
        const bool focused = e.type == InputEventType::FocusGained;
        std::vector<Ref<Component>> refs(components_.begin(), components_.end());
        for (Ref<Component>& r : refs)
          if (Component* c = r.Get(); c != nullptr && c->IsActiveAndEnabled()) c->OnApplicationFocus(focused);
        break;
      }
    }
  }
  // A held press is dragged every frame, moved or not.
  if (pointerHeld_ && !releasedThisFrame)
    SendPointer(pointerTarget_.Get(), [&](Component& c) { c.OnPointerDrag({pointerPosition_}); });
}

// Disabled and inactive components are told as well; only those that no longer exist are skipped.
void World::Quit() {
  std::vector<Component*> list = components_;
  std::vector<Ref<Component>> refs(list.begin(), list.end());
  for (Ref<Component>& r : refs)
    if (Component* c = r.Get()) c->OnApplicationQuit();
}

// ---------------------------------------------------------------- routines and timers

RoutineId World::StartRoutine(Component& owner, Routine routine) {
  auto entry = std::make_unique<RoutineEntry>();
  entry->handle = routine.Release();
  if (!entry->handle) return {};
  entry->owner = &owner;
  entry->id = RoutineId{nextRoutineId_++};
  RoutineEntry* raw = entry.get();
  routines_.push_back(std::move(entry));
  // The raw pointer stays good even if this step starts more routines and the vector grows, since
  // entries live on the heap.
  ResumeRoutine(*raw);  // the first step runs at once
  return raw->id;
}

void World::ResumeRoutine(RoutineEntry& entry) {
  entry.running = true;
  // Cleared so that the kind of the last wait does not carry over into this suspension.
  entry.handle.promise().wait = RoutineWait::None;
  entry.handle.resume();
  entry.running = false;
  // Also true when the routine was stopped from inside its own step; EndRoutine only marked it
  // then, so its frame is destroyed here.
  if (entry.handle.done() || entry.finished) {
    entry.finished = true;
    entry.handle.destroy();
    entry.handle = {};
    return;
  }
  const auto& promise = entry.handle.promise();
  entry.wait = promise.wait;
  entry.minFrame = clock_.frameCount + 1;
  // At game time 2.0, a wait of 1 s is due at 3.0. The value matters only for a Seconds wait.
  entry.dueTime = clock_.time + promise.waitArg;
}

namespace {
// A routine that is running right now is only marked; its frame is destroyed once it suspends.
template <class Entry>
void EndRoutine(Entry& r) {
  r.finished = true;
  if (!r.running && r.handle) {
    r.handle.destroy();
    r.handle = {};
  }
}
}  // namespace

void World::StopRoutine(RoutineId id) {
  if (!id) return;
  for (auto& r : routines_)
    if (r->id == id && !r->finished) EndRoutine(*r);
}

void World::StopRoutinesOf(const Component& owner) {
  // Address and id must both match, because another component may later occupy the same address.
  for (auto& r : routines_)
    if (!r->finished && r->owner.Raw() == &owner && r->owner.Id() == owner.Id()) EndRoutine(*r);
}

// Suspended routines count as running; an unknown or erased id gives false.
bool World::IsRoutineRunning(RoutineId id) const {
  for (const auto& r : routines_)
    if (r->id == id) return !r->finished;
  return false;
}

void World::RunRoutines() {
  // Routines started during the walk are reached too, but their minFrame holds them until the next
  // frame.
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineEntry& r = *routines_[i];
    if (r.finished) continue;
    Component* owner = r.owner.Get();
    // Only the object's active state is tested here, not whether the component is enabled.
    if (owner == nullptr || !owner->gameObject()->ActiveInHierarchy()) {
      StopRoutine(r.id);
      continue;
    }
    if (clock_.frameCount < r.minFrame) continue;
    // Waits of another kind resume on the next frame, even when the time scale is 0.
    if (r.wait == RoutineWait::Seconds && clock_.time + kTimeSlack < r.dueTime) continue;
    ResumeRoutine(*routines_[i]);
  }
  std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& r) { return r->finished && !r->running; });
}

TimerId World::AddTimer(Component* owner, double first, double interval, std::function<void()> fn) {
  // A spent entry is reused: a one-shot timer set at every bounce (a wall's flash) allocates nothing.
  std::unique_ptr<TimerEntry> t;
  if (!spareTimers_.empty()) {
    t = std::move(spareTimers_.back());
    spareTimers_.pop_back();
    *t = TimerEntry{};
  } else {
    t = std::make_unique<TimerEntry>();
  }
  t->id = TimerId{nextTimerId_++};
  t->hasOwner = owner != nullptr;
  t->owner = owner;
  t->due = clock_.time + std::max(0.0, first);
  t->interval = interval;
  t->minFrame = clock_.frameCount + 1;
  t->fn = std::move(fn);
  TimerId id = t->id;
  timers_.push_back(std::move(t));
  return id;
}

// Real seconds until a routine or timer needs a frame, or infinity if none does. At a time scale
// of 0.5, one game second away gives 2.
double World::SecondsToNextDue() const {
  double game = std::numeric_limits<double>::infinity();  // game seconds
  for (const auto& r : routines_) {
    if (r->finished) continue;
    if (r->wait != RoutineWait::Seconds) return 0.0;  // runs every frame, paused or not
    game = std::min(game, r->dueTime - clock_.time);
  }
  for (const auto& t : timers_)
    if (!t->cancelled) game = std::min(game, t->due - clock_.time);
  if (game == std::numeric_limits<double>::infinity()) return game;
  // With game time stopped, no timed wait can come due.
  if (!(clock_.timeScale > 0.0f)) return std::numeric_limits<double>::infinity();
  return std::max(0.0, game / clock_.timeScale);
}

// Only marks the entry, so a callback can cancel its own timer or another during RunTimers, which
// erases marked ones at its end.
void World::CancelTimer(TimerId id) {
  for (auto& t : timers_)
    if (t->id == id) t->cancelled = true;
}

void World::RunTimers() {
  for (size_t i = 0; i < timers_.size(); ++i) {
    TimerEntry& t = *timers_[i];
    if (t.cancelled) continue;
    if (t.hasOwner && !t.owner) {
      t.cancelled = true;
      continue;
    }
    if (clock_.frameCount < t.minFrame || clock_.time + kTimeSlack < t.due) continue;
    if (t.interval < 0.0) {
      t.cancelled = true;
    } else {
      t.due += std::max(t.interval, 1e-6);
      if (t.due + kTimeSlack < clock_.time) t.due = clock_.time;  // at most once a frame, never a backlog
    }
    std::function<void()> fn = timers_[i]->fn;  // the callback may add timers and move the vector
    fn();
  }
  for (std::unique_ptr<TimerEntry>& t : timers_)
    if (t->cancelled && spareTimers_.size() < kSpareTimers) {
      t->fn = nullptr;
      t->owner.Reset();
      spareTimers_.push_back(std::move(t));
    }
  std::erase_if(timers_, [](const std::unique_ptr<TimerEntry>& t) { return t == nullptr || t->cancelled; });
}

// ---------------------------------------------------------------- facades

void Time::SetTimeScale(float scale) { World::Current().Clock().timeScale = scale < 0.0f ? 0.0f : scale; }

void Time::SetFixedDeltaTime(float seconds) {
  // Zero and negative lengths are ignored and the current step length stays.
  if (seconds > 0.0f) World::Current().Clock().fixedDeltaTime = seconds;
}

namespace {
Application::UrlOpener g_urlOpener;
}

// The result comes from the installed opener; without one the address is only logged and false is
// returned.
bool Application::OpenURL(const std::string& url) {
  if (!g_urlOpener) {
    Log::Debug("OpenURL (no browser in this run): " + url);
    return false;
  }
  return g_urlOpener(url);
}

// The opener is shared by every world in the process; passing an empty one switches OpenURL back
// to logging.
void Application::SetUrlOpener(UrlOpener opener) { g_urlOpener = std::move(opener); }
