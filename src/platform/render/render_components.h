#pragma once
// Registers the drawing side's component types for templates: FPSDisplay. Safe to call more than once.
void RegisterRenderComponents();
