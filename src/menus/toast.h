#pragma once
// A short message at the bottom of the screen, over every scene: what the game did that the player
// cannot otherwise see (a screenshot saved, progress that will not be kept). Real time, so a pause
// does not hold a message on screen.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/component.h"

class Toast : public Component {
 public:
  static constexpr float kSeconds = 2.5f;
  static constexpr float kWarningSeconds = 8.0f;
  static constexpr const char* kVolatileWarning = "Progress will not be kept: the save folder cannot be written";
  static constexpr const char* kFullscreenRefused =
      "Fullscreen is not possible without a window manager: the window stays {0}x{1}";

  /// How often fullscreen was asked for and the window stayed smaller than the screen, and the size it kept.
  struct FullscreenRefusals {
    std::uint32_t count = 0;
    int width = 0;
    int height = 0;
  };

  /// Where the last screenshot went ("" when none was saved); a new path shows its file name.
  std::function<std::string()> screenshotPath;
  /// Whether the save lives in memory only; checked once, at start.
  std::function<bool()> saveIsVolatile;
  /// What the player must know about the save (kept aside, not kept); shown once, at start, when not "".
  std::function<std::string()> saveNotice;
  /// The window's refusals of fullscreen so far; each new one is said on screen.
  std::function<FullscreenRefusals()> fullscreenRefused;

  /// Opens `url`; when nothing can open it, the scene's toast shows `shown` (the path or the address)
  /// so the player can go there by hand. False then.
  static bool OpenOrTell(World& world, const std::string& url, const std::string& shown);

  /// Shows `text` for `seconds`, in place of any message shown now.
  void Show(std::string text, float seconds = kSeconds);
  /// The message on screen, "" when none.
  const std::string& Message() const { return remaining_ > 0.0f ? message_ : kNone; }

  void Start() override;
  void Update() override;

 private:
  static inline const std::string kNone;
  std::string message_;
  float remaining_ = 0.0f;
  std::string lastScreenshot_;
  std::uint32_t fullscreenRefusals_ = 0;
};
