/*
 * Connects the game's code to the engine by name: component types go into a registry, and scene
 * names are paired with functions that fill a world. RegisterGameComponents calls each module's
 * own registration, then adds three types itself. The start and splash scenes are built in code
 * here, sharing MakeCamera, while the game scene registers itself through RegisterGameScene.
 */
#include "game_setup.h"

#include "input/input_components.h"
#include "paths/path_components.h"
#include "platform/camera.h"
#include "platform/component_registry.h"
#include "platform/physics2d.h"
#include "platform/ui_components.h"
#include "platform/world.h"
#include "play/game_scene.h"
#include "play/game_starter.h"
#include "play/object_dont_destroy.h"
#include "play/play_components.h"
#include "playfield/playfield_components.h"
#include "screens/screen_components.h"
#include "services/service_components.h"

void RegisterGameComponents() {
  RegisterPhysicsComponents();
  RegisterUiComponents();
  RegisterPathComponents();
  RegisterPlayfieldComponents();
  RegisterPlayComponents();
  RegisterScreenComponents();
  RegisterInputComponents();
  RegisterServiceComponents();
  ComponentRegistry::Register<Camera>("Camera");
  ComponentRegistry::Register<ObjectDontDestroy>("ObjectDontDestroy");
  ComponentRegistry::Register<GameStarter>("GameStarter");
}

namespace {
GameObject* MakeCamera(World& world) {
  GameObject* camera = world.CreateGameObject("Main Camera");
  camera->SetTag("MainCamera");
  // Ten units back along z, because the level's objects are placed at z = 0.
  camera->SetLocalPosition({0, 0, -10});
  camera->AddComponent<Camera>();
  return camera;
}

// The build's first scene: the persistent keeper and the hop to the splash.
void BuildStartScene(World& world) {
  MakeCamera(world);
  world.CreateGameObject("DontDestroy")->AddComponent<ObjectDontDestroy>();
  world.CreateGameObject("GameStarter")->AddComponent<GameStarter>();
}

// The splash screen proper arrives with the menus; for now it is an empty screen.
void BuildSplashScene(World& world) { MakeCamera(world); }
}  // namespace

void RegisterGameScenes(World& world) {
  // The builder is passed as a function, not called, so registering needs no scene to exist yet.
  world.RegisterScene(kStartScene, BuildStartScene);
  world.RegisterScene("Splash", BuildSplashScene);
  RegisterGameScene(world);
}
