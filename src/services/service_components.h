#pragma once

/// Registers the online services' component types for templates and scenes.
void RegisterServiceComponents();
