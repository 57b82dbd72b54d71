// Motion data: one MOT motion with the material keys of its MPR properties, shared through the
// resource manager's motion cache; sampled into bone poses and blended with another motion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine3d/core/resource_cache_manager.h"
#include "engine3d/model/sqt.h"
#include "engine3d/render/particles/frame_keys.h"
#include "platform/matrix.h"
#include "platform/name_hash.h"

namespace murlengine {

class CMOTData;

class CMotionTrack {
 public:
  std::string m_name;
  int32_t m_id = -1;
  int32_t m_parentId = -1;
  int32_t m_parentIndex = -1;  // the first track whose id is the parent id; -1 for none
  std::vector<CSQT> m_frames;  // exactly the motion's frame count
};

// Mesh name (byte order) to its keys.
template <class Key>
using CMeshKeyMap = std::map<std::string, std::vector<Key>>;

/* Counted under its own lock; cached under folder + "/" + motion. Made only through the creation
   table; every operation the core calls is virtual. Loaded once, then read-only: sampled on the
   main thread without locks. After a load the parent indices form no loop, and every track holds
   exactly the frame count's poses. */
class CMotionData : public CCachedResource {
 public:
  CMotionData(std::string key, CResourceCacheBase* cache);

  // Reads the motion, then its properties when given. A fault in the properties is reported and
  // keeps the keys read before it, but does not fail the load.
  virtual bool Load(const void* motion, size_t motionSize, const void* properties,
                    size_t propertiesSize);
  // Bone tracks held.
  virtual int GetBoneCount();
  // The local pose of every bone at a frame, into a vector the caller reuses.
  virtual void GetPose(float frame, std::vector<CSQT>& pose);
  // One model-space matrix per bone of this motion, from this motion at frame blended with the
  // other at otherFrame (rate 0 this one, 1 the other), read at the same track indices. Answers
  // the track count.
  virtual int BlendPose(float frame, float otherFrame, CMotionData* other, float rate,
                        std::vector<math::Matrix4>& matrices);
  // The first track whose name is exactly name; -1 for none.
  virtual int32_t FindBone(const std::string& name);

  // Empties the tracks and every key.
  void Clear();
  bool CopyTracks(const CMOTData& mot);
  // Parent indices from the parent ids and the order a blend composes in; false when a track is
  // its own ancestor.
  bool ResolveParents();
  // The first track of each id, by id, as ResolveParents finds parents: the file chooses the ids.
  using TrackIndex = platform::IntMap<int32_t, int32_t>;
  // Appends the keys of an MPR text; sorts them by frame only when the whole text applied.
  bool ParseMPR(const void* text, size_t length);

  int32_t GetFrameCount() const { return m_frameCount; }
  const std::vector<CMotionTrack>& GetTracks() const { return m_tracks; }
  const std::vector<CFrameMulColorKey>& GetObjectMulDiffuse() const { return m_objectMulDiffuse; }
  const std::vector<CFrameAddColorKey>& GetObjectAddAmbient() const { return m_objectAddAmbient; }
  const std::vector<CFrameMulAlphaKey>& GetObjectMulAlpha() const { return m_objectMulAlpha; }
  const CMeshKeyMap<CFrameMulColorKey>& GetMeshMulDiffuse() const { return m_meshMulDiffuse; }
  const CMeshKeyMap<CFrameAddColorKey>& GetMeshAddAmbient() const { return m_meshAddAmbient; }
  const CMeshKeyMap<CFrameMulAlphaKey>& GetMeshMulAlpha() const { return m_meshMulAlpha; }
  const CMeshKeyMap<CFrameIndexKey>& GetMeshTextureAnime() const { return m_meshTextureAnime; }

 protected:
  ~CMotionData() override = default;

 private:
  void SortKeys();
  void MakeParentsFirstOrder();

  int32_t m_frameCount = 0;
  std::vector<CMotionTrack> m_tracks;
  // Every track after its parent, for a file that lists a child before its parent; empty when
  // the file order already is such an order.
  std::vector<int32_t> m_parentsFirst;
  std::vector<CFrameMulColorKey> m_objectMulDiffuse;
  std::vector<CFrameAddColorKey> m_objectAddAmbient;
  std::vector<CFrameMulAlphaKey> m_objectMulAlpha;
  CMeshKeyMap<CFrameMulColorKey> m_meshMulDiffuse;
  CMeshKeyMap<CFrameAddColorKey> m_meshAddAmbient;
  CMeshKeyMap<CFrameMulAlphaKey> m_meshMulAlpha;
  CMeshKeyMap<CFrameIndexKey> m_meshTextureAnime;
};

}  // namespace murlengine
