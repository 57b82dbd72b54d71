// The parts input of an in-process run with the cursor where the last injected motion put it:
// the headless host has no pointer to move, so its own cursor sample never follows the motion a
// test injects. Keys, buttons, wheel notches and the window's activity stay the host's own.
#pragma once

#include <cstdint>

#include "parts/core/parts_input.h"
#include "platform/host/window.h"

namespace omrtest {

class PlacedCursorInput : public partsengine::IPartsInput {
 public:
  // Binds itself; when gone it binds `after`: the host's input while the run still holds it,
  // null once the run has stopped and unbound its own.
  PlacedCursorInput(partsengine::IPartsInput& host, partsengine::IPartsInput* after)
      : m_host(host), m_after(after) {
    partsengine::SetPartsInput(this);
  }
  ~PlacedCursorInput() override { partsengine::SetPartsInput(m_after); }
  PlacedCursorInput(const PlacedCursorInput&) = delete;
  PlacedCursorInput& operator=(const PlacedCursorInput&) = delete;

  bool IsReady() override { return m_host.IsReady(); }
  bool IsWindowActive() override { return m_host.IsWindowActive(); }
  bool IsKeyDown(int32_t key) override { return m_host.IsKeyDown(key); }
  bool GetCursor(int32_t& x, int32_t& y) override {
    x = m_x, y = m_y;
    return true;
  }
  bool ReadWheel(int32_t& first, int32_t& second) override {
    return m_host.ReadWheel(first, second);
  }

  // Injects the host event into the window; a motion moves the cursor first.
  bool Inject(platform::Window& window, const platform::HostEvent& event) {
    if (event.kind == platform::HostEventKind::kMouseMove) m_x = event.x, m_y = event.y;
    return window.InjectEvent(event);
  }

  int32_t m_x = 900, m_y = 700;

 private:
  partsengine::IPartsInput& m_host;
  partsengine::IPartsInput* m_after;
};

}  // namespace omrtest
