/*
 * Plays one scale or position motion on its own object through a value tween that drives linear
 * progress up to 1. Each step goes through Apply, which stores the progress, eases it and writes
 * the object; the stored value lets PlayForward resume after Stop.
 */
#include "platform/tween/tweener.h"

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"

void Tweener::Apply(float progress) {
  progress_ = progress;
  const float e = EaseValue(ease, progress);
  // The end lands exactly on `to`, whatever the rounding of from + (to - from).
  const Vec3 v = e == 1.0f ? to
                           : Vec3{mathf::Lerp(from.x, to.x, e), mathf::Lerp(from.y, to.y, e),
                                  mathf::Lerp(from.z, to.z, e)};
  if (kind == TweenerKind::Scale)
    gameObject()->SetLocalScale(v);
  else
    gameObject()->SetLocalPosition(v);
}

void Tweener::ResetToBeginning() {
  Stop();
  // Writes the object at once, so on a restart it already stands at the start during the delay.
  Apply(0.0f);
}

void Tweener::PlayForward() {
  Stop();
  const float start = loop == TweenLoop::None ? progress_ : 0.0f;
  // A finished single play has nothing left to run until the progress is reset.
  if (loop == TweenLoop::None && start >= 1.0f) return;
  // The tween drives the linear progress; the easing is applied here so a resumed play stays on the curve.
  Ref<Tweener> self(this);
  // Plays just the remainder at the same pace: from progress 0.25 with duration 2 it takes 1.5 s.
  // The callback holds a Ref, so it does nothing once this component is gone.
  handle_ = Tween::Value(gameObject(), start, 1.0f, duration * (1.0f - start), [self](float p) {
                if (Tweener* t = self.Get()) t->Apply(p);
              })
                .SetDelay(delay)
                .SetLoop(loop);
}

void Tweener::Restart() {
  ResetToBeginning();
  PlayForward();
}

void Tweener::Stop() {
  handle_.Cancel();
  handle_ = {};
}

void Tweener::Start() {
  if (playOnStart) Restart();
}

void Tweener::OnDestroy() { Stop(); }

void Tweener::ReadFields(FieldReader& reader) {
  std::string text;
  reader.Read("kind", text);
  if (text == "scale") kind = TweenerKind::Scale;
  else if (text == "position") kind = TweenerKind::Position;
  else if (!text.empty()) reader.Fail("kind", "expected \"scale\" or \"position\"");

  reader.Read("from", from);
  reader.Read("to", to);
  reader.Read("duration", duration);
  reader.Read("delay", delay);

  // Cleared so that text left from the previous field cannot be taken for this one.
  text.clear();
  reader.Read("ease", text);
  if (!text.empty() && !ParseEase(text, ease)) reader.Fail("ease", "unknown easing");

  text.clear();
  reader.Read("loop", text);
  if (text == "none") loop = TweenLoop::None;
  else if (text == "pingPong") loop = TweenLoop::PingPong;
  else if (text == "restart") loop = TweenLoop::Restart;
  else if (!text.empty()) reader.Fail("loop", "expected \"none\", \"pingPong\" or \"restart\"");

  reader.Read("playOnStart", playOnStart);
}
