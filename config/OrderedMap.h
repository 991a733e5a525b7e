// A map that remembers the order in which its entries were added: a table's keys come out
// in row order (the built-in order, or the order a table file lists its rows).
#pragma once

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

template <class K, class V>
class OrderedMap {
 public:
  using key_type = K;
  using mapped_type = V;
  using value_type = std::pair<K, V>;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  OrderedMap() = default;

  // Adds at the end. A key that is already there is left alone and false comes back.
  bool Add(K key, V value) {
    auto [it, fresh] = index_.try_emplace(key, entries_.size());
    if (!fresh) return false;
    entries_.emplace_back(std::move(key), std::move(value));
    return true;
  }

  // The value under the key, or null.
  const V* Find(const K& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  bool Contains(const K& key) const { return index_.count(key) > 0; }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void reserve(std::size_t n) {
    entries_.reserve(n);
    index_.reserve(n);
  }

  // A new list of the keys, in entry order.
  std::vector<K> Keys() const {
    std::vector<K> keys;
    keys.reserve(entries_.size());
    for (const auto& e : entries_) keys.push_back(e.first);
    return keys;
  }

  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  const value_type& operator[](std::size_t i) const { return entries_[i]; }

 private:
  std::vector<value_type> entries_;
  std::unordered_map<K, std::size_t> index_;
};
