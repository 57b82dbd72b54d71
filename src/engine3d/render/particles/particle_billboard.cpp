// Billboard particles and their drawer.
#include "engine3d/render/particles/particle_billboard.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine3d/core/error_queue.h"
#include "engine3d/core/game_texture.h"
#include "engine3d/core/game_texture_manager.h"
#include "engine3d/core/math3d.h"
#include "engine3d/model/collision/primitives.h"
#include "engine3d/render/particles/particle_effect.h"
#include "engine3d/render/renderer.h"
#include "graphics/draw_param_block.h"
#include "iface/graph_engine.h"
#include "platform/codepage.h"
#include "platform/text_util.h"

namespace murlengine {

namespace {

// The extensions a texture frame is looked for under, in this order.
constexpr const char* kTextureExtensions[] = {".bmp", ".tga", ".png"};
constexpr int32_t kLockable = 1;
constexpr int32_t kNoCulling = 0;
constexpr int32_t kCullBackFaces = 2;
constexpr uint32_t kWhite = 0xFFFFFFu;

// Texture coordinates of corners 0 to 3, and the corner of each of the six vertices.
constexpr float kCornerUV[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
constexpr int kVertexCorner[CParticleBillboard::kVertexCount] = {0, 1, 2, 1, 3, 2};

// Depths in order, a NaN as the lowest so that the sort stays a strict order.
float OrderDepth(float depth) { return std::isnan(depth) ? -INFINITY : depth; }

struct SinCos {
  float c, s;
};
// The cosine and sine as the axis rotation matrices take them.
SinCos Turn(float degrees) {
  const float radians = math::DegreesToRadians(degrees);
  return {std::cos(radians), std::sin(radians)};
}

// -1 when a comes first, 1 when b does, 0 when neither.
template <class T>
int Order(T a, T b) {
  return a < b ? -1 : b < a ? 1 : 0;
}

// The packed colour of the vertices: the colour's red, green and blue with the alpha, or, for a
// texture without alpha, premultiplied by it.
uint32_t QuadColour(const CFrameMulColor& c, float alpha, bool textureAlpha) {
  const uint32_t rgb = ColorToARGB(c.r, c.g, c.b, c.a) & kWhite;
  const float scaled = alpha * 255.0f;
  const uint32_t a = scaled >= 255.0f ? 255u : scaled > 0.0f ? uint32_t(scaled) : 0u;
  if (textureAlpha) return a << 24 | rgb;
  if (a == 255) return 0xFF000000u | rgb;
  if (rgb == kWhite) return a << 24 | a << 16 | a << 8 | a;
  const uint32_t r = ((rgb >> 16 & 0xFF) * a) >> 8;
  const uint32_t g = ((rgb >> 8 & 0xFF) * a) >> 8;
  const uint32_t b = ((rgb & 0xFF) * a) >> 8;
  return a << 24 | r << 16 | g << 8 | b;
}

}  // namespace

/* ===== textures ===== */

CParticleBillboard::~CParticleBillboard() { Clear(); }

void CParticleBillboard::Clear() {
  for (ITexture* texture : m_deviceTextures)
    if (texture) texture->Release();
  m_deviceTextures.clear();
  for (CGameTexture* texture : m_gameTextures)
    if (texture) texture->Release();
  m_gameTextures.clear();
  m_currentFrame = -1;
}

bool CParticleBillboard::Setup(CParticleEffect& effect, int32_t emitterIndex) {
  Clear();
  const CEmitter* emitter = effect.GetEmitter(emitterIndex);
  if (!emitter) return false;
  m_textureAnimeFrames = emitter->m_textureAnimeFrames;
  m_blendType = emitter->m_blendType;
  const std::string folder = PathAddSeparator(effect.GetName());
  for (int32_t n = 0; n < kEmitterTextureFrames; ++n) {
    const std::string entry = emitter->GetTextureName(n);
    if (entry.empty()) continue;
    bool loaded = false;
    for (const char* extension : kTextureExtensions)
      if (LoadTexture(folder + entry + extension)) {
        loaded = true;
        break;
      }
    if (!loaded)
      ReportError(
          platform::Sys("パーティクルビルボードテクスチャ\n【 %s/%s 】\nの読み込みに失敗しました"),
          effect.GetName().c_str(), entry.c_str());
  }
  return true;
}

bool CParticleBillboard::LoadTexture(const std::string& path) {
  if (!m_textureManager) return false;
  CGameTexture* texture = m_textureManager->GetTexture(path, "", SizeWarning::kOn);
  if (!texture) return false;
  m_gameTextures.push_back(texture);
  return true;
}

bool CParticleBillboard::CreateDeviceObjects(IGraphEngine* engine) {
  if (m_deviceTextures.size() == m_gameTextures.size()) return true;
  for (ITexture* texture : m_deviceTextures)
    if (texture) texture->Release();
  m_deviceTextures.clear();
  for (CGameTexture* frame : m_gameTextures) {
    ISurface* surface = frame ? frame->GetSurface() : nullptr;
    if (!surface || !engine) return false;
    ITexture* texture = engine->GetCachedTexture(surface, true);
    if (!texture)
      return ReportError(
          platform::Sys("テクスチャの生成に失敗しました\nピクセル尺寸 = (%d x %d)\n"
                        "ビデオカードメモリが足りないか、ビデオカードがこの尺寸のテクスチャに\n"
                        "対応していない可能性があります"),
          surface->GetWidth(), surface->GetHeight());
    m_deviceTextures.push_back(texture);
  }
  return true;
}

/* ===== the quad of a frame ===== */

int32_t CParticleBillboard::FrameForAge(float age) const {
  const size_t count = m_gameTextures.size();
  if (count == 0 || m_textureAnimeFrames == 0.0f) return -1;
  // In double and checked before it becomes an index: a negative rate or a huge or undefined
  // quotient must not reach the conversion.
  const double quotient = double(std::max(age, 0.0f)) / double(m_textureAnimeFrames);
  if (!std::isfinite(quotient) || quotient < 0.0) return -1;
  return int32_t(std::fmod(std::floor(quotient), double(count)));
}

bool CParticleBillboard::CurrentHasAlpha() const {
  CGameTexture* texture = m_gameTextures[size_t(m_currentFrame)];
  ISurface* surface = texture ? texture->GetSurface() : nullptr;
  return surface && surface->HasAlpha();
}

void CParticleBillboard::AddQuads(const ParticleQuad& quad, CParticleBillboardDrawer& drawer) {
  m_addColor[0] = quad.addColour.r;
  m_addColor[1] = quad.addColour.g;
  m_addColor[2] = quad.addColour.b;
  m_addColor[3] = quad.addColour.a;
  m_softEdge = quad.softEdge;
  m_depth = quad.depth;
  m_currentFrame = FrameForAge(quad.frame);
  if (m_currentFrame < 0 || size_t(m_currentFrame) >= m_gameTextures.size()) {
    m_textureCRC = 0;
    return;
  }
  const CGameTexture* texture = m_gameTextures[size_t(m_currentFrame)];
  m_textureCRC = texture ? texture->GetNameCRC() : 0;
  drawer.Add(this);
  WriteQuad(quad, QuadColour(quad.colour, quad.alpha, CurrentHasAlpha()));
}

void CParticleBillboard::WriteQuad(const ParticleQuad& q, uint32_t colour) {
  const float w = q.halfWidth, h = q.halfHeight;
  const float left = -w * q.pivotX - w, right = -w * q.pivotX + w;
  const float top = -h * q.pivotY + h, bottom = -h * q.pivotY - h;
  const float local[4][2] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
  // Rows 0 and 1 of RotZ × RotX × RotY (the corners lie in z = 0), written out: the same
  // products as the matrices give, without building and multiplying three of them a particle.
  const SinCos z = Turn(q.angleZ), x = Turn(q.angleX), y = Turn(q.angleY);
  const float zx[2][3] = {{z.c, z.s * x.c, z.s * x.s}, {-z.s, z.c * x.c, z.c * x.s}};
  math::Vector3 row[2];
  for (int r = 0; r < 2; ++r)
    row[r] = {zx[r][0] * y.c + zx[r][2] * y.s, zx[r][1], -zx[r][0] * y.s + zx[r][2] * y.c};
  math::Vector3 corners[4];
  for (int k = 0; k < 4; ++k) {
    const float lx = local[k][0], ly = local[k][1];
    const math::Vector3 c = {lx * row[0].x + ly * row[1].x, lx * row[0].y + ly * row[1].y,
                             lx * row[0].z + ly * row[1].z};
    math::Vector3 offset;
    if (q.cameraFacing) {
      offset = {c.x * q.horizontal.x + c.y * q.vertical.x,
                c.x * q.horizontal.y + c.y * q.vertical.y,
                c.x * q.horizontal.z + c.y * q.vertical.z};
    } else {
      math::Vector3TransformCoord(offset, c, q.world);
    }
    corners[k] = {q.position.x + offset.x, q.position.y + offset.y, q.position.z + offset.z};
  }
  // Every field is written (a cleared record first would cost more than the quad itself).
  ModelVertex corner[4];
  for (int k = 0; k < 4; ++k) {
    ModelVertex& v = corner[k];
    v.position[0] = corners[k].x;
    v.position[1] = corners[k].y;
    v.position[2] = corners[k].z;
    v.normal[0] = q.normal.x;
    v.normal[1] = q.normal.y;
    v.normal[2] = q.normal.z;
    v.tangent[0] = v.tangent[1] = v.tangent[2] = 0.0f;
    v.colour0 = colour;
    v.colour1 = 0xFFFFFFFFu;
    v.uv1[0] = kCornerUV[k][0];
    v.uv1[1] = kCornerUV[k][1];
    v.uv2[0] = v.uv2[1] = v.uv3[0] = v.uv3[1] = 0.0f;
    std::memset(v.bones, 0xFF, sizeof v.bones);
    v.weights[0] = v.weights[1] = v.weights[2] = v.weights[3] = 0.0f;
  }
  for (int i = 0; i < kVertexCount; ++i)
    std::memcpy(&m_vertices[size_t(i)], &corner[kVertexCorner[i]], sizeof(ModelVertex));
}

bool CParticleBillboard::DrawOutline(std::vector<CLine>& lines) const {
  // Corners 0, 1, 2 are vertices 0, 1, 2; corner 3 is vertex 4.
  auto corner = [this](int vertex) {
    const ModelVertex& v = m_vertices[size_t(vertex)];
    return CPoint{v.position[0], v.position[1], v.position[2], 0xFFFFFFFFu};
  };
  const CPoint c0 = corner(0), c1 = corner(1), c2 = corner(2), c3 = corner(4);
  lines.emplace_back(c0, c1);
  lines.emplace_back(c0, c2);
  lines.emplace_back(c1, c3);
  lines.emplace_back(c2, c3);
  return true;
}

/* ===== order and batches ===== */

int CParticleBillboard::CompareForDraw(const CParticleBillboard& other) const {
  if (int o = Order(OrderDepth(other.m_depth), OrderDepth(m_depth))) return o;
  if (int o = Order(m_textureCRC, other.m_textureCRC)) return o;
  if (int o = Order(m_blendType, other.m_blendType)) return o;
  for (int i = 0; i < 4; ++i)
    if (int o = Order(m_addColor[i], other.m_addColor[i])) return o;
  return 0;
}

bool CParticleBillboard::DrawsBefore(const CParticleBillboard& other) const {
  return CompareForDraw(other) < 0;
}

bool CParticleBillboard::SameBatch(const CParticleBillboard& other) const {
  return m_textureCRC == other.m_textureCRC && m_blendType == other.m_blendType &&
         std::equal(std::begin(m_addColor), std::end(m_addColor), std::begin(other.m_addColor));
}

bool CParticleBillboard::DrawBatch(CRenderer* renderer, IGraphEngine* engine, IVertexBuffer* buffer,
                                   int32_t firstVertex, int32_t triangles) {
  if (m_currentFrame < 0 || size_t(m_currentFrame) >= m_deviceTextures.size()) return true;
  ITexture* texture = m_deviceTextures[size_t(m_currentFrame)];
  if (!texture) return true;
  if (!renderer || !engine || !buffer) return false;
  CDrawParam draw;
  draw.m_lighting = false;
  draw.m_textures[CDrawParam::kDiffuse] = texture;
  draw.m_clamp[CDrawParam::kDiffuse] = true;
  std::copy(std::begin(m_addColor), std::end(m_addColor), draw.m_addColor);
  draw.m_softEdge = m_softEdge;
  int32_t mode;
  switch (m_blendType) {
    case 0:
      mode = texture->HasAlpha() ? 1 : 0;
      break;
    case 1:  // add
      mode = 3;
      break;
    case 2:  // multiply
      mode = 5;
      break;
    case 3:  // screen
      mode = 4;
      break;
    default:
      return false;
  }
  engine->SetBlendMode(mode);
  if (!renderer->GetShader() || !renderer->BeginDraw(&draw)) return false;
  return buffer->DrawTriangleList(firstVertex, triangles);
}

/* ===== the drawer ===== */

CParticleBillboardDrawer::~CParticleBillboardDrawer() { ReleaseBuffer(); }

void CParticleBillboardDrawer::ReleaseBuffer() {
  if (m_vertexBuffer) m_vertexBuffer->Release();
  m_vertexBuffer = nullptr;
}

void CParticleBillboardDrawer::Add(CParticleBillboard* billboard) {
  billboard->m_order = uint32_t(m_billboards.size());
  m_billboards.push_back(billboard);
}

void CParticleBillboardDrawer::Sort() {
  // The registration order breaks ties, which makes the unstable sort stable without the
  // temporary buffer std::stable_sort would allocate every frame. Particles of one emitter share
  // their depth and look, so a list already in order is common and costs one pass.
  auto less = [](const CParticleBillboard* a, const CParticleBillboard* b) {
    const int o = a->CompareForDraw(*b);
    return o != 0 ? o < 0 : a->m_order < b->m_order;
  };
  if (!std::is_sorted(m_billboards.begin(), m_billboards.end(), less))
    std::sort(m_billboards.begin(), m_billboards.end(), less);
}

bool CParticleBillboardDrawer::BufferHoldsAll() const {
  return m_vertexBuffer && uint64_t(m_vertexBuffer->GetVertexCount()) >=
                               uint64_t(m_billboards.size()) * CParticleBillboard::kVertexCount;
}

bool CParticleBillboardDrawer::CreateBuffers(IGraphEngine* engine) {
  const uint64_t needed = uint64_t(m_billboards.size()) * CParticleBillboard::kVertexCount;
  if (!m_vertexBuffer && engine) m_vertexBuffer = engine->CreateVertexBuffer();
  if (!m_vertexBuffer) return false;
  if (BufferHoldsAll()) return true;
  if (needed > uint64_t(INT32_MAX)) return false;
  return m_vertexBuffer->CreateDynamic(int32_t(needed), kModelVertexCodes, kModelVertexCodeCount,
                                       kLockable);
}

bool CParticleBillboardDrawer::Fill() {
  if (m_billboards.empty() || !m_vertexBuffer) return true;
  // A buffer that could not grow is not written past its end.
  if (!BufferHoldsAll()) return false;
  auto* out = static_cast<uint8_t*>(m_vertexBuffer->Lock());
  if (!out) return false;
  constexpr size_t kQuadBytes = sizeof(ModelVertex) * CParticleBillboard::kVertexCount;
  for (const CParticleBillboard* billboard : m_billboards) {
    std::memcpy(out, billboard->m_vertices.data(), kQuadBytes);
    out += kQuadBytes;
  }
  return m_vertexBuffer->Unlock();
}

bool CParticleBillboardDrawer::Draw(CRenderer* renderer, IGraphEngine* engine) {
  if (m_billboards.empty() || !m_vertexBuffer || !m_vertexBuffer->IsCreated() ||
      !m_vertexBuffer->IsFilled() || !BufferHoldsAll())
    return true;
  if (!engine) return false;
  engine->SetDepthTest(true);
  engine->SetDepthWrite(false);
  engine->SetRasterizerState(kNoCulling);
  bool drawn = m_vertexBuffer->Bind();
  const size_t count = m_billboards.size();
  for (size_t i = 0; drawn && i < count;) {
    CParticleBillboard* first = m_billboards[i];
    size_t end = i + 1;
    while (end < count && m_billboards[end]->SameBatch(*first)) ++end;
    drawn = first->DrawBatch(renderer, engine, m_vertexBuffer,
                             int32_t(i) * CParticleBillboard::kVertexCount, int32_t(end - i) * 2);
    i = end;
  }
  // Back-face culling comes back after a failed draw too, so that no later drawable inherits
  // the particles' state.
  engine->SetRasterizerState(kCullBackFaces);
  return drawn;
}

}  // namespace murlengine
