#include "scenes/game_scene.h"
#include "platform/core/language.h"

#include "platform/store/prefs_store.h"

#include <algorithm>
#include <array>
#include <string>

#include <nlohmann/json.hpp>

#include "input/aim_gauge.h"
#include "input/input_controller.h"
#include "input/key_aim.h"
#include "input/tutorial.h"
#include "menus/shortcut_keys.h"
#include "menus/back_key.h"
#include "menus/btn_back_to_level.h"
#include "menus/btn_back_to_main.h"
#include "menus/btn_next_level.h"
#include "menus/btn_pause.h"
#include "menus/btn_replay.h"
#include "menus/btn_reset.h"
#include "menus/btn_social.h"
#include "menus/click_sounds.h"
#include "menus/hover_label.h"
#include "menus/key_focus_row.h"
#include "menus/pause_keys.h"
#include "screens/ending_words.h"
#include "screens/level_loading.h"
#include "input/hint_line.h"
#include "screens/btn_hint.h"
#include "screens/btn_save_replay.h"
#include "screens/lose_show.h"
#include "screens/replay_keeper.h"
#include "screens/round_hud.h"
#include "screens/win_show.h"
#include "screens/rewarded_break_overlay.h"
#include "platform/tween/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/button.h"
#include "platform/core/camera.h"
#include "platform/render/backdrop.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/core/game_object.h"
#include "platform/ui/image.h"
#include "platform/render/line_renderer.h"
#include "platform/base/log.h"
#include "platform/physics/physics2d.h"
#include "platform/ui/rect_transform.h"
#include "platform/core/resources.h"
#include "platform/ui/slider.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/text.h"
#include "platform/tween/tweener.h"
#include "platform/core/world.h"
#include "round/constants.h"
#include "play/fireworks.h"
#include "play/game_controller.h"
#include "play/star_time_label.h"
#include "playfield/effect_controller.h"
#include "playfield/path_guides.h"
#include "playfield/ground_scroll.h"
#include "playfield/wall.h"
#include "screens/btn_show_reward.h"
#include "screens/count_money.h"
#include "screens/label_level.h"
#include "screens/label_result.h"
#include "screens/label_time.h"
#include "screens/label_total_stars.h"
#include "screens/new_record_stamp.h"
#include "screens/result_star.h"
#include "screens/safe_area_canvas.h"
#include "menus/scene_ui.h"
#include "screens/set_canvas_scale.h"
#include "screens/star_win.h"
#include "screens/ui_lose.h"
#include "scenes/settings_scene.h"
#include "screens/piece_card.h"
#include "shop/atlas_manager.h"
#include "storage/game_settings.h"

using namespace scene_ui;

namespace {
// The first node named `name` below `root`, depth first.
GameObject* Descendant(GameObject* root, std::string_view name) {
  for (GameObject* child : root->Children()) {
    if (child->Name() == name) return child;
    if (GameObject* found = Descendant(child, name)) return found;
  }
  return nullptr;
}



constexpr float kWallThickness = 0.25f;     // world units, outside the border
constexpr float kInputAreaSize = 40.0f;     // world units: wider and taller than any camera shows
constexpr float kMaxLaunchSpeed = 15.0f;    // world units per second
constexpr Vec2 kReferenceResolution{1080, 1920};
constexpr float kBackdropTile = 3.6f;       // world units: 7 by 6 squares, past the widest and tallest views
constexpr float kBackdropSpeed = 0.02f;     // tile widths per second: a slow drift
// Columns each side of the middle one: 25 units in all, a 21:9 window's width at the canvas's height.
constexpr int kBackdropColumns = 3;

// A button node: picture, Button, and a caption child. The caller adds the button's component, which
// binds itself to the Button.
GameObject* ButtonNode(World& world, const char* name, GameObject* parent, Vec2 anchor, Vec2 position, Vec2 size,
                       const char* sprite, const char* caption) {
  return MakeButton(world, name, parent, anchor, position, size, {.sprite = sprite, .caption = caption, .captionSize = 44});
}

// A round icon button of a result screen with its name under it, shown on hover or press.
GameObject* NamedButton(World& world, const char* name, GameObject* parent, Vec2 position, float size,
                        const char* icon, const char* words) {
  GameObject* node = MakeButton(world, name, parent, kCentre, position, {size, size}, {.icon = icon});
  GameObject* label = Node(world, "Name", node, kBottom, {0, -36}, {320, 56});
  Label(label, words, 40, kGold);
  label->SetActive(false);
  node->AddComponent<HoverLabel>()->label = label;
  return node;
}

// ---- Playfield.

Wall* MakeWall(World& world, GameObject* parent, const char* name, Vec2 centre, Vec2 size, bool flashes) {
  GameObject* object = world.CreateGameObject(name, parent);
  object->SetPosition({centre, 0});
  auto* sprite = object->AddComponent<SpriteRenderer>();
  sprite->sprite = "wall";
  sprite->size = size;
  sprite->sortingOrder = 1;
  auto* wall = object->AddComponent<Wall>();
  wall->normalSprite = "wall";
  wall->colisionSprite = "wall-hit";
  wall->mSprite = sprite;
  wall->flashes = flashes;
  return wall;
}

// Walls lie just outside the border the ball keeps to; they have no collider, because the ball's own
// border arithmetic bounces it and a contact would count the bounce twice.
struct Walls {
  Wall* top;
  Wall* bottom;
  Wall* left;
  Wall* right;
};
Walls MakeWalls(World& world, Vec2 border) {
  GameObject* parent = world.CreateGameObject("Walls");
  const float t = kWallThickness;
  const float across = 2.0f * (border.x + t), along = 2.0f * (border.y + t);
  const bool flashes = !GameSettings::StoredReducedMotion();
  return {MakeWall(world, parent, "TopWall", {0, border.y + t / 2}, {across, t}, flashes),
          MakeWall(world, parent, "BottomWall", {0, -border.y - t / 2}, {across, t}, flashes),
          MakeWall(world, parent, "LeftWall", {-border.x - t / 2, 0}, {t, along}, flashes),
          MakeWall(world, parent, "RightWall", {border.x + t / 2, 0}, {t, along}, flashes)};
}

// ---- UI panels. Each returns what the controller refers to.

// One of the level's star times: `stars` small stars, then the time that earns them.
void StarTime(World& world, GameObject* parent, const char* name, Vec2 position, int stars, float starSize,
              int fontSize) {
  const float labelWidth = 3.6f * static_cast<float>(fontSize);
  const float width = static_cast<float>(stars) * starSize + labelWidth;
  GameObject* node = Node(world, name, parent, kCentre, position, {width, std::max(starSize, 1.4f * fontSize)});
  for (int i = 0; i < stars; ++i)
    Picture(Node(world, "Star" + std::to_string(i + 1), node, kLeft, {(static_cast<float>(i) + 0.5f) * starSize, 0},
                 {starSize, starSize}),
            "star-full", Color::White(), false);
  GameObject* time = Node(world, "Time", node, kRight, {-labelWidth / 2, 0}, {labelWidth, 1.4f * fontSize});
  time->AddComponent<StarTimeLabel>()->stars = stars;
  Label(time, "", fontSize);
}

struct Hud {
  Text* bounceLabel;
  Text* crystalLabel;
  BtnPause* pause;
};
constexpr int kHudFontSize = 46;  // canvas units: 17 px at 720 px of height, 19 px at 800
Hud MakeHud(World& world, GameObject* canvas) {
  GameObject* hud = FullNode(world, "HUD", canvas);
  GameObject* bounce = Node(world, "BounceLabel", hud, kTop, {0, -150}, {320, 180});
  Text* label = Label(bounce, "0", 120);
  // The pop at each counted bounce; the controller restarts it.
  auto* pop = bounce->AddComponent<Tweener>();
  pop->kind = TweenerKind::Scale;
  pop->from = {1.4f, 1.4f, 1.0f};
  pop->to = Vec3::One();
  pop->duration = 0.25f;
  pop->ease = Ease::OutBack;
  // HUD words stay readable in a low window: kHudFontSize is 14 px or more from 720 px up.
  GameObject* caption = Node(world, "Caption", hud, kTop, {0, -270}, {320, 60});
  Label(caption, "BOUNCES", kHudFontSize);

  // The crystals still needed, in the bounces' style, in the corner across from the pause button.
  GameObject* crystals = Node(world, "Crystals", hud, kTopLeft, {150, -150}, {240, 140});
  Picture(Node(world, "Icon", crystals, kLeft, {40, 0}, {80, 80}), "crystal", Color::White(), false);
  GameObject* count = Node(world, "Count", crystals, kRight, {-75, 0}, {150, 140});
  Text* crystalLabel = Label(count, "0", 120);
  auto* taken = count->AddComponent<Tweener>();  // the bounces' pop, at each crystal taken
  taken->kind = TweenerKind::Scale;
  taken->from = {1.4f, 1.4f, 1.0f};
  taken->to = Vec3::One();
  taken->duration = 0.25f;
  taken->ease = Ease::OutBack;
  Label(Node(world, "CrystalsCaption", hud, kTopLeft, {150, -270}, {240, 60}), "CRYSTALS", kHudFontSize);

  // The level's star times, read before the shot: a line along the top, clear of the playfield.
  GameObject* times = Node(world, "StarTimes", hud, kTop, {0, -42}, {560, 64});
  StarTime(world, times, "Three", {-140, 0}, 3, 40, kHudFontSize);
  StarTime(world, times, "Two", {145, 0}, 2, 40, kHudFontSize);

  GameObject* pause = MakeButton(world, "BtnPause", hud, kTopRight, {-110, -110}, {140, 140}, {.icon = "icon-pause"});
  return {label, crystalLabel, pause->AddComponent<BtnPause>()};
}

// A panel's content area, clear of notches; the panel's own dim still covers the whole screen.
GameObject* SafeArea(World& world, GameObject* panel) {
  GameObject* area = FullNode(world, "SafeArea", panel);
  area->AddComponent<SafeAreaCanvas>();
  return area;
}

// The resume control resumes through the pause button (UnPause, panel hidden); SETTINGS opens the
// settings over it, in place (their HELP the help over them); the other three leave the level.
SettingsPanels MakePausePanel(World& world, GameObject* canvas, BtnPause* pause) {
  // The dim covers the playfield and the pause button.
  const Panel shape = MakePanel(world, "PausePanel", canvas,
                                {.boxSize = {760, 1150}, .boxColor = kPanel, .content = SafeArea, .title = "PAUSED",
                                 .titleSize = 84, .titleColor = Color::White(), .titleBox = {600, 120}});
  GameObject* panel = shape.root;
  GameObject* box = shape.box;

  GameObject* resume = ButtonNode(world, "BtnResume", box, kCentre, {0, 300}, {520, 130}, "button-wide", "RESUME");
  resume->GetComponent<Button>()->onClick.AddListener(pause, [button = Ref<BtnPause>(pause)] {
    if (BtnPause* b = button.Get()) b->Resume();
  });
  GameObject* settingsButton =
      ButtonNode(world, "BtnSettings", box, kCentre, {0, 150}, {520, 130}, "button-wide", "SETTINGS");
  const std::string hintCaption = TrFormat("HINT ({0})", {std::to_string(BtnHint::Price())});
  GameObject* hint = ButtonNode(world, "BtnHint", box, kCentre, {0, 0}, {520, 130}, "button-wide", hintCaption.c_str());
  auto* buyHint = hint->AddComponent<BtnHint>();
  buyHint->paid = true;
  buyHint->caption = hint->FindChild("Caption")->GetComponent<Text>();
  ButtonNode(world, "BtnRestart", box, kCentre, {0, -150}, {520, 130}, "button-wide", "RESTART")
      ->AddComponent<BtnReset>();
  ButtonNode(world, "BtnLevels", box, kCentre, {0, -300}, {520, 130}, "button-wide", "LEVELS")
      ->AddComponent<BtnBackToLevel>();
  ButtonNode(world, "BtnMenu", box, kCentre, {0, -450}, {520, 130}, "button-wide", "MENU")->AddComponent<BtnBackToMain>();
  pause->pauseObj = panel;
  panel->SetActive(false);
  // Over the pause panel, so the level waits while the settings change.
  const SettingsPanels settings = MakeSettingsPanel(world, canvas);
  settingsButton->GetComponent<Button>()->onClick.AddListener(
      settings.settings, [ref = Ref<GameObject>(settings.settings)] {
        if (GameObject* s = ref.Get()) s->SetActive(true);
      });
  return settings;
}

// The tutorial's own object and its hand image. The hand takes no presses: it lies over the playfield.
GameObject* MakeTutorial(World& world, GameObject* canvas) {
  GameObject* tutorial = FullNode(world, "Tutorial", canvas);
  // Its strokes move its local position (on top of the layout): x stays, y slides up from -680.
  GameObject* hand = Node(world, "Hand", tutorial, kCentre, {0, 0}, {180, 180});
  hand->SetLocalPosition({160, Tutorial::kStrokeStartY, 0});
  Picture(hand, "tutorial-hand", Color::White(), false);
  tutorial->AddComponent<Tutorial>()->handObj = hand;  // shown on level 1 only
  return tutorial;
}

struct WinPanel {
  GameObject* panel;
  GameObject* buttons;
  Text* money;
  Text* bonus;
  Text* notKept;
  Button* doubleBonus;
  BtnNextLevel* next;
};
WinPanel MakeWinPanel(World& world, GameObject* canvas) {
  const Panel shape = MakePanel(world, "WinPanel", canvas,
                                {.boxSize = {900, 1400}, .boxPosition = {0, 40}, .boxColor = kPanel, .content = SafeArea});
  GameObject* panel = shape.root;
  GameObject* box = shape.box;

  GameObject* stars = Node(world, "Stars", box, kTop, {0, -180}, {760, 240});
  for (int i = 1; i <= 3; ++i) {
    const std::string name = "Star" + std::to_string(i);
    // An empty slot, and over it the star that shows when the win earned it.
    GameObject* slot = Node(world, name, stars, kCentre, {250.0f * static_cast<float>(i - 2), i == 2 ? 30.0f : 0.0f},
                            {200, 200});
    Picture(slot, "star-empty", Color::White(), false);
    GameObject* star = FullNode(world, "Star", slot);
    Picture(star, "star-full", Color::White(), false);
    auto* pop = star->AddComponent<StarWin>();
    pop->value = i;
    pop->duration = 0.3f;
    pop->typeTween = Ease::OutBack;
    star->AddComponent<ResultStar>()->starValue = i;
  }

  GameObject* titles = Node(world, "Titles", box, kTop, {0, -380}, {760, 120});
  titles->AddComponent<AudioSource>();
  auto* result = titles->AddComponent<LabelResult>();
  const std::array<const char*, 3> words = {"GOOD", "GREAT", "PERFECT"};
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string name = "Title" + std::to_string(i + 1);
    GameObject* title = FullNode(world, name, titles);
    Label(title, words[i], 96, kGold);
    title->SetActive(false);
    result->title[i] = title;
    result->m_AudioResult[i] = "win-" + std::to_string(i + 1);
  }

  GameObject* level = Node(world, "Level", box, kTop, {0, -500}, {760, 90});
  Label(level, "LEVEL", 60);
  level->AddComponent<LabelLevel>();

  GameObject* time = Node(world, "Time", box, kTop, {0, -610}, {760, 110});
  // The whole part ends at the point, however long it grows ("1:01" past a minute).
  GameObject* seconds = Node(world, "Seconds", time, kCentre, {-140, 0}, {250, 110});
  GameObject* dot = Node(world, "Dot", time, kCentre, {0, 0}, {30, 110});
  GameObject* hundredths = Node(world, "Hundredths", time, kCentre, {70, 0}, {140, 110});
  GameObject* unit = Node(world, "Unit", time, kCentre, {170, 0}, {60, 110});
  // What the time had to beat, beside it, clear of the record stamp on the other side.
  GameObject* starTimes = Node(world, "StarTimes", box, kTopLeft, {135, -610}, {230, 110});
  StarTime(world, starTimes, "Three", {0, 27}, 3, 32, 32);
  StarTime(world, starTimes, "Two", {-16, -27}, 2, 32, 32);
  auto* clock = time->AddComponent<LabelTime>();
  clock->labelSec = Label(seconds, "0", 80);
  clock->labelSec->alignment = TextAnchor::MiddleRight;
  Label(dot, ".", 80);
  clock->labelMillisec = Label(hundredths, "00", 80);
  clock->labelUnit = Label(unit, "s", 60);

  GameObject* money = Node(world, "Money", box, kTop, {0, -740}, {760, 100});
  Picture(Node(world, "Icon", money, kCentre, {-160, 0}, {80, 80}), "coin");
  Text* moneyLabel = Label(Node(world, "Value", money, kCentre, {40, 0}, {300, 100}), "0", 64, kGold);
  money->AddComponent<CountMoney>()->lbMoney = moneyLabel;

  Text* bonus = Label(Node(world, "BonusLabel", box, kTop, {0, -840}, {400, 80}), "+0", 56, kGold);
  Text* notKept = Label(Node(world, "NotKeptLabel", box, kTop, {0, -880}, {760, 36}), PrefsStore::kNotKeptLine, 28, kGold);
  notKept->gameObject()->SetActive(false);

  // Beside the level and the time, clear of the stars and the title.
  GameObject* stamp = Node(world, "NewRecord", box, kTopRight, {-120, -560}, {200, 200});
  Picture(stamp, "new-record-stamp", Color::White(), false);
  stamp->AddComponent<NewRecordStamp>();

  GameObject* doubleBonus =
      ButtonNode(world, "BtnDoubleBonus", box, kTop, {0, -970}, {520, 140}, "button-wide-video", "BONUS x2");
  auto* pulse = doubleBonus->AddComponent<Animator>();
  pulse->clip = "pulse";
  auto* offer = doubleBonus->AddComponent<BtnShowReward>();
  offer->RespondTo = RespondType::Win;
  offer->anim = pulse;

  // Shown by the win sequence 2 s after the panel.
  GameObject* buttons = Node(world, "Buttons", box, kTop, {0, -1200}, {860, 200});
  NamedButton(world, "BtnLevels", buttons, {-360, 0}, 130, "icon-levels", "LEVELS")->AddComponent<BtnBackToLevel>();
  NamedButton(world, "BtnRestart", buttons, {-216, 0}, 130, "icon-restart", "RESTART")->AddComponent<BtnReset>();
  GameObject* next = NamedButton(world, "BtnNext", buttons, {-72, 0}, 130, "icon-next", "NEXT");
  next->GetComponent<Image>()->sprite = "button-round-gold";  // the way on stands out
  auto* onward = next->AddComponent<BtnNextLevel>();
  NamedButton(world, "BtnReplay", buttons, {72, 0}, 130, "icon-watch-replay", "REPLAY")->AddComponent<BtnReplay>();
  NamedButton(world, "BtnSaveReplay", buttons, {216, 0}, 130, "icon-save-replay", "SAVE REPLAY")
      ->AddComponent<BtnSaveReplay>();
  NamedButton(world, "BtnShare", buttons, {360, 0}, 130, "icon-share", "SHARE")->AddComponent<BtnSocial>()->function =
      "twitter";
  buttons->AddComponent<KeyFocusRow>();
  buttons->SetActive(false);

  panel->SetActive(false);
  return {panel, buttons, moneyLabel, bonus, notKept, doubleBonus->GetComponent<Button>(), onward};
}

// After the last level: the end of the game, in place of a next level.
GameObject* MakeEndingPanel(World& world, GameObject* canvas) {
  const Panel shape = MakePanel(world, "EndingPanel", canvas,
                                {.boxSize = {900, 1200}, .boxPosition = {0, 40}, .boxColor = kPanel, .content = SafeArea,
                                 .title = "CONGRATULATIONS!", .titleSize = 70, .titleTop = -150, .titleBox = {860, 130}});
  GameObject* panel = shape.root;
  GameObject* box = shape.box;
  Label(Node(world, "Finished", box, kTop, {0, -290}, {800, 80}), "", 48)->gameObject()->AddComponent<EndingWords>();
  GameObject* stars = Node(world, "Stars", box, kTop, {0, -470}, {600, 160});
  Picture(Node(world, "Icon", stars, kCentre, {-170, 0}, {150, 150}), "star-full", Color::White(), false);
  Label(Node(world, "Total", stars, kCentre, {70, 0}, {360, 140}), "0", 90, kGold)
      ->gameObject()
      ->AddComponent<LabelTotalStars>();
  Label(Node(world, "Caption", box, kTop, {0, -590}, {800, 70}), "stars in all", 40);
  ButtonNode(world, "BtnMenu", box, kBottom, {0, 330}, {520, 140}, "button-wide", "MENU")->AddComponent<BtnBackToMain>();
  ButtonNode(world, "BtnLevels", box, kBottom, {0, 160}, {520, 140}, "button-wide", "LEVELS")
      ->AddComponent<BtnBackToLevel>();
  panel->SetActive(false);
  return panel;
}

struct LosePanel {
  GameObject* panel;
  Button* revive;
  GameObject* hint;
};
LosePanel MakeLosePanel(World& world, GameObject* canvas) {
  const Panel shape = MakePanel(world, "LosePanel", canvas,
                                {.boxSize = {900, 1100}, .boxPosition = {0, 40}, .boxColor = kPanel, .content = SafeArea,
                                 .title = UILose::kTitle, .titleSize = 110, .titleColor = Color::White(),
                                 .titleTop = -160, .titleBox = {760, 160}});
  GameObject* panel = shape.root;
  GameObject* box = shape.box;
  Text* title = shape.title;

  GameObject* revive = ButtonNode(world, "BtnRevive", box, kCentre, {0, 60}, {560, 150}, "button-wide-video", "REVIVE");
  auto* pulse = revive->AddComponent<Animator>();
  pulse->clip = "pulse";
  auto* offer = revive->AddComponent<BtnShowReward>();
  offer->RespondTo = RespondType::Lose;
  offer->anim = pulse;
  GameObject* ring = Node(world, "WaitingIcon", revive, {0.0f, 0.5f}, {-10, 0}, {150, 150});
  Image* waiting = Picture(ring, "countdown-ring", Color::White(), false);
  waiting->fillMethod = FillMethod::Radial;

  // Free after three losses in a row (the hint shows it then): a retry with the proven shot drawn.
  GameObject* hintButton = ButtonNode(world, "BtnHint", box, kCentre, {0, -110}, {520, 120}, "button-wide", "HINT");
  hintButton->AddComponent<BtnHint>();
  hintButton->SetActive(false);

  GameObject* buttons = Node(world, "Buttons", box, {0.5f, 0.0f}, {0, 200}, {860, 200});
  NamedButton(world, "BtnLevels", buttons, {-340, 0}, 150, "icon-levels", "LEVELS")->AddComponent<BtnBackToLevel>();
  NamedButton(world, "BtnRestart", buttons, {-170, 0}, 150, "icon-restart", "RESTART")->AddComponent<BtnReset>();
  NamedButton(world, "BtnReplay", buttons, {0, 0}, 150, "icon-watch-replay", "REPLAY")->AddComponent<BtnReplay>();
  NamedButton(world, "BtnSaveReplay", buttons, {170, 0}, 150, "icon-save-replay", "SAVE REPLAY")
      ->AddComponent<BtnSaveReplay>();
  // After a loss the share message names the level only.
  NamedButton(world, "BtnShare", buttons, {340, 0}, 150, "icon-share", "SHARE")->AddComponent<BtnSocial>()->function =
      "twitter";
  buttons->AddComponent<KeyFocusRow>();

  auto* lose = panel->AddComponent<UILose>();
  lose->title = title;
  lose->reason = Label(Node(world, "Reason", box, kTop, {0, -270}, {760, 70}), "", 48, kGold);
  lose->groupButton = buttons;
  lose->buttonAds = revive->GetComponent<Button>();
  lose->timeWait = 5.0f;
  lose->waitingIcon = waiting;

  panel->SetActive(false);
  return {panel, revive->GetComponent<Button>(), hintButton};
}

// R restarts (from a result or pause panel, or during the shot itself); N, or Enter with nothing focused,
// goes on from the win panel.
void MakeShortcutKeys(World& world, GameObject* canvas, const WinPanel& win, const LosePanel& lose,
                      GameController* controller) {
  auto button = [](GameObject* node) { return node != nullptr ? node->GetComponent<Button>() : nullptr; };
  auto* keys = world.CreateGameObject("ShortcutKeys")->AddComponent<ShortcutKeys>();
  // On the win screen before its buttons: R, N and Esc bring the buttons' moment forward and act.
  const Ref<GameController> rounds = controller;
  for (const auto& [key, name] : {std::pair{Key::R, "BtnRestart"}, std::pair{Key::N, "BtnNext"},
                                  std::pair{Key::Escape, "BtnLevels"}}) {
    const Ref<Button> target = button(Descendant(win.buttons, name));
    keys->bindings.push_back({key, nullptr, [rounds] { return rounds.Get() != nullptr && rounds->WinWaiting(); },
                              [rounds, target] {
                                if (GameController* c = rounds.Get()) c->FinishWinNow();
                                if (Button* b = target.Get(); b != nullptr && b->interactable) b->onClick.Invoke();
                              }});
  }
  keys->bindings.push_back({Key::R, button(Descendant(win.buttons, "BtnRestart")), {}, {}});
  keys->bindings.push_back({Key::R, button(Descendant(lose.panel, "BtnRestart")), {}, {}});
  keys->bindings.push_back({Key::R, button(Descendant(Descendant(canvas, "PausePanel"), "BtnRestart")), {}, {}});
  keys->bindings.push_back({Key::R, nullptr, [] { return BtnPause::CanPause(); }, [] { BtnReset::Restart(); }});
  keys->bindings.push_back({Key::N, button(Descendant(win.buttons, "BtnNext")), {}, {}});
  keys->bindings.push_back({Key::Enter, button(Descendant(win.buttons, "BtnNext")), {}, {}, true});
}

struct LoadingOverlay {
  GameObject* overlay;
  Slider* bar;
};
// Drawn over everything; it also keeps presses off the playfield while it fills.
LoadingOverlay MakeLoadingOverlay(World& world, GameObject* canvas) {
  GameObject* overlay = FullNode(world, "LoadingOverlay", canvas);
  Picture(overlay, "", {0.04f, 0.05f, 0.12f, 1.0f});
  Label(Node(world, "Title", overlay, kCentre, {0, 120}, {800, 120}), "LOADING", 80);
  Slider* bar = LoadingBar(world, overlay, {0, -40}, {700, 50});  // filled over about two seconds
  return {overlay, bar};
}

// The card of a new piece, over the playfield: a dim that takes every press, the piece's picture
// (up to three stacked sprites, as its template draws it) and its line.
PieceCard* MakePieceCard(World& world, GameObject* canvas) {
  const Panel card = MakePanel(world, "PieceCard", canvas,
                               {.boxSize = {960, 360}, .boxPosition = {0, 160}, .backdrop = {0, 0, 0, 0.45f},
                                .boxColor = kPanel, .title = "NEW PIECE", .titleSize = 48, .titleTop = -60,
                                .titleBox = {600, 70}});
  auto* look = card.root->AddComponent<PieceCard>();
  look->cardObj = card.root;
  look->box = card.box;
  GameObject* picture = Node(world, "Picture", card.box, kLeft, {170, -30}, {240, 240});
  look->picture = picture->GetComponent<RectTransform>();
  for (int i = 0; i < 3; ++i)
    look->pictureLayers.emplace_back(Picture(Node(world, "Layer" + std::to_string(i), picture, kCentre, {0, 0},
                                                  {PieceCard::kPictureSide, PieceCard::kPictureSide}),
                                             "", Color::White(), false));
  Text* line = Label(Node(world, "Line", card.box, kRight, {-340, -30}, {620, 230}), "", 44);
  line->alignment = TextAnchor::MiddleLeft;
  look->line = line;
  card.root->SetActive(false);
  return look;
}

// A shot-power bar and its full-power tick under `holder`, hidden until an aim shows them.
AimGauge* AddPowerGauge(World& world, GameObject* holder, const char* barName, const char* capName, int barOrder,
                        int capOrder) {
  auto* gauge = holder->AddComponent<AimGauge>();
  auto* bar = world.CreateGameObject(barName, holder)->AddComponent<LineRenderer>();
  bar->width = 0.16f;
  bar->sortingOrder = barOrder;
  bar->SetEnabled(false);
  auto* cap = world.CreateGameObject(capName, holder)->AddComponent<LineRenderer>();
  cap->width = 0.07f;
  cap->sortingOrder = capOrder;
  cap->SetEnabled(false);
  gauge->power = bar;
  gauge->cap = cap;
  return gauge;
}
}  // namespace

Vec2 ArenaBorder() {
  const std::string path = std::string(Constants::PATH_OBJECTS) + "ball";
  if (auto tmpl = Resources::LoadTemplate(path)) {
    const nlohmann::json& root = *tmpl->root;
    if (auto components = root.find("components"); components != root.end() && components->is_array())
      for (const nlohmann::json& c : *components) {
        if (!c.is_object() || c.value("type", "") != "BallController") continue;
        auto fields = c.find("fields");
        if (fields == c.end() || !fields->is_object()) break;
        auto border = fields->find("m_Border");
        if (border != fields->end() && border->is_array() && border->size() == 2 && (*border)[0].is_number() &&
            (*border)[1].is_number())
          return {(*border)[0].get<float>(), (*border)[1].get<float>()};
        break;
      }
  }
  Log::Error("Game scene: no m_Border in " + path + "; the walls use the default arena");
  return kDefaultArenaBorder;
}

void BuildGameScene(World& world) {
  MakeCamera(world);
  // The backdrop: the seamless opaque tile, drifting sideways. Each square scrolls its own copy, all
  // in step; opaque, it costs no blending.
  GameObject* backdrop = world.CreateGameObject("Background");
  for (int row = -3; row < 3; ++row)
    for (int column = -kBackdropColumns; column <= kBackdropColumns; ++column) {
      GameObject* tile = world.CreateGameObject("Tile", backdrop);
      const float y = (static_cast<float>(row) + 0.5f) * kBackdropTile;
      tile->SetPosition({static_cast<float>(column) * kBackdropTile, y, 0});
      auto* look = tile->AddComponent<SpriteRenderer>();
      look->sprite = "background";
      look->size = {kBackdropTile, kBackdropTile};
      look->sortingOrder = -100;
      tile->AddComponent<GroundScroll>()->Speed = kBackdropSpeed;
      tile->AddComponent<Backdrop>();  // reaches under the letterbox bars too
    }
  const Walls walls = MakeWalls(world, ArenaBorder());
  world.CreateGameObject("PathGuides")->AddComponent<PathGuides>()->enabledBySetting = GameSettings::Load().pathGuides;

  // The controller sits on the input area: the lose and win sequences disable its collider to end
  // the attempt's input. The area is a trigger on its own layer, so it never touches the playfield.
  GameObject* control = world.CreateGameObject("GameController");
  control->SetLayer(kInputAreaLayer);
  PhysicsWorld& physics = world.System<PhysicsWorld>();
  for (int layer = 0; layer < 32; ++layer) physics.SetLayerCollision(kInputAreaLayer, layer, false);
  auto* controller = control->AddComponent<GameController>();
  auto* area = control->AddComponent<BoxCollider2D>();
  area->isTrigger = true;
  area->size = {kInputAreaSize, kInputAreaSize};
  control->AddComponent<AudioSource>();
  auto* hudLook = control->AddComponent<RoundHud>();
  auto* winLook = control->AddComponent<WinShow>();
  auto* loseLook = control->AddComponent<LoseShow>();
  control->AddComponent<ReplayKeeper>();  // the best run of each level, kept when a record is beaten
  auto* loadingLook = control->AddComponent<LevelLoading>();
  auto* input = control->AddComponent<InputController>();
  input->MaxSpeed = kMaxLaunchSpeed;
  GameObject* aim = world.CreateGameObject("AimLine", control);
  auto* line = aim->AddComponent<LineRenderer>();
  line->width = 0.06f;
  line->startColor = Color::White();
  line->endColor = {1, 1, 1, 0.7f};  // still plain at the finger
  line->sortingOrder = 7;
  line->SetEnabled(false);  // shown from a press to its release
  input->lineRenderer = line;
  // Shot power along the line: a bar under the ball that reaches the cap's tick at full power.
  input->aimGauge = AddPowerGauge(world, aim, "AimPower", "AimCap", 6, 7);
  // The hint: the proven shot as a ghost of the aim line and its power, until the player presses.
  auto* hint = control->AddComponent<HintLine>();
  hint->input = input;
  GameObject* ghostAim = world.CreateGameObject("HintAim", control);
  AimGauge* ghostGauge = AddPowerGauge(world, ghostAim, "HintPower", "HintCap", 5, 5);
  ghostGauge->power->startColor = ghostGauge->power->endColor = {1, 1, 1, 0.4f};
  hint->gauge = ghostGauge;
  // The same aim by the arrow keys or a game controller.
  auto* keyAim = control->AddComponent<KeyAim>();
  keyAim->input = input;

  // The ball finds its special skin's sprite here.
  world.CreateGameObject("AtlasManager")->AddComponent<AtlasManager>();

  GameObject* effects = world.CreateGameObject("EffectController");
  effects->AddComponent<AudioSource>();
  effects->AddComponent<EffectController>();

  GameObject* fireworks = MakeFireworks(world, {0, 1.5f, 0}, "fireworks-spark", {1.0f, 0.2f, 0.4f, 0.0f});

  GameObject* canvas = world.CreateGameObject("Canvas");
  canvas->AddComponent<Canvas>();
  auto* scaler = canvas->AddComponent<CanvasScaler>();
  scaler->referenceResolution = kReferenceResolution;
  scaler->matchWidthOrHeight = 1.0f;
  canvas->AddComponent<SetCanvasScale>()->canvasScaler = scaler;  // the height, or a blend on tall screens

  // Later siblings draw over earlier ones: tutorial, HUD, panels, then the overlay on top. The HUD
  // keeps clear of notches; the panels' backdrops cover the whole screen.
  GameObject* tutorial = MakeTutorial(world, canvas);
  GameObject* safeArea = FullNode(world, "SafeArea", canvas);
  safeArea->AddComponent<SafeAreaCanvas>();
  const Hud hud = MakeHud(world, safeArea);
  const WinPanel win = MakeWinPanel(world, canvas);
  GameObject* ending = MakeEndingPanel(world, canvas);
  win.next->endingObj = ending;
  // Esc on the ending: the menu; on the win screen: level select.
  BackKey::Create(world, {ending->FindChild("SafeArea/Box/BtnMenu"), Descendant(win.buttons, "BtnLevels")});
  const LosePanel lose = MakeLosePanel(world, canvas);
  hint->loseButton = lose.hint;
  const SettingsPanels settings = MakePausePanel(world, canvas, hud.pause);
  auto* pauseKeys = world.CreateGameObject("PauseKeys")->AddComponent<PauseKeys>();
  pauseKeys->pauseButton = hud.pause;
  pauseKeys->overPanels = {settings.help, settings.settings};
  // The controls of the keys or the controller until the aim starts, once one is used (KeyAim).
  // Not part of the HUD: it shows only for a moment, over the bottom of the playfield.
  keyAim->prompt =
      Label(Node(world, "ControlPrompt", safeArea, kBottom, {0, 70}, {1040, 60}), "", 32, {1.0f, 1.0f, 1.0f, 0.75f});
  MakeShortcutKeys(world, canvas, win, lose, controller);
  PieceCard* pieceCard = MakePieceCard(world, canvas);
  const LoadingOverlay loading = MakeLoadingOverlay(world, canvas);
  RewardedBreakOverlay::Build(world, canvas);  // the revive's and the double bonus's videos
  SetClickSounds(*canvas);

  controller->tutObj = tutorial;
  controller->inputController = input;
  controller->botWall = walls.bottom;
  controller->rightWall = walls.right;
  controller->leftWall = walls.left;
  controller->topWall = walls.top;

  // How the round looks: each screen listens to the round's events.
  hudLook->m_BounceLb = hud.bounceLabel;
  hudLook->m_CrystalLb = hud.crystalLabel;
  hudLook->m_AudioBounce = {"bounce-1", "bounce-2"};
  hudLook->m_AudioCrush = "crush";
  winLook->winObject = win.panel;
  winLook->fireworks = fireworks;
  winLook->lbMoney = win.money;
  winLook->watchAdWin = win.doubleBonus;
  winLook->groupButtonWin = win.buttons;
  winLook->lblBonusMoney = win.bonus;
  winLook->lblNotKept = win.notKept;
  loseLook->loseObject = lose.panel;
  loseLook->watchAdLose = lose.revive;
  loadingLook->loadingObj = loading.overlay;
  loadingLook->fillImage = loading.bar;
  loadingLook->card = pieceCard;
}

void RegisterGameScene(World& world) { world.RegisterScene(kGameScene, BuildGameScene); }

void BuildRulesGameScene(World& world) {
  // The same objects in the same order as BuildGameScene, up to what only shows.
  MakeCamera(world);
  const Walls walls = MakeWalls(world, ArenaBorder());
  GameObject* control = world.CreateGameObject("GameController");
  control->SetLayer(kInputAreaLayer);
  PhysicsWorld& physics = world.System<PhysicsWorld>();
  for (int layer = 0; layer < 32; ++layer) physics.SetLayerCollision(kInputAreaLayer, layer, false);
  auto* controller = control->AddComponent<GameController>();
  auto* area = control->AddComponent<BoxCollider2D>();
  area->isTrigger = true;
  area->size = {kInputAreaSize, kInputAreaSize};
  control->AddComponent<ReplayKeeper>();  // a beaten record keeps its run here too
  control->AddComponent<LevelLoading>()->holdWithoutOverlay = true;
  auto* input = control->AddComponent<InputController>();
  input->MaxSpeed = kMaxLaunchSpeed;
  world.CreateGameObject("AtlasManager")->AddComponent<AtlasManager>();

  controller->inputController = input;
  controller->botWall = walls.bottom;
  controller->rightWall = walls.right;
  controller->leftWall = walls.left;
  controller->topWall = walls.top;
}

void UseRulesGameScene(World& world) { world.RegisterScene(kGameScene, BuildRulesGameScene); }
