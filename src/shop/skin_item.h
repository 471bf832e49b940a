#pragma once
// One tile of the shop: a skin's picture and, by the player data, its buy button with the price, its
// watch-video button, its equip button or the equipped look. The tile whose node is named "Default"
// stands for the plain ball.
#include "platform/core/component.h"
#include "platform/base/math.h"
#include "platform/base/object_ref.h"
#include "storage/skin_data.h"

class Button;
class Image;
class Text;

class SkinItem : public Component {
 public:
  static constexpr const char* kDefaultName = "Default";

  Ref<Image> icon;               // the skin's picture
  SkinData skinData;             // the catalogue skin the tile sells; unused on the "Default" tile
  Ref<Button> rewardAds;         // watch-video button
  Ref<Button> buyButton;         // buy button
  Ref<Button> equipButton;       // equip button
  Ref<GameObject> equipedObj;    // mark shown while the skin is equipped
  Ref<Text> txtPrice;            // price on the buy button
  Ref<Text> txtName;             // the skin's name, shown whether bought or not
  Color equipedColor{94.0f / 255.0f, 1.0f, 32.0f / 255.0f, 1.0f};
  Ref<Text> equipedText;         // these three take equipedColor while equipped, white otherwise
  Ref<Image> equipedborder;
  Ref<Image> equipedOutborder;

  /// The tile's node is named "Default".
  bool IsDefault() const;

  /// Binds the three buttons (again at Start, for tiles whose fields are set after they wake).
  void Awake() override;
  /// Shows the tile's state.
  void Start() override;

  /// Hides the three buttons and the equipped look, then shows the one that fits the player data.
  void SetState();
  /// Sets skinData and the icon's picture (the skin's trimmed name in the special-skin atlas).
  void SetData(const SkinData& skin);
  /// The buy button: the shop buys this tile's skin.
  void UnlockSkin();
  /// The watch-video button: the "no video" popup, or a rewarded video for this tile's skin.
  void OnclickReward();
  /// Equips this tile's skin (the plain ball for "Default"), refreshes the tile that lost it, saves.
  void Equip();
  /// Shows this tile's skin as the equipped one, `previous` no longer (the store has it already).
  void ShowNowEquipped(const std::optional<SkinData>& previous);

  /// "icon", "rewardAds", "buyButton", "equipButton", "equipedObj", "txtPrice", "txtName", "equipedColor",
  /// "equipedText", "equipedborder", "equipedOutborder" (paths from the tile's root).
  void ReadFields(FieldReader& reader) override;

 private:
  void BindButtons();
  void ShowEquipped();
  bool bound_ = false;
};
