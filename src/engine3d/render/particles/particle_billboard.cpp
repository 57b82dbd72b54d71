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
// How many billboards ahead the passes over the list ask for: each lives in its own particle.
constexpr size_t kPrefetchAhead = 8;

// Texture coordinates of corners 0 to 3, and the corner of each of the six vertices.
constexpr float kCornerUV[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
constexpr int kVertexCorner[CParticleBillboard::kVertexCount] = {0, 1, 2, 1, 3, 2};

// Depths in order, a NaN as the lowest so that the sort stays a strict order.
float OrderDepth(float depth) { return std::isnan(depth) ? -INFINITY : depth; }
// Colour additions in order, a NaN as the highest for the same reason.
float OrderAdd(float add) { return std::isnan(add) ? INFINITY : add; }

struct SinCos {
  float c, s;
};
// The cosine and sine as the axis rotation matrices take them; no turn, the common case for two
// of the three axes, without calling them.
SinCos Turn(float degrees) {
  if (degrees == 0.0f && !std::signbit(degrees)) return {1.0f, 0.0f};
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
  for (size_t i = 0; i < m_textureCount; ++i)
    if (m_gameTextures[i]) m_gameTextures[i]->Release();
  m_gameTextures.fill(nullptr);
  m_textureCount = 0;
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
  if (!m_textureManager || m_textureCount == m_gameTextures.size()) return false;
  CGameTexture* texture = m_textureManager->GetTexture(path, "", SizeWarning::kOn);
  if (!texture) return false;
  m_gameTextures[m_textureCount++] = texture;
  return true;
}

bool CParticleBillboard::CreateDeviceObjects(IGraphEngine* engine) {
  if (m_deviceTextures.size() == m_textureCount) return true;
  for (ITexture* texture : m_deviceTextures)
    if (texture) texture->Release();
  m_deviceTextures.clear();
  for (size_t i = 0; i < m_textureCount; ++i) {
    CGameTexture* frame = m_gameTextures[i];
    const RefPtr<ISurface> surface = frame ? frame->GetSurface() : nullptr;
    if (!surface || !engine) return false;
    ITexture* texture = engine->GetCachedTexture(surface.get(), true);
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
  const size_t count = m_textureCount;
  if (count == 0 || m_textureAnimeFrames == 0.0f) return -1;
  // In double and checked before it becomes an index: a negative rate or a huge or undefined
  // quotient must not reach the conversion.
  const double quotient = double(std::max(age, 0.0f)) / double(m_textureAnimeFrames);
  if (!std::isfinite(quotient) || quotient < 0.0) return -1;
  if (count == 1) return 0;  // what the remainder below gives for one frame
  return int32_t(std::fmod(std::floor(quotient), double(count)));
}

void CParticleBillboard::AddQuads(const ParticleQuad& quad, CParticleBillboardDrawer& drawer) {
  m_addColor[0] = quad.addColour.r;
  m_addColor[1] = quad.addColour.g;
  m_addColor[2] = quad.addColour.b;
  m_addColor[3] = quad.addColour.a;
  m_softEdge = quad.softEdge;
  m_depth = quad.depth;
  m_currentFrame = FrameForAge(quad.frame);
  if (m_currentFrame < 0 || size_t(m_currentFrame) >= m_textureCount) {
    m_textureCRC = 0;
    return;
  }
  bool alpha = false;
  drawer.TextureInfo(m_gameTextures[size_t(m_currentFrame)], m_textureCRC, alpha);
  drawer.Add(this);
  KeepQuad(quad, QuadColour(quad.colour, quad.alpha, alpha));
}

void CParticleBillboard::KeepQuad(const ParticleQuad& q, uint32_t colour) {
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
    m_corners[k] = {q.position.x + offset.x, q.position.y + offset.y, q.position.z + offset.z};
  }
  m_normal = q.normal;
  m_colour = colour;
  m_quadKept = true;
}

void CParticleBillboard::WriteVertices(uint8_t* out) const {
  // Every field is written (a cleared record first would cost more than the quad itself).
  ModelVertex corner[4];
  for (int k = 0; k < 4; ++k) {
    ModelVertex& v = corner[k];
    v.position[0] = m_corners[k].x;
    v.position[1] = m_corners[k].y;
    v.position[2] = m_corners[k].z;
    v.normal[0] = m_normal.x;
    v.normal[1] = m_normal.y;
    v.normal[2] = m_normal.z;
    v.tangent[0] = v.tangent[1] = v.tangent[2] = 0.0f;
    v.colour0 = m_colour;
    v.colour1 = 0xFFFFFFFFu;
    v.uv1[0] = kCornerUV[k][0];
    v.uv1[1] = kCornerUV[k][1];
    v.uv2[0] = v.uv2[1] = v.uv3[0] = v.uv3[1] = 0.0f;
    std::memset(v.bones, 0xFF, sizeof v.bones);
    v.weights[0] = v.weights[1] = v.weights[2] = v.weights[3] = 0.0f;
  }
  for (int i = 0; i < kVertexCount; ++i, out += sizeof(ModelVertex))
    std::memcpy(out, &corner[kVertexCorner[i]], sizeof(ModelVertex));
}

const std::array<ModelVertex, CParticleBillboard::kVertexCount>& CParticleBillboard::GetVertices()
    const {
  if (!m_vertices) m_vertices = std::make_unique<std::array<ModelVertex, kVertexCount>>();
  if (m_quadKept) WriteVertices(reinterpret_cast<uint8_t*>(m_vertices->data()));
  return *m_vertices;
}

bool CParticleBillboard::DrawOutline(std::vector<CLine>& lines) const {
  auto corner = [this](int k) {
    return CPoint{m_corners[k].x, m_corners[k].y, m_corners[k].z, 0xFFFFFFFFu};
  };
  const CPoint c0 = corner(0), c1 = corner(1), c2 = corner(2), c3 = corner(3);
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
    if (int o = Order(OrderAdd(m_addColor[i]), OrderAdd(other.m_addColor[i]))) return o;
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

void CParticleBillboardDrawer::Clear() {
  m_billboards.clear();
  m_lastTexture = nullptr;
}

void CParticleBillboardDrawer::Add(CParticleBillboard* billboard) {
  billboard->m_order = uint32_t(m_billboards.size());
  m_billboards.push_back(billboard);
}

void CParticleBillboardDrawer::TextureInfo(CGameTexture* texture, uint32_t& crc, bool& alpha) {
  if (!texture) {
    crc = 0;
    alpha = false;
    return;
  }
  if (texture != m_lastTexture) {
    const RefPtr<ISurface> surface = texture->GetSurface();
    m_lastTexture = texture;
    m_lastCRC = texture->GetNameCRC();
    m_lastAlpha = surface && surface->HasAlpha();
  }
  crc = m_lastCRC;
  alpha = m_lastAlpha;
}

bool CParticleBillboardDrawer::Less(const SortKey& a, const SortKey& b) {
  if (a.depth != b.depth) return a.depth > b.depth;
  if (a.crc != b.crc) return a.crc < b.crc;
  if (a.blend != b.blend) return a.blend < b.blend;
  for (int i = 0; i < 4; ++i)
    if (a.add[i] != b.add[i]) return a.add[i] < b.add[i];
  return a.order < b.order;
}

/* The order is CompareForDraw with the registration order breaking ties: a strict total order,
   so every correct sort gives the same list, the stable one, with no allocation beyond the
   working lists kept from frame to frame. The billboards arrive as runs already in order (the
   particles of one emitter share depth and look), so the runs are found in one pass and merged,
   which costs nothing for a list in order and little for a few emitters at different depths. */
void CParticleBillboardDrawer::Sort() {
  const size_t count = m_billboards.size();
  if (count < 2) return;
  if (m_keys.size() < count) {
    m_keys.resize(count);
    m_permutation.resize(count);
    m_scratch.resize(count);
  }
  for (size_t i = 0; i < count; ++i) {
    if (i + kPrefetchAhead < count) __builtin_prefetch(m_billboards[i + kPrefetchAhead]);
    CParticleBillboard& b = *m_billboards[i];
    SortKey& key = m_keys[i];
    key.depth = OrderDepth(b.m_depth);
    key.crc = b.m_textureCRC;
    key.blend = b.m_blendType;
    for (int c = 0; c < 4; ++c) key.add[c] = OrderAdd(b.m_addColor[c]);
    key.order = b.m_order;
    key.billboard = &b;
  }
  m_runs.clear();
  m_runs.push_back(0);
  for (size_t i = 1; i < count; ++i)
    if (Less(m_keys[i], m_keys[i - 1])) m_runs.push_back(uint32_t(i));
  if (m_runs.size() == 1) return;
  for (size_t i = 0; i < count; ++i) m_permutation[i] = uint32_t(i);
  MergeRuns();
  for (size_t i = 0; i < count; ++i) m_billboards[i] = m_keys[m_permutation[i]].billboard;
}

void CParticleBillboardDrawer::MergeRuns() {
  const uint32_t count = uint32_t(m_billboards.size());
  auto less = [this](uint32_t a, uint32_t b) { return Less(m_keys[a], m_keys[b]); };
  while (m_runs.size() > 1) {
    const uint32_t* in = m_permutation.data();
    uint32_t* out = m_scratch.data();
    size_t kept = 0;
    for (size_t r = 0; r < m_runs.size(); r += 2) {
      const uint32_t begin = m_runs[r];
      const uint32_t middle = r + 1 < m_runs.size() ? m_runs[r + 1] : count;
      const uint32_t end = r + 2 < m_runs.size() ? m_runs[r + 2] : count;
      m_runs[kept++] = begin;
      if (middle == end || !less(in[middle], in[middle - 1])) {
        std::copy(in + begin, in + end, out + begin);  // already in order
      } else if (less(in[end - 1], in[begin])) {
        // The right run wholly before the left one, as for a nearer emitter listed first.
        std::copy(in + middle, in + end, out + begin);
        std::copy(in + begin, in + middle, out + begin + (end - middle));
      } else {
        // Ties take the left run first, which keeps the merge stable.
        std::merge(in + begin, in + middle, in + middle, in + end, out + begin, less);
      }
    }
    m_runs.resize(kept);
    m_permutation.swap(m_scratch);
  }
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
  const size_t count = m_billboards.size();
  for (size_t i = 0; i < count; ++i) {
    if (i + kPrefetchAhead < count) __builtin_prefetch(m_billboards[i + kPrefetchAhead]);
    m_billboards[i]->WriteVertices(out);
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
