// Sequence helpers of the match-3 code. Every random pick draws from the levels' logic stream
// (Match3Random): a pick decides what happens on the board.
#pragma once

#include <algorithm>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "match3/services/Match3Random.h"

namespace Fernlace::Scripts::Core {

struct LinqUtils {
  // One element at random; none for an empty sequence.
  template <class T>
  static std::optional<T> NextRandom(const std::vector<T>& source) {
    if (source.empty()) return std::nullopt;
    return source[Match3Random::Logic().Range(0, static_cast<int>(source.size()))];
  }
  // A shuffled copy (Fisher-Yates).
  template <class T>
  static std::vector<T> Randomize(std::vector<T> source) {
    auto& rng = Match3Random::Logic();
    for (int i = static_cast<int>(source.size()) - 1; i > 0; --i)
      std::swap(source[i], source[rng.Range(0, i + 1)]);
    return source;
  }
  // `count` distinct elements at random, in the order drawn (all when there are fewer).
  template <class T>
  static std::vector<T> SelectRandom(const std::vector<T>& source, int count) {
    auto shuffled = Randomize(source);
    if (count < static_cast<int>(shuffled.size())) shuffled.resize(std::max(0, count));
    return shuffled;
  }
  // Pointers (or handles that test as false when empty) that are set.
  template <class T>
  static std::vector<T> WhereNotNull(const std::vector<T>& source) {
    std::vector<T> out;
    for (const auto& e : source)
      if (e) out.push_back(e);
    return out;
  }
  template <class T>
  static bool AllNull(const std::vector<T>& source) {
    return std::none_of(source.begin(), source.end(), [](const T& e) { return static_cast<bool>(e); });
  }
  // The first element of each key, in order.
  template <class T, class F>
  static std::vector<T> DistinctBy(const std::vector<T>& source, F key) {
    std::vector<T> out;
    std::vector<decltype(key(source.front()))> seen;
    for (const auto& e : source) {
      auto k = key(e);
      if (std::find(seen.begin(), seen.end(), k) != seen.end()) continue;
      seen.push_back(k);
      out.push_back(e);
    }
    return out;
  }
  template <class T>
  static T ElementAtOrDefault(const std::vector<T>& source, int index) {
    return index >= 0 && index < static_cast<int>(source.size()) ? source[index] : T{};
  }
  template <class T>
  static bool TryGetElement(const std::vector<T>& source, int index, T& out) {
    if (index < 0 || index >= static_cast<int>(source.size())) return false;
    out = source[index];
    return true;
  }
  // Element (x, y) of a row-major grid `width` wide; the default outside.
  template <class T>
  static T GetElement(const std::vector<T>& source, int width, int x, int y) {
    if (x < 0 || y < 0 || x >= width) return T{};
    return ElementAtOrDefault(source, y * width + x);
  }
  template <class T>
  static T Addd(std::vector<T>& list, T element) {
    list.push_back(element);
    return element;
  }
};

}  // namespace Fernlace::Scripts::Core
