/*
 * Keeps a working copy of the stored choices in settings_ and edits it one press at a time. A
 * handler changes its field, applies it where the running game can take it now, and ends in Store,
 * which saves the whole copy and refreshes the labels through Show. The sound switch lives apart
 * in soundOn_ under its own stored flag, so ToggleSound writes that flag and calls Show itself.
 * OnEnable refills both, so edits start from what is stored.
 */
#include "menus/settings_screen.h"

#include <algorithm>
#include <filesystem>

#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "platform/core/language.h"
#include "platform/core/world.h"
#include "platform/store/app_paths.h"
#include "platform/ui/text.h"
#include "playfield/shake_object.h"
#include "playfield/path_guides.h"
#include "playfield/wall.h"
#include "storage/player_prefs_x.h"
#include "storage/store_keys.h"

namespace {
// A label that is not there is skipped, so a screen may leave out rows.
void SetText(const Ref<Text>& label, const std::string& text) {
  if (Text* t = label.Get()) t->text = text;
}
}  // namespace

// Heights must stay in ascending order: StepWindowSize moves by index, so a positive step means a
// larger window.
const std::vector<SettingsScreen::WindowPreset>& SettingsScreen::WindowPresets() {
  static const std::vector<WindowPreset> presets = {{360, 640}, {450, 800}, {540, 960}, {720, 1280}, {900, 1600}};
  return presets;
}

void SettingsScreen::OnEnable() {
  settings_ = GameSettings::Load();
  soundOn_ = PlayerPrefsX::GetBool(store_keys::kMusic, true);
  if (Application::HasWindow()) settings_.fullscreen = Application::Fullscreen();  // F11 may have changed it
  Show();
}

void SettingsScreen::Store() {
  if (!settings_.Save()) Log::Error("Settings: a choice could not be stored; it lasts until the game closes");
  Show();
}

void SettingsScreen::ToggleSound() {
  soundOn_ = !soundOn_;
  // The sound switch's own flag, as the menu's switch writes it.
  if (!PlayerPrefsX::SetBool(store_keys::kMusic, soundOn_)) Log::Error("Settings: the sound switch could not be stored");
  // The master volume depends on both the switch and the effects volume, so StepEffects makes the
  // same call.
  Audio::SetMasterVolume(GameSettings::MasterVolume(soundOn_, settings_.effectsVolume));
  Show();
}

void SettingsScreen::StepEffects(int steps) {
  settings_.effectsVolume = std::clamp(settings_.effectsVolume + steps * GameSettings::kVolumeStep, 0, 100);
  Audio::SetMasterVolume(GameSettings::MasterVolume(soundOn_, settings_.effectsVolume));
  Store();
}

void SettingsScreen::StepMusic(int steps) {
  settings_.musicVolume = std::clamp(settings_.musicVolume + steps * GameSettings::kVolumeStep, 0, 100);
  Store();
}

void SettingsScreen::ToggleFullscreen() {
  settings_.fullscreen = !settings_.fullscreen;
  Application::SetFullscreen(settings_.fullscreen);
  Store();
}

void SettingsScreen::StepWindowSize(int steps) {
  const std::vector<WindowPreset>& presets = WindowPresets();
  // From the preset nearest the size asked for last.
  std::size_t at = 0;
  // -1 means nothing measured yet, so the first preset is taken at once. The strict comparison
  // keeps the smaller preset on a tie: a height of 720 is 80 from both 640 and 800, stays at 640,
  // and one step up then gives 450 x 800.
  int best = -1;
  for (std::size_t i = 0; i < presets.size(); ++i) {
    const int d = std::abs(presets[i].height - settings_.windowHeight);
    if (best < 0 || d < best) best = d, at = i;
  }
  // Signed arithmetic, since steps may be negative; the ends hold instead of wrapping, so one step
  // up from index 4 stays at 4.
  const int next = std::clamp(static_cast<int>(at) + steps, 0, static_cast<int>(presets.size()) - 1);
  settings_.windowWidth = presets[static_cast<std::size_t>(next)].width;
  settings_.windowHeight = presets[static_cast<std::size_t>(next)].height;
  // Choosing a size means playing in a window, so the fullscreen row turns off with it.
  settings_.fullscreen = false;
  Application::SetWindowSize(settings_.windowWidth, settings_.windowHeight);
  Store();
}

void SettingsScreen::ToggleReducedMotion() {
  settings_.reducedMotion = !settings_.reducedMotion;
  // A level paused under the settings takes it at once; a new one reads it as it is built.
  for (Wall* wall : world().FindObjectsOfType<Wall>(true)) wall->flashes = !settings_.reducedMotion;
  for (ShakeObject* shake : world().FindObjectsOfType<ShakeObject>(true)) shake->still = settings_.reducedMotion;
  Store();
}

void SettingsScreen::TogglePathGuides() {
  settings_.pathGuides = !settings_.pathGuides;
  for (PathGuides* guides : world().FindObjectsOfType<PathGuides>(true)) guides->enabledBySetting = settings_.pathGuides;
  Store();
}

void SettingsScreen::StepLanguage(int steps) {
  const std::vector<std::string> languages = Languages(CatalogueDir());
  const auto found = std::find(languages.begin(), languages.end(), settings_.language);
  // A stored code that is no longer in the list counts as index 0, English.
  const long at = found != languages.end() ? found - languages.begin() : 0;
  const long n = static_cast<long>(languages.size());
  // Wraps both ways. The remainder of a negative number is negative in C++, hence the added n:
  // with n = 3, one step back from 0 gives -1, then 2, the last language.
  settings_.language = languages[static_cast<std::size_t>(((at + steps) % n + n) % n)];
  // Every label reads the new language from the next frame on.
  ApplyLanguage(world(), settings_.language);
  Store();
}

void SettingsScreen::Show() {
  SetText(soundValue, OnOff(soundOn_));
  SetText(effectsValue, std::to_string(settings_.effectsVolume) + "%");
  SetText(musicValue, std::to_string(settings_.musicVolume) + "%");
  SetText(fullscreenValue, OnOff(settings_.fullscreen));
  SetText(windowValue, std::to_string(settings_.windowWidth) + " x " + std::to_string(settings_.windowHeight));
  SetText(reducedMotionValue, OnOff(settings_.reducedMotion));
  SetText(pathGuidesValue, OnOff(settings_.pathGuides));
  SetText(languageValue, LanguageName(settings_.language));
}

std::vector<std::string> SettingsScreen::Languages(const std::string& catalogueDir) {
  std::vector<std::string> codes;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty range, and the list is then
  // just English.
  for (const auto& entry : std::filesystem::directory_iterator(catalogueDir, ec)) {
    const std::string code = entry.path().filename().string();
    // English is already offered as the empty code, so an "en" folder would list it twice.
    if (code.empty() || code == "en" || code.front() == '.') continue;
    if (std::filesystem::is_regular_file(entry.path() / "LC_MESSAGES" / "zorblux.mo", ec)) codes.push_back(code);
  }
  // Directory order is unspecified; sorting keeps the row's order steady. The empty code added
  // next also means the list is never empty, which StepLanguage needs for its remainder.
  std::sort(codes.begin(), codes.end());
  codes.insert(codes.begin(), "");
  return codes;
}

std::string SettingsScreen::CatalogueDir() { return AppPaths::LocaleDir(); }

void SettingsScreen::ApplyLanguage(World& world, const std::string& code) {
  Language& language = world.System<Language>();
  // Choosing the language already in use does not load it again.
  if (language.Code() != code) language.Use(code, CatalogueDir());
}

std::string SettingsScreen::LanguageName(const std::string& code) {
  struct Name {
    const char* code;
    const char* name;
  };
  // Names are UTF-8 bytes. "Fran\xc3\xa7" is cut before "ais" because a hex escape takes every hex
  // digit that follows, and the "a" would become part of it.
  static constexpr Name kNames[] = {{"", "English"},           {"de", "Deutsch"},  {"es", "Espa\xc3\xb1ol"},
                                    {"fr", "Fran\xc3\xa7" "ais"}, {"it", "Italiano"}, {"nl", "Nederlands"},
                                    {"pt", "Portugu\xc3\xaas"},  {"pl", "Polski"}};
  for (const Name& n : kNames)
    if (code == n.code) return n.name;
  return code;
}
