// The Math component's descriptor: both global random generators and the Math library.
#include "iface/component.h"
#include "platform/random.h"
#include "services/math/math_library.h"

namespace math {

namespace {

// The generators are reseeded from the clock once the program is loaded.
bool StartRandom(IMainSystem*) {
  ReseedRandFromClock();
  ReseedMTRandFromClock();
  return true;
}

}  // namespace

const ComponentDescriptor& MathComponent() {
  static const hll::LibraryTable* const s_libraries[] = {&MathLibrary()};
  static const ComponentDescriptor s_descriptor{
      "Math",
      [](const ComponentContext&) { return CreateMathComponent(); },
      DestroyMathComponent,
      {StartOrder::kRandom, StartRandom},
      {},
      {},
      s_libraries};
  return s_descriptor;
}

}  // namespace math
