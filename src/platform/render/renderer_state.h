#pragma once
// Inside the renderer: what one frame's drawing shares between its world pass and its UI pass.
// Only the renderer's own files include this.
#include <SDL.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/language.h"
#include "platform/tween/animation_clip.h"
#include "platform/base/math.h"
#include "platform/ui/rect_transform.h"
#include "platform/render/draw_list.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_cache.h"
#include "platform/render/text_cache.h"

class Camera;
class Canvas;
class Component;
class GameObject;
class Image;
class Selectable;
class LineRenderer;
class Slider;
class Text;
class ParticleEffect;
class SpriteRenderer;
class TrailRenderer;

/// A similarity in world units (turn, uniform scale, move), as an animator clip applies it to an
/// object and everything under it; plus the clip's alpha factor.
struct RenderXf {
  float a = 1, b = 0;  // scale * (cos, sin)
  float tx = 0, ty = 0;
  float alpha = 1;

  Vec2 Apply(Vec2 p) const { return {a * p.x - b * p.y + tx, b * p.x + a * p.y + ty}; }
  float Scale() const { return std::sqrt(a * a + b * b); }
  float Degrees() const { return std::atan2(b, a) * mathf::kRad2Deg; }
  bool IsIdentity() const { return a == 1 && b == 0 && tx == 0 && ty == 0; }
  /// This transform after `inner` (inner applied first).
  RenderXf Then(const RenderXf& inner) const;
  /// Turning by `degrees` and scaling by `scale` about `pivot`.
  static RenderXf About(Vec2 pivot, float scale, float degrees, float alpha);
};

enum class DrawKind : uint8_t { Sprite, Trail, Line, Particles };

struct DrawItem {
  int order = 0;
  uint32_t sequence = 0;  // hierarchy order, to keep ties stable
  DrawKind kind = DrawKind::Sprite;
  Component* component = nullptr;
  RenderXf xf;
};

struct TrailPoint {
  Vec2 position;
  double time = 0;  // game time it was laid
};

/// The recent positions of one trail, oldest first, in a ring.
struct TrailState {
  static constexpr int kCapacity = 256;
  ObjectId id;
  std::array<TrailPoint, kCapacity> points{};
  int first = 0;
  int count = 0;
  uint64_t lastFrame = 0;
  const TrailPoint& At(int i) const { return points[static_cast<size_t>((first + i) % kCapacity)]; }
  void Clear() { first = count = 0; }
  void Push(TrailPoint p);
  void DropOlderThan(double time);
};

/// Play time of one animator, counted from when it was last enabled.
struct AnimState {
  ObjectId id;
  double lastTime = 0;
  float phase = 0;
  uint64_t lastFrame = 0;
};

/// The last turn a sprite was drawn at: a turn held for kSteadyFrames frames running is baked into
/// its texture on the software renderer (a slowly turning object would otherwise make a texture
/// every few frames).
struct TurnState {
  static constexpr int kSteadyFrames = 30;
  ObjectId id;
  int turn = 0;
  uint8_t flips = 0;
  uint64_t lastFrame = 0;
  int heldFrames = 0;
};

/// The components of one object that the renderer draws or reads, found again only after some
/// component of the world was added or removed.
struct RenderParts {
  ObjectId id;
  uint64_t version = 0;  // World::ComponentsVersion when found
  Canvas* canvas = nullptr;
  Camera* camera = nullptr;
  const class Animator* animator = nullptr;
  SpriteRenderer* sprite = nullptr;
  TrailRenderer* trail = nullptr;
  LineRenderer* line = nullptr;
  ParticleEffect* effect = nullptr;
  const Selectable* control = nullptr;
  const Image* image = nullptr;
  const Text* text = nullptr;
  const Slider* slider = nullptr;
  bool backdrop = false;
};

struct Renderer::State {
  /// SDL 2.26's software triangles overflow their texture sums (and read past the texture) when a
  /// triangle's pixel area times the texture's longer side passes about 5e8; stay well under.
  static constexpr double kSoftwareTriangleLimit = 2.5e8;

  explicit State(World& w) : world(w) {}

  World& world;
  SDL_Renderer* target = nullptr;
  std::unique_ptr<SpriteCache> sprites;
  std::unique_ptr<TextCache> texts;
  std::string spriteDirectory;
  bool softwareTarget = false;

  // This frame.
  uint64_t frame = 0;
  CanvasViewport viewport;
  int outputWidth = 0, outputHeight = 0;
  std::array<SDL_Rect, 2> bars{};  // the letterbox bars in output pixels
  int barCount = 0;
  Vec2 origin;            // where the camera's centre lands, in pixels of the SDL viewport in use
  float outputScale = 1;  // output pixels per Screen pixel
  Camera* camera = nullptr;
  Vec2 cameraCentre;
  float pixelsPerUnit = 1;  // output pixels per world unit
  std::vector<DrawItem> items;
  std::vector<Canvas*> canvases;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  FrameStats stats;

  // The frame's calls, and those of the frame last drawn into the target.
  DrawList draws;
  DrawList drawn;
  bool onlyOnChange = false;
  bool invalid = true;  // the target's picture is not the last drawn list's
  bool drewLastFrame = false;
  uint64_t framesDrawn = 0;
  uint64_t framesUnchanged = 0;  // in a row

  std::unordered_map<const Component*, TrailState> trails;
  std::unordered_map<const Component*, AnimState> anims;
  std::unordered_map<const Component*, TurnState> turns;
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::optional<AnimationClip>, NameHash, std::equal_to<>> clips;

  std::string screenshotPath;
  bool screenshotRequested = false;
  std::string lastScreenshot;

  // By object slot (ObjectId::index).
  std::vector<RenderParts> parts;

  // Frame steps (renderer.cpp).
  void DrawFrame();
  const RenderParts& PartsOf(const GameObject& object);
  void Collect(GameObject& object, const RenderXf& xf, uint32_t& sequence);
  /// The clip pose of an enabled animator at this frame; false when it moves nothing.
  bool AnimatorPose(const class Animator& animator, ClipPose& pose);
  /// The clip of that name, built in or read once from its file; nullptr (reported once) if none.
  const AnimationClip* Clip(std::string_view name);
  void SaveScreenshot();

  // World pass (renderer_world.cpp).
  void DrawWorld();
  void DrawSprite(const SpriteRenderer& sprite, const RenderXf& xf);
  /// Runs `draw` once for each letterbox bar, in output pixels clipped to the bar, with the world
  /// placed as it is in the canvas (a backdrop extended to the window's edges).
  template <class Draw>
  void InBars(Draw&& draw);
  /// Whether the sprite has been drawn at this turn and mirroring for TurnState::kSteadyFrames frames.
  bool SteadyTurn(const SpriteRenderer& sprite, int turn, uint8_t flips);
  void AppendStripPoint(int i, Vec2 here, Vec2 before, Vec2 after, float half, SDL_Color c);
  void DrawTrail(const TrailRenderer& trail);
  void DrawLine(const LineRenderer& line);
  void DrawParticles(const ParticleEffect& effect, const RenderXf& xf);
  Vec2 WorldToOutput(Vec2 world) const;

  // UI pass (renderer_ui.cpp).
  void DrawCanvases();
  void DrawUiNode(GameObject& node, UiFrame frame, Color tint, float scale);
  /// `detail` below 1 draws from a raster that much smaller, stretched.
  void DrawImage(const Image& image, const UiFrame& frame, Color tint, float scale, float detail = 1.0f);
  /// A backdrop image repeated side by side (it is meant to tile) across the letterbox bars.
  void DrawImageInBars(const Image& image, const UiFrame& frame, Color tint, float scale);
  void DrawText(const Text& text, const UiFrame& frame, Color tint, float scale);
  void DrawSliderHandle(const Slider& slider, const UiFrame& frame, Color tint, float scale);
  void DrawRadial(SDL_Texture* texture, const SDL_FRect& out, float amount, Color color);
  void DrawNineSlice(const SpriteInfo& sprite, const SDL_FRect& out, float pixelsPerUnit, Color color);
  void FillRect(const SDL_FRect& out, Color color);
  void DrawGuiLabels();
  /// A label's text as the player reads it: in the world's language.
  std::string_view Shown(std::string_view text) const {
    const Language* language = world.FindSystem<Language>();
    return language != nullptr ? language->Translate(text) : text;
  }

  // Drawing helpers (renderer.cpp).
  /// A textured quad turned by `degrees` (counter-clockwise on screen) about `centre` (output
  /// pixels), `size` pixels; texture coordinates mirrored by the flips. A null texture fills it.
  void QuadGeometry(SDL_Texture* texture, Vec2 centre, Vec2 size, float degrees, bool flipX, bool flipY,
                    Color color);
  void AppendQuad(Vec2 centre, Vec2 size, float degrees, SDL_Color color, bool flipX = false, bool flipY = false);
  /// Whether an output rectangle (viewport pixels) lies within one viewport of the viewport on every
  /// side: such rectangles go to SDL as they are; anything larger is cut to the viewport first, so
  /// SDL never sees (nor allocates for) a rectangle far larger than the target.
  bool NearView(const SDL_FRect& r) const;
  /// The whole texture upright into `dst` (snapped to whole pixels), tinted; cut to the viewport when
  /// `dst` is not NearView.
  void CopyUpright(SDL_Texture* texture, const SDL_FRect& dst, Color color, bool opaque);
  /// A copy of `src` (of a `textureW` x `textureH` texture; nullptr for all of it) into `dst`. A
  /// stretched copy reaching past the picture is cut to it first: SDL's software renderer would
  /// otherwise stretch it into a temporary surface of its whole size on every draw.
  void CopyCut(SDL_Texture* texture, const SDL_Rect* src, int textureW, int textureH, const SDL_Rect& dst);
  /// The part of a turned textured quad (as QuadGeometry) inside the viewport, in pieces small enough
  /// for the software triangles.
  void DrawClippedQuad(SDL_Texture* texture, Vec2 centre, Vec2 size, float degrees, bool flipX, bool flipY,
                       Color color);
  void FlushGeometry(SDL_Texture* texture);
  void Tint(SDL_Texture* texture, Color color, bool opaque);
};

template <class Draw>
void Renderer::State::InBars(Draw&& draw) {
  if (barCount == 0) return;
  const CanvasViewport canvas = viewport;
  const Vec2 inside = origin;
  viewport = {0, 0, outputWidth, outputHeight};
  origin = {static_cast<float>(canvas.x) + inside.x, static_cast<float>(canvas.y) + inside.y};
  draws.SetViewport(nullptr);
  for (int i = 0; i < barCount; ++i) {
    draws.SetClipRect(&bars[static_cast<size_t>(i)]);
    draw(Vec2{static_cast<float>(canvas.x), static_cast<float>(canvas.y)});
  }
  draws.SetClipRect(nullptr);
  viewport = canvas;
  origin = inside;
  const SDL_Rect view{canvas.x, canvas.y, canvas.width, canvas.height};
  draws.SetViewport(&view);
}

SDL_Color ToSdl(Color c);
Color Multiply(Color a, Color b);
Color LerpColor(Color a, Color b, float t);
