#pragma once
/// Registers the level-play components (level controller, ball) and the trail for templates.
void RegisterPlayComponents();
