// graphengine::CTextureManager: one shared texture per surface. A cached texture is handed out
// to every caller asking for the same surface; a request without mipmaps is served by a
// mipmapped texture, and one with mipmaps replaces a plain texture inside the same cached
// object, so holders see the new one.
#pragma once

#include <map>
#include <set>

#include "iface/graph_engine.h"

namespace graphengined3d11 {
class CGraphEngine;
}

namespace graphengine {

class CTextureManager;

class CCachedTexture : public ITexture {
 public:
  CCachedTexture(CTextureManager* cache, ITexture* inner, bool mipmap)
      : m_cache(cache), m_inner(inner), m_mipmap(mipmap) {}
  ~CCachedTexture() override {
    if (m_inner) m_inner->Release();
  }
  int AddRef() override { return ++m_refCount; }
  int Release() override;

  bool Create(ISurface*, bool) override { return false; }
  void Destroy() override {}
  bool IsCreated() override { return m_inner->IsCreated(); }
  bool HasPixel() override { return m_inner->HasPixel(); }
  bool HasAlpha() override { return m_inner->HasAlpha(); }
  int32_t GetWidth() override { return m_inner->GetWidth(); }
  int32_t GetHeight() override { return m_inner->GetHeight(); }
  int32_t GetTextureWidth() override { return m_inner->GetTextureWidth(); }
  int32_t GetTextureHeight() override { return m_inner->GetTextureHeight(); }
  bool SetToStage(int32_t stage, int32_t filter, int32_t ignored, bool clamp) override {
    return m_inner->SetToStage(stage, filter, ignored, clamp);
  }

  ITexture* Inner() const { return m_inner; }
  bool Mipmap() const { return m_mipmap; }
  // Takes over one reference of the new texture and releases the old one.
  void Replace(ITexture* inner, bool mipmap) {
    m_inner->Release();
    m_inner = inner;
    m_mipmap = mipmap;
  }
  void ForgetCache() { m_cache = nullptr; }

 private:
  int m_refCount = 1;
  CTextureManager* m_cache;
  ITexture* m_inner;  // one reference
  bool m_mipmap;
};

class CTextureManager {
 public:
  explicit CTextureManager(graphengined3d11::CGraphEngine* engine) : m_engine(engine) {}
  ~CTextureManager() { Clear(); }
  CTextureManager(const CTextureManager&) = delete;
  CTextureManager& operator=(const CTextureManager&) = delete;

  // The caller owns one reference; null when the texture cannot be made.
  ITexture* Get(ISurface* surface, bool mipmap);
  void Park(CCachedTexture* texture) { m_parked.insert(texture); }
  // Drops cached textures that only the cache holds.
  void Purge();
  // Teardown: every surface and cached texture is released; holders keep theirs.
  void Clear();
  size_t Size() const { return m_map.size(); }

 private:
  graphengined3d11::CGraphEngine* m_engine;
  std::map<ISurface*, CCachedTexture*> m_map;  // one reference on each key and value
  std::set<CCachedTexture*> m_parked;
};

}  // namespace graphengine
