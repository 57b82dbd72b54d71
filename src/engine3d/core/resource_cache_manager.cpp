// The cached-object contract and the named caches.
#include "engine3d/core/resource_cache_manager.h"

#include <utility>

namespace murlengine {

// Counts references to named objects and deletes them in two steps. AddEntry takes a reference for
// the cache, FindEntry adds one for its caller, and the Release that leaves only the cache's puts
// the name in the candidate set. Purge then deletes the candidates that nobody has picked up
// again. Clear instead cuts the owner link, so objects still in use live on without the cache.
CCachedResource::CCachedResource(std::string name, CResourceCacheBase* owner)
    : m_cacheName(std::move(name)), m_owner(owner) {}

int CCachedResource::AddRef() {
  thread::CCriticalLock lock(m_lock);
  return ++m_refCount;
}

int CCachedResource::Release() {
  CResourceCacheBase* owner = nullptr;
  std::string name;
  int count;
  {
    // Owner and name are taken under the object's lock: once it is left, a purge on another
    // thread may delete the object before its name reaches the cache.
    thread::CCriticalLock lock(m_lock);
    count = --m_refCount;
    if (count == 1 && m_owner) {
      owner = m_owner;
      name = m_cacheName;
    }
  }
  if (count <= 0) {
    // The lock guard must have left its scope by here, since m_lock is destroyed with the object.
    delete this;
    return 0;
  }
  if (owner) owner->AddReleaseCandidate(name);
  return count;
}

int CCachedResource::GetRefCount() {
  thread::CCriticalLock lock(m_lock);
  return m_refCount;
}

void CCachedResource::ClearOwner() {
  thread::CCriticalLock lock(m_lock);
  m_owner = nullptr;
}

CResourceCacheBase::~CResourceCacheBase() { Clear(); }

void CResourceCacheBase::AddReleaseCandidate(const std::string& name) {
  thread::CCriticalLock lock(m_lock);
  m_candidates.insert(name);
}

size_t CResourceCacheBase::Purge() {
  thread::CCriticalLock lock(m_lock);
  std::set<std::string> candidates;
  candidates.swap(m_candidates);
  size_t purged = 0;
  for (const std::string& name : candidates) {
    auto it = m_entries.find(name);
    // A candidate found again since its release counts 2 or more and is skipped. Its name leaves
    // the set, and the Release that brings it back to 1 enters it again.
    if (it == m_entries.end() || it->second->GetRefCount() != 1) continue;
    CCachedResource* object = it->second;
    m_entries.erase(it);
    object->Release();
    ++purged;
  }
  return purged;
}

void CResourceCacheBase::Clear() {
  thread::CCriticalLock lock(m_lock);
  std::map<std::string, CCachedResource*> entries;
  entries.swap(m_entries);
  for (auto& [name, object] : entries) {
    // Comes before the Release: a count going from 2 to 1 would otherwise register a name whose
    // entry is already gone.
    object->ClearOwner();
    object->Release();
  }
}

size_t CResourceCacheBase::GetCount() {
  thread::CCriticalLock lock(m_lock);
  return m_entries.size();
}

size_t CResourceCacheBase::GetCandidateCount() {
  thread::CCriticalLock lock(m_lock);
  return m_candidates.size();
}

CCachedResource* CResourceCacheBase::FindEntry(const std::string& name) {
  thread::CCriticalLock lock(m_lock);
  auto it = m_entries.find(name);
  if (it == m_entries.end()) return nullptr;
  // Added while the cache's lock is held, so no Purge can delete the object between the lookup and
  // the new reference.
  it->second->AddRef();
  return it->second;
}

bool CResourceCacheBase::AddEntry(const std::string& name, CCachedResource* object) {
  thread::CCriticalLock lock(m_lock);
  if (!object || m_entries.count(name)) return false;
  // A new object goes from 1 to 2 here, so the maker's own Release leaves 1 and makes it a
  // candidate.
  object->AddRef();
  m_entries.emplace(name, object);
  return true;
}

}  // namespace murlengine
