#pragma once
// Draws the world into an SDL_Renderer at the end of every frame (WorldSystem::Render), with the same
// code for a window (accelerated or software back end) and for an offscreen surface:
//
//   1. the bars around the canvas, then the canvas in the main camera's background colour;
//   2. what the main orthographic camera sees: sprites, trails, lines and particle bursts, lower
//      sortingOrder first, then in hierarchy order (a parent before its children, earlier siblings
//      first); animator clips move what is drawn, never the transforms;
//   3. the UI canvases, lower sortingOrder first, each from its root down;
//   4. the frame's immediate-mode labels (Gui::Label).
//
// The canvas is the game's screen: Screen::Width() x Screen::Height() pixels, letterboxed into the
// target's output (FitCanvas). Sprites are drawn at the output's own pixel density, so a high-DPI
// window stays sharp. F12 saves the canvas as a PNG in the data directory.
#include <memory>
#include <string>

#include "platform/render/screen_fit.h"
#include "platform/core/world.h"

struct SDL_Renderer;
class SpriteCache;
class TextCache;

class Renderer : public WorldSystem {
 public:
  /// Counts of what the last frame drew.
  struct FrameStats {
    int sprites = 0;
    int missingSprites = 0;  // drawn as a plain shape
    int trails = 0;
    int lines = 0;
    int particles = 0;       // single particles
    int images = 0;
    int texts = 0;
    int labels = 0;
    int clippedQuads = 0;    // far larger than the target: cut to it before drawing
  };

  explicit Renderer(World& world);
  ~Renderer() override;

  /// Draws into `target` from now on; nullptr stops drawing and lets go of every texture. The target
  /// must stay alive until it is replaced here or this renderer is destroyed.
  void SetTarget(SDL_Renderer* target);
  SDL_Renderer* Target() const;
  /// Directory of the sprite files, assets/Sprites unless set; textures made so far are let go.
  void SetSpriteDirectory(std::string directory);
  const std::string& SpriteDirectory() const;

  /// Saves the canvas of the next drawn frame as a PNG at `path`; "" for a new file named by the date
  /// in the data directory's "screenshots" folder. F12 asks for the latter.
  void RequestScreenshot(std::string path = {});
  /// Where the last screenshot was written ("" when none was, or it failed).
  const std::string& LastScreenshot() const;

  /// Where the canvas lay in the target's output in the last frame drawn.
  CanvasViewport Viewport() const;
  const FrameStats& Stats() const;
  /// The sprites' textures (nullptr before the first target).
  SpriteCache* Sprites() const;
  /// Font file the texts are drawn with ("" when none was found or nothing is drawn yet).
  std::string FontFile() const;
  /// The texts' textures and fonts (nullptr before the first target).
  TextCache* Texts() const;

  /// With `on`, a frame whose drawing calls are those of the frame last drawn (same textures, same
  /// places, same tints) leaves the target as it is: a window need not be presented again. Off by
  /// default: every frame is drawn.
  void SetDrawOnlyOnChange(bool on);
  /// The target lost its picture (a window exposed or resized): the next frame is drawn.
  void Invalidate();
  /// Whether the last frame was drawn into the target (always, unless drawing only on change).
  bool DrewLastFrame() const;
  /// Frames drawn into the target so far.
  uint64_t FramesDrawn() const;
  /// Frames in a row, up to the last one, that were not drawn because nothing changed.
  uint64_t FramesUnchanged() const;

  /// Draws the frame (nothing without a target).
  void Render() override;
  void ComponentGone(Component& component) override;

  struct State;

 private:
  std::unique_ptr<State> state_;
};
