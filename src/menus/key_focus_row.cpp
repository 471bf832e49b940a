#include "menus/key_focus_row.h"

#include <algorithm>
#include <vector>

#include "menus/back_key.h"
#include "platform/ui/button.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui_system.h"
#include "platform/core/world.h"

namespace {
// The row's buttons a player can see, left to right as the scene lists them.
std::vector<Button*> Row(const GameObject& row) {
  std::vector<Button*> buttons;
  for (GameObject* child : row.Children())
    if (Button* b = child->GetComponent<Button>(); b != nullptr && b->IsActiveAndEnabled()) buttons.push_back(b);
  return buttons;
}
}  // namespace

void KeyFocusRow::Update() {
  const std::vector<Button*> row = Row(*gameObject());
  Button* focused = focused_.Get();
  if (focused != nullptr && !focused->IsActiveAndEnabled()) Focus(focused = nullptr);
  if (const UiSystem* ui = world().FindSystem<UiSystem>(); ui != nullptr && focused != nullptr) {
    const Selectable* hovered = ui->Hovered();
    for (Button* b : row)
      if (b == hovered && b != focused) Focus(focused = nullptr);
  }
  if (row.empty()) return;

  const World& w = world();
  const int step = w.GetKeyDown(Key::Right) ? 1 : w.GetKeyDown(Key::Left) ? -1 : 0;
  if (step != 0) {
    int at = -1;
    for (size_t i = 0; i < row.size(); ++i)
      if (row[i] == focused) at = static_cast<int>(i);
    const int last = static_cast<int>(row.size()) - 1;
    const int next = at < 0 ? (step > 0 ? 0 : last) : std::clamp(at + step, 0, last);
    Focus(row[static_cast<size_t>(next)]);
  }
  if ((w.GetKeyDown(Key::Enter) || w.GetKeyDown(Key::Space)) && focused_.Get() != nullptr) BackKey::Press(*focused_.Get());
}

void KeyFocusRow::OnDisable() { Focus(nullptr); }

void KeyFocusRow::Focus(Button* button) {
  if (Button* old = focused_.Get(); old != nullptr && old != button) old->SetFocused(false);
  if (button != nullptr) button->SetFocused(true);
  focused_ = button;
}
