#pragma once
// Whether the player asks to skip a wait this frame: the splash, the loading bar, a new piece's card
// and the empty board before the win screen all end on the same presses.

class World;

/// A key (or a controller button standing in for one) went down this frame: any but the function
/// keys, which do their own things (the frame rate, fullscreen, a screenshot).
bool SkipKeyDown(const World& world);
/// SkipKeyDown, or a press (the mouse, a finger) began this frame.
bool SkipAsked(const World& world);
