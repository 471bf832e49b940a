#include "builder/level_loader.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "levels/level_data.h"
#include "levels/model_level.h"
#include "paths/circle_waypoint.h"
#include "paths/line_fixed_waypoint.h"
#include "paths/line_waypoint.h"
#include "paths/waypoint.h"
#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "platform/core/language.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"
#include "round/constants.h"
#include "round/game_value.h"
#include "playfield/ball_controller.h"
#include "playfield/entity.h"

namespace {

struct PathKind {
  Waypoint* component;
  const char* wanted;  // the class a template of this kind must carry
};

// Each known kind needs its own class; a kind the game does not know accepts any path component.
PathKind PathComponentOf(GameObject& object, const std::string& type) {
  if (type == "line") return {object.GetComponent<LineWaypoint>(), "LineWaypoint"};
  if (type == "line-fixed") return {object.GetComponent<LineFixedWaypoint>(), "LineFixedWaypoint"};
  if (type == "circle") return {object.GetComponent<CircleWaypoint>(), "CircleWaypoint"};
  return {object.GetComponent<Waypoint>(), "Waypoint"};
}

// Quoted and escaped, so that names from a level file keep the error on one line.
std::string Quoted(const std::string& text) {
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void RequestFallbackScene() {
  if (World::HasCurrent()) World::Current().LoadScene(std::string(LevelLoader::kFallbackScene));
}

}  // namespace

LevelLoader::LevelLoader(std::string_view levelName) : levelName_(levelName) { LoadData(); }

LevelLoader::~LevelLoader() = default;

std::string LevelLoader::LevelName() const {
  if (!levelName_.empty()) return levelName_;
  const GameValue& values = GameValue::Current();
  return values.Source.file.empty() ? values.Source.LevelPath(values.LevelOrder) : values.Source.file;
}

void LevelLoader::LoadData() {
  const std::shared_ptr<const LevelData>& current = ModelLevel::CurrentLevel();
  if (current != nullptr && current->levelOrder == GameValue::Current().LevelOrder) return;  // restart or replay

  // Bounded: an oversized or odd file is refused before it is read. A level file played on its own is
  // read from the disk; the game's and the packs' levels from the resource search path.
  GameValue& values = GameValue::Current();
  const LevelSource& source = values.Source;
  std::string problem;
  std::optional<std::string> text;
  if (!source.file.empty()) {
    text = ModelLevel::ReadFileBounded(source.file, problem);
  } else {
    const std::string path = source.LevelPath(values.LevelOrder);
    if (!Resources::Exists(path)) {
      constexpr const char* kNotFound = "Level {0} not found: back to level select";
      Log::Error(FillHoles(kNotFound, {Quoted(LevelName())}));
      values.LevelRefusal = TrFormat(kNotFound, {Quoted(LevelName())});
      ok_ = false;
      RequestFallbackScene();
      return;
    }
    text = Resources::LoadTextBounded(path, ModelLevel::kMaxFileBytes, problem);
  }
  if (!text) {
    Refuse("document", problem);
    RequestFallbackScene();
    return;
  }
  std::string error;
  std::shared_ptr<const LevelData> level = ModelLevel::ReadLevelText(*text, values.LevelOrder, LevelName(), error);
  if (!level) {
    // The model's line names the level, the place in the editor and what to do.
    Log::Error(error);
    values.LevelRefusal = error;
    ok_ = false;
    RequestFallbackScene();
    return;
  }
  for (const std::string& warning : level->warnings) Log::Warning(warning);
  ModelLevel::CurrentLevel() = std::move(level);
}

bool LevelLoader::CreateLevel() {
  if (!ok_) return false;
  // Held here so the model outlives this build even if something reads another level meanwhile.
  const std::shared_ptr<const LevelData> level = ModelLevel::CurrentLevel();
  if (level == nullptr) {
    Refuse("document", "no level model in memory");
    RequestFallbackScene();
    return false;
  }

  GameValue::Current().BounceRemain = level->maxBounce;
  GameValue::Current().CrystalRemain = level->minCrystal;
  GameValue::Current().GameTime = 0.0f;
  GameValue::Current().Entities.clear();

  // Everything is awoken together once it all exists, sized, turned and linked; a refused build is
  // hidden and destroyed before anything of it wakes.
  World& world = World::Current();
  world.BeginBatch();
  made_.clear();
  const bool built = CreateBall(*level) && CreateWaypoints(*level) && CreateEntities(*level);
  if (!built) Discard();
  world.EndBatch();
  made_.clear();

  if (!built) RequestFallbackScene();
  return built;
}

bool LevelLoader::CreateBall(const LevelData& level) {
  const std::string path = std::string(Constants::PATH_OBJECTS) + level.ballData.objectType;
  // The size and rotation read for the ball are not applied.
  GameObject* ball = Spawn("ball", Resources::LoadTemplate(path), path, level.ballData.position);
  if (ball == nullptr) return false;
  BallController* controller = ball->GetComponent<BallController>();
  if (controller == nullptr) {
    Refuse("ball", "template " + Quoted(path) + " has no BallController component");
    return false;
  }
  GameValue::Current().Ball = controller;
  return true;
}

bool LevelLoader::CreateWaypoints(const LevelData& level) {
  LevelWaypoints.reset();
  if (!level.waypoints.empty()) LevelWaypoints.emplace();

  for (std::size_t i = 0; i < level.waypoints.size(); ++i) {
    const WaypointData& data = level.waypoints[i];
    const std::string key = "waypoint[" + std::to_string(i) + "]";
    const std::string path = std::string(Constants::PATH_WAYPOINTS) + data.Type;
    GameObject* object = Spawn(key, Resources::LoadTemplate(path), path, data.position);
    if (object == nullptr) return false;
    PathKind kind = PathComponentOf(*object, data.Type);
    if (kind.component == nullptr) {
      Refuse(key, "template " + Quoted(path) + " has no " + kind.wanted + " component");
      return false;
    }
    kind.component->Index = data.Index;
    kind.component->Generate();
    LevelWaypoints->push_back(kind.component);
  }

  // Links wait until every path exists, so a path can ride one that comes later in the file.
  if (LevelWaypoints) {
    for (std::size_t i = 0; i < LevelWaypoints->size(); ++i)
      if (Waypoint* path = (*LevelWaypoints)[i].Get())
        LinkWaypointToEntity(path->gameObject(), level.waypoints[i].linkWaypointIndex);
  }

  if (LevelWaypoints)
    GameValue::Current().waypoints = *LevelWaypoints;
  else
    GameValue::Current().waypoints.reset();
  return true;
}

bool LevelLoader::CreateEntities(const LevelData& level) {
  for (const LayerData& layer : level.layers) {
    const std::string layerPath = std::string(Constants::PATH_OBJECTS) + layer.layerType;
    // Loaded once per layer, and only when one of its objects uses it: a layer whose objects all name
    // their own templates needs no template of its own.
    std::optional<std::shared_ptr<const Template>> layerTemplate;

    for (std::size_t j = 0; j < layer.objects.size(); ++j) {
      const ObjectData& data = layer.objects[j];
      const std::string key = layer.layerType + "[" + std::to_string(j) + "]";
      GameObject* object = nullptr;
      std::string path;
      if (data.objectType == layer.layerType) {
        if (!layerTemplate) layerTemplate = Resources::LoadTemplate(layerPath);
        path = layerPath;
        object = Spawn(key, *layerTemplate, path, data.position);
      } else {
        path = std::string(Constants::PATH_OBJECTS) + data.objectType;
        object = Spawn(key, Resources::LoadTemplate(path), path, data.position);
      }
      if (object == nullptr) return false;

      Entity* entity = object->GetComponent<Entity>();
      if (entity == nullptr) {
        Refuse(key, "template " + Quoted(path) + " has no Entity component");
        return false;
      }
      entity->Scale(data.size);
      entity->Rotate(data.rotation);
      LinkWaypointToEntity(object, data.waypointIndex);
      GameValue::Current().Entities.push_back(entity);
    }
  }
  return true;
}

void LevelLoader::LinkWaypointToEntity(GameObject* entity, std::int32_t index) {
  if (!LevelWaypoints) return;
  for (const Ref<Waypoint>& ref : *LevelWaypoints) {
    Waypoint* path = ref.Get();
    if (path != nullptr && path->Index == index) {
      path->LinkEntity(entity);
      return;
    }
  }
}

GameObject* LevelLoader::Spawn(const std::string& key, const std::shared_ptr<const Template>& tmpl,
                               const std::string& path, Vec2 position) {
  if (tmpl == nullptr) {
    Refuse(key, "template " + Quoted(path) + " is missing or unreadable");
    return nullptr;
  }
  GameObject* object = Instantiate(*tmpl, Vec3(position, 0.0f), 0.0f);
  if (object == nullptr) {
    Refuse(key, "template " + Quoted(path) + " is unusable");
    return nullptr;
  }
  made_.emplace_back(object);
  return object;
}

void LevelLoader::Refuse(const std::string& key, const std::string& problem) {
  // The key may hold a layer's name from the file: escaped as in quotes, without them.
  const std::string quotedKey = Quoted(key);
  const std::string line = "Level " + Quoted(LevelName()) + " refused: " + quotedKey.substr(1, quotedKey.size() - 2) + ": " + problem;
  Log::Error(line);
  GameValue::Current().LevelRefusal = line;
  ok_ = false;
}

void LevelLoader::Discard() {
  World& world = World::Current();
  // Hidden first: inside the open batch, an inactive object is never awoken.
  for (const Ref<GameObject>& ref : made_)
    if (GameObject* object = ref.Get()) object->SetActive(false);
  for (const Ref<GameObject>& ref : made_)
    if (GameObject* object = ref.Get()) world.Destroy(object);
  made_.clear();
  LevelWaypoints.reset();
  GameValue::Current().Ball.Reset();
  GameValue::Current().waypoints.reset();
  GameValue::Current().Entities.clear();
}
