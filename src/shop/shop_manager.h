#pragma once
// The shop's singleton: lays out one tile per skin of the Special group (one a frame), buys or grants
// skins, shows the popups and keeps the tiles consistent when the equipped skin changes. Everything
// that lasts goes to the player data; the shop is rebuilt each time its scene opens.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/mono_singleton.h"
#include "platform/base/object_ref.h"
#include "platform/core/resources.h"
#include "platform/base/routine.h"
#include "storage/skin_data.h"

class Image;
class SkinItem;
class Text;

class ShopManager : public MonoSingleton<ShopManager> {
 public:
  static constexpr const char* kNotSavedText = "NOT SAVED";

  Ref<GameObject> failPopup;          // the money does not suffice
  Ref<GameObject> notSavedPopup;      // the store refused the change: nothing was spent or changed
  Ref<GameObject> notHasRewardPopup;  // no video available
  Ref<GameObject> successPopup;       // the unlocked skin
  Ref<Image> iconPopup;               // its picture
  Ref<Text> nameIconPopup;            // its name line
  Ref<GameObject> notKeptLine;        // in the success popup: the store is in memory, nothing is kept
  Ref<GameObject> fireworks;          // celebration shown on an unlock
  std::shared_ptr<const Template> skinItemPrefab;  // the Special tiles' template
  Ref<GameObject> specialGroup;       // parent of the Special tiles, laid out in child order
  std::vector<Ref<SkinItem>> listSkinItem;  // the tiles made by LoadData, in catalogue order
  Ref<Text> txtCurrentMoney;          // the player's money
  SkinData skinWaitReward;            // the skin whose video is being watched
  Ref<SkinItem> skinItemWaitReward;   // ...and its tile
  Ref<SkinItem> defaultSkin;          // the "Default" tile

  /// LoadData.
  void Start() override;
  /// Shows the money, then makes the Special group's tiles, one a frame.
  void LoadData();
  /// Buys `skin` (price above 0) or grants it (a video's reward), equips it with `item` and shows the
  /// success popup; not enough money shows the fail popup only, a store that refuses the change the
  /// not-saved popup, with the money and tiles as the store holds them. `item` may have gone with its
  /// scene: the skin is then still granted and equipped in the player data.
  void UnlockSkin(SkinData skin, SkinItem* item);
  void ShowPopupSucces(const SkinData& skin);
  void ShowNotHasReward();
  /// The store refused a change: the not-saved popup, and every tile and the money shown afresh from
  /// the record, which is back to what the store holds.
  void ShowNotSaved();
  /// Refreshes the tile that was equipped before (the "Default" tile for the plain ball).
  void UnEquip(const std::optional<SkinData>& previous);
  /// Does nothing: the scene's own tab controls switch the visible group.
  void ChangeTab(int tab);

  /// The skin's name with surrounding whitespace trimmed: its tile's node name and its sprite name.
  static std::string TrimmedName(const SkinData& skin);

 private:
  Routine LoadRoutine();
  void ShowMoney();
};
