#pragma once
// The tween package: value tweens with a per-update callback, and scale and local-position tweens of
// an object, each with an easing, a start delay, an endless loop (back and forth, or from the start
// again) and a completion callback.
//
// Tweens run on the scaled game clock: a tween made at game time T with delay D and duration L begins
// at T + D and ends in the first frame whose game time reaches T + D + L. They stand still at time
// scale 0. They are advanced once a frame, after routines and timers, by the world's system update.
//
// A tween on an object dies quietly (no more callbacks) once that object is destroyed. A value tween
// made without an object lives on across scene loads until it ends or all tweens are cancelled.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/base/math.h"
#include "platform/base/object_ref.h"
#include "platform/tween/tween_ease.h"
#include "platform/core/world.h"

enum class TweenLoop : uint8_t {
  None,      // plays once and completes
  PingPong,  // from, to, from, to... for ever
  Restart,   // from to to, then jumps back to from, for ever
};

/// Handle to one tween of the current world; configure it right after creating it, before the next
/// frame. Calls on a tween that has ended or been cancelled do nothing.
class TweenHandle {
 public:
  TweenHandle() = default;

  TweenHandle& SetEase(Ease ease);
  /// Seconds of game time before the tween begins (and captures its starting value).
  TweenHandle& SetDelay(float seconds);
  TweenHandle& SetLoop(TweenLoop loop);
  TweenHandle& SetPingPong() { return SetLoop(TweenLoop::PingPong); }
  /// Called once when a tween without a loop reaches its end; never after a cancel.
  TweenHandle& OnComplete(std::function<void()> fn);
  /// Scale and position tweens: begin from `from` instead of the object's value at the start.
  TweenHandle& SetFrom(Vec3 from);

  /// Stops the tween where it stands, without its completion callback.
  void Cancel();
  /// False once the tween has completed or been cancelled (or for an empty handle).
  bool IsActive() const;
  uint64_t Id() const { return id_; }

 private:
  friend class TweenSystem;
  explicit TweenHandle(uint64_t id) : id_(id) {}
  uint64_t id_ = 0;
};

/// The world's tweens (World::System<TweenSystem>()). Game code uses the `Tween` facade below.
class TweenSystem : public WorldSystem {
 public:
  explicit TweenSystem(World& world);
  ~TweenSystem() override;

  /// Tweens a number from `from` to `to` over `duration` seconds, calling `onUpdate` with the eased
  /// value each frame. `owner` (may be null) ties the tween to an object for cancelling and lifetime.
  TweenHandle Value(GameObject* owner, float from, float to, float duration, std::function<void(float)> onUpdate);
  /// Tweens the object's local scale to `to`, from its scale when the tween begins.
  TweenHandle Scale(GameObject* target, Vec3 to, float duration);
  /// Tweens the object's local position to `to` (canvas units for UI nodes, else world units).
  TweenHandle MoveLocal(GameObject* target, Vec3 to, float duration);
  /// Tweens only the y of the object's local position; x and z stay free for others.
  TweenHandle MoveLocalY(GameObject* target, float y, float duration);

  /// Cancels every tween of `target` (no completion callbacks); returns how many.
  int Cancel(const GameObject* target);
  int CancelAll();
  /// Whether `target` has a live tween.
  bool IsTweening(const GameObject* target) const;
  /// Live tweens.
  int Count() const;

  /// Moves every tween on to the current game time; the world calls it once a frame.
  void Advance();
  void Update() override { Advance(); }

  // Used through TweenHandle.
  struct State;
  State* Find(uint64_t id);
  void CancelOne(uint64_t id);

 private:
  TweenHandle Add(std::unique_ptr<State> state);
  bool Step(State& t, double now);
  void Sweep();

  World& world_;
  std::vector<std::unique_ptr<State>> tweens_;  // creation order
  uint64_t nextId_ = 1;
  bool advancing_ = false;
};

/// The tween package on the current world; each call is the TweenSystem call of the same name.
///
///   Tween::Scale(hand, {1.5f, 1.5f, 1.5f}, 1.0f).SetPingPong();
///   Tween::Value(stamp, 0, 1, 0.5f, [image](float a) { image->SetAlpha(a); });
class Tween {
 public:
  static TweenHandle Value(GameObject* owner, float from, float to, float duration,
                           std::function<void(float)> onUpdate);
  static TweenHandle Scale(GameObject* target, Vec3 to, float duration);
  static TweenHandle MoveLocal(GameObject* target, Vec3 to, float duration);
  static TweenHandle MoveLocalY(GameObject* target, float y, float duration);
  /// Cancels every tween of `target`; returns how many.
  static int Cancel(const GameObject* target);
  /// Cancels every tween of the world; returns how many.
  static int CancelAll();
  static bool IsTweening(const GameObject* target);
  static int Count();
};
