#pragma once
// The start-up loading screen: applies the stored sound flag, initialises analytics, ads, the player
// data and the games service one step a frame while its bar fills, then opens the main menu.
#include "platform/core/mono_singleton.h"
#include "platform/base/object_ref.h"

class Slider;

class LoadingScreen : public MonoSingleton<LoadingScreen> {
 public:
  static constexpr float kBarStep = 0.2f;      // added to the bar by each of the first four steps
  static constexpr float kStepWait = 0.1f;     // seconds of the last two waits

  Ref<Slider> fillImage;  // the progress bar, 0 to 1

  /// Runs LoadAtStart.
  void Start() override;
  /// Sound flag and analytics; a frame; bar +0.2 and ads; a frame; bar +0.2; a frame; bar +0.2 and
  /// player data; a frame; bar +0.2; 0.1 s; games service and bar 1; 0.1 s; scene "Menu".
  Routine LoadAtStart();

  /// "fillImage".
  void ReadFields(FieldReader& reader) override;

 private:
  void AddToBar(float amount);
  void SetBar(float value);
};
