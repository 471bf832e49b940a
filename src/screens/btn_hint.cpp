/*
 * Shows the level's stored winning shot by writing the level's key into HintState, either free
 * with a restart or for money on the running attempt. A paid click goes through Buy, which first
 * makes sure there is a shot to show, then lets HintPurchase take the money, and only then turns
 * the hint on. Each outcome but a missing player record, which is only logged, is told to the
 * player in a toast.
 */
#include "screens/btn_hint.h"

#include <charconv>

#include "input/hint_state.h"
#include "levels/stored_shot.h"
#include "menus/btn_reset.h"
#include "menus/toast.h"
#include "platform/base/log.h"
#include "platform/core/language.h"
#include "platform/core/world.h"
#include "platform/ui/text.h"
#include "round/constants.h"
#include "round/game_value.h"
#include "storage/data_manager.h"

namespace {
void Tell(World& world, const std::string& text) {
  if (Toast* toast = world.FindObjectOfType<Toast>()) toast->Show(text);
}
}  // namespace

void BtnHint::Update() {
  Text* text = caption.Get();
  const std::string& language = world().System<Language>().Code();
  // Runs every frame but writes only after a language change; the initial "?" makes the first pass
  // count as one. Without a text the language is not noted, so a caption set later is still
  // written.
  if (text == nullptr || language == captionLanguage_) return;
  captionLanguage_ = language;
  text->text = TrFormat("HINT ({0})", {std::to_string(Price())});
}

std::int32_t BtnHint::Price() {
  const std::string text = Constants::Setting("HINT_PRICE", std::to_string(HintPurchase::kDefaultPrice));
  std::int32_t price = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), price);
  // The whole text must be the number: "200" passes, while "200x" stops early, "" has no digits
  // and "-5" is below zero. 0 is accepted and makes the hint free.
  if (ec != std::errc() || end != text.data() + text.size() || price < 0 || price > 1000000) {
    Log::Warning("HINT_PRICE \"" + text + "\" is not a whole price 0 to 1000000; a hint costs " +
                 std::to_string(HintPurchase::kDefaultPrice));
    return HintPurchase::kDefaultPrice;
  }
  return price;
}

HintPurchase::Answer BtnHint::Buy() {
  const GameValue& values = GameValue::Current();
  const std::int32_t level = values.LevelOrder;
  // Nothing is sold that cannot be shown: a pack's level without a stored shot, a level file.
  std::string why;
  // Checked before any money moves, so a level without a shot costs nothing.
  if (!StoredShot::Of(values.Source, level, why)) {
    Log::Debug("No hint to sell for " + values.Source.LevelKey(level) + ": " + why);
    Tell(world(), kNoHintText);
    return HintPurchase::Answer::Failed;
  }
  DataManager* data = DataManager::Instance();
  if (data == nullptr) {
    Log::Error("BtnHint: no player record to pay the hint from");
    return HintPurchase::Answer::Failed;
  }
  const std::int32_t price = Price();
  const HintPurchase::Answer answer = HintPurchase::Buy(level, price, *data, values.Source.KeyPrefix());
  switch (answer) {
    case HintPurchase::Answer::Paid:
    // A hint already owned takes the same path as one just paid, so a second click shows it again.
    case HintPurchase::Answer::AlreadyOwned:
      HintState::Of(world()).shownFor = values.Source.LevelKey(level);
      Tell(world(), "Hint: the line shows a shot that wins");
      break;
    case HintPurchase::Answer::TooPoor:
      Tell(world(), TrFormat("A hint costs {0}: not enough money", {std::to_string(price)}));
      break;
    case HintPurchase::Answer::Failed:
      Tell(world(), "The hint could not be bought");
      break;
  }
  return answer;
}

void BtnHint::OnClick() {
  if (paid) {
    Buy();
    return;
  }
  const GameValue& values = GameValue::Current();
  // Set before the restart, so the key is already in place when the level starts anew.
  HintState::Of(world()).shownFor = values.Source.LevelKey(values.LevelOrder);
  BtnReset::Restart();
}
