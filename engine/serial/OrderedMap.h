// A map that enumerates its entries in the order of the system's generic Dictionary: the order
// of insertion, except that an insert after erase() takes the slot of the entry erased last.
// Saves and table files keep their pair order through it (a table's keys follow its file).
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <unordered_map>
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

  size_t size() const { return index_.size(); }
  bool empty() const { return index_.empty(); }
  void reserve(size_t n) {
    slots_.reserve(n);
    index_.reserve(n);
  }
  void clear() {
    slots_.clear();
    free_.clear();
    index_.clear();
  }

  iterator begin() { return iterator(&slots_, 0); }
  iterator end() { return iterator(&slots_, slots_.size()); }
  const_iterator begin() const { return const_iterator(&slots_, 0); }
  const_iterator end() const { return const_iterator(&slots_, slots_.size()); }

  bool contains(const K& k) const { return index_.count(k) != 0; }
  size_t count(const K& k) const { return index_.count(k); }
  iterator find(const K& k) {
    auto it = index_.find(k);
    return it == index_.end() ? end() : iterator(&slots_, it->second);
  }
  const_iterator find(const K& k) const {
    auto it = index_.find(k);
    return it == index_.end() ? end() : const_iterator(&slots_, it->second);
  }
  V& at(const K& k) {
    auto it = index_.find(k);
    if (it == index_.end()) throw std::out_of_range("OrderedMap::at: the key is not present");
    return slots_[it->second].kv.second;
  }
  const V& at(const K& k) const {
    auto it = index_.find(k);
    if (it == index_.end()) throw std::out_of_range("OrderedMap::at: the key is not present");
    return slots_[it->second].kv.second;
  }
  V& operator[](const K& k) { return try_emplace(k).first->second; }

  // Adds the pair when the key is absent; returns the entry and whether it was added.
  template <class... A>
  std::pair<iterator, bool> try_emplace(const K& k, A&&... args) {
    auto it = index_.find(k);
    if (it != index_.end()) return {iterator(&slots_, it->second), false};
    size_t i;
    if (!free_.empty()) {
      i = free_.back();
      free_.pop_back();
      slots_[i].kv = std::pair<K, V>(k, V(std::forward<A>(args)...));
    } else {
      i = slots_.size();
      slots_.push_back(Slot{std::pair<K, V>(k, V(std::forward<A>(args)...)), false});
    }
    slots_[i].used = true;
    index_.emplace(k, i);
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
    auto it = index_.find(k);
    if (it == index_.end()) return 0;
    size_t i = it->second;
    index_.erase(it);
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
  std::vector<Slot> slots_;
  std::vector<size_t> free_;
  std::unordered_map<K, size_t, Hash> index_;
};

}  // namespace engine::serial
