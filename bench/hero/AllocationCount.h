// Heap allocations counted while a CountAllocations lives: the benchmark binary replaces the global
// operator new (AllocationCount.cpp) so that a steady frame's allocations can be reported.
#pragma once

#include <cstdint>

namespace bench {

class CountAllocations {
 public:
  CountAllocations();
  ~CountAllocations();
  CountAllocations(const CountAllocations&) = delete;
  CountAllocations& operator=(const CountAllocations&) = delete;
  int64_t count() const;

 private:
  int64_t start_;
};

}  // namespace bench
