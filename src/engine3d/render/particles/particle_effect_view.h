// The drawable of a particle effect instance: every particle of the effect, built each frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine3d/model/collision/primitives.h"
#include "engine3d/model/sqt.h"
#include "engine3d/render/draw_instance.h"
#include "engine3d/render/particles/particle_object_view.h"
#include "platform/matrix.h"
#include "platform/thread.h"

class IMemory;

namespace murlengine {

class CGameTextureManager;
class CInstance;
class CLineListView;
class CParticleEffect;
class CPolyObject;
class CResourceManager;
class CSurfaceTextureManager;

/* Counted under its own lock (count 1 at creation). Made only through the creation table with the
   managers it loads through; every operation the 3-D core calls is virtual. Build may run on the
   3-D worker, reading the effect without a lock: the script's edits of an effect wait for the
   worker to finish first. Everything else runs on the main thread. Until CreateDeviceObjects the
   frame and camera builds do nothing and succeed. */
class CParticleEffectView : public CDrawInstance {
 public:
  // Build refuses an effect with more particles than this over all its emitters: each one is an
  // object with its own textures or model, and the counts come from files and scripts.
  static constexpr int64_t kMaxParticles = 100000;
  static constexpr int32_t kSoundSet = 4;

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
  /* Makes the particles of the effect, one seeded generator an emitter, and keeps the effect's
     sound, the name and the effect's revision as the build began. False when a particle's setup
     fails (those made so far stay until Clear) or the counts add up past kMaxParticles (nothing
     made). */
  virtual bool Build(CParticleEffect* effect, const std::string& name,
                     CSurfaceTextureManager* surfaces);
  // The billboards' textures and the polygon particles' buffers; then the view is built.
  virtual bool CreateDeviceObjects(IGraphEngine* engine);
  // Whether the view was built from this effect, under this name, at its current revision.
  virtual bool Matches(const CParticleEffect* effect, const std::string& name);
  // The particles at the instance's frame, the quads in the drawer, the polygon particles in
  // draw order, the sound and the guide lines.
  virtual bool BuildFrame(CInstance* instance, int32_t mode, float frame,
                          const math::Vector3& camera, const math::Vector3& up,
                          const math::Vector3& right, const math::Matrix4& view,
                          const math::Matrix4& projection, int32_t elapsedMs, IGraphEngine* engine);
  // The polygon particles draw a depth pre-pass first.
  virtual void Prepare();
  // Lets the active camera particle move the scene camera.
  virtual bool BuildCamera(CInstance* instance, CSQT& camera);
  // Back to the made state.
  virtual void Clear();

  bool Draw(int32_t pass, CRenderer* renderer, IGraphEngine* engine) override;
  bool IsTranslucent() override { return true; }
  float GetDepth() override { return -3.4028235e38f; }
  const void* GetSortTexture(int32_t) override { return nullptr; }

  // Starts the sound on the set when the frame did not move forward; clamps the start time.
  void PlaySound(float frame, int32_t mode);
  // The path and outline guide lines into the line list; without any the list is dropped.
  bool BuildDebugLines(float frame, CInstance* instance, IGraphEngine* engine);
  // The camera particle that acts at the frame, or null.
  CParticleObjectView* FindActiveCamera(float frame) const;
  // The start time of the sound at a frame: 0 … 2^31 - 1 ms, NaN as 0.
  static int32_t SoundStartMs(float frame);

  bool IsBuilt() const { return m_built; }
  size_t GetParticleCount() const { return m_views.size(); }
  const CParticleObjectView& GetParticle(size_t n) const { return *m_views[n]; }
  const CParticleBillboardDrawer& GetDrawer() const { return m_drawer; }
  const std::vector<CPolyObject*>& GetPolygons() const { return m_polygons; }
  CLineListView* GetLineList() const { return m_lines; }

 protected:
  ~CParticleEffectView() override;
  CGameTextureManager* m_textures;
  CResourceManager* m_resources;

 private:
  // An emitter's key values at the frame, evaluated once for all its particles.
  struct EmitterFrame {
    CEmitterPos position;
    math::Quaternion rotation;
    ParticleFrame values;
  };
  // Positions and rotations of every emitter at t; false for a missing emitter.
  bool EvaluatePlaces(CParticleEffect& effect, float t);
  // Every particle placed at t; the first failure fails.
  bool UpdatePositions(CInstance* instance, float t);
  void DropLines();

  thread::CRefCounter m_counter;
  bool m_built = false;
  const CParticleEffect* m_effect = nullptr;  // identity only
  std::string m_name;
  int32_t m_revision = -1;
  std::vector<std::unique_ptr<CParticleObjectView>> m_views;
  CParticleBillboardDrawer m_drawer;
  std::vector<CPolyObject*> m_polygons;  // this frame's, not owned
  std::vector<EmitterFrame> m_frames;    // grows to the emitter count, never shrinks
  IMemory* m_sound = nullptr;            // one reference
  float m_lastSoundFrame = 3.4028235e38f;
  CLineListView* m_lines = nullptr;  // owned
  std::vector<CLine> m_lineScratch;  // reused every frame
};

}  // namespace murlengine
