/*
 * Links portals through a shared list and passes the ball on with a three-state handshake. The
 * first Start fills the list and later ones reuse it. With A, B and C in that order, A links to B,
 * while B and C both link to A.
 */
#include "playfield/portal.h"

#include "platform/base/log.h"
#include "platform/render/trail_renderer.h"
#include "platform/core/world.h"
#include "round/game_value.h"
#include "playfield/ball_controller.h"

std::vector<Ref<GameObject>> Portal::listPortals;

void Portal::Start() {
  state = PortalState::Open;
  if (listPortals.empty())
    for (GameObject* o : world().FindGameObjectsWithTag(kTag)) listPortals.emplace_back(o);
  m_Linked = nullptr;
  for (const Ref<GameObject>& entry : listPortals) {
    GameObject* o = entry.Get();
    if (o == nullptr || o == gameObject()) continue;  // gone, or this portal itself
    m_Linked = o->GetComponent<Portal>();
    break;
  }
  if (!m_Linked) Log::Debug("Portal " + gameObject()->Name() + " has no partner; it will refuse the ball");
}

// One portal's end empties the list for all, but links already made are held separately and stay.
void Portal::OnDestroy() { listPortals.clear(); }

void Portal::OnTriggerEnter2D(Collider2D&) {
  if (state != PortalState::Open) return;
  Portal* partner = m_Linked.Get();
  BallController* ball = GameValue::Current().Ball.Get();
  // A lone portal (or one whose partner is gone) refuses the jump and stays open.
  if (partner == nullptr || ball == nullptr) return;
  state = PortalState::Close;
  // Must come before the ball is sent: on arrival the partner is not Open, so it does not send the
  // ball straight back.
  partner->state = PortalState::Transfer;
  if (TrailRenderer* trail = ball->trail.Get()) trail->SetEnabled(false);
  ball->EnterPortal(partner->gameObject()->Position());
}

void Portal::OnTriggerExit2D(Collider2D&) { state = PortalState::Open; }
