/*
 * Records SDL render calls as tagged commands and issues them again later in the same order. The
 * recording methods go through Push and fill only the fields their Op uses; the rest keep their
 * defaults, so two lists can be compared field by field. Geometry lives apart in two shared
 * arrays, and its command holds offsets into them. Replay turns the stored fields back into SDL
 * arguments. Textures are held by plain pointer, so they must still exist when Replay runs.
 */
#include "platform/render/draw_list.h"

#include <cstring>

namespace {
// Starting capacity, not a limit: a fuller frame makes the vectors grow.
constexpr size_t kReservedCommands = 2048;
constexpr size_t kReservedVertices = 16384;

std::array<int, 4> Ints(const SDL_Rect& r) { return {r.x, r.y, r.w, r.h}; }
SDL_Rect ToRect(const std::array<int, 4>& a) { return {a[0], a[1], a[2], a[3]}; }
SDL_FRect ToFRect(const std::array<float, 4>& a) { return {a[0], a[1], a[2], a[3]}; }
}  // namespace

DrawList::DrawList() {
  commands_.reserve(kReservedCommands);
  vertices_.reserve(kReservedVertices);
  // A quad has 4 vertices and 6 indices, hence 3/2: room for 16384 vertices goes with room for
  // 24576 indices.
  indices_.reserve(kReservedVertices * 3 / 2);
}

void DrawList::Clear() {
  commands_.clear();
  vertices_.clear();
  indices_.clear();
}

// The reference points into commands_, so it is good only until the next Push, which may move the
// storage.
DrawList::Command& DrawList::Push(Op op, SDL_Texture* texture) {
  Command& c = commands_.emplace_back();
  c.op = op;
  c.texture = texture;
  return c;
}

void DrawList::SetViewport(const SDL_Rect* rect) {
  Command& c = Push(Op::Viewport);
  // The flag keeps "no rectangle" apart from a rectangle of zeros, which would otherwise be stored
  // alike and compare equal.
  if ((c.hasDst = rect != nullptr)) c.dst = Ints(*rect);
}

void DrawList::SetClipRect(const SDL_Rect* rect) {
  Command& c = Push(Op::ClipRect);
  if ((c.hasDst = rect != nullptr)) c.dst = Ints(*rect);
}

void DrawList::SetDrawColor(Uint8 r, Uint8 g, Uint8 b, Uint8 a) { Push(Op::DrawColor).color = {r, g, b, a}; }

void DrawList::SetDrawBlendMode(SDL_BlendMode mode) { Push(Op::DrawBlend).mode = static_cast<int>(mode); }

void DrawList::FillRect(const SDL_Rect* rect) {
  Command& c = Push(Op::FillRect);
  if ((c.hasDst = rect != nullptr)) c.dst = Ints(*rect);
}

void DrawList::SetTextureColorMod(SDL_Texture* texture, Uint8 r, Uint8 g, Uint8 b) {
  Push(Op::TextureColor, texture).color = {r, g, b, 255};
}

void DrawList::SetTextureAlphaMod(SDL_Texture* texture, Uint8 a) { Push(Op::TextureAlpha, texture).color = {0, 0, 0, a}; }

void DrawList::SetTextureBlendMode(SDL_Texture* texture, SDL_BlendMode mode) {
  Push(Op::TextureBlend, texture).mode = static_cast<int>(mode);
}

void DrawList::Copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_Rect* dst) {
  Command& c = Push(Op::Copy, texture);
  if ((c.hasSrc = src != nullptr)) c.src = Ints(*src);
  if ((c.hasDst = dst != nullptr)) c.dst = Ints(*dst);
}

void DrawList::CopyF(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect* dst) {
  Command& c = Push(Op::CopyF, texture);
  if ((c.hasSrc = src != nullptr)) c.src = Ints(*src);
  if ((c.hasDst = dst != nullptr)) c.fdst = {dst->x, dst->y, dst->w, dst->h};
}

void DrawList::CopyExF(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect* dst, double angle,
                       SDL_RendererFlip flip) {
  Command& c = Push(Op::CopyExF, texture);
  if ((c.hasSrc = src != nullptr)) c.src = Ints(*src);
  if ((c.hasDst = dst != nullptr)) c.fdst = {dst->x, dst->y, dst->w, dst->h};
  c.angle = angle;
  c.mode = static_cast<int>(flip);
}

void DrawList::Geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                        int indexCount) {
  Command& c = Push(Op::Geometry, texture);
  // Offsets, not pointers, because the arrays may move as they grow. After one quad the next
  // command gets first 4 and firstIndex 6; its own indices still count from 0, since Replay passes
  // SDL the shifted start of the vertices.
  c.first = static_cast<int>(vertices_.size());
  c.count = vertexCount;
  c.firstIndex = static_cast<int>(indices_.size());
  c.indexCount = indexCount;
  vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
  // Without indices the count is forced to 0, which Replay turns into a null index pointer; SDL
  // then takes the vertices in order, three to a triangle.
  if (indices != nullptr) indices_.insert(indices_.end(), indices, indices + indexCount);
  else c.indexCount = 0;
}

void DrawList::Replay(SDL_Renderer* target) const {
  for (const Command& c : commands_) {
    const SDL_Rect dst = ToRect(c.dst), src = ToRect(c.src);
    const SDL_FRect fdst = ToFRect(c.fdst);
    const SDL_Rect* srcRect = c.hasSrc ? &src : nullptr;
    switch (c.op) {
      case Op::Viewport: SDL_RenderSetViewport(target, c.hasDst ? &dst : nullptr); break;
      case Op::ClipRect: SDL_RenderSetClipRect(target, c.hasDst ? &dst : nullptr); break;
      case Op::DrawColor: SDL_SetRenderDrawColor(target, c.color[0], c.color[1], c.color[2], c.color[3]); break;
      case Op::DrawBlend: SDL_SetRenderDrawBlendMode(target, static_cast<SDL_BlendMode>(c.mode)); break;
      case Op::FillRect: SDL_RenderFillRect(target, c.hasDst ? &dst : nullptr); break;
      case Op::TextureColor: SDL_SetTextureColorMod(c.texture, c.color[0], c.color[1], c.color[2]); break;
      case Op::TextureAlpha: SDL_SetTextureAlphaMod(c.texture, c.color[3]); break;
      case Op::TextureBlend: SDL_SetTextureBlendMode(c.texture, static_cast<SDL_BlendMode>(c.mode)); break;
      case Op::Copy: SDL_RenderCopy(target, c.texture, srcRect, c.hasDst ? &dst : nullptr); break;
      case Op::CopyF: SDL_RenderCopyF(target, c.texture, srcRect, c.hasDst ? &fdst : nullptr); break;
      case Op::CopyExF:
        // The null centre makes SDL turn the picture about the middle of its destination.
        SDL_RenderCopyExF(target, c.texture, srcRect, c.hasDst ? &fdst : nullptr, c.angle, nullptr,
                          static_cast<SDL_RendererFlip>(c.mode));
        break;
      case Op::Geometry:
        SDL_RenderGeometry(target, c.texture, vertices_.data() + c.first, c.count,
                           c.indexCount > 0 ? indices_.data() + c.firstIndex : nullptr, c.indexCount);
        break;
    }
  }
}

// The sizes are compared before the bytes, so memcmp cannot run past the shorter array, and empty
// arrays skip it. A NaN in a command's floats makes a list differ even from an equal copy, which
// costs a redraw but cannot hide a change.
bool DrawList::operator==(const DrawList& other) const {
  // SDL_Vertex is packed floats and bytes: compared as bytes.
  return commands_ == other.commands_ && vertices_.size() == other.vertices_.size() &&
         indices_ == other.indices_ &&
         (vertices_.empty() ||
          std::memcmp(vertices_.data(), other.vertices_.data(), vertices_.size() * sizeof(SDL_Vertex)) == 0);
}
