#pragma once
// How a win is shown, drawn from the round's events: the win screen and the fireworks when the win is
// revealed, the double-bonus offer (pulsing when a video is ready), the bonus label, the money counted
// up at each grant of the bonus, and the screen's buttons at the end. The rules and the timing stay
// with the round and its controller; only this file decides what the player sees of a win.
#include <cstdint>

#include "platform/base/object_ref.h"
#include "platform/base/routine.h"
#include "platform/core/component.h"
#include "round/round_subscription.h"

class Button;
class GameObject;
class Text;
struct RoundEvent;

class WinShow : public Component {
 public:
  Ref<GameObject> winObject;       // the win screen
  Ref<GameObject> fireworks;       // shown with it
  Ref<Text> lbMoney;               // the money counter
  Ref<Button> watchAdWin;          // the double-bonus offer
  Ref<GameObject> groupButtonWin;  // the buttons, shown at the end
  Ref<Text> lblBonusMoney;         // "+" and the bonus
  Ref<Text> lblNotKept;            // "Progress will not be kept", in a session whose store is in memory

  static constexpr const char* kNotSavedText = "NOT SAVED";  // in place of the bonus when the store failed
  /// Under the bonus after a pack's or a level file's win: the games service takes no such score.
  static constexpr const char* kStaysHereText = "Pack scores stay on this computer";

  void Awake() override;
  void OnDestroy() override { subscription_.Reset(); }

  /// One count-up step: adds rate (money/s) times `dt` (s) to `shown`, keeping the fraction the
  /// whole-money display drops in `remainder`; never passes `target`.
  static std::int32_t CountUpStep(std::int32_t shown, std::int32_t target, float rate, float dt, float& remainder);

  /// "winObject", "fireWorkd", "lbMoney", "watchAdWin", "groupButtonWin", "lblBonusMoney".
  void ReadFields(FieldReader& reader) override;

 private:
  void On(const RoundEvent& event);
  void Revealed(const RoundEvent& event);
  void Granted(const RoundEvent& event);
  /// Counts the money label up to the player's money, from `bonus` below it (about half a second).
  Routine CountUp(std::int32_t bonus);
  void SetMoneyText(std::int32_t money);

  RoundSubscription subscription_;
};
