/*
 * Mirrors the ad network's current break on screen by polling it. Build makes the nodes and links
 * them to the component; each LateUpdate then compares the break with `showing_`, switches the
 * screen on a change and refreshes the countdown, message and ring. Control runs the other way
 * only through CloseBreak, called by the close button or when the overlay is destroyed.
 */
#include "menus/rewarded_break_overlay.h"

#include <cmath>

#include "platform/ad_network.h"
#include "platform/button.h"
#include "platform/game_object.h"
#include "platform/image.h"
#include "platform/log.h"
#include "platform/online_services.h"
#include "platform/text.h"
#include "platform/world.h"
#include "screens/scene_ui.h"

using namespace scene_ui;

namespace {
constexpr Color kBackdrop{0.03f, 0.03f, 0.11f, 1.0f};  // opaque: the break hides the game
constexpr Color kHint{1.0f, 1.0f, 1.0f, 0.8f};
}  // namespace

RewardedBreakOverlay* RewardedBreakOverlay::Build(World& world, GameObject* canvas) {
  // The holder draws and takes nothing itself; its "Screen" child takes every press while it shows.
  GameObject* holder = FullNode(world, "RewardedBreak", canvas);
  GameObject* shown = FullNode(world, "Screen", holder);
  Picture(shown, "", kBackdrop);
  Picture(Node(world, "Icon", shown, kCentre, {0, 560}, {200, 200}), "icon-video", Color::White(), false);
  Label(Node(world, "Title", shown, kCentre, {0, 400}, {900, 120}), std::string(kTitle), 84);

  GameObject* ringNode = Node(world, "Ring", shown, kCentre, {0, 60}, {380, 380});
  Image* ringImage = Picture(ringNode, "countdown-ring", kGold, false);
  ringImage->fillMethod = FillMethod::Radial;
  Text* seconds = Label(FullNode(world, "Seconds", ringNode), "", 150);
  Text* hint = Label(Node(world, "Message", shown, kCentre, {0, -230}, {1000, 90}), std::string(kWatchHint), 44, kHint);

  GameObject* close = Node(world, "BtnClose", shown, kCentre, {0, -480}, {520, 140});
  Picture(close, "button-wide");
  auto* button = close->AddComponent<Button>();
  Label(FullNode(world, "Caption", close), "CLOSE", 44);
  shown->SetActive(false);

  auto* overlay = holder->AddComponent<RewardedBreakOverlay>();
  overlay->screen = shown;
  overlay->countdown = seconds;
  overlay->message = hint;
  overlay->ring = ringImage;
  overlay->closeButton = button;
  return overlay;
}

void RewardedBreakOverlay::Awake() {
  Button* button = closeButton.Get();
  // `bound_` keeps a second call from adding the listener twice; a call without a button leaves it
  // false, so a later one can still bind.
  if (bound_ || button == nullptr) return;
  button->onClick.AddListener(this, [self = Ref<RewardedBreakOverlay>(this)] {
    if (RewardedBreakOverlay* o = self.Get()) o->Close();
  });
  bound_ = true;
}

std::string RewardedBreakOverlay::CountdownText(double secondsLeft) {
  // Written as a negation so that NaN also gives "" and never reaches the integer cast. 4.2 gives
  // "5" and 0.3 gives "1".
  if (!(secondsLeft > 0.0)) return {};
  return std::to_string(static_cast<long long>(std::ceil(secondsLeft)));
}

void RewardedBreakOverlay::Show(bool on) {
  showing_ = on;
  // Forgets the last texts, so the next break writes its own even if it starts on the same second.
  shownSeconds_ = -1;
  if (GameObject* s = screen.Get()) s->SetActive(on);
}

void RewardedBreakOverlay::LateUpdate() {
  const RewardedBreak* shownBreak = OnlineServices::Ads().Break();
  const bool up = shownBreak != nullptr && shownBreak->showing;
  if (up != showing_) Show(up);
  if (!up) return;

  const bool earned = shownBreak->watchedToEnd;
  // An earned reward counts as no time left, which blanks the countdown and empties the ring.
  const double left = earned ? 0.0 : shownBreak->secondsLeft;
  // Texts change once a second, not every frame; -2 stands for the earned reward.
  const int key = earned ? -2 : static_cast<int>(std::ceil(left));
  if (key != shownSeconds_) {
    shownSeconds_ = key;
    if (Text* t = countdown.Get()) t->text = CountdownText(left);
    if (Text* m = message.Get()) {
      m->text = earned ? kEarned : kWatchHint;
      m->color = earned ? kGold : kHint;
    }
  }
  if (Image* r = ring.Get()) {
    const double length = shownBreak->lengthSeconds;
    // Set every frame, unlike the texts, so the ring shrinks smoothly: 7.5 s left of 30 fills
    // 0.25. A length of 0 would otherwise divide by zero.
    r->SetFillAmount(length > 0.0 ? static_cast<float>(left / length) : 0.0f);
  }
}

// Hides nothing itself: the screen goes down when LateUpdate no longer finds a showing break.
void RewardedBreakOverlay::Close() { OnlineServices::Ads().CloseBreak(); }

void RewardedBreakOverlay::OnDestroy() {
  if (!showing_) return;
  // `showing_` dates from the last LateUpdate, so the network is asked again in case the break has
  // ended since.
  const RewardedBreak* shownBreak = OnlineServices::Ads().Break();
  if (shownBreak == nullptr || !shownBreak->showing) return;
  Log::Debug("The screen of a rewarded break was left; the break ends early");
  OnlineServices::Ads().CloseBreak();
}
