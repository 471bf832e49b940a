// The game scene built in code: what the level controller refers to, the input area that takes
// presses without touching the playfield, the pause panel's controls, Esc and a lost focus, the share
// buttons, the click sound, the rewarded break's overlay and the fall back to level select.
#include "scenes/game_scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game_test_world.h"
#include "round/game_session.h"
#include "scenes/game_setup.h"
#include "input/input_controller.h"
#include "input/tutorial.h"
#include "builder/level_loader.h"
#include "levels/model_level.h"
#include "menus/btn_pause.h"
#include "menus/btn_social.h"
#include "screens/level_loading.h"
#include "screens/lose_show.h"
#include "screens/round_hud.h"
#include "screens/win_show.h"
#include "screens/ui_lose.h"
#include "screens/ending_words.h"
#include "screens/rewarded_break_overlay.h"
#include "platform/audio/audio.h"
#include "platform/backend/backend.h"
#include "platform/ui/button.h"
#include "platform/core/camera.h"
#include "platform/ui/canvas.h"
#include "platform/backend/headless_backend.h"
#include "platform/render/line_renderer.h"
#include "platform/services/local_ad_network.h"
#include "platform/base/log.h"
#include "platform/services/online_services.h"
#include "platform/render/particle_effect.h"
#include "platform/physics/physics2d.h"
#include "platform/store/prefs_store.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/tweener.h"
#include "platform/ui/ui_system.h"
#include "platform/core/world.h"
#include "play/fireworks.h"
#include "play/game_controller.h"
#include "round/game_value.h"
#include "playfield/ball_controller.h"
#include "playfield/wall.h"
#include "services/ad_manager.h"
#include "shop/atlas_manager.h"
#include "storage/data_manager.h"
#include "storage/player_prefs_x.h"
#include "platform/core/resources.h"
#include "platform/ui/text.h"
#include "round/constants.h"
#include "platform/ui/image.h"

namespace {

// Loads the real game scene into a headless world, drives it frame by frame with queued keys,
// clicks and focus changes, and checks the state the player would see. Each test owns a SceneRun,
// which holds the world and backend, sets the level number before the scene loads and undoes the
// process-wide hooks at its end. Nothing moves unless frames are run: a test queues input, steps
// frames, then reads the controller, the panels and the shared GameValue. Most tests start with
// ReadyToLaunch, which passes the loading overlay, and then call Begin, Win or Lose on the
// controller rather than play a round.
struct SceneRun {
  World world;
  HeadlessBackend backend;

  explicit SceneRun(int level, int width = 1080, int height = 1920) : backend(width, height) {
    PrepareGameWorld(world);
    // The level number has to be in place before the first frame after the scene load, because the
    // controller builds its level in that frame.
    GameValue::Current().LevelOrder = level;
  }
  ~SceneRun() {
    // Quit comes first, while the backend, the links and the installed ad network still exist; the
    // members go only after this body ends.
    world.Quit();
    // The installed network reads the time through a pointer to this run, so it must not outlive
    // it. Runs that installed none leave the services alone.
    if (adsInstalled_) OnlineServices::Reset();
    // The opener from CollectLinks also holds a pointer to this run and would write into a dead
    // vector if a later test opened a link.
    Application::SetUrlOpener({});
    PlayerPrefsX::Reset();
  }
  // Copying is barred because the ad clock and the link opener capture this object's address; a
  // copy would leave them tied to the first one.
  SceneRun(const SceneRun&) = delete;
  SceneRun& operator=(const SceneRun&) = delete;

  // Null once the controller is gone, as after the fall back to level select, so callers check it
  // instead of asking for an instance that is not there.
  GameController* Controller() const { return GameController::HasInstance() ? GameController::Instance() : nullptr; }
  void Frames(int n) { RunFrames(world, backend, static_cast<uint64_t>(n)); }
  /// Loads the scene and runs through the loading overlay into phase Begin.
  GameController* ReadyToLaunch() {
    // Null stands for three failures alike: the scene did not load, there is no controller, or
    // three seconds of frames did not bring it to Begin. Callers assert on the result before using
    // it.
    if (!world.LoadSceneNow(kGameScene)) return nullptr;
    Frames(3 * 60);
    GameController* c = Controller();
    return c != nullptr && c->CurrentState() == GameState::Begin ? c : nullptr;
  }
  /// One press of `key`: down in one frame, up in the next.
  void PressKey(Key key) {
    backend.Queue({InputEventType::KeyDown, {}, key});
    Frames(1);
    backend.Queue({InputEventType::KeyUp, {}, key});
    Frames(1);
  }
  void Focus(bool gained) {
    backend.Queue({gained ? InputEventType::FocusGained : InputEventType::FocusLost});
    Frames(1);
  }
  /// The pause panel, found through the HUD's pause button (a hidden panel is not found by name).
  GameObject* PausePanel() const {
    GameObject* button = world.Find("BtnPause");
    BtnPause* pause = button != nullptr ? button->GetComponent<BtnPause>() : nullptr;
    return pause != nullptr ? pause->pauseObj.Get() : nullptr;
  }
  /// The links the game opens from now on.
  std::vector<std::string>& CollectLinks() {
    // The opener only records the address and reports success, so no browser is started. The
    // reference returned is to the run's own vector, so links opened later show up in it without
    // another call.
    Application::SetUrlOpener([this](const std::string& url) {
      links.push_back(url);
      return true;
    });
    return links;
  }
  /// An ad network on the world's clock with a rewarded video loaded and ready.
  LocalAdNetwork* ReadyVideo() {
    // The network runs on unscaled time, which a pause with a time scale of 0 does not stop. The
    // closure reads the clock at each call, so the network follows the frames the test steps.
    auto ads = std::make_unique<LocalAdNetwork>(LocalAdSettings{LocalAdFill::Ready, 1.5, 5.0},
                                                [this] { return world.Clock().unscaledTime; });
    // The plain pointer is taken before ownership moves to OnlineServices, since the unique_ptr is
    // empty afterwards. It serves the test until the destructor resets the services.
    LocalAdNetwork* raw = ads.get();
    OnlineServices::SetAds(std::move(ads));
    adsInstalled_ = true;
    AdManager::Instance()->RequestAdsAtStartGame();
    Frames(100);
    // A video that is not ready after the 100 frames gives null, so a test stops there instead of
    // failing later at a click that opens no break.
    return AdManager::Instance()->HasReward() ? raw : nullptr;
  }

  std::vector<std::string> links;
  bool adsInstalled_ = false;
  /// A press and a release at the centre of a UI node; false when another node lies on top of it.
  bool Click(GameObject& node) {
    // The rect is in canvas units with y running the other way from the screen's, so the centre is
    // scaled and then flipped. At scale 1 on a 1920 high screen, a rect at (40, 100) sized 200 by
    // 80 has its centre at (140, 140) and is pressed at (140, 1780).
    const Rect r = node.GetComponent<RectTransform>()->CanvasRect();
    const float s = node.GetComponentInParent<Canvas>()->ScaleFactor();
    const Vec2 at{(r.x + r.width / 2) * s, static_cast<float>(Screen::Height()) - (r.y + r.height / 2) * s};
    // The hit must be this very node; a child or a panel on top gives false. Nothing is queued in
    // that case, so a test can ask whether a button is covered without disturbing the game.
    if (world.System<UiSystem>().HitTest(at) != &node) return false;
    InputEvent e;
    e.screen = at;
    // Down and up go in separate frames, and the frame of the release has run before the return,
    // so callers can check the effect of the click at once.
    e.type = InputEventType::PointerDown;
    backend.Queue(e);
    Frames(1);
    e.type = InputEventType::PointerUp;
    backend.Queue(e);
    Frames(1);
    return true;
  }
};

TEST(GameScene, TheControllerFindsEveryObjectItRefersTo) {
  SceneRun run(1);
  // No frame runs between this load and the checks up to the walls and the input area, so a
  // reference that is only filled in by a later Start would fail here.
  ASSERT_TRUE(run.world.LoadSceneNow(kGameScene));
  GameController* c = run.Controller();
  ASSERT_NE(c, nullptr);

  // Set before Awake, so the first frame already finds everything; the looks sit beside the controller.
  RoundHud* hud = c->GetComponent<RoundHud>();
  WinShow* win = c->GetComponent<WinShow>();
  LoseShow* lose = c->GetComponent<LoseShow>();
  LevelLoading* loading = c->GetComponent<LevelLoading>();
  ASSERT_TRUE(hud != nullptr && win != nullptr && lose != nullptr && loading != nullptr);
  for (const Ref<GameObject>* ref : {&win->winObject, &lose->loseObject, &win->fireworks, &c->tutObj,
                                     &win->groupButtonWin, &loading->loadingObj})
    EXPECT_TRUE(*ref);
  EXPECT_TRUE(hud->m_BounceLb && win->lbMoney && win->lblBonusMoney && lose->watchAdLose && win->watchAdWin &&
              loading->fillImage);
  EXPECT_GE(hud->m_AudioBounce.size(), 2u);
  EXPECT_FALSE(hud->m_AudioCrush.empty());
  EXPECT_NE(hud->m_BounceLb->gameObject()->GetComponent<Tweener>(), nullptr) << "the bounce label's pop";
  // The win and lose screens each need a video control of their own; one shared object would be
  // hidden or shown with the wrong screen.
  EXPECT_NE(win->watchAdWin.Get(), lose->watchAdLose.Get());
  EXPECT_TRUE(win->watchAdWin->gameObject()->Parent() != nullptr);

  // Hidden until their sequences show them; the overlay is up from the start, its bar empty.
  EXPECT_FALSE(win->winObject->ActiveSelf());
  EXPECT_FALSE(lose->loseObject->ActiveSelf());
  EXPECT_FALSE(win->groupButtonWin->ActiveSelf());
  EXPECT_FALSE(win->fireworks->ActiveSelf());
  EXPECT_TRUE(loading->loadingObj->ActiveSelf());
  EXPECT_EQ(loading->fillImage->Value(), 0.0f);
  EXPECT_NE(win->fireworks->GetComponent<ParticleEffect>(), nullptr);
  const auto* tutorial = c->tutObj->GetComponent<Tutorial>();
  ASSERT_NE(tutorial, nullptr);
  ASSERT_TRUE(tutorial->handObj);
  EXPECT_EQ(tutorial->handObj->Parent(), c->tutObj.Get());

  // The walls sit just outside the border the ball keeps to.
  const Vec2 border = ArenaBorder();
  // 2.8125 is 5 × 1080 / 1920, the half width that goes with a half height of 5 on this run's
  // portrait screen. Both numbers are exact in binary, so plain equality holds.
  EXPECT_EQ(border, Vec2(2.8125f, 5.0f));
  ASSERT_TRUE(c->rightWall && c->leftWall && c->topWall && c->botWall);
  EXPECT_GT(c->rightWall->gameObject()->Position().x, border.x);
  EXPECT_LT(c->leftWall->gameObject()->Position().x, -border.x);
  EXPECT_GT(c->topWall->gameObject()->Position().y, border.y);
  EXPECT_LT(c->botWall->gameObject()->Position().y, -border.y);
  for (const Ref<Wall>* wall : {&c->rightWall, &c->leftWall, &c->topWall, &c->botWall})
    EXPECT_EQ((*wall)->gameObject()->GetComponent<Collider2D>(), nullptr) << "a wall contact would count twice";

  // The input area is the controller's own collider: the sequences disable it to end the input.
  GameObject* area = c->gameObject();
  auto* collider = area->GetComponent<BoxCollider2D>();
  ASSERT_NE(collider, nullptr);
  EXPECT_TRUE(collider->isTrigger);
  EXPECT_EQ(area->Layer(), kInputAreaLayer);
  auto* input = area->GetComponent<InputController>();
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(c->inputController.Get(), input) << "paused, resumed and reset by the controller";
  ASSERT_TRUE(input->lineRenderer);
  EXPECT_FALSE(input->lineRenderer->Enabled());

  run.Frames(1);  // the controller starts and builds the level
  ASSERT_NE(Camera::Main(), nullptr);
  EXPECT_EQ(Camera::Main()->gameObject()->Tag(), "MainCamera");
  // The view reaches 5.1 units up and down from its centre, 0.1 past the border's 5. Sideways it
  // is 5.1 × 1080 / 1920 = 2.86875, just past 2.8125, so the whole field is in sight.
  EXPECT_FLOAT_EQ(Camera::Main()->orthographicSize, 5.1f);
  EXPECT_EQ(c->CurrentState(), GameState::Loading);
  EXPECT_TRUE(c->tutObj->ActiveSelf()) << "level 1 shows the tutorial";
  ASSERT_TRUE(GameValue::Current().Ball);
  EXPECT_EQ(GameValue::Current().Ball->border, border);
  // The area must cover the ball's resting place, or a press that starts on the ball would not be
  // taken.
  EXPECT_TRUE(collider->OverlapPoint(GameValue::Current().Ball->gameObject()->Position().xy()));
}

/// Counts the trigger reports its object receives from one collider.
class TriggerCounter : public Component {
 public:
  Ref<Collider2D> from;
  int count = 0;
  // Compares addresses, so reports from crystals, holes or other colliders do not count. While
  // `from` is unset nothing matches and the count stays 0, which is why the test sets it right
  // after adding the component.
  void OnTriggerEnter2D(Collider2D& other) override { count += &other == from.Get() ? 1 : 0; }
};

// The first shipped level with moving paths.
int FirstLevelWithPaths() {
  // Levels count from 1, so 0 is free to mean that none has paths, and the caller asserts on it. A
  // level whose text cannot be loaded or read is passed over here, and its error text is dropped.
  for (int level = 1; level <= Constants::MAX_LEVEL; ++level) {
    const std::optional<std::string> text = Resources::LoadText(std::string(Constants::PATH_LEVELS) + std::to_string(level));
    std::string error;
    const auto model = text ? ModelLevel::ReadLevelText(*text, level, {}, error) : nullptr;
    if (model != nullptr && !model->waypoints.empty()) return level;
  }
  return 0;
}

TEST(GameScene, TheInputAreaNeverTouchesThePlayfield) {
  // A level whose objects ride moving paths: a trigger that touched the playfield would collect
  // crystals, enter holes and portals, or report itself to the ball that lies inside it.
  const int level = FirstLevelWithPaths();
  ASSERT_GT(level, 0);
  SceneRun run(level);
  ASSERT_TRUE(run.world.LoadSceneNow(kGameScene));
  run.Frames(1);
  GameController* c = run.Controller();
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(GameValue::Current().Ball);
  // The ball exists only once the first frame has built the level, so the counter cannot be added
  // before it.
  auto* counter = GameValue::Current().Ball->gameObject()->AddComponent<TriggerCounter>();
  counter->from = c->gameObject()->GetComponent<Collider2D>();
  // Taken before the long run as the values to compare with. The ball is never launched in this
  // test, so a crystal, entity or bounce that goes missing was not used up by play.
  const int crystals = GameValue::Current().CrystalRemain;
  const size_t entities = GameValue::Current().Entities.size();
  ASSERT_GT(crystals, 0);
  ASSERT_TRUE(GameValue::Current().waypoints.has_value());
  run.Frames(4 * 60);  // the overlay, then the paths keep moving
  EXPECT_EQ(c->CurrentState(), GameState::Begin);
  EXPECT_EQ(counter->count, 0);
  EXPECT_EQ(GameValue::Current().CrystalRemain, crystals);
  EXPECT_EQ(GameValue::Current().Entities.size(), entities);
  EXPECT_EQ(GameValue::Current().BounceRemain, ModelLevel::CurrentLevel()->maxBounce);
}

TEST(GameScene, PauseAndTheResumeControl) {
  SceneRun run(1);
  ASSERT_TRUE(run.world.LoadSceneNow(kGameScene));
  run.Frames(3 * 60);
  GameController* c = run.Controller();
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->CurrentState(), GameState::Begin);
  ASSERT_FALSE(c->GetComponent<LevelLoading>()->loadingObj->ActiveSelf());

  GameObject* pause = run.world.Find("BtnPause");
  ASSERT_NE(pause, nullptr);
  ASSERT_TRUE(run.Click(*pause));
  EXPECT_EQ(Time::TimeScale(), 0.0f);
  // The lookup by name works here because the click has just shown the panel; while hidden it
  // would have to be reached through the pause button.
  GameObject* panel = run.world.Find("PausePanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->ActiveInHierarchy());
  EXPECT_FALSE(run.Click(*pause)) << "the shown panel covers the pause button";

  GameObject* resume = panel->FindChild("SafeArea/Box/BtnResume");
  ASSERT_NE(resume, nullptr);
  // The click is taken while the time scale is 0. Pointer input and the panel's buttons must
  // therefore not depend on scaled time, or a paused game could not be resumed.
  ASSERT_TRUE(run.Click(*resume));
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  EXPECT_FALSE(panel->ActiveInHierarchy());
  EXPECT_EQ(c->CurrentState(), GameState::Begin);
}

TEST(GameScene, EscapeOpensThePausePanelAndClosesItAgain) {
  SceneRun run(1);
  GameController* c = run.ReadyToLaunch();
  ASSERT_NE(c, nullptr);
  GameObject* panel = run.PausePanel();
  ASSERT_NE(panel, nullptr);

  run.PressKey(Key::Escape);
  EXPECT_EQ(Time::TimeScale(), 0.0f);
  EXPECT_TRUE(panel->ActiveInHierarchy());
  run.PressKey(Key::Escape);
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  EXPECT_FALSE(panel->ActiveInHierarchy());

  // While the ball flies too; the paused ball stands still until Esc resumes.
  c->Begin();
  run.Frames(2);
  ASSERT_TRUE(GameValue::Current().Ball);
  run.PressKey(Key::Escape);
  ASSERT_EQ(Time::TimeScale(), 0.0f);
  const Vec3 at = GameValue::Current().Ball->gameObject()->Position();
  run.Frames(30);
  EXPECT_EQ(GameValue::Current().Ball->gameObject()->Position(), at);
  // A pause is only the time scale and the panel; the phase stays Running, so resuming needs no
  // state to be restored.
  EXPECT_EQ(c->CurrentState(), GameState::Running);
  run.PressKey(Key::Escape);
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  EXPECT_FALSE(panel->ActiveInHierarchy());
}

TEST(GameScene, LosingTheFocusPausesAndRegainingItDoesNotResume) {
  SceneRun run(1);
  ASSERT_NE(run.ReadyToLaunch(), nullptr);
  GameObject* panel = run.PausePanel();
  ASSERT_NE(panel, nullptr);

  run.Focus(false);
  EXPECT_EQ(Time::TimeScale(), 0.0f);
  EXPECT_TRUE(panel->ActiveInHierarchy());
  run.Focus(true);
  run.Frames(10);
  EXPECT_EQ(Time::TimeScale(), 0.0f) << "the player resumes, not the window";
  EXPECT_TRUE(panel->ActiveInHierarchy());
  // Esc toggles the panel, but a focus loss may only open it. Handled as a toggle, this second
  // loss would close the panel and let the game run with the window in the background.
  run.Focus(false);
  EXPECT_TRUE(panel->ActiveInHierarchy()) << "a second loss keeps the panel up";

  GameObject* resume = panel->FindChild("SafeArea/Box/BtnResume");
  ASSERT_NE(resume, nullptr);
  ASSERT_TRUE(run.Click(*resume));
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  EXPECT_FALSE(panel->ActiveInHierarchy());
}

TEST(GameScene, NeitherEscapeNorAFocusLossPausesOutsideWaitingAndFlying) {
  struct Case {
    const char* phase;
    // Null means the phase is already there after the first frame, which is the case for Loading.
    // The other entries end a round that the loop has started with Begin.
    void (*enter)(GameController&);
    GameState state;
  };
  const Case cases[] = {
      {"loading", nullptr, GameState::Loading},
      {"won", [](GameController& c) { c.Win(); }, GameState::Win},
      {"lost", [](GameController& c) { c.Lose(); }, GameState::Lose},
  };
  for (const Case& k : cases) {
    for (const bool byFocus : {false, true}) {
      SCOPED_TRACE(std::string(k.phase) + (byFocus ? ", focus lost" : ", Esc"));
      // A fresh run for each of the six pairs of phase and trigger, so a result or a time scale
      // left by one pair cannot reach the next.
      SceneRun run(2);
      ASSERT_TRUE(run.world.LoadSceneNow(kGameScene));
      run.Frames(1);
      GameController* c = run.Controller();
      ASSERT_NE(c, nullptr);
      if (k.enter != nullptr) {
        run.Frames(3 * 60);
        c->Begin();
        k.enter(*c);
        run.Frames(1);
      }
      ASSERT_EQ(c->CurrentState(), k.state);
      if (byFocus)
        run.Focus(false);
      else
        run.PressKey(Key::Escape);
      // In these phases the time scale must stay 1: stopping it would freeze the loading overlay
      // or the result's sequence.
      EXPECT_EQ(Time::TimeScale(), 1.0f);
      EXPECT_FALSE(run.PausePanel()->ActiveSelf());
    }
  }
}

TEST(GameScene, BothResultScreensShareTheResult) {
  for (const bool won : {true, false}) {
    SCOPED_TRACE(won ? "win" : "loss");
    SceneRun run(2);
    GameController* c = run.ReadyToLaunch();
    ASSERT_NE(c, nullptr);
    std::vector<std::string>& links = run.CollectLinks();
    c->Begin();
    run.Frames(30);
    if (won)
      c->Win();
    else
      c->Lose();
    run.Frames(5 * 60);  // the win's buttons come 3.75 s after the last crystal
    GameObject* result = won ? c->GetComponent<WinShow>()->winObject.Get() : c->GetComponent<LoseShow>()->loseObject.Get();
    ASSERT_NE(result, nullptr);
    GameObject* share = result->FindChild("SafeArea/Box/Buttons/BtnShare");
    ASSERT_NE(share, nullptr);
    ASSERT_TRUE(share->ActiveInHierarchy());
    ASSERT_TRUE(run.Click(*share));
    // Exactly one link for one click, so a handler that ran on both the press and the release
    // would be caught.
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0], BtnSocial::ShareLink(GameValue::Current().GameStar, GameValue::Current().GameTime, 2));
    // A win shares its stars; a loss only the level it is stuck on.
    EXPECT_EQ(links[0].find("can%27t+beat+level+2") != std::string::npos, !won) << links[0];
    EXPECT_EQ(GameValue::Current().GameStar > 0, won);
  }
}

TEST(GameScene, EveryButtonPlaysTheClick) {
  SceneRun run(1);
  ASSERT_TRUE(run.world.LoadSceneNow(kGameScene));
  // The argument takes in inactive objects too; without it the buttons of the hidden pause and
  // result panels would go unchecked.
  const std::vector<Button*> buttons = run.world.FindObjectsOfType<Button>(true);
  ASSERT_GE(buttons.size(), 15u) << "pause, its panel, both result screens and the break's close";
  for (const Button* b : buttons) EXPECT_EQ(b->clickSound, "click") << b->gameObject()->Name();

  run.Frames(3 * 60);
  GameObject* pause = run.world.Find("BtnPause");
  ASSERT_NE(pause, nullptr);
  // Only the difference counts, as other sounds may have been requested before. One more after the
  // click means that the press and the release together ask for a single sound.
  const std::uint64_t before = Audio::RequestCount();
  ASSERT_TRUE(run.Click(*pause));
  EXPECT_EQ(Audio::RequestCount(), before + 1);
  EXPECT_EQ(Audio::LastClip(), "click");
}

TEST(GameScene, TheBallFindsItsSpecialSkinInTheScenesAtlas) {
  SceneRun run(1);
  ASSERT_TRUE(run.world.LoadSceneNow(kGameScene));
  SkinData skin;
  skin.Name = "Neon";
  skin.Type = "special";
  // The skin is set between the scene load and the first frame, since the ball picks its look when
  // it starts, within the two frames below.
  DataManager::Instance()->playerData.currentSkin = skin;
  run.Frames(2);  // the controller builds the level, then the ball starts and dresses
  ASSERT_TRUE(GameValue::Current().Ball);
  ASSERT_TRUE(GameValue::Current().Ball->spriteBall);
  EXPECT_EQ(GameValue::Current().Ball->spriteBall->sprite, "SkinSpecial/Neon");
  // The ball must use the atlas manager the scene brings. Neither an extra object of this name nor
  // a second manager, active or not, may have been created on the way.
  EXPECT_EQ(run.world.Find("Temp Instance of AtlasManager"), nullptr);
  EXPECT_EQ(run.world.CountObjectsOfType<AtlasManager>(true), 1);
}

TEST(GameScene, TheReviveBreakCoversTheGameAndClosingItEarlyGivesNoRevive) {
  for (const bool watched : {false, true}) {
    SCOPED_TRACE(watched ? "watched to the end" : "closed early");
    SceneRun run(2);
    GameController* c = run.ReadyToLaunch();
    ASSERT_NE(c, nullptr);
    LocalAdNetwork* ads = run.ReadyVideo();
    ASSERT_NE(ads, nullptr);
    auto* overlay = run.world.FindObjectOfType<RewardedBreakOverlay>();
    ASSERT_NE(overlay, nullptr);
    GameObject* screen = overlay->screen.Get();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->ActiveSelf());

    c->Begin();
    c->Lose();
    run.Frames(60);
    GameObject* revive = c->GetComponent<LoseShow>()->loseObject->FindChild("SafeArea/Box/BtnRevive");
    ASSERT_NE(revive, nullptr);
    ASSERT_TRUE(run.Click(*revive));
    ASSERT_TRUE(ads->Break()->showing);
    EXPECT_TRUE(screen->ActiveInHierarchy());
    EXPECT_FALSE(run.Click(*c->GetComponent<LoseShow>()->loseObject->FindChild("SafeArea/Box/Buttons/BtnRestart")))
        << "the break covers the lose screen";
    // The label starts from the 5.0 seconds that ReadyVideo gave the network, shown as a whole
    // number.
    EXPECT_EQ(overlay->countdown->text, "5");

    // Six seconds, 360 frames, run past the five of the break, so closing counts as watched. The
    // 70 frames are about 1.2 seconds, long enough for the close button to react and well short of
    // the end.
    run.Frames(watched ? 6 * 60 : 70);  // a click reaches the close only after a moment of the break
    GameObject* close = screen->FindChild("BtnClose");
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(run.Click(*close));
    EXPECT_FALSE(ads->Break()->showing);
    EXPECT_EQ(ads->Break()->closedEarly, !watched);
    EXPECT_FALSE(screen->ActiveInHierarchy());
    run.Frames(2);  // the close is delivered
    // Watching to the end puts the round back to Begin and takes the lose screen away; closing
    // early leaves both as the loss left them.
    EXPECT_EQ(c->CurrentState(), watched ? GameState::Begin : GameState::Lose);
    EXPECT_EQ(c->GetComponent<LoseShow>()->loseObject->ActiveSelf(), !watched);
  }
}

TEST(GameScene, ALevelThatCannotBeBuiltFallsBackToLevelSelect) {
  SceneRun run(999);  // no such level file
  // The load itself succeeds even for this level. The failure comes when the controller builds the
  // level in the following frames, and by the second one level select is active and the controller
  // gone.
  ASSERT_TRUE(run.world.LoadSceneNow(kGameScene));
  run.Frames(2);
  EXPECT_EQ(run.world.ActiveScene(), LevelLoader::kFallbackScene);
  EXPECT_FALSE(GameController::HasInstance());
}

// The comparisons are strict, so rects that only share an edge do not overlap: one spanning x 0 to
// 10 and one starting at x 10 fail 10 < 10.
bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Wins the level in play at once and waits for the win screen's buttons.
GameController* WinAndWaitForButtons(SceneRun& run, GameController* c) {
  // Null is passed through, so the result of ReadyToLaunch can be handed in directly and a single
  // assertion in the caller covers both steps.
  if (c == nullptr) return nullptr;
  c->Begin();
  run.Frames(30);
  c->Win();
  run.Frames(5 * 60);
  return c;
}

TEST(GameScene, TheNewRecordStampKeepsClearOfTheStarsTitleAndTime) {
  SceneRun run(1, 450, 800);  // the window's default size
  GameController* c = WinAndWaitForButtons(run, run.ReadyToLaunch());
  ASSERT_NE(c, nullptr);
  GameObject* box = c->GetComponent<WinShow>()->winObject->FindChild("SafeArea/Box");
  ASSERT_NE(box, nullptr);
  GameObject* stamp = box->FindChild("NewRecord");
  ASSERT_TRUE(stamp != nullptr && stamp->ActiveInHierarchy()) << "a first win is a new record";
  // The stamp is measured only at full size; during the pop-in it would not yet show the room it
  // really takes.
  EXPECT_FLOAT_EQ(stamp->LocalScale().x, 1.0f) << "the pop-in has ended";
  const Rect r = UiFrameOf(*stamp).CanvasRect();
  for (const char* other : {"Stars/Star1", "Stars/Star2", "Stars/Star3", "Titles/Title1", "Titles/Title2",
                            "Titles/Title3", "Time/Seconds", "Time/Hundredths", "Time/Unit", "Money/Value"}) {
    GameObject* node = box->FindChild(other);
    ASSERT_NE(node, nullptr) << other;
    EXPECT_FALSE(Overlap(r, UiFrameOf(*node).CanvasRect())) << other;
  }
  // Two opposite corners are enough, since both rects are upright: if they lie inside the box, so
  // does everything between them.
  EXPECT_TRUE(RectContains(UiFrameOf(*box).CanvasRect(), {r.x, r.y}) &&
              RectContains(UiFrameOf(*box).CanvasRect(), {r.x + r.width, r.y + r.height}))
      << "inside the panel";
}

TEST(GameScene, TheBonusLabelTellsTheDoubledBonusAfterTheVideo) {
  SceneRun run(1);
  GameController* ready = run.ReadyToLaunch();
  // The video is made ready before the win, so the offer to double the bonus can be there when the
  // win screen comes up.
  LocalAdNetwork* ads = run.ReadyVideo();
  ASSERT_NE(ads, nullptr);
  GameController* c = WinAndWaitForButtons(run, ready);
  ASSERT_NE(c, nullptr);
  const std::int32_t bonus = c->bonusMoney;
  ASSERT_GT(bonus, 0);
  Text* label = c->GetComponent<WinShow>()->lblBonusMoney.Get();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "+" + std::to_string(bonus));
  // Read after the win, so the later difference is the video's share alone. With a bonus of 10 the
  // money grows by 10 more, while the label goes from +10 to +20.
  const std::int32_t money = DataManager::Instance()->playerData.Money;

  ASSERT_TRUE(run.Click(*c->GetComponent<WinShow>()->winObject->FindChild("SafeArea/Box/BtnDoubleBonus")));
  ASSERT_TRUE(ads->Break()->showing);
  run.Frames(6 * 60);
  GameObject* close = run.world.FindObjectOfType<RewardedBreakOverlay>()->screen->FindChild("BtnClose");
  ASSERT_TRUE(run.Click(*close));
  run.Frames(60);
  EXPECT_EQ(DataManager::Instance()->playerData.Money, money + bonus);
  EXPECT_EQ(label->text, "+" + std::to_string(2 * bonus));
  EXPECT_TRUE(label->gameObject()->ActiveInHierarchy());
}

TEST(GameScene, WinningTheLastLevelLeadsToTheEndingAndBackToTheMenu) {
  SceneRun run(Constants::MAX_LEVEL);
  // An empty scene is enough for Esc to lead to, because only the name of the active scene is
  // checked at the end.
  run.world.RegisterScene("Menu", [](World&) {});
  // Level 1's layout stands in for the last level, whatever the shipped file holds.
  const std::optional<std::string> fixture = Resources::LoadText(std::string(Constants::PATH_LEVELS) + "1");
  ASSERT_TRUE(fixture);
  // The layout is put in under the last level's number before the game scene loads, so the
  // controller builds it and still treats the round as the final level.
  ASSERT_TRUE(ModelLevel::LoadLevelText(*fixture, Constants::MAX_LEVEL, "fixture"));
  GameController* c = WinAndWaitForButtons(run, run.ReadyToLaunch());
  ASSERT_NE(c, nullptr);
  GameObject* next = c->GetComponent<WinShow>()->winObject->FindChild("SafeArea/Box/Buttons/BtnNext");
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next->GetComponent<Button>()->interactable);
  ASSERT_TRUE(run.Click(*next));
  run.Frames(2);
  EXPECT_EQ(run.world.ActiveScene(), kGameScene) << "no level after the last";
  EXPECT_EQ(GameValue::Current().LevelOrder, Constants::MAX_LEVEL);

  GameObject* ending = run.world.Find("EndingPanel");
  ASSERT_NE(ending, nullptr);
  ASSERT_TRUE(ending->ActiveInHierarchy());
  GameObject* total = ending->FindChild("SafeArea/Box/Stars/Total");
  ASSERT_NE(total, nullptr);
  // 216 is 72 levels times 3 stars. Only this one level has been won, so the total equals the
  // stars of the round just played.
  EXPECT_EQ(total->GetComponent<Text>()->text, std::to_string(GameValue::Current().GameStar) + " / 216");
  // Only the last level is won: the words say so rather than that all are finished.
  GameObject* words = ending->FindChild("SafeArea/Box/Finished");
  ASSERT_NE(words, nullptr);
  EXPECT_EQ(words->GetComponent<Text>()->text, "1 of 72 levels won so far");
  EXPECT_EQ(EndingWords::Words(72, 72), "You have finished all 72 levels");
  run.PressKey(Key::Escape);
  EXPECT_EQ(run.world.ActiveScene(), "Menu") << "Esc leaves the ending as its MENU button does";
}

TEST(GameScene, ResultButtonsNameThemselvesOnHoverAndRestartAndReplayLookApart) {
  SceneRun run(2);
  GameController* c = run.ReadyToLaunch();
  ASSERT_NE(c, nullptr);
  c->Begin();
  c->Lose();
  run.Frames(60);
  GameObject* buttons = c->GetComponent<LoseShow>()->loseObject->FindChild("SafeArea/Box/Buttons");
  ASSERT_NE(buttons, nullptr);
  GameObject* restart = buttons->FindChild("BtnRestart");
  GameObject* replay = buttons->FindChild("BtnReplay");
  ASSERT_TRUE(restart && replay);
  EXPECT_NE(restart->FindChild("Icon")->GetComponent<Image>()->sprite,
            replay->FindChild("Icon")->GetComponent<Image>()->sprite);

  // Both helpers expect every button to have a "Name" child, which is shown or hidden as a whole;
  // one without it would be a null access here.
  auto nameShown = [](GameObject* button) { return button->FindChild("Name")->ActiveSelf(); };
  auto hover = [&](GameObject* button) {
    const Rect r = button->GetComponent<RectTransform>()->CanvasRect();
    const float k = button->GetComponentInParent<Canvas>()->ScaleFactor();
    // The same turn from canvas units to screen pixels as in SceneRun::Click, but only a move is
    // sent, so nothing is pressed and no hit is checked.
    run.backend.Queue({InputEventType::PointerMove,
                       {(r.x + r.width / 2) * k, static_cast<float>(Screen::Height()) - (r.y + r.height / 2) * k}});
    run.Frames(1);
  };
  for (GameObject* b : buttons->Children()) EXPECT_FALSE(nameShown(b)) << b->Name();
  hover(replay);
  EXPECT_TRUE(nameShown(replay));
  EXPECT_FALSE(nameShown(restart));
  EXPECT_EQ(replay->FindChild("Name")->GetComponent<Text>()->text, "REPLAY");
  // The pointer goes straight from one button to the other, so the first name must go in the same
  // frame in which the second appears.
  hover(restart);
  EXPECT_FALSE(nameShown(replay));
  EXPECT_TRUE(nameShown(restart));
  EXPECT_EQ(restart->FindChild("Name")->GetComponent<Text>()->text, "RESTART");
  run.backend.Queue({InputEventType::PointerMove, {2.0f, 2.0f}});  // off every button
  run.Frames(1);
  for (GameObject* b : buttons->Children()) EXPECT_FALSE(nameShown(b)) << b->Name();

  // The keys: Right focuses the first button and moves on (never past the last), Enter presses.
  run.PressKey(Key::Right);
  EXPECT_TRUE(nameShown(buttons->FindChild("BtnLevels")));
  for (int i = 0; i < 5; ++i) run.PressKey(Key::Right);
  EXPECT_TRUE(nameShown(buttons->FindChild("BtnShare")));
  // The third step left of the share button lands on restart. The count rests on the order of the
  // buttons, so one added between them changes it.
  for (int i = 0; i < 3; ++i) run.PressKey(Key::Left);  // past SAVE REPLAY and REPLAY
  EXPECT_TRUE(nameShown(restart));
  EXPECT_FALSE(nameShown(buttons->FindChild("BtnShare")));
  // Cleared first, so that finding it set afterwards can only be the work of this Enter.
  GameSession::Current().isRestart = false;
  run.PressKey(Key::Enter);
  EXPECT_TRUE(GameSession::Current().isRestart) << "Enter pressed RESTART";
}

TEST(GameScene, FireworksBurstEachTimeTheyAreShown) {
  World world;
  GameObject* object = world.CreateGameObject("Fireworks");
  auto* burst = object->AddComponent<ParticleEffect>();
  object->AddComponent<Fireworks>();
  object->SetActive(false);
  // Counted after the object is hidden, so a burst from adding the components while it was active
  // is left out. No frame is run in this test: showing the object must start the burst by itself.
  const std::uint32_t before = burst->PlayCount();
  object->SetActive(true);
  EXPECT_TRUE(burst->IsPlaying());
  EXPECT_EQ(burst->PlayCount(), before + 1);
  object->SetActive(false);
  object->SetActive(true);
  EXPECT_EQ(burst->PlayCount(), before + 2);
}

}  // namespace

namespace {
TEST(GameScene, RNAndEscActOnTheWinScreenAsSoonAsItIsShown) {
  // Each row gives a key and where it must lead: R reloads level 1 as a restart, N goes on to
  // level 2 without one, and Esc opens level select with the level number unchanged.
  struct Case {
    Key key;
    const char* scene;
    std::int32_t level;
    bool restart;
  } const cases[] = {{Key::R, kGameScene, 1, true}, {Key::N, kGameScene, 2, false}, {Key::Escape, kLevelScene, 1, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.key));
    SceneRun run(1);
    GameController* c = run.ReadyToLaunch();
    ASSERT_NE(c, nullptr);
    c->Begin();
    run.Frames(30);
    c->Win();
    // The cast drops any part of a frame, and the 10 extra frames make up for it. The moment is
    // past the screen's reveal but before its buttons, as WinWaiting confirms below.
    run.Frames(static_cast<int>(GameController::kWinRevealDelay * 60) + 10);
    ASSERT_TRUE(c->GetComponent<WinShow>()->winObject->ActiveInHierarchy());
    ASSERT_TRUE(c->WinWaiting()) << "the buttons are still to come";
    run.PressKey(k.key);
    run.Frames(2);
    EXPECT_EQ(run.world.ActiveScene(), k.scene);
    EXPECT_EQ(GameValue::Current().LevelOrder, k.level);
    // The scene name is wrapped in a string so that the text is compared and not two pointers. The
    // restart flag is checked only where the game scene is loaded again, as it says nothing about
    // level select.
    if (k.scene == std::string(kGameScene)) {
      EXPECT_EQ(GameSession::Current().isRestart, k.restart);
    }
  }
}
}  // namespace

namespace {
// A key that skips the empty board before the win screen only brings the screen: Esc does not go on
// to level select, R does not restart, and the buttons still come on their own delay.
TEST(GameScene, AKeyDuringTheEmptyBoardBringsTheWinScreenAndDoesNothingMore) {
  for (const Key key : {Key::Escape, Key::R, Key::Space}) {
    SCOPED_TRACE(static_cast<int>(key));
    SceneRun run(1);
    GameController* c = run.ReadyToLaunch();
    ASSERT_NE(c, nullptr);
    c->Begin();
    run.Frames(30);
    c->Win();
    // A third of a second after the win, still before the screen comes by itself; the check that
    // it is hidden keeps this true if the delay is ever shortened.
    run.Frames(20);
    GameObject* winObject = c->GetComponent<WinShow>()->winObject.Get();
    ASSERT_FALSE(winObject->ActiveInHierarchy());
    run.PressKey(key);
    EXPECT_TRUE(winObject->ActiveInHierarchy());
    EXPECT_EQ(run.world.ActiveScene(), kGameScene);
    // Catches a key press that is used twice, once to bring the screen and again as the screen's
    // own shortcut in the same or the next frame.
    EXPECT_FALSE(GameSession::Current().isRestart);
    EXPECT_TRUE(c->WinWaiting()) << "the buttons are still to come";
  }
}
}  // namespace

namespace {
TEST(GameScene, GameOverSaysWhyTheAttemptWasLost) {
  struct Case {
    // Below zero means a bounce too many. At 0 the last allowed bounce was used but not exceeded,
    // so a loss there is still put down to a hole, just as with 2 left.
    std::int32_t bouncesLeft;
    const char* reason;
  } const cases[] = {{-1, UILose::kOutOfBounces}, {2, UILose::kIntoAHole}, {0, UILose::kIntoAHole}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.bouncesLeft);
    SceneRun run(2);
    GameController* c = run.ReadyToLaunch();
    ASSERT_NE(c, nullptr);
    c->Begin();
    run.Frames(5);
    // Set before Lose, so that the value is in place whenever the lose sequence reads it to choose
    // its words.
    c->round().values.BounceRemain = k.bouncesLeft;
    c->Lose();
    run.Frames(4 * 60);
    // Finding the panel by name also shows that it is up, since a hidden one is not found this
    // way.
    GameObject* reason = run.world.Find("LosePanel");
    ASSERT_NE(reason, nullptr);
    reason = reason->FindChild("SafeArea/Box/Reason");
    ASSERT_TRUE(reason != nullptr && reason->ActiveInHierarchy());
    EXPECT_EQ(reason->GetComponent<Text>()->text, k.reason);
  }
}
}  // namespace
