// CKey: the key-edge tracker over the input engine (80 watched virtual keys, repeat after 500 ms,
// then every 80 ms).
#pragma once

#include <cstdint>
#include <vector>

namespace partsengine {

class CKey {
 public:
  CKey();
  // Once a frame after the owner added the frame time to the elapsed counter.
  void Update(std::vector<int32_t>& pressed, std::vector<int32_t>& released,
              std::vector<int32_t>& held, std::vector<int32_t>& repeated);
  // Appends every key held down, in watch order, and marks all up.
  void ReleaseHeldKeys(std::vector<int32_t>& released);

  int32_t m_elapsed = 0;

 private:
  int32_t m_threshold = 500;
  std::vector<bool> m_down;
};

}  // namespace partsengine
