#include "menus/btn_back_to_level.h"

#include "platform/world.h"

void BtnBackToLevel::OnClick() { World::Current().LoadScene("Level"); }
