// The named caches of the resource manager (models, motions, pictures) and the contract every
// cached object keeps: counted under its own lock, and marked for the next purge once only the
// cache still holds it.
#pragma once

#include <map>
#include <set>
#include <string>

#include "platform/thread.h"

namespace murlengine {

class CResourceCacheBase;

/* A cached object moves between three states: in use (more references than the cache's), release
   candidate (only the cache's reference left, its name in the cache's candidate set) and purged
   (deleted by the next Purge). Lock order: the cache's lock, then the object's own lock, never
   the other way: a release that leaves one reference registers its name after leaving its own
   lock, so a worker releasing while the main thread purges cannot deadlock. */
class CCachedResource {
 public:
  // Count 1 (the maker's reference); the owner may be null.
  CCachedResource(std::string name, CResourceCacheBase* owner);
  CCachedResource(const CCachedResource&) = delete;
  CCachedResource& operator=(const CCachedResource&) = delete;

  virtual int AddRef();
  // Answers the new count: at 0 the object is deleted, at exactly 1 with an owner the name is
  // registered as a release candidate of that owner.
  virtual int Release();
  virtual int GetRefCount();
  // The cache key.
  const std::string& GetCacheName() const { return m_cacheName; }
  // The cache drops the object: later releases register nothing.
  void ClearOwner();

 protected:
  virtual ~CCachedResource() = default;

 private:
  thread::CCriticalSection m_lock;  // the object's own lock: count and owner
  int m_refCount = 1;
  const std::string m_cacheName;
  CResourceCacheBase* m_owner;
};

// The cache without its element type: a map from name (byte order) to object, the cache holding
// one reference on each, and the set of release-candidate names. Every operation runs under the
// cache's own lock.
class CResourceCacheBase {
 public:
  CResourceCacheBase() = default;
  // Clears the cache.
  virtual ~CResourceCacheBase();
  CResourceCacheBase(const CResourceCacheBase&) = delete;
  CResourceCacheBase& operator=(const CResourceCacheBase&) = delete;

  void AddReleaseCandidate(const std::string& name);
  // Takes the whole candidate set out; each name still mapped to an object that holds exactly
  // one reference (the cache's) is released, which deletes it, and erased. Answers how many.
  size_t Purge();
  // Clears the owner of every entry, releases it and erases it; candidates stay (their names no
  // longer match anything).
  void Clear();

  size_t GetCount();
  size_t GetCandidateCount();

 protected:
  CCachedResource* FindEntry(const std::string& name);
  bool AddEntry(const std::string& name, CCachedResource* object);

 private:
  thread::CCriticalSection m_lock;
  std::map<std::string, CCachedResource*> m_entries;
  std::set<std::string> m_candidates;
};

// The typed face of a cache of T, T being a CCachedResource.
template <class T>
class CResourceCacheManager : public CResourceCacheBase {
 public:
  // The entry with one reference added for the caller, or null.
  T* Find(const std::string& name) { return static_cast<T*>(FindEntry(name)); }
  // False when the name is present; else the cache adds its reference and enters the object.
  bool Add(const std::string& name, T* object) { return AddEntry(name, object); }
};

}  // namespace murlengine
