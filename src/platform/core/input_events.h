#pragma once
// Input as the backends deliver it: pointer (mouse or first touch) in screen pixels, keys, window events.
#include <cstdint>
#include "platform/base/math.h"

enum class Key : uint8_t {
  Unknown, Escape, Space, Enter, Left, Right, Up, Down,
  W, A, S, D, R, P, F3, F11, F12, Back, N, Tab, Shift,
  Count
};

enum class InputEventType : uint8_t { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, FocusLost, FocusGained, Quit, Resized, Wheel };

struct InputEvent {
  InputEvent() = default;
  InputEvent(InputEventType type_, Vec2 screen_ = {}, Key key_ = Key::Unknown, int width_ = 0, int height_ = 0)
      : type(type_), screen(screen_), key(key_), width(width_), height(height_) {}

  InputEventType type = InputEventType::PointerMove;
  Vec2 screen;        // pointer position in screen pixels, y down (pointer events)
  Key key = Key::Unknown;  // key events
  int width = 0;      // Resized: new screen size in pixels
  int height = 0;
  Vec2 wheel;         // Wheel: notches turned, x to the right, y away from the user
};

/// What a component receives for a press, a drag (every frame while held) and a release.
struct PointerEvent {
  Vec2 screen;  // screen pixels, y down
};
