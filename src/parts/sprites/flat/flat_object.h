// The reference count every shared FLAT object carries: a new object holds one reference (its
// creator's) and the last Release deletes it. Main thread only, so the count is not locked.
#pragma once

#include "platform/interface.h"

namespace partsengine {

class CFlatObject : public IInterface {
 public:
  CFlatObject() = default;
  CFlatObject(const CFlatObject&) = delete;
  CFlatObject& operator=(const CFlatObject&) = delete;

  int AddRef() override { return ++m_refCount; }
  int Release() override {
    const int count = --m_refCount;
    if (count == 0) delete this;
    return count;
  }
  int GetRefCount() const { return m_refCount; }

 protected:
  ~CFlatObject() override = default;

 private:
  int m_refCount = 1;
};

}  // namespace partsengine
