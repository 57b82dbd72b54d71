// The VartiselADVEngine component: its creation step makes the engine (a reset makes a new one),
// its teardown deletes it; it starts nothing and answers no lookup.
#include "adv/adv_components.h"

#include "adv/vartisel_adv_engine.h"

namespace vartisel {

namespace {

bool CreateStep(const ComponentContext&) { return CreateVartiselADVEngine(); }

}  // namespace

const ComponentDescriptor& VartiselADVEngineComponent() {
  static const hll::LibraryTable* const s_libraries[] = {&VartiselADVEngineLibrary()};
  static const ComponentDescriptor s_descriptor{
      "VartiselADVEngine", CreateStep, DeleteVartiselADVEngine, {}, {}, {}, s_libraries};
  return s_descriptor;
}

}  // namespace vartisel
