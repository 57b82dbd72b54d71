// Model meshes: name marks, the fresh settings, texture-coordinate range and atlas candidacy,
// the merge rule and merging.
#include "engine3d/model/poly_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine3d/model/poly_material.h"

namespace {

using murlengine::CPolyFace;
using murlengine::CPolyMaterial;
using murlengine::CPolyMaterialList;
using murlengine::CPolyMesh;

// All corners of the face get the same u and v in texture set 0, so one pair decides whether the
// whole face lies in range. At most four bones are copied; the slots beyond the list keep the
// values of a default face, which the merge test expects not to count as bones.
CPolyFace FaceWithUV(float u, float v, std::vector<int32_t> bones = {}) {
  CPolyFace face;
  for (auto& corner : face.m_corners) {
    corner.m_uv[0][0] = u;
    corner.m_uv[0][1] = v;
    for (size_t b = 0; b < bones.size() && b < 4; ++b) corner.m_bones[b] = bones[b];
  }
  return face;
}

TEST(PolyMeshTest, NameMarksAreMatchedBytewise) {
  struct Case {
    const char* name;
    bool collision, water, lighting, noMakeShadow, alpha, env;
  };
  // The collision mark must open the name, so "xcollision" does not carry it, while the bracketed
  // marks count anywhere, as in "a(nomakeshadow)b". Case matters: "Collision" and "(ALPHA)" set
  // nothing. Lighting works the other way round, being on unless the name holds "(nolighting)".
  const Case cases[] = {
      {"collision", true, false, true, false, false, false},
      {"xcollision", false, false, true, false, false, false},
      {"Collision", false, false, true, false, false, false},
      {"body(alpha)(nolighting)", false, false, false, false, true, false},
      {"sea(water)", false, true, true, false, false, false},
      {"a(nomakeshadow)b", false, false, true, true, false, false},
      {"chrome(env)", false, false, true, false, false, true},
      {"(ALPHA)", false, false, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPolyMesh mesh(0, 0, false, false, false);
    mesh.SetName("collision(alpha)");  // a rename clears the marks of the old name
    mesh.SetName(c.name);
    EXPECT_EQ(mesh.m_name, c.name);
    EXPECT_EQ(mesh.m_collision, c.collision);
    EXPECT_EQ(mesh.m_water, c.water);
    EXPECT_EQ(mesh.m_lighting, c.lighting);
    EXPECT_EQ(mesh.m_noMakeShadow, c.noMakeShadow);
    EXPECT_EQ(mesh.m_alpha, c.alpha);
    EXPECT_EQ(mesh.m_env, c.env);
  }
}

TEST(PolyMeshTest, FreshMeshDrawsShadowsWritesDepthAndIsLit) {
  // Material 3 and sub-material 2 differ from each other, so swapped constructor arguments would
  // fail the checks below.
  CPolyMesh mesh(3, 2, true, false, true);
  EXPECT_TRUE(mesh.m_drawShadow);
  EXPECT_TRUE(mesh.m_zWrite);
  EXPECT_TRUE(mesh.m_combinable);
  EXPECT_TRUE(mesh.m_lighting);
  // The comparison is exact, so the literal has to be a float: 0.1f widened to double is not equal
  // to 0.1.
  EXPECT_EQ(mesh.m_parallaxScale, 0.1f);
  EXPECT_EQ(mesh.m_reliefScale, 0.1f);
  const float specular[4] = {1, 1, 1, 0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(mesh.m_specularColour[i], specular[i]);
  EXPECT_EQ(mesh.m_specularPower, 0.0f);
  EXPECT_EQ(mesh.m_blendMode, 0);
  EXPECT_EQ(mesh.m_mergeCount, 0);
  EXPECT_EQ(mesh.m_material, 3);
  EXPECT_EQ(mesh.m_subMaterial, 2);
  EXPECT_TRUE(mesh.m_sprite);
}

TEST(PolyMeshTest, AtlasCandidatesNeedCoordinatesStrictlyInsideTheUnitSquare) {
  // Slot 0 holds a material without textures, which the meshes below refer to by index; slot 4,
  // used at the end, stays empty.
  CPolyMaterialList materials;
  materials.Store(
      0, std::make_unique<CPolyMaterial>("m", false, std::vector<murlengine::CPolyTexture>{}));
  struct Case {
    float u, v;
    bool outside;
  };
  // The borders count as outside: 1.0 and 0.0 both fail, while 0.999 and 0.001 still pass.
  const Case cases[] = {{0.5f, 0.5f, false},
                        {1.0f, 0.5f, true},
                        {0.5f, 0.0f, true},
                        {-0.1f, 0.5f, true},
                        {0.999f, 0.001f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.u << ", " << c.v);
    CPolyMesh mesh(0, 0, false, false, false);
    // The first face is inside in each case, so an outside result has to come from the second face
    // and the check cannot stop after the first.
    mesh.m_faces = {FaceWithUV(0.5f, 0.5f), FaceWithUV(c.u, c.v)};
    mesh.m_faces[1].m_backFace = 1;  // back faces count too
    EXPECT_EQ(mesh.HasTexCoordOutsideUnit(), c.outside);
    EXPECT_EQ(mesh.IsAtlasCandidate(materials), !c.outside);
  }
  CPolyMesh mesh(0, 0, false, false, false);
  mesh.m_faces = {FaceWithUV(0.5f, 0.5f)};
  EXPECT_TRUE(mesh.IsAtlasCandidate(materials));
  // A NaN is neither above nor below zero, so a scroll check built on such comparisons would let
  // it through; the mesh must be refused all the same.
  mesh.m_uvScroll[1] = NAN;
  EXPECT_FALSE(mesh.IsAtlasCandidate(materials));
  // Scroll goes back to zero so that the next refusal can only come from the env mark.
  mesh.m_uvScroll[1] = 0.0f;
  mesh.SetName("(env)");
  EXPECT_FALSE(mesh.IsAtlasCandidate(materials));
  CPolyMesh unknown(4, 0, false, false, false);
  unknown.m_faces = {FaceWithUV(0.5f, 0.5f)};
  EXPECT_FALSE(unknown.IsAtlasCandidate(materials));
}

TEST(PolyMeshTest, CombiningNeedsEqualSettingsButNotEqualNamesFacesOrMergeCounts) {
  // Each call builds an identical mesh with bones {1, 2}, so a case differs from the base only by
  // its own change. The bones are collected after the faces are set because the list is built from
  // them.
  auto make = [] {
    CPolyMesh mesh(1, 0, true, false, false);
    mesh.SetName("a");
    mesh.m_faces = {FaceWithUV(0.5f, 0.5f, {1, 2})};
    mesh.CollectUsedBones();
    return mesh;
  };
  const CPolyMesh base = make();
  using Change = std::function<void(CPolyMesh&)>;
  struct Case {
    const char* what;
    Change change;
    bool combines;
  };
  // Each refused case alters one setting. The env case also renames the mesh, but the first case
  // shows that a new name alone does no harm, so the mark is what blocks it.
  const Case cases[] = {
      {"name, faces, merge count",
       [](CPolyMesh& m) {
         m.SetName("b");
         // This face names no bones and the bone list is not collected again, so the limit plays
         // no part here.
         m.m_faces.push_back(FaceWithUV(0.2f, 0.2f));
         m.m_mergeCount = 3;
       },
       true},
      {"env", [](CPolyMesh& m) { m.SetName("b(env)"); }, false},
      {"not combinable", [](CPolyMesh& m) { m.m_combinable = false; }, false},
      {"sub-material", [](CPolyMesh& m) { m.m_subMaterial = 1; }, false},
      {"third set", [](CPolyMesh& m) { m.m_hasThirdSet = true; }, false},
      {"sky dome", [](CPolyMesh& m) { m.m_skyDome = true; }, false},
      {"specular alpha", [](CPolyMesh& m) { m.m_specularColour[3] = 1.0f; }, false},
      {"blend mode", [](CPolyMesh& m) { m.m_blendMode = 1; }, false},
      {"z write", [](CPolyMesh& m) { m.m_zWrite = false; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPolyMesh other = make();
    c.change(other);
    // Asked in both directions, because the answer must not depend on which mesh is the receiver.
    // The limit of 112 is far above the two bones in use, so only the settings decide.
    EXPECT_EQ(base.CanCombine(other, 112), c.combines);
    EXPECT_EQ(other.CanCombine(base, 112), c.combines);
  }
  // A NaN never equals itself, so two meshes holding it never combine.
  CPolyMesh a = make(), b = make();
  a.m_reliefScale = b.m_reliefScale = NAN;
  EXPECT_FALSE(a.CanCombine(b, 112));
  // The union of the bone lists counts against the limit.
  CPolyMesh c = make();
  // Bone 2 is in both lists, so {1, 2} and {2, 3, 4} unite to four bones. Adding the list lengths
  // would give five and wrongly refuse the limit of 4.
  c.m_faces = {FaceWithUV(0.5f, 0.5f, {2, 3, 4})};
  // Collected again because the list from make() belongs to the face just replaced.
  c.CollectUsedBones();
  EXPECT_TRUE(base.CanCombine(c, 4));  // {1, 2, 3, 4}
  EXPECT_FALSE(base.CanCombine(c, 3));
}

TEST(PolyMeshTest, MergeAppendsFacesAndUnitesSortedBones) {
  CPolyMesh a(0, 0, false, false, false), b(0, 0, false, false, false);
  // The -1 sits between two real bones, so collecting has to skip it and go on to 9 rather than
  // stop there.
  a.m_faces = {FaceWithUV(0.1f, 0.1f, {5, -1, 9})};
  b.m_faces = {FaceWithUV(0.2f, 0.2f, {9, 2}), FaceWithUV(0.3f, 0.3f, {7})};
  a.CollectUsedBones();
  b.CollectUsedBones();
  EXPECT_EQ(a.m_usedBones, (std::vector<int32_t>{5, 9}));  // -1 is no bone
  a.Merge(b);
  // An empty mesh adds no faces or bones but still raises the merge count, which is why 2 is
  // expected at the end.
  a.Merge(CPolyMesh(0, 0, false, false, false));
  ASSERT_EQ(a.m_faces.size(), 3u);
  EXPECT_EQ(a.m_faces[1].m_corners[0].m_uv[0][0], 0.2f);
  EXPECT_EQ(a.m_faces[2].m_corners[0].m_uv[0][0], 0.3f);
  // Bone 9 is used by both meshes and appears once; 2 comes from the second mesh yet stands first,
  // so the result is sorted and not just appended.
  EXPECT_EQ(a.m_usedBones, (std::vector<int32_t>{2, 5, 7, 9}));
  EXPECT_EQ(a.m_mergeCount, 2);
}

}  // namespace
