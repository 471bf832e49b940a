#pragma once
// The controller of the game scene: it has the level built, runs the round's rules (round/round.h) on
// the scene's clock (the moving paths and the ball from the physics step, the win and the loss every
// frame), and drives the win and lose sequences, the revive and the replay. How any of it looks is
// not here: the screens (screens/round_hud.h, win_show.h, lose_show.h, level_loading.h) subscribe to
// the round's events and draw them.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/core/mono_singleton.h"
#include "platform/base/object_ref.h"
#include "platform/base/routine.h"
#include "round/game_state.h"
#include "round/round_state.h"

class Collider2D;
class Entity;
class InputController;
class LevelLoader;
struct ReplayData;

class GameController : public MonoSingleton<GameController>, public RoundState {
 public:
  // Set with the scene (tutObj and the four walls too, which the round holds: RoundState).
  Ref<InputController> inputController;  // paused, resumed and reset by the controller

  GameController();
  ~GameController() override;

  /// Creates the level builder, which reads the level file, and becomes the session's stage.
  void Awake() override;
  /// Sizes the camera, builds the level and enters Loading or Begin.
  void Start() override;
  /// Tests the win before the loss while running; relaunches a placed replay.
  void Update() override;
  /// Every physics step: the moving paths, then (while running) the ball and a step of game time.
  void FixedUpdate() override;

  // The round's calls (RoundState): the input's Begin, the ball's Bounce, a hole's IntoTheHole.
  void Begin() override;
  void Bounce(Vec3 position) override;
  void IntoTheHole() override;
  /// Time scale 0; tells the input to pause.
  void Pause();
  /// Time scale 1; tells the input to resume.
  void UnPause();
  /// Phase Loading while the loading overlay fills (screens/level_loading.h), then phase Begin.
  void ShowLoading();
  /// The win sequence; its first step sets the phase to Win.
  void Win();
  /// The lose sequence; its first step sets the phase to Lose.
  void Lose();
  /// True when a snapshot exists and a replay of it was asked for.
  bool IsReplay() const override;
  /// Takes a new launch snapshot: the ball's direction, speed and place, every moving path's state,
  /// the placed objects' states, the budget, the crystals left and the game time.
  void SaveReplay() override;
  /// Re-launches from the snapshot: puts the level back as it was at the launch (the ball where it
  /// was launched from), lets one physics step report what the resting ball touches, then Begin.
  /// A snapshot without the launch state (made by hand) restores ball and paths and begins at once.
  /// Nothing without a snapshot.
  void Replay() override;

  /// Sets bonusMoney: the gold bonus when the stars beat the level's stored record, else 0. (The win
  /// sequence takes the bonus from the win's save instead, which pays it with the records.)
  void CalBonusMoney();
  /// Pays bonusMoney again (the rewarded video of the win screen) and has the money counted up; this
  /// second grant retires the watch-ad button.
  void BonusMoney();
  /// Revives the lost attempt with BOUNCE_REWARD bounces; once per attempt.
  void BonusBounce();
  /// Reports the loss to analytics.
  void SaveCountLose();
  /// Stars for `seconds` of play against the level's two milestone times (s): 3, 2 or 1.
  static std::int32_t StarsFor(float seconds, float first, float second);

  /// s, from the last crystal to the win screen; a press, a key or a controller button ends it sooner.
  static constexpr float kWinRevealDelay = 1.75f;
  static constexpr float kWinButtonsDelay = 2.0f;  // s, from the win screen to its buttons
  /// Whether the win screen is up and its buttons are still to come.
  bool WinWaiting() const { return winWaiting_; }
  /// A key the player pressed on the win screen: its buttons' moment comes now (with what it sends:
  /// the level-win event and the score), so the key can act on them at once. False when not waiting.
  bool FinishWinNow();
  static constexpr float kLoseRevealDelay = 0.75f;  // s, from the crash to the lose screen

  /// Camera half-height for a screen of `width` by `height` pixels.
  static float CameraHalfHeight(int width, int height);

  std::int32_t bonusMoney = 0;
  bool canBonusMoney = false;

  /// "tutObj", "inputController", "botWall", "rightWall", "leftWall", "topWall".
  void ReadFields(FieldReader& reader) override;

 private:
  void FinishWin();
  bool winWaiting_ = false;
  Routine WinRoutine();
  Routine LoseRoutine();
  /// One grant of the bonus: the first of a win arms the second; the second retires the offer.
  void GrantBonus();
  /// The frame's test, also run before each physics step: win before loss.
  void EndIfDecided();
  /// Paths at the snapshot's states, started from there.
  void RestorePaths(const ReplayData& data);
  /// The level as the snapshot found it: counters, ball place, gone objects, portal states, paths.
  void RestoreLaunch(const ReplayData& data);
  /// Bricks' points and portals' states as at the launch, then the flight.
  void Relaunch();

  // A replay holds the paths at its snapshot from the build until it relaunches.
  enum class ReplayHold : std::uint8_t { None, Waiting, Placed };
  ReplayHold replayHold_ = ReplayHold::None;
  std::uint64_t placedAtStep_ = 0;  // the physics step count when the replay placed the level

  Ref<Collider2D> m_Collider;
  std::unique_ptr<LevelLoader> levelLoader;
  std::vector<Ref<Entity>> placed_;  // the placed objects as built (GameValue.Entities loses crystals)
};
