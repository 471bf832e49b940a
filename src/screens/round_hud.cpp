/*
 * Turns the round's events into label texts, pops, sounds and effects. Awake subscribes to the
 * session's round, and each event handled reads the round's current values instead of keeping a
 * count of its own. The state that steers it is crystalsShown_, the count last drawn, which tells
 * a crystal taken from a fresh or restored count. A label, tweener, audio source or effect
 * controller that is absent is skipped.
 */
#include "screens/round_hud.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/tween/tweener.h"
#include "platform/ui/text.h"
#include "playfield/effect_controller.h"
#include "round/game_session.h"

namespace {
void Pop(const Ref<Text>& label) {
  if (Text* text = label.Get())
    if (Tweener* tween = text->gameObject()->GetComponent<Tweener>()) tween->Restart();
}
}  // namespace

void RoundHud::Awake() {
  subscription_ = RoundSubscription(GameSession::Of(world()).round, [this](const RoundEvent& event) { On(event); });
}

void RoundHud::On(const RoundEvent& event) {
  const GameValue& values = GameSession::Of(world()).round.values;
  switch (event.type) {
      case RoundEventType::Built:
        SetBounceText(values.BounceRemain);
        // Forgetting the old count lets RefreshCrystals write the label without a pop: going from
        // 5 left on one build to 3 on the next is no crystal taken.
        crystalsShown_ = -1;
        RefreshCrystals(values.CrystalRemain);
        break;
      case RoundEventType::Bounced:
        SetBounceText(values.BounceRemain);
        Pop(m_BounceLb);
        if (EffectController* effects = EffectController::Instance()) effects->PlayHitEffect(event.position);
        // A negative clip turns into a huge size_t and fails this test, as does any index when the
        // list is empty.
        if (static_cast<std::size_t>(event.clip) < m_AudioBounce.size())
          Play(m_AudioBounce[static_cast<std::size_t>(event.clip)]);
        break;
      case RoundEventType::CrystalTaken:
        RefreshCrystals(values.CrystalRemain);
        break;
      case RoundEventType::Restored:
        SetBounceText(std::max(values.BounceRemain, 0));
        RefreshCrystals(values.CrystalRemain);
        break;
      case RoundEventType::Lost:
        if (EffectController* effects = EffectController::Instance()) effects->PlayCrushEffect();
        if (!m_AudioCrush.empty()) Play(m_AudioCrush);
        break;
      case RoundEventType::Revived:
        SetBounceText(values.BounceRemain);
        break;
      default:
        break;
  }
}

void RoundHud::Play(const std::string& clip) {
  AudioSource* audio = m_Audio.Get();
  // ReadFields does not load m_Audio, so unless code sets it the source on this object plays.
  if (audio == nullptr) audio = GetComponent<AudioSource>();
  if (audio != nullptr) audio->PlayOneShot(clip);
}

const std::string& RoundHud::BounceText() const {
  if (Text* label = m_BounceLb.Get()) return label->text;
  return bounceText_;
}

void RoundHud::SetBounceText(std::int32_t bounces) {
  bounceText_ = std::to_string(bounces);
  if (Text* label = m_BounceLb.Get()) label->text = bounceText_;
}

void RoundHud::RefreshCrystals(std::int32_t remain) {
  const std::int32_t left = std::max(remain, 0);
  if (left == crystalsShown_) return;
  // A fall from 3 to 2 pops; a rise from 2 to 3, or the first count after -1, only rewrites the
  // text.
  const bool taken = crystalsShown_ >= 0 && left < crystalsShown_;
  crystalsShown_ = left;
  if (Text* label = m_CrystalLb.Get()) label->text = std::to_string(left);
  if (taken) Pop(m_CrystalLb);
}

void RoundHud::ReadFields(FieldReader& reader) {
  reader.Read("m_BounceLb", m_BounceLb);
  reader.Read("m_CrystalLb", m_CrystalLb);
  reader.Read("m_AudioBounce", m_AudioBounce);
  reader.Read("m_AudioCrush", m_AudioCrush);
}
