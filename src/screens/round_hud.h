#pragma once
// The game scene's running feedback, drawn from the round's events: the bounce counter (popping at each
// counted bounce), the crystals still needed (popping at each one taken), the hit effect and one of
// two bounce sounds at a counted bounce, and the crash with its sound when the attempt is lost.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/object_ref.h"
#include "platform/core/component.h"
#include "round/round_subscription.h"

class AudioSource;
class Text;
class Tweener;
struct RoundEvent;

class RoundHud : public Component {
 public:
  Ref<Text> m_BounceLb;   // the bounce counter; carries the tweener played at each counted bounce
  Ref<Text> m_CrystalLb;  // crystals still needed; its tweener plays at each one taken
  std::vector<std::string> m_AudioBounce;  // the first two are played
  std::string m_AudioCrush;
  Ref<AudioSource> m_Audio;  // the one-shot sounds' source; this object's own when not set

  /// Listens to the round of the world's session.
  void Awake() override;
  void OnDestroy() override { subscription_.Reset(); }

  /// The bounce counter's text (the label's, or the one held when the scene has no label).
  const std::string& BounceText() const;
  /// Crystals still needed as shown: CrystalRemain, never below 0; -1 before the level is built.
  std::int32_t CrystalsShown() const { return crystalsShown_; }

  /// "m_BounceLb", "m_CrystalLb", "m_AudioBounce", "m_AudioCrush".
  void ReadFields(FieldReader& reader) override;

 private:
  void On(const RoundEvent& event);
  void SetBounceText(std::int32_t bounces);
  /// The crystals label follows CrystalRemain, popping when it falls.
  void RefreshCrystals(std::int32_t remain);
  void Play(const std::string& clip);

  RoundSubscription subscription_;
  std::int32_t crystalsShown_ = -1;
  std::string bounceText_;  // held when the scene has no bounce label
};
