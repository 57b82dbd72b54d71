// CActivityEngine: the archive factory, the development flag and the game folder ".pact" files are
// found through.
#include "parts/core/activity.h"

namespace partsengine {

CActivityEngine::~CActivityEngine() { Release(); }

bool CActivityEngine::Init() { return m_binding.Bind(); }

void CActivityEngine::Release() { m_binding.Release(); }

}  // namespace partsengine
