/*
 * Turns model data into a drawable with one shared vertex buffer and one index buffer, and draws
 * it pass by pass or into shadow maps. Create builds materials and meshes, and CreateBuffers then
 * fills the device buffers and marks the object built. Each frame Update composes the world matrix
 * and the depths, PrepareDraw hands the object's colours and matrix to the meshes, and Draw
 * follows. Until the object is ready, drawing does nothing and reports success, so a false result
 * means a real failure.
 */
#include "engine3d/model/poly_object.h"

#include <vector>

#include "engine3d/core/error_queue.h"
#include "engine3d/core/math3d.h"
#include "engine3d/model/poly_data.h"
#include "engine3d/render/split_shadow_map.h"
#include "iface/graph_engine.h"
#include "platform/codepage.h"

namespace murlengine {

namespace {}  // namespace

CPolyObject::CPolyObject() {
  math::MatrixSetIdentity(m_rotation);
  math::MatrixSetIdentity(m_world);
}

CPolyObject::~CPolyObject() { ReleaseResources(); }

// Serves the destructor and the start of Create, so it has to cope with an empty or half-built
// object. Setting each pointer to null after its release keeps a second call from releasing it
// twice.
void CPolyObject::ReleaseResources() {
  if (m_indexBuffer) m_indexBuffer->Release();
  if (m_vertexBuffer) m_vertexBuffer->Release();
  m_indexBuffer = nullptr;
  m_vertexBuffer = nullptr;
  m_hasSecondSet = false;
  if (m_data) m_data->Release();
  m_data = nullptr;
  // Goes before m_meshes because it was filled with raw pointers to the meshes that list holds.
  m_meshDraws.Clear();
  m_meshes.Clear();
  m_materials.Clear();
  m_built = false;
}

bool CPolyObject::Create(CPolyData* data, bool computeBounds, CSurfaceTextureManager* manager) {
  ReleaseResources();
  // Without data the call fails with no message, and the object has already been emptied.
  if (!data) return false;
  if (!m_materials.Create(*data, manager))
    return ReportError("%s", platform::Sys("マテリアルリストの作成に失敗しました"));
  // The meshes are built against the material list, so the materials must exist by now.
  if (!m_meshes.Create(*data, m_materials, false, computeBounds))
    return ReportError("%s", platform::Sys("メッシュリストの作成に失敗しました"));
  // All meshes share one vertex buffer, so a single mesh with a second or third coordinate set
  // makes the whole buffer carry it.
  m_hasSecondSet = m_hasThirdSet = false;
  for (const auto& mesh : m_meshes.GetMeshes()) {
    m_hasSecondSet = m_hasSecondSet || mesh->m_hasSecondSet;
    m_hasThirdSet = m_hasThirdSet || mesh->m_hasThirdSet;
    m_meshDraws.Add(mesh.get());
  }
  m_hasNormalMaps = m_materials.HasNormalMap();
  m_meshes.ComputeCentres(*data);
  // The reference is taken only once nothing can fail any more. After an earlier failure m_data is
  // still null, and ReleaseResources gives back no reference that was never taken.
  data->AddRef();
  m_data = data;
  return true;
}

// The index buffer is not tried when the vertex buffer fails, and m_built is set only after both
// succeed.
bool CPolyObject::CreateBuffers(IGraphEngine* engine) {
  if (!CreateVertexBuffer(engine) || !CreateIndexBuffer(engine)) return false;
  m_built = true;
  return true;
}

bool CPolyObject::CreateVertexBuffer(IGraphEngine* engine) {
  const CWriteVertexList& list = m_meshes.GetVertexList();
  const size_t count = list.GetCount();
  // A model without vertices is no failure. On a freshly created object m_vertexBuffer then stays
  // null, so IsReady is false and nothing is drawn.
  if (count == 0) return true;
  if (!m_data || !engine) return false;
  std::vector<ModelVertex> block(count);
  const VertexFields fields{.texCoord2 = m_hasSecondSet,
                            .tangent = m_hasNormalMaps,
                            .lapping = m_hasThirdSet,
                            .skinned = false};
  if (!list.WriteVertices(block.data(), *m_data, fields)) return false;
  // The old buffer goes only after the new vertices were written, so a failed write leaves it in
  // place.
  if (m_vertexBuffer) m_vertexBuffer->Release();
  m_vertexBuffer = engine->CreateVertexBuffer();
  if (!m_vertexBuffer) return false;
  return m_vertexBuffer->CreateStatic(int32_t(count), kModelVertexCodes, kModelVertexCodeCount,
                                      block.data());
}

bool CPolyObject::CreateIndexBuffer(IGraphEngine* engine) {
  if (!engine) return false;
  return m_meshes.CreateIndexBuffer(engine, &m_indexBuffer);
}

// Only stores the values; the world matrix follows at the next Update.
void CPolyObject::SetPlacement(const math::Vector3& position, const math::Matrix4& rotation,
                               const math::Vector3& scale) {
  m_position[0] = position.x, m_position[1] = position.y, m_position[2] = position.z;
  math::MatrixCopy(m_rotation, rotation);
  m_scale[0] = scale.x, m_scale[1] = scale.y, m_scale[2] = scale.z;
}

void CPolyObject::SetSwitches(const uint8_t (&flags)[3], int32_t switch2) {
  m_receiveShadow = flags[0] != 0;
  m_castShadow = flags[1] != 0;
  m_switch3 = flags[2] != 0;
  m_edge = switch2 != 0;
}

void CPolyObject::SetColours(const std::array<float, 4>& multiply, const std::array<float, 4>& add,
                             float alpha, float meshValue) {
  for (int i = 0; i < 4; ++i) {
    m_mulColour[i] = multiply[size_t(i)];
    m_addColour[i] = add[size_t(i)];
  }
  // Alpha and grayscale reach the meshes at once, while the two colours wait for PrepareDraw.
  m_alpha = alpha;
  m_grayscale = meshValue;
  for (const auto& mesh : m_meshes.GetMeshes()) {
    mesh->m_alpha = alpha;
    mesh->m_grayscale = meshValue;
  }
}

bool CPolyObject::Update(const math::Matrix4& view, const math::Matrix4&, int32_t elapsedMs) {
  // An object not yet built is no error: it keeps its old matrix and depth, and its scrolling
  // stands still.
  if (!m_built || !m_vertexBuffer || !m_vertexBuffer->IsCreated()) return true;
  m_meshes.UpdateUVScroll(float(elapsedMs));
  const math::Matrix4 scale = MatrixScaling({m_scale[0], m_scale[1], m_scale[2]});
  const math::Matrix4 translation =
      MatrixTranslation({m_position[0], m_position[1], m_position[2]});
  math::Matrix4 scaledRotation;
  // The order is scale, rotation, translation, then view. With scale 2, no rotation and position
  // 10, a point at 1 lands at 2 + 10 = 12; translating first would give (1 + 10) * 2 = 22 and
  // scale the placement too.
  MatrixMultiply(scaledRotation, scale, m_rotation);
  MatrixMultiply(m_world, scaledRotation, translation);
  math::Matrix4 worldView;
  MatrixMultiply(worldView, m_world, view);
  // The object's own depth comes from its position alone, whereas the meshes get theirs through
  // the full world-view matrix.
  m_depth = PointDepth(m_position, view);
  m_meshes.ComputeDepths(worldView);
  return true;
}

// Copies the object's colours over those of each mesh, so values set directly on a mesh do not
// last. It passes on m_world as the last Update composed it, so Update belongs before it.
void CPolyObject::PrepareDraw(bool depthPrepass) {
  for (const auto& mesh : m_meshes.GetMeshes()) {
    for (int i = 0; i < 4; ++i) {
      mesh->m_mulColour[i] = m_mulColour[i];
      mesh->m_addColour[i] = m_addColour[i];
    }
    mesh->m_alpha = m_alpha;
    mesh->m_textureFrame = 0;
  }
  m_meshes.SetupDraw(m_hasNormalMaps, m_receiveShadow, m_edge, &m_world, nullptr, m_indexBuffer,
                     m_vertexBuffer, depthPrepass);
}

// Evaluated afresh on each call, since materials and buffer may become ready later. The index
// buffer is not part of the test, which is why the draw methods check it themselves.
bool CPolyObject::IsReady() {
  return m_built && m_materials.IsReady() && m_vertexBuffer && m_vertexBuffer->IsCreated() &&
         m_vertexBuffer->IsFilled();
}

void CPolyObject::CollectDrawInstances(CDrawInstanceList& list) {
  if (IsReady()) m_meshes.CollectDrawInstances(list);
}

bool CPolyObject::Draw(int32_t pass, CRenderer* renderer, IGraphEngine* engine) {
  if (pass > 5 || !IsReady()) return true;
  if (!m_meshes.HasPass(pass)) return true;
  if (!m_indexBuffer || !m_indexBuffer->Bind() || !m_vertexBuffer->Bind()) return false;
  // Passes 4 and 5 first draw pass 2 with colour writes off, so that run leaves the colours
  // untouched. Colour writes must be back on before the pass itself, or it would show nothing.
  if (pass == 4 || pass == 5) {
    engine->SetColorWrite(false);
    if (!m_meshDraws.DrawPass(2, renderer, engine)) return false;
    engine->SetColorWrite(true);
  }
  return m_meshDraws.DrawPass(pass, renderer, engine);
}

bool CPolyObject::DrawShadowMap(CShadowMap* map, IGraphEngine* engine) {
  if (!IsReady() || !m_castShadow || !m_meshes.CanCastShadow()) return true;
  // Sets the depth and blend state itself rather than relying on what the previous draw left.
  engine->SetDepthTest(true);
  engine->SetDepthWrite(true);
  engine->SetBlendMode(0);
  if (!m_indexBuffer || !m_indexBuffer->Bind() || !m_vertexBuffer->Bind()) return false;
  return m_meshes.DrawShadowMap(map, m_world, nullptr, m_vertexBuffer);
}

bool CPolyObject::DrawShadowMap(CSplitShadowMap* maps, IGraphEngine* engine) {
  if (!maps) return true;
  // Empty map slots are skipped, and the first map that fails ends the loop.
  for (int32_t i = 0; i < maps->GetMapCount(); ++i)
    if (CShadowMap* map = maps->GetMap(i); map && !DrawShadowMap(map, engine)) return false;
  return true;
}

bool CPolyObject::IsTranslucent() {
  for (const auto& mesh : m_meshes.GetMeshes())
    if (mesh->IsTranslucent()) return true;
  return false;
}

// The first mesh in list order that has a texture for the selector decides for the whole object;
// null means none has one.
const void* CPolyObject::GetSortTexture(int32_t selector) {
  for (const auto& mesh : m_meshes.GetMeshes())
    if (const void* texture = mesh->GetSortTexture(selector)) return texture;
  return nullptr;
}

}  // namespace murlengine
