#pragma once
// The splash screen: stays `timeTran` seconds of game time, then opens the loading screen.
#include "platform/core/component.h"

class SplashScreen : public Component {
 public:
  float timeTran = 2.0f;  // seconds the splash stays; a scene value

  /// Runs PlaySplash.
  void Start() override;
  /// Waits timeTran seconds, then loads scene "Loading".
  Routine PlaySplash();

  /// "timeTran".
  void ReadFields(FieldReader& reader) override;
};
