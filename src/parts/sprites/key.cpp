// CKey: key edges of the watched virtual keys, with the repeat clock.
#include "parts/sprites/key.h"

#include <array>
#include <cstddef>

#include "parts/core/parts_input.h"

namespace partsengine {

namespace {

// The groups add up to exactly 80 keys (10 + 8 + 2 + 10 + 26 + 12 + 12), so adding or dropping one
// means changing the array size too. A key's index here is also its index in m_down.
constexpr std::array<int32_t, 80> kWatched = [] {
  std::array<int32_t, 80> keys{};
  std::size_t at = 0;
  for (int32_t key : {1, 2, 4, 8, 9, 13, 16, 17, 27, 32}) keys[at++] = key;
  for (int32_t key = 33; key <= 40; ++key) keys[at++] = key;
  for (int32_t key : {45, 46}) keys[at++] = key;
  for (int32_t key = 48; key <= 57; ++key) keys[at++] = key;
  for (int32_t key = 65; key <= 90; ++key) keys[at++] = key;
  for (int32_t key = 96; key <= 107; ++key) keys[at++] = key;
  for (int32_t key = 109; key <= 120; ++key) keys[at++] = key;
  return keys;
}();

}  // namespace

CKey::CKey() : m_down(kWatched.size(), false) {}

void CKey::Update(std::vector<int32_t>& pressed, std::vector<int32_t>& released,
                  std::vector<int32_t>& held, std::vector<int32_t>& repeated) {
  pressed.clear(), released.clear(), held.clear(), repeated.clear();
  bool repeat = false;
  // One clock serves all held keys. The comparison is strict and the surplus is dropped: 516 ms
  // against 500 repeats and restarts from 0, not from 16.
  if (m_elapsed > m_threshold) {
    repeat = true;
    m_elapsed = 0;
    m_threshold = 80;
  }
  IPartsInput& input = GetPartsInput();
  for (std::size_t i = 0; i < kWatched.size(); ++i) {
    const int32_t key = kWatched[i];
    const bool down = input.IsKeyDown(key);
    const bool justPressed = down && !m_down[i];
    if (justPressed) pressed.push_back(key);
    if (!down && m_down[i]) released.push_back(key);
    if (down) {
      held.push_back(key);
      if (repeat || justPressed) repeated.push_back(key);
    }
    m_down[i] = down;
  }
  // A new press restarts the 500 ms delay for the keys already held too; letting go of one key
  // while another stays down does not.
  if (held.empty() || !pressed.empty()) {
    m_elapsed = 0;
    m_threshold = 500;
  }
}

// A key still physically down afterwards counts as newly pressed in the next Update, which then
// restarts the repeat clock as well.
void CKey::ReleaseHeldKeys(std::vector<int32_t>& released) {
  for (std::size_t i = 0; i < kWatched.size(); ++i) {
    if (!m_down[i]) continue;
    released.push_back(kWatched[i]);
    m_down[i] = false;
  }
}

}  // namespace partsengine
