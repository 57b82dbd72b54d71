// CFlatEngine: the archive factory, the development flag and the game folder FLAT files are found
// through.
#include "data/zpk_interface.h"
#include "parts/core/parts_services.h"
#include "parts/sprites/engine_objects.h"
#include "platform/file_path.h"

namespace partsengine {

CFlatEngine::CFlatEngine() = default;

CFlatEngine::~CFlatEngine() { Release(); }

bool CFlatEngine::Init() {
  Release();
  ArchiveServices services;
  if (!BindArchiveServices(services)) return false;
  m_archives = services.m_archives;
  m_development = services.m_development;
  m_gameFolder = filesystem::GetProcessBaseFolder();
  return true;
}

void CFlatEngine::Release() {
  if (m_archives) m_archives->Release();
  m_archives = nullptr;
  m_development = false;
}

}  // namespace partsengine
