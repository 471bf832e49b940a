#pragma once
// The settings screen's choices, as kept in the protected store beside the sound switch ("Music",
// which alone says whether there is sound): the two volumes, the window, reduced motion, the path
// guides and the language. A value that is missing, fails its check or lies out of range reads as
// its default.
#include <memory>
#include <string>

class PrefsStore;

struct GameSettings {
  static constexpr int kVolumeStep = 10;  // percent a press of - or + moves a volume

  int effectsVolume = 100;  // percent: every sound, under the sound switch
  int musicVolume = 100;    // percent: the result tunes, within the effects volume
  bool reducedMotion = false;  // no shake and no flashes
  bool pathGuides = true;      // moving objects show their paths before the shot
  std::string language;        // a catalogue's code ("de"); empty: English, as written
  bool fullscreen = false;
  int windowWidth = 450;  // window points, the windowed size asked for
  int windowHeight = 800;

  /// Everything from the store.
  static GameSettings Load();
  /// Everything from `store`, with or without a world alive (a replay watched before the game starts).
  static GameSettings LoadFrom(std::shared_ptr<PrefsStore> store);
  /// Everything into the store; false when a write failed (what was written before it stays).
  bool Save() const;

  /// The master volume the sound switch and the effects volume give: 0 to 1.
  static float MasterVolume(bool soundOn, int effectsVolume);
  /// The effects volume as stored, 0 to 100.
  static int StoredEffectsVolume();
  /// The music volume as stored, 0 to 1.
  static float StoredMusicShare();
  /// Whether reduced motion is stored as on.
  static bool StoredReducedMotion();
};
