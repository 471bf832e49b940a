#include "menus/mask_close.h"

#include "platform/game_object.h"

void MaskClose::Awake() {
  click_.Bind(*this, [this] { Close(); });
}

void MaskClose::Start() {
  click_.Bind(*this, [this] { Close(); });
}

void MaskClose::Close() { gameObject()->SetActive(false); }
