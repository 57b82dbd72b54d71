// graphengine::CGraphicsObjectManager: the engine's list of every GPU object of one kind, and the
// reference counting all managed objects share.
//
// Invariants:
// - A managed object is made with one reference for its caller and one for its manager.
// - A release that leaves one reference (the manager's) parks the object; PurgeUnused deletes
//   parked objects still at one reference and forgets the rest (they were referenced again).
// - At teardown the manager forgets itself in every object before dropping its reference, so an
//   object a caller still holds never reaches a freed manager or engine: its operations answer
//   false from then on.
#pragma once

#include <algorithm>
#include <set>
#include <vector>

namespace graphengined3d11 {
class CGraphEngine;
}

namespace graphengine {

template <class T>
class CGraphicsObjectManager {
 public:
  // Takes the manager's reference on a new object (count 1 → 2).
  void Add(T* object) {
    object->AttachManager(this);
    object->AddRef();
    m_objects.push_back(object);
  }
  void Park(T* object) { m_parked.insert(object); }

  void Purge() {
    if (m_parked.empty()) return;
    for (T* object : m_parked) {
      object->AddRef();
      if (object->Release() != 1) continue;
      auto it = std::find(m_objects.begin(), m_objects.end(), object);
      if (it != m_objects.end()) m_objects.erase(it);
      object->ForgetManager();
      object->Release();
    }
    m_parked.clear();
  }

  // Teardown: every object forgets its manager and engine, then loses the manager's reference.
  void ReleaseAll() {
    std::vector<T*> objects;
    objects.swap(m_objects);
    m_parked.clear();
    for (T* object : objects) {
      object->ForgetManager();
      object->ForgetEngine();
      object->Release();
    }
  }

  const std::vector<T*>& Objects() const { return m_objects; }
  size_t ParkedCount() const { return m_parked.size(); }

 private:
  std::vector<T*> m_objects;  // one reference each
  std::set<T*> m_parked;
};

// The reference count of a managed object of class Self.
template <class Self>
class CManagedCount {
 public:
  void AttachManager(CGraphicsObjectManager<Self>* manager) { m_manager = manager; }
  void ForgetManager() { m_manager = nullptr; }

 protected:
  int AddRefCount() { return ++m_refCount; }
  int ReleaseCount() {
    int count = --m_refCount;
    if (count == 1 && m_manager) m_manager->Park(static_cast<Self*>(this));
    if (count == 0) delete static_cast<Self*>(this);
    return count;
  }

 private:
  int m_refCount = 1;
  CGraphicsObjectManager<Self>* m_manager = nullptr;
};

}  // namespace graphengine
