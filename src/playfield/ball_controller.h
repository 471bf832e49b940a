#pragma once
// The ball. It moves by its own arithmetic: each physics step it works out where it must be from its
// direction, speed and the step length, keeps inside the arena's borders (a bounce at each one), and
// asks its body to move there. Box2D only tells it about contacts, which reflect its direction.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/base/math.h"
#include "platform/base/object_ref.h"
#include "platform/base/routine.h"

class Rigidbody2D;
class SpriteRenderer;
class TrailRenderer;
struct Collision2D;
struct SkinData;

class BallController : public Component {
 public:
  static constexpr float kTrailHiddenSeconds = 0.2f;  // after a portal jump, game time
  static constexpr float kSlowTimeScale = 0.05f;     // the physics step keeps its length meanwhile
  static constexpr float kSlowSeconds = 0.1f;         // game time, two real seconds at the slow scale
  static constexpr float kSpecialSkinScale = 0.45f;

  // Template fields keep their names there: "m_Radius", "m_Border", "Trail".
  float radius = 0.25f;          // world units, against the borders
  Vec2 border{2.8125f, 5.0f};    // half-width and half-height of the arena, world units
  Vec2 velocity;                 // direction of travel, unit length; (0, 0) until the first launch
  float speed = 0.0f;            // world units per second
  Ref<TrailRenderer> trail;
  Ref<GameObject> bounder;       // the spinning visual
  float speedRotate = 0.0f;      // degrees of spin per world unit travelled
  Ref<SpriteRenderer> spriteBall;  // the look; its own transform carries the look's scale
  std::string spriteBallDefault;   // sprite shown when no skin is equipped
  std::vector<Color> randomColorTrail;  // only entry 3 is used

  // The level controller's Begin writes these two itself.
  bool isActivated = false;      // the ball moves only while set
  bool slowMotionFlag = false;   // the slow-motion draw of this launch has been made

  void Start() override;
  /// One motion step of `delta` seconds; the level controller calls it each physics step while running.
  void UpdateMovement(float delta);
  /// Reflects the direction off a solid contact and reports the bounce (only while running).
  void OnCollisionEnter2D(const Collision2D& collision) override;
  /// Jumps to `pos` (z ignored) at once with the direction reversed; the trail returns 0.2 s later.
  void EnterPortal(Vec3 pos);
  /// Puts the resting ball at `position` at once (a replay's launch point), drawn there too.
  void PlaceAt(Vec2 position);
  void Activate();
  void DeActive();
  /// Trail colour from entry 3 of randomColorTrail, and the look of the equipped skin: a special skin's
  /// art is drawn at the ball's size whatever its 0.45 scale.
  void SetSkin();
  /// Time scale 1 and the normal physics step, GameClock::kFixedStep (0.02 s).
  void ResetTimeScale();

  /// The position most recently asked of the body, world units.
  Vec2 PrePosition() const { return prePosition_; }
  Rigidbody2D* Rigid() const { return rigid_.Get(); }
  /// The body's position now (the object's when there is no body).
  Vec2 BodyPosition() const;

  /// "m_Radius", "m_Border", "Trail", "bounder", "speedRotate", "spriteBall", "spriteBallDefault",
  /// "randomColorTrail" (at least four colours).
  void ReadFields(FieldReader& reader) override;

 private:
  void BounceWithWall();
  void CheckSlowMotion(Vec2 bodyPosition);
  Routine ReEnableTrail();
  /// The skin the player has equipped, from the player data; none for the plain ball.
  static std::optional<SkinData> EquippedSkin();
  /// The sprite of a special skin in the special-skin atlas.
  static std::string SpecialSkinSprite(const std::string& name);

  Ref<Rigidbody2D> rigid_;
  std::optional<Vec2> lookSize_;  // the look's size as the template set it, world units at scale 1
  Vec2 prePosition_;
  RoutineId reEnable_;
};
