/*
 * Finds the camera the game looks through and converts between screen pixels and world units. A
 * tagged camera, once found, is held against a change counter that OnEnable and OnDisable advance,
 * so it is reused until some camera is switched or it fails the checks in Main. Both conversions
 * centre on the object's world position and flip y, because screen y grows downwards.
 */
#include "platform/core/camera.h"

#include "platform/core/component_registry.h"
#include "platform/core/world.h"

namespace {
// The tagged camera found last, kept until some camera is enabled or disabled: dragging asks for it
// every frame.
Ref<Camera> g_main;
uint64_t g_cameraChanges = 0;
// Differs from the counter's starting 0, so the first call cannot mistake the empty cache for a
// current one.
uint64_t g_mainFoundAt = ~uint64_t{0};
}  // namespace

Camera* Camera::Main() {
  if (g_mainFoundAt == g_cameraChanges)
    if (Camera* held = g_main.Get();
        held != nullptr && held->IsActiveAndEnabled() && held->gameObject()->CompareTag("MainCamera"))
      return held;
  World& world = World::Current();
  Camera* first = nullptr;
  for (Camera* c : world.FindObjectsOfType<Camera>()) {
    if (!c->IsActiveAndEnabled()) continue;
    if (c->gameObject()->CompareTag("MainCamera")) {
      g_main = c;
      g_mainFoundAt = g_cameraChanges;
      return c;
    }
    // This fallback is not cached: without a tagged camera, each call scans again.
    if (first == nullptr) first = c;
  }
  return first;
}

void Camera::OnEnable() { ++g_cameraChanges; }
void Camera::OnDisable() { ++g_cameraChanges; }

float Camera::HalfWidth() const {
  const float h = static_cast<float>(Screen::Height());
  return h > 0 ? orthographicSize * static_cast<float>(Screen::Width()) / h : orthographicSize;
}

Vec2 Camera::ScreenToWorldPoint(Vec2 screen) const { return ScreenToWorldPointOn(screen, Screen::Width(), Screen::Height()); }

Vec2 Camera::ScreenToWorldPointOn(Vec2 screen, int width, int height) const {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const Vec3 centre = gameObject()->Position();
  if (w <= 0 || h <= 0) return centre.xy();
  // With size 5 on a 1920 x 1080 screen this is 10 / 1080, so pixel (960, 0) lies 540 pixels, or 5
  // units, above the centre.
  const float unitsPerPixel = 2.0f * orthographicSize / h;
  return {centre.x + (screen.x - w * 0.5f) * unitsPerPixel, centre.y + (h * 0.5f - screen.y) * unitsPerPixel};
}

Vec2 Camera::WorldToScreenPoint(Vec2 world) const {
  const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
  const Vec3 centre = gameObject()->Position();
  if (orthographicSize <= 0) return {w * 0.5f, h * 0.5f};
  const float pixelsPerUnit = h / (2.0f * orthographicSize);
  return {w * 0.5f + (world.x - centre.x) * pixelsPerUnit, h * 0.5f - (world.y - centre.y) * pixelsPerUnit};
}

void Camera::ReadFields(FieldReader& reader) {
  reader.Read("orthographicSize", orthographicSize);
  reader.Read("backgroundColor", backgroundColor);
}
