/*
 * Keeps one object across scene loads by counting the existing copies as each one awakes.
 */
#include "play/object_dont_destroy.h"

#include "platform/core/world.h"

void ObjectDontDestroy::Awake() {
  Application::SetTargetFrameRate(60);
  World& world = World::Current();
  if (world.CountObjectsOfType<ObjectDontDestroy>() < 2)
    world.DontDestroyOnLoad(gameObject());
  else
    world.Destroy(gameObject());
}
