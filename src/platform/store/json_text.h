#pragma once
// Writing JSON by hand where output must compare byte for byte between runs: floats with 9
// significant digits (enough to round-trip a 32-bit float), -0 written as 0, non-finite as null.
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/base/math.h"

namespace json_text {

inline void Float(std::string& out, float value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value + 0.0f));  // +0 turns -0 into 0
  out += buffer;
}

/// [x, y]
inline void Pair(std::string& out, float x, float y) {
  out += '[';
  Float(out, x);
  out += ',';
  Float(out, y);
  out += ']';
}
inline void Pair(std::string& out, Vec2 v) { Pair(out, v.x, v.y); }

/// A quoted, escaped string; bytes that are not UTF-8 become U+FFFD.
void String(std::string& out, const std::string& text);

}  // namespace json_text
