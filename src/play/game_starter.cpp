#include "play/game_starter.h"

#include "platform/world.h"

void GameStarter::Start() { World::Current().LoadScene("Splash"); }
