/*
 * Runs timed changes of a number, a scale or a local position on the world's game clock. The
 * creating calls build a State, Add stamps it with an id and the current time, and the caller gets
 * a handle holding just that id, so later handle calls look the tween up again. Advance steps the
 * tweens in creation order; Step adds the elapsed time, eases the progress and applies the result.
 * Ending or cancelling a tween sets its dead flag, and Sweep erases flagged states outside an
 * Advance pass, so callbacks may create and cancel tweens.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/base/log.h"

namespace {
// Same slack as the world's timers: sixty 1/60 s frames make a whole second.
constexpr double kTimeSlack = 1e-6;

enum class Kind : uint8_t { Value, Scale, LocalPosition, LocalY };

// Null without a current world or when the lookup finds no system; callers test for it, so a stale
// handle or an early cancel does nothing.
TweenSystem* CurrentSystem() {
  return World::HasCurrent() ? World::Current().FindSystem<TweenSystem>() : nullptr;
}
}  // namespace

struct TweenSystem::State {
  uint64_t id = 0;
  Kind kind = Kind::Value;
  // Tells a tween made without an object from one whose object has been destroyed, since target
  // reads null in both cases.
  bool hasTarget = false;
  Ref<GameObject> target;
  float duration = 0.0f;
  float delay = 0.0f;
  Ease ease = Ease::Linear;
  TweenLoop loop = TweenLoop::None;
  bool fromSet = false;
  Vec3 from, to;  // a value tween uses x
  std::function<void(float)> onUpdate;
  std::function<void()> onComplete;
  double lastTime = 0.0;  // game time up to which the tween has been advanced
  double elapsed = 0.0;   // game seconds since it was made, delay included
  // Set on the first step past the delay, so the starting value is captured once.
  bool begun = false;
  bool dead = false;
};

// ---------------------------------------------------------------- handle

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (auto* s = CurrentSystem())
    if (auto* t = s->Find(id_)) t->ease = ease;
  return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
  // A negative or NaN delay becomes 0, as neither compares greater than 0.
  if (auto* s = CurrentSystem())
    if (auto* t = s->Find(id_)) t->delay = seconds > 0.0f ? seconds : 0.0f;
  return *this;
}

TweenHandle& TweenHandle::SetLoop(TweenLoop loop) {
  if (auto* s = CurrentSystem())
    if (auto* t = s->Find(id_)) t->loop = loop;
  return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
  if (auto* s = CurrentSystem())
    if (auto* t = s->Find(id_)) t->onComplete = std::move(fn);
  return *this;
}

TweenHandle& TweenHandle::SetFrom(Vec3 from) {
  if (auto* s = CurrentSystem())
    if (auto* t = s->Find(id_)) {
      t->from = from;
      // Keeps Step from replacing this with the object's own value at the start. On a value tween
      // the x given here replaces the starting number.
      t->fromSet = true;
    }
  return *this;
}

void TweenHandle::Cancel() {
  if (auto* s = CurrentSystem()) s->CancelOne(id_);
}

bool TweenHandle::IsActive() const {
  auto* s = CurrentSystem();
  return s != nullptr && s->Find(id_) != nullptr;
}

// ---------------------------------------------------------------- system

TweenSystem::TweenSystem(World& world) : world_(world) {}
// Defined here because deleting a State through unique_ptr needs the complete type, which the
// header only declares.
TweenSystem::~TweenSystem() = default;

// Takes ownership and starts the tween's time at the current game time. Ids count up from 1, which
// leaves 0 for the empty handle.
TweenHandle TweenSystem::Add(std::unique_ptr<State> state) {
  state->id = nextId_++;
  state->lastTime = world_.Clock().time;
  // The negated test catches NaN as well as negative durations; with 0, Step goes straight to the
  // end value.
  if (!(state->duration > 0.0f)) state->duration = 0.0f;
  const uint64_t id = state->id;
  tweens_.push_back(std::move(state));
  return TweenHandle(id);
}

TweenHandle TweenSystem::Value(GameObject* owner, float from, float to, float duration,
                               std::function<void(float)> onUpdate) {
  auto t = std::make_unique<State>();
  t->kind = Kind::Value;
  t->hasTarget = owner != nullptr;
  t->target = owner;
  t->from = {from, 0, 0};
  t->to = {to, 0, 0};
  t->fromSet = true;
  t->duration = duration;
  t->onUpdate = std::move(onUpdate);
  return Add(std::move(t));
}

namespace {
// Leaves fromSet false so that Step captures the start. A null target is logged and gives null,
// which the callers turn into an empty handle.
std::unique_ptr<TweenSystem::State> ObjectTween(GameObject* target, Kind kind, Vec3 to, float duration,
                                                 const char* what) {
  if (target == nullptr) {
    Log::Error(std::string("Tween: a ") + what + " tween needs an object; none was given");
    return nullptr;
  }
  auto t = std::make_unique<TweenSystem::State>();
  t->kind = kind;
  t->hasTarget = true;
  t->target = target;
  t->to = to;
  t->duration = duration;
  return t;
}
}  // namespace

TweenHandle TweenSystem::Scale(GameObject* target, Vec3 to, float duration) {
  auto t = ObjectTween(target, Kind::Scale, to, duration, "scale");
  return t ? Add(std::move(t)) : TweenHandle();
}

TweenHandle TweenSystem::MoveLocal(GameObject* target, Vec3 to, float duration) {
  auto t = ObjectTween(target, Kind::LocalPosition, to, duration, "position");
  return t ? Add(std::move(t)) : TweenHandle();
}

TweenHandle TweenSystem::MoveLocalY(GameObject* target, float y, float duration) {
  auto t = ObjectTween(target, Kind::LocalY, {0, y, 0}, duration, "position");
  return t ? Add(std::move(t)) : TweenHandle();
}

// A dead tween counts as not found even while its state still waits for the sweep, so its handle
// turns inactive at once.
TweenSystem::State* TweenSystem::Find(uint64_t id) {
  if (id == 0) return nullptr;
  for (auto& t : tweens_)
    if (t->id == id) return t->dead ? nullptr : t.get();
  return nullptr;
}

void TweenSystem::CancelOne(uint64_t id) {
  if (State* t = Find(id)) t->dead = true;
  Sweep();
}

int TweenSystem::Cancel(const GameObject* target) {
  // Without this test null would match tweens whose object has been destroyed, because their
  // target also reads null.
  if (target == nullptr) return 0;
  int n = 0;
  for (auto& t : tweens_)
    if (!t->dead && t->hasTarget && t->target.Get() == target) {
      t->dead = true;
      ++n;
    }
  Sweep();
  return n;
}

// The result can exceed Count(), since it includes tweens whose object is gone but which have not
// been stepped since.
int TweenSystem::CancelAll() {
  int n = 0;
  for (auto& t : tweens_)
    if (!t->dead) {
      t->dead = true;
      ++n;
    }
  Sweep();
  return n;
}

bool TweenSystem::IsTweening(const GameObject* target) const {
  if (target == nullptr) return false;
  for (const auto& t : tweens_)
    if (!t->dead && t->hasTarget && t->target.Get() == target) return true;
  return false;
}

int TweenSystem::Count() const {
  int n = 0;
  for (const auto& t : tweens_)
    if (!t->dead && (!t->hasTarget || t->target)) ++n;
  return n;
}

// Erasing during a pass would shift entries under the index loop and could free the state whose
// callback is still running.
void TweenSystem::Sweep() {
  // Callbacks run inside Advance may cancel; the loop there sweeps when it is done.
  if (advancing_) return;
  std::erase_if(tweens_, [](const std::unique_ptr<State>& t) { return t->dead; });
}

void TweenSystem::Advance() {
  const double now = world_.Clock().time;
  advancing_ = true;
  // Tweens made by callbacks during this pass start counting from now; they are not stepped here.
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    State& t = *tweens_[i];  // the vector may grow under callbacks; the states do not move
    if (t.dead) continue;
    // The second test covers a tween cancelled from its own onUpdate on its last step: it gets no
    // completion call.
    if (Step(t, now) && !t.dead) {
      // Marked dead before the callback runs, so inside it the handle already reads inactive and
      // cancelling finds nothing. The callback is moved to a local first.
      t.dead = true;
      std::function<void()> done = std::move(t.onComplete);
      if (done) done();
    }
  }
  advancing_ = false;
  Sweep();
}

namespace {
// The end of a tween lands exactly on its target, whatever the rounding of a + (b - a).
float Lerp(float a, float b, float e) { return e == 1.0f ? b : mathf::Lerp(a, b, e); }
Vec3 Lerp(Vec3 a, Vec3 b, float e) { return {Lerp(a.x, b.x, e), Lerp(a.y, b.y, e), Lerp(a.z, b.z, e)}; }
}  // namespace

// Advances one tween to `now` and applies it; true when a tween without a loop has reached its end.
bool TweenSystem::Step(State& t, double now) {
  GameObject* target = t.target.Get();
  if (t.hasTarget && target == nullptr) {
    t.dead = true;  // its object is gone: no more callbacks
    return false;
  }
  // Nothing moves until game time passes: a tween made this frame, or any tween at time scale 0.
  if (now == t.lastTime) return false;
  t.elapsed += now - t.lastTime;
  t.lastTime = now;
  // The slack keeps rounding in the summed frame times from holding the start back by one more
  // frame.
  if (t.elapsed + kTimeSlack < t.delay) return false;

  if (!t.begun) {
    t.begun = true;
    // The start is read here and not at creation, so a delayed tween sets off from wherever the
    // object stands once the delay is over.
    if (!t.fromSet) {
      switch (t.kind) {
        case Kind::Scale: t.from = target->LocalScale(); break;
        case Kind::LocalPosition:
        case Kind::LocalY: t.from = target->LocalPosition(); break;
        case Kind::Value: break;
      }
    }
  }

  // Linear progress p from 0 to 1 along the current leg.
  float p = 1.0f;
  bool finished = false;
  // Time spent past the delay. The clamp removes the tiny negative value left when the slack lets
  // a tween begin slightly early. With delay 1, duration 2 and elapsed 2, run is 1 and phase is
  // 0.5.
  const double run = std::max(0.0, t.elapsed - t.delay);
  // No division by a zero duration: p stays 1 and the end value is applied. A looping tween of
  // this kind holds that value and does not finish.
  if (t.duration <= 0.0f) {
    finished = t.loop == TweenLoop::None;
  } else {
    const double phase = run / t.duration;
    if (t.loop == TweenLoop::None) {
      // Dividing the slack by the duration turns it into phase units, 2e-6 for a 0.5 s tween. On
      // finishing, p keeps its 1, so a late frame still lands on the end.
      if (phase + kTimeSlack / t.duration >= 1.0)
        finished = true;
      else
        p = static_cast<float>(phase);
    } else {
      // The whole part counts completed legs and the fraction is the place in the current one.
      // Phase 1.25 gives leg 1 and f 0.25: PingPong runs odd legs backward, so p is 0.75, while
      // Restart uses 0.25.
      const double leg = std::floor(phase);
      const float f = static_cast<float>(phase - leg);
      const bool backward = t.loop == TweenLoop::PingPong && std::fmod(leg, 2.0) == 1.0;
      p = backward ? 1.0f - f : f;
    }
  }

  // Easing comes after the reversal, so a backward leg retraces the forward curve.
  const float e = EaseValue(t.ease, p);
  switch (t.kind) {
    case Kind::Value:
      if (t.onUpdate) t.onUpdate(Lerp(t.from.x, t.to.x, e));
      break;
    case Kind::Scale: target->SetLocalScale(Lerp(t.from, t.to, e)); break;
    case Kind::LocalPosition: target->SetLocalPosition(Lerp(t.from, t.to, e)); break;
    case Kind::LocalY: {
      // Read afresh on each step, so changes others make to x and z survive the write.
      Vec3 pos = target->LocalPosition();
      pos.y = Lerp(t.from.y, t.to.y, e);
      target->SetLocalPosition(pos);
      break;
    }
  }
  return finished;
}

// ---------------------------------------------------------------- facade

namespace {
// Making a tween needs a current world. The cancel and query calls below go through CurrentSystem
// instead and answer 0 or false without one.
TweenSystem& Tweens() { return World::Current().System<TweenSystem>(); }
}  // namespace

TweenHandle Tween::Value(GameObject* owner, float from, float to, float duration, std::function<void(float)> onUpdate) {
  return Tweens().Value(owner, from, to, duration, std::move(onUpdate));
}
TweenHandle Tween::Scale(GameObject* target, Vec3 to, float duration) { return Tweens().Scale(target, to, duration); }
TweenHandle Tween::MoveLocal(GameObject* target, Vec3 to, float duration) {
  return Tweens().MoveLocal(target, to, duration);
}
TweenHandle Tween::MoveLocalY(GameObject* target, float y, float duration) {
  return Tweens().MoveLocalY(target, y, duration);
}
int Tween::Cancel(const GameObject* target) {
  auto* s = CurrentSystem();
  return s ? s->Cancel(target) : 0;
}
int Tween::CancelAll() {
  auto* s = CurrentSystem();
  return s ? s->CancelAll() : 0;
}
bool Tween::IsTweening(const GameObject* target) {
  auto* s = CurrentSystem();
  return s != nullptr && s->IsTweening(target);
}
int Tween::Count() {
  auto* s = CurrentSystem();
  return s ? s->Count() : 0;
}
