/*
 * Feeds the world scripted input on a fixed clock; NextFrame must advance the frame number before
 * PumpEvents looks up the events scheduled for it.
 */
#include "platform/backend/headless_backend.h"

#include "platform/base/log.h"
#include "platform/core/world.h"

HeadlessBackend::HeadlessBackend(int width, int height) : width_(width), height_(height) {
  Screen::Set(width_, height_);
}

double HeadlessBackend::NextFrame(int) {
  ++frame_;
  return kFrameSeconds;
}

void HeadlessBackend::PumpEvents(World& world) {
  for (const InputEvent& e : queued_) world.QueueEvent(e);
  queued_.clear();
  // Only the exact number matches: events scheduled for 3 go out after the third NextFrame call.
  if (auto it = scheduled_.find(frame_); it != scheduled_.end()) {
    for (const InputEvent& e : it->second) world.QueueEvent(e);
    scheduled_.erase(it);
  }
}

bool HeadlessBackend::OpenURL(const std::string& url) {
  openedUrls_.push_back(url);
  Log::Debug("OpenURL: " + url);
  return true;
}
