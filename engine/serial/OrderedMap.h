// A map that enumerates its entries in the order of the system's generic Dictionary: the order
// of insertion, except that an insert after erase() takes the slot of the entry erased last.
// Saves and table files keep their pair order through it (a table's keys follow its file).
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <utility>
#include <vector>

namespace engine::serial {

template <class K, class V, class Hash = std::hash<K>>
class OrderedMap {
  struct Slot {
    std::pair<K, V> kv;
    bool used = false;
  };

 public:
  using key_type = K;
  using mapped_type = V;
  using value_type = std::pair<K, V>;

  template <bool Const>
  class Iter {
    using Vec = std::conditional_t<Const, const std::vector<Slot>, std::vector<Slot>>;

   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::pair<K, V>;
    using difference_type = std::ptrdiff_t;
    using reference = std::conditional_t<Const, const std::pair<K, V>&, std::pair<K, V>&>;
    using pointer = std::conditional_t<Const, const std::pair<K, V>*, std::pair<K, V>*>;

    Iter() = default;
    Iter(Vec* slots, size_t i) : slots_(slots), i_(i) { Skip(); }
    operator Iter<true>() const { return Iter<true>(slots_, i_); }
    // The key must not be changed through the reference.
    reference operator*() const { return (*slots_)[i_].kv; }
    pointer operator->() const { return &(*slots_)[i_].kv; }
    Iter& operator++() {
      ++i_;
      Skip();
      return *this;
    }
    Iter operator++(int) {
      Iter t = *this;
      ++*this;
      return t;
    }
    bool operator==(const Iter& o) const { return i_ == o.i_; }
    size_t slot() const { return i_; }

   private:
    void Skip() {
      while (slots_ && i_ < slots_->size() && !(*slots_)[i_].used) ++i_;
    }
    Vec* slots_ = nullptr;
    size_t i_ = 0;
  };
  using iterator = Iter<false>;
  using const_iterator = Iter<true>;

  OrderedMap() = default;
  OrderedMap(std::initializer_list<std::pair<K, V>> init) {
    for (const auto& kv : init) insert_or_assign(kv.first, kv.second);
  }

  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  void reserve(size_t n) {
    slots_.reserve(n);
    if (BucketsFor(n) > buckets_.size()) Rehash(BucketsFor(n));
  }
  void clear() {
    slots_.clear();
    free_.clear();
    buckets_.clear();
    count_ = 0;
    tombs_ = 0;
  }

  iterator begin() { return iterator(&slots_, 0); }
  iterator end() { return iterator(&slots_, slots_.size()); }
  const_iterator begin() const { return const_iterator(&slots_, 0); }
  const_iterator end() const { return const_iterator(&slots_, slots_.size()); }

  bool contains(const K& k) const { return Bucket(k) != kNone; }
  size_t count(const K& k) const { return contains(k) ? 1 : 0; }
  iterator find(const K& k) {
    size_t b = Bucket(k);
    return b == kNone ? end() : iterator(&slots_, buckets_[b] - kFirst);
  }
  const_iterator find(const K& k) const {
    size_t b = Bucket(k);
    return b == kNone ? end() : const_iterator(&slots_, buckets_[b] - kFirst);
  }
  V& at(const K& k) {
    size_t b = Bucket(k);
    if (b == kNone) throw std::out_of_range("OrderedMap::at: the key is not present");
    return slots_[buckets_[b] - kFirst].kv.second;
  }
  const V& at(const K& k) const {
    size_t b = Bucket(k);
    if (b == kNone) throw std::out_of_range("OrderedMap::at: the key is not present");
    return slots_[buckets_[b] - kFirst].kv.second;
  }
  V& operator[](const K& k) { return try_emplace(k).first->second; }

  // Adds the pair when the key is absent; returns the entry and whether it was added.
  template <class... A>
  std::pair<iterator, bool> try_emplace(const K& k, A&&... args) {
    size_t found = Bucket(k);
    if (found != kNone) return {iterator(&slots_, buckets_[found] - kFirst), false};
    size_t i;
    if (!free_.empty()) {
      i = free_.back();
      free_.pop_back();
      slots_[i].kv = std::pair<K, V>(k, V(std::forward<A>(args)...));
    } else {
      i = slots_.size();
      slots_.push_back(Slot{std::pair<K, V>(k, V(std::forward<A>(args)...)), false});
    }
    Index(i);
    slots_[i].used = true;
    return {iterator(&slots_, i), true};
  }
  std::pair<iterator, bool> insert(const std::pair<K, V>& kv) { return try_emplace(kv.first, kv.second); }
  template <class M>
  std::pair<iterator, bool> insert_or_assign(const K& k, M&& v) {
    auto r = try_emplace(k);
    r.first->second = std::forward<M>(v);
    return r;
  }

  size_t erase(const K& k) {
    size_t b = Bucket(k);
    if (b == kNone) return 0;
    size_t i = buckets_[b] - kFirst;
    buckets_[b] = kTomb;
    --count_;
    ++tombs_;
    slots_[i].used = false;
    slots_[i].kv = std::pair<K, V>();
    free_.push_back(i);
    return 1;
  }

  // The keys in entry order, as a new list.
  std::vector<K> keys() const {
    std::vector<K> out;
    out.reserve(size());
    for (const auto& kv : *this) out.push_back(kv.first);
    return out;
  }

  // Equal entries in the same order.
  bool operator==(const OrderedMap& o) const {
    if (size() != o.size()) return false;
    auto a = begin();
    auto b = o.begin();
    for (; a != end(); ++a, ++b) {
      if (!(a->first == b->first) || !(a->second == b->second)) return false;
    }
    return true;
  }

 private:
  // The index: open addressing with linear probes over a power-of-two table of slot numbers,
  // kept under three quarters full (erased entries counted), so a probe always meets an empty
  // bucket. No allocation per entry: a table of thousands of rows is indexed in one block.
  static constexpr size_t kEmpty = 0, kTomb = 1, kFirst = 2;  // a bucket holds a slot number + kFirst
  static constexpr size_t kNone = static_cast<size_t>(-1);
  static size_t BucketsFor(size_t n) {
    size_t b = 8;
    while (b * 3 < n * 4 + 4) b *= 2;
    return b;
  }
  static size_t Mix(size_t h) {
    // std::hash of an integer is the integer itself: spread it over the table.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return h;
  }
  // The bucket that holds `k`, or kNone.
  size_t Bucket(const K& k) const {
    if (count_ == 0) return kNone;
    size_t mask = buckets_.size() - 1;
    for (size_t b = Mix(Hash{}(k)) & mask;; b = (b + 1) & mask) {
      size_t e = buckets_[b];
      if (e == kEmpty) return kNone;
      if (e != kTomb && slots_[e - kFirst].kv.first == k) return b;
    }
  }
  // Puts slot i (its key absent, the slot not yet marked used) into the index.
  void Index(size_t i) {
    if ((count_ + tombs_ + 1) * 4 > buckets_.size() * 3) Rehash(BucketsFor(count_ + 1));
    Place(i);
    ++count_;
  }
  void Place(size_t i) {
    size_t mask = buckets_.size() - 1;
    size_t b = Mix(Hash{}(slots_[i].kv.first)) & mask;
    while (buckets_[b] != kEmpty) b = (b + 1) & mask;
    buckets_[b] = i + kFirst;
  }
  void Rehash(size_t n) {
    buckets_.assign(n, kEmpty);
    tombs_ = 0;
    for (size_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].used) Place(i);
  }

  std::vector<Slot> slots_;
  std::vector<size_t> free_;
  std::vector<size_t> buckets_;
  size_t count_ = 0;
  size_t tombs_ = 0;
};

}  // namespace engine::serial
