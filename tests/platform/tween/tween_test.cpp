// Tweens: easing curves, timing on the game clock, delays, loops, cancelling, and the restartable tweener.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/backend/headless_backend.h"
#include "platform/base/log.h"
#include "platform/core/resources.h"
#include "platform/tween/tween.h"
#include "platform/tween/tweener.h"
#include "platform/ui/ui_components.h"
#include "platform/core/world.h"

namespace {
// Drives the end-point and name checks below. A new curve is covered by them only once it is added
// here.
constexpr Ease kAllEases[] = {Ease::Linear,    Ease::InQuad, Ease::OutQuad, Ease::InOutQuad,
                              Ease::InSine,    Ease::OutSine, Ease::InOutSine, Ease::InBack,
                              Ease::OutBack, Ease::OutElastic, Ease::OutBounce};

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
  for (Ease e : kAllEases) {
    SCOPED_TRACE(std::string(EaseName(e)));
    EXPECT_EQ(EaseValue(e, 0.0f), 0.0f);
    EXPECT_EQ(EaseValue(e, 1.0f), 1.0f);
    EXPECT_EQ(EaseValue(e, -0.5f), 0.0f) << "progress is clamped";
    EXPECT_EQ(EaseValue(e, 1.5f), 1.0f);
    // NaN compares false with every number, so it can slip past an ordinary range check; it has to
    // count as no progress.
    EXPECT_EQ(EaseValue(e, std::nanf("")), 0.0f);
    Ease parsed = Ease::Linear;
    EXPECT_TRUE(ParseEase(EaseName(e), parsed));
    EXPECT_EQ(parsed, e);
  }
  // Starts from a value other than the first enumerator, so a failed parse that reset its output
  // would be noticed.
  Ease untouched = Ease::OutBack;
  EXPECT_FALSE(ParseEase("easeOutElastic", untouched));
  EXPECT_EQ(untouched, Ease::OutBack);
}

TEST(EaseTest, KnownMidpoints) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // Most values can be worked out by hand: InOutQuad at 0.25 is 2 * 0.25^2 = 0.125, and at 0.75 it
  // is 1 - 2 * 0.25^2 = 0.875. InBack mirrors OutBack, so their values at 0.5 add up to 1.
  const Case cases[] = {
      {Ease::Linear, 0.5f, 0.5f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.5f, 0.5f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
      {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
      {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::InOutSine, 0.25f, (1.0f - std::sqrt(0.5f)) / 2.0f},
      {Ease::OutBack, 0.5f, 1.0876975f},    // overshoots past the target
      {Ease::InBack, 0.5f, -0.0876975f},    // pulls back before leaving
      {Ease::OutElastic, 0.5f, 1.015625f},  // 1 + 2^-5 * sin(150 degrees)
      {Ease::OutBounce, 0.5f, 0.765625f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(EaseName(c.ease)) + " at " + std::to_string(c.t));
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f);
  }
  // The elastic curve swings about its target before settling.
  float highest = 0.0f, lowest = 2.0f;
  // The scan skips the first climb from 0. At 0.10 the curve is already 1 + 2^-1 * sin(30 degrees)
  // = 1.25, so a value below 1 after that is a real swing back.
  for (int i = 10; i < 100; ++i) {
    highest = std::max(highest, EaseValue(Ease::OutElastic, i / 100.0f));
    lowest = std::min(lowest, EaseValue(Ease::OutElastic, i / 100.0f));
  }
  EXPECT_GT(highest, 1.3f);
  EXPECT_LT(lowest, 1.0f);
}

class TweenTest : public ::testing::Test {
 protected:
  // Steps the world by a fixed time, so the tests can count frames instead of waiting for a real
  // clock.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.RunFrame(HeadlessBackend::kFrameSeconds);
  }
  World world;
  // Must stay below world: members are initialised in declaration order, and this one calls into
  // it.
  GameObject* node = world.CreateGameObject("node");
};

TEST_F(TweenTest, ValueTweenRunsOnTheGameClockAndCompletesOnce) {
  std::vector<float> seen;
  int completed = 0;
  TweenHandle h = Tween::Value(node, 0.0f, 10.0f, 1.0f, [&](float v) { seen.push_back(v); })
                      .OnComplete([&] { ++completed; });
  EXPECT_TRUE(h.IsActive());
  EXPECT_TRUE(Tween::IsTweening(node));
  Frames(30);
  ASSERT_FALSE(seen.empty());
  EXPECT_NEAR(seen.back(), 5.0f, 1e-4f);
  EXPECT_EQ(completed, 0);
  // 59 frames are 59/60 of the way, about 9.83, so the tween must not have rounded itself to the
  // end yet.
  Frames(29);
  EXPECT_LT(seen.back(), 10.0f);
  Frames(1);  // 60 frames of 1/60 s: one second
  EXPECT_EQ(seen.back(), 10.0f) << "the end lands exactly on the target";
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(h.IsActive());
  // seen and completed are captured by reference, so a late call after the end would change these
  // counts.
  const size_t count = seen.size();
  Frames(10);
  EXPECT_EQ(seen.size(), count) << "a finished tween calls nothing more";
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(Tween::Count(), 0);
}

TEST_F(TweenTest, ScaleAndPositionTweensEaseTowardTheirTargets) {
  node->SetLocalScale({1, 1, 1});
  node->SetLocalPosition({4, -680, 0});
  Tween::Scale(node, {2, 2, 2}, 1.0f).SetEase(Ease::OutElastic);
  Tween::MoveLocalY(node, 27.0f, 1.0f);
  Frames(30);
  // OutElastic is 1.015625 at half time, and the scale runs from 1 to 2, so it stands at 1 +
  // 1.015625, already past the target.
  EXPECT_NEAR(node->LocalScale().x, 2.015625f, 1e-4f);
  EXPECT_NEAR(node->LocalPosition().y, (-680.0f + 27.0f) / 2.0f, 1e-3f);
  EXPECT_EQ(node->LocalPosition().x, 4.0f) << "a y tween leaves x alone";
  Frames(30);
  EXPECT_EQ(node->LocalScale(), Vec3(2, 2, 2));
  EXPECT_EQ(node->LocalPosition(), Vec3(4, 27, 0));

  Tween::MoveLocal(node, {0, 0, 0}, 0.5f).SetEase(Ease::InQuad);
  Frames(15);
  // 15 of 30 frames is half the time, which InQuad turns into a quarter of the way: 4 - 1 = 3.
  EXPECT_NEAR(node->LocalPosition().x, 4.0f - 4.0f * 0.25f, 1e-4f);
  Frames(15);
  EXPECT_EQ(node->LocalPosition(), Vec3(0, 0, 0));
}

TEST_F(TweenTest, DelayedTweenWaitsThenStartsFromTheValueItFindsThen) {
  std::vector<float> seen;
  Tween::Value(node, 0.0f, 1.0f, 0.5f, [&](float v) { seen.push_back(v); }).SetDelay(0.5f);
  node->SetLocalScale({2, 2, 2});
  Tween::Scale(node, {1, 1, 1}, 0.5f).SetDelay(0.5f);
  Frames(29);
  EXPECT_TRUE(seen.empty()) << "nothing is called during the delay";
  // A start value taken at creation would be 2 and give 1.5 half way. Taken when the delay ends it
  // is 3, which gives the 2.0 checked below.
  node->SetLocalScale({3, 3, 3});  // changed before the delay ends: the tween starts from here
  Frames(1);
  EXPECT_EQ(node->LocalScale(), Vec3(3, 3, 3));
  Frames(15);
  EXPECT_NEAR(seen.back(), 0.5f, 1e-4f);
  EXPECT_NEAR(node->LocalScale().x, 2.0f, 1e-4f);
  Frames(15);
  EXPECT_EQ(seen.back(), 1.0f);
  EXPECT_EQ(node->LocalScale(), Vec3(1, 1, 1));
  EXPECT_EQ(Tween::Count(), 0);
}

TEST_F(TweenTest, StaggeredDelaysStartOneAfterAnother) {
  // Three stars, 0.3 s apart: each begins exactly at its own delay.
  std::vector<int> startFrame(3, -1);
  int frame = 0;
  // i is captured by value because the callbacks run after this loop has ended; frame and
  // startFrame are captured by reference so that they stay current.
  for (int i = 0; i < 3; ++i)
    Tween::Value(node, 0.0f, 1.0f, 0.3f, [&, i](float) {
      if (startFrame[i] < 0) startFrame[i] = frame;
    }).SetDelay(0.3f * i);
  // The loop counts with the captured variable itself, so a callback fired inside Frames(1)
  // records the number of that frame.
  for (frame = 1; frame <= 60; ++frame) Frames(1);
  // At 60 frames a second, delays of 0.3 s and 0.6 s end in frames 18 and 36. With no delay the
  // first call comes in frame 1.
  EXPECT_EQ(startFrame, (std::vector<int>{1, 18, 36}));
}

TEST_F(TweenTest, PingPongSwingsForEverAfterItsDelay) {
  node->SetLocalScale({1, 1, 1});
  int completed = 0;
  TweenHandle pulse = Tween::Scale(node, {1.2f, 1.2f, 1.2f}, 0.7f)
                          .SetDelay(2.0f)
                          .SetPingPong()
                          .OnComplete([&] { ++completed; });
  Frames(120);
  EXPECT_EQ(node->LocalScale().x, 1.0f) << "still waiting: the pulse begins at 2 s";
  struct Sample {
    int frames;
    float scale;
  };
  // After the delay: 0.35 s half way up, 0.7 s at the top, 1.05 s half way down, 1.4 s back at rest.
  const Sample samples[] = {{21, 1.1f}, {21, 1.2f}, {21, 1.1f}, {21, 1.0f}, {21, 1.1f}};
  for (const Sample& s : samples) {
    Frames(s.frames);
    EXPECT_NEAR(node->LocalScale().x, s.scale, 1e-4f);
  }
  Frames(600);
  EXPECT_TRUE(pulse.IsActive());
  EXPECT_EQ(completed, 0) << "an endless loop never completes";
  const float x = node->LocalScale().x;
  EXPECT_GE(x, 1.0f);
  EXPECT_LE(x, 1.2f);
}

TEST_F(TweenTest, RestartLoopJumpsBackToTheStart) {
  std::vector<float> seen;
  Tween::Value(node, 0.0f, 1.0f, 0.5f, [&](float v) { seen.push_back(v); }).SetLoop(TweenLoop::Restart);
  // A leg is 30 frames, so 45 frames end 15 frames into the second one, at 15/30 = 0.5. Without
  // the loop the value would have stayed at 1.
  Frames(45);  // 1.5 legs
  EXPECT_NEAR(seen.back(), 0.5f, 1e-4f);
}

TEST_F(TweenTest, CancelStopsTheTweensOfOneObjectWithoutCompleting) {
  GameObject* other = world.CreateGameObject("other");
  int updates = 0, completions = 0, otherUpdates = 0;
  Tween::Value(node, 0, 1, 1, [&](float) { ++updates; }).OnComplete([&] { ++completions; });
  Tween::Scale(node, {2, 2, 2}, 1).OnComplete([&] { ++completions; });
  Tween::Value(other, 0, 1, 1, [&](float) { ++otherUpdates; });
  Frames(10);
  const Vec3 scale = node->LocalScale();
  // The result is the number of tweens stopped: the value tween and the scale tween of this node,
  // not the one on other.
  EXPECT_EQ(Tween::Cancel(node), 2);
  EXPECT_FALSE(Tween::IsTweening(node));
  EXPECT_TRUE(Tween::IsTweening(other));
  const int before = updates;
  Frames(60);
  EXPECT_EQ(updates, before);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(node->LocalScale(), scale) << "a cancelled tween stays where it stood";
  // 70 frames have run in all, but a tween of one second ends after 60 calls.
  EXPECT_EQ(otherUpdates, 60);
}

TEST_F(TweenTest, CancelAllStopsEveryTweenEvenFromInsideACallback) {
  int a = 0, b = 0, completions = 0;
  // The callback cancels while the tweens are being stepped, its own among them, so the stepping
  // must cope with tweens that end under it. A value tween may have no object, as here.
  Tween::Value(nullptr, 0, 1, 1, [&](float) {
    if (++a == 5) Tween::CancelAll();  // a click handler that cancels everything
  }).OnComplete([&] { ++completions; });
  Tween::Value(node, 0, 1, 1, [&](float) { ++b; }).OnComplete([&] { ++completions; });
  Frames(30);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 4) << "the tween made second is stepped second and was cancelled in the fifth frame";
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(Tween::Count(), 0);
  EXPECT_EQ(Tween::CancelAll(), 0);
}

TEST_F(TweenTest, CompletionMayStartTheNextTween) {
  node->SetLocalScale({1, 1, 1});
  Tween::Scale(node, {2, 2, 2}, 0.5f).OnComplete([&] { Tween::Scale(node, {1, 1, 1}, 0.5f); });
  Frames(30);
  // Exactly 2 means that the tween started by the completion did not move in the same frame; one
  // step of it would already show about 1.97.
  EXPECT_EQ(node->LocalScale(), Vec3(2, 2, 2));
  EXPECT_TRUE(Tween::IsTweening(node));
  Frames(30);
  EXPECT_EQ(node->LocalScale(), Vec3(1, 1, 1));
}

TEST_F(TweenTest, TimeScaleZeroFreezesTweensAndSlowTimeSlowsThem) {
  float value = -1.0f;
  Tween::Value(node, 0, 1, 1, [&](float v) { value = v; });
  Frames(30);
  EXPECT_NEAR(value, 0.5f, 1e-4f);
  Time::SetTimeScale(0.0f);
  Frames(200);
  EXPECT_NEAR(value, 0.5f, 1e-4f) << "paused";
  // A tween made while paused does not move either, not even past its delay.
  float paused = -1.0f;
  // -1 lies outside the tween's range of 0 to 1, so it stays only if the callback is never called,
  // not even with the start value.
  Tween::Value(node, 0, 1, 0.1f, [&](float v) { paused = v; });
  Frames(30);
  EXPECT_EQ(paused, -1.0f);
  Time::SetTimeScale(0.5f);
  Frames(30);
  // Half speed turns 30 frames into 0.25 s of game time: 0.5 + 0.25 = 0.75. The last 15 frames at
  // full speed add the remaining quarter.
  EXPECT_NEAR(value, 0.75f, 1e-4f);
  Time::SetTimeScale(1.0f);
  Frames(15);
  EXPECT_EQ(value, 1.0f);
  EXPECT_EQ(paused, 1.0f);
}

TEST_F(TweenTest, TweensEndWithTheirObjectAndUnownedOnesOutliveScenes) {
  world.RegisterScene("A", [](World& w) { w.CreateGameObject("a"); });
  world.RegisterScene("B", [](World& w) { w.CreateGameObject("b"); });
  world.LoadSceneNow("A");
  GameObject* stamp = world.Find("a");
  ASSERT_NE(stamp, nullptr);
  int owned = 0, unowned = 0;
  Tween::Value(stamp, 0, 1, 1, [&](float) { ++owned; });
  Tween::Value(nullptr, 0, 1, 1, [&](float) { ++unowned; });
  Frames(5);
  // Loading B destroys the objects of scene A, so stamp must not be used from here on. Its tween
  // ends with it, while the one without an object runs on to its tenth call.
  world.LoadSceneNow("B");
  Frames(5);
  EXPECT_EQ(owned, 5) << "its object is gone: no calls into a destroyed scene";
  EXPECT_EQ(unowned, 10);
  EXPECT_EQ(Tween::Count(), 1);
}

// Tweens, timers and routines started together at the same moment agree on when a second is over.
class ClockProbe : public Component {
 public:
  // Counts the Update calls and serves as a common clock: each of the three callbacks copies it
  // when it fires.
  int frame = 0;
  int tweenDone = 0, timerDone = 0, routineDone = 0;
  // All three waits begin in the same Start call, so a difference between the recorded frames can
  // come only from how each one measures its second.
  void Start() override {
    Tween::Value(gameObject(), 0, 1, 1, [](float) {}).OnComplete([this] { tweenDone = frame; });
    Invoke(1.0f, [this] { timerDone = frame; });
    StartRoutine(Wait());
  }
  void Update() override { ++frame; }
  Routine Wait() {
    co_await WaitForSeconds{1.0f};
    routineDone = frame;
  }
};

TEST_F(TweenTest, TweenMadeInStartEndsWithATimerAndARoutineOfTheSameLength) {
  auto* probe = node->AddComponent<ClockProbe>();
  Frames(70);
  // Equal values of 61 mean that all three fired after the 61st Update and before the 62nd.
  EXPECT_EQ(probe->timerDone, 61);
  EXPECT_EQ(probe->routineDone, 61);
  EXPECT_EQ(probe->tweenDone, 61);
}

// ---------------------------------------------------------------- tweener

TEST_F(TweenTest, TweenerRestartsFromItsBeginningAndPlaysForward) {
  auto* pop = node->AddComponent<Tweener>();
  pop->from = {1, 1, 1};
  pop->to = {1.5f, 1.5f, 1.5f};
  pop->duration = 0.5f;
  Frames(2);
  EXPECT_FALSE(pop->IsPlaying()) << "it waits for its first restart";
  EXPECT_EQ(node->LocalScale(), Vec3(1, 1, 1));

  // Restart applies the start value at once, without waiting for a frame; progress begins with the
  // next frames.
  pop->Restart();
  EXPECT_EQ(node->LocalScale(), Vec3(1, 1, 1));
  EXPECT_TRUE(pop->IsPlaying());
  Frames(15);
  EXPECT_NEAR(pop->Progress(), 0.5f, 1e-4f);
  EXPECT_NEAR(node->LocalScale().x, 1.25f, 1e-4f);

  pop->Restart();  // a bounce in the middle: back to the start, a whole play again
  EXPECT_EQ(node->LocalScale(), Vec3(1, 1, 1));
  // The full 30 frames are needed again. Had the second Restart kept the earlier progress, play
  // would have ended after 15.
  Frames(29);
  EXPECT_TRUE(pop->IsPlaying());
  Frames(1);
  EXPECT_FALSE(pop->IsPlaying());
  EXPECT_EQ(node->LocalScale(), Vec3(1.5f, 1.5f, 1.5f));
  EXPECT_EQ(pop->Progress(), 1.0f);

  // PlayForward goes on from the current progress, which is 1 here. To play again, the progress
  // must first go back, by Restart or ResetToBeginning.
  pop->PlayForward();  // already at its end: nothing to play
  EXPECT_FALSE(pop->IsPlaying());
  pop->ResetToBeginning();
  EXPECT_EQ(node->LocalScale(), Vec3(1, 1, 1));
  Frames(10);
  EXPECT_EQ(node->LocalScale(), Vec3(1, 1, 1)) << "reset alone does not play";
}

TEST_F(TweenTest, TweenerResumesForwardFromWhereItStopped) {
  auto* slide = node->AddComponent<Tweener>();
  slide->kind = TweenerKind::Position;
  slide->from = {0, 0, 0};
  slide->to = {100, 0, 0};
  slide->duration = 1.0f;
  slide->Restart();
  Frames(15);
  // Stop keeps the progress at 15/60 and leaves the object where it is, which is what lets
  // PlayForward go on from x = 25 and not from 0.
  slide->Stop();
  EXPECT_NEAR(slide->Progress(), 0.25f, 1e-4f);
  Frames(10);
  EXPECT_NEAR(node->LocalPosition().x, 25.0f, 1e-3f);
  slide->PlayForward();
  Frames(44);
  EXPECT_LT(node->LocalPosition().x, 100.0f);
  Frames(1);  // the remaining three quarters take three quarters of the duration
  EXPECT_EQ(node->LocalPosition(), Vec3(100, 0, 0));
}

TEST_F(TweenTest, TweenerIsCancelledWithItsObjectsTweensAndOutlivedSafely) {
  auto* pop = node->AddComponent<Tweener>();
  pop->to = {2, 2, 2};
  pop->Restart();
  Frames(5);
  // The tweener plays through a tween that belongs to its object, so cancelling by object finds it
  // and IsPlaying turns false.
  EXPECT_EQ(Tween::Cancel(node), 1);
  EXPECT_FALSE(pop->IsPlaying());
  // Started again so that the component is removed while its tween is live. pop dangles after the
  // removal.
  pop->Restart();
  node->RemoveComponent<Tweener>();
  Frames(10);  // its tween must not call into the destroyed component
  EXPECT_EQ(Tween::Count(), 0);
}

TEST_F(TweenTest, TweenerComesFromATemplate) {
  // Done before Instantiate, which has to turn the type name "Tweener" in the template into a
  // component.
  RegisterUiComponents();
  const char* json = R"({"name": "bounceLabel", "components": [{"type": "Tweener", "fields": {
      "kind": "scale", "from": [1, 1, 1], "to": [1.4, 1.4, 1], "duration": 0.25,
      "ease": "outBack", "loop": "none", "playOnStart": true}}]})";
  Template tmpl{"Prefabs/test/bounce", std::make_shared<nlohmann::json>(nlohmann::json::parse(json))};
  GameObject* label = Instantiate(tmpl, {0, 0, 0});
  ASSERT_NE(label, nullptr);
  auto* pop = label->GetComponent<Tweener>();
  ASSERT_NE(pop, nullptr);
  EXPECT_EQ(pop->ease, Ease::OutBack);
  EXPECT_EQ(pop->to, Vec3(1.4f, 1.4f, 1));
  Frames(1);
  EXPECT_TRUE(pop->IsPlaying()) << "playOnStart";
  // 0.25 s are 15 frames. OutBack overshoots on the way, yet the last step lands exactly on the
  // target.
  Frames(15);
  EXPECT_EQ(label->LocalScale(), Vec3(1.4f, 1.4f, 1));

  // Each entry has one unknown word in a field that takes a fixed set of names. That fails the
  // whole template: no object, and one error, instead of a fallback to a default.
  for (const char* bad : {R"({"ease": "bouncy"})", R"({"loop": "forever"})", R"({"kind": "colour"})"}) {
    SCOPED_TRACE(bad);
    LogCapture log;
    const std::string text =
        std::string(R"({"name": "bad", "components": [{"type": "Tweener", "fields": )") + bad + "}]}";
    Template broken{"Prefabs/test/bad", std::make_shared<nlohmann::json>(nlohmann::json::parse(text))};
    EXPECT_EQ(Instantiate(broken, {0, 0, 0}), nullptr);
    EXPECT_EQ(log.ErrorCount(), 1);
  }
}

TEST_F(TweenTest, ObjectTweenWithoutAnObjectIsRefusedWithOneLine) {
  LogCapture log;
  // Unlike Value, which may run without an object, Scale needs one. The refusal still returns a
  // handle, so a chained SetEase must do nothing on it and add no second error.
  TweenHandle h = Tween::Scale(nullptr, {1, 1, 1}, 1.0f).SetEase(Ease::OutBack);
  EXPECT_FALSE(h.IsActive());
  EXPECT_EQ(log.ErrorCount(), 1);
  Frames(2);
  EXPECT_EQ(Tween::Count(), 0);
}
}  // namespace
