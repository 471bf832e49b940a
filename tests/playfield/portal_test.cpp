// Portal pairing and the Open / Close / Transfer state machine, including a lone portal.
#include "platform/render/trail_renderer.h"
#include "playfield/portal.h"
#include "ball_fixture.h"
#include "playfield_test_support.h"

namespace {
using namespace playfield_test;

class PortalTest : public PlayfieldTest {
 protected:
  static Portal* MakePortal(Vec2 at) {
    GameObject* o = Spawn("portal", {at, 0});
    return o != nullptr ? o->GetComponent<Portal>() : nullptr;
  }
  static Collider2D& ColliderOf(const TestBall& b) { return *b.ball->GetComponent<Collider2D>(); }
};

TEST_F(PortalTest, TwoPortalsPairWithEachOtherAndLaterOnesWithTheFirst) {
  World world;
  Portal* a = MakePortal({-1, 2});
  Portal* b = MakePortal({1, -2});
  Portal* c = MakePortal({0, 3});
  ASSERT_TRUE(a && b && c);
  world.RunFrame(kFrame);
  EXPECT_EQ(a->Linked(), b);
  EXPECT_EQ(b->Linked(), a);
  EXPECT_EQ(c->Linked(), a);
  EXPECT_EQ(Portal::listPortals.size(), 3u);
  for (Portal* p : {a, b, c}) EXPECT_EQ(p->state, PortalState::Open);

  // Any portal going clears the shared list, so the next level searches again.
  world.Destroy(c->gameObject());
  world.RunFrame(kFrame);
  EXPECT_TRUE(Portal::listPortals.empty());
}

TEST_F(PortalTest, TheStateMachineFollowsItsTable) {
  World world;
  TestBall b(world, {0, 0});
  Portal* a = MakePortal({-1, 2});
  Portal* partner = MakePortal({1, -2});
  world.RunFrame(kFrame);
  b.ball->velocity = {0.6f, 0.8f};

  // Open, something enters: Close, partner Transfer, trail hidden, ball at the partner, reversed.
  a->OnTriggerEnter2D(ColliderOf(b));
  EXPECT_EQ(a->state, PortalState::Close);
  EXPECT_EQ(partner->state, PortalState::Transfer);
  EXPECT_FALSE(b.trail->Enabled());
  EXPECT_EQ(b.Position(), Vec2(1, -2));
  EXPECT_EQ(b.ball->velocity, Vec2(-0.6f, -0.8f));

  // Close and Transfer ignore entries.
  b.body->SetPosition({0, 0});
  a->OnTriggerEnter2D(ColliderOf(b));
  partner->OnTriggerEnter2D(ColliderOf(b));
  EXPECT_EQ(a->state, PortalState::Close);
  EXPECT_EQ(partner->state, PortalState::Transfer);
  EXPECT_EQ(b.Position(), Vec2(0, 0));
  EXPECT_EQ(b.ball->velocity, Vec2(-0.6f, -0.8f));

  // Any leave opens, whatever the state.
  a->OnTriggerExit2D(ColliderOf(b));
  partner->OnTriggerExit2D(ColliderOf(b));
  EXPECT_EQ(a->state, PortalState::Open);
  EXPECT_EQ(partner->state, PortalState::Open);
  a->OnTriggerExit2D(ColliderOf(b));
  EXPECT_EQ(a->state, PortalState::Open);

  // The partner, now open, sends the ball back.
  partner->OnTriggerEnter2D(ColliderOf(b));
  EXPECT_EQ(partner->state, PortalState::Close);
  EXPECT_EQ(a->state, PortalState::Transfer);
  EXPECT_EQ(b.Position(), Vec2(-1, 2));
}

TEST_F(PortalTest, ALonePortalRefusesTheJump) {
  World world;
  TestBall b(world, {0, 0});
  Portal* lone = MakePortal({0, 0.1f});
  world.RunFrame(kFrame);
  EXPECT_EQ(lone->Linked(), nullptr);
  b.ball->velocity = {0, 1};
  lone->OnTriggerEnter2D(ColliderOf(b));
  EXPECT_EQ(lone->state, PortalState::Open);
  EXPECT_TRUE(b.trail->Enabled());
  EXPECT_EQ(b.Position(), Vec2(0, 0));
  EXPECT_EQ(b.ball->velocity, Vec2(0, 1));

  // Through the physics too: the ball sits in it and nothing happens.
  for (int i = 0; i < 10; ++i) world.RunFrame(kFrame);
  EXPECT_EQ(lone->state, PortalState::Open);
  EXPECT_EQ(b.Position(), Vec2(0, 0));
}

TEST_F(PortalTest, TheBallFliesThroughAPairAndBothOpenOnceItHasLeft) {
  World world;
  TestBall b(world, {-1, 0});
  Portal* a = MakePortal({-1, 2});
  Portal* partner = MakePortal({1, -2});
  world.RunFrame(kFrame);
  b.ball->velocity = {0, 1};

  // Move the body up until the jump takes it to the partner.
  bool jumped = false;
  for (int i = 0; i < 60 && !jumped; ++i) {
    b.body->MovePosition(b.Position() + Vec2(0, 0.1f));
    world.RunFrame(kFrame);
    jumped = b.Position() == Vec2(1, -2);
  }
  ASSERT_TRUE(jumped);
  EXPECT_EQ(partner->state, PortalState::Transfer);
  EXPECT_FALSE(b.trail->Enabled());
  EXPECT_EQ(b.ball->velocity, Vec2(0, -1));

  // The ball has left the first portal: it opens; the partner ignores the arrival.
  for (int i = 0; i < 3; ++i) world.RunFrame(kFrame);
  EXPECT_EQ(a->state, PortalState::Open);
  EXPECT_EQ(partner->state, PortalState::Transfer);
  EXPECT_EQ(b.Position(), Vec2(1, -2));

  // Out of the partner: it opens as well; the trail is back 0.2 s after the jump.
  b.body->MovePosition({1, -3});
  RunSeconds(world, 0.2);
  EXPECT_EQ(partner->state, PortalState::Open);
  EXPECT_TRUE(b.trail->Enabled());
}
}  // namespace
