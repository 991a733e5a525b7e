// Lists copied before their entries are called (an entry may change the list it came from), one per
// call in progress (an entry may start another such call), each kept with its room: calling through
// them in a steady frame allocates nothing.
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

namespace engine {

template <class T>
class Snapshots {
 public:
  // The list of one call: empty when taken, cleared (its room kept) when the lease ends. A deque, so
  // that a nested call leaves the outer lists in place.
  class Lease {
   public:
    Lease(Snapshots& owner, std::vector<T>& list) : owner_(owner), list_(list) {}
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    ~Lease() {
      list_.clear();
      --owner_.depth_;
    }
    std::vector<T>& list() { return list_; }

   private:
    Snapshots& owner_;
    std::vector<T>& list_;
  };

  Snapshots() = default;
  Snapshots(const Snapshots&) {}  // a copy keeps no lists of its own yet
  Snapshots& operator=(const Snapshots&) { return *this; }

  Lease Take() {
    if (lists_.size() <= depth_) lists_.emplace_back();
    return Lease(*this, lists_[depth_++]);
  }

 private:
  std::deque<std::vector<T>> lists_;
  size_t depth_ = 0;
};

}  // namespace engine
