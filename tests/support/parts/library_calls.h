// Calls into the PartsEngine library as the VM makes them: argument slots built from values, a
// result cell that starts at a sentinel (so a path that forgets to write it shows), and a world
// holding the run's engine over the fake host.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "iface/library_slots.h"
#include "parts/core/gui_engine.h"
#include "parts/core/parts_component.h"
#include "parts/library/parts_engine_library.h"
#include "support/parts/fake_parts.h"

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

// Slot builders.
inline intptr_t I(int32_t value) { return hll::FromInt(value); }
inline intptr_t F(float value) { return hll::FromFloat(value); }
template <class T>
inline intptr_t P(T* pointer) {
  return hll::FromPointer(pointer);
}

// The fake host with the run's engine made on it; the engine is deleted first.
struct PartsLibraryWorld {
  FakePartsHost m_host;

  PartsLibraryWorld() { partsengine::CreatePartsEngine(); }
  ~PartsLibraryWorld() { partsengine::DeletePartsEngine(); }
  partsengine::CGUIEngine& Engine() { return *partsengine::GetPartsEngine(); }
  partsengine::CGUIControllerStack& Stack() { return Engine().GetMainScene().GetStack(); }
  partsengine::CGUIComponentList& List() { return Stack().GetList(); }
};

}  // namespace omrtest
