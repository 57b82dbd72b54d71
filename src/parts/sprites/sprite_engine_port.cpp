// The bound sprite engine of the parts sprites.
#include "parts/sprites/sprite_engine_port.h"

namespace partsengine {

namespace {

IPartsSpriteEngine* s_spriteEngine = nullptr;

}  // namespace

void SetPartsSpriteEngine(IPartsSpriteEngine* engine) { s_spriteEngine = engine; }

IPartsSpriteEngine* GetPartsSpriteEngine() { return s_spriteEngine; }

}  // namespace partsengine
