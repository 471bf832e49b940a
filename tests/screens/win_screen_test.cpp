// The win screen: saving of records and the record stamp, the star row, the title, the level, the
// time count-up and the money.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/audio_source.h"
#include "platform/image.h"
#include "platform/text.h"
#include "platform/tween.h"
#include "screens/count_money.h"
#include "screens/label_level.h"
#include "screens/label_result.h"
#include "screens/label_time.h"
#include "screens/level_record.h"
#include "screens/new_record_stamp.h"
#include "screens/result_star.h"
#include "screens/star_win.h"
#include "screens/time_text.h"
#include "screen_test_support.h"
#include "storage/data_manager.h"

namespace {
using screen_test::ScreenTest;

class WinScreenTest : public ScreenTest {
 protected:
  /// Shows a stamp for a win of `level` in `seconds` with `stars`, and lets it start.
  GameObject* Win(std::int32_t level, float seconds, std::int32_t stars) {
    GameValue::LevelOrder = level;
    GameValue::GameTime = seconds;
    GameValue::GameStar = stars;
    GameObject* stamp = world.CreateGameObject("Stamp");
    stamp->AddComponent<Image>();
    stamp->AddComponent<NewRecordStamp>();
    world.RunFrame(1.0 / 60);
    return stamp;
  }
};

TEST_F(WinScreenTest, FirstWinSavesProgressAndPopsTheStamp) {
  GameObject* stamp = Win(5, 12.3f, 3);
  EXPECT_EQ(PlayerPrefsX::GetInt("max-level"), 5);
  EXPECT_EQ(PlayerPrefsX::GetVector3("level-5", LevelRecord::kNone), (Vec3{3.0f, 12.3f, 0.0f}));
  EXPECT_FALSE(PlayerPrefsX::HasKey("max-chapter")) << "chapter 1 is the default and is not written";
  EXPECT_EQ(PlayerPrefsX::GetInt("max-chapter", 1), 1);

  ASSERT_TRUE(stamp->ActiveSelf());
  Image* image = stamp->GetComponent<Image>();
  EXPECT_GT(stamp->LocalScale().x, 1.5f) << "it starts at three times its size";
  EXPECT_LT(image->color.a, 0.2f);
  Run(0.6);
  EXPECT_EQ(stamp->LocalScale(), Vec3::One());
  EXPECT_FLOAT_EQ(image->color.a, 1.0f);
  EXPECT_FLOAT_EQ(image->color.r, 1.0f) << "only the alpha changes";
}

TEST_F(WinScreenTest, OnlyAStrictlyFasterRunIsANewRecord) {
  struct Case {
    float storedTime, newTime;
    bool record;
  };
  for (const Case c : {Case{12.3f, 14.0f, false}, Case{12.3f, 12.3f, false}, Case{12.3f, 11.0f, true}}) {
    SCOPED_TRACE(c.newTime);
    ASSERT_TRUE(LevelRecord::Write(5, {2.0f, c.storedTime, 7.0f}));
    PlayerPrefsX::SetInt("max-level", 20);
    GameObject* stamp = Win(5, c.newTime, 3);
    EXPECT_EQ(stamp->ActiveSelf(), c.record);
    const Vec3 expected = c.record ? Vec3{3.0f, c.newTime, 7.0f} : Vec3{2.0f, c.storedTime, 7.0f};
    EXPECT_EQ(LevelRecord::Read(5), expected) << "a new record keeps z";
    EXPECT_EQ(PlayerPrefsX::GetInt("max-level"), 20) << "never lowered";
    world.Destroy(stamp);
  }
}

TEST_F(WinScreenTest, ChapterOpensAtTheLastLevelOfOneAndIsNeverLowered) {
  Win(11, 30.0f, 1);
  EXPECT_EQ(PlayerPrefsX::GetInt("max-chapter", 1), 1);
  Win(12, 30.0f, 1);
  EXPECT_EQ(PlayerPrefsX::GetInt("max-chapter", 1), 2);
  Win(3, 30.0f, 1);
  EXPECT_EQ(PlayerPrefsX::GetInt("max-chapter", 1), 2);
  EXPECT_EQ(PlayerPrefsX::GetInt("max-level"), 12);
  Win(72, 30.0f, 1);
  EXPECT_EQ(PlayerPrefsX::GetInt("max-chapter", 1), 7);
}

TEST_F(WinScreenTest, NothingIsSavedAfterALoss) {
  GameObject* stamp = Win(5, 12.0f, 0);
  EXPECT_FALSE(stamp->ActiveSelf());
  EXPECT_FALSE(PlayerPrefsX::HasKey("max-level"));
  EXPECT_FALSE(PlayerPrefsX::HasKey("level-5"));
  EXPECT_FALSE(PlayerPrefsX::HasKey("max-chapter"));
}

TEST_F(WinScreenTest, TamperedRecordCountsAsNoRecord) {
  ASSERT_TRUE(LevelRecord::Write(5, {3.0f, 10.0f, 0.0f}));
  PlayerPrefsX::Store().SetString("level-5_encryption_check", "00000000000000000000000000000000");
  LogCapture log;
  EXPECT_EQ(PlayerPrefsX::GetVector3("level-5", LevelRecord::kNone), Vec3{}) << "what the store gives back";
  EXPECT_EQ(LevelRecord::Read(5), LevelRecord::kNone);
  EXPECT_TRUE(log.Contains("Corrupt preference file for level-5"));

  // Without the mend its time 0 would never be beaten and the level would keep it for ever.
  GameObject* stamp = Win(5, 40.0f, 1);
  EXPECT_TRUE(stamp->ActiveSelf());
  EXPECT_EQ(PlayerPrefsX::GetVector3("level-5", LevelRecord::kNone), (Vec3{1.0f, 40.0f, 0.0f}));
}

TEST_F(WinScreenTest, StarsPopInOneAfterAnother) {
  GameValue::GameStar = 3;
  Image* images[3];
  for (int value = 1; value <= 3; ++value) {
    GameObject* star = world.CreateGameObject("Star");
    images[value - 1] = star->AddComponent<Image>();
    StarWin* pop = star->AddComponent<StarWin>();
    pop->duration = 0.3f;
    pop->value = value;
  }
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(images[2]->gameObject()->LocalScale(), (Vec3{2, 2, 2}));
  auto visible = [&] {
    return std::vector<bool>{images[0]->color.a > 0, images[1]->color.a > 0, images[2]->color.a > 0};
  };
  Run(0.2);  // t ~ 0.22
  EXPECT_EQ(visible(), (std::vector<bool>{true, false, false}));
  Run(0.15);  // t ~ 0.37
  EXPECT_EQ(visible(), (std::vector<bool>{true, true, false}));
  Run(0.3);  // t ~ 0.67
  EXPECT_EQ(visible(), (std::vector<bool>{true, true, true}));

  GameObject* third = images[2]->gameObject();
  ASSERT_TRUE(Tween::IsTweening(third));
  third->SetActive(false);
  EXPECT_FALSE(Tween::IsTweening(third)) << "hiding a star cancels its tweens";
}

TEST_F(WinScreenTest, StarsTitleAndSoundFollowTheStarCount) {
  for (int stars = 1; stars <= 3; ++stars) {
    SCOPED_TRACE(stars);
    GameValue::GameStar = stars;
    GameObject* panel = world.CreateGameObject("Panel");
    GameObject* starNodes[3];
    for (int value = 1; value <= 3; ++value) {
      starNodes[value - 1] = world.CreateGameObject("Star", panel);
      starNodes[value - 1]->AddComponent<ResultStar>()->starValue = value;
    }
    GameObject* titleNode = world.CreateGameObject("Title", panel);
    titleNode->AddComponent<AudioSource>();
    LabelResult* result = titleNode->AddComponent<LabelResult>();
    for (int i = 0; i < 3; ++i) {
      result->title[i] = world.CreateGameObject("Title" + std::to_string(i + 1), panel);
      result->title[i]->SetActive(false);
      result->m_AudioResult[i] = "result" + std::to_string(i + 1);
    }
    world.RunFrame(1.0 / 60);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(starNodes[i]->ActiveSelf(), i < stars);
      EXPECT_EQ(result->title[i]->ActiveSelf(), i == stars - 1);
    }
    AudioSource* audio = titleNode->GetComponent<AudioSource>();
    EXPECT_EQ(audio->OneShotCount(), 1u);
    EXPECT_EQ(audio->LastClip(), "result" + std::to_string(stars));
    world.Destroy(panel);
  }
}

TEST_F(WinScreenTest, LevelAndMoneyLabels) {
  GameValue::LevelOrder = 7;
  DataManager::Instance()->playerData.Money = 1234;
  GameObject* level = world.CreateGameObject("Level");
  Text* levelText = level->AddComponent<Text>();
  level->AddComponent<LabelLevel>();
  GameObject* money = world.CreateGameObject("Money");
  CountMoney* count = money->AddComponent<CountMoney>();
  count->lbMoney = money->AddComponent<Text>();
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(levelText->text, "LEVEL 7");
  EXPECT_EQ(count->currentMoney, 1234);
  EXPECT_EQ(count->lbMoney->text, "1234");
}

TEST(TimeTextTest, SecondsModuloSixtyAndHundredths) {
  struct Case {
    float seconds;
    bool final;
    std::int64_t ms;
    int sec, hundredths;
  };
  const float inf = std::numeric_limits<float>::infinity();
  for (const Case c : {
           Case{12.345f, false, 12345, 12, 34},
           Case{12.345f, true, 12354, 12, 35},   // the final time adds 0.009 s
           Case{12.341f, true, 12350, 12, 35},
           Case{7.0f, true, 7009, 7, 0},
           Case{0.0f, true, 9, 0, 0},
           Case{59.999f, false, 59999, 59, 99},
           Case{75.5f, true, 75509, 15, 50},     // whole minutes are dropped
           Case{-3.0f, false, 0, 0, 0},
           Case{std::nanf(""), false, 0, 0, 0},
       }) {
    SCOPED_TRACE(c.seconds);
    const TimeText t = c.final ? TimeText::FromFinal(c.seconds) : TimeText::From(c.seconds);
    EXPECT_EQ(t.milliseconds, c.ms);
    EXPECT_EQ(t.seconds, c.sec);
    EXPECT_EQ(t.hundredths, c.hundredths);
  }
  EXPECT_GE(TimeText::From(inf).milliseconds, 0);
  EXPECT_EQ(TimeText::TwoDigits(0), "00");
  EXPECT_EQ(TimeText::TwoDigits(7), "07");
  EXPECT_EQ(TimeText::TwoDigits(35), "35");
}

class LabelTimeTest : public ScreenTest {
 protected:
  LabelTime* MakeLabel(float gameTime) {
    GameValue::GameTime = gameTime;
    GameObject* node = world.CreateGameObject("Time");
    LabelTime* label = node->AddComponent<LabelTime>();
    label->labelSec = world.CreateGameObject("Sec", node)->AddComponent<Text>();
    label->labelMillisec = world.CreateGameObject("Ms", node)->AddComponent<Text>();
    return label;
  }
  static std::string Shown(const LabelTime* label) {
    return label->labelSec->text + ":" + label->labelMillisec->text;
  }
};

TEST_F(LabelTimeTest, CountsUpForAboutASecondThenShowsTheFinalTime) {
  LabelTime* label = MakeLabel(12.345f);
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(label->tSpan.count(), 309) << "the first of 40 steps";
  Run(0.5);
  EXPECT_GT(label->tSpan.count(), 309);
  EXPECT_LT(label->tSpan.count(), 12345);
  Run(1.0);
  EXPECT_EQ(Shown(label), "12:35");
  EXPECT_EQ(label->tSpan.count(), 12354);
}

TEST_F(LabelTimeTest, ZeroTimeShowsZerosAtOnce) {
  LabelTime* label = MakeLabel(0.0f);
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(Shown(label), "00:00");
}
}  // namespace
