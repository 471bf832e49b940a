#pragma once
// The sound switch of the settings panel: two toggles, sound on and sound off, that act as one switch
// and mirror the stored flag "Music" (true when absent) each time the panel opens.
#include "platform/core/component.h"
#include "platform/base/object_ref.h"

class Text;

class Toggle;

class SettingUI : public Component {
 public:
  Ref<Toggle> onSound;   // the sound-on toggle
  Ref<Toggle> offSound;  // the sound-off toggle
  Ref<Text> notSaved;  // NOT SAVED while the last choice could not be stored; in a session kept in
                       // memory only, that progress will not be kept

  static constexpr const char* kNotSavedText = "NOT SAVED";

  /// Listens to both toggles' value changes.
  void Awake() override;
  /// Runs Init each time the panel opens.
  void OnEnable() override;
  /// Both toggles from the stored flag: onSound to it, offSound to its opposite.
  void Init();
  /// Sound-on toggle changed. Turned on: master volume 1, "Music" true, sound-off turned off.
  void OnSound(bool value);
  /// Sound-off toggle changed. Turned on: master volume 0, "Music" false, sound-on turned off.
  void OffSound(bool value);

  /// "onSound", "offSound".
  void ReadFields(FieldReader& reader) override;

 private:
  void Listen();
  /// Stores the flag; on a store failure the switch, the volume and the icon go back to what the store
  /// holds and NOT SAVED shows.
  void Store(bool music);
  bool listening_ = false;
};
