/*
 * Hides its own node on a click, bound in Awake or else Start.
 */
#include "menus/mask_close.h"

#include "platform/core/game_object.h"

void MaskClose::Awake() {
  click_.Bind(*this, [this] { Close(); });
}

void MaskClose::Start() {
  click_.Bind(*this, [this] { Close(); });
}

void MaskClose::Close() { gameObject()->SetActive(false); }
