#include "menus/immersive_mode_enabler.h"

#include "platform/base/log.h"

namespace {
bool g_told = false;  // the desktop note is written once per run, however many scenes carry one
}

void ImmersiveModeEnabler::Awake() { HideNavigationBar(); }

void ImmersiveModeEnabler::HideNavigationBar() {
  if (g_told) return;
  g_told = true;
  Log::Debug("ImmersiveModeEnabler: no system navigation bar on the desktop, nothing to hide");
}

void ImmersiveModeEnabler::OnApplicationPause(bool pause) { paused = pause; }

void ImmersiveModeEnabler::OnApplicationFocus(bool focus) {
  if (!focus || javaObj == nullptr || paused) return;
  ++reenterCount_;  // the plug-in's ImmersiveModeFromCache would run on the phone's UI thread here
}
