#pragma once
// HINT: turns on the level's proven shot (HintLine). On the lose screen it is free, shown after three
// losses in a row, and restarts the level with the hint on. On the pause screen it is there at any
// time for money (the setting HINT_PRICE, default 200), paid once a level with the purchase in one
// store transaction and refused when the money is short; the hint then shows on this attempt.
#include <cstdint>
#include <string>

#include "menus/btn_in_game.h"
#include "platform/base/object_ref.h"
#include "storage/hint_purchase.h"

class Text;

class BtnHint : public BtnInGame {
 public:
  bool paid = false;  // the pause screen's, for money
  /// The pause screen's caption, "HINT (price)": written again when the language changes, since the
  /// language can be changed in the settings over the pause screen.
  Ref<Text> caption;

  static constexpr const char* kNoHintText = "This level has no hint";

  void OnClick() override;
  /// Buys the hint of the level in play (pause screen); the store's answer, told in a toast.
  HintPurchase::Answer Buy();
  /// HINT_PRICE from the settings, kDefaultPrice when absent or not a whole number 0 to 1000000.
  static std::int32_t Price();

  void Update() override;

 private:
  std::string captionLanguage_ = "?";  // the language the caption was written in; "?" before the first
};
