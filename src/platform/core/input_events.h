#pragma once
// Input as the backends deliver it: pointer (mouse or first touch) in screen pixels, keys, a game
// controller's buttons and axes, window events.
#include <cstdint>
#include <string>

#include "platform/base/math.h"

enum class Key : uint8_t {
  Unknown, Escape, Space, Enter, Left, Right, Up, Down,
  W, A, S, D, R, P, F3, F11, F12, Back, N, Tab, Shift,
  Count
};

/// A game controller's buttons, in the common layout (A at the bottom of the four face buttons).
enum class PadButton : uint8_t {
  A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, DpadUp, DpadDown, DpadLeft, DpadRight,
  Count
};
/// Its axes: sticks from -1 to 1 (x to the right, y down), triggers from 0 to 1.
enum class PadAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

/// What the player used last: prompts show that device's keys or buttons.
enum class InputDevice : uint8_t { Pointer, Keyboard, Gamepad };

enum class InputEventType : uint8_t {
  PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, FocusLost, FocusGained, Quit, Resized, Wheel,
  PointerCancel,  // the pointer's other button (a right click): an aim in progress is dropped
  PadButtonDown, PadButtonUp, PadAxisMoved,
  PadAdded, PadRemoved,  // a game controller was plugged in or taken away
  FileDropped  // a file was dropped on the window: its path in `path`
};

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
  PadButton padButton = PadButton::Count;  // PadButtonDown, PadButtonUp
  PadAxis padAxis = PadAxis::Count;        // PadAxisMoved
  float axisValue = 0.0f;                  // PadAxisMoved: -1 to 1 (sticks), 0 to 1 (triggers)
  std::string path;                        // FileDropped: the file's path as the desktop gave it
};

/// What a component receives for a press, a drag (every frame while held) and a release.
struct PointerEvent {
  Vec2 screen;  // screen pixels, y down
};
