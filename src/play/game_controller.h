#pragma once
// The controller of the game scene: it has the level built, holds the phase, drives the moving paths
// and the ball from the physics step, watches for the win and the loss every frame, counts bounces and
// fills the loading overlay of a freshly entered level.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/core/mono_singleton.h"
#include "platform/base/object_ref.h"
#include "platform/base/routine.h"
#include "round/game_state.h"
#include "round/round_state.h"

class AudioSource;
class Button;
class Collider2D;
class Entity;
class InputController;
class LevelLoader;
class Slider;
class Text;
class Tweener;
struct ReplayData;

class GameController : public MonoSingleton<GameController>, public RoundState {
 public:
  /// When set, the next start of a game scene skips the loading overlay.
  static inline bool isRestart = false;

  static constexpr float kLoadingFillPerSecond = 0.5f;  // bar units per second of frame time

  /// Shows a result screen's rewarded offer (the object of watchAdWin or watchAdLose) pulsing, or
  /// still. Set by the offer buttons (BtnShowReward) when they wake; empty, the offer only turns
  /// interactable or not.
  static inline std::function<void(GameObject& offer, bool on)> showOffer;

  // Set with the scene (tutObj and the four walls too, which the round holds: RoundState).
  Ref<GameObject> winObject;
  Ref<GameObject> loseObject;
  Ref<GameObject> fireworks;
  Ref<Text> m_BounceLb;  // the bounce counter; carries the tweener played at each counted bounce
  Ref<Text> m_CrystalLb;  // crystals still needed; its tweener plays at each one taken
  Ref<Text> lbMoney;
  std::vector<std::string> m_AudioBounce;  // the first two are played
  std::string m_AudioCrush;
  Ref<InputController> inputController;  // paused, resumed and reset by the controller
  Ref<Button> watchAdLose;
  Ref<Button> watchAdWin;
  Ref<GameObject> groupButtonWin;
  Ref<GameObject> loadingObj;
  Ref<Slider> fillImage;  // the loading bar, 0 to 1
  Ref<Text> lblBonusMoney;
  bool canRevive = false;

  GameController();
  ~GameController() override;

  /// Creates the level builder, which reads the level file.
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
  /// Shows the loading overlay and fills its bar over about two seconds, then phase Begin.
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
  /// Pays bonusMoney again (the rewarded video of the win screen) and counts the money label up to
  /// the new total (about half a second); this second grant retires the watch-ad button.
  void BonusMoney();
  /// Revives the lost attempt with BOUNCE_REWARD bounces; once per attempt.
  void BonusBounce();
  /// Reports the loss to analytics.
  void SaveCountLose();
  /// Stars for `seconds` of play against the level's two milestone times (s): 3, 2 or 1.
  static std::int32_t StarsFor(float seconds, float first, float second);
  /// One count-up step: adds rate (money/s) times `dt` (s) to `shown`, keeping the fraction the
  /// whole-money display drops in `remainder`; never passes `target`.
  static std::int32_t CountUpStep(std::int32_t shown, std::int32_t target, float rate, float dt, float& remainder);

  static constexpr float kWinRevealDelay = 1.75f;  // s, from the last crystal to the win screen
  static constexpr float kWinButtonsDelay = 2.0f;  // s, from the win screen to its buttons
  static constexpr float kLoseRevealDelay = 0.75f;  // s, from the crash to the lose screen
  static constexpr const char* kNotSavedText = "NOT SAVED";  // in place of the bonus when the store failed

  /// Camera half-height for a screen of `width` by `height` pixels.
  static float CameraHalfHeight(int width, int height);

  /// The bounce counter's text (the label's, or the one held when the scene has no label).
  const std::string& BounceText() const;
  /// Crystals still needed as shown: CrystalRemain, never below 0.
  std::int32_t CrystalsShown() const { return crystalsShown_; }
  std::int32_t bonusMoney = 0;
  bool canBonusMoney = false;

  /// "winObject", "loseObject", "fireWorkd", "tutObj", "m_BounceLb", "m_CrystalLb", "lbMoney", "m_AudioBounce",
  /// "m_AudioCrush", "inputController", "watchAdLose", "watchAdWin", "botWall", "rightWall", "leftWall",
  /// "topWall", "groupButtonWin", "loadingObj", "fillImage", "lblBonusMoney".
  void ReadFields(FieldReader& reader) override;

 private:
  Routine LoadingRoutine();
  Routine WinRoutine();
  Routine LoseRoutine();
  Routine CountUpRoutine();
  void SetMoneyText(std::int32_t money);
  /// One grant of the bonus shown: the count-up; the second grant retires the watch-ad button.
  void ShowGrant();
  void SetBounceText(std::string text);
  /// The crystals label follows CrystalRemain (taken, or restored by a replay), popping when it falls.
  void RefreshCrystals();
  /// The frame's test, also run before each physics step: win before loss.
  void EndIfDecided();
  /// Paths at the snapshot's states, started from there.
  static void RestorePaths(const ReplayData& data);
  /// The level as the snapshot found it: counters, ball place, gone objects, portal states, paths.
  void RestoreLaunch(const ReplayData& data);
  /// Bricks' points and portals' states as at the launch, then the flight.
  void Relaunch();

  // A replay holds the paths at its snapshot from the build until it relaunches.
  enum class ReplayHold : std::uint8_t { None, Waiting, Placed };
  ReplayHold replayHold_ = ReplayHold::None;
  std::uint64_t placedAtStep_ = 0;  // the physics step count when the replay placed the level

  Ref<Collider2D> m_Collider;
  Ref<AudioSource> m_Audio;
  std::unique_ptr<LevelLoader> levelLoader;
  Ref<Tweener> bounceTween;
  Ref<Tweener> crystalTween;
  std::int32_t crystalsShown_ = -1;  // -1 until the level is built
  std::string bounceText_;  // held when the scene has no bounce label
  std::vector<Ref<Entity>> placed_;  // the placed objects as built (GameValue.Entities loses crystals)
};
