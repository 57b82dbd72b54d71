// CAlphaClipperManager: use counts of alpha clippers and their record.
#include "parts/core/alpha_clipper_manager.h"

namespace partsengine {

void CAlphaClipperManager::Increase(int32_t number) { ++m_users[number]; }

void CAlphaClipperManager::Decrease(int32_t number) {
  auto it = m_users.find(number);
  if (it != m_users.end()) --it->second;
}

int32_t CAlphaClipperManager::GetCount(int32_t number) const {
  auto it = m_users.find(number);
  return it == m_users.end() ? -1 : it->second;
}

bool CAlphaClipperManager::WriteBinary(fileimage::CFileImageMaker& out) const {
  out.WriteInt(int32_t(m_users.size()));
  for (const auto& [number, count] : m_users) {
    out.WriteInt(number);
    out.WriteInt(count);
  }
  return true;
}

// Entries are read one at a time, so a count larger than the image allocates nothing ahead.
bool CAlphaClipperManager::ReadBinary(fileimage::CFileImageAnalyser& in) {
  m_users.clear();
  int32_t count = 0;
  if (!in.ReadInt(count)) return false;
  for (int32_t i = 0; i < count; ++i) {
    int32_t number = 0, users = 0;
    if (!in.ReadInt(number) || !in.ReadInt(users)) return false;
    m_users.emplace(number, users);
  }
  return true;
}

}  // namespace partsengine
