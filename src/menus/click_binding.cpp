/*
 * Connects a component's callback to the Button on the same node, at most once.
 */
#include "menus/click_binding.h"

#include <utility>

#include "platform/ui/button.h"
#include "platform/core/game_object.h"

bool ClickBinding::Bind(Component& owner, std::function<void()> onClick) {
  if (bound_) return true;
  Button* button = owner.gameObject()->GetComponent<Button>();
  // bound_ stays false, so a later call can try again.
  if (button == nullptr) return false;
  button->onClick.AddListener(&owner, std::move(onClick));
  bound_ = true;
  return true;
}
