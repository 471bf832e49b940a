/*
 * A press selects the row's pack and then loads the level scene; an empty pack is passed on as
 * null.
 */
#include "screens/pack_choice.h"

#include "levels/pack_catalog.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "storage/scene_names.h"

void PackChoice::Start() {
  if (auto* button = gameObject()->GetComponent<Button>()) button->onClick.AddListener(this, [this] { OnClick(); });
}

void PackChoice::OnClick() {
  PackCatalog::Select(pack ? &*pack : nullptr);
  World::Current().LoadScene(kLevelScene);
}
