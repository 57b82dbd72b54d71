// Handlers of the PartsEngine functions that play FLAT animations in a state of a plain part
// (487-518): each looks the part up as a plain part, turns the state's slot into a FLAT sprite and
// acts on it. A number of 0 or below or a state outside 0-3 does nothing: bool and int results
// are 0, the speed is 1.0, outputs stay.
#pragma once

#include <cstdint>

namespace partsengine::partslib::flat {

bool SetFlat(intptr_t* a, intptr_t* r);
bool SetFlatPaused(intptr_t* a, intptr_t* r);
bool GetFlatName(intptr_t* a, intptr_t* r);
bool PauseFlat(intptr_t* a, intptr_t* r);
bool ResumeFlat(intptr_t* a, intptr_t* r);
bool IsFlatAtEnd(intptr_t* a, intptr_t* r);
bool IsFlatPaused(intptr_t* a, intptr_t* r);
bool GetFlatCurrentFrame(intptr_t* a, intptr_t* r);
bool RestartFlat(intptr_t* a, intptr_t* r);
bool SetFlatToEndFrame(intptr_t* a, intptr_t* r);
bool SetFlatFrame(intptr_t* a, intptr_t* r);
bool GetFlatEndFrame(intptr_t* a, intptr_t* r);
bool JumpToFlatLabel(intptr_t* a, intptr_t* r);
bool SetFlatSurfaceArea(intptr_t* a, intptr_t* r);
bool GetFlatSurfaceArea(intptr_t* a, intptr_t* r);
bool GetFlatCGCount(intptr_t* a, intptr_t* r);
bool GetFlatCGName(intptr_t* a, intptr_t* r);
bool SetFlatCGReplacement(intptr_t* a, intptr_t* r);
bool GetFlatCGReplacement(intptr_t* a, intptr_t* r);
bool RemoveFlatCGReplacement(intptr_t* a, intptr_t* r);
bool ClearFlatCGReplacements(intptr_t* a, intptr_t* r);
bool GetFlatSoundCount(intptr_t* a, intptr_t* r);
bool GetFlatSoundName(intptr_t* a, intptr_t* r);
bool SetFlatSoundReplacement(intptr_t* a, intptr_t* r);
bool GetFlatSoundReplacement(intptr_t* a, intptr_t* r);
bool RemoveFlatSoundReplacement(intptr_t* a, intptr_t* r);
bool ClearFlatSoundReplacements(intptr_t* a, intptr_t* r);
bool SetFlatSpeed(intptr_t* a, intptr_t* r);
bool GetFlatSpeed(intptr_t* a, intptr_t* r);
bool GetFlatFPS(intptr_t* a, intptr_t* r);
bool GetFlatInfoText(intptr_t* a, intptr_t* r);
bool ExistsFlat(intptr_t* a, intptr_t* r);

}  // namespace partsengine::partslib::flat
