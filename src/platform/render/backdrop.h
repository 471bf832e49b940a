#pragma once
// Marks a scene's backdrop: the sprite (or UI image) on this object is also drawn under the letterbox
// bars, where it would lie if the view were as wide or as tall as the window, so that a window of any
// shape shows the scene's ground to its edges instead of black.
#include "platform/core/component.h"

class Backdrop : public Component {};
