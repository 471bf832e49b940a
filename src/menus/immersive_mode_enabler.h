#pragma once
// Full-screen immersive mode for phones with a system navigation bar. The desktop has no such bar, so
// here it only says so once in the log; the pause and focus notifications are kept for the record.
#include "platform/core/component.h"

class ImmersiveModeEnabler : public Component {
 public:
  // Handles of the phone's activity, the immersive-mode plug-in and the class last looked up. The
  // desktop has neither, so they stay empty.
  const void* hostActivity = nullptr;
  const void* javaObj = nullptr;
  const void* javaClass = nullptr;
  bool paused = false;  // the app is paused

  /// Runs HideNavigationBar.
  void Awake() override;
  /// Finds the activity and the plug-in and enables immersive mode; on the desktop, one log line per
  /// run and nothing else.
  void HideNavigationBar();
  /// The platform's pause or resume notification.
  void OnApplicationPause(bool pause);
  /// The platform's focus notification: on a gain while not paused and with the plug-in found,
  /// immersive mode is entered again from the plug-in's cache. Losing focus does nothing.
  void OnApplicationFocus(bool focus);

  /// Times the plug-in was asked to re-enter immersive mode (never on the desktop).
  int ReenterCount() const { return reenterCount_; }

 private:
  int reenterCount_ = 0;
};
