// The result-screen and button components read their scene values from templates.
#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "scenes/game_setup.h"
#include "menus/btn_pause.h"
#include "menus/cheat_button.h"
#include "platform/tween/animator.h"
#include "platform/ui/button.h"
#include "platform/core/resources.h"
#include "platform/ui/text.h"
#include "screen_test_support.h"
#include "screens/btn_show_reward.h"
#include "screens/label_result.h"
#include "screens/label_time.h"
#include "screens/star_win.h"
#include "screens/ui_lose.h"

namespace {
using screen_test::ScreenTest;

// Builds templates from JSON text and instantiates them, to check how component fields turn into
// references, enums, numbers and arrays. MakeTemplate parses the text, the fixture registers the
// game's components, and Instantiate returns the root object, or null when a field cannot be read.
// No frame is run, so the values checked are those left by instantiation. Malformed JSON throws
// while parsing and never gets as far as Instantiate.
Template MakeTemplate(const char* json) {
  return Template{"Tests/panel", std::make_shared<const nlohmann::json>(nlohmann::json::parse(json))};
}

class ScreenTemplatesTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    RegisterGameComponents();
  }
};

TEST_F(ScreenTemplatesTest, FieldsAreReadByTheirNames) {
  // Reference fields hold node names, and the field's type decides what is taken from the node:
  // buttonAds gets the Button on WatchAd, pauseObj the PausePanel object itself. PausePanel lies
  // outside the Buttons branch that refers to it, and comes after it, so names must resolve across
  // the whole template and not depend on order.
  const Template panel = MakeTemplate(R"({
    "name": "Panel", "active": false,
    "components": [{"type": "UILose", "fields": {"title": "Title", "groupButton": "Buttons",
                    "buttonAds": "WatchAd", "timeWait": 4.5, "waitingIcon": "Ring"}}],
    "children": [
      {"name": "Title", "components": [{"type": "Text"}]},
      {"name": "Buttons", "children": [
        {"name": "Pause", "components": [{"type": "Button"}, {"type": "BtnPause", "fields": {"pauseObj": "PausePanel"}}]},
        {"name": "Cheat", "components": [{"type": "Button"}, {"type": "CheatButton", "fields": {"value": 3}}]}]},
      {"name": "PausePanel"},
      {"name": "WatchAd", "components": [{"type": "Button"}, {"type": "Animator"},
        {"type": "BtnShowReward", "fields": {"RespondTo": "lose", "anim": "WatchAd"}}]},
      {"name": "Ring", "components": [{"type": "Image"}]},
      {"name": "Star", "components": [{"type": "Image"},
        {"type": "StarWin", "fields": {"duration": 0.4, "typeTween": "outElastic", "value": 2}}]},
      {"name": "Time", "components": [{"type": "LabelTime", "fields": {"labelSec": "Title", "labelMillisec": "Title"}}]},
      {"name": "Result", "components": [{"type": "AudioSource"},
        {"type": "LabelResult", "fields": {"m_AudioResult": ["one", "two", "three"]}}]}
    ]})");
  GameObject* root = Instantiate(panel, {});
  ASSERT_NE(root, nullptr);
  UILose* lose = root->GetComponent<UILose>();
  EXPECT_FLOAT_EQ(lose->timeWait, 4.5f);
  EXPECT_EQ(lose->buttonAds.Get(), root->FindChild("WatchAd")->GetComponent<Button>());
  EXPECT_EQ(root->FindChild("Buttons/Pause")->GetComponent<BtnPause>()->pauseObj.Get(), root->FindChild("PausePanel"));
  EXPECT_EQ(root->FindChild("Buttons/Cheat")->GetComponent<CheatButton>()->value, 3);
  BtnShowReward* reward = root->FindChild("WatchAd")->GetComponent<BtnShowReward>();
  EXPECT_EQ(reward->RespondTo, RespondType::Lose);
  // Here the name is that of the component's own node, which also carries the Animator.
  EXPECT_NE(reward->anim.Get(), nullptr);
  StarWin* star = root->FindChild("Star")->GetComponent<StarWin>();
  EXPECT_EQ(star->typeTween, Ease::OutElastic);
  EXPECT_EQ(star->value, 2);
  // Index 2 is the last of three names, so this also shows that the array was read to its end in
  // order.
  EXPECT_EQ(root->FindChild("Result")->GetComponent<LabelResult>()->m_AudioResult[2], "three");
}

TEST_F(ScreenTemplatesTest, BadValuesMakeTheTemplateUnusable) {
  LogCapture log;
  // Each template has one bad field: an unknown respond type, an unknown ease name, and an array
  // with one entry where three are accepted above.
  for (const char* json : {
           R"({"components": [{"type": "BtnShowReward", "fields": {"RespondTo": "draw"}}]})",
           R"({"components": [{"type": "StarWin", "fields": {"typeTween": "wobbly"}}]})",
           R"({"components": [{"type": "LabelResult", "fields": {"m_AudioResult": ["one"]}}]})",
       }) {
    SCOPED_TRACE(json);
    EXPECT_EQ(Instantiate(MakeTemplate(json), {}), nullptr);
  }
  // The capture spans the loop, so the total of 3 comes from three rejected templates; a rejection
  // that logged twice would break it.
  EXPECT_EQ(log.ErrorCount(), 3);
}
}  // namespace
