// Surface textures: one shared device texture per CPU surface. Materials take them while a model
// loads (on any thread); the view's build turns the pending ones into device textures on the
// main thread, all at once or one a call.
#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "platform/thread.h"

class IGraphEngine;
class ISurface;
class ITexture;

namespace murlengine {

/* Counted under its own lock (1 at construction). The device texture is made, read and replaced
   on the main thread only. */
class CSurfaceTexture {
 public:
  CSurfaceTexture() = default;
  CSurfaceTexture(const CSurfaceTexture&) = delete;
  CSurfaceTexture& operator=(const CSurfaceTexture&) = delete;

  int AddRef() { return m_counter.IncrementRef(); }
  // Deletes the texture at 0.
  int Release();
  int GetRefCount() { return m_counter.RefCount(); }

  // The device texture, or null before one was made.
  ITexture* GetTexture() const { return m_texture; }
  // It has a device texture that reports created.
  bool IsReady() const;

 protected:
  virtual ~CSurfaceTexture();

 private:
  friend class CSurfaceTextureManager;

  thread::CRefCounter m_counter;
  ITexture* m_texture = nullptr;  // one reference
  bool m_refused = false;         // the device refused to make it at the last try
};

// Each slot holds one reference or is empty.
class CSurfaceTextureList {
 public:
  CSurfaceTextureList() = default;
  virtual ~CSurfaceTextureList();
  CSurfaceTextureList(const CSurfaceTextureList&) = delete;
  CSurfaceTextureList& operator=(const CSurfaceTextureList&) = delete;

  // Releases every texture held and makes n empty slots.
  void Resize(size_t n);
  // Takes its own reference of the texture (null empties the slot). The index lies inside.
  void Set(size_t index, CSurfaceTexture* texture);
  // Every texture held is ready; empty slots do not count.
  bool IsReady() const;

  size_t GetCount() const { return m_textures.size(); }
  CSurfaceTexture* GetAt(size_t index) const { return m_textures[index]; }

 private:
  std::vector<CSurfaceTexture*> m_textures;
};

/* The map holds one reference of each surface (its key) and of each texture. Every operation
   holds the manager's lock for its whole run; a texture's own lock is taken inside it (to count),
   never the other way round. */
class CSurfaceTextureManager {
 public:
  CSurfaceTextureManager() = default;
  // Clear.
  virtual ~CSurfaceTextureManager();
  CSurfaceTextureManager(const CSurfaceTextureManager&) = delete;
  CSurfaceTextureManager& operator=(const CSurfaceTextureManager&) = delete;

  // The surface's texture with one reference for the caller; made (pending) on the first call.
  // Any thread.
  CSurfaceTexture* Get(ISurface* surface);
  /* Main thread. Makes a device texture (mip chain allowed) for every entry that has none or
     whose device texture reports not created; with the one-per-call flag it stops after making
     one. A texture the device refuses is marked and the walk goes on: the answer is then false,
     IsReady passes over it (so that loading is not held for good) and each call tries it again. */
  bool CreateTextures(IGraphEngine* engine, bool onePerCall);
  // Every entry not marked refused is ready (true for an empty map).
  bool IsReady();
  // Removes the entries only the map holds, releasing their surfaces.
  void Purge();
  void Clear();

  size_t GetCount();

 private:
  thread::CCriticalSection m_lock;
  std::map<ISurface*, CSurfaceTexture*> m_textures;
};

}  // namespace murlengine
