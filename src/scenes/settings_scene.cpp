/*
 * Builds the settings rows and the help text in two forms each: a whole scene with its own camera
 * and canvas, and a hidden panel laid over a canvas that exists already. MakeRows and FillHelp
 * fill the box in both forms, so a row or line added there shows in the scene and the panel alike.
 * The forms differ in how they are left: scene buttons load another scene, while panel buttons
 * only switch a root on or off and leave the scene below loaded. Clicks on the rows go to the
 * SettingsScreen component on the panel's root, which also holds references to the value texts.
 */
#include "scenes/settings_scene.h"

#include <string>

#include "menus/back_key.h"
#include "menus/click_sounds.h"
#include "menus/scene_ui.h"
#include "menus/settings_screen.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "storage/scene_names.h"

using namespace scene_ui;

namespace {
constexpr Color kSoft{1.0f, 1.0f, 1.0f, 0.8f};
constexpr Vec2 kBoxSize{960, 1660};
constexpr float kFirstRow = -260.0f;  // from the box's top
// The distance between row centres: row r sits at -260 - 150 * r, so row 0 is at -260 and row 7,
// the last, at -1310 in a box 1660 high.
constexpr float kRowStep = 150.0f;

// Hooks a click up under the component that handles it. The Button is used without a check, so
// `button` must carry one, as the results of MakeButton do here.
template <class Fn>
void OnClick(GameObject* button, Component* owner, Fn fn) {
  button->GetComponent<Button>()->onClick.AddListener(owner, std::move(fn));
}

// A row's name on the left of the box.
void RowName(World& world, GameObject* box, int row, const char* name) {
  // RowName, SwitchRow and StepRow each work out this height from the same two constants, which
  // keeps a name level with its controls; change the formula in all three together.
  const float y = kFirstRow - kRowStep * static_cast<float>(row);
  Text* label = Label(Node(world, std::string("Name") + std::to_string(row), box, kTop, {-190, y}, {480, 100}), name,
                      44, kSoft);
  label->alignment = TextAnchor::MiddleLeft;
}

// A switch: one wide button whose caption is the value.
Ref<Text> SwitchRow(World& world, GameObject* box, int row, const char* name, const char* node, SettingsScreen* screen,
                    void (SettingsScreen::*toggle)()) {
  // `toggle` is a pointer to a SettingsScreen method, so one builder serves every switch and the
  // row itself knows nothing of the setting behind it.
  RowName(world, box, row, name);
  const float y = kFirstRow - kRowStep * static_cast<float>(row);
  GameObject* button = MakeButton(world, node, box, kTop, {260, y}, {300, 110},
                                  {.sprite = "button-wide", .caption = "OFF", .captionSize = 44});
  // The lambda holds a Ref instead of the bare pointer and asks it again at each click, so a click
  // that comes when the screen is gone does nothing.
  OnClick(button, screen, [ref = Ref<SettingsScreen>(screen), toggle] {
    if (SettingsScreen* s = ref.Get()) (s->*toggle)();
  });
  // The value is shown by the button's own caption, so the text is looked up under the child name
  // "Caption"; the "OFF" it was built with is only a starting text.
  return Ref<Text>(button->FindChild("Caption")->GetComponent<Text>());
}

// A stepper: - value +.
Ref<Text> StepRow(World& world, GameObject* box, int row, const char* name, const char* node, SettingsScreen* screen,
                  void (SettingsScreen::*step)(int), const char* less = "-", const char* more = "+") {
  RowName(world, box, row, name);
  const float y = kFirstRow - kRowStep * static_cast<float>(row);
  // `node` is a prefix here, not a whole name: "Effects" gives the nodes EffectsDown, EffectsValue
  // and EffectsUp.
  GameObject* down = MakeButton(world, std::string(node) + "Down", box, kTop, {80, y}, {100, 100},
                                {.caption = less, .captionSize = 52});
  // Built empty; the reference returned at the end is what MakeRows stores, so that the screen can
  // write the value into it.
  Text* value = Label(Node(world, std::string(node) + "Value", box, kTop, {260, y}, {250, 100}), "", 40);
  GameObject* up = MakeButton(world, std::string(node) + "Up", box, kTop, {440, y}, {100, 100},
                              {.caption = more, .captionSize = 52});
  // Both buttons share one handler and differ only in the sign: a click on the left one calls
  // step(-1), on the right one step(1). `steps` is copied into each lambda, as the loop's pair is
  // gone by the time of a click.
  for (auto [button, steps] : {std::pair{down, -1}, std::pair{up, 1}})
    OnClick(button, screen, [ref = Ref<SettingsScreen>(screen), step, steps = steps] {
      if (SettingsScreen* s = ref.Get()) (s->*step)(steps);
    });
  return Ref<Text>(value);
}

// The rows on `box`, driven by the returned component (on `holder`).
SettingsScreen* MakeRows(World& world, GameObject* holder, GameObject* box) {
  // The component has to exist before the rows, since each of them binds its clicks to it. The row
  // numbers passed below set the heights, so they must stay distinct and without gaps.
  auto* screen = holder->AddComponent<SettingsScreen>();
  screen->soundValue = SwitchRow(world, box, 0, "SOUND", "BtnSound", screen, &SettingsScreen::ToggleSound);
  screen->effectsValue = StepRow(world, box, 1, "EFFECTS VOLUME", "Effects", screen, &SettingsScreen::StepEffects);
  screen->musicValue = StepRow(world, box, 2, "MUSIC VOLUME", "MusicVolume", screen, &SettingsScreen::StepMusic);
  screen->fullscreenValue =
      SwitchRow(world, box, 3, "FULLSCREEN", "BtnFullscreen", screen, &SettingsScreen::ToggleFullscreen);
  screen->windowValue =
      StepRow(world, box, 4, "WINDOW SIZE", "Window", screen, &SettingsScreen::StepWindowSize, "<", ">");
  screen->reducedMotionValue =
      SwitchRow(world, box, 5, "REDUCED MOTION", "BtnReducedMotion", screen, &SettingsScreen::ToggleReducedMotion);
  screen->pathGuidesValue =
      SwitchRow(world, box, 6, "PATH GUIDES", "BtnPathGuides", screen, &SettingsScreen::TogglePathGuides);
  screen->languageValue =
      StepRow(world, box, 7, "LANGUAGE", "Language", screen, &SettingsScreen::StepLanguage, "<", ">");
  return screen;
}

GameObject* WideButton(World& world, const char* name, GameObject* box, float x, const char* caption) {
  // Sits 120 above the box's bottom edge. HELP at x -220 and BACK at 220 are 440 apart and 400
  // wide, which leaves 40 between them.
  return MakeButton(world, name, box, kBottom, {x, 120}, {400, 130},
                    {.sprite = "button-wide", .caption = caption, .captionSize = 48});
}

void LoadOnClick(GameObject* button, const char* scene) {
  // The lambda keeps only the pointer `scene`, so the name must outlive the button; pass a
  // constant, never the c_str() of a local string. The world is looked up at the click, not when
  // the button is built.
  button->GetComponent<Button>()->onClick.AddListener(button, [scene] { World::Current().LoadScene(scene); });
}

// The help's lines: a heading ("#" first) in gold, the others plain.
constexpr const char* kHelpLines[] = {
    "#HOW TO PLAY",
    "Aim from the ball: the farther the aim, the faster.",
    "Each bounce costs one of the level's bounces.",
    "Collect the crystals to win.",
    "A hole, or a bounce with none left, loses.",
    "Portals pass the ball on. Quick wins earn stars.",
    "#MOUSE OR TOUCH",
    "Press anywhere, drag to aim, release to launch.",
    "Right-click while aiming: cancel the aim.",
    "#KEYBOARD",
    "Left / Right: turn the aim   Up / Down: power",
    "Space or Enter: launch   Esc: cancel, pause, back",
    "Tab, Shift+Tab, arrows: buttons   Enter: press",
    "R: restart   N: next level   F11: fullscreen",
    "F3: frame rate   F12: screenshot (save folder)",
    "#GAME CONTROLLER",
    "Left stick: aim   its reach or right trigger: power",
    "A: launch or press   B: cancel the aim, back",
    "D-pad, left stick: buttons   LB / RB: step",
    "Start: pause   Y: restart   X: next level",
};
}  // namespace

// Both panels come back hidden, and it is the caller who activates `settings` to open it. HELP
// then shows the help on top without hiding the settings, so closing the help uncovers them again.
SettingsPanels MakeSettingsPanel(World& world, GameObject* canvas) {
  const Panel panel = MakePanel(world, "SettingsScreenPanel", canvas,
                                {.boxSize = kBoxSize, .boxColor = kPanel, .title = "SETTINGS", .titleSize = 84,
                                 .titleTop = -120, .titleBox = {700, 120}});
  MakeRows(world, panel.root, panel.box);
  GameObject* help = MakeHelpPanel(world, canvas);  // after the settings, so it lies over them
  GameObject* helpButton = WideButton(world, "BtnHelp", panel.box, -220, "HELP");
  helpButton->GetComponent<Button>()->onClick.AddListener(help, [ref = Ref<GameObject>(help)] {
    if (GameObject* h = ref.Get()) h->SetActive(true);
  });
  GameObject* back = WideButton(world, "BtnBack", panel.box, 220, "BACK");
  // Only hides the panel, so whatever the canvas showed beneath it is still there.
  back->GetComponent<Button>()->onClick.AddListener(panel.root, [root = Ref<GameObject>(panel.root)] {
    if (GameObject* r = root.Get()) r->SetActive(false);
  });
  panel.root->SetActive(false);
  return {panel.root, help};
}

// The scene form: HELP and BACK leave by loading a scene, and the back key is given the same BACK
// button, so the key and the click share one way out.
void BuildSettingsScene(World& world) {
  MakeCamera(world);
  GameObject* canvas = MakeCanvas(world);
  const Panel panel = MakePanel(world, "SettingsScreen", canvas,
                                {.boxSize = kBoxSize, .backdrop = {0, 0, 0, 0.35f}, .title = "SETTINGS",
                                 .titleSize = 84, .titleTop = -120, .titleBox = {700, 120}});
  MakeRows(world, panel.root, panel.box);
  LoadOnClick(WideButton(world, "BtnHelp", panel.box, -220, "HELP"), kHelpScene);
  GameObject* back = WideButton(world, "BtnBack", panel.box, 220, "BACK");
  LoadOnClick(back, kMenuScene);
  BackKey::Create(world, {back});
  SetClickSounds(*canvas);
}

namespace {
// The help's lines on `box`, then its BACK (returned).
GameObject* FillHelp(World& world, GameObject* box) {
  // Each line moves y down by 64 and each heading but the first by 24 more. The 20 lines run from
  // -220 to -220 - 19 * 64 - 3 * 24 = -1508, while BACK lies at -1640 in the 1760 high box, so one
  // more line would already crowd it.
  constexpr float kLineHeight = 64.0f;
  float y = -220.0f;
  int n = 0;
  for (const char* line : kHelpLines) {
    // The mark only picks the style and is not shown: a heading's text starts one character later,
    // at line + 1.
    const bool heading = line[0] == '#';
    if (heading && n > 0) y -= 24.0f;  // a little air before each part
    // The counter gives every line a name of its own, Line0 to Line19, and is raised here, after
    // the test above has used it to spare the first heading the extra gap.
    Text* text = Label(Node(world, "Line" + std::to_string(n++), box, kTop, {0, y}, {920, kLineHeight}),
                       heading ? line + 1 : line, heading ? 44 : 30, heading ? kGold : kSoft);
    text->alignment = heading ? TextAnchor::MiddleCenter : TextAnchor::MiddleLeft;
    y -= kLineHeight;
  }
  return WideButton(world, "BtnBack", box, 0, "BACK");
}

constexpr Vec2 kHelpBox{1000, 1760};
}  // namespace

GameObject* MakeHelpPanel(World& world, GameObject* canvas) {
  const Panel panel = MakePanel(world, "HelpPanel", canvas,
                                {.boxSize = kHelpBox, .boxColor = kPanel, .title = "HELP", .titleSize = 84,
                                 .titleTop = -110, .titleBox = {700, 120}});
  GameObject* back = FillHelp(world, panel.box);
  back->GetComponent<Button>()->onClick.AddListener(panel.root, [root = Ref<GameObject>(panel.root)] {
    if (GameObject* r = root.Get()) r->SetActive(false);
  });
  panel.root->SetActive(false);
  return panel.root;
}

void BuildHelpScene(World& world) {
  MakeCamera(world);
  GameObject* canvas = MakeCanvas(world);
  const Panel panel = MakePanel(world, "HelpScreen", canvas,
                                {.boxSize = kHelpBox, .backdrop = {0, 0, 0, 0.35f}, .title = "HELP",
                                 .titleSize = 84, .titleTop = -110, .titleBox = {700, 120}});
  GameObject* back = FillHelp(world, panel.box);
  // Back where the help was opened: the menu's settings panel or the settings screen.
  const std::string from = world.PreviousScene();
  // Anything but the menu, an empty name included, leads to the settings. `to` points at one of
  // the two constants and not into `from`, which is gone when the click comes.
  const char* to = from == kMenuScene ? kMenuScene : kSettingsScene;
  LoadOnClick(back, to);
  BackKey::Create(world, {back});
  SetClickSounds(*canvas);
}

void RegisterSettingsScenes(World& world) {
  world.RegisterScene(kSettingsScene, BuildSettingsScene);
  world.RegisterScene(kHelpScene, BuildHelpScene);
}
