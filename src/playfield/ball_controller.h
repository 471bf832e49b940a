#pragma once
// The ball. It moves by its own arithmetic: each physics step it works out where it must be from its
// direction, speed and the step length, keeps inside the arena's borders (a bounce at each one), and
// asks its body to move there. Box2D only tells it about contacts, which reflect its direction.
//
// A step whose path meets a solid is swept: the path is cast against the solids and the borders, and
// each touch, in the order met, reflects the direction about the contact's normal once and is charged
// one bounce (touches at the same moment are one touch, about their summed normal). The ball turns at
// the surface and ends the step outside every solid, so two solids side by side or a thin one cannot
// let it through. A solid that moves into the ball is still met through Box2D's report.
//
// A touch that comes less than kPressTravel after the last one (the ball pressed into a pocket between
// a solid and a border, or into a corner) is the same touch: the direction the ball came in with is
// turned once about all their normals, and only the first is charged.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/base/math.h"
#include "platform/base/object_ref.h"
#include "platform/base/routine.h"
#include "platform/physics/physics2d.h"

class SpriteRenderer;
class TrailRenderer;
struct SkinData;

class BallController : public Component {
 public:
  static constexpr float kTrailHiddenSeconds = 0.2f;  // after a portal jump, game time
  static constexpr float kSlowTimeScale = 0.05f;     // the physics step keeps its length meanwhile
  static constexpr float kSlowSeconds = 0.1f;         // game time, two real seconds at the slow scale
  static constexpr float kSpecialSkinScale = 0.45f;
  static constexpr int kMaxSweptTouches = 8;     // a step that meets more stops at the last one
  static constexpr float kSweptClearance = 0.002f;  // world units left between a swept ball and a solid
  static constexpr float kSameNormal = 0.996f;      // cosine: touches at once closer than 5 degrees are one
  static constexpr float kPressTravel = 0.25f;      // world units, the ball's radius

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
  /// Where the ball's centre was at its latest counted touch (of a solid or a border).
  Vec2 LastTouch() const { return lastTouch_; }
  Rigidbody2D* Rigid() const { return rigid_.Get(); }
  /// The body's position now (the object's when there is no body).
  Vec2 BodyPosition() const;

  /// "m_Radius", "m_Border", "Trail", "bounder", "speedRotate", "spriteBall", "spriteBallDefault",
  /// "randomColorTrail" (at least four colours).
  void ReadFields(FieldReader& reader) override;

 private:
  void BounceWithWall();
  /// Turns the direction off a touch with unit `normal`; false when it joins the touch just before
  /// (no bounce of its own).
  bool Turn(Vec2 normal);
  /// Whether the ball's path from `from` to `to` touches a solid (one it is leaving does not count).
  bool MeetsSolid(Vec2 from, Vec2 to);
  /// The whole step of `distance` from `from`, swept: moves the body and sets the direction.
  void SweptStep(Vec2 from, float distance);
  void CheckSlowMotion(Vec2 bodyPosition);
  Routine ReEnableTrail();
  /// The skin the player has equipped, from the player data; none for the plain ball.
  static std::optional<SkinData> EquippedSkin();
  /// The sprite of a special skin in the special-skin atlas.
  static std::string SpecialSkinSprite(const std::string& name);

  Ref<Rigidbody2D> rigid_;
  Ref<Collider2D> collider_;
  static constexpr float kNoTouch = 1e9f;
  float sinceTouch_ = kNoTouch;  // world units travelled since the last touch
  Vec2 pressVelocity_;           // the direction before the first touch of the latest run of touches
  Vec2 pressNormal_;             // their normals summed
  Vec2 lastTouch_;
  std::vector<CircleHit> hits_, touching_;  // kept: the queries of each step allocate nothing
  std::optional<Vec2> lookSize_;  // the look's size as the template set it, world units at scale 1
  Vec2 prePosition_;
  RoutineId reEnable_;
};
