#pragma once
// The rewarded break drawn by the game itself: while the ad network shows a break (the local stand-in's
// videos), a dimmed overlay covers the scene and a card pops in naming the reward, with a countdown to
// it and a close button that a click can use after a moment (SKIP, then COLLECT). Closing before the countdown
// ends forfeits the reward; after it, the close collects it.
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/base/object_ref.h"
#include "services/type_reward.h"

class Button;
class Image;
class Text;

class RewardedBreakOverlay : public Component {
 public:
  static constexpr std::string_view kTitle = "VIDEO BREAK";
  static constexpr std::string_view kWatchHint = "WATCH TO THE END FOR YOUR REWARD";
  static constexpr std::string_view kEarned = "REWARD EARNED!";
  static constexpr std::string_view kSkip = "SKIP";
  static constexpr std::string_view kCollect = "COLLECT";
  static constexpr double kCloseAfterSeconds = 1.0;  // of the break watched before it can be closed

  Ref<GameObject> screen;   // the overlay: shown exactly while a break is on screen
  Ref<Text> countdown;      // whole seconds left, rounded up; "" once the reward is earned
  Ref<Text> message;        // kWatchHint, then kEarned
  Ref<Image> ring;          // radial fill: the share of the break still to watch
  Ref<Button> closeButton;  // ends the break (Close); takes the pointer after kCloseAfterSeconds
  Ref<GameObject> closeGuard;  // over the close button, taking presses until then
  Ref<Text> closeCaption;   // kSkip, then kCollect
  Ref<Text> reward;         // what the break pays, from RewardName
  Ref<GameObject> card;     // pops in when the break starts
  Ref<GameObject> icon;     // breathes while the break lasts
  Ref<GameObject> earnedStar;  // in the ring once the reward is earned

  /// Builds the overlay, hidden, as the last child of `canvas` (drawn over everything there) and
  /// returns its component, which sits on an always-active holder so it can show the overlay.
  static RewardedBreakOverlay* Build(World& world, GameObject* canvas);

  /// Binds the close button.
  void Awake() override;
  /// Follows the network's break: shows or hides the overlay and updates its countdown.
  void LateUpdate() override;
  /// A break still on screen when the overlay goes (the scene was left) is closed, early: nothing
  /// else could close it, and the next video would wait for it forever.
  void OnDestroy() override;

  /// The close button: the network's CloseBreak.
  void Close();
  /// The countdown's text for `secondsLeft`: whole seconds rounded up, "" at or below 0.
  static std::string CountdownText(double secondsLeft);
  /// The card's name for the reward a break pays.
  static std::string RewardName(TypeReward reward);

 private:
  void Show(bool on);
  void Animate(double dt);
  void SetClosable(bool closable);
  bool closable_ = true;
  bool showing_ = false;  // the overlay is up for a break
  int shownSeconds_ = -1;  // what the texts show: seconds left, -2 once earned, -1 not yet set
  bool bound_ = false;
  double shownFor_ = 0.0;  // real seconds since the break came up, for the card's motion
};
