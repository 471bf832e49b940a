/*
 * Turns the active scene into a list of SDL calls each frame and replays it on the target only
 * when needed. DrawFrame walks the object tree to gather items, canvases and the camera, records
 * background, world, canvases and labels in that order, then compares the list with the one last
 * drawn. Quads are recorded as copies or as triangles, and those reaching far outside the viewport
 * are clipped first. The vertex and index buffers are one shared batch, emptied by FlushGeometry.
 * Clips, animation phases and component lookups are kept between frames.
 */
#include "platform/render/renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>

#include "platform/tween/animation_clip.h"
#include "platform/tween/animator.h"
#include "platform/store/app_paths.h"
#include "platform/core/camera.h"
#include "platform/render/backdrop.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/core/game_object.h"
#include "platform/render/line_renderer.h"
#include "platform/base/log.h"
#include "platform/render/particle_effect.h"
#include "platform/render/renderer_state.h"
#include "platform/core/resources.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/trail_renderer.h"

namespace {
// Starting capacities, not limits: the vectors can still grow past them.
constexpr size_t kReservedItems = 1024;
constexpr size_t kReservedVertices = 16384;
constexpr Color kNoCamera{0.04f, 0.05f, 0.12f, 1.0f};

// Clamped before scaling, so a value outside 0 to 1 cannot wrap in the cast; 0.5 gives 127.5,
// which rounds to 128.
Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(mathf::Clamp01(v) * 255.0f)); }
}  // namespace

SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Color LerpColor(Color a, Color b, float t) {
  return {mathf::Lerp(a.r, b.r, t), mathf::Lerp(a.g, b.g, t), mathf::Lerp(a.b, b.b, t), mathf::Lerp(a.a, b.a, t)};
}

// Applies `inner` first, then this transform. The pair (a, b) holds scale times cosine and scale
// times sine, so joining two transforms multiplies them like complex numbers: scale 2 at 90
// degrees (0, 2) with scale 3 unturned (3, 0) gives (0, 6), scale 6 at 90 degrees. Opacities
// multiply too.
RenderXf RenderXf::Then(const RenderXf& inner) const {
  RenderXf r;
  r.a = a * inner.a - b * inner.b;
  r.b = b * inner.a + a * inner.b;
  const Vec2 t = Apply({inner.tx, inner.ty});
  r.tx = t.x;
  r.ty = t.y;
  r.alpha = alpha * inner.alpha;
  return r;
}

// Scales and turns around `pivot`, which itself stays put. With scale 2, no turn and pivot (3, 1),
// the offset is (-3, -1), so (3, 1) maps to (6 - 3, 2 - 1), the same point.
RenderXf RenderXf::About(Vec2 pivot, float scale, float degrees, float alpha) {
  RenderXf r;
  const float rad = degrees * mathf::kDeg2Rad;
  r.a = scale * std::cos(rad);
  r.b = scale * std::sin(rad);
  // pivot + M (p - pivot) = M p + (pivot - M pivot)
  r.tx = pivot.x - (r.a * pivot.x - r.b * pivot.y);
  r.ty = pivot.y - (r.b * pivot.x + r.a * pivot.y);
  r.alpha = alpha;
  return r;
}

// The points form a ring: `first` is the oldest, and the next free slot lies `count` places after
// it, wrapping at the end. A full ring gives up its oldest point, so adding never allocates.
void TrailState::Push(TrailPoint p) {
  if (count == kCapacity) {
    first = (first + 1) % kCapacity;
    --count;
  }
  points[static_cast<size_t>((first + count) % kCapacity)] = p;
  ++count;
}

// Stops at the first point that is recent enough, so it relies on points having been pushed in
// time order. A point exactly at `time` stays.
void TrailState::DropOlderThan(double time) {
  while (count > 0 && At(0).time < time) {
    first = (first + 1) % kCapacity;
    --count;
  }
}

// ---- Renderer

Renderer::Renderer(World& world) : state_(std::make_unique<State>(world)) {
  state_->spriteDirectory = AppPaths::AssetDir() + "/Sprites";
  state_->items.reserve(kReservedItems);
  state_->canvases.reserve(16);
  state_->vertices.reserve(kReservedVertices);
  // A quad takes four vertices and six indices, hence one and a half times as many indices.
  state_->indices.reserve(kReservedVertices * 3 / 2);
  state_->trails.reserve(16);
  state_->anims.reserve(128);
}

Renderer::~Renderer() { SetTarget(nullptr); }

// Setting the same target again keeps the caches. A new target drops them, since they were built
// for the old one, and empties the last drawn list, whose texture pointers belong to the old
// caches. The next frame is then drawn without relying on the comparison.
void Renderer::SetTarget(SDL_Renderer* target) {
  State& s = *state_;
  if (target == s.target) return;
  s.texts.reset();
  s.sprites.reset();
  s.drawn.Clear();
  s.invalid = true;
  s.drewLastFrame = false;
  s.target = target;
  if (target == nullptr) return;
  SDL_RendererInfo info;
  // When the query fails, `info` is not read and the target counts as not software.
  s.softwareTarget = SDL_GetRendererInfo(target, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  s.sprites = std::make_unique<SpriteCache>(target);
  s.sprites->SetDirectory(s.spriteDirectory);
  s.texts = std::make_unique<TextCache>(target);
}

SDL_Renderer* Renderer::Target() const { return state_->target; }

// The directory is also kept in the state, so it can be set before there is a target and carries
// over to the caches of later targets.
void Renderer::SetSpriteDirectory(std::string directory) {
  state_->spriteDirectory = std::move(directory);
  if (state_->sprites) state_->sprites->SetDirectory(state_->spriteDirectory);
}

const std::string& Renderer::SpriteDirectory() const { return state_->spriteDirectory; }

// Only records the wish; the picture is saved at the end of the next completed frame. A second
// request before then replaces the path, and an empty path asks for a dated name.
void Renderer::RequestScreenshot(std::string path) {
  state_->screenshotRequested = true;
  state_->screenshotPath = std::move(path);
}

void Renderer::SetDrawOnlyOnChange(bool on) {
  state_->onlyOnChange = on;
  state_->invalid = true;
}
void Renderer::Invalidate() { state_->invalid = true; }
bool Renderer::DrewLastFrame() const { return state_->drewLastFrame; }
uint64_t Renderer::FramesDrawn() const { return state_->framesDrawn; }
uint64_t Renderer::FramesUnchanged() const { return state_->framesUnchanged; }

const std::string& Renderer::LastScreenshot() const { return state_->lastScreenshot; }
CanvasViewport Renderer::Viewport() const { return state_->viewport; }
const Renderer::FrameStats& Renderer::Stats() const { return state_->stats; }
SpriteCache* Renderer::Sprites() const { return state_->sprites.get(); }
TextCache* Renderer::Texts() const { return state_->texts.get(); }

std::string Renderer::FontFile() const { return state_->texts ? state_->texts->FontFile() : std::string(); }

void Renderer::Render() {
  State& s = *state_;
  // Read before the target test, so a key press without a target leaves a request waiting for the
  // first frame that can be drawn.
  if (s.world.GetKeyDown(Key::F12)) RequestScreenshot();
  s.drewLastFrame = false;
  if (s.target == nullptr) return;
  s.DrawFrame();
}

// These tables are keyed by address. A component made later at the same address could otherwise
// inherit the old one's trail or animation.
void Renderer::ComponentGone(Component& component) {
  state_->trails.erase(&component);
  state_->anims.erase(&component);
  state_->turns.erase(&component);
}

// ---- One frame

void Renderer::State::DrawFrame() {
  // Counted even when the output has no size and the frame ends below. Animators then miss a frame
  // number, so their clips restart when drawing resumes.
  ++frame;
  stats = {};
  int outW = 0, outH = 0;
  if (SDL_GetRendererOutputSize(target, &outW, &outH) != 0 || outW <= 0 || outH <= 0) return;
  viewport = FitCanvas(outW, outH);
  // Output pixels per screen unit: a viewport 1600 wide for a screen 800 wide gives 2. A screen
  // without width falls back to 1 instead of dividing by zero.
  outputScale = Screen::Width() > 0 ? static_cast<float>(viewport.width) / static_cast<float>(Screen::Width()) : 1.0f;

  outputWidth = outW;
  outputHeight = outH;
  // The middle of the viewport, measured from the viewport's own corner because drawing
  // coordinates are relative to it.
  origin = {static_cast<float>(viewport.width) * 0.5f, static_cast<float>(viewport.height) * 0.5f};

  // Everything in the scene, in hierarchy order; UI trees are drawn by their canvases.
  items.clear();
  canvases.clear();
  camera = nullptr;
  uint32_t sequence = 0;
  // The counter is passed by reference through all roots, so sequence numbers record hierarchy
  // order across the whole scene.
  for (GameObject* root : world.RootObjects()) Collect(*root, RenderXf{}, sequence);

  // The bars (left and right, or above and below) in the scene's background colour, under the
  // backdrops drawn into them later; then the canvas in the same colour.
  const Color background = camera != nullptr ? camera->backgroundColor : kNoCamera;
  const SDL_Color bg = ToSdl(background);
  draws.Clear();
  draws.SetViewport(nullptr);
  draws.SetClipRect(nullptr);
  // The background overwrites what was there, so nothing of the previous picture shows through;
  // blending is switched on after it.
  draws.SetDrawBlendMode(SDL_BLENDMODE_NONE);
  draws.SetDrawColor(bg.r, bg.g, bg.b, 255);
  // For a 1000 x 500 window with an 800-wide viewport at x 100, the bars are {0, 0, 100, 500} and
  // {900, 0, 100, 500}. When the viewport fills the window, both bars come out empty and are
  // dropped below.
  const bool sideBars = viewport.width < outW;
  bars[0] = sideBars ? SDL_Rect{0, 0, viewport.x, outH} : SDL_Rect{0, 0, outW, viewport.y};
  bars[1] = sideBars ? SDL_Rect{viewport.x + viewport.width, 0, outW - viewport.x - viewport.width, outH}
                     : SDL_Rect{0, viewport.y + viewport.height, outW, outH - viewport.y - viewport.height};
  barCount = 0;
  // Packs the non-empty bars to the front in place. The write position never passes the read
  // position, so no bar is overwritten before it is looked at.
  for (const SDL_Rect& bar : bars)
    if (bar.w > 0 && bar.h > 0) bars[static_cast<size_t>(barCount++)] = bar;
  for (int i = 0; i < barCount; ++i) draws.FillRect(&bars[static_cast<size_t>(i)]);
  const SDL_Rect view{viewport.x, viewport.y, viewport.width, viewport.height};
  draws.SetViewport(&view);
  draws.FillRect(nullptr);  // the whole viewport
  draws.SetDrawBlendMode(SDL_BLENDMODE_BLEND);

  // Recorded back to front: canvases cover the world and labels cover both.
  DrawWorld();
  DrawCanvases();
  DrawGuiLabels();
  draws.SetClipRect(nullptr);
  // A texture made this frame may sit where a released one was: draw, do not compare.
  const bool made = sprites->RastersMadeThisFrame() > 0 || texts->MadeThisFrame() > 0;
  // The comparison stands last because it can walk both lists; any earlier reason to draw skips
  // it. A screenshot forces a replay so that the target holds this frame when it is read.
  if (!onlyOnChange || invalid || made || screenshotRequested || !(draws == drawn)) {
    draws.Replay(target);
    // `drawn` takes the new list for the next comparison, while `draws` gets the old one, cleared
    // at the start of the next frame.
    std::swap(draws, drawn);
    invalid = false;
    drewLastFrame = true;
    ++framesDrawn;
    framesUnchanged = 0;
  } else {
    drewLastFrame = false;
    ++framesUnchanged;
  }
  if (screenshotRequested) SaveScreenshot();
  // The caches end their frame only after the replay and the screenshot, since the recorded calls
  // name their textures by pointer.
  sprites->EndFrame();
  texts->EndFrame();
}

// Looks up an object's components once and reuses them until the world's components version
// changes. The full id is compared as well as the slot, so a new object in a reused slot does not
// get its predecessor's components. The returned reference lasts only until the table grows in a
// later call.
const RenderParts& Renderer::State::PartsOf(const GameObject& object) {
  const ObjectId id = object.Id();
  // Grows at least twofold: index 10 in a table of 8 makes it 16, so rising indices do not cause a
  // resize each time.
  if (id.index >= parts.size()) parts.resize(std::max<size_t>(id.index + 1, parts.size() * 2));
  RenderParts& p = parts[id.index];
  if (p.id == id && p.version == world.ComponentsVersion()) return p;
  p.id = id;
  p.version = world.ComponentsVersion();
  p.canvas = object.GetComponent<Canvas>();
  p.camera = object.GetComponent<Camera>();
  p.animator = object.GetComponent<Animator>();
  p.sprite = object.GetComponent<SpriteRenderer>();
  p.trail = object.GetComponent<TrailRenderer>();
  p.line = object.GetComponent<LineRenderer>();
  p.effect = object.GetComponent<ParticleEffect>();
  p.control = object.GetComponent<Selectable>();
  p.image = object.GetComponent<Image>();
  p.text = object.GetComponent<Text>();
  p.slider = object.GetComponent<Slider>();
  p.backdrop = object.GetComponent<Backdrop>() != nullptr;
  return p;
}

// Visits parents before children. An inactive object hides its whole subtree, and `xf` carries the
// animation of all its ancestors down to it.
void Renderer::State::Collect(GameObject& object, const RenderXf& parentXf, uint32_t& sequence) {
  if (!object.ActiveInHierarchy()) return;
  const RenderParts& parts = PartsOf(object);
  // The walk stops here even when the canvas is disabled, so objects below a canvas never enter
  // the world's items.
  if (Canvas* canvas = parts.canvas) {
    if (canvas->Enabled()) canvases.push_back(canvas);
    return;
  }
  if (Camera* c = parts.camera; c != nullptr && c->Enabled()) {
    // The camera tagged "MainCamera" wins; otherwise the first one met.
    if (camera == nullptr || (object.CompareTag("MainCamera") && !camera->gameObject()->CompareTag("MainCamera")))
      camera = c;
  }
  RenderXf xf = parentXf;
  if (const Animator* animator = parts.animator; animator != nullptr && animator->Enabled()) {
    ClipPose pose;
    // The clip's pose turns and scales around the object's own drawn position, and the ancestors'
    // animation is applied on top. Without a usable clip the parent's transform passes through
    // unchanged.
    if (AnimatorPose(*animator, pose))
      xf = parentXf.Then(RenderXf::About(object.DrawPose().position, pose.scale, pose.rotation, pose.alpha));
  }
  auto add = [&](DrawKind kind, Component* c, int order) {
    items.push_back({order, sequence++, kind, c, xf});
  };
  if (auto* sprite = parts.sprite; sprite != nullptr && sprite->Enabled())
    add(DrawKind::Sprite, sprite, sprite->sortingOrder);
  if (auto* trail = parts.trail; trail != nullptr) {
    if (trail->Enabled())
      add(DrawKind::Trail, trail, trail->sortingOrder);
    else if (auto it = trails.find(trail); it != trails.end())
      it->second.Clear();  // a trail switched off starts afresh when it comes back
  }
  if (auto* line = parts.line; line != nullptr && line->Enabled())
    add(DrawKind::Line, line, line->sortingOrder);
  if (auto* effect = parts.effect; effect != nullptr && effect->Enabled())
    add(DrawKind::Particles, effect, effect->sortingOrder);
  // Children come last because visiting them can grow the table that `parts` refers into; nothing
  // may read `parts` after this.
  for (GameObject* child : object.Children()) Collect(*child, xf, sequence);
}

bool Renderer::State::AnimatorPose(const Animator& animator, ClipPose& pose) {
  auto [it, inserted] = anims.try_emplace(&animator);
  AnimState& a = it->second;
  const double now = world.Clock().time;
  // Restart the clip when the animator is new, or was not drawn last frame (disabled or hidden).
  if (inserted || !(a.id == animator.Id()) || a.lastFrame + 1 != frame) {
    a.id = animator.Id();
    a.phase = 0;
    a.lastTime = now;
  }
  // Adds up small steps instead of multiplying the total time, so a change of speed affects only
  // the time that follows: 0.5 s at speed 2 and then 0.5 s at speed 1 gives phase 1.5. After a
  // restart the first step is 0.
  a.phase += static_cast<float>(now - a.lastTime) * animator.speed;
  a.lastTime = now;
  // Stored before the clip tests, so an animator without a clip still counts as drawn this frame.
  a.lastFrame = frame;
  if (animator.clip.empty()) return false;
  const AnimationClip* clip = Clip(animator.clip);
  if (clip == nullptr) return false;
  pose = EvaluateClip(*clip, a.phase);
  return true;
}

// A built-in clip wins over a file of the same name. Failures are remembered as empty entries, so
// a missing or refused clip is looked for and logged once, not every frame.
const AnimationClip* Renderer::State::Clip(std::string_view name) {
  auto it = clips.find(name);
  if (it == clips.end()) {
    std::optional<AnimationClip> clip = BuiltInClip(name);
    if (!clip) {
      const std::string path = "Animations/" + std::string(name);
      const std::optional<std::string> text = Resources::IsSafePath(path) ? Resources::LoadText(path) : std::nullopt;
      std::string error;
      if (!text)
        Log::Error("Animator clip \"" + std::string(name) + "\" is neither built in nor " + path + ".json; it stands still");
      else if (!(clip = ParseClip(*text, error)))
        Log::Error("Animator clip " + path + " refused: " + error + "; it stands still");
    }
    it = clips.emplace(std::string(name), clip).first;
  }
  return it->second ? &*it->second : nullptr;
}

void Renderer::State::SaveScreenshot() {
  // Cleared before anything can fail, so a failed save is not tried again each frame.
  screenshotRequested = false;
  std::string path = std::move(screenshotPath);
  // A moved-from string may hold anything, so it is emptied to keep this path from naming the next
  // screenshot.
  screenshotPath.clear();
  if (path.empty()) {
    const std::string dir = AppPaths::DataDir() + "/screenshots";
    if (!AppPaths::MakeDirs(dir)) {
      Log::Error("Screenshot not saved: cannot make " + dir);
      return;
    }
    // The date only names the file; nothing in the game reads it.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    path = dir + "/zorblux-" + stamp + ".png";
    // Several pictures within one second get -2, -3 and so on instead of overwriting each other.
    for (int n = 2; std::filesystem::exists(path); ++n) path = dir + "/zorblux-" + stamp + "-" + std::to_string(n) + ".png";
  }
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, viewport.width, viewport.height, 32, SDL_PIXELFORMAT_ARGB8888);
  // Each step runs only if the one before it succeeded; the surface is freed below in either case.
  bool ok = shot != nullptr &&
            SDL_RenderReadPixels(target, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0 &&
            IMG_SavePNG(shot, path.c_str()) == 0;
  if (shot != nullptr) SDL_FreeSurface(shot);
  if (!ok) {
    Log::Error("Screenshot not saved to " + path + ": " + SDL_GetError());
    lastScreenshot.clear();
    return;
  }
  lastScreenshot = path;
  Log::Debug("Screenshot saved to " + path);
}

// ---- Drawing helpers

void Renderer::State::Tint(SDL_Texture* texture, Color color, bool opaque) {
  // SDL keeps tint, opacity and blend mode on the texture, so they are recorded before the copy
  // that uses them; otherwise the last user's values would apply. An opaque picture skips blending
  // only if its rounded alpha is 255, which 0.999 still reaches.
  const SDL_Color c = ToSdl(color);
  draws.SetTextureColorMod(texture, c.r, c.g, c.b);
  draws.SetTextureAlphaMod(texture, c.a);
  draws.SetTextureBlendMode(texture, opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

// Adds one quad to the shared batch without drawing it. Because y is negated for the output,
// positive degrees turn counter-clockwise on screen. Centre (100, 50) with size (20, 10) and no
// turn gives corners (90, 45), (110, 45), (110, 55) and (90, 55).
void Renderer::State::AppendQuad(Vec2 centre, Vec2 size, float degrees, SDL_Color color, bool flipX, bool flipY) {
  const float rad = degrees * mathf::kDeg2Rad;
  const float c = std::cos(rad), s = std::sin(rad);
  const float hw = size.x * 0.5f, hh = size.y * 0.5f;
  // Corners in y-up space, turned, then put into the y-down output.
  const Vec2 local[4] = {{-hw, hh}, {hw, hh}, {hw, -hh}, {-hw, -hh}};  // top-left, top-right, bottom-right, bottom-left
  // A flip swaps texture coordinates and leaves the corners alone.
  const float u0 = flipX ? 1.0f : 0.0f, u1 = 1.0f - u0;
  const float v0 = flipY ? 1.0f : 0.0f, v1 = 1.0f - v0;
  const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  const int base = static_cast<int>(vertices.size());
  for (int i = 0; i < 4; ++i) {
    const Vec2 p = local[i];
    SDL_Vertex v;
    v.position = {centre.x + (c * p.x - s * p.y), centre.y - (s * p.x + c * p.y)};
    v.color = color;
    v.tex_coord = uv[i];
    vertices.push_back(v);
  }
  const int quad[6] = {0, 1, 2, 0, 2, 3};
  // Indices count from the quad's first vertex, so quads can share a batch: a second quad gets 4,
  // 5, 6, 4, 6, 7.
  for (int q : quad) indices.push_back(base + q);
}

void Renderer::State::FlushGeometry(SDL_Texture* texture) {
  if (!indices.empty()) {
    if (texture != nullptr) {
      // The colour already sits in the vertices. The texture's own tint is set back to neutral, or
      // one left by an earlier copy would be multiplied in.
      draws.SetTextureColorMod(texture, 255, 255, 255);
      draws.SetTextureAlphaMod(texture, 255);
      draws.SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    draws.Geometry(texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                   static_cast<int>(indices.size()));
  }
  vertices.clear();
  indices.clear();
}

// Draws one quad by itself. It empties the shared batch first, so quads still waiting in it must
// be flushed before this call.
void Renderer::State::QuadGeometry(SDL_Texture* texture, Vec2 centre, Vec2 size, float degrees, bool flipX, bool flipY,
                                   Color color) {
  // Half the diagonal, the farthest a corner can lie from the centre at any angle: 25 for a 30 x
  // 40 quad. The square around that circle therefore holds the quad however it is turned.
  const float reach = 0.5f * std::hypot(size.x, size.y);
  if (!NearView({centre.x - reach, centre.y - reach, 2.0f * reach, 2.0f * reach})) {
    DrawClippedQuad(texture, centre, size, degrees, flipX, flipY, color);
    return;
  }
  if (softwareTarget && texture != nullptr) {
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    if (static_cast<double>(size.x) * size.y * std::max(tw, th) > kSoftwareTriangleLimit) {
      // Too large for the software triangles: a turned copy instead (slower, but sound).
      Tint(texture, color, false);
      const SDL_FRect dst{centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
      const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
      // SDL turns clockwise for positive angles and the quads here turn counter-clockwise, hence
      // the minus sign.
      draws.CopyExF(texture, nullptr, &dst, -degrees, static_cast<SDL_RendererFlip>(flip));
      return;
    }
  }
  vertices.clear();
  indices.clear();
  AppendQuad(centre, size, degrees, ToSdl(color), flipX, flipY);
  FlushGeometry(texture);
}

// ---- Clipping to the viewport

bool Renderer::State::NearView(const SDL_FRect& r) const {
  const float w = static_cast<float>(viewport.width), h = static_cast<float>(viewport.height);
  // Written so that NaN fails too.
  return r.x >= -w && r.y >= -h && r.w >= 0.0f && r.h >= 0.0f && r.x + r.w <= 2.0f * w && r.y + r.h <= 2.0f * h;
}

void Renderer::State::CopyUpright(SDL_Texture* texture, const SDL_FRect& dst, Color color, bool opaque) {
  if (!NearView(dst)) {
    DrawClippedQuad(texture, {dst.x + dst.w * 0.5f, dst.y + dst.h * 0.5f}, {dst.w, dst.h}, 0.0f, false, false, color);
    return;
  }
  // Edges snapped, not the size: pictures that meet (the backdrop's tiles) meet on the same pixel.
  const int x0 = static_cast<int>(std::lround(dst.x)), y0 = static_cast<int>(std::lround(dst.y));
  // With x 10.4 and width 10.2 the edges round to 10 and 21. A neighbour starting at 20.6 also
  // begins at 21, whereas rounding the width to 10 would leave a gap of one pixel.
  const SDL_Rect snapped{x0, y0, static_cast<int>(std::lround(dst.x + dst.w)) - x0,
                         static_cast<int>(std::lround(dst.y + dst.h)) - y0};
  Tint(texture, color, opaque);
  int tw = 0, th = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
  CopyCut(texture, nullptr, tw, th, snapped);
}

void Renderer::State::CopyCut(SDL_Texture* texture, const SDL_Rect* src, int textureW, int textureH,
                              const SDL_Rect& dst) {
  const SDL_Rect whole = src != nullptr ? *src : SDL_Rect{0, 0, textureW, textureH};
  const bool stretched = whole.w != dst.w || whole.h != dst.h;
  const int x0 = std::max(dst.x, 0), y0 = std::max(dst.y, 0);
  const int x1 = std::min(dst.x + dst.w, viewport.width), y1 = std::min(dst.y + dst.h, viewport.height);
  // Unscaled, empty or wholly visible copies are recorded as they are. Only a stretched copy that
  // crosses the viewport's edge is cut here.
  if (!stretched || dst.w <= 0 || dst.h <= 0 || (x0 == dst.x && y0 == dst.y && x1 == dst.x + dst.w && y1 == dst.y + dst.h)) {
    draws.Copy(texture, src, &dst);
    return;
  }
  if (x1 <= x0 || y1 <= y0) return;  // wholly outside
  // The texels under the part kept, to the nearest texel; the part is drawn at the same scale.
  const double kx = static_cast<double>(whole.w) / dst.w, ky = static_cast<double>(whole.h) / dst.h;
  // A 16-texel-wide texture drawn from x -50 with width 200 in a viewport 100 wide has kx 0.08:
  // texels 4 to 12 are kept and drawn across pixels 0 to 100.
  const int sx0 = whole.x + static_cast<int>(std::lround((x0 - dst.x) * kx));
  const int sy0 = whole.y + static_cast<int>(std::lround((y0 - dst.y) * ky));
  const int sx1 = whole.x + static_cast<int>(std::lround((x1 - dst.x) * kx));
  const int sy1 = whole.y + static_cast<int>(std::lround((y1 - dst.y) * ky));
  // A visible strip too thin to reach a whole texel after rounding is left out.
  if (sx1 <= sx0 || sy1 <= sy0) return;
  const SDL_Rect cutSrc{sx0, sy0, sx1 - sx0, sy1 - sy0};
  const SDL_Rect cutDst{x0, y0, x1 - x0, y1 - y0};
  draws.Copy(texture, &cutSrc, &cutDst);
}

namespace {
struct ClipPoint {
  double x, y, u, v;
};

// Sutherland-Hodgman against one edge: keeps the side where `inside` holds, texture coordinates
// interpolated along the cut.
template <typename Inside, typename Cross>
void ClipEdge(std::vector<ClipPoint>& poly, std::vector<ClipPoint>& scratch, Inside inside, Cross cross) {
  // The polygon is closed, so the last point pairs with the first. Each side that crosses the edge
  // adds one point at the crossing, and an empty polygon stays empty.
  scratch.clear();
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const ClipPoint& a = poly[i];
    const ClipPoint& b = poly[(i + 1) % poly.size()];
    const bool ina = inside(a), inb = inside(b);
    if (ina) scratch.push_back(a);
    if (ina != inb) {
      // Asked for only when one end is inside and the other outside, so their coordinates differ
      // and the division in `cross` is not by zero. From x -10 to 30 with the edge at 0, t is 10 /
      // 40 = 0.25.
      const double t = cross(a, b);
      scratch.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t});
    }
  }
  poly.swap(scratch);
}

// Each edge cuts what the previous one left. A convex quad gains at most one corner per edge, so
// up to eight remain.
void ClipToRect(std::vector<ClipPoint>& poly, std::vector<ClipPoint>& scratch, double x0, double y0, double x1, double y1) {
  ClipEdge(poly, scratch, [&](const ClipPoint& p) { return p.x >= x0; }, [&](const ClipPoint& a, const ClipPoint& b) { return (x0 - a.x) / (b.x - a.x); });
  ClipEdge(poly, scratch, [&](const ClipPoint& p) { return p.x <= x1; }, [&](const ClipPoint& a, const ClipPoint& b) { return (x1 - a.x) / (b.x - a.x); });
  ClipEdge(poly, scratch, [&](const ClipPoint& p) { return p.y >= y0; }, [&](const ClipPoint& a, const ClipPoint& b) { return (y0 - a.y) / (b.y - a.y); });
  ClipEdge(poly, scratch, [&](const ClipPoint& p) { return p.y <= y1; }, [&](const ClipPoint& a, const ClipPoint& b) { return (y1 - a.y) / (b.y - a.y); });
}
}  // namespace

// Cuts the quad to the viewport itself, so that no vertex far outside reaches SDL. Positions that
// are infinite or not numbers draw nothing. Doubles keep the crossings accurate when the quad is
// far larger than the view.
void Renderer::State::DrawClippedQuad(SDL_Texture* texture, Vec2 centre, Vec2 size, float degrees, bool flipX,
                                      bool flipY, Color color) {
  if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(size.x) || !std::isfinite(size.y) ||
      !std::isfinite(degrees))
    return;
  const double rad = static_cast<double>(degrees) * (mathf::kPi / 180.0);
  const double c = std::cos(rad), s = std::sin(rad);
  const double hw = size.x * 0.5, hh = size.y * 0.5;
  const double u0 = flipX ? 1.0 : 0.0, u1 = 1.0 - u0;
  const double v0 = flipY ? 1.0 : 0.0, v1 = 1.0 - v0;
  // Corners in y-up space, turned, then put into the y-down output (as AppendQuad).
  const double local[4][4] = {{-hw, hh, u0, v0}, {hw, hh, u1, v0}, {hw, -hh, u1, v1}, {-hw, -hh, u0, v1}};
  // Kept from call to call: a clipped quad each frame allocates nothing.
  thread_local std::vector<ClipPoint> quad, piece, scratch;
  quad.clear();
  for (const auto& p : local)
    quad.push_back({centre.x + (c * p[0] - s * p[1]), centre.y - (s * p[0] + c * p[1]), p[2], p[3]});

  // Pieces small enough that no software triangle passes its texture-sum limit.
  const double w = viewport.width, h = viewport.height;
  double tile = std::max(w, h);
  if (softwareTarget && texture != nullptr) {
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    // Chosen so that the tile's area times the texture's longer side is half the limit: a texture
    // four times as long halves the tile's side. Tiles are not made smaller than 16 pixels, which
    // bounds their number.
    tile = std::clamp(std::sqrt(kSoftwareTriangleLimit / 2.0 / std::max(1, std::max(tw, th))), 16.0, tile);
  }
  const SDL_Color tint = ToSdl(color);
  vertices.clear();
  indices.clear();
  for (double y = 0; y < h; y += tile)
    for (double x = 0; x < w; x += tile) {
      // Clipping consumes its polygon, so each tile starts from a fresh copy of the whole quad.
      piece = quad;
      ClipToRect(piece, scratch, x, y, std::min(x + tile, w), std::min(y + tile, h));
      // Fewer than three corners enclose no area: the quad misses this tile.
      if (piece.size() < 3) continue;
      // Fanned from the centre, not a corner: SDL's software renderer would take two triangles that
      // make an upright rectangle for a copy of whole texels, and a piece can span less than one.
      ClipPoint mid{0, 0, 0, 0};
      // The average of the corners lies inside a convex piece. Averaging the texture coordinates
      // in the same way gives the texel that belongs there, so the picture is not bent.
      for (const ClipPoint& p : piece) {
        mid.x += p.x / static_cast<double>(piece.size());
        mid.y += p.y / static_cast<double>(piece.size());
        mid.u += p.u / static_cast<double>(piece.size());
        mid.v += p.v / static_cast<double>(piece.size());
      }
      const int base = static_cast<int>(vertices.size());
      // The middle goes in last, which gives it index `corners` within the piece.
      piece.push_back(mid);
      for (const ClipPoint& p : piece) {
        SDL_Vertex v;
        v.position = {static_cast<float>(p.x), static_cast<float>(p.y)};
        v.color = tint;
        v.tex_coord = {static_cast<float>(p.u), static_cast<float>(p.v)};
        vertices.push_back(v);
      }
      const int corners = static_cast<int>(piece.size()) - 1;
      // One triangle per side, closing back to the first corner: four corners give 4 0 1, 4 1 2, 4
      // 2 3 and 4 3 0, each offset by `base`.
      for (int i = 0; i < corners; ++i) {
        indices.push_back(base + corners);
        indices.push_back(base + i);
        indices.push_back(base + (i + 1) % corners);
      }
    }
  ++stats.clippedQuads;
  // The pieces of all tiles go out as one call; a quad that missed the view leaves no indices, so
  // nothing is recorded for it.
  FlushGeometry(texture);
}
