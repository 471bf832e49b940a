/*
 * Compares its number with the round's star count once, at start-up: with GameStar 2, only star 3
 * hides.
 */
#include "screens/result_star.h"

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "round/game_value.h"

void ResultStar::Start() {
  if (GameValue::Current().GameStar < starValue) gameObject()->SetActive(false);
}

void ResultStar::ReadFields(FieldReader& reader) { reader.Read("starValue", starValue); }
