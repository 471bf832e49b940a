/*
 * Swaps the wall's sprite name on a hit and lets a single timer swap it back.
 */
#include "playfield/wall.h"

#include "platform/core/component_registry.h"

void Wall::Awake() {
  if (!mSprite) mSprite = GetComponent<SpriteRenderer>();
}

void Wall::OnCollision() {
  if (!flashes) return;
  // Without this, an earlier hit's timer would cut the new look short: hits at 0 and 0.15 s now
  // end it at 0.35 s.
  CancelInvoke(returnTimer_);
  Show(colisionSprite);
  returnTimer_ = Invoke(kHitSeconds, [this] { ReturnNormal(); });
}

bool Wall::IsShowingHit() const {
  const SpriteRenderer* renderer = mSprite.Get();
  return renderer != nullptr && renderer->sprite == colisionSprite;
}

void Wall::ReturnNormal() {
  returnTimer_ = {};
  Show(normalSprite);
}

void Wall::Show(const std::string& look) {
  if (SpriteRenderer* renderer = mSprite.Get()) renderer->sprite = look;
}

void Wall::ReadFields(FieldReader& reader) {
  reader.Read("normalSprite", normalSprite);
  reader.Read("colisionSprite", colisionSprite);
  reader.Read("mSprite", mSprite);
}
