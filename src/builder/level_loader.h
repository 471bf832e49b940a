#pragma once
// Turns the level number in GameValue.LevelOrder into a playable level in the game scene: it reads the
// level file into the level model, then builds the ball, the moving paths and every placed object from
// their templates and fills the level's shared values. The level controller creates one per game scene
// (which reads the file) and calls CreateLevel when it starts.
//
// A level that cannot be built is refused whole: a missing level file, a file the model refuses, a
// missing or unusable template or one without the component its kind needs gets one error line naming
// the level, and the builder asks for the "Level" scene. Nothing of a refused level stays in the scene.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/math.h"
#include "platform/base/object_ref.h"
#include "storage/scene_names.h"

class GameObject;
class Waypoint;
struct LevelData;
struct Template;

class LevelLoader {
 public:
  /// Scene shown when a level cannot be built (level select).
  static constexpr std::string_view kFallbackScene = kLevelScene;

  /// Reads the level file (LoadData). `levelName` names the level in error lines; empty means its
  /// resource path, "Levels/level" followed by the number.
  explicit LevelLoader(std::string_view levelName = {});
  ~LevelLoader();
  LevelLoader(const LevelLoader&) = delete;
  LevelLoader& operator=(const LevelLoader&) = delete;

  /// False once the level file could not be read or the level could not be built; the "Level" scene
  /// has then been requested and nothing of this level is in the scene.
  bool Ok() const { return ok_; }

  /// Builds the level from ModelLevel::CurrentLevel(): shared values, ball, paths, placed objects. Called
  /// once, by the level controller when it starts. Does nothing when the file was not read. Returns Ok().
  bool CreateLevel();

  /// The path objects it created, in level-file order; no list at all when the level has no paths.
  std::optional<std::vector<Ref<Waypoint>>> LevelWaypoints;

 private:
  /// Reuses the model in memory when it is this level's (a restart); otherwise reads the file.
  void LoadData();
  bool CreateBall(const LevelData& level);
  bool CreateWaypoints(const LevelData& level);
  bool CreateEntities(const LevelData& level);
  /// Hands `entity` to the first created path numbered `index`; nothing when there is none.
  void LinkWaypointToEntity(GameObject* entity, std::int32_t index);

  /// Instantiates `tmpl` (loaded from `path`) at `position` with no rotation; nullptr after Refuse.
  GameObject* Spawn(const std::string& key, const std::shared_ptr<const Template>& tmpl, const std::string& path,
                    Vec2 position);
  /// Logs the one error line of a refused level and marks the loader failed.
  void Refuse(const std::string& key, const std::string& problem);
  /// Removes everything this build made and the shared values that point at it.
  void Discard();
  std::string LevelName() const;

  std::string levelName_;
  bool ok_ = true;
  std::vector<Ref<GameObject>> made_;  // every instance root of this build, for Discard
};
