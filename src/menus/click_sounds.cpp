/*
 * Collects the buttons of a subtree and overwrites the click sound of each, even one set earlier.
 */
#include "menus/click_sounds.h"

#include <vector>

#include "platform/ui/button.h"
#include "platform/core/game_object.h"

void SetClickSounds(GameObject& root, const std::string& clip) {
  std::vector<Button*> buttons;
  root.GetComponentsInChildren<Button>(buttons, true);
  for (Button* button : buttons) button->clickSound = clip;
}
