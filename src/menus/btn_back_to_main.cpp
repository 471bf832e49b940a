/*
 * Binds the button in Awake and again in Start; a click restores normal time before loading the
 * menu.
 */
#include "menus/btn_back_to_main.h"

#include "platform/core/world.h"
#include "storage/scene_names.h"

void BtnBackToMain::Awake() {
  click_.Bind(*this, [this] { OnClick(); });
}

void BtnBackToMain::Start() {
  click_.Bind(*this, [this] { OnClick(); });
}

void BtnBackToMain::OnClick() {
  Time::SetTimeScale(1.0f);
  World::Current().LoadScene(kMenuScene);
}
