/*
 * Makes the effect copies once, in Start, and afterwards only moves and replays them. Start sizes
 * two pools from the current level model and fills them through BuildPool; each pool has its own
 * cursor, which PlayFromPool steps round like a ring. A missing level or template is logged and
 * leaves the pool empty, so the play calls then show no effect instead of failing. The same holds
 * for play calls made before Start.
 */
#include "playfield/effect_controller.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "levels/model_level.h"
#include "platform/core/component_registry.h"
#include "platform/base/log.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"
#include "round/constants.h"
#include "round/game_value.h"
#include "playfield/ball_controller.h"

namespace {
// The copies go where the template itself places its root.
Vec3 TemplatePosition(const Template& tmpl) {
  const nlohmann::json& root = *tmpl.root;
  auto it = root.find("position");
  // Only an array of two or three numbers is accepted, anything else gives the default position:
  // [1, 2] becomes (1, 2, 0), while [1] or [1, "a"] is ignored.
  if (it == root.end() || !it->is_array() || it->size() < 2 || it->size() > 3) return {};
  for (const auto& v : *it)
    if (!v.is_number()) return {};
  return {(*it)[0].get<float>(), (*it)[1].get<float>(), it->size() == 3 ? (*it)[2].get<float>() : 0.0f};
}

ParticleEffect* MakeCopy(const Template& tmpl) {
  GameObject* copy = Instantiate(tmpl, TemplatePosition(tmpl));
  if (copy == nullptr) return nullptr;
  auto* effect = copy->GetComponent<ParticleEffect>();
  // A copy without the effect component would stay in the scene with nobody holding it, so it is
  // destroyed here and the caller gets null.
  if (effect == nullptr) {
    Log::Error("Effect template " + tmpl.path + " has no ParticleEffect");
    World::Current().Destroy(copy);
  }
  return effect;
}

std::shared_ptr<const Template> LoadEffect(std::string_view name) {
  const std::string path = std::string(Constants::PATH_EFFECTS) + std::string(name);
  auto tmpl = Resources::LoadTemplate(path);
  if (!tmpl) Log::Error("Effect template " + path + " is missing");
  return tmpl;
}
}  // namespace

void EffectController::Start() {
  Audio = GetComponent<AudioSource>();
  if (auto crush = LoadEffect("ball-effect")) m_CrushEffect = MakeCopy(*crush);

  std::int32_t hitSize = 0, crystalSize = 0;
  if (const auto& level = ModelLevel::CurrentLevel()) {
    // The smaller value wins: a budget of 25 bounces gets 10 copies that are reused in turn, a
    // budget of 3 gets 3.
    hitSize = std::min(level->maxBounce, kMaxPoolSize);
    crystalSize = std::min(level->minCrystal, kMaxPoolSize);
  } else {
    Log::Error("EffectController: no level model, the effect pools stay empty");
  }
  BuildPool("hit", hitSize, m_HitEffects);
  hitEffectIndex = 0;
  BuildPool("crystal-effect", crystalSize, m_CrystalEffects);
  crystalEffectIndex = 0;
}

void EffectController::BuildPool(std::string_view name, std::int32_t size, std::vector<Ref<ParticleEffect>>& pool) {
  pool.clear();
  if (size <= 0) return;  // a budget of 0 or less gets no pool; it is never played from
  auto tmpl = LoadEffect(name);
  if (!tmpl) return;
  pool.reserve(static_cast<size_t>(size));
  for (std::int32_t i = 0; i < size; ++i) {
    ParticleEffect* effect = MakeCopy(*tmpl);
    if (effect == nullptr) break;  // the template is unusable; one line was logged
    pool.emplace_back(effect);
  }
}

void EffectController::PlayFromPool(const std::vector<Ref<ParticleEffect>>& pool, std::int32_t& index, Vec3 pos) {
  const auto size = static_cast<std::int32_t>(pool.size());
  if (size == 0) return;
  if (index < 0 || index >= size) index = 0;
  // An entry whose effect no longer exists shows nothing but still uses up its turn, so the
  // rotation cannot get stuck on it.
  if (ParticleEffect* effect = pool[static_cast<size_t>(index)].Get()) {
    effect->gameObject()->SetPosition(pos);
    effect->Play();
  }
  // With 3 copies the cursor runs 0, 1, 2, 0; a fourth call takes the first copy again and moves
  // it, even if its burst is still playing.
  index += 1;
  if (index >= size) index = 0;
}

void EffectController::PlayHitEffect(Vec3 pos) { PlayFromPool(m_HitEffects, hitEffectIndex, pos); }

void EffectController::PlayCrystalEffect(Vec3 pos) {
  PlayFromPool(m_CrystalEffects, crystalEffectIndex, pos);
  if (AudioSource* audio = Audio.Get()) audio->PlayOneShot(m_AudioEat);
}

void EffectController::PlayCrushEffect() {
  ParticleEffect* effect = m_CrushEffect.Get();
  BallController* ball = GameValue::Current().Ball.Get();
  if (effect == nullptr || ball == nullptr) return;
  // The position is read once, at the call; the burst does not follow the ball afterwards.
  effect->gameObject()->SetPosition(ball->gameObject()->Position());
  effect->Play();
}

ParticleEffect* EffectController::HitEffect(std::int32_t i) const {
  // The range test comes first, so a negative index never reaches the unsigned cast.
  return i >= 0 && i < HitPoolSize() ? m_HitEffects[static_cast<size_t>(i)].Get() : nullptr;
}

ParticleEffect* EffectController::CrystalEffect(std::int32_t i) const {
  return i >= 0 && i < CrystalPoolSize() ? m_CrystalEffects[static_cast<size_t>(i)].Get() : nullptr;
}

void EffectController::ReadFields(FieldReader& reader) { reader.Read("m_AudioEat", m_AudioEat); }
