// Fills of the model, shadow-map and post-effect constant buffers.
#include "graphics/graph_engine/graph_engine_shader_constants.h"

#include <cmath>

namespace graphengine {

namespace {

// Fills arrays of floats with shader constants, four floats to a register, so r + 4n addresses
// register n. Inputs come from the render, draw and shader parameter objects or plain arguments,
// and nothing is kept between calls. The vertex fills for models and shadows chain the world, view
// and projection matrices and end with the bone palette when the vertex operation is set. A zero
// divisor makes its quotient 0 instead of infinity. A fill that returns false may leave its array
// partly written, so the result must be checked before upload.
constexpr float kPi = 3.14159265358979f;

// 1 / v, 0 for 0: a reciprocal never leaves infinity in a register.
float Reciprocal(float v) { return v != 0 ? 1.0f / v : 0.0f; }

void Put(float* reg, float x, float y, float z, float w) {
  reg[0] = x;
  reg[1] = y;
  reg[2] = z;
  reg[3] = w;
}

// Four registers, register c holding column c of m.
void PutMatrix(float* reg, const math::Matrix4& m) {
  // A row vector times m takes its component c from column c, so a shader gets each component with
  // one dot product.
  for (int c = 0; c < 4; ++c) Put(reg + 4 * c, m.m[0][c], m.m[1][c], m.m[2][c], m.m[3][c]);
}

math::Matrix4 Multiply(const math::Matrix4& a, const math::Matrix4& b) {
  math::Matrix4 out = a;
  math::MatrixMultiplyInPlace(out, b);
  return out;
}

math::Matrix4 OrIdentity(const math::Matrix4* m) {
  math::Matrix4 identity;
  return m ? *m : math::MatrixIdentity(identity);
}

math::Matrix4 WorldViewProjection(IRenderParam& render, IDrawParam& draw) {
  // Vectors are rows, so the product reads left to right: world, then view, then projection.
  return Multiply(Multiply(OrIdentity(draw.GetWorldMatrix()), OrIdentity(render.GetViewMatrix())),
                  OrIdentity(render.GetProjectionMatrix()));
}

void PutNormalised(float* reg, float x, float y, float z) {
  math::Vector3 v{x, y, z};
  math::Vector3NormalizeSelf(v);
  Put(reg, v.x, v.y, v.z, 0);
}

}  // namespace

bool FillBonePalette(IDrawParam& draw, float* palette) {
  IMatrixList* skeleton = draw.GetMatrixList();
  IMatrixIndexList* indices = draw.GetMatrixIndexList();
  if (!skeleton || !indices) return false;
  int32_t count = indices->GetCount();
  // The palette has room for 128 bones: a longer list would write past the buffer.
  if (count > kBonePaletteBones) return false;
  for (int32_t i = 0; i < count; ++i) {
    int32_t j = indices->GetIndex(i);
    if (j < 0 || j >= skeleton->GetCount()) return false;
    const math::Matrix4* m = skeleton->GetMatrix(j);
    if (!m) return false;
    math::Quaternion q;
    // A unit dual quaternion holds rotation and translation only, so any scale in the bone matrix
    // is not carried over.
    math::QuaternionFromMatrix(*m, q);
    float tx = m->m[3][0], ty = m->m[3][1], tz = m->m[3][2];
    float* reg = palette + 8 * i;
    Put(reg, q.x, q.y, q.z, q.w);
    // Dual part: half the product of the translation, as a pure quaternion, and q. With no
    // rotation, q = (0, 0, 0, 1), a translation of (2, 4, 6) gives (1, 2, 3, 0).
    Put(reg + 4, 0.5f * (tx * q.w + ty * q.z - tz * q.y), 0.5f * (ty * q.w + tz * q.x - tx * q.z),
        0.5f * (tz * q.w + tx * q.y - ty * q.x), -0.5f * (tx * q.x + ty * q.y + tz * q.z));
  }
  return true;
}

bool FillModelVertexConstants(IRenderParam& render, IDrawParam& draw, IShaderParam& shader,
                              ModelVertexConstants* out) {
  out->fill(0);
  float* r = out->data();
  auto value = [&render](int32_t k) { return render.GetLightParam(k); };
  const math::Matrix4 world = OrIdentity(draw.GetWorldMatrix());
  const math::Matrix4 worldView = Multiply(world, OrIdentity(render.GetViewMatrix()));
  const math::Matrix4 wvp = Multiply(worldView, OrIdentity(render.GetProjectionMatrix()));
  PutMatrix(r + 0, world);
  PutMatrix(r + 16, worldView);
  PutMatrix(r + 32, wvp);
  if (shader.GetShadowMode()) {
    IRenderShadowParam* light = render.GetShadowLight();
    if (!light) return false;
    PutMatrix(r + 48, Multiply(world, OrIdentity(light->GetLightMatrix())));
  } else {
    math::Matrix4 identity;
    PutMatrix(r + 48, math::MatrixIdentity(identity));
  }
  // An edge pass puts the edge colour where the multiply colour goes; alpha comes from the draw
  // either way.
  if (shader.GetEdge())
    Put(r + 64, render.GetEdgeRed(), render.GetEdgeGreen(), render.GetEdgeBlue(), draw.GetAlpha());
  else
    Put(r + 64, draw.GetMulRed(), draw.GetMulGreen(), draw.GetMulBlue(), draw.GetAlpha());
  Put(r + 68, draw.GetAddRed(), draw.GetAddGreen(), draw.GetAddBlue(), draw.GetAddAlpha());
  // The camera position whole: its z was once written from y, and our programs read all three.
  Put(r + 72, render.GetCameraX(), render.GetCameraY(), render.GetCameraZ(), 0);
  Put(r + 76, value(27), value(28), value(29), 0);
  Put(r + 80, value(30), value(31), value(32), 0);
  Put(r + 84, value(20), value(21), value(22), Reciprocal(value(23)));
  PutNormalised(r + 88, value(24), value(25), value(26));
  const float v20 = value(20), v21 = value(21), v22 = value(22);
  Put(r + 92, v20 * (3.0f * kPi * 0.0625f), -2 * v22, 1 + v22 * v22,
      v21 * 0.7853982f * (1 - v22) * (1 - v22));
  Put(r + 96, Reciprocal(v20 + v21), -(v20 + v21), 0, 0);
  Put(r + 100, draw.GetUVScrollU(), draw.GetUVScrollV(), 0, 0);
  // Clip space to Z-map texture coordinates, with the half-texel shift of the Z-map's size.
  const int32_t zw = render.GetZMapWidth(), zh = render.GetZMapHeight();
  const bool noSize = zw == 0 || zh == 0;
  math::Matrix4 bias;
  math::MatrixIdentity(bias);
  bias.m[0][0] = 0.5f;
  // Y is negated because clip space points up and texture rows run down: before the shift, y = 1
  // maps to 0 and y = -1 to 1.
  bias.m[1][1] = -0.5f;
  // A 1024-wide map shifts by 0.5 / 1024, about 0.00049. In the matrix's last row the offset is
  // scaled by w and so survives the perspective divide.
  bias.m[3][0] = noSize ? 0.5f : 0.5f + 0.5f / float(zw);
  bias.m[3][1] = noSize ? 0.5f : 0.5f + 0.5f / float(zh);
  PutMatrix(r + 104, Multiply(wvp, bias));
  Put(r + 120, render.GetShaderValue0(), render.GetFarPlane(), render.GetShaderValue1(), 0);
  // The palette starts at register 31; 128 bones of 8 floats end at 124 + 1024 = 1148, exactly the
  // array's length.
  if (shader.GetVertexOperation()) return FillBonePalette(draw, r + 124);
  return true;
}

void FillModelPixelConstants(IRenderParam& render, IDrawParam& draw, float alphaReference,
                             float specularScale, ModelPixelConstants* out) {
  out->fill(0);
  float* r = out->data();
  auto value = [&render](int32_t k) { return render.GetLightParam(k); };
  PutNormalised(r + 0, -value(8), -value(9), -value(10));
  Put(r + 4, value(11), value(12), value(13), 0);
  Put(r + 8, value(14), value(15), value(16), 0);
  Put(r + 12, value(17), value(18), value(19), 0);
  Put(r + 16, value(0), value(1), value(2), value(3));
  const float v7 = value(7);
  Put(r + 20, value(4) * value(3), value(6) * value(5), v7 * value(5),
      v7 != 0 ? value(6) / v7 : 0.0f);
  Put(r + 24, render.GetCameraX(), render.GetCameraY(), render.GetCameraZ(), render.GetFarPlane());
  Put(r + 28, draw.GetMaterialParam0(), draw.GetMaterialParam1(), draw.GetLappingParam0(),
      draw.GetLappingParam1());
  Put(r + 32, draw.GetParallaxScale(), draw.GetReliefScale(), draw.GetGrayscale(), alphaReference);
  Put(r + 36, render.GetShaderValue2(), 0, 0, 0);
  // The power is stored divided by the scale: 64 with a scale of 32 gives 2.
  Put(r + 40, draw.GetSpecularRed(), draw.GetSpecularGreen(), draw.GetSpecularBlue(),
      specularScale != 0 ? draw.GetSpecularPower() / specularScale : 0.0f);
  const float distance = render.GetSoftEdgeDistance();
  Put(r + 44, distance, Reciprocal(distance), 0, 0);
}

bool FillShadowVertexConstants(IRenderParam& render, IDrawParam& draw, IShaderParam& shader,
                               ShadowVertexConstants* out) {
  out->fill(0);
  PutMatrix(out->data(), WorldViewProjection(render, draw));
  if (shader.GetVertexOperation()) return FillBonePalette(draw, out->data() + 16);
  return true;
}

void FillShadowPixelConstants(float alphaReference, ShadowPixelConstants* out) {
  Put(out->data(), alphaReference, 0, 0, 0);
}

void FillPostVertexConstants(float width, float height, PostVertexConstants* out) {
  // Scale and offset from pixels to clip space: at width 800, x = 800 gives 800 * 0.0025 - 1 = 1,
  // and y = 0 gives 1 at the top.
  Put(out->data(), width != 0 ? 2 / width : 0.0f, height != 0 ? -2 / height : 0.0f, -1, 1);
}

bool FillBlurConstants(int32_t taps, bool horizontal, bool wFlag, int32_t width, int32_t height,
                       PostPixelConstants* out) {
  out->fill(0);
  // One register a tap: more taps than registers would write past the buffer.
  if (taps > kBlurMaxTaps) return false;
  // Texel size along the blur direction, turning offsets in texels into texture coordinates.
  const float s = Reciprocal(float(horizontal ? width : height));
  const int32_t m = taps / 2;
  // With wFlag each outer tap sits midway between two texels and weighs 2, as one linearly
  // filtered read there averages both. For 5 taps h = -3.5 and the offsets are -3.5, -1.5, 0, 1.5,
  // 3.5, spanning texels -4 to 4.
  const float h = 1.5f - float(taps);
  for (int32_t k = 0; k < taps; ++k) {
    float offset, weight;
    if (!wFlag) {
      offset = float(k - m);
      weight = 0;
    } else if (k < m) {
      offset = h + 2.0f * float(k);
      weight = 2;
    } else if (k == m) {
      offset = 0;
      weight = 1;
    } else {
      offset = h + 2.0f * float(k) - 1;
      weight = 2;
    }
    float* reg = out->data() + 4 * k;
    Put(reg, horizontal ? offset * s : 0, horizontal ? 0 : offset * s, weight, 0);
  }
  return true;
}

void FillDepthOfFieldConstants(float p1, float p2, float p3, float p4, float width, float,
                               PostPixelConstants* out) {
  out->fill(0);
  const float focus = p2 * p3;
  Put(out->data(), p1, p2, focus != 0 ? p4 * p4 / focus * (width * 27.777777f) : 0.0f, 0);
}

void FillSSAOConstants(int32_t p1, int32_t p2, const float (&p)[9], PostPixelConstants* out) {
  out->fill(0);
  // p[0] is the third value (the field of view in degrees), p[8] the eleventh.
  const float t = std::tan(p[0] / 2 * kPi / 180);
  float* r = out->data();
  Put(r + 0, p[3], p[8] != p[7] ? 1 / (p[8] - p[7]) : 0.0f, p[8], 0);
  Put(r + 4, p[1], p[2], 0, 0);
  const float aspect = p1 != 0 ? float(p2) / float(p1) : 0.0f;
  const float inverse = t * float(p2) != 0 ? float(p1) / (t * float(p2)) : 0.0f;
  Put(r + 8, t, t * aspect, Reciprocal(t), inverse);
  for (int i = 0; i < 24; ++i) {
    // The factor is 1/24, so radius and angle advance evenly and stop one step short of p[6] and
    // of p[4] turns. With p[4] = 1, p[5] = 0 and p[6] = 24, i = 6 gives radius 6 at 90 degrees:
    // about (6, 0).
    const float radius = p[5] + float(i) * (p[6] - p[5]) * 0.041666668f;
    const float angle = 2 * kPi * p[4] * float(i) * 0.041666668f;
    Put(r + 12 + 4 * i, std::sin(angle) * radius, std::cos(angle) * radius, 0, 0);
  }
}

void FillBicubicConstants(int32_t sourceWidth, int32_t sourceHeight, PostPixelConstants* out) {
  out->fill(0);
  float* r = out->data();
  Put(r, float(sourceWidth), float(sourceHeight), 0, 0);
  const float sx = Reciprocal(float(sourceWidth)), sy = Reciprocal(float(sourceHeight));
  // A 4 x 4 grid of texel offsets from -1 to 2 on each axis, in registers 2 to 17; register 1
  // stays zero. Row 2, column 0 lands in register 10 as (-sx, sy).
  for (int row = 0; row < 4; ++row)
    for (int c = 0; c < 4; ++c)
      Put(r + 4 * (2 + 4 * row + c), float(c - 1) * sx, float(row - 1) * sy, 0, 0);
}

}  // namespace graphengine
