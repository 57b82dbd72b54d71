// The world of the parts input tests: a controller stack over the fake parts, fed by a scripted
// input and watched by a recording observer, with one controller pushed and its input on.
#pragma once

#include <cstdint>

#include "parts/core/gui_component.h"
#include "parts/core/gui_controller.h"
#include "support/parts/fake_parts.h"
#include "support/parts/recording_observer.h"
#include "support/parts/scripted_input.h"

namespace omrtest {

class ControllerInputWorld : public PartsWorld {
 public:
  // The pushed controller's roots.
  static constexpr int32_t kInputRoot = 1000050001, kMainRoot = 1000050000;

  ControllerInputWorld() {
    m_stack.PushController(kInputRoot, kMainRoot, -1);
    m_stack.SetInputEnabled(true);
  }

  // The normal-state sprite of a plain part.
  FakeSprite* StateSprite(int32_t number) {
    partsengine::CGUIComponent* part = m_stack.GetList().Get(number);
    return dynamic_cast<FakeSprite*>(part->GetLLParts()->GetSprite(1));
  }
  // A plain part with a 100 x 100 look at (x, y), drawn at depth z.
  partsengine::CGUIComponent* Box(int32_t number, float x, float y, int32_t z) {
    partsengine::CGUIComponent* part = m_stack.GetList().Get(number);
    part->GetModel().m_x = x, part->GetModel().m_y = y, part->GetModel().m_z = z;
    StateSprite(number)->m_width = StateSprite(number)->m_height = 100;
    return part;
  }
  void Frame() {
    int32_t counter = 1;
    m_stack.Update(16, false, false, counter);
  }

  ScriptedPartsInput m_input;
  RecordingObserver m_events;
  partsengine::CGUIControllerStack m_stack{&m_events, &m_factory};
};

}  // namespace omrtest
