/*
 * Turns the polygon meshes of model data into drawable meshes and submits them pass by pass.
 * CMeshList::Create picks materials, builds a face pack per mesh and gathers the vertices into one
 * shared list, whose size decides the index width in CreateIndexBuffer. Before drawing, SetupDraw
 * hands the meshes their buffers, world matrix and switches, and alpha must be set, since a new
 * mesh has alpha 0 and WantsPass then refuses it. Draw fills a CDrawParam from that state for the
 * face pack. Materials, model data and buffers are borrowed and must outlive their use here.
 */
#include "engine3d/model/draw_mesh.h"

#include <cmath>

#include "engine3d/core/error_queue.h"
#include "engine3d/model/draw_material.h"
#include "engine3d/model/poly_data.h"
#include "engine3d/model/poly_mesh.h"
#include "engine3d/render/renderer.h"
#include "engine3d/render/shadow_map.h"
#include "engine3d/render/surface_texture.h"
#include "graphics/draw_param_block.h"
#include "iface/graph_engine.h"
#include "platform/codepage.h"

namespace murlengine {

namespace {

constexpr int32_t kSpriteAlphaCut = 192;

ITexture* DeviceTexture(const CSurfaceTexture* surface) {
  return surface ? surface->GetTexture() : nullptr;
}

// The minimum and maximum tests are independent, so the first point can set both limits of an
// axis. A NaN coordinate fails both comparisons and leaves the box as it was.
void WidenBox(CClipBox& box, const float* p) {
  if (p[0] < box.m_minX) box.m_minX = p[0];
  if (p[0] > box.m_maxX) box.m_maxX = p[0];
  if (p[1] < box.m_minY) box.m_minY = p[1];
  if (p[1] > box.m_maxY) box.m_maxY = p[1];
  if (p[2] < box.m_minZ) box.m_minZ = p[2];
  if (p[2] > box.m_maxZ) box.m_maxZ = p[2];
}

float ScrollStep(float offset, float speed, float elapsedMs) {
  if (speed == 0.0f) return offset;
  offset = elapsedMs * speed * 0.001f + offset;
  if (offset >= 1.0f) return offset - std::trunc(offset);
  if (offset < 0.0f) return 1.0f - (std::trunc(offset) - offset);
  return offset;
}

}  // namespace

// The point is a row vector with an implied fourth component of 1, so column 3 of the matrix gives
// w and column 2 gives z. With z 5 and w 2 the depth is 2.5; a w of 0 skips the division.
float PointDepth(const float c[3], const math::Matrix4& m) {
  const float w = c[0] * m.m[0][3] + c[1] * m.m[1][3] + c[2] * m.m[2][3] + m.m[3][3];
  const float z = c[0] * m.m[0][2] + c[1] * m.m[1][2] + c[2] * m.m[2][2] + m.m[3][2];
  if (w == 1.0f || w == 0.0f) return z;
  return z * (1.0f / w);
}

/* ===== CMesh ===== */

bool CMesh::Create(CMaterial* material, CMaterial* lapping, const std::vector<CPolyFace>& faces,
                   int32_t firstIndex, const CPolyData& data, bool skinned, const CPolyMesh* mesh) {
  // Cleared before the argument check, so a failed call leaves no faces and Draw then has nothing
  // to submit.
  m_facePack.Clear();
  m_scroll[0] = m_scroll[1] = 0.0f;
  m_hasBounds = false;
  m_name.clear();
  if (!material || !mesh) return false;
  // Draw reads blend mode, specular and scroll settings through this pointer each time, so the
  // model data must stay alive as long as the mesh is used.
  m_polyMesh = mesh;
  m_name = mesh->m_name;
  m_hasSecondSet = mesh->m_hasSecondSet;
  m_hasThirdSet = mesh->m_hasThirdSet;
  m_lighting = mesh->m_lighting;
  m_noMakeShadow = mesh->m_noMakeShadow;
  m_env = mesh->m_env;
  m_alphaFlag = mesh->m_alpha;
  m_hasNormalMap = material->HasNormalMap();
  m_material = material;
  m_lapping = lapping;
  m_skinned = skinned;
  if (!m_facePack.Create(faces, skinned, mesh->m_usedBones, data, firstIndex)) {
    ReportError("%s", platform::Sys("フェイスパックの作成に失敗しました"));
    return false;
  }
  return true;
}

// The device texture's address serves as the sort key: selector 0 gives the light map, 1 the
// current diffuse frame. Both are null while the device texture does not exist.
const void* CMesh::GetSortTexture(int32_t selector) {
  if (!m_material) return nullptr;
  if (selector == 0) return DeviceTexture(m_material->GetLightMap());
  if (selector == 1) return DeviceTexture(m_material->GetFrame(m_textureFrame));
  return nullptr;
}

// Opaque meshes take the default passes, 0 and 3 among them, and pass 1 when edges are on.
// Translucent ones take pass 5 for blend mode 1, else pass 4, plus pass 2 with the depth pre-pass.
// Alpha 0.5 with blend mode 1 thus draws in pass 5 but not 4; alpha 0 or NaN without the alpha
// flag draws in none.
bool CMesh::WantsPass(int32_t pass) const {
  const bool opaque = IsOpaque();
  const bool visible = !opaque && m_alpha > 0.0f;
  switch (pass) {
    case 1:
      return m_edgeSwitch && opaque;
    case 2:
      return visible && m_depthPrePass;
    case 4:
      return visible && (!m_polyMesh || m_polyMesh->m_blendMode != 1);
    case 5:
      return visible && (!m_polyMesh || m_polyMesh->m_blendMode == 1);
    case 6:
      return false;
    default:
      return opaque;
  }
}

void CMesh::SetupTextures(CDrawParam& draw, int32_t pass) const {
  const CSurfaceTexture* frame = m_material ? m_material->GetFrame(m_textureFrame) : nullptr;
  ITexture* diffuse = DeviceTexture(frame);
  // Without a diffuse texture no slot is filled in these passes. Getting past this line in passes
  // 0 to 5 also means m_material is set, which the light map lookup below relies on.
  if (pass >= 0 && pass <= 5 && !diffuse) return;
  if (pass != 6) draw.m_textures[CDrawParam::kDiffuse] = diffuse;
  if (pass == 0 || pass == 4 || pass == 5) {
    draw.m_textures[CDrawParam::kLightMap] = DeviceTexture(m_material->GetLightMap());
    if (m_hasNormalMap)
      draw.m_textures[CDrawParam::kNormal] = DeviceTexture(m_material->GetNormalMap());
    if (m_lapping) {
      draw.m_textures[CDrawParam::kLapping] = DeviceTexture(m_lapping->GetFrame(m_textureFrame));
      draw.m_textures[CDrawParam::kLappingNormal] = DeviceTexture(m_lapping->GetNormalMap());
    }
  }
}

void CMesh::SetupColours(CDrawParam& draw, int32_t pass) const {
  if (pass == 0 || pass == 4 || pass == 5) {
    for (int i = 0; i < 4; ++i) {
      draw.m_mulColor[i] = m_mulColour[i];
      draw.m_addColor[i] = m_addColour[i];
    }
  }
  // A default for the passes that do not blend; Draw replaces it with the mesh's alpha in passes 4
  // and 5, so this must run before that step.
  draw.m_alpha = 1.0f;
  draw.m_grayscale = m_grayscale;
}

bool CMesh::Draw(int32_t pass, CRenderer* renderer, IGraphEngine* engine) {
  // True means no error, not that something was drawn: an empty mesh, an unwanted pass and a
  // collision mesh all count as success.
  if (m_facePack.GetFaceCount() == 0 || !m_polyMesh) return true;
  if (!WantsPass(pass) || m_polyMesh->m_collision) return true;
  CDrawParam draw;
  draw.m_zMapPass = pass == 3;
  float lapping[2] = {1.0f, 1.0f};
  if (m_hasThirdSet && m_lapping) {
    lapping[0] = m_lapping->GetColorTextureParams()[0];
    lapping[1] = m_lapping->GetColorTextureParams()[1];
  }
  // Checked before the engine's blend and depth state is touched, so a missing or unbindable
  // buffer leaves that state unchanged.
  if (!m_vertexBuffer || !m_indexBuffer || !m_indexBuffer->Bind() || !m_vertexBuffer->Bind())
    return false;
  SetupTextures(draw, pass);
  SetupColours(draw, pass);
  draw.m_skyDome = m_polyMesh->m_skyDome;
  const bool translucentPass = pass == 4 || pass == 5;
  const bool spriteCut = m_polyMesh->m_sprite && pass != 3;
  if (translucentPass) {
    // WantsPass has already split the meshes by blend mode, so pass 5 gets engine mode 3 and pass
    // 4 gets mode 1.
    engine->SetBlendMode(m_polyMesh->m_blendMode == 1 ? 3 : 1);
    draw.m_alpha = m_alpha;
  } else if (spriteCut) {
    engine->SetAlphaTest(true, kSpriteAlphaCut);
  } else {
    engine->SetBlendMode(0);
  }
  engine->SetDepthTest(true);
  // Translucent passes still test depth but do not write it, so one blended surface does not hide
  // another drawn after it. Pass 2 may write depth for translucent meshes.
  engine->SetDepthWrite(m_polyMesh->m_zWrite && !translucentPass);
  if (m_world) draw.SetWorldMatrix(*m_world);
  // Both are needed: a skinned mesh without a matrix list is drawn with the draw parameters'
  // unskinned defaults.
  if (m_skinned && m_matrixList) {
    draw.m_skinned = true;
    draw.m_matrixList = m_matrixList;
  }
  draw.m_bump = m_hasNormalMap && m_bumpSwitch;
  draw.m_parallaxScale = m_polyMesh->m_parallaxScale;
  draw.m_reliefScale = m_polyMesh->m_reliefScale;
  for (int i = 0; i < 4; ++i) draw.m_specularColor[i] = m_polyMesh->m_specularColour[i];
  draw.m_specularPower = m_polyMesh->m_specularPower;
  draw.m_envMapping = m_env;
  draw.m_uvScroll[0] = m_scroll[0];
  draw.m_uvScroll[1] = m_scroll[1];
  if (m_material) {
    draw.m_materialParam[0] = m_material->GetColorTextureParams()[0];
    draw.m_materialParam[1] = m_material->GetColorTextureParams()[1];
  }
  draw.m_lappingParam[0] = lapping[0];
  draw.m_lappingParam[1] = lapping[1];
  draw.m_lighting = m_lighting && pass != 2 && pass != 3;
  draw.m_shadowReceiver = m_shadowSwitch && m_polyMesh->m_drawShadow;
  draw.m_edge = m_edgeSwitch && m_polyMesh->m_zWrite;
  if (!m_facePack.Draw(renderer, &draw, m_vertexBuffer)) return false;
  if (spriteCut) engine->SetAlphaTest(false, 0);
  return true;
}

// World, matrices and vertices come as arguments, so this does not depend on SetupDraw, though
// alpha must already be set because translucent meshes are skipped.
bool CMesh::DrawShadowMap(CShadowMap* map, const math::Matrix4& world, IMatrixList* matrices,
                          IVertexBuffer* vertices) {
  if (m_facePack.GetFaceCount() == 0 || m_noMakeShadow || !IsOpaque()) return true;
  CDrawParam draw;
  draw.m_textures[CDrawParam::kDiffuse] =
      m_material ? DeviceTexture(m_material->GetFrame(m_textureFrame)) : nullptr;
  draw.m_clamp[CDrawParam::kDiffuse] = false;
  return m_facePack.DrawShadowMap(map, world, matrices, vertices, m_skinned, &draw);
}

void CMesh::UpdateUVScroll(float elapsedMs) {
  if (!m_polyMesh) return;
  m_scroll[0] = ScrollStep(m_scroll[0], m_polyMesh->m_uvScroll[0], elapsedMs);
  m_scroll[1] = ScrollStep(m_scroll[1], m_polyMesh->m_uvScroll[1], elapsedMs);
}

/* ===== CMeshList ===== */

namespace {

// The draw material and its lapping partner for one polygon mesh; false (reported) when the
// mesh has none it can draw with.
bool ChooseMaterials(const CPolyMesh& mesh, const CMaterialList& materials, CMaterial*& chosen,
                     CMaterial*& lapping) {
  const auto missing = [&mesh] {
    ReportError(platform::Sys("メッシュ【 %s 】にマテリアルが存在しません"), mesh.m_name.c_str());
    return false;
  };
  CMaterial* m = materials.Find(mesh.m_material);
  if (m && m->HasSubMaterials() && !m->GetChildren().empty()) {
    const auto& children = m->GetChildren();
    const int32_t sub = mesh.m_subMaterial;
    // The mesh's own index wins when it names a filled child; otherwise child 0 stands in, and
    // with that empty too the parent stays. Index 3 among two children therefore gives child 0.
    if (sub >= 0 && size_t(sub) < children.size() && children[size_t(sub)])
      m = children[size_t(sub)].get();
    else if (children[0])
      m = children[0].get();
  }
  CMaterial* t = nullptr;
  // A third set needs a pair: child 0 as base and child 1 as lapping partner. The pair comes from
  // the material chosen above if it has sub-materials itself, otherwise from the children of the
  // mesh's top material, which overrides the sub-material choice. With a single child the lapping
  // stays null.
  if (mesh.m_hasThirdSet) {
    if (!m) return missing();
    if (m->HasSubMaterials()) {
      const auto& children = m->GetChildren();
      if (!children.empty()) {
        t = children.size() > 1 ? children[1].get() : nullptr;
        m = children[0].get();
      }
    } else {
      CMaterial* again = materials.Find(mesh.m_material);
      if (!again || again->GetChildren().empty()) return missing();
      const auto& children = again->GetChildren();
      t = children.size() > 1 ? children[1].get() : nullptr;
      m = children[0].get();
    }
  }
  // Tested again because child 0 may be an empty entry.
  if (!m) return missing();
  chosen = m;
  lapping = t;
  return true;
}

}  // namespace

bool CMeshList::Create(const CPolyData& data, const CMaterialList& materials, bool skinned,
                       bool computeBounds) {
  Clear();
  int32_t firstIndex = 0;
  for (const auto& entry : data.GetMeshes()) {
    if (!entry) return ReportError("%s", platform::Sys("メッシュの取得に失敗しました"));
    const CPolyMesh& poly = *entry;
    if (poly.m_faces.empty()) continue;
    CMaterial* material = nullptr;
    CMaterial* lapping = nullptr;
    if (!ChooseMaterials(poly, materials, material, lapping)) return false;
    auto mesh = std::make_unique<CMesh>();
    if (!mesh->Create(material, lapping, poly.m_faces, firstIndex, data, skinned, &poly))
      return ReportError("%s", platform::Sys("メッシュの作成に失敗しました"));
    // Each mesh starts where the previous one's indices end: after a mesh of 10 faces the next
    // begins at 30. The index writers walk the meshes in this same order, so the two must stay in
    // step.
    firstIndex += 3 * mesh->GetFacePack().GetFaceCount();
    m_meshes.push_back(std::move(mesh));
  }
  if (computeBounds) ComputeBounds(data);
  // The shared list is filled after all the meshes exist, so a failure above leaves it empty.
  for (const auto& mesh : m_meshes) mesh->GetFacePack().AddVertices(m_vertices);
  return true;
}

void CMeshList::Clear() {
  m_vertices.Clear();
  m_meshes.clear();
}

bool CMeshList::ComputeBounds(const CPolyData& data) {
  for (const auto& mesh : m_meshes) {
    // Starts from a fresh box so that a repeated call does not keep the old extent.
    mesh->m_box = CClipBox();
    mesh->GetFacePack().ExtendBounds(data, mesh->m_box);
    mesh->m_hasBounds = true;
  }
  return true;
}

// The centre is the middle of the bounding box, not the mean of the corners, so densely divided
// areas do not pull it: x from -1 to 5 gives 2. Run it before ComputeDepths, which reads the
// result.
void CMeshList::ComputeCentres(const CPolyData& data) {
  const auto& records = data.GetVertices();
  for (const auto& mesh : m_meshes) {
    CClipBox box;
    for (const CFace& face : mesh->GetFacePack().GetFaces()) {
      for (const CWriteVertex& corner : face.m_vertices) {
        // Corners without a source or with a vertex number outside the records are left out of the
        // box.
        if (!corner.m_corner) continue;
        const int32_t record = corner.m_corner->m_vertex;
        if (record >= 0 && size_t(record) < records.size())
          WidenBox(box, records[size_t(record)].m_position);
      }
    }
    // An empty box's limits cancel, so a mesh without faces centres on 0.
    mesh->m_centre[0] = (box.m_minX + box.m_maxX) * 0.5f;
    mesh->m_centre[1] = (box.m_minY + box.m_maxY) * 0.5f;
    mesh->m_centre[2] = (box.m_minZ + box.m_maxZ) * 0.5f;
  }
}

void CMeshList::ComputeDepths(const math::Matrix4& m) {
  for (const auto& mesh : m_meshes) mesh->m_depth = PointDepth(mesh->m_centre, m);
}

void CMeshList::UpdateUVScroll(float elapsedMs) {
  for (const auto& mesh : m_meshes) mesh->UpdateUVScroll(elapsedMs);
}

int32_t CMeshList::IndexCount() const {
  int32_t count = 0;
  for (const auto& mesh : m_meshes) count += 3 * mesh->GetFacePack().GetFaceCount();
  return count;
}

// The destination must have room for IndexCount() entries. The cast keeps the low 16 bits, so
// index 65536 would become 0; CreateIndexBuffer uses this form for at most 65,535 vertices.
void CMeshList::WriteIndices16(uint16_t* destination) const {
  for (const auto& mesh : m_meshes)
    for (const CFace& face : mesh->GetFacePack().GetFaces())
      for (int32_t index : face.m_indices) *destination++ = uint16_t(index);
}

void CMeshList::WriteIndices32(uint32_t* destination) const {
  for (const auto& mesh : m_meshes)
    for (const CFace& face : mesh->GetFacePack().GetFaces())
      for (int32_t index : face.m_indices) *destination++ = uint32_t(index);
}

bool CMeshList::CreateIndexBuffer(IGraphEngine* engine, IIndexBuffer** buffer) const {
  // Above this many vertices the indices need 32 bits.
  constexpr size_t kMax16BitVertices = 65535;
  const bool bits32 = m_vertices.GetCount() > kMax16BitVertices;
  const int32_t count = IndexCount();
  // Both blocks live until the end of the function because data points into one of them when
  // CreateStatic reads it.
  std::vector<uint32_t> block32;
  std::vector<uint16_t> block16;
  const void* data = nullptr;
  if (bits32) {
    block32.resize(size_t(count));
    WriteIndices32(block32.data());
    data = block32.data();
  } else {
    block16.resize(size_t(count));
    WriteIndices16(block16.data());
    data = block16.data();
  }
  // The caller's pointer must be null or hold a reference on entry, as that reference is released
  // here.
  if (*buffer) (*buffer)->Release();
  *buffer = engine->CreateIndexBuffer();
  if (!*buffer) return false;
  return (*buffer)->CreateStatic(count, bits32, data);
}

// Uses the same conditions as CMesh::DrawShadowMap; change the two together.
bool CMeshList::CanCastShadow() const {
  for (const auto& mesh : m_meshes) {
    if (mesh->GetFacePack().GetFaceCount() > 0 && !mesh->m_noMakeShadow && mesh->IsOpaque())
      return true;
  }
  return false;
}

// Depends on the current alpha and on the switches from SetupDraw, so ask after those are set.
bool CMeshList::HasPass(int32_t pass) const {
  for (const auto& mesh : m_meshes)
    if (mesh->WantsPass(pass)) return true;
  return false;
}

// The list receives raw pointers to meshes owned here, so it must not be used after Clear or
// another Create.
void CMeshList::CollectDrawInstances(CDrawInstanceList& list) {
  for (const auto& mesh : m_meshes)
    if (mesh->GetFacePack().GetFaceCount() > 0) list.Add(mesh.get());
}

// The pointers are stored, not used at once, so what they point to must stay valid until the
// drawing is done.
void CMeshList::SetupDraw(bool bump, bool shadow, bool edge, const math::Matrix4* world,
                          IMatrixList* matrices, IIndexBuffer* indices, IVertexBuffer* vertices,
                          bool depthPrePass) {
  for (const auto& mesh : m_meshes) {
    mesh->m_bumpSwitch = bump;
    mesh->m_shadowSwitch = shadow;
    mesh->m_edgeSwitch = edge;
    mesh->m_world = world;
    mesh->m_matrixList = matrices;
    mesh->m_indexBuffer = indices;
    mesh->m_vertexBuffer = vertices;
    mesh->m_depthPrePass = depthPrePass;
  }
}

bool CMeshList::DrawShadowMap(CShadowMap* map, const math::Matrix4& world, IMatrixList* matrices,
                              IVertexBuffer* vertices) {
  for (const auto& mesh : m_meshes)
    if (!mesh->DrawShadowMap(map, world, matrices, vertices)) return false;
  return true;
}

}  // namespace murlengine
