// The motion holder of an instance: the motion data it plays, under its name.
#pragma once

#include <string>

#include "platform/thread.h"

namespace murlengine {

class CMotionData;
class CResourceManager;

// Counted under its own lock (count 1 at creation). Made only through the creation table; every
// operation the instance calls is virtual.
class CMotion {
 public:
  explicit CMotion(CResourceManager* resources);
  CMotion(const CMotion&) = delete;
  CMotion& operator=(const CMotion&) = delete;

  virtual int AddRef();
  // Deletes the holder at 0.
  virtual int Release();
  // Drops the name and the data held; an empty motion name ends there with true. Otherwise the
  // motion of the folder from the resource manager: false (name left empty) when there is none.
  virtual bool SetMotion(const std::string& folder, const std::string& motion);
  // Bone tracks of the data held, 0 without.
  virtual int GetBoneCount();
  virtual CMotionData* GetData() { return m_data; }
  // The name of the motion held; empty without one.
  virtual const std::string& GetName() const { return m_name; }

 protected:
  virtual ~CMotion();

 private:
  thread::CRefCounter m_counter;
  CResourceManager* m_resources;
  CMotionData* m_data = nullptr;  // one reference
  std::string m_name;
};

}  // namespace murlengine
