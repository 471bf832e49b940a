#pragma once
// One of the four border walls. The ball's own border arithmetic keeps it inside; the wall only shows
// a hit look when the ball reaches its border.
#include <string>

#include "platform/core/component.h"
#include "platform/render/sprite_renderer.h"

class Wall : public Component {
 public:
  static constexpr float kHitSeconds = 0.2f;  // game time

  std::string normalSprite;      // normal look
  std::string colisionSprite;    // hit look
  Ref<SpriteRenderer> mSprite;   // shows the wall; the object's own renderer when the scene sets none
  bool flashes = true;           // false (reduced motion): a hit keeps the normal look

  void Awake() override;
  /// Shows the hit look until 0.2 s after the last call, when the wall flashes.
  void OnCollision();
  bool IsShowingHit() const;

  /// "normalSprite", "colisionSprite", "mSprite" (child path).
  void ReadFields(FieldReader& reader) override;

 private:
  void ReturnNormal();
  void Show(const std::string& look);

  TimerId returnTimer_;
};
