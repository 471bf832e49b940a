/*
 * Looks up the current world on each call, so the answer follows it.
 */
#include "round/game_session.h"

GameValue& GameValue::Current() { return GameSession::Current().round.values; }
