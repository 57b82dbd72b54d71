// The spinning, scaling picture and the card flip.
#include "sprite/transition_rotate.h"

#include <cmath>
#include <iterator>

namespace viewtrans {

/* ===== CDXTransitionRotateZ ===== */

bool CDXTransitionRotateZ::Create(IGraphEngine* engine, int32_t width, int32_t height) {
  Destroy();
  m_width = width, m_height = height;
  return m_quad.Create(engine, 4) && m_rotated.Create(engine, 4);
}

bool CDXTransitionRotateZ::Destroy() {
  m_quad.Release();
  m_rotated.Release();
  m_width = m_height = 0;
  return true;
}

bool CDXTransitionRotateZ::Draw(IGraphEngine* engine, IRenderTexture* scene,
                                IRenderTexture* snapshot, float progress) {
  if (!engine) return false;
  const float shift = HalfPixelShift(engine);
  // Both variants make one full turn, so the turning scene is upright whenever it has its full
  // size: at progress 0 when shrinking, at progress 1 when growing.
  const float scale = m_shrinkOld ? 1.0f - progress : progress;
  float angle = progress * 360.0f;
  if (m_counterClockwise) angle = -angle;
  const float radians = math::DegreesToRadians(angle);
  const float cosine = std::cos(radians), sine = std::sin(radians);
  const int32_t hw = m_width / 2, hh = m_height / 2;
  // Corners relative to the view's centre in strip order: top left, top right, bottom left, bottom
  // right.
  const float corners[4][4] = {{float(-hw), float(-hh), 0, 0},
                               {float(hw), float(-hh), 1, 0},
                               {float(-hw), float(hh), 0, 1},
                               {float(hw), float(hh), 1, 1}};
  TransformedVertex rotated[4];
  for (int i = 0; i < 4; ++i) {
    const float x = corners[i][0], y = corners[i][1];
    // Rotates and scales about the origin, then moves to the view's centre. In a 640 by 480 view,
    // growing clockwise at progress 0.25, the corner (-320, -240) turns 90 degrees to (240, -320),
    // shrinks to (60, -80) and lands at (380, 160).
    rotated[i] = {(x * cosine - y * sine) * scale + float(hw) - shift,
                  (x * sine + y * cosine) * scale + float(hh) - shift,
                  0.5f,
                  1.0f,
                  kWhite,
                  corners[i][2],
                  corners[i][3]};
  }
  if (!WriteFullScreenQuad(m_quad, shift, m_width, m_height)) return false;
  if (!WriteVertices(m_rotated.Get(), m_rotated.VertexCount(), rotated, 4,
                     sizeof(TransformedVertex)))
    return false;
  // The scene that stands still fills the view and is drawn first, so the turning one covers it.
  IRenderTexture* background = m_shrinkOld ? scene : snapshot;
  IRenderTexture* turning = m_shrinkOld ? snapshot : scene;
  return DrawTexturedStrip(engine, background, 0, false, m_quad.Get()) &&
         DrawTexturedStrip(engine, turning, 1, false, m_rotated.Get());
}

/* ===== CDXTransitionRotate ===== */

bool CDXTransitionRotate::Create(IGraphEngine* engine, int32_t width, int32_t height) {
  Destroy();
  m_width = width, m_height = height;
  m_projection = PerspectiveProjection(kNear, kFar);
  return m_model.Create(engine, 4, kModelCodes, int32_t(std::size(kModelCodes)), 1);
}

bool CDXTransitionRotate::Destroy() {
  m_model.Release();
  m_width = m_height = 0;
  return true;
}

float CDXTransitionRotate::AngleAt(float progress) const {
  const float p = m_reverse ? 1.0f - progress : progress;
  return p < 0.5f ? p * 180.0f : (1.0f - p) * -180.0f;
}

bool CDXTransitionRotate::Draw(IGraphEngine* engine, IRenderTexture* scene,
                               IRenderTexture* snapshot, float progress) {
  if (!engine) return false;
  math::Matrix4 turn;
  if (m_aboutX)
    math::MatrixRotationX(turn, AngleAt(progress));
  else
    math::MatrixRotationY(turn, AngleAt(progress));
  math::Matrix4 inverse;
  if (!math::MatrixInverse(m_projection, inverse)) return false;
  // The card sits halfway between the planes; h is that depth after projection.
  const float depth = (kNear + kFar) / 2.0f;
  // The z and w that a point on the view axis at this depth, 55 here, gets from the projection,
  // written out because only those two are needed.
  const float zw[2] = {m_projection.m[2][2] * depth + m_projection.m[3][2],
                       m_projection.m[2][3] * depth + m_projection.m[3][3]};
  const float h = zw[1] != 0.0f && zw[1] != 1.0f ? zw[0] / zw[1] : zw[0];
  const float w = float(m_width), hgt = float(m_height);
  const float screen[4][2] = {{0, 0}, {w, 0}, {0, hgt}, {w, hgt}};
  static constexpr float kUV[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  ModelVertex vertices[4];
  for (int i = 0; i < 4; ++i) {
    // Maps pixels to clip space: x from 0 to w becomes -1 to 1, and y is flipped because pixels
    // count downward. Sending this back through the inverse projection at depth h finds the
    // rectangle that exactly fills the view when the card is not turned.
    const float clip[4] = {screen[i][0] / (w * 0.5f) - 1.0f, 1.0f - screen[i][1] / (hgt * 0.5f), h,
                           1.0f};
    float view[4];
    Transform4(clip, inverse, view);
    if (view[3] != 0.0f && view[3] != 1.0f) view[0] /= view[3], view[1] /= view[3];
    // The card is turned at z = 0, about its own centre, and only then pushed back to its depth.
    // Turning it at that depth would swing it around the viewer.
    const math::Vector3 flat{view[0], view[1], 0.0f};
    math::Vector3 turned;
    math::Vector3TransformCoord(turned, flat, turn);
    m_corners[i] = {turned.x, turned.y, turned.z + depth};
    vertices[i] =
        MakeModelVertex(m_corners[i].x, m_corners[i].y, m_corners[i].z, kUV[i][0], kUV[i][1]);
  }
  if (!WriteVertices(m_model.Get(), m_model.VertexCount(), vertices, 4, sizeof(ModelVertex)))
    return false;
  // Once turned, the card no longer covers the whole view, so whatever it leaves open must be
  // cleared first.
  if (!engine->ClearAll(0x00000000, 1.0f)) return false;
  const ModelView camera{kNear, kFar, &m_projection, m_width, m_height};
  // The scenes swap on progress itself, not on the reversed value in AngleAt. Both directions are
  // edge-on at 0.5, so the same test serves both.
  return DrawModel(engine, progress < 0.5f ? snapshot : scene, camera, m_model.Get(),
                   ModelPrimitive::kStrip);
}

}  // namespace viewtrans
