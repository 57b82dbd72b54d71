// The engine's GUI views for fuzz harnesses: buttons, check boxes and text boxes whose looks are
// left unbuilt while their model asks for more than a pixel budget (faces, labels or text in large
// fonts or with wide spacings, long labels), so one input cannot spend a run's time and memory on
// one surface. Every other type gets the engine's own view.
#pragma once

#include <cstdint>

namespace partsengine {
class CLLPartsFactory;
}

namespace omrtest {

void RegisterBoundedGUIViews(partsengine::CLLPartsFactory& factory, int64_t pixelBudget);

}  // namespace omrtest
