#pragma once
// No window: a virtual clock that advances exactly 1/60 s a frame and scripted input. Runs are exact.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/core/input_events.h"

class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(int width = 1080, int height = 1920);

  double NextFrame(int targetFps) override;
  void PumpEvents(World& world) override;
  void Present(World&) override {}
  bool OpenURL(const std::string& url) override;

  /// Delivers the event at the start of the next frame.
  void Queue(const InputEvent& event) { queued_.push_back(event); }
  /// Delivers the event at the start of frame number `frame` (counted from 1 by this backend).
  void Schedule(uint64_t frame, const InputEvent& event) { scheduled_[frame].push_back(event); }
  uint64_t Frame() const { return frame_; }
  const std::vector<std::string>& OpenedUrls() const { return openedUrls_; }

  static constexpr double kFrameSeconds = 1.0 / 60.0;

 private:
  int width_;
  int height_;
  uint64_t frame_ = 0;
  std::vector<InputEvent> queued_;
  std::map<uint64_t, std::vector<InputEvent>> scheduled_;
  std::vector<std::string> openedUrls_;
};
