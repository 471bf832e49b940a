#include "play/game_starter.h"

#include "platform/core/world.h"

void GameStarter::Start() { World::Current().LoadScene("Splash"); }
