#pragma once
// The settings screen's rows: the sound switch (the stored "Music" flag, as the menu's switch keeps
// it), the effects and music volumes, fullscreen, the window size, reduced motion, the path guides and
// the language. Each press changes one choice, stores it at once and applies what can be applied now
// (the volume, the window); the others are read where they act (a level's walls and decorations, the
// paths, the texts). The same rows serve the "Settings" scene and the pause panel's settings.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/base/object_ref.h"
#include "storage/game_settings.h"

class Text;

class SettingsScreen : public Component {
 public:
  struct WindowPreset {
    int width;
    int height;
  };
  /// The window sizes offered, in window points; portrait like the game.
  static const std::vector<WindowPreset>& WindowPresets();

  Ref<Text> soundValue, effectsValue, musicValue, fullscreenValue, windowValue, reducedMotionValue, pathGuidesValue,
      languageValue;

  /// Reads the store again and shows it.
  void OnEnable() override;

  void ToggleSound();
  void StepEffects(int steps);
  void StepMusic(int steps);
  void ToggleFullscreen();
  void StepWindowSize(int steps);
  void ToggleReducedMotion();
  void TogglePathGuides();
  void StepLanguage(int steps);

  const GameSettings& Settings() const { return settings_; }
  bool SoundOn() const { return soundOn_; }

  /// The languages there are catalogues for: "" (English, as written) first, then the code of each
  /// folder of `catalogueDir` that holds LC_MESSAGES/zorblux.mo, in order.
  static std::vector<std::string> Languages(const std::string& catalogueDir);
  /// Where the catalogues are: "locale" in the assets.
  static std::string CatalogueDir();
  /// A language's own name ("Deutsch" for "de"); the code itself when unknown, "English" for "".
  static std::string LanguageName(const std::string& code);
  /// Makes `code` ("" for English) the language of `world`'s texts; an unusable one leaves English.
  static void ApplyLanguage(World& world, const std::string& code);
  /// "ON" or "OFF".
  static const char* OnOff(bool on) { return on ? "ON" : "OFF"; }

 private:
  void Store();
  void Show();

  GameSettings settings_;
  bool soundOn_ = true;
};
