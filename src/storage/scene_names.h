#pragma once
// The names scenes are registered and loaded by. Kept with the stored keys, in the folder every game
// folder may include, since loading a scene is something most of them do.
inline constexpr const char* kStartScene = "Start";  // the build's first scene; nothing loads it by name
inline constexpr const char* kSplashScene = "Splash";
inline constexpr const char* kLoadingScene = "Loading";
inline constexpr const char* kMenuScene = "Menu";
inline constexpr const char* kLevelScene = "Level";
inline constexpr const char* kPacksScene = "Packs";  // the installed level packs, reached from level select
inline constexpr const char* kGameScene = "Game";
inline constexpr const char* kShopScene = "Shop";
inline constexpr const char* kRankScene = "Rank";
inline constexpr const char* kSettingsScene = "Settings";
inline constexpr const char* kHelpScene = "Help";
