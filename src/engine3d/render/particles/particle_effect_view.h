// The drawable of a particle effect instance: every particle of the effect, built each frame.
#pragma once

#include <cstdint>
#include <string>

#include "engine3d/model/sqt.h"
#include "engine3d/render/draw_instance.h"
#include "platform/matrix.h"
#include "platform/thread.h"

namespace murlengine {

class CGameTextureManager;
class CInstance;
class CParticleEffect;
class CResourceManager;
class CSurfaceTextureManager;

/* Counted under its own lock (count 1 at creation). Made only through the creation table with the
   managers it loads through; every operation the 3-D core calls is virtual. Build may run on the
   3-D worker; everything else runs on the main thread. This base makes no particles yet: it draws
   nothing and every operation succeeds. */
class CParticleEffectView : public CDrawInstance {
 public:
  CParticleEffectView(CGameTextureManager* textures, CResourceManager* resources)
      : m_textures(textures), m_resources(resources) {}
  CParticleEffectView(const CParticleEffectView&) = delete;
  CParticleEffectView& operator=(const CParticleEffectView&) = delete;

  virtual int AddRef() { return m_counter.IncrementRef(); }
  // Deletes the view at 0.
  virtual int Release() {
    const int count = m_counter.DecrementRef();
    if (count <= 0) delete this;
    return count < 0 ? 0 : count;
  }
  // Makes the particles of the effect under the instance's name.
  virtual bool Build(CParticleEffect* effect, const std::string& name, CSurfaceTextureManager*) {
    m_effect = effect;
    m_name = name;
    return true;
  }
  virtual bool CreateDeviceObjects(IGraphEngine*) { return true; }
  // Whether the view was built from this effect under this name.
  virtual bool Matches(const CParticleEffect* effect, const std::string& name) {
    return effect == m_effect && name == m_name;
  }
  virtual bool BuildFrame(int32_t /*mode*/, float /*frame*/, const math::Vector3& /*camera*/,
                          const math::Vector3& /*up*/, const math::Vector3& /*right*/,
                          const math::Matrix4& /*view*/, const math::Matrix4& /*projection*/,
                          int32_t /*elapsedMs*/, IGraphEngine*) {
    return true;
  }
  virtual void Prepare() {}
  // Lets a camera particle move the scene camera.
  virtual bool BuildCamera(CInstance*, CSQT& /*camera*/) { return true; }

  bool Draw(int32_t, CRenderer*, IGraphEngine*) override { return true; }
  bool IsTranslucent() override { return true; }
  float GetDepth() override { return -3.4028235e38f; }
  const void* GetSortTexture(int32_t) override { return nullptr; }

 protected:
  ~CParticleEffectView() override = default;
  CGameTextureManager* m_textures;
  CResourceManager* m_resources;

 private:
  thread::CRefCounter m_counter;
  const CParticleEffect* m_effect = nullptr;  // identity only
  std::string m_name;
};

}  // namespace murlengine
