#include "screens/rewarded_break_overlay.h"
#include "platform/core/language.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/services/ad_network.h"
#include "platform/ui/button.h"
#include "platform/core/game_object.h"
#include "platform/ui/image.h"
#include "platform/base/log.h"
#include "platform/services/online_services.h"
#include "platform/ui/text.h"
#include "platform/core/world.h"
#include "round/constants.h"
#include "menus/scene_ui.h"
#include "services/ad_manager.h"

using namespace scene_ui;

namespace {
constexpr Color kBackdrop{0.0f, 0.0f, 0.05f, 0.82f};  // the game stays faintly seen, and untouchable
constexpr Color kHint{1.0f, 1.0f, 1.0f, 0.8f};
}  // namespace

RewardedBreakOverlay* RewardedBreakOverlay::Build(World& world, GameObject* canvas) {
  // The holder draws and takes nothing itself; its "Screen" child takes every press while it shows.
  GameObject* holder = FullNode(world, "RewardedBreak", canvas);
  const Panel panel = MakePanel(world, "Screen", holder, {.boxSize = {900, 1300}, .backdrop = kBackdrop, .boxName = "Card"});
  GameObject* shown = panel.root;
  GameObject* card = panel.box;
  GameObject* icon = Node(world, "Icon", card, kTop, {0, -150}, {170, 170});
  Picture(icon, "icon-video", Color::White(), false);
  Label(Node(world, "Title", card, kTop, {0, -300}, {800, 100}), std::string(kTitle), 72);
  Text* rewardName = Label(Node(world, "Reward", card, kTop, {0, -400}, {820, 90}), RewardName(TypeReward::None), 56,
                           kGold);

  GameObject* ringNode = Node(world, "Ring", card, kCentre, {0, -60}, {300, 300});
  Image* ringImage = Picture(ringNode, "countdown-ring", kGold, false);
  ringImage->fillMethod = FillMethod::Radial;
  Text* seconds = Label(FullNode(world, "Seconds", ringNode), "", 120);
  // Takes the emptied ring's place once the reward is earned.
  GameObject* star = Node(world, "Earned", ringNode, kCentre, {0, 0}, {240, 240});
  Picture(star, "star-full", Color::White(), false);
  star->SetActive(false);
  Text* hint = Label(Node(world, "Message", card, kCentre, {0, -270}, {840, 80}), std::string(kWatchHint), 36, kHint);

  // Not on the card: it keeps its place (and Esc keeps pressing it) while the card pops in.
  GameObject* close = MakeButton(world, "BtnClose", shown, kCentre, {0, -500}, {480, 130},
                                 {.sprite = "button-wide", .caption = std::string(kSkip), .captionSize = 44});
  auto* button = close->GetComponent<Button>();
  Text* caption = close->FindChild("Caption")->GetComponent<Text>();
  // For the first moment a clear cover over the button takes the pointer's presses.
  GameObject* guard = Node(world, "CloseGuard", shown, kCentre, {0, -500}, {480, 130});
  Picture(guard, "", {0.0f, 0.0f, 0.0f, 0.0f});
  shown->SetActive(false);

  auto* overlay = holder->AddComponent<RewardedBreakOverlay>();
  overlay->screen = shown;
  overlay->countdown = seconds;
  overlay->message = hint;
  overlay->ring = ringImage;
  overlay->closeButton = button;
  overlay->closeCaption = caption;
  overlay->reward = rewardName;
  overlay->card = card;
  overlay->icon = icon;
  overlay->closeGuard = guard;
  overlay->earnedStar = star;
  return overlay;
}

std::string RewardedBreakOverlay::RewardName(TypeReward kind) {
  switch (kind) {
    case TypeReward::Bounce: return TrFormat("REVIVE: +{0} BOUNCES", {std::to_string(Constants::BOUNCE_REWARD)});
    case TypeReward::Money: return "DOUBLE BONUS";
    case TypeReward::GetSkin: return "A NEW SKIN";
    case TypeReward::None: break;
  }
  return "A REWARD";
}

void RewardedBreakOverlay::Awake() {
  Button* button = closeButton.Get();
  if (bound_ || button == nullptr) return;
  button->onClick.AddListener(this, [self = Ref<RewardedBreakOverlay>(this)] {
    if (RewardedBreakOverlay* o = self.Get()) o->Close();
  });
  bound_ = true;
}

std::string RewardedBreakOverlay::CountdownText(double secondsLeft) {
  if (!(secondsLeft > 0.0)) return {};
  return std::to_string(static_cast<long long>(std::ceil(secondsLeft)));
}

void RewardedBreakOverlay::Show(bool on) {
  showing_ = on;
  shownSeconds_ = -1;
  shownFor_ = 0.0;
  if (on) {
    const AdManager* ads = AdManager::HasInstance() ? AdManager::Instance() : nullptr;
    if (Text* r = reward.Get()) r->text = RewardName(ads != nullptr ? ads->typeReward : TypeReward::None);
    SetClosable(false);
  }
  if (GameObject* s = screen.Get()) s->SetActive(on);
}

// The close button looks faded and a clear cover takes the pointer's presses until it may be used;
// the back key still presses it at once, a deliberate way out.
void RewardedBreakOverlay::SetClosable(bool closable) {
  closable_ = closable;
  if (GameObject* g = closeGuard.Get()) g->SetActive(!closable);
  const float alpha = closable ? 1.0f : 0.35f;
  if (Button* b = closeButton.Get())
    if (Image* plate = b->GetComponent<Image>()) plate->color.a = alpha;
  if (Text* c = closeCaption.Get()) c->color.a = alpha;
}

// The card pops in with a small overshoot, then the icon breathes: a break that moves does not read
// as a stuck screen.
void RewardedBreakOverlay::Animate(double dt) {
  shownFor_ += dt;
  constexpr double kPop = 0.3;
  if (GameObject* c = card.Get()) {
    const double t = std::min(1.0, shownFor_ / kPop);
    const double back = 1.0 + 2.7 * std::pow(t - 1.0, 3.0) + 1.7 * std::pow(t - 1.0, 2.0);  // ease out, back
    const auto scale = static_cast<float>(0.6 + 0.4 * back);
    c->SetLocalScale({scale, scale, 1.0f});
  }
  if (GameObject* i = icon.Get()) {
    const auto scale = static_cast<float>(1.0 + 0.07 * std::sin(shownFor_ * 2.0 * 3.14159265358979 / 1.2));
    i->SetLocalScale({scale, scale, 1.0f});
  }
}

void RewardedBreakOverlay::LateUpdate() {
  const RewardedBreak* shownBreak = OnlineServices::Ads().Break();
  const bool up = shownBreak != nullptr && shownBreak->showing;
  if (up != showing_) Show(up);
  if (!up) return;

  Animate(Time::UnscaledDeltaTime());
  const bool earned = shownBreak->watchedToEnd;
  const double left = earned ? 0.0 : shownBreak->secondsLeft;
  // Closable after a moment of the break itself, so a stray click does not throw the reward away.
  const bool closable = earned || shownBreak->lengthSeconds - left >= kCloseAfterSeconds;
  if (closable != closable_) SetClosable(closable);
  // Texts change once a second, not every frame; -2 stands for the earned reward.
  const int key = earned ? -2 : static_cast<int>(std::ceil(left));
  if (key != shownSeconds_) {
    shownSeconds_ = key;
    if (Text* t = countdown.Get()) t->text = CountdownText(left);
    if (Text* m = message.Get()) {
      m->text = earned ? kEarned : kWatchHint;
      m->color = earned ? kGold : kHint;
    }
    if (Text* c = closeCaption.Get()) c->text = earned ? kCollect : kSkip;
    if (GameObject* st = earnedStar.Get()) st->SetActive(earned);
  }
  if (Image* r = ring.Get()) {
    const double length = shownBreak->lengthSeconds;
    r->SetFillAmount(length > 0.0 ? static_cast<float>(left / length) : 0.0f);
  }
}

void RewardedBreakOverlay::Close() { OnlineServices::Ads().CloseBreak(); }

void RewardedBreakOverlay::OnDestroy() {
  if (!showing_) return;
  const RewardedBreak* shownBreak = OnlineServices::Ads().Break();
  if (shownBreak == nullptr || !shownBreak->showing) return;
  Log::Debug("The screen of a rewarded break was left; the break ends early");
  OnlineServices::Ads().CloseBreak();
}
