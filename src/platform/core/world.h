#pragma once
// The world owns every game object of the loaded scene and the persistent ones, and runs the frame:
//
//   1. clock: dt = frame * timeScale, where a frame is exactly 1 / targetFrameRate with exact frames,
//      else the elapsed time capped at maximumDeltaTime
//   2. fixed steps while the accumulator holds one (the step length read afresh each time; past
//      maxFixedStepsPerFrame the rest is dropped): Start for components not yet started, FixedUpdate of
//      every component, then each system's fixed step (the physics step and its contact and trigger
//      reports)
//   3. input events in the order they came (keys, pad, the pointer to the topmost target that wants it)
//   4. Start for components not yet started, then Update
//   5. routines whose wait is over, timers that are due, each system's update (tweens)
//   6. LateUpdate, then each system's render (objects moved in fixed steps are drawn between their
//      last two step poses, see GameObject::DrawPose)
//   7. end of frame: deferred destroys, then a requested scene load
//
// One world is current at a time (the game has one; each test makes its own).
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/input_events.h"
#include "platform/base/routine.h"

/// Engine-wide services that hook into the frame (physics, renderer, audio...).
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  /// After the FixedUpdate of every component, with the fixed step length in seconds.
  virtual void FixedStep(float /*dt*/) {}
  /// Every frame, after routines and timers, before LateUpdate (tweens).
  virtual void Update() {}
  /// After LateUpdate.
  virtual void Render() {}
  /// Just before a component is destroyed or its object deactivated, so systems can forget it.
  virtual void ComponentGone(Component&) {}
};

/// Finds the object under a screen point that takes pointer events (UI first, then colliders).
class PointerHitTester {
 public:
  virtual ~PointerHitTester() = default;
  /// Higher priorities are asked first.
  virtual int Priority() const = 0;
  virtual GameObject* HitTest(Vec2 screen) = 0;
};

struct GameClock {
  static constexpr float kFixedStep = 0.02f;  // the physics step, seconds, whenever nothing changes it

  float timeScale = 1.0f;
  float fixedDeltaTime = kFixedStep;  // changeable while running (slow motion)
  float maximumDeltaTime = 1.0f / 3; // cap on one frame's duration, seconds
  int targetFrameRate = 60;
  int maxFixedStepsPerFrame = 64;    // protects against a spiral when a frame is very long
  // Each frame lasts exactly 1 / targetFrameRate of game time, whatever the wall clock measured: what
  // happens then depends only on the frames, so a headless run of the same frames does the same.
  // Set through World::SetExactFrames.
  bool exactFrames = false;

  // Read-only for the game:
  float deltaTime = 0.0f;          // scaled frame duration; the fixed step length inside a fixed step
  float unscaledDeltaTime = 0.0f;
  double time = 0.0;               // scaled game time since the world began
  double unscaledTime = 0.0;
  double fixedTime = 0.0;
  double accumulator = 0.0;
  uint64_t frameCount = 0;
  uint64_t fixedStepCount = 0;
  bool inFixedStep = false;
  /// How far the frame's moment lies past the last fixed step, in steps (0 to 1): objects moved in
  /// fixed steps are drawn this far from their previous step pose toward their current one.
  float stepAlpha = 0.0f;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// The current world; the most recently constructed one that still lives.
  static World& Current();
  static bool HasCurrent();
  /// The world that was current when this one was made (nullptr for the first): a world made inside
  /// another, as a tool's session inside its command, may share what the outer one owns.
  World* Enclosing() const { return previous_; }

  // Objects.
  GameObject* CreateGameObject(std::string name = "GameObject", GameObject* parent = nullptr);
  /// Requests destruction at the end of this frame, or after `delay` seconds of scaled game time.
  /// Destroying a GameObject destroys its children and components; destroying a component only it.
  void Destroy(Object* target, float delay = 0.0f);
  void DontDestroyOnLoad(GameObject* object);
  const std::vector<GameObject*>& RootObjects() const { return roots_; }

  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (ComponentFor<T>* c : components_)
      if (!c->destroying_ && (includeInactive || c->gameObject()->ActiveInHierarchy()))
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
  }
  /// FindObjectsOfType into `out` (cleared first), which keeps its storage from call to call.
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
    out.clear();
    for (ComponentFor<T>* c : components_)
      if (!c->destroying_ && (includeInactive || c->gameObject()->ActiveInHierarchy()))
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
  }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (ComponentFor<T>* c : components_)
      if (!c->destroying_ && (includeInactive || c->gameObject()->ActiveInHierarchy()))
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }
  template <class T>
  int CountObjectsOfType(bool includeInactive = false) const {
    return static_cast<int>(FindObjectsOfType<T>(includeInactive).size());
  }
  /// Changes whenever a component is added or removed, so a system can keep what it found.
  uint64_t ComponentsVersion() const { return componentsVersion_; }
  /// First active object with the tag, in creation order.
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  /// First active object with the name.
  GameObject* Find(std::string_view name) const;

  /// Objects created between BeginBatch and EndBatch are awoken together at EndBatch, in creation
  /// order, so every object of a scene or template exists before any Awake runs. Batches nest.
  void BeginBatch();
  void EndBatch();

  // Scenes.
  using SceneBuilder = std::function<void(World&)>;
  void RegisterScene(const std::string& name, SceneBuilder builder);
  bool HasScene(const std::string& name) const;
  /// Requests a scene load at the end of the frame; an unregistered name is refused with a log line.
  bool LoadScene(const std::string& name);
  /// Loads at once (start-up and tests): destroys the non-persistent objects and builds the scene.
  bool LoadSceneNow(const std::string& name);
  const std::string& ActiveScene() const { return activeScene_; }
  /// The scene loaded before the active one ("" before the second load): where a screen that can be
  /// opened from several goes back to.
  const std::string& PreviousScene() const { return previousScene_; }

  // Frame.
  /// Exact frames on or off (GameClock::exactFrames). Turning them on also drops the part of a
  /// physics step the clock had gathered, so the steps fall into the frames from here on as they
  /// do in a world that has just begun.
  void SetExactFrames(bool on) {
    if (on && !clock_.exactFrames) clock_.accumulator = 0.0;
    clock_.exactFrames = on;
  }
  void RunFrame(double elapsedSeconds);
  void QueueEvent(const InputEvent& event) { pendingEvents_.push_back(event); }
  /// Sends OnApplicationQuit to every component.
  void Quit();

  GameClock& Clock() { return clock_; }
  const GameClock& Clock() const { return clock_; }

  // Input state of this frame. A game controller also works the keys it stands in for (the D-pad
  // the arrows, A Enter, B Esc, the shoulders Tab and Shift+Tab, Start P, Y R, X N), and a flick of
  // its left stick is an arrow going down, so every screen that takes keys takes the controller.
  bool GetKeyDown(Key key) const { return keysDown_[static_cast<size_t>(key)]; }
  bool GetKey(Key key) const { return keysHeld_[static_cast<size_t>(key)] || padKeysHeld_[static_cast<size_t>(key)] > 0; }
  /// Whether `key` went down this frame by a controller's button or stick, not the keyboard.
  bool KeyDownFromPad(Key key) const { return padKeysDown_[static_cast<size_t>(key)]; }
  bool GetPadButtonDown(PadButton button) const { return padDown_[static_cast<size_t>(button)]; }
  bool GetPadButton(PadButton button) const { return padHeld_[static_cast<size_t>(button)]; }
  /// -1 to 1 for the sticks (y down), 0 to 1 for the triggers; 0 without a controller.
  float GetPadAxis(PadAxis axis) const { return padAxes_[static_cast<size_t>(axis)]; }
  /// Game controllers plugged in now.
  int PadCount() const { return padCount_; }
  /// The device the player used last (a press, the wheel, a key, a controller's button or stick).
  InputDevice LastDevice() const { return lastDevice_; }
  /// The pointer's other button went down this frame (a right click).
  bool PointerCancelled() const { return pointerCancelled_; }
  /// A press (the mouse's button or a finger) began this frame, whatever it landed on.
  bool PointerWentDown() const { return pointerWentDown_; }
  bool PointerHeld() const { return pointerHeld_; }
  Vec2 PointerPosition() const { return pointerPosition_; }
  /// Mouse-wheel notches turned this frame (x to the right, y away from the user).
  Vec2 Wheel() const { return wheel_; }
  /// Files dropped on the window since the last call, oldest first (at most kMaxDroppedFiles are kept:
  /// a drop of many files keeps its first ones).
  std::vector<std::string> TakeDroppedFiles() { return std::exchange(droppedFiles_, {}); }
  static constexpr std::size_t kMaxDroppedFiles = 8;

  /// The world's instance of a system, created on first use, destroyed with the world.
  template <class S>
  S& System() {
    if (WorldSystem* known = Known(typeid(S))) return *static_cast<S*>(known);
    auto it = systemIndex_.find(std::type_index(typeid(S)));
    if (it != systemIndex_.end()) return *static_cast<S*>(Remember(typeid(S), it->second));
    auto owned = std::make_unique<S>(*this);
    S* raw = owned.get();
    systemIndex_.emplace(std::type_index(typeid(S)), raw);
    systems_.push_back(std::move(owned));
    Remember(typeid(S), raw);
    return *raw;
  }
  template <class S>
  S* FindSystem() const {
    if (WorldSystem* known = Known(typeid(S))) return static_cast<S*>(known);
    auto it = systemIndex_.find(std::type_index(typeid(S)));
    return it == systemIndex_.end() ? nullptr : static_cast<S*>(Remember(typeid(S), it->second));
  }
  void AddPointerHitTester(PointerHitTester* tester);
  void RemovePointerHitTester(PointerHitTester* tester);

  // Routines and timers (used through Component).
  RoutineId StartRoutine(Component& owner, Routine routine);
  void StopRoutine(RoutineId id);
  void StopRoutinesOf(const Component& owner);
  bool IsRoutineRunning(RoutineId id) const;
  TimerId AddTimer(Component* owner, double first, double interval, std::function<void()> fn);
  void CancelTimer(TimerId id);
  size_t RoutineCount() const { return routines_.size(); }
  /// Real seconds, at the current time scale, until a routine or timer is next due: 0 when one waits
  /// for the next frame, infinity when none will come due (none waits, or time stands still).
  double SecondsToNextDue() const;

 private:
  friend class GameObject;
  friend class Component;
  struct RoutineEntry;
  struct TimerEntry;

  void Register(GameObject* object);
  void RegisterComponent(Component* component);
  void ActivateComponent(Component& c);
  void DeactivateComponent(Component& c);
  void ApplyActiveChange(GameObject& object);
  void FixedStep();
  void RunPendingStarts();
  void ForEachStarted(const std::vector<Component*>& list, void (Component::*hook)());
  void DispatchInput();
  void PadButtonChanged(PadButton button, bool down);
  void PadAxisChanged(PadAxis axis, float value);
  void KeyWentDown(Key key, bool fromPad);
  void RunRoutines();
  void RunTimers();
  void FlushDestroys();
  void DestroyNow(GameObject& object);
  void DestroyComponentNow(Component& component);
  void ReapDestroyed();
  void DoLoadScene(const std::string& name);
  void ResumeRoutine(RoutineEntry& entry);
  GameObject* HitTest(Vec2 screen);

  GameClock clock_;
  std::vector<std::unique_ptr<GameObject>> objects_;  // owns every object, creation order
  std::vector<GameObject*> roots_;                    // root objects in sibling order
  std::vector<Component*> components_;                // every component, creation order
  // The frame's walks, each in creation order: components not yet started (walked only after some
  // component was enabled), and those whose class overrides Update, LateUpdate or FixedUpdate.
  uint64_t componentsVersion_ = 0;
  std::vector<Component*> unstarted_;
  bool startsDue_ = false;
  std::vector<Component*> updates_;
  std::vector<Component*> lateUpdates_;
  std::vector<Component*> fixedUpdates_;
  std::vector<Object*> destroyQueue_;
  std::vector<ObjectId> destroyIds_;
  std::vector<Object*> flushing_;  // FlushDestroys' spare lists, kept for their storage
  std::vector<ObjectId> flushingIds_;
  std::vector<std::unique_ptr<GameObject>> dead_;  // ReapDestroyed's, likewise
  static constexpr std::size_t kDestroysReserved = 64;
  std::vector<Component*> destroyComponents_;  // DestroyNow's stack of what it walks
  std::vector<GameObject*> destroyChildren_;
  bool needsReap_ = false;
  int batchDepth_ = 0;
  std::vector<Ref<Component>> batchPending_;

  std::map<std::string, SceneBuilder> scenes_;
  std::string activeScene_;
  std::string previousScene_;
  std::optional<std::string> requestedScene_;

  std::vector<InputEvent> pendingEvents_;
  std::vector<InputEvent> dispatching_;  // this frame's events; kept so a frame with input allocates nothing
  std::vector<bool> keysHeld_;
  std::vector<bool> keysDown_;
  std::array<int, static_cast<size_t>(Key::Count)> padKeysHeld_{};  // controller buttons holding each key
  std::array<bool, static_cast<size_t>(Key::Count)> padKeysDown_{};
  std::array<bool, static_cast<size_t>(PadButton::Count)> padHeld_{};
  std::array<bool, static_cast<size_t>(PadButton::Count)> padDown_{};
  std::array<float, static_cast<size_t>(PadAxis::Count)> padAxes_{};
  std::array<bool, 4> stickOut_{};  // the left stick is pushed past a flick: left, right, up, down
  int padCount_ = 0;
  InputDevice lastDevice_ = InputDevice::Pointer;
  bool pointerCancelled_ = false;
  bool pointerWentDown_ = false;
  bool pointerHeld_ = false;
  Vec2 pointerPosition_;
  Vec2 wheel_;
  std::vector<std::string> droppedFiles_;
  Ref<GameObject> pointerTarget_;
  std::vector<PointerHitTester*> hitTesters_;

  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  std::vector<std::unique_ptr<TimerEntry>> timers_;
  std::vector<std::unique_ptr<TimerEntry>> spareTimers_;  // spent entries, reused by AddTimer
  static constexpr std::size_t kSpareTimers = 32;
  uint64_t nextRoutineId_ = 1;
  uint64_t nextTimerId_ = 1;

  std::vector<std::unique_ptr<WorldSystem>> systems_;
  std::map<std::type_index, WorldSystem*> systemIndex_;
  // Systems are asked for many times a step; comparing type_index compares type names. The few found
  // so far are kept by the address of their type_info, checked first (a type may have two type_info
  // objects across libraries, so a miss still asks the index).
  struct KnownSystem {
    const std::type_info* type;
    WorldSystem* system;
  };
  mutable std::vector<KnownSystem> known_;
  WorldSystem* Known(const std::type_info& type) const {
    for (const KnownSystem& k : known_)
      if (k.type == &type) return k.system;
    return nullptr;
  }
  WorldSystem* Remember(const std::type_info& type, WorldSystem* system) const {
    known_.push_back({&type, system});
    return system;
  }

  World* previous_ = nullptr;
};

template <class T>
bool GameObject::RemoveComponent() {
  T* c = GetComponent<T>();
  if (c == nullptr) return false;
  world_->Destroy(c);
  return true;
}

/// The game clock of the current world, as game code reads it.
class Time {
 public:
  static float DeltaTime() { return World::Current().Clock().deltaTime; }
  static float UnscaledDeltaTime() { return World::Current().Clock().unscaledDeltaTime; }
  static float TimeScale() { return World::Current().Clock().timeScale; }
  static void SetTimeScale(float scale);
  static float FixedDeltaTime() { return World::Current().Clock().fixedDeltaTime; }
  static void SetFixedDeltaTime(float seconds);
  static double GameTime() { return World::Current().Clock().time; }
  static double FixedTime() { return World::Current().Clock().fixedTime; }
  static double UnscaledTime() { return World::Current().Clock().unscaledTime; }
  static uint64_t FrameCount() { return World::Current().Clock().frameCount; }
};

/// Process-level settings and actions.
class Application {
 public:
  static void SetTargetFrameRate(int fps) { World::Current().Clock().targetFrameRate = fps; }
  static int TargetFrameRate() { return World::Current().Clock().targetFrameRate; }
  static void RequestQuit() { quitRequested_ = true; }
  static bool QuitRequested() { return quitRequested_; }
  static void ResetQuit() { quitRequested_ = false; }
  /// Developer mode (--dev): cheats and shortcuts exist only then.
  static bool DevMode() { return devMode_; }
  static void SetDevMode(bool on) { devMode_ = on; }
  /// Opens a link in the user's browser through the backend; returns false if it could not.
  static bool OpenURL(const std::string& url);
  using UrlOpener = std::function<bool(const std::string&)>;
  static void SetUrlOpener(UrlOpener opener);

  /// The window, as the backend lets the game change it; empty functions where there is none.
  struct WindowControl {
    std::function<bool()> fullscreen;              // whether it is fullscreen now
    std::function<void(bool)> setFullscreen;
    std::function<void(int, int)> setWindowSize;   // windowed size in window points
  };
  static void SetWindowControl(WindowControl control) { window_ = std::move(control); }
  static bool HasWindow() { return static_cast<bool>(window_.setFullscreen); }
  static bool Fullscreen() { return window_.fullscreen ? window_.fullscreen() : false; }
  static void SetFullscreen(bool on) {
    if (window_.setFullscreen) window_.setFullscreen(on);
  }
  static void SetWindowSize(int width, int height) {
    if (window_.setWindowSize) window_.setWindowSize(width, height);
  }

 private:
  static inline bool quitRequested_ = false;
  static inline bool devMode_ = false;
  static inline WindowControl window_;
};

/// The screen (window canvas) in pixels, as the backend reports it.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};
class Screen {
 public:
  static int Width() { return width_; }
  static int Height() { return height_; }
  /// Area not covered by notches or bars, in pixels from the bottom-left corner.
  static Rect SafeArea() { return safeArea_; }
  static void Set(int width, int height) { Set(width, height, Rect{0, 0, float(width), float(height)}); }
  static void Set(int width, int height, Rect safeArea) {
    width_ = width;
    height_ = height;
    safeArea_ = safeArea;
  }

 private:
  static inline int width_ = 1080;
  static inline int height_ = 1920;
  static inline Rect safeArea_{0, 0, 1080, 1920};
};
