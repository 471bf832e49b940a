#pragma once
// The hint: the level's proven shot (StoredShot) drawn as a ghost aim line from the ball to its
// release point, as long as the drag that makes it (so as strong), while the round waits for a
// launch and until the player presses. On a level with moving paths it pulses at the moment the
// proven shot is released. The player still makes the shot. It also counts the losses in a row
// (HintState) and shows the lose screen's free hint button after enough of them.
#include <cstdint>
#include <optional>

#include "levels/stored_shot.h"
#include "platform/base/object_ref.h"
#include "platform/core/component.h"
#include "round/round_subscription.h"

class AimGauge;
class InputController;
class LineRenderer;
struct RoundEvent;

class HintLine : public Component {
 public:
  static constexpr int kPulseFrames = 12;
  static constexpr float kWidth = 0.06f;       // world units, twice that while pulsing
  static constexpr int kSortingOrder = 6;      // under the real aim line

  Ref<InputController> input;        // the aim it stands beside
  Ref<LineRenderer> line;            // made at Awake on a child of its own
  Ref<GameObject> loseButton;        // the lose screen's free hint button
  Ref<AimGauge> gauge;               // the ghost of the aim's power bar

  void Awake() override;
  void Start() override;
  void Update() override;

  /// The shot shown, once read; none when the level has no stored shot.
  const std::optional<StoredShot>& Shot() const { return shot_; }
  /// Whether the ghost line is drawn now, and pulsing.
  bool Drawn() const;
  bool Pulsing() const { return pulsing_; }

 private:
  void On(const RoundEvent& event);
  RoundSubscription subscription_;
  std::optional<StoredShot> shot_;
  std::uint64_t readyFrame_ = 0;
  int pulse_ = 0;
  bool shown_ = false;
  bool pulsing_ = false;  // drawn pulsing in this frame
};
