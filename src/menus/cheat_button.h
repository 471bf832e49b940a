#pragma once
// Developer tap code: three buttons passing 1, 2 and 3, tapped in any order within 2 seconds of the
// first tap, set the player's money to 100000. It exists only in developer mode (--dev): otherwise
// its node is hidden when it wakes and a tap does nothing.
#include <cstdint>

#include "menus/click_binding.h"
#include "platform/core/component.h"

class CheatButton : public Component {
 public:
  static constexpr float kWindowSeconds = 2.0f;   // game time from the first tap of a sequence
  static constexpr std::int32_t kMoney = 100000;

  // Shared by every CheatButton for the whole run.
  static inline bool click_1 = false;
  static inline bool click_2 = false;
  static inline bool click_3 = false;

  std::int32_t value = 1;  // what this button's click passes to OnClick

  void Awake() override;
  void Start() override;
  /// One tap passing `tapValue` (1, 2 or 3; anything else sets no flag). The first tap of a sequence
  /// opens the window; the third distinct tap inside it assigns the money (saved with the next save).
  void OnClick(std::int32_t tapValue);
  /// Clears the three flags: the window has ended.
  void ResetCountDown();

  /// "value".
  void ReadFields(FieldReader& reader) override;

 private:
  ClickBinding click_;
};
