/*
 * Averages the real frame time and draws it as a label.
 */
#include "platform/ui/fps_display.h"

#include <cmath>
#include <cstdio>

#include "platform/core/component_registry.h"
#include "platform/ui/ui_system.h"
#include "platform/core/world.h"

std::string FPSDisplay::Format(float deltaTime) {
  const double ms = static_cast<double>(deltaTime) * 1000.0;
  // A frame time of 0 shows 0 fps instead of dividing by zero.
  const double fps = deltaTime > 0.0f ? 1.0 / static_cast<double>(deltaTime) : 0.0;
  char text[64];
  std::snprintf(text, sizeof text, "%.1f ms (%.0f fps)", ms, fps);
  return text;
}

void FPSDisplay::Update() {
  // Closes a tenth of the gap each frame: 0.020 with a 0.010 frame becomes 0.019. It runs while
  // hidden too, so the average is current when shown again.
  deltaTime += (Time::UnscaledDeltaTime() - deltaTime) * 0.1f;
  if (world().GetKeyDown(Key::F3)) shown = !shown;
  if (!shown) return;
  const int height = Screen::Height();
  const int size = height * 2 / 100;
  Gui::Label({0, 0, static_cast<float>(Screen::Width()), static_cast<float>(size)}, Format(deltaTime), size,
             TextAnchor::UpperLeft, Color::White());
}

void FPSDisplay::ReadFields(FieldReader& reader) { reader.Read("shown", shown); }
