#pragma once
// "Settings", reached from the menu's settings panel, and the same rows as a panel over the game's
// pause panel; "Help", the rules in a few lines and every control for the mouse, the keys and a
// game controller.
class World;
class GameObject;

/// "Settings": the rows of SettingsScreen, HELP and BACK (to the menu, as Esc).
void BuildSettingsScene(World& world);
/// "Help": the rules and the controls, and BACK (as Esc) to the scene it was opened from (the menu
/// or "Settings"; "Settings" when there was none).
void BuildHelpScene(World& world);
/// The help as a hidden panel over `canvas`, closed by its BACK; returns the panel.
GameObject* MakeHelpPanel(World& world, GameObject* canvas);

struct SettingsPanels {
  GameObject* settings;  // the rows, HELP and BACK
  GameObject* help;      // over the settings, opened by their HELP
};
/// The settings rows as a hidden panel over `canvas`, closed by its BACK, with its HELP's panel.
SettingsPanels MakeSettingsPanel(World& world, GameObject* canvas);

/// Registers "Settings" and "Help".
void RegisterSettingsScenes(World& world);
