/*
 * Builds the splash, loading and main menu scenes and registers them, along with the component
 * types they use. Small helpers make round buttons and bind clicks, and the panel builders use
 * them to return finished but hidden panels. The menu builder then ties everything together: it
 * creates the menu's own objects, adds the panels, and tells the credits what to hide and the back
 * key what to close. Several of those links are found by child name, such as "Box/BtnClose", so a
 * renamed node must be renamed in the lookups too.
 */
#include "scenes/menu_scenes.h"
#include "platform/core/language.h"

#include <string>
#include <utility>

#include "menus/back_key.h"
#include "menus/btn_main_menu.h"
#include "menus/btn_menu_credit.h"
#include "menus/btn_save_folder.h"
#include "menus/btn_social.h"
#include "menus/click_sounds.h"
#include "menus/immersive_mode_enabler.h"
#include "menus/notice_panel.h"
#include "menus/setting_ui.h"
#include "menus/settings_screen.h"
#include "menus/sound_icon_look.h"
#include "menus/splash_screen.h"
#include "menus/toggle_look.h"
#include "platform/store/app_paths.h"
#include "platform/ui/button.h"
#include "platform/core/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/core/component_registry.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/core/world.h"
#include "round/constants.h"
#include "play/loading_screen.h"
#include "menus/scene_ui.h"
#include "storage/scene_names.h"

namespace {

using scene_ui::FullNode;
using scene_ui::Label;
using scene_ui::MakeCamera;
using scene_ui::MakeButton;
using scene_ui::MakeCanvas;
using scene_ui::MakePanel;
using scene_ui::Node;
using scene_ui::Picture;
using scene_ui::kBottom;
using scene_ui::kCentre;
using scene_ui::kTop;
using scene_ui::kTopRight;

constexpr Color kSoft{1.0f, 1.0f, 1.0f, 0.8f};

// ---- UI helpers. Canvas units, y up; `position` is the pivot's offset from the anchor point.

// A round button: the round plate, an optional icon or caption on it, an optional name under it.
GameObject* RoundButton(World& world, const char* name, GameObject* parent, Vec2 anchor, Vec2 position, float size,
                        const char* icon, const char* caption, const char* under) {
  // The caption is a fifth of the button's size, cut to a whole number: 28 for a button of 140, 34
  // for 170 and 44 for 220. Callers pass an empty string for an icon, caption or name they do not
  // want.
  return MakeButton(world, name, parent, anchor, position, {size, size},
                    {.icon = icon, .caption = caption, .captionSize = static_cast<int>(size * 0.2f), .under = under});
}

// Binds a click to a component's operation for as long as the component lives.
template <class T>
void OnClick(GameObject* button, T* target, void (T::*operation)()) {
  // The target is given twice: as the listener's owner and as a Ref inside the callback. The Ref
  // is checked on each click, so the operation never runs on a component that is gone. Operations
  // must take no arguments and return nothing.
  button->GetComponent<Button>()->onClick.AddListener(target, [ref = Ref<T>(target), operation] {
    if (T* t = ref.Get()) (t->*operation)();
  });
}

void ShowOnClick(GameObject* button, GameObject* target, bool show) {
  // Whether to show or hide is fixed when the click is bound, so this is not a switch: a button
  // either opens the target or closes it, and clicking again changes nothing. Opening and closing
  // therefore need two buttons.
  button->GetComponent<Button>()->onClick.AddListener(target, [ref = Ref<GameObject>(target), show] {
    if (GameObject* t = ref.Get()) t->SetActive(show);
  });
}

// ---- Menu panels.

GameObject* MakeCreditsPanel(World& world, GameObject* canvas) {
  const scene_ui::Panel credits = MakePanel(
      world, "CreditsPanel", canvas,
      {.boxSize = {900, 1200}, .title = "CREDITS", .titleSize = 84, .titleTop = -120, .titleBox = {700, 120}});
  GameObject* panel = credits.root;
  GameObject* box = credits.box;
  Label(Node(world, "Game", box, kTop, {0, -260}, {760, 80}), "ZORBLUX", 60);
  Label(Node(world, "Made", box, kTop, {0, -350}, {760, 70}), "Design, code and art: the Zorblux team", 36, kSoft);
  Label(Node(world, "Thanks", box, kTop, {0, -420}, {760, 70}), "Thank you for playing!", 36, kSoft);
  Label(Node(world, "BuiltWith", box, kTop, {0, -540}, {800, 130}),
        "Built with SDL2, Box2D, nlohmann-json,\nSQLite and OpenSSL\nFonts: Comfortaa or DejaVu Sans", 30, kSoft);
  // The notice panel is created under the canvas, not inside the credits box; only its open button
  // is in the box. BuildMenuScene relies on this when it looks for "NoticePanel/Box/BtnClose" from
  // the canvas.
  NoticePanel::MakeOpenButton(world, box, kCentre, {0, -100}, NoticePanel::Create(world, canvas));

  auto* credit = panel->AddComponent<BtnMenuCredit>();
  // The link addresses come from the game's settings by key, and the buttons below act through
  // this component instead of holding an address themselves.
  credit->rateUrl = Constants::Setting("CREDIT_RATE_URL");
  credit->facebookUrl = Constants::Setting("CREDIT_FACEBOOK_URL");
  credit->twitterUrl = Constants::Setting("CREDIT_TWITTER_URL");
  credit->webUrl = Constants::Setting("CREDIT_WEB_URL");

  // One row of links; a link the settings leave empty has no button.
  GameObject* rate = RoundButton(world, "BtnRate", box, kCentre, {-300, -280}, 170, "", "RATE", "");
  GameObject* social = RoundButton(world, "BtnFacebook", box, kCentre, {-100, -280}, 170, "", "SOCIAL", "");
  GameObject* news = RoundButton(world, "BtnTwitter", box, kCentre, {100, -280}, 170, "", "NEWS", "");
  GameObject* web = RoundButton(world, "BtnWeb", box, kCentre, {300, -280}, 170, "", "WEB", "");
  OnClick(rate, credit, &BtnMenuCredit::RateClicked);
  OnClick(social, credit, &BtnMenuCredit::FacebookClicked);
  OnClick(news, credit, &BtnMenuCredit::TwitterClicked);
  OnClick(web, credit, &BtnMenuCredit::WebClicked);
  credit->rateButton = rate;
  credit->facebookButton = social;
  credit->twitterButton = news;
  credit->webButton = web;
  // Has to follow both the addresses and the four button references above, because it decides from
  // the addresses which of those buttons to show.
  credit->ShowLinkButtons();
  // Closing goes through ExitCredit and not a plain hide, because opening the credits also hid the
  // menu's objects and they have to come back.
  OnClick(RoundButton(world, "BtnClose", box, kTopRight, {-90, -90}, 140, "", "X", ""), credit,
          &BtnMenuCredit::ExitCredit);

  // Where the progress is kept, and a way there.
  Label(Node(world, "SaveFolder", box, kBottom, {-80, 110}, {660, 60}), TrFormat("Save folder: {0}", {AppPaths::DataDir()}), 24,
        kSoft);
  GameObject* folderButton = RoundButton(world, "BtnSaveFolder", box, kBottom, {330, 110}, 130, "", "OPEN", "");
  auto* folder = folderButton->AddComponent<BtnSaveFolder>();
  // The same path as the label beside the button shows, so the player opens exactly the folder
  // that is named.
  folder->folder = AppPaths::DataDir();
  folderButton->GetComponent<Button>()->onClick.AddListener(folder, [ref = Ref<BtnSaveFolder>(folder)] {
    if (BtnSaveFolder* f = ref.Get()) f->OnClick();
  });
  // Hidden until the menu's credits button opens it, which it does through the frameObj reference
  // set in BuildMenuScene.
  panel->SetActive(false);
  return panel;
}

GameObject* MakeSettingsPanel(World& world, GameObject* canvas) {
  const scene_ui::Panel settings =
      MakePanel(world, "SettingsPanel", canvas, {.boxSize = {780, 1040}, .title = "SETTINGS"});
  GameObject* panel = settings.root;
  GameObject* box = settings.box;
  Label(Node(world, "Sound", box, kTop, {0, -230}, {600, 70}), "SOUND", 44, kSoft);

  // Makes one half of the sound choice. The two are separate toggles, not one switch: at x = -150
  // and 150 and 220 wide, they stand 80 apart.
  auto makeToggle = [&](const char* name, float x, const char* icon) {
    GameObject* node = Node(world, name, box, kCentre, {x, -80}, {220, 220});
    Picture(node, "button-round");
    Picture(Node(world, "Icon", node, kCentre, {0, 0}, {130, 130}), icon, Color::White(), false);
    node->AddComponent<ToggleLook>();
    return node->AddComponent<Toggle>();
  };
  auto* setting = panel->AddComponent<SettingUI>();
  setting->onSound = makeToggle("SoundOn", -150, "icon-sound-on");
  setting->offSound = makeToggle("SoundOff", 150, "icon-sound-off");
  // The message is in place from the start but hidden, and SettingUI keeps the reference, so
  // showing it needs no new object.
  Text* notSaved = Label(Node(world, "NotSaved", box, kCentre, {0, -260}, {700, 70}), SettingUI::kNotSavedText, 44,
                         scene_ui::kGold);
  notSaved->gameObject()->SetActive(false);
  setting->notSaved = notSaved;

  // A plain hide is enough here: the settings open over the menu without hiding anything else, so
  // nothing has to be restored.
  ShowOnClick(RoundButton(world, "BtnClose", box, kTopRight, {-90, -90}, 140, "", "X", ""), panel, false);

  // Everything else there is to set, and how to play.
  auto toScene = [&](const char* name, float x, const char* caption, const char* scene) {
    // Makes a button that leaves for another scene. The callback keeps only the pointer to the
    // scene's name, so pass text that outlives the button, such as the scene name constants. The
    // world is looked up at the click, not when the button is built.
    GameObject* button = MakeButton(world, name, box, kBottom, {x, 130}, {330, 120},
                                    {.sprite = "button-wide", .caption = caption, .captionSize = 34});
    button->GetComponent<Button>()->onClick.AddListener(button, [scene] { World::Current().LoadScene(scene); });
  };
  toScene("BtnAllSettings", -175, "ALL SETTINGS", kSettingsScene);
  toScene("BtnHelp", 175, "HELP", kHelpScene);
  panel->SetActive(false);
  return panel;
}

// "Quit Zorblux?" over the menu, the way Esc leaves the game. No is the plain button, the one to take.
GameObject* MakeQuitPanel(World& world, GameObject* canvas) {
  const scene_ui::Panel quit = MakePanel(
      world, "QuitPanel", canvas,
      {.boxSize = {780, 560}, .title = "Quit Zorblux?", .titleSize = 64, .titleTop = -150, .titleBox = {700, 110}});
  GameObject* panel = quit.root;
  GameObject* box = quit.box;
  GameObject* yes = RoundButton(world, "BtnYes", box, kCentre, {-170, -90}, 220, "", "Yes", "");
  // RoundButton takes no plate sprite, so the different look of Yes is set after the button is
  // made.
  yes->GetComponent<Image>()->sprite = "button-round-pressed";
  yes->GetComponent<Button>()->onClick.AddListener(yes, [] { Application::RequestQuit(); });
  // No only hides the panel. BuildMenuScene also hands this button to the back key by its path,
  // "Box/BtnNo", so pressing Esc again can take back the question.
  ShowOnClick(RoundButton(world, "BtnNo", box, kCentre, {170, -90}, 220, "", "No", ""), panel, false);
  panel->SetActive(false);
  return panel;
}

}  // namespace

void BuildSplashScene(World& world) {
  MakeCamera(world);
  GameObject* canvas = MakeCanvas(world);
  Picture(Node(world, "Logo", canvas, kCentre, {0, 120}, {720, 720}), "logo", Color::White(), false);
  Label(Node(world, "Tagline", canvas, kCentre, {0, -340}, {900, 80}), "bounce  -  collect  -  win", 44, kSoft);
  // The whole screen takes the press that skips it.
  GameObject* splash = FullNode(world, "SplashScreen", canvas);
  // Alpha 0 keeps this picture unseen; it is there to give the full-screen node something that can
  // be pressed.
  Picture(splash, "", {0.0f, 0.0f, 0.0f, 0.0f});
  splash->AddComponent<SplashScreen>()->timeTran = 2.0f;
  world.CreateGameObject("ImmersiveMode")->AddComponent<ImmersiveModeEnabler>();
}

void BuildLoadingScene(World& world) {
  MakeCamera(world);
  GameObject* canvas = MakeCanvas(world);
  Picture(Node(world, "Logo", canvas, kCentre, {0, 260}, {620, 620}), "logo", Color::White(), false);
  Label(Node(world, "Title", canvas, kCentre, {0, -250}, {800, 90}), "LOADING", 60, kSoft);

  Slider* bar = scene_ui::LoadingBar(world, canvas, {0, -360}, {756, 54});

  // LoadingScreen sits on an object of its own outside the canvas and reaches the bar only through
  // this reference.
  world.CreateGameObject("LoadingScreen")->AddComponent<LoadingScreen>()->fillImage = bar;
}

void BuildMenuScene(World& world) {
  MakeCamera(world);
  GameObject* canvas = MakeCanvas(world);
  GameObject* logo = Node(world, "Logo", canvas, kTop, {0, -400}, {560, 560});
  Picture(logo, "logo", Color::White(), false);

  // PLAY is the play sign itself, so its fade-in shows the whole button.
  GameObject* play = MakeButton(world, "BtnPlay", canvas, kCentre, {0, -80}, {400, 400}, {.sprite = "icon-play"});
  play->AddComponent<BtnMainMenu>()->function = BtnMainMenu::BtnMainFunction::PLAY;

  // Four buttons of 200 stand 240 apart, from x = -360 to 360, so they span 920 of the row's 1000
  // units. They share one parent so that the credits can hide them all as a single object.
  GameObject* row = Node(world, "Buttons", canvas, kBottom, {0, 330}, {1000, 240});
  GameObject* rank = RoundButton(world, "BtnRank", row, kCentre, {-360, 0}, 200, "icon-rank", "", "RANK");
  rank->AddComponent<BtnMainMenu>()->function = BtnMainMenu::BtnMainFunction::RANK;
  GameObject* shop = RoundButton(world, "BtnShop", row, kCentre, {-120, 0}, 200, "icon-shop", "", "SHOP");
  shop->AddComponent<BtnMainMenu>()->function = BtnMainMenu::BtnMainFunction::SHOP;
  GameObject* sound = RoundButton(world, "BtnSettings", row, kCentre, {120, 0}, 200, "icon-sound-on", "", "SETTINGS");
  // Uses the icon child that MakeButton creates under the name "Icon". The result is used at once,
  // so the button must have an icon and the child must keep that name.
  sound->FindChild("Icon")->AddComponent<SoundIconLook>();
  GameObject* creditButton = RoundButton(world, "BtnCredit", row, kCentre, {360, 0}, 200, "", "i", "CREDITS");

  GameObject* credits = MakeCreditsPanel(world, canvas);
  GameObject* settings = MakeSettingsPanel(world, canvas);
  // Settings open with a direct click binding, while the other buttons of the row go through
  // BtnMainMenu.
  ShowOnClick(sound, settings, true);

  // The credits replace the menu in place; closing them brings back the same objects.
  auto* credit = creditButton->AddComponent<BtnMainMenu>();
  credit->function = BtnMainMenu::BtnMainFunction::CREDIT;
  credit->frameObj = credits;
  // Both sides need the same list: the menu button to hide these objects when the credits open,
  // and the credits to show them again on closing. It is filled in here because MakeCreditsPanel
  // never sees the menu's objects. Anything new on the menu that should vanish behind the credits
  // belongs in this list.
  credit->relatedObjects = {logo, play, row};
  credits->GetComponent<BtnMenuCredit>()->relatedObjects = credit->relatedObjects;

  // Esc closes what is open, else asks before quitting.
  GameObject* quit = MakeQuitPanel(world, canvas);
  // The close buttons are looked up by path, so every panel must exist by now; the notice panel
  // does because MakeCreditsPanel created it. The notice opens from inside the credits, so its
  // button stands before theirs and the inner panel can close first. The last argument is the
  // panel to show when nothing is open.
  BackKey::Create(world, {quit->FindChild("Box/BtnNo"), canvas->FindChild("NoticePanel/Box/BtnClose"),
                          credits->FindChild("Box/BtnClose"),
                          settings->FindChild("Box/BtnClose")}, quit);

  world.CreateGameObject("ImmersiveMode")->AddComponent<ImmersiveModeEnabler>();
  SetClickSounds(*canvas);
}

// These three names must be registered before a scene load asks for them; RegisterGameScenes does
// this together with the other scenes.
void RegisterMenuScenes(World& world) {
  world.RegisterScene(kSplashScene, BuildSplashScene);
  world.RegisterScene(kLoadingScene, BuildLoadingScene);
  world.RegisterScene(kMenuScene, BuildMenuScene);
}

// The menus' share of RegisterGameComponents. A template finds a type by the string given here, so
// a new menu component that templates name needs a line of its own, and changing a string breaks
// the templates that use it.
void RegisterMenuComponents() {
  ComponentRegistry::Register<LoadingScreen>("LoadingScreen");
  ComponentRegistry::Register<SplashScreen>("SplashScreen");
  ComponentRegistry::Register<SettingUI>("SettingUI");
  ComponentRegistry::Register<ImmersiveModeEnabler>("ImmersiveModeEnabler");
  ComponentRegistry::Register<BtnMainMenu>("BtnMainMenu");
  ComponentRegistry::Register<BtnMenuCredit>("BtnMenuCredit");
  ComponentRegistry::Register<BtnSocial>("BtnSocial");
  ComponentRegistry::Register<ToggleLook>("ToggleLook");
  ComponentRegistry::Register<SoundIconLook>("SoundIconLook");
  ComponentRegistry::Register<BtnSaveFolder>("BtnSaveFolder");
  ComponentRegistry::Register<BackKey>("BackKey");
  ComponentRegistry::Register<SettingsScreen>("SettingsScreen");
}
