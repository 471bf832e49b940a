/*
 * Collects taps from several buttons in shared static flags and assigns the money once all three
 * are set. Developer mode is checked on waking, on starting and at each tap.
 */
#include "menus/cheat_button.h"

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "platform/core/world.h"
#include "storage/data_manager.h"

void CheatButton::Awake() {
  if (!Application::DevMode()) {
    gameObject()->SetActive(false);
    return;
  }
  click_.Bind(*this, [this] { OnClick(value); });
}

void CheatButton::Start() {
  if (Application::DevMode()) click_.Bind(*this, [this] { OnClick(value); });
}

void CheatButton::OnClick(std::int32_t tapValue) {
  if (!Application::DevMode()) {
    Log::Debug("CheatButton: developer mode is off, no cheat");
    return;
  }
  // The window opens at the first tap and later taps do not extend it.
  if (!click_1 && !click_2 && !click_3) Invoke(kWindowSeconds, [this] { ResetCountDown(); });
  if (tapValue == 3)
    click_3 = true;
  else if (tapValue == 2)
    click_2 = true;
  else if (tapValue == 1)
    click_1 = true;
  // The flags stay set until the window ends, so another tap before then assigns the same amount
  // again.
  if (click_1 && click_2 && click_3)
    if (DataManager* data = DataManager::Instance()) data->playerData.Money = kMoney;
}

void CheatButton::ResetCountDown() {
  click_1 = false;
  click_2 = false;
  click_3 = false;
}

void CheatButton::ReadFields(FieldReader& reader) { reader.Read("value", value); }
