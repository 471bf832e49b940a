/*
 * Connects the game to the engine through two separate functions: one gives component types string
 * names in the registry, the other gives the world a builder function for each scene name. The
 * builder of the first scene lives here as well. It applies the stored language, makes a camera,
 * and creates two objects: the keeper with the services on it, and the starter that moves on from
 * there.
 */
#include "scenes/game_setup.h"

#include "input/input_components.h"
#include "scenes/menu_scenes.h"
#include "paths/path_components.h"
#include "platform/core/camera.h"
#include "platform/core/component_registry.h"
#include "platform/physics/physics2d.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_components.h"
#include "platform/core/world.h"
#include "scenes/game_scene.h"
#include "play/game_starter.h"
#include "play/object_dont_destroy.h"
#include "play/play_components.h"
#include "playfield/playfield_components.h"
#include "scenes/level_scene.h"
#include "scenes/packs_scene.h"
#include "scenes/rank_scene.h"
#include "scenes/settings_scene.h"
#include "menus/scene_ui.h"
#include "menus/settings_screen.h"
#include "storage/game_settings.h"
#include "screens/screen_components.h"
#include "services/ad_manager.h"
#include "services/fire_base_manager.h"
#include "services/ranking_manager.h"
#include "services/service_components.h"
#include "shop/shop_components.h"
#include "scenes/shop_scene.h"
#include "storage/data_manager.h"

void RegisterGameComponents() {
  RegisterPhysicsComponents();
  RegisterUiComponents();
  RegisterRenderComponents();
  RegisterPathComponents();
  RegisterPlayfieldComponents();
  RegisterPlayComponents();
  RegisterScreenComponents();
  RegisterInputComponents();
  RegisterServiceComponents();
  RegisterMenuComponents();
  RegisterShopComponents();
  // These three belong to none of the groups above, so they are registered here one by one.
  ComponentRegistry::Register<Camera>("Camera");
  ComponentRegistry::Register<ObjectDontDestroy>("ObjectDontDestroy");
  ComponentRegistry::Register<GameStarter>("GameStarter");
}

namespace {
// The build's first scene: the persistent keeper, which also carries the services that the loading
// screen sets up and every later scene reaches, and the hop to the splash.
void BuildStartScene(World& world) {
  // The stored language before the first text is drawn.
  SettingsScreen::ApplyLanguage(world, GameSettings::Load().language);
  scene_ui::MakeCamera(world);
  GameObject* keeper = world.CreateGameObject("DontDestroy");
  // The services below share this object with ObjectDontDestroy, so they last as long as the
  // keeper does. GameStarter gets an object of its own and is not tied to that lifetime.
  keeper->AddComponent<ObjectDontDestroy>();
  keeper->AddComponent<FireBaseManager>();
  keeper->AddComponent<AdManager>();
  keeper->AddComponent<DataManager>();
  keeper->AddComponent<RankingManager>();
  world.CreateGameObject("GameStarter")->AddComponent<GameStarter>();
}
}  // namespace

// A new scene needs its registration added here before it can be loaded by name.
void RegisterGameScenes(World& world) {
  world.RegisterScene(kStartScene, BuildStartScene);
  RegisterMenuScenes(world);
  RegisterGameScene(world);
  RegisterLevelScene(world);
  RegisterPacksScene(world);
  RegisterShopScene(world);
  RegisterRankScene(world);
  RegisterSettingsScenes(world);
}
