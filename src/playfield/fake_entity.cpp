#include "playfield/fake_entity.h"

#include "platform/world.h"

void FakeEntity::Start() { world().Destroy(this); }
