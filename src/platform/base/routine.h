#pragma once
// Cooperative routines on the game clock, written as C++20 coroutines:
//
//   Routine Blink() { Show(); co_await WaitForSeconds{0.2f}; Hide(); }
//   StartRoutine(Blink());
//
// The first step runs at once inside StartRoutine; `co_await NextFrame{}` resumes in the next frame's
// routine phase, `co_await WaitForSeconds{s}` once s seconds of scaled game time have passed. A routine
// ends with its component (destroyed or its object deactivated) and never runs while time scale is 0
// unless it waits for frames only.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

struct NextFrame {};
struct WaitForSeconds {
  float seconds = 0.0f;
};

enum class RoutineWait : uint8_t { None, NextFrame, Seconds };

class Routine {
 public:
  struct promise_type {
    RoutineWait wait = RoutineWait::None;
    double waitArg = 0.0;  // seconds to wait, turned into a due time by the scheduler

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }

    std::suspend_always await_transform(NextFrame) {
      wait = RoutineWait::NextFrame;
      return {};
    }
    std::suspend_always await_transform(WaitForSeconds w) {
      wait = RoutineWait::Seconds;
      waitArg = w.seconds;
      return {};
    }
  };

  Routine() = default;
  explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  /// Hands the coroutine frame to the scheduler.
  std::coroutine_handle<promise_type> Release() { return std::exchange(handle_, {}); }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  std::coroutine_handle<promise_type> handle_;
};

/// Names one started routine; 0 is none. Stopping a finished routine is harmless.
struct RoutineId {
  uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const RoutineId&) const = default;
};

/// Names one timer; 0 is none.
struct TimerId {
  uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const TimerId&) const = default;
};
