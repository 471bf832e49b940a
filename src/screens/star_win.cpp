/*
 * Hides and enlarges the star at once, then runs a fade and a shrink on the same node with the
 * same delay, so that cancelling by node stops both.
 */
#include "screens/star_win.h"

#include <string>

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/ui/image.h"
#include "platform/tween/tween.h"

void StarWin::Start() {
  GameObject* star = gameObject();
  star->SetLocalScale(Vec3::One() * kStartScale);
  Image* image = GetComponent<Image>();
  if (image != nullptr) image->SetAlpha(0.0f);
  // At 0.3 s, star 1 waits 0 s and star 3 waits 0.6 s.
  const float delay = duration * static_cast<float>(value - 1);
  // The Ref lets a late tween step find the image gone instead of using a dangling pointer.
  Tween::Value(star, 0.0f, 1.0f, duration, [image = Ref<Image>(image)](float alpha) {
    if (Image* i = image.Get()) i->SetAlpha(alpha);
  }).SetDelay(delay);
  Tween::Scale(star, Vec3::One(), duration).SetEase(typeTween).SetDelay(delay);
}

void StarWin::OnDisable() { Tween::Cancel(gameObject()); }

void StarWin::OnDestroy() { Tween::Cancel(gameObject()); }

void StarWin::ReadFields(FieldReader& reader) {
  reader.Read("duration", duration);
  std::string ease;
  reader.Read("typeTween", ease);
  // An absent or empty name keeps the default easing.
  if (!ease.empty() && !ParseEase(ease, typeTween)) reader.Fail("typeTween", "unknown easing \"" + ease + "\"");
  reader.Read("value", value);
}
