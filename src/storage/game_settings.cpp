/*
 * Moves the settings between the store and a plain struct, replacing values out of range on the
 * way in. Load and Save handle the whole set through PlayerPrefsX, and the Stored functions read a
 * single setting without building the struct. LoadFrom does the same as Load for a store handed to
 * it.
 */
#include "storage/game_settings.h"

#include <algorithm>
#include <cstdio>

#include "platform/base/log.h"
#include "platform/core/world.h"
#include "storage/player_prefs_x.h"
#include "storage/store_keys.h"

namespace {
// A value out of range is not clamped to the nearer end: both 150 and -5 read as 100, with a
// warning. A missing key reads as 100 silently.
int Percent(const char* key) {
  const int32_t stored = PlayerPrefsX::GetInt(key, 100);
  if (stored >= 0 && stored <= 100) return stored;
  Log::Warning(std::string("Setting ") + key + " = " + std::to_string(stored) + " is not 0 to 100 percent; using 100");
  return 100;
}

bool ParseSize(const std::string& text, int& w, int& h) {
  int a = 0, b = 0;
  char tail = 0;
  // The extra %c catches trailing text: "450x800" fills two fields and passes, "450x800px" fills
  // three and "450" only one, so both are refused. `w` and `h` are written only after every test
  // has passed.
  if (std::sscanf(text.c_str(), "%dx%d%c", &a, &b, &tail) != 2) return false;
  if (a < 240 || b < 240 || a > 8192 || b > 8192) return false;
  w = a;
  h = b;
  return true;
}
}  // namespace

GameSettings GameSettings::Load() {
  GameSettings s;
  s.effectsVolume = Percent(store_keys::kEffectsVolume);
  s.musicVolume = Percent(store_keys::kMusicVolume);
  s.reducedMotion = PlayerPrefsX::GetBool(store_keys::kReducedMotion, false);
  s.pathGuides = PlayerPrefsX::GetBool(store_keys::kPathGuides, true);
  s.language = PlayerPrefsX::GetString(store_keys::kLanguage, "");
  s.fullscreen = PlayerPrefsX::GetBool(store_keys::kFullscreen, false);
  // An empty size keeps the struct's defaults without a warning. A refused one leaves them
  // untouched too, which is why the message can name 450x800.
  if (const std::string size = PlayerPrefsX::GetString(store_keys::kWindowSize, "");
      !size.empty() && !ParseSize(size, s.windowWidth, s.windowHeight))
    Log::Warning("Setting window-size \"" + size + "\" is not a window size; using 450x800");
  return s;
}

GameSettings GameSettings::LoadFrom(std::shared_ptr<PrefsStore> store) {
  // Must be declared before UseStore and stay alive until Load has returned.
  World reader;  // the store is reached through a world; this one lives only for the read
  PlayerPrefsX::UseStore(std::move(store));
  return Load();
}

bool GameSettings::Save() const {
  const std::string size = std::to_string(windowWidth) + "x" + std::to_string(windowHeight);
  // The chain stops at the first write that fails, so later settings are not tried. The volumes
  // are clamped so that Percent accepts them when they are read back.
  return PlayerPrefsX::SetInt(store_keys::kEffectsVolume, std::clamp(effectsVolume, 0, 100)) &&
         PlayerPrefsX::SetInt(store_keys::kMusicVolume, std::clamp(musicVolume, 0, 100)) &&
         PlayerPrefsX::SetBool(store_keys::kReducedMotion, reducedMotion) &&
         PlayerPrefsX::SetBool(store_keys::kPathGuides, pathGuides) &&
         PlayerPrefsX::SetString(store_keys::kLanguage, language) &&
         PlayerPrefsX::SetBool(store_keys::kFullscreen, fullscreen) &&
         PlayerPrefsX::SetString(store_keys::kWindowSize, size);
}

// An effects volume of 50 gives 0.5 with the sound on and 0 with it off. The parameter, not the
// field of the same name, is used here.
float GameSettings::MasterVolume(bool soundOn, int effectsVolume) {
  return soundOn ? static_cast<float>(std::clamp(effectsVolume, 0, 100)) / 100.0f : 0.0f;
}

int GameSettings::StoredEffectsVolume() { return Percent(store_keys::kEffectsVolume); }

float GameSettings::StoredMusicShare() { return static_cast<float>(Percent(store_keys::kMusicVolume)) / 100.0f; }

bool GameSettings::StoredReducedMotion() { return PlayerPrefsX::GetBool(store_keys::kReducedMotion, false); }
