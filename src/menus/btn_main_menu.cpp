/*
 * Runs one main menu entry, whose action is chosen by the function field that ReadFields sets. For
 * PLAY, Start launches the fade and pulse and raises attention_; OnEnable later uses that flag to
 * settle the button if its tweens were cancelled.
 */
#include "menus/btn_main_menu.h"

#include <string>

#include "platform/core/component_registry.h"
#include "platform/ui/image.h"
#include "platform/base/log.h"
#include "platform/tween/tween.h"
#include "platform/core/world.h"
#include "storage/scene_names.h"

void BtnMainMenu::Awake() {
  click_.Bind(*this, [this] { OnClick(); });
}

void BtnMainMenu::Start() {
  click_.Bind(*this, [this] { OnClick(); });
  if (function != BtnMainFunction::PLAY) return;

  GameObject* self = gameObject();
  attention_ = true;
  if (Image* image = GetComponent<Image>()) {
    const Color base = image->color;
    // Full alpha whatever the image had, matching where the fade ends.
    shownColor_ = {base.r, base.g, base.b, 1.0f};
    image->SetAlpha(0.0f);
    // The tween holds a Ref, so an image destroyed during the fade is skipped.
    Tween::Value(self, 0.0f, 1.0f, kFadeSeconds, [image = Ref<Image>(image), base](float alpha) {
      if (Image* i = image.Get()) i->color = {base.r, base.g, base.b, alpha};
    });
  }
  // The delay equals the fade, so from unit scale the button reaches 1.2 at 2.7 s and is back at
  // 3.4 s.
  Tween::Scale(self, {kPulseScale, kPulseScale, kPulseScale}, kPulseSeconds).SetDelay(kFadeSeconds).SetPingPong();
}

void BtnMainMenu::OnEnable() {
  // Shown again (the credits closed) after a click stopped the fade or the pulse part-way: without
  // this PLAY would stay dim or swollen for as long as the menu lasts.
  if (!attention_ || Tween::IsTweening(gameObject())) return;
  // Cleared so that settling happens once; later showings leave colour and scale alone.
  attention_ = false;
  if (Image* image = GetComponent<Image>()) image->color = shownColor_;
  gameObject()->SetLocalScale(Vec3::One());
}

void BtnMainMenu::OnClick() {
  // Cancelled before the scale is reset, or a running pulse would overwrite it.
  Tween::CancelAll();
  gameObject()->SetLocalScale(Vec3::One());
  World& world = World::Current();
  switch (function) {
    case BtnMainFunction::PLAY:
      world.LoadScene(kLevelScene);
      break;
    case BtnMainFunction::RANK:
      world.LoadScene(kRankScene);
      break;
    case BtnMainFunction::SHOP:
      world.LoadScene(kShopScene);
      break;
    case BtnMainFunction::CREDIT:
      for (Ref<GameObject>& object : relatedObjects)
        if (GameObject* o = object.Get()) o->SetActive(false);
      if (GameObject* frame = frameObj.Get())
        frame->SetActive(true);
      else
        Log::Error("BtnMainMenu: the CREDIT button on " + gameObject()->Name() + " has no credits panel");
      break;
  }
}

void BtnMainMenu::OnDestroy() { Tween::CancelAll(); }

void BtnMainMenu::ReadFields(FieldReader& reader) {
  std::string name;
  reader.Read("function", name);
  // An empty name keeps the default, PLAY; an unknown one is reported as a failure.
  if (name == "play") function = BtnMainFunction::PLAY;
  else if (name == "rank") function = BtnMainFunction::RANK;
  else if (name == "credit") function = BtnMainFunction::CREDIT;
  else if (name == "shop") function = BtnMainFunction::SHOP;
  else if (!name.empty()) reader.Fail("function", "not \"play\", \"rank\", \"credit\" or \"shop\"");
  reader.Read("frameObj", frameObj);
}
