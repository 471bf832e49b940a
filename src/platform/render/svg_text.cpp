/*
 * Edits an SVG's root tag as plain text, without an XML parser. FindRoot scans to the first svg
 * element and hands back its offsets and attributes, from which the other functions read a value
 * or splice a new document. SvgAtSize swaps the root's size and leaves the content alone.
 * SvgTurned lifts the content out, wraps it in a transformed group and puts it under a new root
 * sized by TurnedBox.
 */
#include "platform/render/svg_text.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <vector>

namespace {
// Both views point into the text given to FindRoot, so that text must outlive them. The value is
// without its quotes, and entities in it stay undecoded.
struct Attribute {
  std::string_view name;
  std::string_view value;
};

// The offsets let a caller keep the text before and after the tag: in "<svg a='1'>x</svg>" begin
// is 0 and end is 11, the index of the x.
struct RootTag {
  size_t begin = 0;  // at '<'
  size_t end = 0;    // one past '>'
  bool selfClosing = false;
  std::vector<Attribute> attributes;
};

// The cast matters: std::isspace is undefined for negative values, which bytes of UTF-8 text can
// be where char is signed.
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The first "<svg" element tag, skipping the prolog, comments and doctype.
std::optional<RootTag> FindRoot(std::string_view svg) {
  size_t at = 0;
  for (;;) {
    at = svg.find('<', at);
    // Also guarantees that svg[at + 4] below can be read.
    if (at == std::string_view::npos || at + 4 >= svg.size()) return std::nullopt;
    if (svg.compare(at, 4, "<!--") == 0) {
      const size_t close = svg.find("-->", at + 4);
      if (close == std::string_view::npos) return std::nullopt;
      // A comment is jumped over whole, so an "<svg" written inside it is not taken for the root.
      at = close + 3;
      continue;
    }
    // The character after the name must end it, so an element such as <svgfoo> does not match.
    if (svg.compare(at, 4, "<svg") == 0 && (IsSpace(svg[at + 4]) || svg[at + 4] == '>' || svg[at + 4] == '/')) break;
    ++at;
  }
  RootTag tag;
  tag.begin = at;
  size_t i = at + 4;
  for (;;) {
    while (i < svg.size() && IsSpace(svg[i])) ++i;
    if (i >= svg.size()) return std::nullopt;
    if (svg[i] == '>') {
      tag.end = i + 1;
      return tag;
    }
    if (svg[i] == '/' && i + 1 < svg.size() && svg[i + 1] == '>') {
      tag.selfClosing = true;
      tag.end = i + 2;
      return tag;
    }
    const size_t nameStart = i;
    while (i < svg.size() && !IsSpace(svg[i]) && svg[i] != '=' && svg[i] != '>' && svg[i] != '/') ++i;
    const std::string_view name = svg.substr(nameStart, i - nameStart);
    while (i < svg.size() && IsSpace(svg[i])) ++i;
    // An attribute without a value makes the whole tag count as malformed, and so does a stray
    // '/', which yields an empty name.
    if (name.empty() || i >= svg.size() || svg[i] != '=') return std::nullopt;
    ++i;
    while (i < svg.size() && IsSpace(svg[i])) ++i;
    if (i >= svg.size() || (svg[i] != '"' && svg[i] != '\'')) return std::nullopt;
    const char quote = svg[i++];
    const size_t valueStart = i;
    // Only the same quote ends the value, so it may hold '>' or the other kind of quote.
    const size_t close = svg.find(quote, i);
    if (close == std::string_view::npos) return std::nullopt;
    tag.attributes.push_back({name, svg.substr(valueStart, close - valueStart)});
    i = close + 1;
  }
}

std::string Number(float v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6g", static_cast<double>(v));
  return buffer;
}
}  // namespace

bool HasSvgRoot(std::string_view svg) { return FindRoot(svg).has_value(); }

std::optional<std::string> SvgRootAttribute(std::string_view svg, std::string_view name) {
  const std::optional<RootTag> root = FindRoot(svg);
  if (!root) return std::nullopt;
  for (const Attribute& a : root->attributes)
    if (a.name == name) return std::string(a.value);
  return std::nullopt;
}

std::optional<std::string> SvgAtSize(std::string_view svg, int width, int height, float naturalWidth,
                                     float naturalHeight) {
  const std::optional<RootTag> root = FindRoot(svg);
  if (!root) return std::nullopt;
  std::string out(svg.substr(0, root->begin));
  out += "<svg";
  bool hasViewBox = false;
  for (const Attribute& a : root->attributes) {
    // Dropped because new ones are written below, and an attribute given twice is not well-formed
    // XML.
    if (a.name == "width" || a.name == "height" || a.name == "preserveAspectRatio") continue;
    if (a.name == "viewBox") hasViewBox = true;
    out += ' ';
    out += a.name;
    out += "=\"";
    out += a.value;
    out += '"';
  }
  // Without a view box the new width and height would only resize the canvas and not scale the
  // picture.
  if (!hasViewBox) out += " viewBox=\"0 0 " + Number(naturalWidth) + ' ' + Number(naturalHeight) + '"';
  out += " width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
         "\" preserveAspectRatio=\"none\"";
  out += root->selfClosing ? "/>" : ">";
  out += svg.substr(root->end);
  return out;
}

// The 0.01 absorbs float error before rounding up: 100 x 50 turned by 90 degrees gives a width
// just above 50, which would otherwise become 51. Each side is at least 1.
void TurnedBox(float width, float height, float degrees, int& outWidth, int& outHeight) {
  const float rad = degrees * 3.14159265358979323846f / 180.0f;
  const float c = std::fabs(std::cos(rad)), s = std::fabs(std::sin(rad));
  outWidth = std::max(1, static_cast<int>(std::ceil(width * c + height * s - 0.01f)));
  outHeight = std::max(1, static_cast<int>(std::ceil(width * s + height * c - 0.01f)));
}

std::optional<std::string> SvgTurned(std::string_view svg, int width, int height, float naturalWidth, float naturalHeight,
                                     float degrees, bool flipX, bool flipY) {
  const std::optional<RootTag> root = FindRoot(svg);
  if (!root) return std::nullopt;
  // Stands unless the root has a view box of four readable numbers with positive sizes, which also
  // keeps a bad one out of the divisions below.
  float view[4] = {0, 0, naturalWidth, naturalHeight};
  std::string kept;
  for (const Attribute& a : root->attributes) {
    if (a.name == "viewBox") {
      // The copy gives strtof a terminated string, and commas become spaces because strtof skips
      // only white space.
      std::string text(a.value);
      for (char& c : text)
        if (c == ',') c = ' ';
      const char* at = text.c_str();
      float parsed[4];
      bool ok = true;
      for (float& v : parsed) {
        char* end = nullptr;
        v = std::strtof(at, &end);
        if (end == at) ok = false;
        at = end;
      }
      if (ok && parsed[2] > 0 && parsed[3] > 0)
        for (int i = 0; i < 4; ++i) view[i] = parsed[i];
      // Not kept: the new root gets a view box in output pixels, and the old one goes into the
      // transform.
      continue;
    }
    if (a.name == "width" || a.name == "height" || a.name == "preserveAspectRatio") continue;
    kept += ' ';
    kept += a.name;
    kept += "=\"";
    kept += a.value;
    kept += '"';
  }
  // The transform list below applies from last to first. Take view box 0 0 10 5 drawn at 100 x 50
  // and turned by 90 degrees, so the box is 50 x 100: the top right corner (10, 0) scales to (100,
  // 0), is centred to (50, -25), turns to (-25, -50) and lands at (0, 0), the top left.
  int outWidth = 0, outHeight = 0;
  TurnedBox(static_cast<float>(width), static_cast<float>(height), degrees, outWidth, outHeight);
  std::string body;
  if (!root->selfClosing) {
    // The last closing tag is the root's, so nested svg elements keep theirs. What follows it is
    // dropped.
    const size_t close = svg.rfind("</svg>");
    if (close == std::string_view::npos || close < root->end) return std::nullopt;
    body = std::string(svg.substr(root->end, close - root->end));
  }
  // The picture's view box onto the box, mirrored, turned (SVG turns clockwise, y being down), centred.
  const std::string transform = "translate(" + Number(static_cast<float>(outWidth) * 0.5f) + ' ' +
                                Number(static_cast<float>(outHeight) * 0.5f) + ") rotate(" + Number(-degrees) + ") scale(" +
                                Number(flipX ? -1.0f : 1.0f) + ' ' + Number(flipY ? -1.0f : 1.0f) + ") translate(" +
                                Number(-0.5f * static_cast<float>(width)) + ' ' + Number(-0.5f * static_cast<float>(height)) +
                                ") scale(" + Number(static_cast<float>(width) / view[2]) + ' ' +
                                Number(static_cast<float>(height) / view[3]) + ") translate(" + Number(-view[0]) + ' ' +
                                Number(-view[1]) + ")";
  std::string out(svg.substr(0, root->begin));
  out += "<svg" + kept + " width=\"" + std::to_string(outWidth) + "\" height=\"" + std::to_string(outHeight) +
         "\" viewBox=\"0 0 " + std::to_string(outWidth) + ' ' + std::to_string(outHeight) + "\"><g transform=\"" +
         transform + "\">" + body + "</g></svg>";
  return out;
}
