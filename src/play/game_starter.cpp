/*
 * Asks the current World for the splash scene when the component starts.
 */
#include "play/game_starter.h"

#include "platform/core/world.h"
#include "storage/scene_names.h"

void GameStarter::Start() { World::Current().LoadScene(kSplashScene); }
