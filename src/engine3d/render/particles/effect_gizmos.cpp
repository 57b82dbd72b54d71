// Guide lines of a shown effect, and the effect view's step that builds them into its line list.
#include "engine3d/render/particles/effect_gizmos.h"

#include <cmath>
#include <string>

#include "engine3d/core/instance.h"
#include "engine3d/core/math3d.h"
#include "engine3d/core/object_makers.h"
#include "engine3d/model/collision/primitives.h"
#include "engine3d/model/dual_quaternion.h"
#include "engine3d/render/line_list_view.h"
#include "engine3d/render/particles/particle_effect.h"
#include "engine3d/render/particles/particle_effect_view.h"

namespace murlengine {

namespace {

using V3 = math::Vector3;

// Turns a particle effect's emitters into coloured line segments and hands them to the effect
// view's line list. The shape functions append to the caller's vector: they work out points around
// the origin, turn them by a quaternion's matrix and move them to a centre. AddEmitterPathLines
// puts these shapes together for one emitter at a given frame, with GetGizmoOrientation supplying
// the turn. BuildDebugLines runs it over the emitters of the instance's effect, adds particle
// outlines, and then builds the line list or drops it when there is nothing to show.
constexpr float kHalfRoot = 0.70710677f;  // sin 45° = cos 45°
constexpr int32_t kCirclePoints = 20;

// The point turned by q (as a row vector through its matrix) and moved by the centre.
V3 Turn(const V3& point, const math::Matrix4& m, const V3& centre) {
  V3 out;
  // The turn comes first, about the shape's own origin, and the centre is added afterwards; the
  // other order would swing the centre round the world origin too.
  math::Vector3TransformCoord(out, point, m);
  return {out.x + centre.x, out.y + centre.y, out.z + centre.z};
}

math::Matrix4 TurnMatrix(const math::Quaternion& q) {
  math::Matrix4 m;
  math::MatrixFromQuaternion(q, m);
  return m;
}

uint32_t Colour(float r, float g, float b, float a = 1.0f) { return ColorToARGB(r, g, b, a); }

// The 20 ring points of radius r around the centre, turned by m.
void Ring(float r, const math::Matrix4& m, const V3& centre, V3 (&points)[kCirclePoints]) {
  for (int32_t i = 0; i < kCirclePoints; ++i) {
    // A step is one twentieth of a full turn, 18 degrees: before m is applied, point 0 is (r, 0,
    // 0) and point 5, at 90 degrees, is (0, 0, r).
    const float a = float(i) * 6.2831855f * 0.05f;
    points[i] = Turn({r * std::cos(a), 0.0f, r * std::sin(a)}, m, centre);
  }
}

void RingLines(std::vector<CLine>& lines, const V3 (&points)[kCirclePoints], uint32_t colour) {
  // The remainder closes the ring by joining point 19 to point 0.
  for (int32_t i = 0; i < kCirclePoints; ++i)
    AddLine(lines, points[i], points[(i + 1) % kCirclePoints], colour);
}

// Kind 2 gets the camera shape. GetGizmoOrientation conjugates the turn for the same kind, so the
// two tests must stay in step.
void Marker(std::vector<CLine>& lines, int32_t kind, const V3& at, uint32_t colour,
            const math::Quaternion& q) {
  if (kind == 2)
    AddCameraMarker(lines, at, colour, q);
  else
    AddCubeMarker(lines, at, colour, q);
}

V3 Place(const CEmitterPos& p) { return {p.x, p.y, p.z}; }

}  // namespace

void AddLine(std::vector<CLine>& lines, const V3& a, const V3& b, uint32_t colour) {
  lines.emplace_back(CPoint{a.x, a.y, a.z, colour}, CPoint{b.x, b.y, b.z, colour});
}

void AddCubeMarker(std::vector<CLine>& lines, const V3& centre, uint32_t colour,
                   const math::Quaternion& q) {
  const math::Matrix4 m = TurnMatrix(q);
  constexpr float h = 0.05f;
  V3 corner[8];
  // Bits 0, 1 and 2 of the index choose the signs of x, y and z: corner 5 (binary 101) is (h, -h,
  // h).
  for (int32_t i = 0; i < 8; ++i)
    corner[i] = Turn({i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h}, m, centre);
  // Corners differing in one bit share an edge.
  for (int32_t i = 0; i < 8; ++i)
    for (int32_t bit = 1; bit < 8; bit <<= 1)
      if (!(i & bit)) AddLine(lines, corner[i], corner[i | bit], colour);
}

void AddCameraMarker(std::vector<CLine>& lines, const V3& centre, uint32_t colour,
                     const math::Quaternion& q) {
  AddCubeMarker(lines, centre, colour, q);
  const math::Matrix4 m = TurnMatrix(q);
  // Round the square so that consecutive corners share an edge.
  constexpr float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  V3 inner[4], outer[4];
  for (int32_t i = 0; i < 4; ++i) {
    // Both squares sit at a z equal to their half size, so the four joining lines run along rays
    // from the centre and the shape opens towards the turned +z.
    inner[i] = Turn({signs[i][0] * 0.05f, signs[i][1] * 0.05f, 0.05f}, m, centre);
    outer[i] = Turn({signs[i][0] * 0.075f, signs[i][1] * 0.075f, 0.075f}, m, centre);
  }
  for (int32_t i = 0; i < 4; ++i) AddLine(lines, inner[i], outer[i], colour);
  for (int32_t i = 0; i < 4; ++i) AddLine(lines, outer[i], outer[(i + 1) % 4], colour);
}

void AddCircle(std::vector<CLine>& lines, float radius, const V3& centre, uint32_t colour,
               const math::Quaternion& q) {
  V3 points[kCirclePoints];
  Ring(radius, TurnMatrix(q), centre, points);
  RingLines(lines, points, colour);
}

void AddCone(std::vector<CLine>& lines, const V3& base, float length, uint32_t colour,
             const math::Quaternion& q) {
  const math::Matrix4 m = TurnMatrix(q);
  V3 points[kCirclePoints];
  Ring(0.125f, m, base, points);
  RingLines(lines, points, colour);
  const V3 tip = Turn({0.0f, length, 0.0f}, m, base);
  for (const V3& p : points) AddLine(lines, p, tip, colour);
}

void AddAxisArrow(std::vector<CLine>& lines, const V3& position, uint32_t colour,
                  const math::Quaternion& q) {
  // The shaft's 0.75 and the cone's 0.25 add up to an arrow of length 1.
  const V3 tip = Turn({0.0f, 0.75f, 0.0f}, TurnMatrix(q), position);
  AddCone(lines, tip, 0.25f, colour, q);
  AddLine(lines, position, tip, colour);
}

math::Quaternion GetGizmoOrientation(const CEmitter& emitter, CInstance* instance,
                                     CParticleEffect& effect, float f) {
  math::Quaternion q = EvaluateRotateKeys(emitter.Keys().m_rotateKeys, f, emitter.m_moveType);
  const std::string& targetName = emitter.Details().m_targetName;
  // The name is looked up in the passed effect, but the target is taken from the effect the
  // instance shows. Without a shown effect the result is no rotation; if that effect yields no
  // such emitter, the rotation keys' result stands.
  if (emitter.m_postureType == 4 && effect.FindEmitter(targetName) >= 0) {
    CParticleEffect* shown = instance ? instance->GetParticleEffect() : nullptr;
    if (!shown) return {0.0f, 0.0f, 0.0f, 1.0f};
    if (const CEmitter* target = shown->GetEmitter(shown->FindEmitter(targetName))) {
      const V3 a = Place(emitter.GetPosition(f));
      const V3 b = Place(target->GetPosition(f));
      const V3 d = Vector3Normalize({b.x - a.x, b.y - a.y, b.z - a.z});
      // This is (0, 1, 0) × d, normalised, so x stays level; y is then d × x.
      const V3 x = Vector3Normalize({d.z, 0.0f, -d.x});
      const V3 y = {d.y * x.z - d.z * x.y, d.z * x.x - d.x * x.z, d.x * x.y - d.y * x.x};
      math::Matrix4 m;
      math::MatrixIdentity(m);
      // With the axes as columns, a row vector times m gives its components along x, y and d, so d
      // itself becomes (0, 0, 1). For a target along +x, d is (1, 0, 0), x is (0, 0, -1) and y is
      // (0, 1, 0).
      const V3* columns[3] = {&x, &y, &d};
      for (int c = 0; c < 3; ++c) {
        m.m[0][c] = columns[c]->x;
        m.m[1][c] = columns[c]->y;
        m.m[2][c] = columns[c]->z;
      }
      math::QuaternionFromMatrix(m, q);
    }
  }
  // The conjugate of a unit quaternion is the reverse turn. In the target case it carries +z back
  // onto d, so the camera marker opens towards its target.
  if (emitter.m_kind == 2) q = {-q.x, -q.y, -q.z, q.w};
  return q;
}

void AddEmitterPathLines(const CEmitter& emitter, CInstance* instance, CParticleEffect& effect,
                         std::vector<CLine>& lines, float t) {
  if (!emitter.m_showPath) return;
  const auto& keys = emitter.Keys().m_positionKeys;
  // Arrows are drawn along y, so these quarter turns lay them along x and z, while none keeps y.
  const math::Quaternion xTurn{0.0f, 0.0f, -kHalfRoot, kHalfRoot};
  const math::Quaternion zTurn{kHalfRoot, 0.0f, 0.0f, kHalfRoot};
  const math::Quaternion none{0.0f, 0.0f, 0.0f, 1.0f};
  // A NaN or huge frame has no whole part that equals a key's frame.
  const double whole = std::trunc(double(t));
  for (size_t i = 0; i < keys.size(); ++i) {
    const auto& key = keys[i];
    uint32_t colour = Colour(1, 1, 1);
    // Mark 0 wins over the Bezier tint, which falls on keys 0, 3, 6 and so on. Marks 1 to 3 tint
    // one of the axis arrows below instead.
    if (key.mark == 0)
      colour = Colour(0, 1, 1);
    else if (emitter.m_moveType == kMoveBezier && i % 3 == 0)
      colour = Colour(0, 0.8f, 0.8f);
    const V3 at = Place(key.value);
    Marker(lines, emitter.m_kind, at, colour,
           GetGizmoOrientation(emitter, instance, effect, float(key.frame)));
    if (i > 0) AddLine(lines, Place(keys[i - 1].value), at, Colour(1, 1, 1));
    if (whole == double(key.frame)) {
      const uint32_t marked = Colour(0, 1, 1);
      AddAxisArrow(lines, at, key.mark == 1 ? marked : Colour(1, 0.25f, 0.25f), xTurn);
      AddAxisArrow(lines, at, key.mark == 2 ? marked : Colour(0, 0.8f, 0), none);
      AddAxisArrow(lines, at, key.mark == 3 ? marked : Colour(0.4f, 0.4f, 1), zTurn);
    }
  }
  const V3 p = Place(emitter.GetPosition(t));
  const math::Quaternion o = GetGizmoOrientation(emitter, instance, effect, t);
  // A lone key has its marker from the loop already. The first and last keys are taken as the ends
  // of the range, which needs the keys in frame order; a NaN frame fails the test.
  if (keys.size() > 1 && float(keys.front().frame) <= t && t <= float(keys.back().frame))
    Marker(lines, emitter.m_kind, p, Colour(1, 1, 0), o);
  // AddCircle draws in the turned x/z plane, so type 1 combines two more turns with o to get three
  // rings at right angles; type 2 gets a single ring.
  if (emitter.m_spawnPosType == 1) {
    AddCircle(lines, emitter.m_spawnDistance, p, Colour(1, 0.25f, 0.25f),
              QuaternionMultiply(o, xTurn));
    AddCircle(lines, emitter.m_spawnDistance, p, Colour(0, 0.8f, 0), o);
    AddCircle(lines, emitter.m_spawnDistance, p, Colour(0.4f, 0.4f, 1),
              QuaternionMultiply(o, zTurn));
  } else if (emitter.m_spawnPosType == 2) {
    AddCircle(lines, emitter.m_spawnDistance, p, Colour(0.3f, 0.75f, 0.85f), o);
  }
}

// False means a particle without a valid emitter, a failed outline or a failed build. The first
// two return before m_lines is touched, so the earlier lines stay.
bool CParticleEffectView::BuildDebugLines(float t, CInstance* instance, IGraphEngine* engine) {
  CParticleEffect* effect = instance ? instance->GetParticleEffect() : nullptr;
  if (!effect) {
    DropLines();
    return true;
  }
  // Clearing keeps the vector's capacity for the lines of later calls.
  m_lineScratch.clear();
  const size_t emitters = effect->GetEmitterCount();
  for (size_t i = 0; i < emitters; ++i)
    if (const CEmitter* e = effect->GetEmitter(int32_t(i)))
      AddEmitterPathLines(*e, instance, *effect, m_lineScratch, t);
  // The particles of an emitter lie together: its lookup serves the run.
  int32_t looked = -1;
  // Null goes with the starting index -1, so a view whose index is -1 fails just as one with an
  // index past the end does.
  const CEmitter* e = nullptr;
  for (const auto& view : m_views) {
    const int32_t i = view->GetEmitterIndex();
    if (i != looked) {
      e = i < 0 || size_t(i) >= emitters ? nullptr : effect->GetEmitter(i);
      looked = i;
    }
    if (!e) return false;
    if (e->m_showGizmo && view->IsAlive() && view->GetSettings().kind == 0 &&
        !view->GetBillboard().DrawOutline(m_lineScratch))
      return false;
  }
  if (m_lineScratch.empty()) {
    DropLines();
    return true;
  }
  // Made on the first call that has lines and kept for later ones. White leaves the line colours
  // as they are, and with both depth flags off a CLineListView draws in its line pass.
  if (!m_lines) m_lines = GetObjectMakers().m_lineList();
  return m_lines->Build(m_lineScratch, {1.0f, 1.0f, 1.0f, 1.0f}, false, false, engine);
}

}  // namespace murlengine
