// Names chosen against an unkeyed hash, as a hostile game file would choose them: words that share
// the low bits of plain FNV-1a, so that a name table hashing them without a per-process key would
// put them all in one slot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace omrtest {

inline constexpr uint64_t kFnvBasis = 14695981039346656037ull;
inline constexpr uint64_t kFnvPrime = 1099511628211ull;

inline uint64_t Fnv1a(std::string_view text, uint64_t h = kFnvBasis) {
  for (char c : text) h = (h ^ uint8_t(c)) * kFnvPrime;
  return h;
}

/* `count` distinct words of [a-z0-9_] (none starting with a digit) whose FNV-1a agrees in the low
   `bits` bits, so that they share one slot of any table of up to 2^bits slots indexed by those
   bits. The low bits of FNV-1a depend only on the low bits of its state, so a prefix is walked
   forwards, a three-letter suffix backwards from the wanted value, and they meet on the state. */
inline std::vector<std::string> LowBitCollisions(size_t count, int bits) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789_";
  const uint64_t mask = (uint64_t(1) << bits) - 1;
  uint64_t back = kFnvPrime;  // its inverse: Newton's step doubles the correct low bits
  for (int i = 0; i < 6; ++i) back *= 2 - kFnvPrime * back;
  std::unordered_map<uint64_t, std::vector<std::string>> suffixesByState;
  const std::string_view letters(kLetters, sizeof kLetters - 1);
  for (char a : letters)
    for (char b : letters)
      for (char c : letters) {
        uint64_t s = 0;  // the wanted value, walked back over c, b, a
        s = ((s * back) ^ uint8_t(c)) & mask;
        s = ((s * back) ^ uint8_t(b)) & mask;
        s = ((s * back) ^ uint8_t(a)) & mask;
        suffixesByState[s].push_back({a, b, c});
      }
  std::vector<std::string> names;
  for (uint64_t i = 0; names.size() < count; ++i) {
    const std::string prefix = "n" + std::to_string(i) + "_";
    auto it = suffixesByState.find(Fnv1a(prefix) & mask);
    if (it == suffixesByState.end()) continue;
    for (const std::string& suffix : it->second)
      if (names.size() < count) names.push_back(prefix + suffix);
  }
  return names;
}

}  // namespace omrtest
