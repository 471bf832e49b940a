#pragma once
// The rewarded break drawn by the game itself: while the ad network shows a break (the local stand-in's
// videos), a full-screen overlay covers the scene with a countdown to the reward and a close button.
// Closing before the countdown ends forfeits the reward; after it, the close collects it.
#include <string>
#include <string_view>

#include "platform/component.h"
#include "platform/object_ref.h"

class Button;
class Image;
class Text;

class RewardedBreakOverlay : public Component {
 public:
  static constexpr std::string_view kTitle = "VIDEO BREAK";
  static constexpr std::string_view kWatchHint = "WATCH TO THE END FOR YOUR REWARD";
  static constexpr std::string_view kEarned = "REWARD EARNED!";

  Ref<GameObject> screen;   // the overlay: shown exactly while a break is on screen
  Ref<Text> countdown;      // whole seconds left, rounded up; "" once the reward is earned
  Ref<Text> message;        // kWatchHint, then kEarned
  Ref<Image> ring;          // radial fill: the share of the break still to watch
  Ref<Button> closeButton;  // ends the break (Close)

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

 private:
  void Show(bool on);
  bool showing_ = false;  // the overlay is up for a break
  int shownSeconds_ = -1;  // what the texts show: seconds left, -2 once earned, -1 not yet set
  bool bound_ = false;
};
