/*
 * Turns a model into materials, skinned meshes and GPU buffers once, then lets each frame's bone
 * matrices drive a palette, a world matrix, a sort depth and a shadow sphere. Create has to run
 * before CreateBuffers, which reads the mesh list that Create fills. CreateBuffers sets m_built
 * last, and Update, Draw and the shadow drawing do nothing until then. Within a frame, Update
 * comes before PrepareDraw and the draw calls, because they read m_world, the palette and
 * m_rootPosition as Update left them.
 */
#include "engine3d/model/motion_object.h"

#include <cmath>

#include "engine3d/core/error_queue.h"
#include "engine3d/core/math3d.h"
#include "engine3d/model/motion_data.h"
#include "engine3d/model/poly_data.h"
#include "engine3d/render/shadow_map.h"
#include "engine3d/render/split_shadow_map.h"
#include "iface/graph_engine.h"
#include "platform/codepage.h"

namespace murlengine {

namespace {

math::Vector3 Transform(const math::Vector3& point, const math::Matrix4& m) {
  math::Vector3 out;
  math::Vector3TransformCoord(out, point, m);
  return out;
}

}  // namespace

math::Matrix4 MatrixScalingUniform(float value) { return MatrixScaling({value, value, value}); }

void GetModelVertexElements(std::vector<int32_t>& out) {
  out.assign(kModelVertexCodes, kModelVertexCodes + kModelVertexCodeCount);
}

CMotionObject::CMotionObject() { math::MatrixSetIdentity(m_world); }

CMotionObject::~CMotionObject() { Reset(); }

// Runs at the start of Create and in the destructor, so it must cope with a half-built object:
// each pointer is tested before its release and nulled after it. Placement, switches and sphere
// radius are kept.
void CMotionObject::Reset() {
  m_normalLines.Create(0, nullptr);
  if (m_indexBuffer) m_indexBuffer->Release();
  if (m_vertexBuffer) m_vertexBuffer->Release();
  m_indexBuffer = nullptr;
  m_vertexBuffer = nullptr;
  m_hasSecondSet = false;
  m_palette.m_matrices.clear();
  m_offsets.clear();
  m_offsetsSet = false;
  // The draw list was filled from pointers that m_meshes handed out, so it is emptied before the
  // meshes go.
  m_meshDraws.Clear();
  m_meshes.Clear();
  m_materials.Clear();
  m_sphere = CSphereVolume();
  m_debugNormals = false;
  if (m_data) m_data->Release();
  m_data = nullptr;
  m_built = false;
}

// Materials come first because the mesh list is built against them. After a success CreateBuffers
// is needed again, since Reset has cleared m_built.
bool CMotionObject::Create(CPolyData* data, bool debug, CSurfaceTextureManager* manager) {
  Reset();
  if (!data) return false;
  if (!m_materials.Create(*data, manager))
    return ReportError("%s", platform::Sys("マテリアルリストの作成に失敗しました"));
  if (!m_meshes.Create(*data, m_materials, true, false))
    return ReportError("%s", platform::Sys("メッシュリストの作成に失敗しました"));
  for (const auto& mesh : m_meshes.GetMeshes()) {
    // The meshes share one vertex buffer, so a single mesh with a second set turns that field on
    // for all of them.
    m_hasSecondSet = m_hasSecondSet || mesh->m_hasSecondSet;
    m_meshDraws.Add(mesh.get());
  }
  m_hasNormalMaps = m_materials.HasNormalMap();
  m_rootBone = data->FindRootBone();
  // The bone count fixes the palette size here; Update later accepts only bone lists of exactly
  // this length.
  m_palette.m_matrices.resize(data->GetBones().size());
  m_palette.SetIdentity();
  m_debugNormals = debug;
  // The reference is taken after the last step that can fail, so a failed Create leaves m_data
  // null and holds nothing on the model.
  data->AddRef();
  m_data = data;
  return true;
}

// A model without vertices still counts as built, but its vertex buffer stays null, so IsReady
// remains false and nothing is drawn.
bool CMotionObject::CreateBuffers(IGraphEngine* engine) {
  if (!CreateVertexBuffer(engine) || !CreateIndexBuffer(engine)) return false;
  // One line per welded corner: the lines skin the corner records, which outnumber the vertex
  // records whenever a vertex has more than one normal.
  if (m_debugNormals && m_data &&
      !m_normalLines.Create(int32_t(m_data->GetCorners().size()), engine))
    return false;
  m_built = true;
  return true;
}

bool CMotionObject::CreateVertexBuffer(IGraphEngine* engine) {
  const CWriteVertexList& list = m_meshes.GetVertexList();
  const size_t count = list.GetCount();
  if (count == 0) return true;
  if (!m_data || !engine) return false;
  std::vector<ModelVertex> block(count);
  const VertexFields fields{
      .texCoord2 = m_hasSecondSet, .tangent = m_hasNormalMaps, .lapping = false, .skinned = true};
  // The block is written before the old buffer is released, so a failure here leaves the previous
  // buffer in place.
  if (!list.WriteVertices(block.data(), *m_data, fields)) return false;
  if (m_vertexBuffer) m_vertexBuffer->Release();
  m_vertexBuffer = engine->CreateVertexBuffer();
  if (!m_vertexBuffer) return false;
  return m_vertexBuffer->CreateStatic(int32_t(count), kModelVertexCodes, kModelVertexCodeCount,
                                      block.data());
}

bool CMotionObject::CreateIndexBuffer(IGraphEngine* engine) {
  const int32_t count = m_meshes.IndexCount();
  if (count < 1) return true;
  if (!engine) return false;
  // 16-bit indices cannot name a vertex past 65,535.
  return m_meshes.CreateIndexBuffer(engine, &m_indexBuffer);
}

// Only stores the values: the world matrix follows at the next Update. The sphere radii there are
// scaled by scale.x alone.
void CMotionObject::SetPlacement(const math::Vector3& position, const math::Vector3& angles,
                                 const math::Vector3& scale) {
  m_position = position;
  m_angles = angles;
  m_scale = scale;
}

void CMotionObject::SetSwitches(const uint8_t (&flags)[3], int32_t switch2) {
  m_receiveShadow = flags[0] != 0;
  m_castShadow = flags[1] != 0;
  m_switch3 = flags[2] != 0;
  m_edge = switch2 != 0;
}

// The combined object values serve as the base that each mesh's own keys work on. For example, a
// red multiplier of 0.5 with a key of 0.5 passes on 0.25, and an addition of 0.25 with a key of
// 0.5 passes on 0.75. The results live in the meshes, so they are lost when Create or Reset clears
// the list.
void CMotionObject::SetColours(const std::array<float, 4>& multiply,
                               const std::array<float, 4>& add, float alpha, float meshValue,
                               const CMotionData* motion, float frame) {
  std::array<float, 4> objectMultiply = multiply, objectAdd = add;
  float objectAlpha = alpha;
  // An empty key list evaluates to the neutral value (1 for factors, 0 for the addition).
  if (motion) {
    const CFrameMulColor m = EvaluateKeys(motion->GetObjectMulDiffuse(), frame);
    objectMultiply = {multiply[0] * m.r, multiply[1] * m.g, multiply[2] * m.b, multiply[3] * m.a};
    const CFrameAddColor a = EvaluateKeys(motion->GetObjectAddAmbient(), frame);
    objectAdd = {add[0] + a.r, add[1] + a.g, add[2] + a.b, add[3] + a.a};
    objectAlpha = alpha * EvaluateKeys(motion->GetObjectMulAlpha(), frame).alpha;
  }
  m_meshes.ApplyMulDiffuse(objectMultiply, motion, frame);
  m_meshes.ApplyAddAmbient(objectAdd, motion, frame);
  m_meshes.ApplyMulAlpha(motion, objectAlpha, frame);
  m_meshes.ApplyTextureAnime(motion, frame);
  for (const auto& mesh : m_meshes.GetMeshes()) mesh->m_grayscale = meshValue;
}

// The flag is set even for an empty list. A count other than the palette's makes UpdatePalette
// fall back to identity matrices.
void CMotionObject::SetOffsetMatrices(const std::vector<math::Matrix4>& matrices) {
  m_offsets = matrices;
  m_offsetsSet = true;
}

// The components of m_angles do not match the axes by name: (90, 0, 0) turns about Y. Scaling is
// applied first and translation last, so the position itself is neither scaled nor rotated.
math::Matrix4 CMotionObject::GetWorldMatrix() const {
  math::Matrix4 rotationY, rotationX, rotationZ;
  math::MatrixRotationY(rotationY, m_angles.x);
  math::MatrixRotationX(rotationX, m_angles.y);
  math::MatrixRotationZ(rotationZ, m_angles.z);
  math::Matrix4 world = MatrixScaling(m_scale);
  MatrixMultiply(world, world, rotationY);
  MatrixMultiply(world, world, rotationX);
  MatrixMultiply(world, world, rotationZ);
  return MatrixMultiply(world, world, MatrixTranslation(m_position));
}

// Indexes bones by palette position without a check, so the caller must pass at least as many
// bones as palette entries; Update compares the counts first. Each offset is applied before its
// bone, taking a vertex from the bind pose into the bone's space and then into the current pose.
void CMotionObject::UpdatePalette(const std::vector<math::Matrix4>& bones) {
  std::vector<math::Matrix4>& palette = m_palette.m_matrices;
  if (m_offsets.size() != palette.size()) {
    m_palette.SetIdentity();
    return;
  }
  for (size_t i = 0; i < palette.size(); ++i) MatrixMultiply(palette[i], m_offsets[i], bones[i]);
}

// Reads m_world, so Update must have set it for this frame. The radius is half the box diagonal
// plus the scaled margin, which is needed because the box holds bone origins, not skinned
// vertices. Origins at (0,0,0) and (0,2,0) with scale 1 and margin 0.5 give centre (0,1,0) and
// radius 1.5.
CSphereVolume CMotionObject::ComputeBoneBoundingSphere(const std::vector<math::Matrix4>& bones,
                                                       float margin) const {
  // Without bones the box would stay inverted and its radius infinite, which would stretch the
  // light camera that fits every caster's sphere: such an object has no sphere.
  if (bones.empty()) return {};
  CClipBox box;
  const auto& w = m_world.m;
  for (const math::Matrix4& bone : bones) {
    // The origin through bone x world is the bone's last row through the world: only that row
    // of the product is formed, summed in the same order.
    const float* r = bone.m[3];
    float c[4];
    for (int j = 0; j < 4; ++j)
      c[j] = r[0] * w[0][j] + r[1] * w[1][j] + r[2] * w[2][j] + r[3] * w[3][j];
    math::Vector3 p{c[0], c[1], c[2]};
    // Dividing is pointless for 1 and impossible for 0.
    if (c[3] != 1.0f && c[3] != 0.0f) {
      const float inverse = 1.0f / c[3];
      p = {c[0] * inverse, c[1] * inverse, c[2] * inverse};
    }
    // These are separate tests, not else-if pairs: the box starts inverted, so the first point has
    // to set both bounds of each axis.
    if (p.x < box.m_minX) box.m_minX = p.x;
    if (p.x > box.m_maxX) box.m_maxX = p.x;
    if (p.y < box.m_minY) box.m_minY = p.y;
    if (p.y > box.m_maxY) box.m_maxY = p.y;
    if (p.z < box.m_minZ) box.m_minZ = p.z;
    if (p.z > box.m_maxZ) box.m_maxZ = p.z;
  }
  const float dx = box.m_maxX - box.m_minX, dy = box.m_maxY - box.m_minY,
              dz = box.m_maxZ - box.m_minZ;
  const math::Vector3 centre{(box.m_minX + box.m_maxX) * 0.5f, (box.m_minY + box.m_maxY) * 0.5f,
                             (box.m_minZ + box.m_maxZ) * 0.5f};
  return {centre, std::sqrt(dx * dx + dy * dy + dz * dz) * 0.5f + m_scale.x * margin};
}

// The order counts: m_world and m_rootPosition are written before the sphere is computed from
// them.
bool CMotionObject::Update(const std::vector<math::Matrix4>& bones, const math::Matrix4& view,
                           const math::Matrix4&, int32_t elapsedMs, float sphereMargin,
                           int32_t shadowMode) {
  if (!m_built || !m_vertexBuffer || !m_vertexBuffer->IsCreated()) return true;
  m_meshes.UpdateUVScroll(float(elapsedMs));
  const bool paletteWritten = bones.size() == m_palette.m_matrices.size();
  if (paletteWritten) UpdatePalette(bones);
  m_world = GetWorldMatrix();
  // Depth follows the placement, not the root bone, so a motion that moves the skeleton away from
  // it does not change the sorting.
  m_depth = Transform(m_position, view).z;
  // This position is in model space, before m_world. Without a root bone (-1), or with too few
  // bones, it is the origin.
  m_rootPosition = m_rootBone >= 0 && size_t(m_rootBone) < bones.size()
                       ? Transform({}, bones[size_t(m_rootBone)])
                       : math::Vector3{};
  // The simple sphere ignores the root bone's height. With radius 0.5, root (2, 1, 3) and scale 2,
  // the model-space centre is (2, 0.5, 3) and the final radius 1.
  if (!m_castShadow)
    m_sphere = CSphereVolume();
  else if (shadowMode > 2)
    m_sphere = ComputeBoneBoundingSphere(bones, sphereMargin);
  else
    m_sphere =
        CSphereVolume(Transform({m_rootPosition.x, m_sphereRadius, m_rootPosition.z}, m_world),
                      m_scale.x * m_sphereRadius);
  // When the palette was not rewritten, the lines built from it earlier still match.
  if (m_debugNormals && paletteWritten && m_data &&
      !m_normalLines.Build(m_palette.m_matrices, *m_data))
    return false;
  return true;
}

void CMotionObject::PrepareDraw() {
  m_meshes.SetupDraw(m_hasNormalMaps, m_receiveShadow, m_edge, &m_world, &m_palette, m_indexBuffer,
                     m_vertexBuffer, true);
}

// The index buffer is not tested here; BindBuffers checks it and reports failure.
bool CMotionObject::IsReady() {
  return m_built && m_materials.IsReady() && m_vertexBuffer && m_vertexBuffer->IsCreated() &&
         m_vertexBuffer->IsFilled();
}

bool CMotionObject::BindBuffers() {
  if (!m_vertexBuffer) return false;
  return m_indexBuffer && m_indexBuffer->Bind() && m_vertexBuffer->Bind();
}

// A pass above 5, an unready object or a pass without meshes counts as success, so false means
// that binding or drawing failed.
bool CMotionObject::Draw(int32_t pass, CRenderer* renderer, IGraphEngine* engine) {
  if (pass > 5 || !IsReady() || !m_meshes.HasPass(pass)) return true;
  engine->SetBlendMode(0);
  if (!BindBuffers() || !m_meshDraws.DrawPass(pass, renderer, engine)) return false;
  // Normals are drawn in pass 0 alone, after the meshes, and so only when some mesh uses that
  // pass.
  if (pass == 0 && m_debugNormals) return m_normalLines.Draw(renderer, engine, m_world);
  return true;
}

bool CMotionObject::DrawShadowMap(CShadowMap* map, IGraphEngine* engine, int32_t shadowMode) {
  if (!IsReady() || !m_castShadow || !m_meshes.CanCastShadow()) return true;
  engine->SetDepthTest(true);
  engine->SetDepthWrite(true);
  engine->SetBlendMode(0);
  if (shadowMode > 2)
    return BindBuffers() && m_meshes.DrawShadowMap(map, m_world, &m_palette, m_vertexBuffer);
  const float r = m_sphereRadius;
  // Scales by r, lifts to height r above the root's x and z, then applies the world: the same
  // centre as Update's simple sphere.
  math::Matrix4 disc = MatrixScalingUniform(r);
  MatrixMultiply(disc, disc, MatrixTranslation({m_rootPosition.x, r, m_rootPosition.z}));
  MatrixMultiply(disc, disc, m_world);
  return map->DrawSphere(disc);
}

// Null maps are skipped; the first failure leaves the later maps undrawn.
bool CMotionObject::DrawShadowMap(CSplitShadowMap* maps, IGraphEngine* engine, int32_t shadowMode) {
  if (!maps) return true;
  for (int32_t i = 0; i < maps->GetMapCount(); ++i)
    if (CShadowMap* map = maps->GetMap(i); map && !DrawShadowMap(map, engine, shadowMode))
      return false;
  return true;
}

// The object is drawn as one instance, so one translucent mesh makes all of it translucent.
bool CMotionObject::IsTranslucent() {
  for (const auto& mesh : m_meshes.GetMeshes())
    if (mesh->IsTranslucent()) return true;
  return false;
}

// The first mesh in list order that has a texture answers for the whole object.
const void* CMotionObject::GetSortTexture(int32_t selector) {
  for (const auto& mesh : m_meshes.GetMeshes())
    if (const void* texture = mesh->GetSortTexture(selector)) return texture;
  return nullptr;
}

}  // namespace murlengine
