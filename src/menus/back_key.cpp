/*
 * Polls the key once per frame and hands it down a preference list until one button accepts the
 * press. Create fills that list, Update walks it, and Press both tests a button and clicks it.
 */
#include "menus/back_key.h"

#include "platform/audio/audio.h"
#include "platform/ui/button.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

BackKey* BackKey::Create(World& world, std::initializer_list<GameObject*> buttonNodes, GameObject* fallbackPanel) {
  auto* key = world.CreateGameObject("BackKey")->AddComponent<BackKey>();
  for (GameObject* node : buttonNodes)
    if (Button* button = node != nullptr ? node->GetComponent<Button>() : nullptr) key->buttons.emplace_back(button);
  key->fallbackPanel = fallbackPanel;
  return key;
}

void BackKey::Update() {
  if (!Pressed(world())) return;
  // Stops at the first accepted press, so one key stroke goes back one step: with a panel's close
  // and the way home both usable, only the earlier entry is clicked.
  for (Ref<Button>& ref : buttons)
    if (Button* button = ref.Get(); button != nullptr && Press(*button)) return;
  if (GameObject* panel = fallbackPanel.Get()) panel->SetActive(true);
}

bool BackKey::Pressed(const World& world) { return world.GetKeyDown(Key::Escape) || world.GetKeyDown(Key::Back); }

bool BackKey::Press(Button& button) {
  if (!button.IsActiveAndEnabled() || !button.interactable) return false;
  // As Button's own click: the sound first, so a press that loads another scene is still heard.
  if (!button.clickSound.empty()) Audio::PlayOneShot(button.clickSound);
  button.onClick.Invoke();
  return true;
}
