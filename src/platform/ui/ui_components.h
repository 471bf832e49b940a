#pragma once
// Registers the engine's UI and tween component types for templates: RectTransform, Canvas,
// CanvasScaler, Text, Image, Button, Toggle, Slider and Tweener. Safe to call more than once.
void RegisterUiComponents();
