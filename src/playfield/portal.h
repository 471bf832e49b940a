#pragma once
// A trigger area paired with another portal: entering an open portal sends the ball to the partner's
// centre. Portals pair at start from one scene search of the objects tagged "portal"; a portal with
// no partner refuses the jump.
#include <vector>

#include "platform/physics/physics2d.h"
#include "playfield/entity.h"
#include "round/portal_state.h"

class Portal : public Entity {
 public:
  static constexpr const char* kTag = "portal";

  PortalState state = PortalState::Open;

  /// Opens and finds the partner: the first tagged object of the shared list that is not this one.
  void Start() override;
  /// Empties the shared list, so the next level searches again.
  void OnDestroy() override;
  /// Open: closes, makes the partner Transfer, hides the ball's trail and sends the ball there.
  void OnTriggerEnter2D(Collider2D& other) override;
  /// Any leave opens the portal again.
  void OnTriggerExit2D(Collider2D& other) override;

  /// The partner found at start; nullptr for a lone portal or once the partner is gone.
  Portal* Linked() const { return m_Linked.Get(); }

  /// Every object tagged "portal", found when the first portal starts; shared by all portals.
  static std::vector<Ref<GameObject>> listPortals;

 private:
  Ref<Portal> m_Linked;
};
