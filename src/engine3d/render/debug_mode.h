// The six debug switches of a scene, which scripts set by index and the views read.
#pragma once

#include <cstdint>
#include <vector>

namespace murlengine {

/* 0: handed to the instance views' match test; 1 not 0: the scene view draws its own debug lines
   (the walkable floor) in the line pass; 2: motion objects show their shadow sphere; 3: skip the
   camera build of effect views; 4 above 0: each shadow map's debug view; 5: the render
   parameters' debug mode, and at 4 the occlusion shows alone and the frame skips the depth
   pre-pass and the translucent, additive and line passes. Never saved. */
class CDebugMode {
 public:
  static constexpr int32_t kSwitchCount = 6;

  CDebugMode() = default;
  virtual ~CDebugMode() = default;

  // 0 outside the switches.
  int32_t Get(int32_t n) const { return InRange(n) ? m_switches[size_t(n)] : 0; }
  // False outside the switches.
  bool Set(int32_t n, int32_t value) {
    if (!InRange(n)) return false;
    m_switches[size_t(n)] = value;
    return true;
  }
  const std::vector<int32_t>& GetSwitches() const { return m_switches; }

 private:
  static bool InRange(int32_t n) { return n >= 0 && n < kSwitchCount; }

  std::vector<int32_t> m_switches = std::vector<int32_t>(kSwitchCount, 0);
};

}  // namespace murlengine
