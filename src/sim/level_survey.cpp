/*
 * Builds one level in a temporary headless world and reduces it to plain data that outlives that
 * world. SurveyLevel installs in-memory services, loads the game scene and runs a frame, then
 * reads the ball, the arena and the HUD once. After that it alternates RunFrames with Sample,
 * which turns the live entities into outlines. Sample finds those entities through
 * GameValue::Current() rather than an argument, so it has to run while the surveyed world is
 * alive.
 */
#include "sim/level_survey.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "scenes/game_setup.h"
#include "levels/model_level.h"
#include "platform/backend/backend.h"
#include "platform/ui/button.h"
#include "platform/core/camera.h"
#include "platform/ui/canvas.h"
#include "platform/backend/headless_backend.h"
#include "platform/services/local_ad_network.h"
#include "platform/services/online_services.h"
#include "platform/physics/physics2d.h"
#include "platform/base/random.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_graphic.h"
#include "platform/core/world.h"
#include "play/game_controller.h"
#include "scenes/game_scene.h"
#include "platform/base/log.h"
#include "platform/core/resources.h"
#include "round/constants.h"
#include "round/game_session.h"
#include "round/game_value.h"
#include "playfield/ball_controller.h"
#include "playfield/brick.h"
#include "playfield/crystal.h"
#include "playfield/hole.h"
#include "playfield/portal.h"
#include "services/ad_manager.h"
#include "services/fire_base_manager.h"
#include "services/ranking_manager.h"
#include "services/service_start_up.h"
#include "sim/headless_play.h"
#include "sim/memory_services.h"
#include "storage/data_manager.h"

namespace {

// The first match wins, so a class derived from another one listed here would have to be tested
// before its base. Null makes Sample leave the entity out.
const char* KindOf(const Entity& e) {
  if (dynamic_cast<const Brick*>(&e) != nullptr) return "brick";
  if (dynamic_cast<const Obstacle*>(&e) != nullptr) return "obstacle";
  if (dynamic_cast<const Crystal*>(&e) != nullptr) return "crystal";
  if (dynamic_cast<const Hole*>(&e) != nullptr) return "hole";
  if (dynamic_cast<const Portal*>(&e) != nullptr) return "portal";
  return nullptr;
}

// The offset is added in local space, before TransformPoint, so it turns and scales with the
// object. A box of size 2x1 with offset (1, 0) has local corners from (0, -0.5) to (2, 0.5). Any
// other collider type gives an empty outline.
std::vector<Vec2> Outline(const Collider2D& c) {
  const GameObject& o = *c.gameObject();
  std::vector<Vec2> out;
  if (const auto* box = dynamic_cast<const BoxCollider2D*>(&c)) {
    const Vec2 h{box->size.x * 0.5f, box->size.y * 0.5f};
    for (const Vec2 corner : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}})
      out.push_back(o.TransformPoint({c.offset.x + corner.x, c.offset.y + corner.y}));
  } else if (const auto* circle = dynamic_cast<const CircleCollider2D*>(&c)) {
    // The larger axis scale sets the radius: 0.5 under scale (2, -3) becomes 1.5, and a mirrored
    // axis cannot make it negative. The 24 points lie on the circle, so the edges between them cut
    // inside it by up to about 0.9% of the radius.
    const Vec3 s = o.LossyScale();
    const float r = circle->radius * std::max(std::abs(s.x), std::abs(s.y));
    const Vec2 centre = o.TransformPoint(c.offset);
    for (int i = 0; i < 24; ++i) {
      const float a = static_cast<float>(i) * 2.0f * 3.14159265f / 24.0f;
      out.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
  } else if (const auto* polygon = dynamic_cast<const PolygonCollider2D*>(&c)) {
    for (const Vec2 p : polygon->points) out.push_back(o.TransformPoint({c.offset.x + p.x, c.offset.y + p.y}));
  }
  return out;
}

std::vector<SurveyObject> Sample() {
  std::vector<SurveyObject> objects;
  // The builder makes one entity a placed object, in model order.
  const GameValue& values = GameValue::Current();
  // The index also counts skipped entities, so it stays tied to the same entity from sample to
  // sample. Samples can differ in length once an object goes inactive; match objects by
  // modelIndex, not by their place in the list.
  for (std::size_t index = 0; index < values.Entities.size(); ++index) {
    const Entity* e = values.Entities[index].Get();
    if (e == nullptr || !e->gameObject()->ActiveInHierarchy()) continue;
    const char* kind = KindOf(*e);
    if (kind == nullptr) continue;
    SurveyObject s;
    s.modelIndex = index;
    s.kind = kind;
    s.name = e->gameObject()->Name();
    s.position = e->gameObject()->Position().xy();
    std::vector<Collider2D*> colliders;
    e->gameObject()->GetComponentsInChildren<Collider2D>(colliders);
    for (const Collider2D* c : colliders)
      if (c->IsActiveAndEnabled()) s.outlines.push_back(Outline(*c));
    objects.push_back(std::move(s));
  }
  return objects;
}

// Every drawn or pressable element below the HUD node, in world units.
void CollectHud(GameObject& node, const std::string& path, const Camera& camera, std::vector<HudElement>& out) {
  // An inactive child hides its whole subtree, while an active one that draws nothing is still
  // searched and adds its name to the path.
  for (GameObject* child : node.Children()) {
    if (!child->ActiveInHierarchy()) continue;
    const std::string name = path.empty() ? child->Name() : path + "/" + child->Name();
    const auto* rect = child->GetComponent<RectTransform>();
    const auto* canvas = child->GetComponentInParent<Canvas>();
    const bool shown = child->GetComponent<Graphic>() != nullptr || child->GetComponent<Button>() != nullptr;
    if (rect != nullptr && canvas != nullptr && shown) {
      const Rect r = rect->CanvasRect();
      const float s = canvas->ScaleFactor();
      const float h = static_cast<float>(Screen::Height());
      // Canvas y runs down and screen y runs up, hence the flip. With height 800 and scale 1, a
      // rectangle at y 20 and 50 high spans screen y 780 to 730, so the corners need sorting into
      // min and max.
      const Vec2 a = camera.ScreenToWorldPoint({r.x * s, h - r.y * s});
      const Vec2 b = camera.ScreenToWorldPoint({(r.x + r.width) * s, h - (r.y + r.height) * s});
      out.push_back({name, {std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}});
    }
    CollectHud(*child, name, camera, out);
  }
}

// Read at each call, with 0 as the answer while no world exists, because the ad network is
// installed before the world and removed after it.
double VirtualSeconds() { return World::HasCurrent() ? World::Current().Clock().unscaledTime : 0.0; }

}  // namespace

LevelSurvey SurveyLevel(std::int32_t level, int frames, int every, const std::shared_ptr<const LevelData>& model) {
  LevelSurvey survey;
  MemoryServices services;
  Random::Seed(0);
  OnlineServices::SetAds(std::make_unique<LocalAdNetwork>(LocalAdSettings{}, VirtualSeconds));
  {
    RegisterGameComponents();
    World world;
    RegisterGameScenes(world);
    GameSession& game = GameSession::Of(world);  // fresh: no snapshot, no restart pending
    game.currentLevel = model;
    GameValue& values = game.round.values;
    HeadlessBackend backend(HeadlessPlay::kScreenWidth, HeadlessPlay::kScreenHeight);
    GameObject* keep = world.CreateGameObject("Services");
    world.DontDestroyOnLoad(keep);
    keep->AddComponent<DataManager>();
    keep->AddComponent<FireBaseManager>();
    keep->AddComponent<AdManager>();
    keep->AddComponent<RankingManager>();
    StartUpServices();

    // Must be set before the scene loads, since the load builds the level from it.
    values.LevelOrder = level;
    const BallController* ball = nullptr;
    if (world.LoadSceneNow(kGameScene)) {
      RunFrames(world, backend, 1);
      ball = values.Ball.Get();
    }
    const Camera* camera = Camera::Main();
    if (world.ActiveScene() != kGameScene || ball == nullptr || camera == nullptr) {
      survey.error = "level " + std::to_string(level) + " could not be built";
    } else {
      survey.ok = true;
      survey.ball = ball->gameObject()->Position().xy();
      survey.ballRadius = ball->radius;
      survey.border = ball->border;
      for (const Ref<Entity>& ref : values.Entities) {
        const Entity* e = ref.Get();
        if (e == nullptr) continue;
        survey.crystals += dynamic_cast<const Crystal*>(e) != nullptr ? 1 : 0;
        survey.portals += dynamic_cast<const Portal*>(e) != nullptr ? 1 : 0;
      }
      if (GameObject* hud = world.Find("HUD")) CollectHud(*hud, "", *camera, survey.hud);
      // Twice the longest duration at 60 frames a second, plus 60 spare. A 4 s path gives 540
      // frames, no paths give the minimum of 360, and 20 s would give 2460 but is held to 1800.
      if (frames < 0) {
        float longest = 0.0f;
        if (const auto& model = game.currentLevel)
          for (const WaypointData& w : model->waypoints) longest = std::max(longest, std::abs(w.duration));
        frames = std::clamp(static_cast<int>(std::ceil(2.0f * longest * 60.0f)) + 60, 360, 1800);
      }
      survey.samples.push_back(Sample());
      // With frames 25 and every 10, samples fall at frames 0, 10 and 20. An `every` of 0 or less
      // leaves just the first sample instead of looping forever.
      for (int f = every; f <= frames && every > 0; f += every) {
        RunFrames(world, backend, static_cast<std::uint64_t>(every));
        if (world.ActiveScene() != kGameScene) break;
        survey.samples.push_back(Sample());
      }
    }
    // Copied inside the block because `game` belongs to the world, which ends with it; set on
    // failure too.
    survey.model = game.currentLevel;
  }
  // Comes after the world is destroyed, so its components still have the ad network during
  // teardown.
  OnlineServices::SetAds(nullptr);
  return survey;
}

std::shared_ptr<const LevelData> ShippedModel(std::int32_t level) {
  const std::string name = std::string(Constants::PATH_LEVELS) + std::to_string(level);
  const std::string file = Resources::FilePath(name);
  if (file.empty()) {
    Log::Error("Level \"" + name + "\" not found");
    return nullptr;
  }
  return ModelLevel::ReadLevelFile(file, level, name);
}
