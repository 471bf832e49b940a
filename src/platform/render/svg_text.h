#pragma once
// Small edits of an SVG document's root tag, so that SDL_image's SVG loader draws it at an exact
// pixel size (stretching when the aspect differs) and so that our own attributes can be read.
#include <optional>
#include <string>
#include <string_view>

/// Whether the text has a well-formed root <svg> tag.
bool HasSvgRoot(std::string_view svg);

/// The value of attribute `name` on the root <svg> tag, if present.
std::optional<std::string> SvgRootAttribute(std::string_view svg, std::string_view name);

/// The document with its root tag set to draw its view box into exactly `width` x `height` pixels
/// (preserveAspectRatio="none"). A root without a view box gets one of its natural size
/// (`naturalWidth` x `naturalHeight`). nullopt when there is no root tag.
std::optional<std::string> SvgAtSize(std::string_view svg, int width, int height, float naturalWidth,
                                     float naturalHeight);

/// The size in pixels of a `width` x `height` box turned by `degrees`: its bounding box.
void TurnedBox(float width, float height, float degrees, int& outWidth, int& outHeight);

/// The document drawn into a `width` x `height` box turned by `degrees` (counter-clockwise on screen)
/// and mirrored as asked, on a canvas of the turned box's size (TurnedBox). nullopt when there is no
/// root tag.
std::optional<std::string> SvgTurned(std::string_view svg, int width, int height, float naturalWidth, float naturalHeight,
                                     float degrees, bool flipX, bool flipY);
