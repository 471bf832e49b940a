/*
 * Builds the skin shop in one pass: the money line, the grid of tiles, the popups and fireworks,
 * and then the ShopManager that is handed references to them all. Nothing here buys or unlocks;
 * the scene only lays out nodes and connects them. The order matters towards the end, because the
 * manager's fields and the back key's list need the popups, the video overlay and the home button
 * to exist already. Popups come after the grid in the canvas, so they lie over the tiles.
 */
#include "scenes/shop_scene.h"

#include "platform/store/prefs_store.h"

#include <memory>
#include <string>

#include "menus/back_key.h"
#include "menus/click_sounds.h"
#include "screens/rewarded_break_overlay.h"
#include "platform/core/game_object.h"
#include "platform/ui/grid_layout.h"
#include "platform/ui/image.h"
#include "platform/base/log.h"
#include "platform/ui/rect_transform.h"
#include "platform/core/resources.h"
#include "platform/ui/text.h"
#include "platform/core/world.h"
#include "play/fireworks.h"
#include "menus/scene_ui.h"
#include "scenes/scene_buttons.h"
#include "shop/atlas_manager.h"
#include "shop/shop_manager.h"
#include "shop/skin_item.h"

using namespace scene_ui;

namespace {
constexpr Vec2 kTileSize{230, 300};

// The plain ball's tile: the skin tile's template under the name "Default".
SkinItem* MakeDefaultTile(const Template* tile, GameObject* group) {
  // Every missing piece ends in null instead of a crash: no template, no instance, or a template
  // without a SkinItem. The shop's defaultSkin is then null, so readers of that field must expect
  // it.
  if (tile == nullptr) return nullptr;
  GameObject* node = Instantiate(*tile, group->Position(), 0.0f, group);
  if (node == nullptr) return nullptr;
  // Instantiate takes a world position, so the tile's place within the group is set to zero
  // afterwards; the group's GridLayout is there to arrange it.
  node->SetLocalPosition({0, 0, 0});
  // The name is the constant SkinItem::kDefaultName, so other code can tell this tile from the
  // skins by the same constant.
  node->SetName(SkinItem::kDefaultName);
  auto* item = node->GetComponent<SkinItem>();
  if (item == nullptr) return nullptr;
  if (Image* icon = item->icon.Get()) icon->sprite = "ball-default";
  return item;
}
}  // namespace

void BuildShopScene(World& world) {
  MakeCamera(world);
  GameObject* fireworks = MakeFireworks(world, {0, 2.5f, 0}, "particle-star", {0.4f, 1.0f, 0.3f, 0.0f});
  GameObject* canvas = MakeCanvas(world);
  GameObject* home = HomeButton(world, canvas);
  Label(Node(world, "Title", canvas, kTop, {0, -110}, {500, 120}), "SHOP", 80);

  GameObject* money = Node(world, "Money", canvas, kTopRight, {-190, -110}, {300, 100});
  Picture(Node(world, "Coin", money, kLeft, {40, 0}, {80, 80}), "coin", Color::White(), false);
  Text* moneyText = Label(Node(world, "Amount", money, kRight, {-100, 0}, {200, 100}), "0", 56, kGold);

  GameObject* group = world.CreateGameObject("Special", canvas);
  auto* groupRect = group->AddComponent<RectTransform>();
  // Fills the canvas first and is then inset: 60 free at the bottom and 240 at the top, where the
  // title and the money stand.
  groupRect->Stretch();
  groupRect->offsetMin = {0, 60};
  groupRect->offsetMax = {0, -240};
  auto* grid = group->AddComponent<GridLayout>();
  // Four tiles of 230 and three gaps of 24 make a row 992 wide; check that sum against the canvas
  // before changing the columns or kTileSize.
  grid->columns = 4;
  grid->cellSize = kTileSize;
  grid->spacing = {24, 28};
  grid->paddingTop = 20;

  // A missing template is only logged and the scene is still built, with an empty group and a null
  // skinItemPrefab. When it loads, the manager's shared pointer set below keeps it alive after
  // this function returns.
  std::shared_ptr<const Template> tile = Resources::LoadTemplate(kSkinItemTemplate);
  if (!tile) Log::Error(std::string("The shop's tile template ") + kSkinItemTemplate + " is missing");
  // Made before the ShopManager exists, so it is the group's first child and comes ahead of tiles
  // added later.
  SkinItem* defaultTile = MakeDefaultTile(tile.get(), group);

  GameObject* fail = Popup(world, "FailPopup", canvas, {820, 560}, 0.7f);
  // The popup's content hangs on its "Panel" child, not on the root, which is the backdrop's
  // level.
  GameObject* failPanel = fail->FindChild("Panel");
  Label(Node(world, "Message", failPanel, kTop, {0, -150}, {760, 140}), "NOT ENOUGH MONEY", 60);
  Picture(Node(world, "Coin", failPanel, kCentre, {0, 10}, {110, 110}), "coin", Color::White(), false);

  GameObject* notSaved = Popup(world, "NotSavedPopup", canvas, {820, 560}, 0.7f);
  GameObject* notSavedPanel = notSaved->FindChild("Panel");
  Label(Node(world, "Message", notSavedPanel, kTop, {0, -130}, {760, 100}), ShopManager::kNotSavedText, 60);
  Label(Node(world, "Hint", notSavedPanel, kTop, {0, -230}, {760, 80}), "NOTHING WAS SPENT OR CHANGED", 40);

  GameObject* noVideo = Popup(world, "NotHasRewardPopup", canvas, {820, 560}, 0.7f);
  GameObject* noVideoPanel = noVideo->FindChild("Panel");
  Label(Node(world, "Message", noVideoPanel, kTop, {0, -130}, {760, 100}), "NO VIDEO AVAILABLE", 56);
  Label(Node(world, "Hint", noVideoPanel, kTop, {0, -230}, {760, 80}), "PLEASE TRY AGAIN LATER", 40);

  // A light backdrop, so the fireworks behind it still show.
  GameObject* success = Popup(world, "SuccessPopup", canvas, {820, 760}, 0.35f);
  GameObject* successPanel = success->FindChild("Panel");
  Label(Node(world, "Title", successPanel, kTop, {0, -90}, {760, 100}), "UNLOCKED!", 68, kGold);
  Image* successIcon =
      Picture(Node(world, "Icon", successPanel, kCentre, {0, 60}, {240, 240}), "", Color::White(), false);
  // The sprite name is empty at this point, so the image stays switched off until there is a
  // picture to show.
  successIcon->SetEnabled(false);  // no picture until a special skin is unlocked
  Text* successName = Label(Node(world, "Name", successPanel, kCentre, {0, -130}, {760, 90}), "", 52);
  Text* successNotKept =
      Label(Node(world, "NotKept", successPanel, kCentre, {0, -200}, {760, 50}), PrefsStore::kNotKeptLine, 34, kGold);
  // Hidden by its own node, which is also what the manager receives as notKeptLine, so the line
  // can be switched on apart from the rest of the popup.
  successNotKept->gameObject()->SetActive(false);

  world.CreateGameObject("AtlasManager")->AddComponent<AtlasManager>();
  // The fields are filled only after AddComponent returns, so nothing that runs inside that call
  // may count on them. A new popup needs a field here and its close button in the back key's list.
  auto* shop = world.CreateGameObject("ShopManager")->AddComponent<ShopManager>();
  shop->failPopup = fail;
  shop->notHasRewardPopup = noVideo;
  shop->notSavedPopup = notSaved;
  shop->successPopup = success;
  shop->iconPopup = successIcon;
  shop->nameIconPopup = successName;
  shop->notKeptLine = successNotKept->gameObject();
  shop->fireworks = fireworks;
  shop->skinItemPrefab = tile;
  shop->specialGroup = group;
  shop->txtCurrentMoney = moneyText;
  shop->defaultSkin = defaultTile;
  // Has to come before the back key, whose first entry is a button inside this overlay, found by
  // its path.
  RewardedBreakOverlay::Build(world, canvas);  // the skins earned by a video
  SetClickSounds(*canvas);
  // Esc closes the video break or a popup first, as their close buttons do, else goes home.
  BackKey::Create(world, {canvas->FindChild("RewardedBreak/Screen/BtnClose"), fail->FindChild("Panel/BtnClose"),
                          noVideo->FindChild("Panel/BtnClose"), notSaved->FindChild("Panel/BtnClose"), success->FindChild("Panel/BtnClose"), home});
}

void RegisterShopScene(World& world) { world.RegisterScene(kShopScene, BuildShopScene); }
