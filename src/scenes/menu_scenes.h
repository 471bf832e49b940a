#pragma once
// The screens around the game proper, built in code: the splash, the start-up loading screen and the
// main menu with its credits and settings panels.
class World;

/// "Splash": the logo for SplashScreen::timeTran seconds, then "Loading".
void BuildSplashScene(World& world);
/// "Loading": the start-up loading screen and its bar; opens "Menu" when the services are up.
void BuildLoadingScene(World& world);
/// "Menu": PLAY, RANK, SHOP, CREDIT and SOUND, with the credits and settings panels (hidden).
void BuildMenuScene(World& world);

/// Registers the three scenes by name.
void RegisterMenuScenes(World& world);
/// Registers the component types of these screens for templates.
void RegisterMenuComponents();
