#pragma once
// A result screen's watch-video button: on the lose screen the video revives the attempt, on the win
// screen it pays the money bonus once more. The result screens' looks (WinShow, LoseShow) and the lose
// panel switch its pulse animation on and off and set its Button's interactivity.
#include "menus/btn_in_game.h"
#include "platform/base/object_ref.h"

class Animator;

class BtnShowReward : public BtnInGame {
 public:
  Ref<Animator> anim;  // the button's pulse

  /// Binds the click.
  void Awake() override;
  /// Asks AdManager for a video: kind Bounce for RespondTo Lose, Money for Win, nothing for Both.
  void OnClick() override;
  /// Switches the pulse off.
  void DisableButton();
  /// Switches the pulse on.
  void ActiveAnim();

  /// "RespondTo", "anim".
  void ReadFields(FieldReader& reader) override;
};
