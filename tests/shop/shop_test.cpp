// The skin shop: the tiles' states from the player data, buying, the fail and no-video popups, a skin
// earned by a rewarded break, equipping with its front placement, and reopening.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/base/log.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_components.h"
#include "services/ad_manager.h"
#include "services/services_test_support.h"
#include "shop/shop_components.h"
#include "shop/shop_manager.h"
#include "scenes/shop_scene.h"
#include "shop/skin_item.h"
#include "storage/data_manager.h"
#include "storage/store_keys.h"

namespace {

// What a tile offers, read from which of its four parts is active: pay with money, watch a video,
// put on an owned skin, or already worn.
enum class State { Buy, Video, Equip, Equipped };

// Builds a catalogue entry. The price also picks the tile's offer: 500 gives a buy button, while 0
// or a negative price gives the video button.
SkinData Skin(const char* name, int price) {
  SkinData s;
  s.Name = name;
  s.Type = "special";
  s.Price = price;
  return s;
}

class ShopTest : public services_test::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    RegisterUiComponents();
    RegisterShopComponents();
    // The echo setting is changed for the whole process, so TearDown turns it on again for the
    // tests that follow.
    Log::SetEcho(false);
    Screen::Set(1080, 1920);
    RegisterShopScene(world_);
    world_.RegisterScene("Menu", [](World&) {});
    GameObject* keeper = world_.CreateGameObject("Keeper");
    // Keeps the player data and the ad manager alive across scene switches. The raw pointers below
    // rely on it when a test leaves the shop and opens it again.
    world_.DontDestroyOnLoad(keeper);
    data_ = keeper->AddComponent<DataManager>();
    ads_manager_ = keeper->AddComponent<AdManager>();
    data_->LoadPlayerData();
    // The catalogue is set after loading and before any shop opens, so the tests know its order
    // and prices. The blanks around Comet are there to exercise the trimming of names.
    data_->listSpecial.listSkin = {Skin("Lava", 500), Skin("Frost", 500), Skin("Neon", 0), Skin(" Comet ", 300)};
  }

  void TearDown() override {
    Log::SetEcho(true);
    ServicesTest::TearDown();
  }

  /// Opens the shop and lets every tile start.
  void Open() {
    // Tiles are built from the data as it stands now, so money, owned skins and extra catalogue
    // entries must be set before this call.
    ASSERT_TRUE(world_.LoadSceneNow(kShopScene));
    RunSeconds(0.2);
    shop_ = ShopManager::Instance();
    // The list holds the catalogue's skins only. The Default tile stands in the same group but is
    // not counted here.
    ASSERT_EQ(shop_->listSkinItem.size(), data_->listSpecial.listSkin.size());
  }
  /// The tile of a skin by its node name.
  SkinItem& Tile(const std::string& name) {
    // The tile belongs to the shop scene now open. After a reopening it has to be looked up again,
    // because an earlier reference points into the old scene.
    GameObject* node = shop_->specialGroup->FindChild(name);
    EXPECT_NE(node, nullptr) << name;
    return *node->GetComponent<SkinItem>();
  }
  static State StateOf(const SkinItem& t) {
    // Each active part counts as 1, so a sum of 0 means a tile with no offer and 2 or more means
    // two states shown at once.
    const int shown = t.buyButton->gameObject()->ActiveSelf() + t.rewardAds->gameObject()->ActiveSelf() +
                      t.equipButton->gameObject()->ActiveSelf() + t.equipedObj->ActiveSelf();
    EXPECT_EQ(shown, 1) << t.gameObject()->Name() << " shows exactly one state";
    const Color border = t.equipedborder->color;
    if (t.equipedObj->ActiveSelf()) {
      EXPECT_EQ(border, t.equipedColor);
      EXPECT_EQ(t.equipedText->color, t.equipedColor);
      return State::Equipped;
    }
    EXPECT_EQ(border, Color::White());
    if (t.buyButton->gameObject()->ActiveSelf()) return State::Buy;
    // Equipped and Buy are ruled out by now and exactly one part is active, so a tile without the
    // video button must be showing Equip.
    return t.rewardAds->gameObject()->ActiveSelf() ? State::Video : State::Equip;
  }
  // The place in the grid: Default is 0, and the catalogue's skin at index i is at i + 1.
  int IndexOf(const SkinItem& t) const { return t.gameObject()->SiblingIndex(); }
  bool Shown(const Ref<GameObject>& node) const { return node->ActiveSelf(); }
  /// The record as it would be read at the next start.
  PlayerData Stored() {
    std::string error;
    // Parses the saved preferences text instead of looking at data_, so a change that was made in
    // memory but never saved is noticed.
    auto stored = PlayerData::FromJson(PlayerPrefsX::GetString(store_keys::kPlayerData), error);
    EXPECT_TRUE(stored.has_value()) << error;
    return stored.value_or(PlayerData{});
  }

  DataManager* data_ = nullptr;
  AdManager* ads_manager_ = nullptr;
  ShopManager* shop_ = nullptr;
};

TEST_F(ShopTest, FreshPlayerSeesDefaultEquippedFirstAndEverySkinOnOffer) {
  Open();
  EXPECT_EQ(StateOf(Tile("Default")), State::Equipped);
  EXPECT_EQ(IndexOf(Tile("Default")), 0);
  EXPECT_EQ(StateOf(Tile("Lava")), State::Buy);
  EXPECT_EQ(Tile("Lava").txtPrice->text, "500");
  // Neon costs 0, and a skin without a price to pay is offered for a video instead of for money.
  EXPECT_EQ(StateOf(Tile("Neon")), State::Video);
  // The node and the sprite take the trimmed name; the tile keeps the catalogue's skin.
  SkinItem& comet = Tile("Comet");
  EXPECT_EQ(comet.txtPrice->text, "300");
  EXPECT_EQ(comet.icon->sprite, "SkinSpecial/Comet");
  EXPECT_EQ(*comet.skinData.Name, " Comet ");
  EXPECT_EQ(IndexOf(comet), 4) << "tiles follow the catalogue, after Default";
  EXPECT_EQ(comet.txtName->text, "Comet") << "named before it is bought";
  EXPECT_EQ(shop_->txtCurrentMoney->text, "0");
  EXPECT_FALSE(Shown(shop_->successPopup) || Shown(shop_->failPopup) || Shown(shop_->fireworks));
}

TEST_F(ShopTest, BuyingPaysEquipsAndCelebrates) {
  data_->playerData.Money = 600;
  Open();
  SkinItem& lava = Tile("Lava");
  // The click handler runs inside Invoke, so the checks below need no frame in between: money,
  // tile, popup and saved record have all changed when it returns.
  lava.buyButton->onClick.Invoke();

  EXPECT_EQ(data_->playerData.Money, 100);
  EXPECT_TRUE(data_->playerData.HasSkin(lava.skinData));
  EXPECT_TRUE(data_->playerData.IsCurrentSkin(lava.skinData));
  EXPECT_EQ(StateOf(lava), State::Equipped);
  EXPECT_EQ(IndexOf(lava), 1) << "the grid keeps the catalogue's order";
  EXPECT_EQ(IndexOf(Tile("Default")), 0);
  EXPECT_EQ(lava.txtName->text, "Lava") << "every tile names its skin";
  EXPECT_EQ(StateOf(Tile("Default")), State::Equip);
  EXPECT_TRUE(Shown(shop_->successPopup));
  EXPECT_TRUE(Shown(shop_->fireworks));
  EXPECT_FALSE(Shown(shop_->failPopup));
  EXPECT_EQ(shop_->nameIconPopup->text, "Lava BALL");
  EXPECT_EQ(shop_->iconPopup->sprite, "SkinSpecial/Lava");
  EXPECT_EQ(shop_->txtCurrentMoney->text, "100");

  const PlayerData stored = Stored();
  EXPECT_EQ(stored.Money, 100);
  // Stops the test here if no skin was saved, since the next line reads through the optional.
  ASSERT_TRUE(stored.currentSkin.has_value());
  EXPECT_EQ(*stored.currentSkin->Name, "Lava");
}

TEST_F(ShopTest, TooLittleMoneyShowsTheFailPopupOnly) {
  // One short of Lava's price of 500, the closest amount that must still be refused.
  data_->playerData.Money = 499;
  Open();
  Tile("Lava").buyButton->onClick.Invoke();
  EXPECT_TRUE(Shown(shop_->failPopup));
  EXPECT_FALSE(Shown(shop_->successPopup) || Shown(shop_->fireworks));
  EXPECT_EQ(data_->playerData.Money, 499);
  EXPECT_TRUE(data_->playerData.listSkinUnlocked.empty());
  EXPECT_EQ(StateOf(Tile("Lava")), State::Buy);
  EXPECT_EQ(StateOf(Tile("Default")), State::Equipped);
}

TEST_F(ShopTest, EquippingMovesTheEquippedLookButNoTile) {
  // Pays for both skins at 500 each, so the second purchase takes the equipped look away from the
  // first.
  data_->playerData.Money = 1000;
  Open();
  Tile("Lava").buyButton->onClick.Invoke();
  Tile("Frost").buyButton->onClick.Invoke();
  EXPECT_EQ(StateOf(Tile("Lava")), State::Equip);
  EXPECT_EQ(StateOf(Tile("Frost")), State::Equipped);
  EXPECT_EQ(IndexOf(Tile("Frost")), 2);

  Tile("Default").equipButton->onClick.Invoke();
  EXPECT_EQ(StateOf(Tile("Default")), State::Equipped);
  EXPECT_EQ(IndexOf(Tile("Default")), 0);
  EXPECT_EQ(StateOf(Tile("Frost")), State::Equip);
  // The plain ball is saved as having no current skin at all, not as a skin named Default.
  EXPECT_FALSE(Stored().currentSkin.has_value());

  Tile("Lava").equipButton->onClick.Invoke();
  EXPECT_EQ(StateOf(Tile("Lava")), State::Equipped);
  EXPECT_EQ(StateOf(Tile("Default")), State::Equip);
  EXPECT_EQ(*Stored().currentSkin->Name, "Lava");
}

TEST_F(ShopTest, ASkinWithoutANameCountsAsThePlainBallWhenReplaced) {
  data_->playerData.listSkinUnlocked = {Skin("Lava", 500)};
  // The optional is filled but its skin has no name. Default must look equipped on opening and
  // must also be the tile that gives up that look when Lava is put on.
  data_->playerData.currentSkin = SkinData{};  // a stored record may carry an unnamed skin
  Open();
  EXPECT_EQ(StateOf(Tile("Default")), State::Equipped);
  Tile("Lava").equipButton->onClick.Invoke();
  EXPECT_EQ(StateOf(Tile("Default")), State::Equip) << "only one tile is shown equipped";
}

TEST_F(ShopTest, ReopeningShowsTheSavedStates) {
  data_->playerData.Money = 600;
  Open();
  Tile("Lava").buyButton->onClick.Invoke();
  world_.LoadScene("Menu");
  RunFrame();
  // Replaces the record in memory with the saved one, so the states checked below can only come
  // from what the purchase wrote.
  data_->LoadPlayerData();  // what a restart would read
  Open();
  EXPECT_EQ(StateOf(Tile("Lava")), State::Equipped);
  EXPECT_EQ(IndexOf(Tile("Lava")), 1) << "in the catalogue's place";
  EXPECT_EQ(StateOf(Tile("Default")), State::Equip);
  EXPECT_EQ(StateOf(Tile("Frost")), State::Buy);
  EXPECT_EQ(StateOf(Tile("Neon")), State::Video);
  EXPECT_EQ(shop_->txtCurrentMoney->text, "100");
  EXPECT_FALSE(Shown(shop_->successPopup));
}

TEST_F(ShopTest, AWatchedBreakGrantsAndEquipsTheSkinAskedFor) {
  Open();
  // Nothing has asked for a video so far, so the click has to end in the popup, without a break
  // starting.
  Tile("Neon").rewardAds->onClick.Invoke();
  EXPECT_TRUE(Shown(shop_->notHasRewardPopup)) << "no video loaded yet";
  EXPECT_FALSE(ads_->Break()->showing);
  shop_->notHasRewardPopup->SetActive(false);

  ads_manager_->RequestAdsAtStartGame();
  // The ad network follows the world's clock, so these 96 frames give the requested video its
  // loading time without any real waiting.
  RunSeconds(1.6);
  Tile("Neon").rewardAds->onClick.Invoke();
  EXPECT_FALSE(Shown(shop_->notHasRewardPopup));
  // The shop remembers which skin was asked for, because the reward arrives only after the break,
  // when the click is long over.
  EXPECT_EQ(*shop_->skinWaitReward.Name, "Neon");
  RunFrame();
  ads_->WatchBreakToEnd();
  RunSeconds(0.1);

  EXPECT_TRUE(data_->playerData.IsCurrentSkin(Skin("Neon", 0)));
  // A single entry shows that the one break granted the skin once.
  EXPECT_EQ(data_->playerData.listSkinUnlocked.size(), 1u);
  EXPECT_EQ(StateOf(Tile("Neon")), State::Equipped);
  EXPECT_EQ(IndexOf(Tile("Neon")), 3) << "in the catalogue's place";
  EXPECT_TRUE(Shown(shop_->successPopup));
  EXPECT_EQ(shop_->nameIconPopup->text, "Neon BALL");
  EXPECT_EQ(*Stored().currentSkin->Name, "Neon");
}

TEST_F(ShopTest, AVideoSkinWithANegativePriceGivesNoMoney) {
  // Added before Open so that it gets a tile. Charging this price like a purchase would leave 0 -
  // (-50) = 50 in the purse, which is why the money is checked at the end.
  data_->listSpecial.listSkin.push_back(Skin("Gift", -50));
  Open();
  EXPECT_EQ(StateOf(Tile("Gift")), State::Video);
  ads_manager_->RequestAdsAtStartGame();
  RunSeconds(1.6);
  Tile("Gift").rewardAds->onClick.Invoke();
  RunFrame();
  ads_->WatchBreakToEnd();
  RunSeconds(0.1);
  EXPECT_EQ(StateOf(Tile("Gift")), State::Equipped);
  EXPECT_EQ(data_->playerData.Money, 0);
}

}  // namespace
