// The particle effect view: particles made once from seeded generators, keys evaluated once an
// emitter and frame, quads batched into one buffer, and the camera particle.
#include "engine3d/render/particles/particle_effect_view.h"

#include <algorithm>
#include <cmath>

#include "engine3d/core/instance.h"
#include "engine3d/core/math3d.h"
#include "engine3d/core/object_makers.h"
#include "engine3d/core/resource_manager.h"
#include "engine3d/model/collision/primitives.h"
#include "engine3d/model/poly_object.h"
#include "engine3d/render/line_list_view.h"
#include "engine3d/render/particles/particle_effect.h"
#include "platform/memory.h"

namespace murlengine {

namespace {

// Turns an effect into particle objects once, and then each frame into sorted quads and polygon
// objects. Build makes the particles and CreateDeviceObjects readies them for drawing. BuildFrame
// evaluates the keys of the emitters into m_frames, places the particles from those values, and
// lets them feed the shared drawer and polygon list that Draw reads afterwards. BuildCamera takes
// the same first two steps for the camera particles alone to use. The constant stands for a sound
// frame not yet set and, negated, for a camera span below all real ones.
constexpr float kNoFrame = 3.4028235e38f;

}  // namespace

CParticleEffectView::~CParticleEffectView() { Clear(); }

void CParticleEffectView::Clear() {
  if (m_sound) m_sound->Release();
  m_sound = nullptr;
  m_lastSoundFrame = kNoFrame;
  DropLines();
  m_name.clear();
  m_effect = nullptr;
  m_revision = -1;
  m_views.clear();
  m_drawer.Clear();
  m_drawer.ReleaseBuffer();
  // The particles that held these objects are gone by now, so the plain pointers must go with
  // them.
  m_polygons.clear();
  m_built = false;
}

void CParticleEffectView::DropLines() {
  delete m_lines;
  m_lines = nullptr;
}

bool CParticleEffectView::Build(CParticleEffect* effect, const std::string& name,
                                CSurfaceTextureManager* surfaces) {
  Clear();
  if (!effect) return false;
  // The revision the particles are made from: an edit after this one makes the view stale.
  const int32_t revision = effect->GetRevision();
  const size_t emitters = effect->GetEmitterCount();
  // Summed in 64 bits before anything is made, so large counts cannot wrap round and slip under
  // the limit. A negative count adds nothing and so cannot make room for another emitter.
  int64_t total = 0;
  for (size_t i = 0; i < emitters; ++i) {
    const CEmitter* emitter = effect->GetEmitter(int32_t(i));
    if (!emitter) return false;
    if (emitter->m_count > 0) total += emitter->m_count;
  }
  if (total > kMaxParticles) return false;
  m_views.reserve(size_t(total));
  math::CMRand rand;
  for (size_t i = 0; i < emitters; ++i) {
    const int32_t count = effect->GetEmitter(int32_t(i))->m_count;
    rand.Seed(0);
    rand.Seed(uint32_t(effect->GetEmitter(int32_t(i))->m_randomSeed));
    // The particles of an emitter draw from one generator in turn, so the values of particle j
    // depend on how many numbers those before it used.
    for (int32_t j = 0; j < count; ++j) {
      auto view = std::make_unique<CParticleObjectView>();
      view->SetTextureManager(m_textures);
      view->SetResourceManager(m_resources);
      // Leaving here keeps m_effect null, so Matches refuses the partly filled list.
      if (!view->Setup(effect, int32_t(i), j, count, rand, surfaces)) return false;
      m_views.push_back(std::move(view));
    }
  }
  // The view takes its own reference because m_effect is only compared and does not keep the
  // effect, or its sound, alive.
  m_sound = effect->GetSoundData();
  if (m_sound) m_sound->AddRef();
  m_lastSoundFrame = kNoFrame;
  m_effect = effect;
  m_name = name;
  m_revision = revision;
  return true;
}

bool CParticleEffectView::CreateDeviceObjects(IGraphEngine* engine) {
  // Kinds 2 and 3 have nothing to create. A polygon particle without a model is accepted as well,
  // since an emitter may name none.
  for (const auto& view : m_views) {
    const int32_t kind = view->GetSettings().kind;
    if (kind == 0 && !view->GetBillboard().CreateDeviceObjects(engine)) return false;
    if (kind == 1 && view->GetPolyObject() && !view->GetPolyObject()->CreateBuffers(engine))
      return false;
  }
  m_built = true;
  return true;
}

bool CParticleEffectView::Matches(const CParticleEffect* effect, const std::string& name) {
  return effect && effect == m_effect && name == m_name && effect->GetRevision() == m_revision;
}

bool CParticleEffectView::EvaluatePlaces(CParticleEffect& effect, float t) {
  const size_t count = effect.GetEmitterCount();
  // Growing only when needed lets BuildFrame and BuildCamera reuse the entries; those past the
  // current emitter count are stale and are not read.
  if (m_frames.size() < count) m_frames.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const CEmitter* e = effect.GetEmitter(int32_t(i));
    if (!e) return false;
    m_frames[i].position = EvaluatePositionKeys(e->Keys().m_positionKeys, t, e->m_moveType);
    m_frames[i].rotation = EvaluateRotateKeys(e->Keys().m_rotateKeys, t, kMoveStraight);
  }
  return true;
}

bool CParticleEffectView::UpdatePositions(CInstance* instance, float t) {
  const size_t emitters = instance->GetParticleEffect()->GetEmitterCount();
  // The instance's matrices once for every particle.
  ParticleFrame in;
  in.frame = t;
  in.SetInstance(instance);
  for (const auto& view : m_views) {
    const int32_t i = view->GetEmitterIndex();
    // An emitter the script removed since the build has no place; the frame skips it too.
    if (i < 0 || size_t(i) >= emitters) continue;
    const EmitterFrame& f = m_frames[size_t(i)];
    if (!view->UpdatePosition(in, f.position, f.rotation)) return false;
  }
  return true;
}

bool CParticleEffectView::BuildFrame(CInstance* instance, int32_t mode, float frame,
                                     const math::Vector3& camera, const math::Vector3& up,
                                     const math::Vector3& right, const math::Matrix4& view,
                                     const math::Matrix4& projection, int32_t elapsedMs,
                                     IGraphEngine* engine) {
  if (!m_built) return true;
  m_drawer.Clear();
  m_polygons.clear();
  CParticleEffect* effect = instance ? instance->GetParticleEffect() : nullptr;
  if (!effect) return false;
  const float t = frame;
  if (!EvaluatePlaces(*effect, t)) return false;
  // Forward is up crossed with right: up (0, 1, 0) and right (1, 0, 0) give (0, 0, -1).
  const math::Vector3 forward =
      Vector3Normalize({up.y * right.z - up.z * right.y, up.z * right.x - up.x * right.z,
                        up.x * right.y - up.y * right.x});
  const size_t emitters = effect->GetEmitterCount();
  for (size_t i = 0; i < emitters; ++i) {
    const CEmitter& e = *effect->GetEmitter(int32_t(i));
    EmitterFrame& f = m_frames[i];
    ParticleFrame& in = f.values;
    if (i == 0)
      in.SetInstance(instance);
    else
      in = m_frames[0].values;  // the instance's matrices once a frame
    in.frame = t;
    in.visible = e.m_visible;
    in.softEdge = e.m_softFogEdge;
    in.size = EvaluateKeys(e.Keys().m_sizeKeys, t).value;
    in.sizeX = EvaluateKeys(e.Keys().m_sizeXKeys, t).value;
    in.sizeY = EvaluateKeys(e.Keys().m_sizeYKeys, t).value;
    in.alpha = EvaluateKeys(e.Keys().m_alphaKeys, t).alpha;
    in.mulColor = EvaluateKeys(e.Keys().m_mulColorKeys, t);
    in.addColor = EvaluateKeys(e.Keys().m_addColorKeys, t);
    const float dx = f.position.x - camera.x, dy = f.position.y - camera.y,
                dz = f.position.z - camera.z;
    // One squared distance, from the emitter's key position to the camera, becomes the sort depth
    // of all the quads of this emitter.
    in.cameraDistanceSq = dx * dx + dy * dy + dz * dz;
    in.cameraPosition = camera;
    in.cameraUp = up;
    in.cameraRight = right;
    in.cameraForward = forward;
    in.view = view;
    in.projection = projection;
    in.drawer = &m_drawer;
    in.polygons = &m_polygons;
    in.elapsedMs = elapsedMs;
  }
  // Placing comes before the particle builds, because a quad or polygon object copies the world
  // position that this step stores.
  if (!UpdatePositions(instance, t)) return false;
  for (const auto& particle : m_views) {
    const int32_t i = particle->GetEmitterIndex();
    if (i < 0 || size_t(i) >= emitters) continue;
    if (!particle->BuildFrame(m_frames[size_t(i)].values)) return false;
  }
  if (!m_drawer.GetBillboards().empty()) m_drawer.Sort();
  if (!m_drawer.CreateBuffers(engine) || !m_drawer.Fill()) return false;
  // Objects with the larger depth come first in the list, and Draw keeps that order.
  if (m_polygons.size() > 1)
    std::sort(m_polygons.begin(), m_polygons.end(),
              [](CPolyObject* a, CPolyObject* b) { return a->GetDepth() > b->GetDepth(); });
  PlaySound(t, mode);
  return BuildDebugLines(t, instance, engine);
}

void CParticleEffectView::Prepare() {
  for (const auto& view : m_views)
    if (view->GetSettings().kind == 1 && view->GetPolyObject())
      view->GetPolyObject()->PrepareDraw(true);
}

// Goes through the camera particles in build order. The first whose key span holds t, start
// included and end left out, wins at once. Failing that, the span that ended last holds on, and of
// equal ends the later start. With spans 0 to 10 and 20 to 30, t = 15 gives the first, t = 25 the
// second, and t below 0 gives null.
CParticleObjectView* CParticleEffectView::FindActiveCamera(float t) const {
  CParticleObjectView* kept = nullptr;
  float keptFirst = -kNoFrame, keptLast = -kNoFrame;
  for (const auto& view : m_views) {
    const ParticleSettings& e = view->GetSettings();
    if (e.kind != 2) continue;
    const float first = e.firstKeyFrame, last = e.lastKeyFrame;
    if (t < first) continue;
    if (t < last) return view.get();
    if (last > keptLast || (last == keptLast && first > keptFirst)) {
      kept = view.get();
      keptFirst = first;
      keptLast = last;
    }
  }
  return kept;
}

bool CParticleEffectView::BuildCamera(CInstance* instance, CSQT& camera) {
  if (!m_built) return true;
  CParticleEffect* effect = instance ? instance->GetParticleEffect() : nullptr;
  if (!effect) return false;
  const bool hasCamera = std::any_of(m_views.begin(), m_views.end(), [](const auto& view) {
    return view->GetSettings().kind == 2;
  });
  // An effect without a camera particle succeeds here and is spared the key evaluation and
  // placing.
  if (!hasCamera) return true;
  const float t = instance->m_motionState.m_frame;
  if (!EvaluatePlaces(*effect, t) || !UpdatePositions(instance, t)) return false;
  CParticleObjectView* active = FindActiveCamera(t);
  // Before the first camera starts, or when its emitter index is past the current count, the scene
  // camera stays as the caller passed it.
  if (!active || size_t(active->GetEmitterIndex()) >= effect->GetEmitterCount()) return true;
  const EmitterFrame& f = m_frames[size_t(active->GetEmitterIndex())];
  return active->BuildCamera(t, instance, f.position, f.rotation, camera);
}

// Pass 4 sends the quads ahead of the polygon objects, pass 2 draws nothing, and pass 6 reaches
// the guide lines alone. Other passes go to the polygon objects and then the lines.
bool CParticleEffectView::Draw(int32_t pass, CRenderer* renderer, IGraphEngine* engine) {
  if (pass == 2) return true;
  if (pass == 6) return m_lines ? m_lines->Draw(6, renderer, engine) : true;
  if (pass == 4 && !m_drawer.Draw(renderer, engine)) return false;
  for (CPolyObject* object : m_polygons)
    if (!object->Draw(pass, renderer, engine)) return false;
  return m_lines ? m_lines->Draw(pass, renderer, engine) : true;
}

}  // namespace murlengine
