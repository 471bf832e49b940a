// The renderer's UI pass: the canvases over the playfield, then the immediate-mode labels.
#include <algorithm>
#include <cmath>

#include "platform/tween/animation_clip.h"
#include "platform/tween/animator.h"
#include "platform/ui/canvas.h"
#include "platform/core/game_object.h"
#include "platform/ui/image.h"
#include "platform/render/renderer_state.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_system.h"

namespace {
// Walks each canvas's object tree from its root down, turning frames in canvas units into output
// pixel rectangles and recording fills, copies and triangles in the frame's DrawList. Each node
// draws itself before its children, so later calls lie on top. Frame and tint travel down as
// values: an animator's or control's change reaches the node's descendants but not its siblings.
// The viewport, outputScale and caches of the shared State must be ready before the pass starts.
// Labels take a shorter path, straight from UiSystem's screen rectangles to text copies.
constexpr float kHandleSize = 1.6f;  // slider handle, in bar heights
// A backdrop image is soft ground under everything: a raster of half its shown sides, stretched,
// looks the same and holds a quarter of the memory (8 MB less at 1080x1920).
constexpr float kBackdropDetail = 0.5f;
constexpr const char* kHandleSprite = "slider-handle";

// The frame scaled by `k` about the centre of its rectangle on the canvas.
UiFrame ScaledAbout(const UiFrame& f, float k) {
  const Rect r = f.CanvasRect();
  const Vec2 c{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
  // The rectangle itself is left unscaled; only scale and offset change. DrawText relies on this
  // to lay text out at an unchanging size. With a centre at x 100, an offset of 40 and k = 2, the
  // new offset is 100 + (40 - 100) * 2 = -20.
  UiFrame out = f;
  out.scale = {f.scale.x * k, f.scale.y * k};
  out.offset = {c.x + (f.offset.x - c.x) * k, c.y + (f.offset.y - c.y) * k};
  return out;
}

// Anchors count three to a row, so value 5 is column 2 of row 1. The cast needs TextAlign to
// number its values in the same left, centre, right order.
TextAlign ColumnOf(TextAnchor a) { return static_cast<TextAlign>(static_cast<int>(a) % 3); }
int RowOf(TextAnchor a) { return static_cast<int>(a) / 3; }  // 0 upper, 1 middle, 2 lower

// The look of a missing sprite: opaque white becomes a light grey at half opacity.
Color Neutral(Color tint) { return {tint.r * 0.8f, tint.g * 0.8f, tint.b * 0.8f, tint.a * 0.5f}; }

// Rounds the edges, not the size, so rectangles that share an edge still meet. One from 10.4 to
// 20.8 becomes 10 to 21, 11 wide, and a neighbour starting at 20.8 starts at 21.
SDL_Rect Snap(const SDL_FRect& r) {
  const int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
  const int x1 = static_cast<int>(std::lround(r.x + r.w)), y1 = static_cast<int>(std::lround(r.y + r.h));
  return {x0, y0, x1 - x0, y1 - y0};
}

// Draws a raster of text into `out`; copied 1:1 when the sizes agree.
void CopyText(DrawList& draws, const TextRaster& raster, const SDL_FRect& out) {
  // Within half a pixel of the raster's size, the text goes to whole pixels unstretched, which
  // keeps its glyphs sharp; otherwise it is stretched to the fractional rectangle.
  if (std::fabs(out.w - static_cast<float>(raster.width)) < 0.5f && std::fabs(out.h - static_cast<float>(raster.height)) < 0.5f) {
    const SDL_Rect dst{static_cast<int>(std::lround(out.x)), static_cast<int>(std::lround(out.y)), raster.width, raster.height};
    draws.Copy(raster.texture, nullptr, &dst);
  } else {
    draws.CopyF(raster.texture, nullptr, &out);
  }
}
}  // namespace

void Renderer::State::DrawCanvases() {
  // Lower sortingOrder first; among equals, the order they were met in (a stable insertion sort:
  // a handful of canvases, and nothing allocated).
  for (size_t i = 1; i < canvases.size(); ++i)
    for (size_t j = i; j > 0 && canvases[j - 1]->sortingOrder > canvases[j]->sortingOrder; --j)
      std::swap(canvases[j - 1], canvases[j]);
  for (Canvas* canvas : canvases) {
    UiFrame frame;
    frame.rect = canvas->CanvasRectangle();
    // ScaleFactor takes canvas units to Screen pixels and outputScale takes those to output
    // pixels: 0.5 and 2 give one output pixel per unit.
    DrawUiNode(*canvas->gameObject(), frame, Color::White(), canvas->ScaleFactor() * outputScale);
  }
}

// An inactive node returns at once and takes its whole subtree with it, whereas a disabled
// component only leaves out its own part and the children are still drawn.
void Renderer::State::DrawUiNode(GameObject& node, UiFrame frame, Color tint, float scale) {
  if (!node.ActiveInHierarchy()) return;
  // Use this reference only above the loop over the children: their lookups go through the same
  // cache, and a vector that grows leaves references into it dangling.
  const RenderParts& parts = PartsOf(node);
  if (const Animator* animator = parts.animator; animator != nullptr && animator->Enabled()) {
    ClipPose pose;
    if (AnimatorPose(*animator, pose)) {
      frame = ScaledAbout(frame, pose.scale);
      tint.a *= pose.alpha;
    }
  }
  if (const Selectable* control = parts.control; control != nullptr && control->Enabled()) {
    // The control's own look (hover, press, disabled, a toggle's off) comes from the UI.
    const ControlLook look = control->Look();
    // Tint and scale add to the animator's rather than replace them. Both scalings keep the same
    // centre, so a clip at 1.1 and a press at 0.9 give 0.99 in either order.
    tint = Multiply(tint, look.tint);
    if (look.scale != 1.0f) frame = ScaledAbout(frame, look.scale);
  }
  if (const Image* image = parts.image; image != nullptr && image->Enabled()) {
    DrawImage(*image, frame, tint, scale, parts.backdrop ? kBackdropDetail : 1.0f);
    if (parts.backdrop && barCount > 0) DrawImageInBars(*image, frame, tint, scale);
  }
  if (const Text* text = parts.text; text != nullptr && text->Enabled()) DrawText(*text, frame, tint, scale);
  // A slider that is not interactable shows no handle. The handle is drawn before the node's
  // children, so a child overlapping it covers it.
  if (const Slider* slider = parts.slider; slider != nullptr && slider->Enabled() && slider->interactable)
    DrawSliderHandle(*slider, frame, tint, scale);
  // The child's frame is derived from the frame already scaled above, so a popping parent carries
  // its children along.
  for (GameObject* child : node.Children()) DrawUiNode(*child, frame.Child(*child), tint, scale);
}

namespace {
// A canvas rectangle (canvas units, y up) in output pixels (y down) of a canvas `height` pixels tall.
SDL_FRect ToOutput(const Rect& r, float scale, float height) {
  // The rectangle's upper edge becomes the output's y. On a canvas 1000 pixels tall at scale 2, a
  // rectangle at y 100 with height 50 lands at 1000 - 300 = 700 and is 100 pixels tall.
  return {r.x * scale, height - (r.y + r.height) * scale, r.width * scale, r.height * scale};
}
}  // namespace

void Renderer::State::FillRect(const SDL_FRect& out, Color color) {
  const SDL_Color c = ToSdl(color);
  draws.SetDrawBlendMode(c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  draws.SetDrawColor(c.r, c.g, c.b, c.a);
  // Cut to the picture (with a pixel to spare, so snapping stays as it was) before SDL sees it.
  const float w = static_cast<float>(viewport.width) + 1.0f, h = static_cast<float>(viewport.height) + 1.0f;
  // With a viewport 100 pixels wide, a rectangle from -500 to 600 is cut to -1 to 101.
  const float x0 = std::max(out.x, -1.0f), y0 = std::max(out.y, -1.0f);
  const float x1 = std::min(out.x + out.w, w), y1 = std::min(out.y + out.h, h);
  // The negated test also turns away NaN edges, which could not be rounded to pixels.
  if (!(x1 > x0 && y1 > y0)) return;
  const SDL_Rect snapped = Snap({x0, y0, x1 - x0, y1 - y0});
  draws.FillRect(&snapped);
  draws.SetDrawBlendMode(SDL_BLENDMODE_BLEND);
}

// The order of the cases matters: a partial radial fill is taken first, then anything far larger
// than the view, and only the rest reaches the horizontal clip and the nine-slice or plain copy. A
// radial fill at 1 is drawn like an unfilled image.
void Renderer::State::DrawImage(const Image& image, const UiFrame& frame, Color tint, float scale, float detail) {
  Color color = Multiply(image.color, tint);
  // 0.002 is about half a step of an 8-bit alpha, too faint to see.
  if (color.a <= 0.002f) return;
  const SDL_FRect out = ToOutput(frame.CanvasRect(), scale, static_cast<float>(viewport.height));
  if (out.w < 0.5f || out.h < 0.5f) return;
  const FillMethod fill = image.fillMethod;
  const float amount = image.FillAmount();
  if (fill != FillMethod::None && amount <= 0.0f) return;
  ++stats.images;
  const SpriteInfo* info = image.sprite.empty() ? nullptr : sprites->Find(image.sprite);
  // An image without a sprite name is a plain rectangle in its own colour; only a name that finds
  // nothing counts as missing and is drawn in the neutral look.
  if (!image.sprite.empty() && info == nullptr) {
    ++stats.missingSprites;
    color = Neutral(color);
  }
  if (fill == FillMethod::Radial && amount < 1.0f) {
    // A texture small enough for the software triangles (see kSoftwareTriangleLimit).
    const double load = static_cast<double>(out.w) * out.h * std::max(out.w, out.h);
    // The triangles still cover all of `out`; only the texture's side shrinks, so one linear
    // factor is enough. At 1000 x 1000 the load is 1e9, the factor 0.25 and the texture 250 pixels
    // wide: 1e6 * 250 is the limit again.
    const float shrink = softwareTarget && load > kSoftwareTriangleLimit
                             ? static_cast<float>(kSoftwareTriangleLimit / load)
                             : 1.0f;
    const SpriteRaster* raster = info != nullptr ? sprites->Raster(*info, out.w * shrink, out.h * shrink) : nullptr;
    DrawRadial(raster != nullptr ? raster->texture : nullptr, out, amount, color);
    return;
  }
  if (!NearView(out)) {
    // Far larger than the picture: its plain look, cut to the picture first.
    if (info == nullptr) {
      FillRect(out, color);
    } else if (const SpriteRaster* raster = sprites->Raster(*info, out.w, out.h)) {
      CopyUpright(raster->texture, out, color, raster->opaque);
    }
    return;
  }
  const bool clipped = fill == FillMethod::Horizontal && amount < 1.0f;
  if (clipped) {
    // The bar is revealed from its left edge, not squeezed.
    const SDL_Rect whole = Snap(out);
    // The sprite is still drawn at full size under this clip: an amount of 0.25 on a bar 200
    // pixels wide shows its first 50.
    const SDL_Rect shown{whole.x, whole.y, static_cast<int>(std::lround(out.w * amount)), whole.h};
    if (shown.w <= 0) return;
    draws.SetClipRect(&shown);
  }
  if (info == nullptr) {
    FillRect(out, color);
  } else if (info->slice > 0.0f) {
    // Corners grow with the node's own scale too; the absolute value keeps their size positive in
    // a mirrored frame.
    DrawNineSlice(*info, out, scale * std::fabs(frame.scale.y), color);
  } else if (const SpriteRaster* raster = sprites->Raster(*info, out.w * detail, out.h * detail)) {
    Tint(raster->texture, color, raster->opaque);
    const SDL_Rect dst = Snap(out);
    draws.Copy(raster->texture, nullptr, &dst);
  }
  // A clip left set would cut whatever is drawn next, so nothing between setting it and here may
  // return from this method.
  if (clipped) draws.SetClipRect(nullptr);
}

void Renderer::State::DrawImageInBars(const Image& image, const UiFrame& frame, Color tint, float scale) {
  const Color color = Multiply(image.color, tint);
  const SDL_FRect out = ToOutput(frame.CanvasRect(), scale, static_cast<float>(viewport.height));
  // The 8 pixel minimum bounds the number of tiles and keeps the divisions below away from zero.
  if (color.a <= 0.002f || out.w < 8.0f || out.h < 8.0f || image.sprite.empty()) return;
  const SpriteInfo* info = sprites->Find(image.sprite);
  const SpriteRaster* raster = info != nullptr ? sprites->Raster(*info, out.w * kBackdropDetail, out.h * kBackdropDetail) : nullptr;
  if (raster == nullptr) return;
  InBars([&](Vec2 canvasAt) {
    Tint(raster->texture, color, raster->opaque);
    // Copies side by side from the canvas's own, as far as the window reaches.
    const float x0 = canvasAt.x + out.x, y0 = canvasAt.y + out.y;
    // The range covers the whole output. For x0 = 300, a tile 400 wide and an output of 1000, left
    // is -1 and right is 2: tiles -1, 0 and 1 span -100 to 1100.
    const int left = static_cast<int>(std::floor(-x0 / out.w)), right = static_cast<int>(std::ceil((static_cast<float>(outputWidth) - x0) / out.w));
    const int up = static_cast<int>(std::floor(-y0 / out.h)), down = static_cast<int>(std::ceil((static_cast<float>(outputHeight) - y0) / out.h));
    for (int j = up; j < down; ++j)
      for (int i = left; i < right; ++i) {
        // DrawImage has already drawn this copy in the canvas.
        if (i == 0 && j == 0) continue;
        const SDL_Rect dst = Snap({x0 + static_cast<float>(i) * out.w, y0 + static_cast<float>(j) * out.h, out.w, out.h});
        draws.Copy(raster->texture, nullptr, &dst);
      }
  });
}

void Renderer::State::DrawRadial(SDL_Texture* texture, const SDL_FRect& out, float amount, Color color) {
  // A pie swept clockwise from the top. Its rim follows the rectangle's edges, so the fan needs a
  // vertex only at each corner passed and at both ends.
  const float end = mathf::Clamp01(amount) * 2.0f * mathf::kPi;
  const SDL_Color c = ToSdl(color);
  const Vec2 centre{out.x + out.w * 0.5f, out.y + out.h * 0.5f};
  // These buffers are shared by the State's geometry drawing, so leftovers would join the pie.
  vertices.clear();
  indices.clear();
  vertices.push_back({{centre.x, centre.y}, c, {0.5f, 0.5f}});
  auto rim = [&](float angle) {
    const float dx = std::sin(angle), dy = -std::cos(angle);
    // Dividing by the larger component pushes a point of the circle out to the square's edge. At
    // 45 degrees this gives (0.5, -0.5), the top right corner, with texture coordinates (1, 0).
    // Position and texture use the same point, so the sprite is uncovered in place, not squeezed.
    const float m = std::max(std::fabs(dx), std::fabs(dy));
    const float qx = 0.5f * dx / m, qy = 0.5f * dy / m;
    vertices.push_back({{centre.x + qx * out.w, centre.y + qy * out.h}, c, {qx + 0.5f, qy + 0.5f}});
  };
  rim(0.0f);
  for (int corner = 0; corner < 4; ++corner) {
    const float angle = (0.25f + 0.5f * static_cast<float>(corner)) * mathf::kPi;
    // Stopping at equality avoids a doubled vertex when the sweep ends on a corner. For amount
    // 0.25 the end is 90 degrees: only the 45 degree corner is passed, and the fan has two
    // triangles.
    if (angle >= end) break;
    rim(angle);
  }
  rim(end);
  for (int i = 1; i + 1 < static_cast<int>(vertices.size()); ++i) {
    indices.push_back(0);
    indices.push_back(i);
    indices.push_back(i + 1);
  }
  FlushGeometry(texture);
}

void Renderer::State::DrawNineSlice(const SpriteInfo& sprite, const SDL_FRect& out, float pixelsPerUnit, Color color) {
  // Corners keep their drawn size; a box too small for them shrinks them to fit.
  const float k = std::min(pixelsPerUnit, std::min(out.w, out.h) / (2.0f * sprite.slice));
  if (!(k > 0.0f)) return;
  const SpriteRaster* raster = sprites->Raster(sprite, sprite.naturalWidth * k, sprite.naturalHeight * k);
  if (raster == nullptr) return;
  const int rw = raster->width, rh = raster->height;
  // Measured on the raster actually received, whose size may differ from the one asked for. A
  // slice of 16 in a natural width of 64 is 32 pixels of a 128 pixel raster. The clamp to half
  // keeps opposite borders from overlapping.
  const int bsx = std::clamp(static_cast<int>(std::lround(sprite.slice * static_cast<float>(rw) / sprite.naturalWidth)), 0, rw / 2);
  const int bsy = std::clamp(static_cast<int>(std::lround(sprite.slice * static_cast<float>(rh) / sprite.naturalHeight)), 0, rh / 2);
  const SDL_Rect whole = Snap(out);
  const int border = static_cast<int>(std::lround(sprite.slice * k));
  const int bx = std::min(border, whole.w / 2), by = std::min(border, whole.h / 2);
  const int sx[4] = {0, bsx, rw - bsx, rw};
  const int sy[4] = {0, bsy, rh - bsy, rh};
  // Neighbouring cells share these edges, so no gap opens between them.
  const int dx[4] = {whole.x, whole.x + bx, whole.x + whole.w - bx, whole.x + whole.w};
  const int dy[4] = {whole.y, whole.y + by, whole.y + whole.h - by, whole.y + whole.h};
  Tint(raster->texture, color, raster->opaque);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      const SDL_Rect src{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
      const SDL_Rect dst{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
      // When the corners use up a side, the middle row or column is empty and is skipped.
      if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) continue;
      draws.Copy(raster->texture, &src, &dst);
    }
}

void Renderer::State::DrawText(const Text& text, const UiFrame& frame, Color tint, float scale) {
  if (text.text.empty()) return;
  const Color color = Multiply(text.color, tint);
  if (color.a <= 0.002f) return;
  // Rendered at the layout's own size; a node's scale (a tween's pop) stretches the texture instead
  // of rendering the text again every frame.
  const int px = static_cast<int>(std::lround(static_cast<float>(text.fontSize) * scale));
  if (px < 1) return;
  const Rect layout = frame.rect;
  // Lines break at the rectangle's width; a rectangle without width lets the text run on.
  const int wrap = std::max(static_cast<int>(std::floor(layout.width * scale + 0.5f)), 0);
  const TextAlign column = ColumnOf(text.alignment);
  const std::string_view shown = Shown(text.text);
  // A text too long for its box (a longer language) is drawn smaller rather than past the box.
  int fitted = px;
  const int boxHeight = static_cast<int>(std::floor(layout.height * scale + 0.5f));
  // `fitted` receives the font size really used; the outline below must be made at that size to
  // match the letters.
  const TextRaster* raster = texts->Fit(shown, px, wrap, boxHeight, column, &fitted);
  if (raster == nullptr) return;
  ++stats.texts;
  // Back to canvas units, because alignment is worked out in the unscaled layout before the
  // frame's scale applies.
  const float bw = static_cast<float>(raster->width) / scale, bh = static_cast<float>(raster->height) / scale;
  const float x0 = column == TextAlign::Left     ? layout.x
                   : column == TextAlign::Center ? layout.x + (layout.width - bw) * 0.5f
                                                 : layout.x + layout.width - bw;
  const int row = RowOf(text.alignment);
  // y points up here, so `top` is the text's higher edge. In a box from 0 to 100 with text 40 tall
  // it is 100, 70 or 40 for upper, middle and lower.
  const float top = row == 0 ? layout.y + layout.height : row == 1 ? layout.y + (layout.height + bh) * 0.5f : layout.y + bh;
  const Vec2 a = frame.ToCanvas({x0, top - bh}), b = frame.ToCanvas({x0 + bw, top});
  // A negative frame scale swaps the corners; taking minimum and absolute difference keeps the
  // rectangle upright.
  const Rect onCanvas{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
  const SDL_FRect out = ToOutput(onCanvas, scale, static_cast<float>(viewport.height));
  // How much the node's scale enlarges the finished raster. Shadow and outline distances are
  // multiplied by it so they stay in proportion to the letters.
  const float stretch = out.w / static_cast<float>(raster->width);

  if (text.effect == TextEffect::Shadow && text.effectSize > 0.0f) {
    const float drop = text.effectSize * scale * stretch;
    Color shade = text.effectColor;
    // The effect fades out together with its text.
    shade.a *= color.a;
    Tint(raster->texture, shade, false);
    CopyText(draws, *raster, {out.x + drop, out.y + drop, out.w, out.h});
  } else if (text.effect == TextEffect::Outline && text.effectSize > 0.0f) {
    const int thickness = std::max(1, static_cast<int>(std::lround(text.effectSize * scale)));
    if (const TextRaster* ring = texts->Get(shown, fitted, wrap, column, thickness)) {
      Color shade = text.effectColor;
      shade.a *= color.a;
      Tint(ring->texture, shade, false);
      // Moves the ring up and left by its thickness, so that its letters sit under the text drawn
      // afterwards. A thickness of 4 at stretch 1.5 moves it 6 pixels.
      const float o = static_cast<float>(thickness) * stretch;
      CopyText(draws, *ring,
               {out.x - o, out.y - o, static_cast<float>(ring->width) * stretch, static_cast<float>(ring->height) * stretch});
    }
  }
  // The shadow uses this same texture with its own tint, so the text's colour has to be set after
  // it.
  Tint(raster->texture, color, false);
  CopyText(draws, *raster, out);
}

void Renderer::State::DrawSliderHandle(const Slider& slider, const UiFrame& frame, Color tint, float scale) {
  const SDL_FRect bar = ToOutput(frame.CanvasRect(), scale, static_cast<float>(viewport.height));
  if (bar.w < 0.5f || bar.h < 0.5f) return;
  const float size = bar.h * kHandleSize;
  // The handle's centre runs from one end of the bar to the other, so at 0 and 1 half of the
  // handle reaches past the bar.
  const Vec2 centre{bar.x + bar.w * slider.NormalizedValue(), bar.y + bar.h * 0.5f};
  const SpriteInfo* info = sprites->Find(kHandleSprite);
  const SpriteRaster* raster = info != nullptr ? sprites->Raster(*info, size, size) : nullptr;
  if (raster == nullptr) {
    QuadGeometry(nullptr, centre, {size, size}, 0.0f, false, false, Neutral(tint));
    return;
  }
  Tint(raster->texture, tint, raster->opaque);
  const SDL_Rect dst = Snap({centre.x - size * 0.5f, centre.y - size * 0.5f, size, size});
  draws.Copy(raster->texture, nullptr, &dst);
}

void Renderer::State::DrawGuiLabels() {
  const UiSystem* ui = world.FindSystem<UiSystem>();
  if (ui == nullptr) return;
  for (const GuiLabel& label : ui->GuiLabels()) {
    const int px = static_cast<int>(std::lround(static_cast<float>(label.fontSize) * outputScale));
    // Label rectangles are in Screen pixels with y already pointing down, so they are scaled
    // without the flip of ToOutput.
    const SDL_FRect box{label.rect.x * outputScale, label.rect.y * outputScale, label.rect.width * outputScale,
                        label.rect.height * outputScale};
    const TextAlign column = ColumnOf(label.alignment);
    // Unlike DrawText, the size is not fitted to the box's height, so a long label can run past
    // its box.
    const TextRaster* raster = texts->Get(Shown(label.text), px, std::max(static_cast<int>(box.w), 0), column);
    if (raster == nullptr) continue;
    ++stats.labels;
    const float w = static_cast<float>(raster->width), h = static_cast<float>(raster->height);
    const float x = column == TextAlign::Left ? box.x : column == TextAlign::Center ? box.x + (box.w - w) * 0.5f : box.x + box.w - w;
    const int row = RowOf(label.alignment);
    const float y = row == 0 ? box.y : row == 1 ? box.y + (box.h - h) * 0.5f : box.y + box.h - h;
    Tint(raster->texture, label.color, false);
    CopyText(draws, *raster, {x, y, w, h});
  }
}
