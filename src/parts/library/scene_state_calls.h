// Handlers of the PartsEngine rows of the sub-scene and of the saved parts state.
#pragma once

#include <cstdint>

namespace partsengine::partslib::calls {

bool RecreateSubScene(intptr_t* arguments, intptr_t* result);
bool SetSubSceneTextColor(intptr_t* arguments, intptr_t* result);
bool SetSubSceneMultiplyColor(intptr_t* arguments, intptr_t* result);
bool SetSubSceneAlpha(intptr_t* arguments, intptr_t* result);
bool SetSubSceneShow(intptr_t* arguments, intptr_t* result);
bool SaveState(intptr_t* arguments, intptr_t* result);
bool SaveMarkedState(intptr_t* arguments, intptr_t* result);
bool LoadState(intptr_t* arguments, intptr_t* result);
bool LoadStateIntoSubScene(intptr_t* arguments, intptr_t* result);
bool SavePartsState(intptr_t* arguments, intptr_t* result);
bool LoadPartsState(intptr_t* arguments, intptr_t* result);

}  // namespace partsengine::partslib::calls
