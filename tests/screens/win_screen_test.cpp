// The win screen: the record stamp, the star row, the title, the level, the time count-up and the
// money. (The win's saves are WinSave's, tested with the store.)
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/audio/audio_source.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/tween/tween.h"
#include "screens/count_money.h"
#include "screens/label_level.h"
#include "screens/label_result.h"
#include "screens/label_time.h"
#include "screens/level_record.h"
#include "screens/new_record_stamp.h"
#include "screens/result_star.h"
#include "screens/star_win.h"
#include "round/time_text.h"
#include "screen_test_support.h"
#include "storage/data_manager.h"

namespace {
using screen_test::ScreenTest;

// Checks the win-screen components by what they put on their objects. A test first writes the
// session values in GameValue::Current() (star count, time, level, record flag), then builds
// objects with the components, and only then runs a frame, since that frame is when the components
// start and read those values. Animated parts are sampled at chosen moments by running more 1/60 s
// frames. The time conversion is plain arithmetic, so it is tested without a world.
class WinScreenTest : public ScreenTest {
 protected:
  /// Shows a stamp for a win of `level` in `seconds` with `stars`, and lets it start.
  GameObject* Win(std::int32_t level, float seconds, std::int32_t stars) {
    // The session is filled in before the stamp exists, so the single frame below already starts
    // it with this win's values.
    GameValue::Current().LevelOrder = level;
    GameValue::Current().GameTime = seconds;
    GameValue::Current().GameStar = stars;
    GameObject* stamp = world.CreateGameObject("Stamp");
    stamp->AddComponent<Image>();
    stamp->AddComponent<NewRecordStamp>();
    world.RunFrame(1.0 / 60);
    return stamp;
  }
};

// The first case meets all the conditions, and each later case breaks exactly one of them: the
// record flag, a star count above zero, or not being a replay. A hidden stamp is therefore traced
// to that one condition.
TEST_F(WinScreenTest, TheStampPopsForTheNewRecordTheSaveAnsweredAndWritesNothing) {
  struct Case {
    const char* what;
    bool newRecord;
    std::int32_t stars;
    bool replaying;
    bool shown;
  };
  const Case cases[] = {{"a new record", true, 3, false, true},
                        {"no new record", false, 3, false, false},
                        {"a loss", true, 0, false, false},
                        {"a replay", true, 3, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameValue::Current().NewRecord = c.newRecord;
    GameValue::Current().replayData = std::make_shared<ReplayData>();
    GameValue::Current().replayData->isReplaying = c.replaying;
    GameObject* stamp = Win(5, 12.3f, c.stars);
    EXPECT_EQ(stamp->ActiveSelf(), c.shown);
    if (c.shown) {
      Image* image = stamp->GetComponent<Image>();
      // One frame after its start the stamp must still be large and nearly transparent. The 0.6 s
      // that follow are enough for scale and alpha to settle at exactly 1.
      EXPECT_GT(stamp->LocalScale().x, 1.5f) << "it starts at three times its size";
      EXPECT_LT(image->color.a, 0.2f);
      Run(0.6);
      EXPECT_EQ(stamp->LocalScale(), Vec3::One());
      EXPECT_FLOAT_EQ(image->color.a, 1.0f);
      EXPECT_FLOAT_EQ(image->color.r, 1.0f) << "only the alpha changes";
    }
    // Checked in the shown case as well as the hidden ones, so popping the stamp must not store
    // progress either.
    EXPECT_FALSE(PlayerPrefsX::HasKey("max-level")) << "the win's save is the only writer";
    EXPECT_FALSE(PlayerPrefsX::HasKey("level-5"));
    world.Destroy(stamp);
  }
  GameValue::Current().replayData.reset();
  GameValue::Current().NewRecord = false;
}

// The sample times fall in successive 0.3 s slots. One frame plus 12 is 13/60 = 0.22 s, 9 more
// make 22/60 = 0.37 s, and 18 more make 40/60 = 0.67 s, so one further star has begun to show at
// each check.
TEST_F(WinScreenTest, StarsPopInOneAfterAnother) {
  GameValue::Current().GameStar = 3;
  Image* images[3];
  for (int value = 1; value <= 3; ++value) {
    GameObject* star = world.CreateGameObject("Star");
    images[value - 1] = star->AddComponent<Image>();
    StarWin* pop = star->AddComponent<StarWin>();
    pop->duration = 0.3f;
    pop->value = value;
  }
  world.RunFrame(1.0 / 60);
  // The last star already has its enlarged starting scale while it waits its turn; only its zero
  // alpha keeps it unseen.
  EXPECT_EQ(images[2]->gameObject()->LocalScale(), (Vec3{2, 2, 2}));
  // A star counts as visible from the first trace of alpha, so one that is still fading in is
  // included.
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
  // At 0.67 s the third star is still in its pop. Without this guard the check after
  // SetActive(false) could pass merely because the tween had ended by itself.
  ASSERT_TRUE(Tween::IsTweening(third));
  third->SetActive(false);
  EXPECT_FALSE(Tween::IsTweening(third)) << "hiding a star cancels its tweens";
}

// With 2 stars, for example, star nodes 1 and 2 stay active, only the second title is shown and
// the clip played is "result2".
TEST_F(WinScreenTest, StarsTitleAndSoundFollowTheStarCount) {
  for (int stars = 1; stars <= 3; ++stars) {
    SCOPED_TRACE(stars);
    GameValue::Current().GameStar = stars;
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
      // The titles start hidden, so one that is active after the frame was switched on by the
      // label.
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

// A single frame has to be enough: the money label shows the full balance at once, with no
// intermediate amount.
TEST_F(WinScreenTest, LevelAndMoneyLabels) {
  GameValue::Current().LevelOrder = 7;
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

// Milliseconds are cut down to hundredths, not rounded, so 12345 ms gives 34. The final form adds
// 9 ms before the cut, which lifts a started hundredth to the next: 12341 + 9 = 12350 gives 35,
// while 7000 + 9 = 7009 still gives 0. Negative and NaN times become zero.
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
           Case{75.5f, true, 75509, 15, 50},     // the seconds of the minute; minutes apart
           Case{-3.0f, false, 0, 0, 0},
           Case{std::nanf(""), false, 0, 0, 0},
       }) {
    SCOPED_TRACE(c.seconds);
    const TimeText t = c.final ? TimeText::FromFinal(c.seconds) : TimeText::From(c.seconds);
    EXPECT_EQ(t.milliseconds, c.ms);
    EXPECT_EQ(t.seconds, c.sec);
    EXPECT_EQ(t.hundredths, c.hundredths);
  }
  // Infinity has no exact expected value; it only must not turn into a negative count.
  EXPECT_GE(TimeText::From(inf).milliseconds, 0);
  // The one text every screen shows: minutes kept, a unit under a minute.
  struct Shown {
    float seconds;
    const char* text;
  };
  // The added 9 ms can carry into the minute: 59995 + 9 = 60004 ms reads 1:00.00. Minutes do not
  // roll over into hours, so 3600 s reads 60:00.00.
  for (const Shown c : {Shown{0.26f, "0.26 s"}, Shown{12.345f, "12.35 s"}, Shown{59.99f, "59.99 s"},
                        Shown{59.995f, "1:00.00"}, Shown{61.62f, "1:01.62"}, Shown{71.1f, "1:11.10"},
                        Shown{3599.99f, "59:59.99"}, Shown{3600.0f, "60:00.00"}})
    EXPECT_EQ(TimeText::Final(c.seconds), c.text) << c.seconds;
  EXPECT_EQ(TimeText::TwoDigits(0), "00");
  EXPECT_EQ(TimeText::TwoDigits(7), "07");
  EXPECT_EQ(TimeText::TwoDigits(35), "35");
}

class LabelTimeTest : public ScreenTest {
 protected:
  // Sets the time before the label is created and runs no frame, so the test itself decides when
  // the count begins.
  LabelTime* MakeLabel(float gameTime) {
    GameValue::Current().GameTime = gameTime;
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

// The count runs towards the final form of the time, 12345 + 9 = 12354 ms. A fortieth of that is
// 308.85, hence 309 after the first frame.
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

// The final form of zero is 9 ms, which is still 0 hundredths. The seconds are not padded, but the
// hundredths keep two digits.
TEST_F(LabelTimeTest, ZeroTimeShowsZerosAtOnce) {
  LabelTime* label = MakeLabel(0.0f);
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(Shown(label), "0:00");
}
}  // namespace
