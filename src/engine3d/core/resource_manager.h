// The one reader of every 3-D resource: loose files in the 3-D folder (debug mode only) before the
// 3-D archive, models, motions and pictures kept in three named caches, light parameters,
// particle effects and their sounds.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine3d/core/resource_cache_manager.h"
#include "engine3d/core/resource_surface.h"
#include "engine3d/core/vqr_loader.h"
#include "iface/debug.h"
#include "iface/decode_cg.h"
#include "iface/graph.h"
#include "iface/sound_channel_sets.h"
#include "iface/surface.h"
#include "platform/memory.h"
#include "platform/thread.h"

namespace murlengine {

class CGameTextureManager;
class CLightParamList;
class CMotionData;
class CParticleEffect;
class CPolyData;

/* File names made from resource names (backslash paths):

     model            name\<last element of name>.pol
     model properties name\<last element of name>.opr   (optional)
     motion           folder\motion.mot
     motion props     folder\motion.mpr                  (optional)
     particle effect  name\<last element of name>.3de
     its sound        the effect's file name with ".wav" for its extension
     light parameters and pictures: the name itself

   A loose file is looked for only while loose files are allowed (debug mode), under the 3-D
   folder, and only for a name that stays inside it: an absolute name or one holding a ".."
   element names no loose file (the archive is asked as usual).

   Locks: the model, motion and picture getters each hold their own manager lock for their whole
   run, reading and parsing included, so a name is never loaded twice at once. Order: manager
   lock, then the cache's lock, then an object's own lock. The game textures take their own lock
   before the picture lock; model loads ask for textures under the model lock, so nothing may take
   the model lock while holding the texture lock. */
class CResourceManager {
 public:
  // Adds a reference to the factory; takes over the caller's reference of the decoder. The graph
  // object and the debug-mode flag (may be null) are used without references.
  CResourceManager(ISurfaceFactory* factory, IGraph* graph, IDecodeCG2* decoder,
                   IDebugMode* debugMode);
  virtual ~CResourceManager();
  CResourceManager(const CResourceManager&) = delete;
  CResourceManager& operator=(const CResourceManager&) = delete;

  // Clears the caches and closes the archive; loose files are allowed in debug mode, under the
  // 3-D folder. Opens base\Data\3DData.qzr when that file exists (its answer is the result);
  // without it, true and no archive.
  bool Init(const std::string& baseFolder, const std::string& looseFolder);
  // Pictures, motions, models, then the effect sounds; objects still held elsewhere live on.
  void ClearCaches();

  bool LooseFileExists(const std::string& name);
  bool Exists(const std::string& name);
  bool MotionExists(const std::string& folder, const std::string& motion);
  // A loose file, else an archive entry. A failed loose read answers false; a failed archive
  // read reports it and answers false; a name found nowhere answers true with no bytes.
  bool ReadResource(const std::string& name, CResourceData& out);
  // The same into a new buffer (the caller's reference); out is left as it is when the name is
  // found nowhere.
  bool ReadResourceMemory(const std::string& name, IMemory*& out);
  // The archive alone, with the same answers.
  bool ReadArchiveEntry(const std::string& name, IMemory*& out);
  bool ReadLooseFile(const std::string& name, std::vector<uint8_t>& out);
  IMemory* ReadLooseFileMemory(const std::string& name);

  // Each answers the object with one reference for the caller, or null.
  CPolyData* GetPolyData(const std::string& name, bool mergeMeshes);
  CMotionData* GetMotionData(const std::string& folder, const std::string& motion);
  // Not cached: every call reads the file again.
  CLightParamList* GetLightParams(const std::string& name);
  CParticleEffect* GetParticleEffect(const std::string& name);
  // The sound map keeps its reference; the caller adds its own. A path without a file is looked
  // up again next time.
  IMemory* GetSoundData(const std::string& path);

  // The archive's link target of the name when it has one, else the name.
  std::string ResolveLink(const std::string& name);
  // Pictures, decoded and composed once per key (see the table in the source).
  CResourceSurface* GetSurface(const std::string& name);
  CResourceSurface* GetSurfaceWithAlphaFile(const std::string& colour, const std::string& alpha);
  CResourceSurface* GetSurfaceAlphaFromColour(const std::string& name);
  CResourceSurface* GetSurfaceWithInvertedAlphaFile(const std::string& colour,
                                                    const std::string& alpha);
  // A 32-bit pixel surface (one reference for the caller), or null.
  ISurface* CreateSurface(int32_t width, int32_t height);

  // Picture steps; a new surface comes with one reference for the caller.
  bool CopyPixels(ISurface* target, ISurface* source);
  ISurface* CombineWithAlphaFile(ISurface* colour, ISurface* alpha);
  ISurface* CombineWithInvertedAlphaFile(ISurface* colour, ISurface* alpha);
  ISurface* MakeInvertedAlphaSurface(ISurface* picture);

  static std::string MakePolyPath(const std::string& name);
  static std::string MakeOprPath(const std::string& name);
  static std::string MakeMotionPath(const std::string& folder, const std::string& motion);
  static std::string MakeMotionPropertyPath(const std::string& folder, const std::string& motion);
  static std::string MakeEffectPath(const std::string& name);

  // Owned by the manager once set; made by the first 3-D engine that finds none.
  CGameTextureManager* GetGameTextureManager() const { return m_gameTextures.get(); }
  void SetGameTextureManager(std::unique_ptr<CGameTextureManager> textures);

  // Purged once a frame by the 3-D library object: models, motions, then pictures.
  CResourceCacheManager<CPolyData>& GetPolyCache() { return m_polyCache; }
  CResourceCacheManager<CMotionData>& GetMotionCache() { return m_motionCache; }
  CResourceCacheManager<CResourceSurface>& GetPictureCache() { return m_pictureCache; }

  // The sound engine's channel sets for effect sounds (not owned; null: none).
  void SetSoundChannelSets(ISoundChannelSets* sets) { m_soundChannelSets = sets; }
  ISoundChannelSets* GetSoundChannelSets() const { return m_soundChannelSets; }

  bool IsLooseFileAllowed() const { return m_looseAllowed; }
  const std::string& GetLooseFolder() const { return m_looseFolder; }
  ISurfaceFactory* GetSurfaceFactory() const { return m_factory; }
  IGraph* GetGraph() const { return m_graph; }

 private:
  enum class PictureKind { kPlain, kWithAlphaFile, kAlphaFromColour, kWithInvertedAlphaFile };
  CResourceSurface* GetPicture(PictureKind kind, const std::string& colour,
                               const std::string& alpha);
  // The decoded picture of a loose file or an archive entry; null when it has no bytes or does
  // not decode.
  ISurface* DecodePicture(const std::string& name, bool loose, bool& decodeFailed);
  ISurface* Compose(PictureKind kind, ISurface* colour, ISurface* alpha);

  bool m_looseAllowed = false;
  std::string m_looseFolder;
  ISurfaceFactory* m_factory;
  IGraph* m_graph;
  IDecodeCG2* m_decoder;
  IDebugMode* m_debugMode;
  ISoundChannelSets* m_soundChannelSets = nullptr;
  CVQRLoader m_archive;
  std::unique_ptr<CGameTextureManager> m_gameTextures;
  thread::CCriticalSection m_polyLock;
  thread::CCriticalSection m_motionLock;
  thread::CCriticalSection m_pictureLock;
  thread::CCriticalSection m_soundLock;
  CResourceCacheManager<CPolyData> m_polyCache;
  CResourceCacheManager<CMotionData> m_motionCache;
  CResourceCacheManager<CResourceSurface> m_pictureCache;
  std::map<std::string, IMemory*> m_sounds;  // one reference each
};

}  // namespace murlengine
