// Game textures: a picture as the resource manager caches it with a smaller copy for a reduced
// texture level and the CRC of its name; animated textures with their numbered frames; and the
// area-average resampling that makes the copies.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "iface/surface.h"
#include "platform/thread.h"

namespace murlengine {

class CGameTextureManager;
class CResourceManager;
class CResourceSurface;

// Whether a picture that is not power-of-two sized is reported (it is used all the same).
enum class SizeWarning { kOff, kOn };

/* The drawing surface is the reduced copy while base level + manager level is above 0, else (or
   when the copy could not be made) the resource surface. The copy is the resource surface with each
   side shifted right by that sum (at least 1 pixel); the shift is bounded to 31, as the level comes
   from scripts. The count and the two surfaces are guarded by the texture's own lock. */
class CGameTexture {
 public:
  // Base level 0 for pictures, -1 for the game's CG pictures (drawn at their size one level on).
  explicit CGameTexture(int32_t baseLevel);
  CGameTexture(const CGameTexture&) = delete;
  CGameTexture& operator=(const CGameTexture&) = delete;

  virtual int AddRef();
  // Deletes the texture at 0.
  virtual int Release();
  virtual int GetRefCount();

  // Each drops both surfaces and takes the picture from the resource manager: false without one,
  // when the picture cannot be had or its copy cannot be made.
  virtual bool Load(const std::string& name, SizeWarning warn);
  virtual bool LoadWithAlpha(const std::string& name, const std::string& alpha, SizeWarning warn);
  // Normal textures: the alpha is the inverted first colour byte; the size is always checked.
  virtual bool LoadNormal(const std::string& name);
  virtual bool LoadNormalWithAlpha(const std::string& name, const std::string& alpha);
  // "CG\CG%05d.png": no name, no CRC, no warning.
  virtual bool LoadCG(int32_t number);
  // Remakes the reduced copy of the resource surface for the current levels.
  virtual bool CreateTexture(ISurface* resource);
  // Drops both surfaces and takes a picture made outside the picture cache (a texture atlas) as
  // the loaded surface, with a reference of its own; CreateTexture then makes the copy.
  void TakeSurface(ISurface* picture);

  // The surface to draw with a reference of the caller's, taken under the lock: a level change
  // may release the reduced copy on another thread meanwhile. Null before a load.
  RefPtr<ISurface> GetSurface();
  CResourceSurface* GetResourceSurface();
  ISurface* GetReducedSurface();

  const std::string& GetName() const { return m_name; }
  void SetName(const std::string& name) { m_name = name; }
  uint32_t GetNameCRC() const { return m_nameCRC; }
  void UpdateNameCRC();
  int32_t GetBaseLevel() const { return m_baseLevel; }
  int32_t GetManagerLevel();
  void SetManagerLevel(int32_t level);
  void SetResourceManager(CResourceManager* resources) { m_resources = resources; }

 protected:
  virtual ~CGameTexture();

 private:
  enum class Kind { kColour, kNormal };
  bool LoadSurface(CResourceSurface* surface, const std::string& name, bool check, Kind kind);
  void ReleaseSurfaces();
  // The shift of the copy: base + manager level, bounded to 0-31 (0: no copy).
  int32_t ReductionShift() const;

  thread::CRefCounter m_counter;
  thread::CCriticalSection m_lock;  // guards the two surfaces and the manager level
  CResourceSurface* m_resource = nullptr;
  ISurface* m_reduced = nullptr;
  std::string m_name;
  uint32_t m_nameCRC = 0;
  int32_t m_managerLevel = 0;
  int32_t m_baseLevel;
  CResourceManager* m_resources = nullptr;
};

// A picture and its animation frames, each with one reference; element 0 is the picture,
// element n frame n. No lock of its own.
class CGameTextureList {
 public:
  CGameTextureList() = default;
  virtual ~CGameTextureList();
  CGameTextureList(const CGameTextureList&) = delete;
  CGameTextureList& operator=(const CGameTextureList&) = delete;

  // The picture (reported when missing) and then the frames name[1].ext, name[2].ext, ... up to
  // the first that exists nowhere or fails. "" gives an empty list and true.
  bool Load(const std::string& name, const std::string& alpha, CGameTextureManager* manager);
  // Inserts every texture of the list into the set, without a reference.
  void CollectTextures(std::set<CGameTexture*>& textures) const;
  void Release();
  // Takes over the caller's reference.
  void Append(CGameTexture* texture) { m_textures.push_back(texture); }

  size_t GetCount() const { return m_textures.size(); }
  CGameTexture* GetAt(size_t index) const { return m_textures[index]; }

 private:
  std::vector<CGameTexture*> m_textures;
};

// The name of frame n: "" for ""; else the name without its extension, "[n]", "." and the
// lower-cased extension ("fire.PNG", 2 gives "fire[2].png").
std::string MakeFrameName(const std::string& name, int n);

// Fills the destination with the area average of the whole source, both 32 bits a pixel: a
// destination pixel covers W / w by H / h source pixels, partly covered ones weighted by their
// overlap; each byte is rounded down. Rows by each surface's own pitch. False for other depths
// or a surface smaller than 1 × 1.
bool ResampleBox(ISurface* destination, ISurface* source);

}  // namespace murlengine
