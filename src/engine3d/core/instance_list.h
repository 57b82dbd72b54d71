// A scene's numbered instances: reusable slots, the per-frame advance of their motions and the
// instance level of the scene state image.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/file_image.h"
#include "platform/thread.h"

namespace murlengine {

class C2DDetection;
class CGameTextureManager;
class CInstance;
class CResourceManager;

/* Instance level of the scene state image, little-endian:

     int32  slot count, free slots included
     per slot:
       byte   1 = an instance follows, 0 = a free slot
       ...    after a 1: the instance's record (CInstance::SaveState)
     byte   asynchronous load, 1 when the list's flag is set

   Everything here runs on the main thread. */
class CInstanceList {
 public:
  explicit CInstanceList(thread::CWorkerThreadManager* worker = nullptr) : m_worker(worker) {}
  // Releases every instance.
  virtual ~CInstanceList();
  CInstanceList(const CInstanceList&) = delete;
  CInstanceList& operator=(const CInstanceList&) = delete;

  // Advances every instance's two motion states and its pose by delta ms, times the speed
  // factor for an instance that follows it. Always true.
  bool Update(int32_t deltaMs, int32_t speedFactor);
  // A new instance with the list's settings; the caller holds its one reference.
  CInstance* NewInstance(C2DDetection* detection);
  // A new instance in the first free slot, else in a new one at the end; answers its number.
  int32_t CreateInstance(C2DDetection* detection);
  // The instance in slot n; null for a free slot or a number outside the list.
  CInstance* GetInstance(int32_t n) const;
  // Any instance with a load pending.
  bool IsLoading() const;

  bool SaveState(fileimage::CFileImageMaker& out) const;
  // A slot count below 0 or beyond what the rest of the image can hold is refused before any
  // slot changes. Otherwise slots beyond the count are released, instances are made where a
  // record needs one and reused where one exists; a failure leaves the slots read so far.
  bool LoadState(fileimage::CFileImageAnalyser& in, C2DDetection* detection);

  std::vector<CInstance*> m_slots;  // one reference each; free slots hold null
  thread::CWorkerThreadManager* m_worker;
  bool m_asyncLoad = true;
  CResourceManager* m_resources = nullptr;
  CGameTextureManager* m_gameTextures = nullptr;
};

}  // namespace murlengine
