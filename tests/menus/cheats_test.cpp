// The developer cheats: the tap code with its 2-second window, the unlock-all button, and both
// refusing to act outside developer mode.
#include <gtest/gtest.h>

#include <vector>

#include "menus/btn_cheat.h"
#include "menus/cheat_button.h"
#include "platform/ui/button.h"
#include "screens/screen_test_support.h"
#include "storage/data_manager.h"

namespace {
using screen_test::ScreenTest;

class CheatsTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Application::SetDevMode(true);
    DataManager::Instance()->playerData.Money = 5;
  }
  /// The three code buttons, passing 1, 2 and 3.
  std::vector<Button*> MakeCodeButtons() {
    std::vector<Button*> buttons;
    for (int value = 1; value <= 3; ++value) {
      GameObject* node = world.CreateGameObject("Cheat" + std::to_string(value));
      buttons.push_back(node->AddComponent<Button>());
      node->AddComponent<CheatButton>()->value = value;
    }
    return buttons;
  }
  void Tap(const std::vector<Button*>& buttons, int value) { buttons[value - 1]->onClick.Invoke(); }
  static std::int32_t Money() { return DataManager::Instance()->playerData.Money; }
};

TEST_F(CheatsTest, ThreeTapsInAnyOrderWithinTheWindowSetTheMoney) {
  auto buttons = MakeCodeButtons();
  Tap(buttons, 1);
  Run(0.5);
  Tap(buttons, 3);
  Run(1.0);
  EXPECT_EQ(Money(), 5);
  Tap(buttons, 2);
  EXPECT_EQ(Money(), CheatButton::kMoney) << "assigned, not added";
}

TEST_F(CheatsTest, TheWindowOpensAtTheFirstTapAndIsNotExtended) {
  auto buttons = MakeCodeButtons();
  Tap(buttons, 1);
  Run(1.5);
  Tap(buttons, 2);
  Run(1.0);
  Tap(buttons, 3);  // 2.5 s after the first tap: the flags were cleared, this opens a new window
  EXPECT_EQ(Money(), 5);
  EXPECT_FALSE(CheatButton::click_1 || CheatButton::click_2);
  EXPECT_TRUE(CheatButton::click_3);

  // Inside the window of the tap on 3; a window opened by the tap on 2 would have closed at 3.5 s.
  Run(0.5);
  Tap(buttons, 1);
  Run(1.0);
  Tap(buttons, 2);
  EXPECT_EQ(Money(), CheatButton::kMoney);
}

TEST_F(CheatsTest, UnlockAllStoresTheLastLevelAndChapter) {
  GameObject* node = world.CreateGameObject("UnlockAll");
  Button* button = node->AddComponent<Button>();
  node->AddComponent<BtnCheat>();
  button->onClick.Invoke();
  EXPECT_EQ(PlayerPrefsX::GetInt("max-level"), 72);
  EXPECT_EQ(PlayerPrefsX::GetInt("max-chapter", 1), 7);
}

TEST_F(CheatsTest, OutsideDeveloperModeTheCheatsAreHiddenAndRefuse) {
  Application::SetDevMode(false);
  auto buttons = MakeCodeButtons();
  GameObject* unlock = world.CreateGameObject("UnlockAll");
  unlock->AddComponent<Button>();
  BtnCheat* cheat = unlock->AddComponent<BtnCheat>();
  world.RunFrame(1.0 / 60);
  EXPECT_FALSE(unlock->ActiveSelf());
  for (Button* b : buttons) EXPECT_FALSE(b->gameObject()->ActiveSelf());

  // Even when called directly.
  cheat->OnClick();
  for (int value = 1; value <= 3; ++value) buttons[value - 1]->gameObject()->GetComponent<CheatButton>()->OnClick(value);
  EXPECT_FALSE(PlayerPrefsX::HasKey("max-level"));
  EXPECT_FALSE(PlayerPrefsX::HasKey("max-chapter"));
  EXPECT_EQ(Money(), 5);
  EXPECT_FALSE(CheatButton::click_1 || CheatButton::click_2 || CheatButton::click_3);
}
}  // namespace
