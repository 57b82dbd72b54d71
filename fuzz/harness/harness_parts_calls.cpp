// The parts-calls harness: the input is a run of PartsEngine calls of functions 0-192 made
// through the library's table on a fresh engine over the test host and sprite stand-in, in the
// form of library_calls.cpp.
#include "harness/harness.h"
#include "harness/library_calls.h"
#include "harness/scratch.h"
#include "parts/core/parts_component.h"
#include "parts/library/parts_engine_library.h"

namespace omrfuzz {

namespace {

constexpr int32_t kCalledFunctions = 193;
constexpr size_t kMaxCalls = 256;

void Call(CallReader& in, CallCells& cells) {
  const int32_t number = in.Number(kCalledFunctions);
  const hll::Function& row = *partsengine::PartsEngineLibrary().At(number);
  intptr_t slots[hll::Parameters::kMax + 1] = {};
  ReadArguments(in, row, cells, slots);
  intptr_t result = 0;
  partsengine::PartsEngineDispatch(number, slots, &result);
}

}  // namespace

int RunPartsCalls(const uint8_t* data, size_t size) {
  QuietBoxes boxes;  // a refused cycle shows a box
  PartsSprites sprites;
  partsengine::CreatePartsEngine();
  {
    CallCells cells;
    CallReader in(data, size);
    for (size_t calls = 0; calls < kMaxCalls && !in.AtEnd(); ++calls) Call(in, cells);
  }
  partsengine::DeletePartsEngine();
  return 0;
}

}  // namespace omrfuzz
