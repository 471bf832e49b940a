/*
 * Ties three name strings to the manager classes, so that a template or scene can ask for the
 * component by name.
 */
#include "services/service_components.h"

#include "platform/core/component_registry.h"
#include "services/ad_manager.h"
#include "services/fire_base_manager.h"
#include "services/ranking_manager.h"

void RegisterServiceComponents() {
  ComponentRegistry::Register<AdManager>("AdManager");
  ComponentRegistry::Register<FireBaseManager>("FireBaseManager");
  ComponentRegistry::Register<RankingManager>("RankingManager");
}
