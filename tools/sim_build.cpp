// zorblux-sim build FILE [--steps N]: builds a level headless, starts its paths from the beginning of
// their motion, advances them N physics steps of 0.02 s and prints the placed level as one JSON object.
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "scenes/game_setup.h"
#include "builder/level_loader.h"
#include "levels/model_level.h"
#include "paths/waypoint.h"
#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "platform/core/world.h"
#include "round/game_value.h"
#include "playfield/ball_controller.h"
#include "playfield/brick.h"
#include "playfield/crystal.h"
#include "playfield/entity.h"
#include "playfield/fake_entity.h"
#include "playfield/hole.h"
#include "playfield/obstacle.h"
#include "playfield/portal.h"
#include "platform/store/json_text.h"
#include "sim_args.h"
#include "sim_commands.h"
#include "sim_options.h"

namespace {

constexpr float kStep = GameClock::kFixedStep;  // the game's physics step, seconds
constexpr long long kMaxSteps = 1000000;  // 20000 s of motion

using json_text::Float;
using json_text::String;
void Vector(std::string& out, float x, float y) { json_text::Pair(out, x, y); }

// The most derived playfield class of an entity.
const char* KindOf(const Entity& entity) {
  if (dynamic_cast<const Brick*>(&entity)) return "Brick";
  if (dynamic_cast<const Obstacle*>(&entity)) return "Obstacle";
  if (dynamic_cast<const Crystal*>(&entity)) return "Crystal";
  if (dynamic_cast<const Hole*>(&entity)) return "Hole";
  if (dynamic_cast<const Portal*>(&entity)) return "Portal";
  if (dynamic_cast<const FakeEntity*>(&entity)) return "FakeEntity";
  return "Entity";
}

// The path that moves `object`: one whose tween writes it (a fixed line), else the nearest path it rides.
const Waypoint* CarryingPath(const GameObject& object) {
  if (GameValue::Current().waypoints)
    for (const Ref<Waypoint>& ref : *GameValue::Current().waypoints)
      if (const Waypoint* path = ref.Get(); path != nullptr && path->tweener &&
                                            path->tweener->movedObject.Get() == &object &&
                                            path->gameObject() != &object)
        return path;
  for (const GameObject* o = object.Parent(); o != nullptr; o = o->Parent())
    if (const Waypoint* path = o->GetComponent<Waypoint>()) return path;
  return nullptr;
}

std::string Report(const LevelData& level) {
  std::string out = "{\"ball\":{\"position\":";
  if (const BallController* ball = GameValue::Current().Ball.Get()) {
    const Vec3 p = ball->gameObject()->Position();
    Vector(out, p.x, p.y);
  } else {
    out += "null";
  }
  out += "},\"entities\":[";
  bool first = true;
  for (const Ref<Entity>& ref : GameValue::Current().Entities) {
    const Entity* entity = ref.Get();
    if (entity == nullptr) continue;  // nothing runs frames here, so no entry goes away
    const GameObject& object = *entity->gameObject();
    if (!first) out += ',';
    first = false;
    out += "{\"name\":";
    String(out, object.Name());
    out += ",\"kind\":\"";
    out += KindOf(*entity);
    out += "\",\"position\":";
    const Vec3 p = object.Position();
    Vector(out, p.x, p.y);
    out += ",\"rotation\":";
    Float(out, object.Rotation());
    out += ",\"scale\":";
    const Vec3 s = object.LocalScale();
    Vector(out, s.x, s.y);
    out += ",\"path\":";
    const Waypoint* path = CarryingPath(object);
    out += path != nullptr ? std::to_string(path->Index) : "null";
    out += '}';
  }
  out += "],\"waypoints\":[";
  if (GameValue::Current().waypoints) {
    first = true;
    for (std::size_t i = 0; i < GameValue::Current().waypoints->size(); ++i) {
      const Waypoint* path = (*GameValue::Current().waypoints)[i].Get();
      if (path == nullptr) continue;
      if (!first) out += ',';
      first = false;
      const WaypointState state = path->GetWaypointState();
      out += "{\"Index\":" + std::to_string(path->Index) + ",\"Type\":";
      String(out, i < level.waypoints.size() ? level.waypoints[i].Type : std::string());
      out += ",\"factor\":";
      Float(out, state.factor);
      out += ",\"direction\":" + std::to_string(state.direction) + ",\"position\":";
      const Vec3 p = path->gameObject()->Position();
      Vector(out, p.x, p.y);
      out += ",\"rotation\":";
      Float(out, path->gameObject()->Rotation());
      out += '}';
    }
  }
  out += "]}";
  return out;
}

}  // namespace

int RunBuildCommand(int argc, char** argv) {
  std::optional<std::string> path;
  long long steps = 0;
  SimOptions options("build", "zorblux-sim build FILE [--steps N]");
  options.Positional("FILE", path).Integer("--steps", steps, 0, kMaxSteps);
  if (const auto exit = options.Parse(argc, argv)) return *exit;

  std::string text, error;
  if (!ReadLevelFile(*path, text, error)) {
    Log::Error(error);
    return 2;
  }

  World world;
  RegisterGameComponents();
  // A refused build asks for level select; here that only has to be a scene the world knows.
  const std::string fallback(LevelLoader::kFallbackScene);
  if (!world.HasScene(fallback)) world.RegisterScene(fallback, [](World&) {});

  // The model read here is this level's, so the loader reuses it as on a restart.
  GameValue::Current().LevelOrder = LevelNumberOf(*path).value_or(0);
  if (!ModelLevel::LoadLevelText(text, GameValue::Current().LevelOrder, *path)) return 2;
  LevelLoader loader(*path);
  if (!loader.Ok() || !loader.CreateLevel()) return 2;

  // As the level controller does: start every path, then step them once per physics step.
  if (GameValue::Current().waypoints)
    for (const Ref<Waypoint>& ref : *GameValue::Current().waypoints)
      if (Waypoint* w = ref.Get()) w->StartTween(false);
  double time = 0.0;
  for (long long step = 0; step < steps; ++step) {
    time += kStep;
    if (GameValue::Current().waypoints)
      for (const Ref<Waypoint>& ref : *GameValue::Current().waypoints)
        if (Waypoint* w = ref.Get()) w->UpdateWaypoint(kStep, static_cast<float>(time));
  }

  std::printf("%s\n", Report(*ModelLevel::CurrentLevel()).c_str());
  return 0;
}
