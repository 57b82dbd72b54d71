// CActivityEngine: the archive factory, the development flag and the game folder ".pact" files are
// found through.
#include "data/zpk_interface.h"
#include "parts/core/activity.h"
#include "parts/core/parts_services.h"
#include "platform/file_path.h"

namespace partsengine {

CActivityEngine::~CActivityEngine() { Release(); }

bool CActivityEngine::Init() {
  Release();
  ArchiveServices services;
  if (!BindArchiveServices(services)) return false;
  m_archives = services.m_archives;
  m_development = services.m_development;
  m_gameFolder = filesystem::GetProcessBaseFolder();
  return true;
}

void CActivityEngine::Release() {
  if (m_archives) m_archives->Release();
  m_archives = nullptr;
  m_development = false;
}

}  // namespace partsengine
