#pragma once
// The buttons' click sound, given by the scene builders to every button they make.
#include <string>

class GameObject;

/// The clip every button plays when clicked.
inline constexpr const char* kClickClip = "click";

/// Gives every Button under `root`, `root` included and hidden ones too, the click sound `clip`.
void SetClickSounds(GameObject& root, const std::string& clip = kClickClip);
