// Handlers of the PartsEngine rows for 3-D layer and movie states, a plain part's state sounds
// and the hit test of any part.
#pragma once

#include <cstdint>

namespace partsengine::partslib::calls {

bool Create3DLayer(intptr_t* arguments, intptr_t* result);
bool Get3DLayerPluginIndex(intptr_t* arguments, intptr_t* result);
bool Release3DLayer(intptr_t* arguments, intptr_t* result);
bool CreateMovie(intptr_t* arguments, intptr_t* result);
bool ReleaseMovie(intptr_t* arguments, intptr_t* result);
bool PlayMovie(intptr_t* arguments, intptr_t* result);
bool IsMovieEnd(intptr_t* arguments, intptr_t* result);
bool PlayPartsSound(intptr_t* arguments, intptr_t* result);
bool HitTestParts(intptr_t* arguments, intptr_t* result);

}  // namespace partsengine::partslib::calls
