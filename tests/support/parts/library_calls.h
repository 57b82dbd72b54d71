// Calls into the PartsEngine library as the VM makes them: argument slots built from values, a
// result cell that starts at a sentinel (so a path that forgets to write it shows), and a world
// holding the run's engine over the fake host.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "iface/library_slots.h"
#include "parts/core/gui_engine.h"
#include "parts/core/parts_component.h"
#include "parts/library/parts_engine_library.h"
#include "support/parts/fake_parts.h"
#include "support/parts/fake_sprite_engine.h"

namespace omrtest {

// A value no function writes by chance.
constexpr intptr_t kResultSentinel = intptr_t(0x5A5A5A5A);

struct PartsCallResult {
  bool ran = false;
  intptr_t cell = kResultSentinel;

  bool Written() const { return cell != kResultSentinel; }
  int32_t Int() const { return hll::Int(&cell, 0); }
  float Float() const { return hll::Float(&cell, 0); }
  bool Bool() const { return hll::Bool(&cell, 0); }
};

// Runs function `number` through the table with the given slots.
inline PartsCallResult CallParts(int32_t number, std::vector<intptr_t> slots = {}) {
  PartsCallResult result;
  slots.resize(slots.size() + 1);  // never hand out an empty vector's null data
  result.ran = partsengine::PartsEngineDispatch(number, slots.data(), &result.cell);
  return result;
}

// A call that must run; its answer as an int, which it must have written.
inline int32_t CallInt(int32_t number, std::vector<intptr_t> slots = {}) {
  const PartsCallResult call = CallParts(number, std::move(slots));
  EXPECT_TRUE(call.ran && call.Written()) << "function " << number;
  return call.Int();
}
inline bool CallBool(int32_t number, std::vector<intptr_t> slots = {}) {
  return CallInt(number, std::move(slots)) != 0;
}
// A call without answer that must run.
inline void CallVoid(int32_t number, std::vector<intptr_t> slots = {}) {
  EXPECT_TRUE(CallParts(number, std::move(slots)).ran) << "function " << number;
}

// Slot builders.
inline intptr_t I(int32_t value) { return hll::FromInt(value); }
inline intptr_t F(float value) { return hll::FromFloat(value); }
template <class T>
inline intptr_t P(T* pointer) {
  return hll::FromPointer(pointer);
}

// The fake host and the fake sprite engine (its pixel operations answered by the host) with the
// run's engine made on them; the engine is deleted first.
struct PartsLibraryWorld {
  FakePartsHost m_host;
  FakeSpriteEngine m_sprites;

  PartsLibraryWorld() {
    m_host.m_graph = &m_sprites.m_graph;
    partsengine::CreatePartsEngine();
  }
  ~PartsLibraryWorld() { partsengine::DeletePartsEngine(); }
  partsengine::CGUIEngine& Engine() { return *partsengine::GetPartsEngine(); }
  partsengine::CGUIControllerStack& Stack() { return Engine().GetMainScene().GetStack(); }
  partsengine::CGUIComponentList& List() { return Stack().GetList(); }
};

}  // namespace omrtest
