// The ball against solids that meet: rows of bricks, a bar against a border, the corner of a U, a closed
// box, two rotated pieces touching at a point, a pocket beside a border and a thin bar, each shot at full speed in many directions.
// Whatever the solids, the ball never ends a step overlapping one, its centre never crosses one, and a
// flat seam bounces like a flat face.
#include "playfield/ball_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "playfield/ball_scene.h"
#include "playfield/brick.h"

using balltest::BallScene;

namespace {

constexpr float kR = 0.25f;
constexpr float kFullSpeed = 15.0f;  // the input's cap: 0.3 world units a step
constexpr float kPi = 3.14159265f;

struct Solid {
  Vec2 at;
  Vec2 size;
  float degrees = 0.0f;
};

std::vector<Vec2> Corners(const Solid& s) {
  const float c = std::cos(s.degrees * kPi / 180.0f), n = std::sin(s.degrees * kPi / 180.0f);
  const Vec2 h = s.size * 0.5f;
  std::vector<Vec2> out;
  for (const Vec2 l : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}})
    out.push_back({s.at.x + l.x * c - l.y * n, s.at.y + l.x * n + l.y * c});
  return out;
}

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

bool Inside(const std::vector<Vec2>& poly, Vec2 p) {
  for (std::size_t i = 0; i < poly.size(); ++i)
    if (Cross(poly[(i + 1) % poly.size()] - poly[i], p - poly[i]) < 0.0f) return false;
  return true;
}

float Distance(const std::vector<Vec2>& poly, Vec2 p) {
  if (Inside(poly, p)) return 0.0f;
  float best = 1e9f;
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const Vec2 a = poly[i], ab = poly[(i + 1) % poly.size()] - a;
    const float t = std::fmax(0.0f, std::fmin(1.0f, Vec2::Dot(p - a, ab) / ab.SqrLength()));
    best = std::fmin(best, Vec2::Distance(p, a + ab * t));
  }
  return best;
}

// Does the segment a-b meet the convex polygon?
bool Crosses(const std::vector<Vec2>& poly, Vec2 a, Vec2 b) {
  if (Inside(poly, a) || Inside(poly, b)) return true;
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const Vec2 c = poly[i], d = poly[(i + 1) % poly.size()];
    const float d1 = Cross(b - a, c - a), d2 = Cross(b - a, d - a), d3 = Cross(d - c, a - c), d4 = Cross(d - c, b - c);
    if (((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0))) return true;
  }
  return false;
}

struct Fixture {
  const char* name;
  std::vector<Solid> solids;
  Vec2 ball;
  std::function<bool(Vec2)> forbidden;  // where the centre can never get to without passing a solid
  bool flat = false;                    // the solids' lower faces make one flat face at y = 2
  bool pocket = false;                  // no channel the ball fits in: no rattle of bounces
};

std::vector<Fixture> Fixtures() {
  std::vector<Fixture> out;
  {  // a row of bricks edge to edge from border to border
    Fixture f{"brick row", {}, {0.0f, -2.0f}, [](Vec2 p) { return p.y > 2.25f; }, true};
    for (int i = 0; i < 6; ++i) f.solids.push_back({{-2.8125f + 0.46875f + 0.9375f * i, 2.25f}, {0.9375f, 0.5f}});
    out.push_back(f);
  }
  // A bar reaching the right border, and a box against the top border beside it.
  out.push_back({"bar against a wall", {{{2.1f, 2.0f}, {1.425f, 0.2f}}, {{1.8f, 4.6f}, {0.6f, 0.8f}}}, {1.0f, -2.0f}, nullptr});
  // A U open downward, entered at its corners.
  out.push_back({"U at its corner",
                 {{{0.0f, 2.0f}, {2.4f, 0.2f}}, {{-1.1f, 1.1f}, {0.2f, 1.6f}}, {{1.1f, 1.1f}, {0.2f, 1.6f}}},
                 {0.0f, -2.5f}, nullptr});
  // Four bars closing a box with a crystal's room inside.
  out.push_back({"closed box",
                 {{{0.0f, 2.9f}, {1.8f, 0.2f}}, {{0.0f, 1.1f}, {1.8f, 0.2f}}, {{-0.8f, 2.0f}, {0.2f, 1.6f}},
                  {{0.8f, 2.0f}, {0.2f, 1.6f}}},
                 {0.3f, -2.0f}, [](Vec2 p) { return std::fabs(p.x) < 0.7f && p.y > 1.2f && p.y < 2.8f; }});
  // Two squares turned 45 degrees, tip to tip.
  const float tip = 0.5f * std::sqrt(2.0f);
  out.push_back({"rotated tips", {{{-tip, 1.5f}, {1, 1}, 45.0f}, {{tip, 1.5f}, {1, 1}, 45.0f}}, {0.1f, -2.0f}, nullptr});
  // A block leaving a gap narrower than the ball beside the right border: a pocket below the gap.
  out.push_back({"pocket by a wall", {{{1.875f, -0.78125f}, {1, 1}}}, {1.0f, -3.9f}, nullptr, false, true});
  // A bar a hundredth of a unit thick from border to border.
  out.push_back({"thin bar", {{{0.0f, 1.0f}, {5.625f, 0.01f}}}, {0.0f, -2.0f}, [](Vec2 p) { return p.y > 1.005f; }});
  return out;
}

TEST(BallContacts, SeamsHoldAtFullSpeedInEveryDirection) {
  for (const Fixture& f : Fixtures()) {
    std::vector<std::vector<Vec2>> polys;
    for (const Solid& s : f.solids) polys.push_back(Corners(s));
    int failures = 0, flatChecked = 0;
    constexpr int kDirections = 240;
    for (int k = 0; k < kDirections && failures < 3; ++k) {
      const float a = (static_cast<float>(k) + 0.37f) * 2.0f * kPi / kDirections;
      BallScene s(f.ball, 1000, 1);
      for (const Solid& solid : f.solids) s.AddBox("solid", solid.at, solid.size)->SetRotation(solid.degrees);
      s.Launch({std::cos(a), std::sin(a)}, kFullSpeed);
      bool firstTouch = true;
      int recent[3] = {0, 0, 0};
      Vec2 last = f.ball;
      for (int step = 0; step < 120 && failures < 3; ++step) {
        const Vec2 before = s.ball->velocity;
        const int budget = GameValue::Current().BounceRemain;
        s.Step();
        const Vec2 p = s.body->Position();
        const int charged = budget - GameValue::Current().BounceRemain;
        const std::string at = std::string(f.name) + ", direction " + std::to_string(k) + ", step " + std::to_string(step);
        for (std::size_t i = 0; i < polys.size(); ++i) {
          if (Crosses(polys[i], last, p)) {
            ADD_FAILURE() << at << ": the centre went into solid " << i << " at (" << p.x << ", " << p.y << ")";
            ++failures;
          }
          if (Distance(polys[i], p) < kR) {
            ADD_FAILURE() << at << ": ends the step overlapping solid " << i << " at (" << p.x << ", " << p.y << ")";
            ++failures;
          }
        }
        if (f.forbidden && f.forbidden(p)) {
          ADD_FAILURE() << at << ": passed through to (" << p.x << ", " << p.y << ")";
          ++failures;
        }
        if (charged > 2) {
          ADD_FAILURE() << at << ": " << charged << " bounces in one step";
          ++failures;
        }
        // Pressed into the pocket, one visible touch is one bounce: never three in three steps.
        recent[step % 3] = charged;
        if (f.pocket && recent[0] + recent[1] + recent[2] > 2) {
          ADD_FAILURE() << at << ": " << recent[0] + recent[1] + recent[2] << " bounces in three steps";
          ++failures;
        }
        // The first touch of a flat seam from below: one bounce, mirrored as by one face.
        if (f.flat && firstTouch && charged > 0) {
          firstTouch = false;
          if (p.y > 1.0f && std::fabs(p.x) < 2.3f) {
            ++flatChecked;
            EXPECT_EQ(charged, 1) << at;
            EXPECT_NEAR(s.ball->velocity.x, before.x, 1e-4f) << at;
            EXPECT_NEAR(s.ball->velocity.y, -before.y, 1e-4f) << at;
          }
        }
        last = p;
      }
    }
    if (f.flat) {
      EXPECT_GT(flatChecked, 30) << f.name;
    }
  }
}

// Each brick a touch meets loses one point, whether the ball met it alone or at a seam.
TEST(BallContacts, EachBrickTouchedLosesItsPoint) {
  struct Case {
    float x;       // where the ball goes straight up
    int hitLeft;   // points lost by the brick left of x = 0 and the one right of it
    int hitRight;
  };
  const Case cases[] = {{-0.5f, 1, 0}, {0.5f, 0, 1}, {0.0f, 1, 1}};
  for (const Case& c : cases) {
    BallScene s({c.x, -1.0f}, 10, 1);
    Brick* bricks[2];
    for (int i = 0; i < 2; ++i) {
      GameObject* o = s.AddBox("brick", {i == 0 ? -0.5f : 0.5f, 2.0f}, {1, 0.5f});
      s.world.BeginBatch();
      bricks[i] = o->AddComponent<Brick>();
      bricks[i]->durability = 3;
      s.world.EndBatch();
    }
    s.world.RunFrame(0.0);
    s.Launch({0, 1}, kFullSpeed);
    s.Step(15);
    EXPECT_EQ(bricks[0]->durability, 3 - c.hitLeft) << c.x;
    EXPECT_EQ(bricks[1]->durability, 3 - c.hitRight) << c.x;
    EXPECT_EQ(GameValue::Current().BounceRemain, 9) << c.x;
    EXPECT_LT(s.ball->velocity.y, 0.0f) << c.x;
  }
}

// A lone contact reflects the direction about the contact's normal and costs one bounce, as it always
// did; the ball now turns where it touches instead of a little inside, and goes on for the rest of its
// step.
TEST(BallContacts, ALoneContactReflectsAtTheSurface) {
  struct Case {
    const char* name;
    bool disc;
    Vec2 at;         // the solid's centre: a unit box, or a disc of radius 0.3
    Vec2 direction;  // from the ball at the origin
    float speed;
  };
  const Case cases[] = {
      {"box face", false, {1.2f, 0.0f}, {1.0f, 0.3f}, 10.0f},
      {"box at a slant", false, {0.0f, 1.4f}, {0.4f, 1.0f}, 15.0f},
      {"disc", true, {0.9f, 0.7f}, {1.0f, 0.6f}, 8.0f},
  };
  constexpr float kSkin = 0.01f;  // Box2D's polygons touch this much early
  for (const Case& c : cases) {
    BallScene s({0, 0}, 5, 1);
    s.world.BeginBatch();
    GameObject* o = s.world.CreateGameObject("solid");
    o->SetPosition({c.at, 0});
    if (c.disc)
      o->AddComponent<CircleCollider2D>()->radius = 0.3f;
    else
      o->AddComponent<BoxCollider2D>()->size = {1, 1};
    s.world.EndBatch();
    const Vec2 d = c.direction.Normalized();
    // Where the ball's centre first comes within reach, and the normal there.
    float touch = 0.0f;
    Vec2 n;
    if (c.disc) {
      const float reach = 0.3f + kR, along = Vec2::Dot(c.at, d);
      touch = along - std::sqrt(reach * reach - (c.at.SqrLength() - along * along));
      n = (d * touch - c.at).Normalized();
    } else {
      const bool side = std::fabs(c.at.x) > std::fabs(c.at.y);
      n = side ? Vec2{-1, 0} : Vec2{0, -1};
      const float plane = (side ? c.at.x : c.at.y) - 0.5f - kR - kSkin;
      touch = plane / (side ? d.x : d.y);
    }
    const Vec2 out = d - n * (2.0f * Vec2::Dot(d, n));
    s.Launch(d, c.speed);
    const float stepLength = c.speed * 0.02f;
    for (int step = 1; step <= 12; ++step) {
      s.Step();
      const float travelled = stepLength * static_cast<float>(step);
      const Vec2 expected = travelled < touch ? d * travelled : d * touch + out * (travelled - touch);
      EXPECT_NEAR(s.body->Position().x, expected.x, 0.004f) << c.name << ", step " << step;
      EXPECT_NEAR(s.body->Position().y, expected.y, 0.004f) << c.name << ", step " << step;
      EXPECT_EQ(GameValue::Current().BounceRemain, travelled < touch ? 5 : 4) << c.name << ", step " << step;
    }
    EXPECT_NEAR(s.ball->velocity.x, out.x, 1e-5f) << c.name;
    EXPECT_NEAR(s.ball->velocity.y, out.y, 1e-5f) << c.name;
  }
}

}  // namespace
