#include "menus/btn_back_to_level.h"

#include "platform/core/world.h"
#include "storage/scene_names.h"

void BtnBackToLevel::OnClick() {
  // The pause panel offers this button: leaving at scale 0 would freeze level select and the next level.
  Time::SetTimeScale(1.0f);
  World::Current().LoadScene(kLevelScene);
}
