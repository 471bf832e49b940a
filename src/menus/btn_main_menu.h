#pragma once
// One entry of the main menu. PLAY opens level select and draws attention to itself (a 2 s fade-in,
// then an endless pulse); RANK and SHOP open their scenes; CREDIT hides the menu objects and shows the
// credits panel in place. Bound to the click of the Button on its own node.
#include <cstdint>
#include <vector>

#include "menus/click_binding.h"
#include "platform/core/component.h"
#include "platform/base/math.h"
#include "platform/base/object_ref.h"

class BtnMainMenu : public Component {
 public:
  enum class BtnMainFunction : std::int32_t { PLAY = 0, RANK = 1, CREDIT = 2, SHOP = 3 };

  static constexpr float kFadeSeconds = 2.0f;   // PLAY's fade-in; the pulse waits for it
  static constexpr float kPulseSeconds = 0.7f;  // one swing of the pulse
  static constexpr float kPulseScale = 1.2f;

  BtnMainFunction function = BtnMainFunction::PLAY;
  std::vector<Ref<GameObject>> relatedObjects;  // CREDIT: the menu objects hidden while the credits show
  Ref<GameObject> frameObj;                     // CREDIT: the credits panel

  void Awake() override;
  /// PLAY only: the button's image to alpha 0, a fade to 1 over 2 s, and from 2 s on a ping-pong
  /// scale to 1.2 every 0.7 s.
  void Start() override;
  /// PLAY shown again after its tweens were stopped part-way (a CREDIT click, then the credits
  /// closed): back to its full colour and unit scale, without the pulse.
  void OnEnable() override;
  /// Cancels every tween of the game (the pulse and fade too), puts this button at unit scale, then
  /// acts by `function`.
  void OnClick();
  /// Cancels every tween of the game, as a click does.
  void OnDestroy() override;

  /// "function" ("play" | "rank" | "credit" | "shop"), "frameObj".
  void ReadFields(FieldReader& reader) override;

 private:
  ClickBinding click_;
  bool attention_ = false;  // PLAY's fade and pulse were started and have not been settled
  Color shownColor_ = Color::White();
};
