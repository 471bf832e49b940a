#pragma once
/// Registers the result screens' and in-game buttons' component types for templates and scenes.
void RegisterScreenComponents();
