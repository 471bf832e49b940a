#pragma once
// Counts the allocations made through operator new on this thread while a counter lives, so a test
// can show that a path allocates nothing.
class AllocationCounter {
 public:
  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;
  /// Allocations since this counter was made.
  long Count() const;

 private:
  long start_;
};
