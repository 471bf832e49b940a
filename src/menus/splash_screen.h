#pragma once
// The splash screen: stays `timeTran` seconds of game time, then opens the loading screen; a press
// on it, a key or a controller's button opens it at once (it waits for nothing but the time).
#include "platform/core/component.h"

class World;

class SplashScreen : public Component {
 public:
  float timeTran = 2.0f;  // seconds the splash stays; a scene value

  /// Runs PlaySplash.
  void Start() override;
  /// Waits timeTran seconds, then loads scene "Loading".
  Routine PlaySplash();

  /// A key (or a controller button standing in for one) went down this frame that asks to skip a
  /// wait: any but the function keys, which do their own things.
  static bool SkipKeyDown(const World& world);
  /// SkipKeyDown, or a press (the mouse, a finger) began this frame: the player asks to skip a wait.
  static bool SkipAsked(const World& world);
  void Update() override;
  void OnPointerDown(const PointerEvent& event) override;
  bool WantsPointer() const override { return true; }

  /// "timeTran".
  void ReadFields(FieldReader& reader) override;

 private:
  void Leave();
  bool leaving_ = false;
};
