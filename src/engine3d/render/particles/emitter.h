// One emitter of a particle effect: its settings, its texture frames and its key lists. Data
// only: the effect reader and writer fill and write it, the views read it every frame, the script
// library edits it in place.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine3d/render/particles/frame_keys.h"

namespace murlengine {

class CResourceManager;

/* A value with a random spread: a particle draws value + (u - 0.5) * range, u in [0, 1]. A plain
   pair of floats without a table of virtual functions: an emitter holds twenty-one of them. */
class CParamWithRandRange {
 public:
  CParamWithRandRange() = default;
  CParamWithRandRange(float v, float r) : value(v), range(r) {}

  float value = 0.0f;
  float range = 0.0f;
};

inline constexpr int32_t kEmitterTextureFrames = 32;

/* The 32 texture-frame names. Only the names up to the last one written are held; the entries
   after it read as empty. An emitter names one texture or none far more often than 32, so it does
   not pay for 32 names it never uses. */
class CEmitterTextureFrames {
 public:
  size_t size() const { return kEmitterTextureFrames; }
  // Entry n, 0 to 31.
  const std::string& operator[](size_t n) const;
  // Entry n, 0 to 31, for writing: the entries up to it are made.
  std::string& operator[](size_t n);
  // Every entry empty.
  void Clear() { m_names.clear(); }

 private:
  std::vector<std::string> m_names;
};

/* A block of members made on the first write. Absent, it reads as one shared default-made block,
   so an emitter that never writes those members pays one pointer for them. Copies copy the block
   (nothing is shared afterwards); reading never makes one, so readers on another thread see no
   change. */
template <class T>
class CLazyBlock {
 public:
  CLazyBlock() = default;
  CLazyBlock(const CLazyBlock& other)
      : m_block(other.m_block ? std::make_unique<T>(*other.m_block) : nullptr) {}
  CLazyBlock& operator=(const CLazyBlock& other) {
    if (!other.m_block)
      m_block.reset();
    else if (m_block)
      *m_block = *other.m_block;
    else
      m_block = std::make_unique<T>(*other.m_block);
    return *this;
  }
  CLazyBlock(CLazyBlock&&) noexcept = default;
  CLazyBlock& operator=(CLazyBlock&&) noexcept = default;
  ~CLazyBlock() = default;

  const T& Get() const { return m_block ? *m_block : Default(); }
  T& Edit() {
    if (!m_block) m_block = std::make_unique<T>();
    return *m_block;
  }

 private:
  static const T& Default() {
    static const T s_default;
    return s_default;
  }

  std::unique_ptr<T> m_block;
};

// The eight key lists; an emitter without keys holds none of them.
struct CEmitterKeyLists {
  std::vector<CEmitterPosKey> m_positionKeys;
  std::vector<CEmitterSizeKey> m_sizeKeys, m_sizeXKeys, m_sizeYKeys;
  std::vector<CEmitterRotateKey> m_rotateKeys;
  std::vector<CFrameMulAlphaKey> m_alphaKeys;
  std::vector<CFrameMulColorKey> m_mulColorKeys;
  std::vector<CFrameAddColorKey> m_addColorKeys;
};

/* The settings an emitter often leaves at their defaults: the ranged values, the target and
   polygon names, and the values kept with the effect for nothing else to read. */
struct CEmitterDetails {
  CParamWithRandRange m_startSize{1.0f, 0.0f};
  CParamWithRandRange m_endSize{1.0f, 0.0f};
  CParamWithRandRange m_startSizeX{1.0f, 0.0f};
  CParamWithRandRange m_endSizeX{1.0f, 0.0f};
  CParamWithRandRange m_startSizeY{1.0f, 0.0f};
  CParamWithRandRange m_endSizeY{1.0f, 0.0f};
  CParamWithRandRange m_offsetX, m_offsetY, m_offsetZ;
  std::string m_targetName;
  CParamWithRandRange m_speed, m_acceleration, m_moveDistance;
  CParamWithRandRange m_moveCurve{1.0f, 0.0f};
  CParamWithRandRange m_startRotateX, m_endRotateX;
  CParamWithRandRange m_startRotateY, m_endRotateY;
  CParamWithRandRange m_startRotateZ, m_endRotateZ;
  CParamWithRandRange m_alphaFadeInFrames, m_alphaFadeOutFrames;
  std::string m_polygonName;
  std::vector<int32_t> m_damageList{0, 0};  // kept with the effect, used by nothing else
  // Start (entry 0) and end (entry 1) of each revolution: held in place, nothing changes the
  // number of entries.
  std::array<float, 2> m_revolveAngleX{0.0f, 0.0f}, m_revolveDistanceX{0.0f, 0.0f};
  std::array<float, 2> m_revolveAngleY{0.0f, 0.0f}, m_revolveDistanceY{0.0f, 0.0f};
  std::array<float, 2> m_revolveAngleZ{0.0f, 0.0f}, m_revolveDistanceZ{0.0f, 0.0f};
};

/* Invariants: m_textureFrames reads as 32 entries, m_frameRefTarget holds one and each
   revolution list two. Key lists are expected in ascending frame order (the reader keeps the
   file's order; equal frames may occur).
   The key lists and the details sit in blocks made on their first write (an effect may hold a
   great many emitters that use neither): read them through Keys() and Details(), which never
   make a block, and write them through EditKeys() and EditDetails() or the ranged-value
   accessors. */
class CEmitter {
 public:
  CEmitter() = default;
  // Copies take every member, the key lists element by element; nothing is shared afterwards.
  CEmitter(const CEmitter& other) = default;
  CEmitter& operator=(const CEmitter& other) = default;
  // Moves let the effect's list grow without copying every key.
  CEmitter(CEmitter&& other) noexcept = default;
  CEmitter& operator=(CEmitter&& other) noexcept = default;
  virtual ~CEmitter() = default;

  CEmitter& Assign(const CEmitter& other) { return *this = other; }

  /* The frames in which the emitter is active: from its first position key (0 without) to, by
     count, the greater of first and the last key (count <= 0), the greater of first + child
     frames and the last key (count 1), or the last key + child frames (count > 1). The sums wrap
     to 32 bits as plain int32 arithmetic would on the machines the files come from. */
  void GetFrameRange(int32_t& first, int32_t& last) const;
  // The last position key's frame; 0 without keys.
  int32_t LastPositionKeyFrame() const;

  void SetTargetName(const std::string& name) { EditDetails().m_targetName = name; }
  /* Entry 0 becomes the name; entry i (1 to 31) becomes "<name>_<ii>" while a file
     folder\<name>_<ii>.png, .bmp or .tga exists loose or in the archive; the rest stay empty.
     Names reach files only through the resource manager's own rules. */
  void SetTexture(const std::string& name, const std::string& folder, CResourceManager* resources);
  // Entry n of the texture frames; "" outside 0 to 31.
  std::string GetTextureName(int32_t n) const;

  CEmitterPos GetPosition(float frame) const {
    return EvaluatePositionKeys(Keys().m_positionKeys, frame, m_moveType);
  }

  // The key lists for reading: empty lists when none was written.
  const CEmitterKeyLists& Keys() const { return m_keys.Get(); }
  // The key lists for writing; makes them on the first call.
  CEmitterKeyLists& EditKeys() { return m_keys.Edit(); }
  // The details for reading: the defaults when none was written.
  const CEmitterDetails& Details() const { return m_details.Get(); }
  // The details for writing; makes them on the first call.
  CEmitterDetails& EditDetails() { return m_details.Edit(); }

  // The ranged values for reading and writing: each makes the details.
  CParamWithRandRange& GetStartSize() { return EditDetails().m_startSize; }
  CParamWithRandRange& GetEndSize() { return EditDetails().m_endSize; }
  CParamWithRandRange& GetStartSizeX() { return EditDetails().m_startSizeX; }
  CParamWithRandRange& GetEndSizeX() { return EditDetails().m_endSizeX; }
  CParamWithRandRange& GetStartSizeY() { return EditDetails().m_startSizeY; }
  CParamWithRandRange& GetEndSizeY() { return EditDetails().m_endSizeY; }
  CParamWithRandRange& GetOffsetX() { return EditDetails().m_offsetX; }
  CParamWithRandRange& GetOffsetY() { return EditDetails().m_offsetY; }
  CParamWithRandRange& GetOffsetZ() { return EditDetails().m_offsetZ; }
  CParamWithRandRange& GetSpeed() { return EditDetails().m_speed; }
  CParamWithRandRange& GetAcceleration() { return EditDetails().m_acceleration; }
  CParamWithRandRange& GetMoveDistance() { return EditDetails().m_moveDistance; }
  CParamWithRandRange& GetMoveCurve() { return EditDetails().m_moveCurve; }
  CParamWithRandRange& GetStartRotateX() { return EditDetails().m_startRotateX; }
  CParamWithRandRange& GetEndRotateX() { return EditDetails().m_endRotateX; }
  CParamWithRandRange& GetStartRotateY() { return EditDetails().m_startRotateY; }
  CParamWithRandRange& GetEndRotateY() { return EditDetails().m_endRotateY; }
  CParamWithRandRange& GetStartRotateZ() { return EditDetails().m_startRotateZ; }
  CParamWithRandRange& GetEndRotateZ() { return EditDetails().m_endRotateZ; }
  CParamWithRandRange& GetAlphaFadeInFrames() { return EditDetails().m_alphaFadeInFrames; }
  CParamWithRandRange& GetAlphaFadeOutFrames() { return EditDetails().m_alphaFadeOutFrames; }

  int32_t m_kind = 0;  // 0 billboards, 1 polygon objects, 2 camera, 3 camera shake
  std::string m_name;
  int32_t m_moveType = kMoveStraight;
  int32_t m_spawnPosType = 0;  // 0 standard, 1 sphere, 2 horizontal plane
  float m_spawnDistance = 0.0f;
  int32_t m_count = 1;
  int32_t m_childFrames = 0;    // one particle's life
  int32_t m_directionType = 0;  // 0 random ... 6 the spawn direction
  math::Vector3 m_direction{0.0f, 0.0f, 0.0f};
  float m_directionAngle = 0.0f;
  int32_t m_postureType = 1;  // 0 none, 1 camera, 2 move direction ... 5
  int32_t m_emitterLinkType = 0;
  bool m_freeFall = false;
  float m_mass = 0.0f;
  float m_airResistance = 0.0f;
  int32_t m_blendType = 1;  // 0 normal, 1 add, 2 multiply, 3 screen
  CEmitterTextureFrames m_textureFrames;
  float m_textureAnimeFrames = 1.0f;  // frames shown per texture frame
  bool m_softFogEdge = true;
  int32_t m_randomSeed = 0;
  // View flags, never in a file: shown, guide lines drawn, position path (and its key handles).
  bool m_visible = true;
  bool m_showGizmo = false;
  bool m_showPath = false;
  int32_t m_frameRefType = 0;  // 0 the effect's frame, 1 a target's
  std::array<int32_t, 1> m_frameRefTarget{0};

 private:
  CLazyBlock<CEmitterKeyLists> m_keys;
  CLazyBlock<CEmitterDetails> m_details;
};

}  // namespace murlengine
