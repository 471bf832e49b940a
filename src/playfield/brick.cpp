#include "playfield/brick.h"

#include "platform/core/component_registry.h"
#include "platform/base/log.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"

void Brick::Start() {
  Effects.clear();
  Effects.reserve(effectCores.size());
  const Vec3 at = gameObject()->LocalPosition();
  for (const std::string& path : effectCores) {
    Ref<ParticleEffect> effect;
    if (auto tmpl = Resources::LoadTemplate(path)) {
      if (GameObject* copy = Instantiate(*tmpl, at)) {
        effect = copy->GetComponent<ParticleEffect>();
        if (!effect) {
          Log::Error("Brick " + gameObject()->Name() + ": effect template " + path + " has no ParticleEffect");
          world().Destroy(copy);
        }
      }
    } else {
      Log::Error("Brick " + gameObject()->Name() + ": effect template " + path + " is missing");
    }
    Effects.push_back(effect);  // kept even when empty, so entry d stays burst d
  }
}

void Brick::Hit() {
  if (breaking_) return;
  durability -= 1;
  const std::int32_t d = durability;
  if (d <= 0) {
    PlayEffect(0);
    breaking_ = true;
    return;
  }
  if (d < static_cast<std::int32_t>(glow.size())) Show(glow[d]);
  PlayEffect(d);
  Invoke(kGlowSeconds, [this] { ChangeSpriteState(); });
}

void Brick::SetDurability(std::int32_t points) {
  if (points < 1) return;
  durability = points;
  if (points >= static_cast<std::int32_t>(colors.size()) + 1)
    Show(spriteOrigin);
  else
    ChangeSpriteState();
}

void Brick::FixedUpdate() {
  // Broken: it goes before the next physics step. Counted in steps, not frame time, so a replay meets
  // the same bricks as the shot did however its steps fall into frames.
  if (!breaking_) return;
  gameObject()->SetActive(false);
  world().Destroy(gameObject());
}

void Brick::ChangeSpriteState() {
  // A later touch may have broken the brick before this timer fired; its last look then stays.
  const std::int32_t d = durability;
  const std::int32_t index = static_cast<std::int32_t>(colors.size()) - d;
  if (d <= 0 || index < 0) return;
  Show(colors[index]);
}

void Brick::PlayEffect(std::int32_t index) {
  if (index < 0 || index >= static_cast<std::int32_t>(Effects.size())) return;
  ParticleEffect* effect = Effects[index].Get();
  if (effect == nullptr) return;
  effect->gameObject()->SetPosition(gameObject()->Position());
  effect->Play();
}

void Brick::ReadFields(FieldReader& reader) {
  Obstacle::ReadFields(reader);
  reader.Read("durability", durability);
  reader.Read("colors", colors);
  reader.Read("glow", glow);
  reader.Read("effectCores", effectCores);
  // The looks and bursts are indexed by the points left; short arrays would be read out of bounds.
  const auto count = [](const std::vector<std::string>& v) { return static_cast<std::int32_t>(v.size()); };
  if (durability < 1)
    reader.Fail("durability", "must be at least 1");
  else if (count(colors) < durability - 1)
    reader.Fail("colors", "needs at least durability - 1 entries");
  else if (count(glow) < durability)
    reader.Fail("glow", "needs at least durability entries");
  else if (count(effectCores) < durability)
    reader.Fail("effectCores", "needs at least durability entries");
}
