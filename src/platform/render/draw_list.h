#pragma once
// One frame's SDL drawing calls, kept as data: the renderer fills a list, compares it with the list it
// drew last, and replays it into the target only when the two differ (or always, when asked to). The
// same calls in the same order give the same picture, so a still screen need not be drawn again.
// Textures are named by pointer: the renderer also redraws whenever its caches made a texture.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

class DrawList {
 public:
  DrawList();

  void Clear();
  bool Empty() const { return commands_.empty(); }
  size_t Size() const { return commands_.size(); }

  // The SDL calls of the same names; a null rectangle means what it means to SDL.
  void SetViewport(const SDL_Rect* rect);
  void SetClipRect(const SDL_Rect* rect);
  void SetDrawColor(Uint8 r, Uint8 g, Uint8 b, Uint8 a);
  void SetDrawBlendMode(SDL_BlendMode mode);
  void FillRect(const SDL_Rect* rect);
  void SetTextureColorMod(SDL_Texture* texture, Uint8 r, Uint8 g, Uint8 b);
  void SetTextureAlphaMod(SDL_Texture* texture, Uint8 a);
  void SetTextureBlendMode(SDL_Texture* texture, SDL_BlendMode mode);
  void Copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_Rect* dst);
  void CopyF(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect* dst);
  void CopyExF(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect* dst, double angle, SDL_RendererFlip flip);
  void Geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount);

  /// Makes the calls, in order, on `target`.
  void Replay(SDL_Renderer* target) const;
  /// The same calls with the same arguments.
  bool operator==(const DrawList& other) const;

 private:
  enum class Op : uint8_t {
    Viewport, ClipRect, DrawColor, DrawBlend, FillRect, TextureColor, TextureAlpha, TextureBlend, Copy, CopyF,
    CopyExF, Geometry
  };
  struct Command {
    Op op = Op::Viewport;
    bool hasSrc = false;  // src holds a rectangle (else the whole texture)
    bool hasDst = false;  // dst / fdst holds a rectangle (else the whole target)
    SDL_Texture* texture = nullptr;
    std::array<int, 4> src{};
    std::array<int, 4> dst{};
    std::array<float, 4> fdst{};
    std::array<Uint8, 4> color{};
    int mode = 0;  // blend mode or flip
    double angle = 0;
    int first = 0, count = 0;            // vertices
    int firstIndex = 0, indexCount = 0;  // indices
    bool operator==(const Command&) const = default;
  };
  Command& Push(Op op, SDL_Texture* texture = nullptr);

  std::vector<Command> commands_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};
