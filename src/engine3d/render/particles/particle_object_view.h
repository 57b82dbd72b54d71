// One particle of a shown particle effect: its values drawn once at birth from the emitter's
// generator, and from then on its position, life and look as a pure function of the frame, fed to
// a billboard quad, a polygon object or the scene camera.
#pragma once

#include <cstdint>
#include <vector>

#include "engine3d/render/particles/emitter.h"
#include "engine3d/render/particles/particle_billboard.h"
#include "platform/matrix.h"
#include "platform/random.h"

namespace murlengine {

class CGameTextureManager;
class CInstance;
class CParticleEffect;
class CPolyData;
class CPolyObject;
class CResourceManager;
class CSQT;
class CSurfaceTextureManager;

// What the effect view evaluates once per emitter and hands every particle of it for a frame.
struct ParticleFrame {
  // The instance with its rotation and world matrices, taken once for all the particles.
  void SetInstance(CInstance* shown);

  float frame = 0.0f;   // the instance's playback frame
  bool visible = true;  // the effect's emitter's flag
  CInstance* instance = nullptr;
  math::Matrix4 rotation, world;  // the instance's, set with it
  float cameraDistanceSq = 0.0f;  // the emitter's, orders the billboards
  float size = 1.0f, sizeX = 1.0f, sizeY = 1.0f, alpha = 1.0f;  // key values
  CFrameMulColor mulColor;
  CFrameAddColor addColor;
  bool softEdge = true;
  math::Vector3 cameraPosition, cameraUp, cameraRight, cameraForward;
  math::Matrix4 view, projection;
  CParticleBillboardDrawer* drawer = nullptr;
  std::vector<CPolyObject*>* polygons = nullptr;  // the frame's polygon particles to draw
  int32_t elapsedMs = 0;
};

// The emitter's values the frame operations read, copied at setup: the particle keeps them when
// the emitter is edited or removed later.
struct ParticleSettings {
  // Takes the values from the emitter.
  void Assign(const CEmitter& e);

  int32_t kind = 0;
  int32_t childFrames = 0;
  int32_t postureType = 1;
  int32_t emitterLinkType = 0;
  int32_t frameRefType = 0;
  int32_t frameRefSlot = -1;  // the first frame reference target, -1 without
  bool freeFall = false;
  float mass = 0.0f, airResistance = 0.0f;
  math::Vector3 direction;                    // normalised
  float firstKeyFrame = 0, lastKeyFrame = 0;  // of the position keys, 0 without
};

/* Made, set up once and deleted by the effect view. Setup may run on the 3-D worker; the frame
   operations run on the main thread. Nothing is simulated step by step, so showing a frame again
   gives the same particle, backwards too. */
class CParticleObjectView {
 public:
  CParticleObjectView() = default;
  CParticleObjectView(const CParticleObjectView&) = delete;
  CParticleObjectView& operator=(const CParticleObjectView&) = delete;
  virtual ~CParticleObjectView();

  void SetTextureManager(CGameTextureManager* manager) { m_textureManager = manager; }
  void SetResourceManager(CResourceManager* manager) { m_resourceManager = manager; }

  /* Copies the emitter's settings, draws particle j of n from the generator, finds a target and
     loads the billboard's textures (kind 0) or the polygon object (kind 1). False for an index
     outside the effect, an unknown kind, or textures or a polygon object that cannot be had. */
  bool Setup(CParticleEffect* effect, int32_t emitterIndex, int32_t j, int32_t n,
             math::CMRand& rand, CSurfaceTextureManager* surfaces);
  void Clear();
  // Draws the birth values of particle j of n of the emitter in their fixed order.
  void Spawn(const CEmitter& emitter, int32_t j, int32_t n, math::CMRand& rand);
  // The model "<effect>\<polygon name>"; an empty name succeeds with none.
  bool CreatePolygonObject(int32_t emitterIndex, CParticleEffect* effect,
                           CSurfaceTextureManager* surfaces);

  // The world position at the frame from the emitter's position and rotation there; false for
  // an unknown link type (the position then stays) or without an instance.
  bool UpdatePosition(float frame, CInstance* instance, const CEmitterPos& emitterPosition,
                      const math::Quaternion& emitterRotation);
  // The same with the instance's matrices taken once for the frame.
  bool UpdatePosition(const ParticleFrame& in, const CEmitterPos& emitterPosition,
                      const math::Quaternion& emitterRotation);
  // Decides whether the particle lives and feeds its billboard or polygon object.
  bool BuildFrame(const ParticleFrame& in);
  // A camera particle replaces the camera's pose; any other kind changes nothing.
  bool BuildCamera(float frame, CInstance* instance, const CEmitterPos& emitterPosition,
                   const math::Quaternion& emitterRotation, CSQT& camera);
  // The displacement from the start point at the frame, with the life fraction f.
  math::Vector3 GetMoveOffset(float frame, float f) const;

  // The frame after the frame-reference rule of the emitter.
  float ReferenceFrame(float frame, CInstance* instance) const;
  // (t - birth) / life clamped to 0 … 1; 0 for a life not above 0.
  float LifeFraction(float t) const;

  bool IsAlive() const { return m_alive; }
  int32_t GetEmitterIndex() const { return m_emitterIndex; }
  const ParticleSettings& GetSettings() const { return m_settings; }
  const math::Vector3& GetWorldPosition() const { return m_worldPosition; }
  CParticleBillboard& GetBillboard() { return m_billboard; }
  CPolyObject* GetPolyObject() const { return m_polyObject; }
  int32_t GetTargetIndex() const { return m_targetIndex; }

  // Drawn at birth (public for the effect view's guides and the tests).
  float m_startSize = 0, m_endSize = 0, m_startSizeX = 0, m_endSizeX = 0;
  float m_startSizeY = 0, m_endSizeY = 0;
  float m_offsetX = 0, m_offsetY = 0, m_offsetZ = 0;
  math::Vector3 m_birthPosition, m_spawnOffset;
  float m_birthFrame = 0, m_deathFrame = 0;
  math::Vector3 m_flightDirection, m_emitterDirection;
  float m_speed = 0, m_acceleration = 0, m_moveDistance = 0, m_moveCurve = 0;
  float m_startRotateX = 0, m_endRotateX = 0, m_startRotateY = 0, m_endRotateY = 0;
  float m_startRotateZ = 0, m_endRotateZ = 0;
  float m_alphaFadeInFrames = 0, m_alphaFadeOutFrames = 0;

 private:
  struct Posture {
    math::Vector3 r, s, look;
    bool cameraFacing = false;
  };
  // The axes by posture type; false for an unknown type or a target without the effect.
  bool ChoosePosture(float t, const ParticleFrame& in, Posture& out) const;
  bool Place(float frame, CInstance* instance, const math::Matrix4& world,
             const CEmitterPos& emitterPosition, const math::Quaternion& emitterRotation);
  // The target emitter's position at t; false when the instance has no effect.
  bool TargetPosition(float t, CInstance* instance, bool& found, math::Vector3& out) const;
  float ParticleAlpha(float age, float keyAlpha) const;
  bool UpdatePolygonObject(const ParticleFrame& in, const Posture& posture, float size, float sizeX,
                           float sizeY, const math::Vector3& turn, float alpha);
  math::Vector3 FlightDirection(const CEmitter& e, math::CMRand& rand) const;

  int32_t m_emitterIndex = 0;
  ParticleSettings m_settings;
  bool m_alive = false;
  int32_t m_targetIndex = -1;
  math::Vector3 m_worldPosition;
  CParticleBillboard m_billboard;
  CPolyData* m_polyData = nullptr;      // one reference
  CPolyObject* m_polyObject = nullptr;  // one reference
  CGameTextureManager* m_textureManager = nullptr;
  CResourceManager* m_resourceManager = nullptr;
};

}  // namespace murlengine
