#pragma once
#include <memory>

class PrefsStore;
// The stores and online services of a headless run that must leave nothing behind: preferences in
// memory, a games service in memory, and analytics that collects nothing and answers its dependency
// check at once on the caller's thread (no thread per attempt, none left behind in a forked worker).
// Installed while the object lives; nested ones share the outermost's.
class MemoryServices {
 public:
  MemoryServices();
  ~MemoryServices();
  MemoryServices(const MemoryServices&) = delete;
  MemoryServices& operator=(const MemoryServices&) = delete;

 private:
  std::shared_ptr<PrefsStore> saved_;  // the current world's save, given back at the end
};
