// A scripted input for the parts engine: the test sets the cursor, the keys down and the wheel
// before each frame. Bound for its lifetime.
#pragma once

#include <cstdint>
#include <set>

#include "parts/core/parts_input.h"

namespace omrtest {

class ScriptedPartsInput : public partsengine::IPartsInput {
 public:
  ScriptedPartsInput() { partsengine::SetPartsInput(this); }
  ~ScriptedPartsInput() override { partsengine::SetPartsInput(nullptr); }
  ScriptedPartsInput(const ScriptedPartsInput&) = delete;
  ScriptedPartsInput& operator=(const ScriptedPartsInput&) = delete;

  bool IsReady() override { return m_ready; }
  bool IsWindowActive() override { return m_active; }
  bool IsKeyDown(int32_t key) override { return m_down.count(key) != 0; }
  bool GetCursor(int32_t& x, int32_t& y) override {
    x = m_x, y = m_y;
    return m_valid;
  }
  bool ReadWheel(int32_t& first, int32_t& second) override {
    first = m_wheel[0], second = m_wheel[1];
    return true;
  }

  void MoveTo(int32_t x, int32_t y) { m_x = x, m_y = y; }
  void Press(int32_t key) { m_down.insert(key); }
  void Lift(int32_t key) { m_down.erase(key); }

  bool m_ready = true, m_active = true, m_valid = true;
  int32_t m_x = 0, m_y = 0;
  int32_t m_wheel[2] = {0, 0};
  std::set<int32_t> m_down;
};

}  // namespace omrtest
