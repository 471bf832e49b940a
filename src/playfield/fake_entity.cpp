/*
 * Destroys the component itself, not its game object, which is why the decoration survives.
 */
#include "playfield/fake_entity.h"

#include "platform/core/world.h"

void FakeEntity::Start() { world().Destroy(this); }
