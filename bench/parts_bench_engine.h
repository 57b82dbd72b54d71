// The run's PartsEngine over the fake host, and a library function's row by name, for the benches
// that call the engine as the VM does.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "iface/library_table.h"
#include "parts/core/parts_component.h"
#include "parts/library/parts_engine_library.h"
#include "support/parts/fake_parts.h"

namespace partsbench {

inline int32_t Row(const char* name) {
  const hll::LibraryTable& table = partsengine::PartsEngineLibrary();
  for (size_t i = 0; i < table.functions.size(); ++i)
    if (std::strcmp(table.functions[i].name, name) == 0) return int32_t(i);
  std::abort();
}

struct Engine {
  Engine() { partsengine::CreatePartsEngine(); }
  ~Engine() { partsengine::DeletePartsEngine(); }
  omrtest::FakePartsHost m_host;
};

}  // namespace partsbench
