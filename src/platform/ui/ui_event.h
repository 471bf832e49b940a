#pragma once
// A list of listeners raised by a UI control (a button's click, a toggle's or slider's new value).
#include <algorithm>
#include <functional>
#include <vector>

#include "platform/base/object_ref.h"

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  /// Adds a listener; returns its id for RemoveListener.
  int AddListener(Listener fn) { return Add(ObjectId{}, std::move(fn)); }
  /// A listener that belongs to `owner`: it is dropped, never called, once `owner` is destroyed.
  int AddListener(const Object* owner, Listener fn) { return Add(owner ? owner->Id() : ObjectId{}, std::move(fn)); }
  void RemoveListener(int id) { std::erase_if(entries_, [id](const Entry& e) { return e.id == id; }); }
  void RemoveAllListeners() { entries_.clear(); }
  int ListenerCount() const { return static_cast<int>(entries_.size()); }

  /// Calls the listeners in the order they were added. Listeners added meanwhile wait for the next
  /// raise; listeners removed meanwhile are not called.
  void Invoke(Args... args) {
    std::vector<int> ids;
    for (const Entry& e : entries_) ids.push_back(e.id);
    for (int id : ids) {
      auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
      if (it == entries_.end()) continue;
      if (it->owned && !ObjectSlots::IsAlive(it->owner)) {
        entries_.erase(it);
        continue;
      }
      Listener fn = it->fn;  // the call may remove it
      fn(args...);
    }
  }

 private:
  struct Entry {
    int id;
    bool owned;
    ObjectId owner;
    Listener fn;
  };
  int Add(ObjectId owner, Listener fn) {
    const int id = nextId_++;
    entries_.push_back({id, owner.generation != 0, owner, std::move(fn)});
    return id;
  }
  std::vector<Entry> entries_;
  int nextId_ = 1;
};
