// Billboards.
#include "engine3d/render/billboard.h"

#include <cstring>

#include "engine3d/core/error_queue.h"
#include "engine3d/core/game_texture.h"
#include "engine3d/core/game_texture_manager.h"
#include "engine3d/render/renderer.h"
#include "engine3d/render/write_vertex.h"
#include "graphics/draw_param_block.h"
#include "iface/graph_engine.h"
#include "platform/codepage.h"
#include "platform/text_util.h"

namespace murlengine {

namespace {

// Turns a list of frame pictures into device textures and draws the current one on a four-vertex
// strip spanned by the given up and right axes. Load fills the frame list, CreateDeviceObjects
// makes the textures and the buffer, SetPlacement stores where the quad stands, Update picks the
// frame and writes the vertices, and Draw binds buffer and texture. Index n means the same frame
// in both texture lists. A corner or position set after Update reaches the buffer only with the
// next Update, while alpha and grayscale are read at draw time.
constexpr int32_t kCorners = 4;
constexpr int32_t kLockable = 1;

// The order of the arguments sets the sign: (1, 0, 0) and (0, 1, 0) give (0, 0, 1), swapped they
// give (0, 0, -1).
math::Vector3 Cross(const math::Vector3& a, const math::Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

CBillboard::CBillboard(CGameTextureManager* textures) : m_textures(textures) {}

CBillboard::~CBillboard() { Clear(); }

void CBillboard::ReleaseFrameTextures() {
  for (CGameTexture* texture : m_frameTextures)
    if (texture) texture->Release();
  m_frameTextures.clear();
}

void CBillboard::ReleaseDeviceTextures() {
  for (ITexture* texture : m_deviceTextures)
    if (texture) texture->Release();
  m_deviceTextures.clear();
}

// May run twice, since the lists end empty and the buffer null. The texture manager and the
// placement stay, so a new Load can follow.
void CBillboard::Clear() {
  ReleaseDeviceTextures();
  ReleaseFrameTextures();
  if (m_buffer) m_buffer->Release();
  m_buffer = nullptr;
  m_frame = -1;
  m_name.clear();
  m_frameCount = 0;
  m_created = false;
}

bool CBillboard::Matches(const std::string& name, int32_t count) const {
  return name == m_name && count == m_frameCount;
}

/* ===== loading and device objects ===== */

bool CBillboard::Load(const std::string& name, int32_t count) {
  if (!m_textures) return false;
  // Device textures of the old frames stay until CreateTextures replaces them.
  ReleaseFrameTextures();
  m_name = name;
  m_frameCount = count;
  const std::string stem = PathAddSeparator(name) + PathGetFileName(name);
  for (int32_t i = 0; i < count; ++i) {
    const std::string path = i == 0 ? stem + ".png" : stem + "[" + std::to_string(i) + "].png";
    CGameTexture* texture = m_textures->GetTexture(path, "", SizeWarning::kOn);
    // Tested before it is stored, so the frame list holds no null entry.
    if (!texture) return false;
    m_frameTextures.push_back(texture);
  }
  return true;
}

bool CBillboard::CreateTextures(IGraphEngine* engine) {
  ReleaseDeviceTextures();
  for (CGameTexture* frame : m_frameTextures) {
    const RefPtr<ISurface> surface = frame ? frame->GetSurface() : nullptr;
    // A failure here or below leaves the device textures made so far in the list; the next
    // CreateTextures or Clear releases them. Without frames the loop does not run and the call
    // succeeds.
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

bool CBillboard::CreateVertexBuffer(IGraphEngine* engine) {
  if (!m_buffer && engine) m_buffer = engine->CreateVertexBuffer();
  if (!m_buffer) return false;
  // A buffer that already has room for the corners is kept, so creating device objects again after
  // another Load remakes only the textures.
  if (m_buffer->GetVertexCount() >= kCorners) return true;
  return m_buffer->CreateDynamic(kCorners, kModelVertexCodes, kModelVertexCodeCount, kLockable);
}

bool CBillboard::CreateDeviceObjects(IGraphEngine* engine) {
  if (!CreateTextures(engine) || !CreateVertexBuffer(engine)) return false;
  m_created = true;
  return true;
}

/* ===== per frame ===== */

void CBillboard::SetPlacement(const math::Vector3& position,
                              const std::array<math::Vector3, 4>& corners,
                              const std::array<std::pair<float, float>, 4>& texCoords, float alpha,
                              float grayscale) {
  m_position = position;
  SetCorners(corners);
  SetTexCoords(texCoords);
  m_alpha = alpha;
  m_grayscale = grayscale;
}

bool CBillboard::Update(int32_t frame, const math::Matrix4& view, const math::Vector3& up,
                        const math::Vector3& right) {
  if (!m_created) return true;
  m_frame = frame;
  const auto& v = view.m;
  const math::Vector3& p = m_position;
  const float z = p.x * v[0][2] + p.y * v[1][2] + p.z * v[2][2] + v[3][2];
  const float w = p.x * v[0][3] + p.y * v[1][3] + p.z * v[2][3] + v[3][3];
  // Only z and w of position × view are worked out. An affine view gives w = 1 and needs no
  // division, and w = 0 cannot be divided by, so both take z as it is; z = 6 with w = 2 gives 3.
  // The draw list orders translucent items by this value.
  m_depth = w != 0.0f && w != 1.0f ? z / w : z;
  return WriteVertices(up, right);
}

bool CBillboard::WriteVertices(const math::Vector3& up, const math::Vector3& right) {
  if (!m_buffer || !m_buffer->IsCreated()) return true;
  auto* out = static_cast<uint8_t*>(m_buffer->Lock());
  if (!out) return false;
  // The quad is flat, so one normal serves all corners. Up (0, 1, 0) and right (1, 0, 0) give (0,
  // 0, -1). Nothing normalises it: its length is 1 only when the axes are perpendicular unit
  // vectors.
  const math::Vector3 normal = Cross(up, right);
  for (int32_t k = 0; k < kCorners; ++k) {
    const math::Vector3& c = m_corners[size_t(k)];
    ModelVertex v{};
    // With position (10, 0, 0), right (1, 0, 0) and up (0, 1, 0), the corner (-2, 3) lands at (8,
    // 3, 0).
    v.position[0] = m_position.x + right.x * c.x + up.x * c.y;
    v.position[1] = m_position.y + right.y * c.x + up.y * c.y;
    v.position[2] = m_position.z + right.z * c.x + up.z * c.y;
    v.normal[0] = normal.x;
    v.normal[1] = normal.y;
    v.normal[2] = normal.z;
    v.colour0 = v.colour1 = 0xFFFFFFFFu;
    v.uv1[0] = m_texCoords[size_t(k)].first;
    v.uv1[1] = m_texCoords[size_t(k)].second;
    v.uv2[0] = c.z;
    // Vertex k goes to byte k * sizeof v, so the order of the corners is the order of the strip.
    std::memcpy(out + size_t(k) * sizeof v, &v, sizeof v);
  }
  return m_buffer->Unlock();
}

/* ===== drawing ===== */

ITexture* CBillboard::CurrentDeviceTexture() const {
  // Both sizes are tested because the lists can differ in length: Load replaces the frames while
  // the device textures are still the old ones.
  if (m_frame < 0 || size_t(m_frame) >= m_frameTextures.size() ||
      size_t(m_frame) >= m_deviceTextures.size() || !m_frameTextures[size_t(m_frame)])
    return nullptr;
  return m_deviceTextures[size_t(m_frame)];
}

const void* CBillboard::GetSortTexture(int32_t selector) {
  return selector == 0 ? nullptr : CurrentDeviceTexture();
}

bool CBillboard::Draw(int32_t pass, CRenderer* renderer, IGraphEngine* engine) {
  if (pass != kPassTranslucent) return true;
  // Nothing to show counts as success, because a false answer makes the draw list stop the whole
  // pass. A valid frame without its texture does answer false.
  if (m_frame < 0 || m_frame >= m_frameCount || !m_buffer || !m_buffer->IsCreated()) return true;
  ITexture* texture = CurrentDeviceTexture();
  if (!texture || !renderer || !engine) return false;
  engine->SetDepthTest(true);
  engine->SetDepthWrite(true);
  if (!m_buffer->Bind()) return false;
  CDrawParam draw;
  draw.m_alpha = m_alpha;
  draw.m_textures[CDrawParam::kDiffuse] = texture;
  draw.m_clamp[CDrawParam::kDiffuse] = true;
  draw.m_zOffset = true;
  draw.m_grayscale = m_grayscale;
  const bool alpha = texture->HasAlpha();
  if (alpha) {
    engine->SetBlendMode(1);
    engine->SetAlphaTest(true, 1);
  } else {
    engine->SetBlendMode(0);
  }
  const bool drawn = renderer->BeginDraw(&draw) && m_buffer->DrawTriangleStrip();
  // The alpha test goes off after a failed draw too, so that it never reaches the next drawable.
  if (alpha) engine->SetAlphaTest(false, 0);
  return drawn;
}

}  // namespace murlengine
