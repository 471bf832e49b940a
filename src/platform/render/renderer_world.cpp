// The renderer's world pass: what the main camera sees, in drawing order, each object at its drawn
// pose (between its last two step poses when it moves in fixed steps).
#include <algorithm>
#include <cmath>

#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/renderer_state.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/trail_renderer.h"

namespace {
constexpr float kTrailStep = 0.03f;  // world units the object moves before the trail lays a point
constexpr int kMaxParticles = 4096;  // per burst
constexpr float kMaxParticlePixels = 400.0f;  // keeps a burst's textured triangles sound on the software renderer

uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}
float Unit(uint32_t h) { return static_cast<float>(h >> 8) * (1.0f / 16777216.0f); }

// What stands in for a sprite that is missing: a quiet shape of its tint.
Color Neutral(Color tint) { return {tint.r * 0.8f, tint.g * 0.8f, tint.b * 0.8f, tint.a * 0.5f}; }

// Draws `raster` into `dst` with its texture scrolled by `offset` (texture widths and heights),
// wrapping around: up to four pieces.
template <class Copy>
void DrawTiled(Copy&& copy, const SpriteRaster& raster, const SDL_Rect& dst, Vec2 offset) {
  const int rw = raster.width, rh = raster.height;
  const float fx = offset.x - std::floor(offset.x);
  const float fy = -offset.y - std::floor(-offset.y);  // texture rows run downwards
  const int sx = static_cast<int>(std::lround(fx * static_cast<float>(rw))) % rw;
  const int sy = static_cast<int>(std::lround(fy * static_cast<float>(rh))) % rh;
  const int splitX = dst.x + static_cast<int>(std::lround(static_cast<double>(rw - sx) * dst.w / rw));
  const int splitY = dst.y + static_cast<int>(std::lround(static_cast<double>(rh - sy) * dst.h / rh));
  const SDL_Rect srcCols[2] = {{sx, 0, rw - sx, 0}, {0, 0, sx, 0}};
  const SDL_Rect srcRows[2] = {{0, sy, 0, rh - sy}, {0, 0, 0, sy}};
  const int dstX[3] = {dst.x, splitX, dst.x + dst.w};
  const int dstY[3] = {dst.y, splitY, dst.y + dst.h};
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 2; ++col) {
      const SDL_Rect src{srcCols[col].x, srcRows[row].y, srcCols[col].w, srcRows[row].h};
      const SDL_Rect to{dstX[col], dstY[row], dstX[col + 1] - dstX[col], dstY[row + 1] - dstY[row]};
      if (src.w <= 0 || src.h <= 0 || to.w <= 0 || to.h <= 0) continue;
      copy(src, to);
    }
}
}  // namespace

Vec2 Renderer::State::WorldToOutput(Vec2 world) const {
  return {origin.x + (world.x - cameraCentre.x) * pixelsPerUnit, origin.y - (world.y - cameraCentre.y) * pixelsPerUnit};
}

void Renderer::State::DrawWorld() {
  if (camera == nullptr || !(camera->orthographicSize > 0.0f)) return;
  cameraCentre = camera->gameObject()->Position().xy();
  pixelsPerUnit = static_cast<float>(viewport.height) / (2.0f * camera->orthographicSize);
  std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
  });
  for (const DrawItem& item : items) {
    switch (item.kind) {
      case DrawKind::Sprite: {
        const auto& sprite = *static_cast<const SpriteRenderer*>(item.component);
        DrawSprite(sprite, item.xf);
        if (barCount > 0 && PartsOf(*sprite.gameObject()).backdrop) InBars([&](Vec2) { DrawSprite(sprite, item.xf); });
        break;
      }
      case DrawKind::Trail: DrawTrail(*static_cast<const TrailRenderer*>(item.component)); break;
      case DrawKind::Line: DrawLine(*static_cast<const LineRenderer*>(item.component)); break;
      case DrawKind::Particles: DrawParticles(*static_cast<const ParticleEffect*>(item.component), item.xf); break;
    }
  }
}

void Renderer::State::DrawSprite(const SpriteRenderer& sprite, const RenderXf& xf) {
  if (sprite.sprite.empty()) return;
  const GameObject& object = *sprite.gameObject();
  const Vec3 scale = object.LossyScale();
  // The raster follows the object's own size; an animator's breathing only stretches it.
  const Vec2 base{sprite.size.x * std::fabs(scale.x) * pixelsPerUnit, sprite.size.y * std::fabs(scale.y) * pixelsPerUnit};
  const float k = xf.Scale();
  const Vec2 size = base * k;
  const GameObject::DrawnPose pose = object.DrawPose();
  const Vec2 centre = WorldToOutput(xf.Apply(pose.position));
  const float degrees = pose.rotation + xf.Degrees();
  Color color = sprite.color;
  color.a *= xf.alpha;
  if (size.x < 0.5f || size.y < 0.5f || color.a <= 0.002f) return;
  const float reach = 0.5f * std::sqrt(size.x * size.x + size.y * size.y);
  if (centre.x + reach < 0 || centre.y + reach < 0 || centre.x - reach > static_cast<float>(viewport.width) ||
      centre.y - reach > static_cast<float>(viewport.height))
    return;
  const bool flipX = scale.x < 0, flipY = scale.y < 0;
  const SpriteInfo* info = sprites->Find(sprite.sprite);
  float turn = std::fmod(degrees, 360.0f);
  if (turn < 0) turn += 360.0f;
  const bool upright = (turn < 0.01f || turn > 359.99f) && !flipX && !flipY;
  if (info != nullptr && upright) {
    if (const SpriteRaster* raster = sprites->Raster(*info, base.x, base.y)) {
      // A plain copy, snapped to whole pixels so that an exact-size raster is copied 1:1.
      ++stats.sprites;
      const SDL_FRect out{centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
      if (sprite.textureOffset == Vec2{} || !NearView(out)) {
        CopyUpright(raster->texture, out, color, raster->opaque);  // cut to the view when far larger
        return;
      }
      // Edges snapped, not the size, so neighbouring tiles leave no gap between them.
      const int x0 = static_cast<int>(std::lround(out.x)), y0 = static_cast<int>(std::lround(out.y));
      const SDL_Rect dst{x0, y0, static_cast<int>(std::lround(out.x + out.w)) - x0,
                         static_cast<int>(std::lround(out.y + out.h)) - y0};
      Tint(raster->texture, color, raster->opaque);
      DrawTiled([&](const SDL_Rect& src, const SDL_Rect& to) { CopyCut(raster->texture, &src, raster->width, raster->height, to); },
                *raster, dst, sprite.textureOffset);
      return;
    }
  }
  // Turned or mirrored. The software renderer blends triangles slowly, so a turn that holds (a
  // placed obstacle) is drawn into a texture of its own and copied upright.
  if (info != nullptr && !upright && softwareTarget && info->svg) {
    const int quarter = static_cast<int>(std::lround(turn * 4.0f)) % 1440;
    const uint8_t flips = static_cast<uint8_t>((flipX ? 1 : 0) | (flipY ? 2 : 0));
    if (SteadyTurn(sprite, quarter, flips))
      if (const SpriteRaster* baked = sprites->TurnedRaster(*info, base.x, base.y, quarter, flips)) {
        ++stats.sprites;
        const float w = static_cast<float>(baked->width) * k, h = static_cast<float>(baked->height) * k;
        CopyUpright(baked->texture, {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h}, color, false);
        return;
      }
  }
  const SpriteRaster* raster = info != nullptr ? sprites->Raster(*info, base.x, base.y) : nullptr;
  if (raster == nullptr) {
    ++stats.missingSprites;
    QuadGeometry(nullptr, centre, size, degrees, false, false, Neutral(color));
    return;
  }
  ++stats.sprites;
  const SDL_FRect out{centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
  if (!NearView({centre.x - reach, centre.y - reach, 2.0f * reach, 2.0f * reach})) {
    QuadGeometry(raster->texture, centre, size, degrees, flipX, flipY, color);  // cut to the view
    return;
  }
  // A turned copy costs about twice a plain one in the software renderer, triangles four times that.
  Tint(raster->texture, color, false);
  const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
  draws.CopyExF(raster->texture, nullptr, &out, -degrees, static_cast<SDL_RendererFlip>(flip));
}

bool Renderer::State::SteadyTurn(const SpriteRenderer& sprite, int turn, uint8_t flips) {
  auto [it, inserted] = turns.try_emplace(&sprite);
  TurnState& t = it->second;
  const bool held = !inserted && t.id == sprite.Id() && t.turn == turn && t.flips == flips && t.lastFrame + 1 == frame;
  t = {sprite.Id(), turn, flips, frame, held ? t.heldFrames + 1 : 0};
  return t.heldFrames >= TurnState::kSteadyFrames;
}

// Point i of a ribbon: two vertices across the direction from `before` to `after`, `half` to each side,
// and the quad that joins them to point i - 1.
void Renderer::State::AppendStripPoint(int i, Vec2 here, Vec2 before, Vec2 after, float half, SDL_Color c) {
  Vec2 dir = (after - before).Normalized();
  if (dir == Vec2{}) dir = {1, 0};
  const Vec2 normal{-dir.y, dir.x};
  vertices.push_back({{here.x + normal.x * half, here.y + normal.y * half}, c, {0, 0}});
  vertices.push_back({{here.x - normal.x * half, here.y - normal.y * half}, c, {0, 0}});
  if (i > 0) {
    const int b = 2 * (i - 1);
    const int quad[6] = {b, b + 1, b + 2, b + 1, b + 3, b + 2};
    for (int q : quad) indices.push_back(q);
  }
}

void Renderer::State::DrawTrail(const TrailRenderer& trail) {
  auto [it, inserted] = trails.try_emplace(&trail);
  TrailState& t = it->second;
  if (inserted || !(t.id == trail.Id()) || t.lastFrame + 1 != frame) {
    t.id = trail.Id();
    t.Clear();
  }
  t.lastFrame = frame;
  const float life = trail.time;
  if (!(life > 0.0f)) {
    t.Clear();
    return;
  }
  const double now = world.Clock().time;
  const Vec2 head = trail.gameObject()->DrawPose().position;
  t.DropOlderThan(now - life);
  if (t.count == 0 || Vec2::Distance(t.At(t.count - 1).position, head) > kTrailStep) t.Push({head, now});

  // The ribbon runs from the oldest point to the object itself.
  const bool headApart = !(t.At(t.count - 1).position == head);
  const int n = t.count + (headApart ? 1 : 0);
  if (n < 2) return;
  auto pointAt = [&](int i) -> TrailPoint { return i < t.count ? t.At(i) : TrailPoint{head, now}; };
  vertices.clear();
  indices.clear();
  for (int i = 0; i < n; ++i) {
    const TrailPoint p = pointAt(i);
    const float u = mathf::Clamp01(static_cast<float>((now - p.time) / life));
    const float half = 0.5f * std::max(mathf::Lerp(trail.startWidth, trail.endWidth, u) * pixelsPerUnit, 0.0f);
    AppendStripPoint(i, WorldToOutput(p.position), WorldToOutput(pointAt(std::max(i - 1, 0)).position),
                     WorldToOutput(pointAt(std::min(i + 1, n - 1)).position), half,
                     ToSdl(LerpColor(trail.startColor, trail.endColor, u)));
  }
  ++stats.trails;
  FlushGeometry(nullptr);
}

void Renderer::State::DrawLine(const LineRenderer& line) {
  const std::vector<Vec3>& points = line.Positions();
  const int n = static_cast<int>(points.size());
  if (n < 2) return;
  const float half = 0.5f * std::max(line.width * pixelsPerUnit, 1.0f);
  vertices.clear();
  indices.clear();
  for (int i = 0; i < n; ++i) {
    AppendStripPoint(i, WorldToOutput(points[static_cast<size_t>(i)].xy()),
                     WorldToOutput(points[static_cast<size_t>(std::max(i - 1, 0))].xy()),
                     WorldToOutput(points[static_cast<size_t>(std::min(i + 1, n - 1))].xy()), half,
                     ToSdl(LerpColor(line.startColor, line.endColor, static_cast<float>(i) / static_cast<float>(n - 1))));
  }
  ++stats.lines;
  FlushGeometry(nullptr);
}

void Renderer::State::DrawParticles(const ParticleEffect& effect, const RenderXf& xf) {
  if (!effect.IsPlaying()) return;
  const float life = effect.lifetime;
  if (!(life > 0.0f)) return;
  const float age = effect.Age();
  const int count = std::clamp(effect.burstCount, 0, kMaxParticles);
  const Vec2 origin = xf.Apply(effect.gameObject()->DrawPose().position);
  const float k = xf.Scale() * pixelsPerUnit;
  SDL_Texture* texture = nullptr;
  if (!effect.sprite.empty()) {
    const float px = std::min(std::max(effect.startSize, effect.endSize) * k, kMaxParticlePixels);
    if (const SpriteInfo* info = sprites->Find(effect.sprite))
      if (const SpriteRaster* raster = sprites->Raster(*info, px, px)) texture = raster->texture;
  }
  // Each particle's path comes from the burst's own seed, so drawing needs no state and no draws
  // from the game's random source.
  const uint32_t seed = Hash(effect.Id().index * 0x9e3779b9u ^ Hash(effect.PlayCount()));
  vertices.clear();
  indices.clear();
  int drawn = 0;
  for (int i = 0; i < count; ++i) {
    const uint32_t h1 = Hash(seed + static_cast<uint32_t>(i) * 0x632be5abu);
    const uint32_t h2 = Hash(h1), h3 = Hash(h2), h4 = Hash(h3), h5 = Hash(h4);
    const float particleLife = life * (0.65f + 0.35f * Unit(h3));
    if (age >= particleLife) continue;
    const float t = age / particleLife;
    const float angle = Unit(h1) * 2.0f * mathf::kPi;
    // Bursts slow down as they age.
    const float distance = effect.speed * (0.4f + 0.6f * Unit(h2)) * age * (1.0f - 0.5f * t);
    const Vec2 p{origin.x + std::cos(angle) * distance, origin.y + std::sin(angle) * distance};
    const float size = std::min(mathf::Lerp(effect.startSize, effect.endSize, t) * k, kMaxParticlePixels);
    if (size < 0.5f) continue;
    Color color = LerpColor(effect.startColor, effect.endColor, t);
    color.a *= xf.alpha;
    if (color.a <= 0.002f) continue;
    const float spin = Unit(h4) * 360.0f + (Unit(h5) - 0.5f) * 540.0f * age;
    AppendQuad(WorldToOutput(p), {size, size}, spin, ToSdl(color));
    ++drawn;
  }
  stats.particles += drawn;
  FlushGeometry(texture);
}
