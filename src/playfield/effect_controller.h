#pragma once
// Scene-wide owner of the playfield's particle effects: pools of bounce and crystal effects, used in
// rotation, and the ball's crush effect; also plays the collect sound. Every effect is made when the
// controller starts (at most 21), so playing one allocates nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/base/math.h"
#include "platform/core/mono_singleton.h"
#include "platform/render/particle_effect.h"

class EffectController : public MonoSingleton<EffectController> {
 public:
  static constexpr std::int32_t kMaxPoolSize = 10;

  std::string m_AudioEat = "eat";  // clip played when a crystal is collected

  /// Builds the pools from the current level model (its bounce budget and required crystals).
  void Start() override;

  /// Plays the next bounce effect at `pos` (world units); nothing when the pool is empty.
  void PlayHitEffect(Vec3 pos);
  /// Plays the next crystal effect at `pos` (world units) and the collect sound; with an empty pool
  /// only the sound.
  void PlayCrystalEffect(Vec3 pos);
  /// Plays the crush effect at the ball's position; nothing without a ball or an effect.
  void PlayCrushEffect();

  // The pools as built, for the renderer and tests; entries by index, nullptr when out of range.
  std::int32_t HitPoolSize() const { return static_cast<std::int32_t>(m_HitEffects.size()); }
  std::int32_t CrystalPoolSize() const { return static_cast<std::int32_t>(m_CrystalEffects.size()); }
  std::int32_t HitEffectIndex() const { return hitEffectIndex; }
  std::int32_t CrystalEffectIndex() const { return crystalEffectIndex; }
  ParticleEffect* HitEffect(std::int32_t i) const;
  ParticleEffect* CrystalEffect(std::int32_t i) const;
  ParticleEffect* CrushEffect() const { return m_CrushEffect.Get(); }

  /// "m_AudioEat".
  void ReadFields(FieldReader& reader) override;

 private:
  static void BuildPool(std::string_view name, std::int32_t size, std::vector<Ref<ParticleEffect>>& pool);
  static void PlayFromPool(const std::vector<Ref<ParticleEffect>>& pool, std::int32_t& index, Vec3 pos);

  std::vector<Ref<ParticleEffect>> m_HitEffects;
  std::vector<Ref<ParticleEffect>> m_CrystalEffects;
  Ref<ParticleEffect> m_CrushEffect;
  std::int32_t hitEffectIndex = 0;
  std::int32_t crystalEffectIndex = 0;
  Ref<AudioSource> Audio;
};
