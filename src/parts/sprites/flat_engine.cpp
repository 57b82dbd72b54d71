// CFlatEngine: the archive factory, the development flag and the game folder FLAT files are found
// through.
#include "parts/sprites/engine_objects.h"

namespace partsengine {

CFlatEngine::CFlatEngine() = default;

CFlatEngine::~CFlatEngine() { Release(); }

bool CFlatEngine::Init() { return m_binding.Bind(); }

void CFlatEngine::Release() { m_binding.Release(); }

}  // namespace partsengine
