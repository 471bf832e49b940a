#pragma once
// The lose panel: each time it is shown it sets its title and shows its buttons, and withdraws the
// watch-video button when no video is ready or the attempt has no revive left. It also carries a
// countdown ring that, once started, withdraws the offer when it fills; nothing in the game starts it.
// The ring is drawn only while its countdown runs.
#include "platform/core/component.h"
#include "platform/base/object_ref.h"
#include "platform/base/routine.h"

class Button;
class Image;
class Text;

class UILose : public Component {
 public:
  static constexpr const char* kTitle = "GAME OVER";
  static constexpr const char* kOutOfBounces = "Out of bounces";
  static constexpr const char* kIntoAHole = "Into a hole";

  Ref<Text> title;
  Ref<GameObject> groupButton;  // replay, back and the like
  Ref<Button> buttonAds;        // the watch-video button, with a BtnShowReward
  float timeWait = 5.0f;        // seconds of the countdown
  Ref<Image> waitingIcon;       // the countdown ring, fill 0 to 1
  Ref<Text> reason;             // why the attempt was lost, under the title (optional)

  /// Why an attempt with `bouncesLeft` ended in a loss: the budget spent, else a hole.
  static const char* Reason(int bouncesLeft) { return bouncesLeft < 0 ? kOutOfBounces : kIntoAHole; }

  /// Binds OnClickReward to buttonAds' click (again when shown, if buttonAds came later).
  void Awake() override;
  /// The panel is shown: the offer stands when a video is ready and a revive is left.
  void OnEnable() override;
  /// The watch-video click: stops the countdown.
  void OnClickReward();
  /// Starts the countdown: the ring fills over timeWait seconds of game time, then the offer ends.
  void CountDownForAds();

  /// "title", "groupButton", "buttonAds", "timeWait", "waitingIcon".
  void ReadFields(FieldReader& reader) override;

 private:
  void BindReward();
  Routine CountDown();
  void StopCountDown();
  void ShowRing(bool shown);
  /// Title, full ring and buttons shown; with `withdraw` the watch-video button is retired too.
  void ShowFinal(bool withdraw);

  RoutineId countDown_;
  bool rewardBound_ = false;
};
