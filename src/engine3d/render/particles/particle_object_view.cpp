// Particles of a shown effect: birth, motion, posture and what each kind feeds.
#include "engine3d/render/particles/particle_object_view.h"

#include <cmath>

#include "engine3d/core/instance.h"
#include "engine3d/core/math3d.h"
#include "engine3d/core/object_makers.h"
#include "engine3d/core/resource_manager.h"
#include "engine3d/model/poly_data.h"
#include "engine3d/model/poly_object.h"
#include "engine3d/model/sqt.h"
#include "engine3d/render/particles/particle_effect.h"
#include "engine3d/render/particles/particle_random.h"
#include "platform/text_util.h"

namespace murlengine {

namespace {

using V3 = math::Vector3;

// Gives a particle its random values once at birth and works out its motion, size, turn and alpha
// for a frame from those values and the time, not from the frame before. Setup copies the
// settings, runs Spawn and makes what the kind needs. UpdatePosition must run before BuildFrame in
// a frame, because BuildFrame reads the world position it stores. BuildFrame then checks the life
// span, chooses the axes and passes quads to the drawer or a polygon object to the frame's list.
// BuildCamera instead turns a kind 2 particle's emitter place and rotation into a camera
// placement.
constexpr float kGravity = 9.80665f;

V3 Add(const V3& a, const V3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 Sub(const V3& a, const V3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 Scale(const V3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
V3 Cross(const V3& a, const V3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
V3 Transform(const V3& p, const math::Matrix4& m) {
  V3 out;
  math::Vector3TransformCoord(out, p, m);
  return out;
}
bool IsZero(const V3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }
V3 XYZ(const CEmitterPos& p) { return {p.x, p.y, p.z}; }
float Blend(float from, float to, float f) { return from + (to - from) * f; }

// Row-vector product of the rotations about Y, X and Z by the angles, in that order.
math::Matrix4 RotationYXZ(float y, float x, float z) {
  math::Matrix4 my, mx, mz, out;
  math::MatrixRotationY(my, y);
  math::MatrixRotationX(mx, x);
  math::MatrixRotationZ(mz, z);
  MatrixMultiply(out, my, mx);
  return MatrixMultiply(out, out, mz);
}

// The matrix whose rows are the three axes.
math::Matrix4 AxisRows(const V3& x, const V3& y, const V3& z) {
  math::Matrix4 m;
  math::MatrixIdentity(m);
  const V3 rows[3] = {x, y, z};
  for (int i = 0; i < 3; ++i) {
    m.m[i][0] = rows[i].x;
    m.m[i][1] = rows[i].y;
    m.m[i][2] = rows[i].z;
  }
  return m;
}

// Swaps only the upper 3 by 3 block and keeps the fourth row and column. For a pure rotation the
// result is its inverse.
math::Matrix4 Transposed3(const math::Matrix4& m) {
  math::Matrix4 t = m;
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) t.m[i][k] = m.m[k][i];
  return t;
}

}  // namespace

CParticleObjectView::~CParticleObjectView() { Clear(); }

void CParticleObjectView::Clear() {
  m_billboard.Clear();
  // The object is released before the data it was created from.
  if (m_polyObject) m_polyObject->Release();
  m_polyObject = nullptr;
  if (m_polyData) m_polyData->Release();
  m_polyData = nullptr;
  m_targetIndex = -1;
  m_alive = false;
  m_emitterIndex = 0;
}

/* ===== setup and birth ===== */

bool CParticleObjectView::Setup(CParticleEffect* effect, int32_t emitterIndex, int32_t j, int32_t n,
                                math::CMRand& rand, CSurfaceTextureManager* surfaces) {
  // Clear also puts the emitter index back to 0 and the target to -1, so it has to run before
  // either is set.
  Clear();
  const CEmitter* source = effect ? effect->GetEmitter(emitterIndex) : nullptr;
  if (!source) return false;
  m_emitterIndex = emitterIndex;
  m_settings.Assign(*source);
  // Spawn runs before the kind is looked at, so the generator moves on by this particle's draws
  // whatever its kind.
  Spawn(*source, j, n, rand);
  // The target is found by name once and kept as an index. A name no emitter has leaves -1, and
  // the posture then looks to the camera position instead.
  if (source->m_postureType == 4)
    m_targetIndex = effect->FindEmitter(source->Details().m_targetName);
  switch (source->m_kind) {
    case 0:
      m_billboard.SetTextureManager(m_textureManager);
      return m_billboard.Setup(*effect, emitterIndex);
    case 1:
      return CreatePolygonObject(emitterIndex, effect, surfaces);
    case 2:
    case 3:
      return true;
    default:
      return false;
  }
}

void ParticleSettings::Assign(const CEmitter& e) {
  kind = e.m_kind;
  childFrames = e.m_childFrames;
  postureType = e.m_postureType;
  emitterLinkType = e.m_emitterLinkType;
  frameRefType = e.m_frameRefType;
  // Only the first entry of the list counts; an empty list gives slot -1.
  frameRefSlot = e.m_frameRefTarget.empty() ? -1 : e.m_frameRefTarget[0];
  freeFall = e.m_freeFall;
  mass = e.m_mass;
  airResistance = e.m_airResistance;
  direction = Vector3Normalize(e.m_direction);
  const std::vector<CEmitterPosKey>& keys = e.Keys().m_positionKeys;
  // FindActiveCamera compares these bounds. Without keys both are 0, so such a camera has no span
  // of its own but can still be the one held from frame 0 on.
  firstKeyFrame = keys.empty() ? 0.0f : float(keys.front().frame);
  lastKeyFrame = keys.empty() ? 0.0f : float(keys.back().frame);
}

void CParticleObjectView::Spawn(const CEmitter& e, int32_t j, int32_t n, math::CMRand& rand) {
  // Births are spread evenly with both ends included: first 0, last 40 and n = 5 give frames 0,
  // 10, 20, 30 and 40. A single particle is born at the first frame, which also avoids dividing by
  // zero.
  const float spread = n > 1 ? float(j) / float(n - 1) : 0.0f;
  // Frames stay floats: keys far apart must not overflow an integer difference.
  const std::vector<CEmitterPosKey>& keys = e.Keys().m_positionKeys;
  const float first = keys.empty() ? 0.0f : float(keys.front().frame);
  const float last = float(e.LastPositionKeyFrame());
  m_birthFrame = (last - first) * spread + first;
  // With m_childFrames 0 the death frame equals the birth frame, and BuildFrame treats such a
  // particle as living without end.
  m_deathFrame = float(e.m_childFrames) + m_birthFrame;
  const CEmitterPos p = e.GetPosition(m_birthFrame);

  const CEmitterDetails& d = e.Details();
  // The order of this list is part of the result. The entries share one generator, so moving or
  // adding one changes what later entries get from the same seed.
  for (auto [out, param] : {std::pair{&m_startSize, &d.m_startSize},
                            {&m_endSize, &d.m_endSize},
                            {&m_startSizeX, &d.m_startSizeX},
                            {&m_endSizeX, &d.m_endSizeX},
                            {&m_startSizeY, &d.m_startSizeY},
                            {&m_endSizeY, &d.m_endSizeY},
                            {&m_offsetX, &d.m_offsetX},
                            {&m_offsetY, &d.m_offsetY},
                            {&m_offsetZ, &d.m_offsetZ}})
    *out = DrawWithRange(rand, *param);

  // auxA is a distance along X and auxB turns it about Y, so the offset lies on a circle round the
  // emitter. Types 1 and 2 add a random point to that offset rather than replace it.
  math::Matrix4 turn;
  math::MatrixRotationY(turn, p.auxB);
  m_spawnOffset = Transform({p.auxA, 0.0f, 0.0f}, turn);
  if (e.m_spawnPosType == 1)
    m_spawnOffset = Add(m_spawnOffset, RandomPointInSphere(rand, e.m_spawnDistance));
  else if (e.m_spawnPosType == 2)
    m_spawnOffset = Add(m_spawnOffset, RandomPointInDisc(rand, e.m_spawnDistance));
  m_birthPosition = Add(XYZ(p), m_spawnOffset);

  // The emitter's direction at birth is taken from its places 0.1 frame to either side: for a
  // birth at frame 10, from 9.9 to 10.1.
  const CEmitterPos before = e.GetPosition(m_birthFrame - 0.1f);
  const CEmitterPos after = e.GetPosition(m_birthFrame + 0.1f);
  m_emitterDirection = Vector3Normalize(Sub(XYZ(after), XYZ(before)));
  // Must follow the steps above, because it reads the birth frame, the spawn offset and the
  // emitter direction, depending on the type.
  m_flightDirection = FlightDirection(e, rand);
  rand.Next();  // one number is left unused here; later draws depend on the skip

  for (auto [out, param] : {std::pair{&m_speed, &d.m_speed},
                            {&m_acceleration, &d.m_acceleration},
                            {&m_moveDistance, &d.m_moveDistance},
                            {&m_moveCurve, &d.m_moveCurve},
                            {&m_startRotateX, &d.m_startRotateX},
                            {&m_endRotateX, &d.m_endRotateX},
                            {&m_startRotateY, &d.m_startRotateY},
                            {&m_endRotateY, &d.m_endRotateY},
                            {&m_startRotateZ, &d.m_startRotateZ},
                            {&m_endRotateZ, &d.m_endRotateZ},
                            {&m_alphaFadeInFrames, &d.m_alphaFadeInFrames},
                            {&m_alphaFadeOutFrames, &d.m_alphaFadeOutFrames}})
    *out = DrawWithRange(rand, *param);
  // Written as a negated test so that NaN becomes 0 too; a plain "at most 0" test would let it
  // through. ParticleAlpha takes 0 as no fade and does not divide by it.
  if (!(m_alphaFadeInFrames > 0.0f)) m_alphaFadeInFrames = 0.0f;
  if (!(m_alphaFadeOutFrames > 0.0f)) m_alphaFadeOutFrames = 0.0f;
}

// Types 1, 2 and 3 differ only in the axis they pass on: the set direction, the emitter's travel,
// or its reverse. Types 4 and 6 leave the generator untouched, so a change of type can also change
// the speed, turn and fade values that Spawn draws afterwards.
V3 CParticleObjectView::FlightDirection(const CEmitter& e, math::CMRand& rand) const {
  const V3 direction = Vector3Normalize(e.m_direction);
  switch (e.m_directionType) {
    case 1:
      return RandomDirectionInCone(rand, e.m_directionAngle, direction);
    case 2:
      return RandomDirectionInCone(rand, e.m_directionAngle, m_emitterDirection);
    case 3:
      return RandomDirectionInCone(rand, e.m_directionAngle, Scale(m_emitterDirection, -1.0f));
    case 4: {
      math::Matrix4 turn;
      math::MatrixFromQuaternion(
          EvaluateRotateKeys(e.Keys().m_rotateKeys, m_birthFrame, e.m_moveType), turn);
      return Transform(direction, turn);
    }
    case 5:
      return RandomDirectionInPlane(rand, direction);
    case 6:
      return Vector3Normalize(m_spawnOffset);
    default:
      return RandomUnitVector(rand);
  }
}

bool CParticleObjectView::CreatePolygonObject(int32_t emitterIndex, CParticleEffect* effect,
                                              CSurfaceTextureManager* surfaces) {
  if (m_polyObject) m_polyObject->Release();
  m_polyObject = nullptr;
  if (m_polyData) m_polyData->Release();
  m_polyData = nullptr;
  const CEmitter* emitter = effect ? effect->GetEmitter(emitterIndex) : nullptr;
  if (!emitter) return false;
  // No model name is not a fault: the particle lives without an object, and UpdatePolygonObject
  // then succeeds without drawing.
  if (emitter->Details().m_polygonName.empty()) return true;
  if (!m_resourceManager) return false;
  const std::string name = PathAddSeparator(effect->GetName()) + emitter->Details().m_polygonName;
  m_polyData = m_resourceManager->GetPolyData(name, true);
  if (!m_polyData) return false;
  m_polyObject = GetObjectMakers().m_polyObject();
  if (m_polyObject && m_polyObject->Create(m_polyData, false, surfaces)) return true;
  // Only the object is dropped here; the data stays held until the next Clear.
  if (m_polyObject) m_polyObject->Release();
  m_polyObject = nullptr;
  return false;
}

/* ===== frame, life and motion ===== */

float CParticleObjectView::ReferenceFrame(float frame, CInstance* instance) const {
  if (m_settings.frameRefType != 1 || !instance || instance->m_motionState.m_mode == 0)
    return frame;
  // A missing link, or one whose m_blend is set, reads as frame 0 and not as the frame passed in.
  const CInstance* linked = instance->GetLinkedInstance(m_settings.frameRefSlot);
  return linked && !linked->m_blend ? linked->m_motionState.m_frame : 0.0f;
}

float CParticleObjectView::LifeFraction(float t) const {
  // Without a life span the fraction stays 0, so the blends keep their start values and nothing is
  // divided by zero. Otherwise a birth at 10 with 20 frames of life gives 0.25 at frame 15.
  if (m_settings.childFrames <= 0) return 0.0f;
  const float f = (t - m_birthFrame) / float(m_settings.childFrames);
  return f < 0.0f ? 0.0f : f > 1.0f ? 1.0f : f;
}

V3 CParticleObjectView::GetMoveOffset(float t, float f) const {
  const float T = (t - m_birthFrame) * 30.0f * 0.001f;  // seconds at 0.03 s a frame
  float travel = T;
  // Under a negative acceleration the path would turn back after its peak, so time is held where
  // the speed reaches 0. Speed 6 and acceleration -2 stop at 3 seconds, 100 frames after birth,
  // with 18 - 9 = 9 units travelled.
  if (m_acceleration < 0.0f) {
    const float stop = -(m_speed / m_acceleration);
    if (T > stop) travel = stop;
  }
  float d = m_speed * travel + m_acceleration * travel * travel * 0.5f;
  // This distance is covered over the whole life, on top of the speed. Above 1 the curve starts
  // slowly, below -1 it ends slowly, and between them it is even. At half life a distance of 8
  // gives 2 for curve 2, 6 for curve -2 and 4 for curve 0.
  if (m_moveDistance != 0.0f) {
    const float c = m_moveCurve;
    if (c > 1.0f)
      d += m_moveDistance * std::pow(f, c);
    else if (c < -1.0f)
      d += m_moveDistance * (1.0f - std::pow(1.0f - f, -c));
    else
      d += m_moveDistance * f;
  }
  V3 offset = Scale(m_flightDirection, d);
  if (m_settings.freeFall) {
    const float m = m_settings.mass, k = m_settings.airResistance;
    // Fall against a drag that grows with speed, nearing the steady speed m * g / k. It divides by
    // both m and k, so a zero in either selects the free fall instead. With m = k = 1, one second
    // gives about 3.61 units, against 4.90 in free fall.
    const float fall = m != 0.0f && k != 0.0f
                           ? (T - (1.0f - std::exp(-(k / m) * T)) * (m / k)) * (m * kGravity / k)
                           : T * T * kGravity * 0.5f;
    offset.y = m_flightDirection.y * d - fall;
  }
  return offset;
}

void ParticleFrame::SetInstance(CInstance* shown) {
  instance = shown;
  // Without an instance the matrices keep their old values; UpdatePosition and BuildFrame refuse
  // such a frame before reading them.
  if (!shown) return;
  rotation = shown->GetRotationMatrix();
  world = shown->GetWorldMatrix();
}

bool CParticleObjectView::UpdatePosition(float frame, CInstance* instance,
                                         const CEmitterPos& emitterPosition,
                                         const math::Quaternion& emitterRotation) {
  if (!instance) return false;
  return Place(frame, instance, instance->GetWorldMatrix(), emitterPosition, emitterRotation);
}

bool CParticleObjectView::UpdatePosition(const ParticleFrame& in,
                                         const CEmitterPos& emitterPosition,
                                         const math::Quaternion& emitterRotation) {
  if (!in.instance) return false;
  // Uses the world matrix that SetInstance stored, so the particles of a frame share one fetch.
  return Place(in.frame, in.instance, in.world, emitterPosition, emitterRotation);
}

bool CParticleObjectView::Place(float frame, CInstance* instance, const math::Matrix4& world,
                                const CEmitterPos& emitterPosition,
                                const math::Quaternion& emitterRotation) {
  const float t = ReferenceFrame(frame, instance);
  const V3 move = GetMoveOffset(t, LifeFraction(t));
  V3 position;
  // Type 0 leaves the particle to its birth place and type 1 carries it along with the emitter.
  // Types 2 and 3 also turn offset and move, the fall included, by the emitter's present rotation,
  // about its place at birth or its present place.
  switch (m_settings.emitterLinkType) {
    case 0:
      position = Add(m_birthPosition, move);
      break;
    case 1:
      position = Add(Add(XYZ(emitterPosition), m_spawnOffset), move);
      break;
    case 2:
    case 3: {
      math::Matrix4 turn;
      math::MatrixFromQuaternion(emitterRotation, turn);
      const V3 turned = Transform(Add(m_spawnOffset, move), turn);
      // The birth position already contains the spawn offset. Taking it off gives the emitter's
      // own place at birth and keeps the offset from counting twice.
      const V3 centre = m_settings.emitterLinkType == 2 ? Sub(m_birthPosition, m_spawnOffset)
                                                        : XYZ(emitterPosition);
      position = Add(turned, centre);
      break;
    }
    default:
      return false;
  }
  m_worldPosition = Transform(position, world);
  return true;
}

/* ===== the frame build ===== */

bool CParticleObjectView::TargetPosition(float t, CInstance* instance, bool& found, V3& out) const {
  // A target that does not exist is no failure: the answer is true, found stays false and out is
  // untouched. False means there was no effect to ask.
  found = false;
  CParticleEffect* effect = instance ? instance->GetParticleEffect() : nullptr;
  if (!effect) return false;
  if (const CEmitter* target = effect->GetEmitter(m_targetIndex)) {
    out = XYZ(EvaluatePositionKeys(target->Keys().m_positionKeys, t, target->m_moveType));
    found = true;
  }
  return true;
}

bool CParticleObjectView::ChoosePosture(float t, const ParticleFrame& in, Posture& out) const {
  const V3& F = in.cameraForward;
  int32_t type = m_settings.postureType;
  const bool follows = type == 2 || type == 3 || type == 5;
  // A zero flight gives no axis to follow, so these postures fall back to the camera's own axes.
  if (follows && IsZero(m_flightDirection)) type = 1;
  out.r = in.cameraUp;
  out.s = in.cameraRight;
  out.look = in.cameraPosition;
  out.cameraFacing = true;
  // The flight as the instance turns it; only the postures that follow the flight need it.
  V3 W;
  if (follows) W = Transform(Vector3Normalize(m_flightDirection), in.rotation);
  switch (type) {
    case 0:
      out.cameraFacing = false;
      return true;
    case 1:
      return true;
    case 2:
      // Crossing twice leaves r as the flight without its part along the view, so the quad follows
      // the flight on screen and still faces the camera. F (0, 0, 1) and a flight halfway between
      // X and Z give r (1, 0, 0).
      out.s = Vector3Normalize(Cross(F, W));
      out.r = Vector3Normalize(Cross(out.s, F));
      return true;
    case 3:
      out.r = W;
      out.s = Vector3Normalize(Cross(m_settings.direction, W));
      return true;
    case 4: {
      out.r = {0, 1, 0};
      out.s = {1, 0, 0};
      if (m_targetIndex == -1) return true;
      bool found = false;
      return TargetPosition(t, in.instance, found, out.look);
    }
    case 5:
      out.r = W;
      out.s = Vector3Normalize(Cross(m_emitterDirection, W));
      return true;
    default:
      return false;
  }
}

// The fade in is tested first and so wins where the two overlap. With a life of 20, a fade in of 5
// and a fade out of 10, age 2 gives 0.4, age 8 gives 1 and age 15 gives 0.5, each then multiplied
// by the key's alpha.
float CParticleObjectView::ParticleAlpha(float age, float keyAlpha) const {
  const float life = float(m_settings.childFrames);
  float a = 1.0f;
  // A particle without a life span never reaches an end to fade out towards.
  if (m_alphaFadeInFrames != 0.0f && age < m_alphaFadeInFrames)
    a = age / m_alphaFadeInFrames;
  else if (m_alphaFadeOutFrames != 0.0f && life > 0.0f && age >= life - m_alphaFadeOutFrames)
    a = (life - age) / m_alphaFadeOutFrames;
  // The age can be negative, since a particle without a life span is shown before its birth frame
  // too; a fade in then gives 0 here.
  a = a < 0.0f ? 0.0f : a > 1.0f ? 1.0f : a;
  return a * keyAlpha;
}

bool CParticleObjectView::BuildFrame(const ParticleFrame& in) {
  if (!in.instance) return false;
  const float t = ReferenceFrame(in.frame, in.instance);
  const ParticleSettings& e = m_settings;
  // The birth frame is included and the death frame is not: a birth at 10 with 20 frames of life
  // shows from 10 up to just before 30.
  bool alive = e.kind <= 3 && (e.childFrames == 0 || (m_birthFrame <= t && t < m_deathFrame));
  m_alive = alive && in.visible;
  // A particle that is not shown must still succeed, because a false here stops the build of the
  // whole effect's frame.
  if (!m_alive) return true;
  const float f = LifeFraction(t);
  const float age = t - m_birthFrame;
  Posture posture;
  if (!ChoosePosture(t, in, posture)) return false;
  const V3 turn = {Blend(m_startRotateX, m_endRotateX, f), Blend(m_startRotateY, m_endRotateY, f),
                   Blend(m_startRotateZ, m_endRotateZ, f)};
  // The instance's X scale enters here once and reaches the quad's width and height through size.
  // A blended size of 2, a key of 1.5 and a scale of 2 give 6, and a sizeX of 0.5 makes the half
  // width 3.
  const float size = Blend(m_startSize, m_endSize, f) * in.size * in.instance->m_scale.x;
  const float sizeX = Blend(m_startSizeX, m_endSizeX, f) * in.sizeX;
  const float sizeY = Blend(m_startSizeY, m_endSizeY, f) * in.sizeY;
  const float alpha = ParticleAlpha(age, in.alpha);
  if (e.kind == 1)
    return UpdatePolygonObject(in, posture, size, sizeX * size, sizeY * size, turn, alpha);
  // Kinds 2 and 3 have nothing to draw and end here, as does a billboard when the frame carries no
  // drawer.
  if (e.kind != 0 || !in.drawer) return true;
  ParticleQuad quad;
  quad.frame = age;
  quad.position = m_worldPosition;
  quad.world = in.rotation;
  quad.cameraFacing = posture.cameraFacing;
  quad.vertical = posture.r;
  quad.horizontal = posture.s;
  quad.normal = in.cameraForward;
  quad.halfWidth = sizeX * size;
  quad.halfHeight = sizeY * size;
  quad.pivotX = m_offsetX;
  quad.pivotY = m_offsetY;
  quad.angleX = turn.x;
  quad.angleY = turn.y;
  quad.angleZ = turn.z;
  quad.colour = in.mulColor;
  quad.addColour = in.addColor;
  quad.alpha = alpha;
  quad.softEdge = in.softEdge;
  quad.depth = in.cameraDistanceSq;
  m_billboard.AddQuads(quad, *in.drawer);
  return true;
}

bool CParticleObjectView::UpdatePolygonObject(const ParticleFrame& in, const Posture& posture,
                                              float size, float sizeX, float sizeY, const V3& turn,
                                              float alpha) {
  if (!m_polyObject) return true;
  CInstance& instance = *in.instance;
  const V3& world = m_worldPosition;
  math::Matrix4 orientation;
  const int32_t type = m_settings.postureType;
  // Only posture 0 uses the particle's turn angles, followed by the instance's rotation. The
  // others build the rows from the posture's axes and leave the angles out.
  if (type == 0) {
    MatrixMultiply(orientation, RotationYXZ(turn.y, turn.x, turn.z), in.rotation);
  } else if (type == 5) {
    orientation = AxisRows(Vector3Normalize(Cross(posture.r, posture.s)), posture.r, posture.s);
  } else {
    // d runs from the looked-at point to the particle, x is square to r and d, and d crossed with
    // x completes the set. With r (0, 1, 0) and d (0, 0, 1), x is (1, 0, 0) and the middle row (0,
    // 1, 0).
    const V3 d = Vector3Normalize(Sub(world, posture.look));
    const V3 x = Vector3Normalize(Cross(posture.r, d));
    orientation = AxisRows(x, Cross(d, x), d);
  }
  const V3& k = instance.m_scale;
  m_polyObject->SetPlacement(world, orientation, {k.x * sizeX, k.y * sizeY, k.z * size});
  // The multiplying colours combine by product and the added ones by sum, so an instance with ones
  // and zeros there leaves the key colours as they are.
  const std::array<float, 4> mul = {
      in.mulColor.r * instance.m_colourMul[0], in.mulColor.g * instance.m_colourMul[1],
      in.mulColor.b * instance.m_colourMul[2], in.mulColor.a * instance.m_colourMul[3]};
  const std::array<float, 4> add = {
      instance.m_colourAdd[0] + in.addColor.r, instance.m_colourAdd[1] + in.addColor.g,
      instance.m_colourAdd[2] + in.addColor.b, instance.m_colourAdd[3] + in.addColor.a};
  m_polyObject->SetColours(mul, add, alpha, 0.0f);
  const int32_t edge = instance.m_options.size() > 2 ? instance.m_options[2] : 0;
  m_polyObject->SetSwitches(instance.m_drawFlags, edge);
  if (!m_polyObject->Update(in.view, in.projection, in.elapsedMs)) return false;
  // Only an object whose update succeeded joins the list. The pointer is not counted; the particle
  // keeps the reference.
  if (in.polygons) in.polygons->push_back(m_polyObject);
  return true;
}

/* ===== the camera ===== */

bool CParticleObjectView::BuildCamera(float frame, CInstance* instance,
                                      const CEmitterPos& emitterPosition,
                                      const math::Quaternion& emitterRotation, CSQT& camera) {
  if (m_settings.kind != 2) return true;
  if (!instance) return false;
  const float t = ReferenceFrame(frame, instance);
  // The instance keeps its angles as (about Y, about X, about Z).
  const float ry = instance->m_rotation.x, rx = instance->m_rotation.y, rz = instance->m_rotation.z;
  const float k = instance->m_scale.x;
  const math::Matrix4 A = RotationYXZ(-ry, -rx, -rz);
  const math::Matrix4 B = RotationYXZ(ry, rx, rz);
  const V3 E = XYZ(emitterPosition);
  // The emitter's place is scaled by the instance's X scale on all three axes, then turned by the
  // instance's angles.
  const V3 Q = Transform(Scale(E, k), B);
  math::Matrix4 O;
  bool found = false;
  V3 target;
  // Only posture 4 with a known target asks for its place. In other cases, or when that emitter is
  // gone, found stays false and the emitter's rotation keys aim the camera.
  if (m_settings.postureType == 4 && m_targetIndex != -1 &&
      !TargetPosition(t, instance, found, target))
    return false;
  if (found) {
    const V3 d = Vector3Normalize(Sub(target, E));
    // This is (0, 1, 0) crossed with d, written out, which keeps the camera's side axis level: d
    // (0, 0, 1) gives x (1, 0, 0).
    const V3 x = Vector3Normalize({d.z, 0.0f, -d.x});
    O = Transposed3(AxisRows(x, Cross(d, x), d));  // the axes as columns
  } else {
    math::MatrixFromQuaternion(emitterRotation, O);
  }
  math::Matrix4 M;
  // With row vectors the leftmost matrix acts first, so the rotations come before both
  // translations and do not turn them. The last row of M is then Q plus the instance's position,
  // which is read out below as the camera's place.
  MatrixMultiply(M, A, O);
  MatrixMultiply(M, M, MatrixTranslation(Q));
  MatrixMultiply(M, M, MatrixTranslation(instance->GetPosition()));
  math::QuaternionFromMatrix(M, camera.m_rotation);
  camera.m_translation = {M.m[3][0], M.m[3][1], M.m[3][2]};
  return true;
}

}  // namespace murlengine
