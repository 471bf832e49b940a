/*
 * Shows one timed message at a time and turns polled game state into such messages. Start records
 * the latest screenshot path and refusal count as a baseline; Update speaks up when either differs
 * from what it saw last. There is no queue: a later Show replaces the message and its time.
 */
#include "menus/toast.h"
#include "platform/core/language.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/ui/ui_system.h"
#include "platform/core/world.h"

bool Toast::OpenOrTell(World& world, const std::string& url, const std::string& shown) {
  if (Application::OpenURL(url)) return true;
  // Without a toast in the world, the false result is the only sign of the failure.
  if (Toast* toast = world.FindObjectOfType<Toast>()) toast->Show(TrFormat("Cannot open it here: {0}", {shown}), kWarningSeconds);
  return false;
}

void Toast::Show(std::string text, float seconds) {
  message_ = std::move(text);
  remaining_ = seconds;
}

void Toast::Start() {
  if (screenshotPath) lastScreenshot_ = screenshotPath();  // only new ones are news
  if (fullscreenRefused) fullscreenRefusals_ = fullscreenRefused().count;
  if (saveIsVolatile && saveIsVolatile()) Show(kVolatileWarning, kWarningSeconds);
  // Comes after the volatile check, so when both apply the notice is the one seen.
  if (saveNotice)
    if (std::string notice = saveNotice(); !notice.empty()) Show(std::move(notice), kWarningSeconds);
}

void Toast::Update() {
  if (screenshotPath) {
    std::string path = screenshotPath();
    if (!path.empty() && path != lastScreenshot_) {
      const size_t slash = path.find_last_of('/');
      Show(TrFormat("Screenshot saved: {0}", {slash == std::string::npos ? path : path.substr(slash + 1)}));
    }
    lastScreenshot_ = std::move(path);
  }
  if (fullscreenRefused) {
    // The log has the sizes too; on screen the player learns why F11 left the window as it was.
    const FullscreenRefusals refused = fullscreenRefused();
    if (refused.count != fullscreenRefusals_)
      Show(TrFormat(kFullscreenRefused, {std::to_string(refused.width), std::to_string(refused.height)}),
           kWarningSeconds);
    fullscreenRefusals_ = refused.count;
  }
  if (remaining_ <= 0.0f) return;
  remaining_ -= Time::UnscaledDeltaTime();
  // Time is taken off before drawing, so the frame in which the message runs out no longer draws
  // it.
  if (remaining_ <= 0.0f) return;
  const float width = static_cast<float>(Screen::Width());
  const float height = static_cast<float>(Screen::Height());
  // Scales with the screen but never below 12: a height of 900 gives size 19, a line of 30.4 and a
  // top of about 842.
  const int size = std::max(12, static_cast<int>(height * 0.022f));
  const float line = static_cast<float>(size) * 1.6f;
  const float top = height - line * 1.9f;  // under the menu's button names
  // A dark copy under it keeps the words readable over any scene.
  Gui::Label({2, top + 2, width, line}, message_, size, TextAnchor::MiddleCenter, {0.0f, 0.0f, 0.0f, 0.85f});
  Gui::Label({0, top, width, line}, message_, size, TextAnchor::MiddleCenter, {1.0f, 0.93f, 0.55f, 1.0f});
}
