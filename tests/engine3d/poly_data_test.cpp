// Model data: materials and their textures over a folder of generated pictures, meshes and their
// property keys, two-sided faces, the bone limit, welding against a linear reference, root bones,
// bounds, the information text, damaged models, and releases racing the cache's purge.
#include "engine3d/model/poly_data.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine3d/core/game_texture_manager.h"
#include "engine3d/core/resource_manager.h"
#include "engine3d/model/pol_file.h"
#include "graphics/decode_cg.h"
#include "graphics/graph.h"
#include "graphics/graphics_components.h"
#include "platform/codepage.h"
#include "platform/path_resolver.h"
#include "support/engine3d/error_queue_drain.h"
#include "support/engine3d/pol_writer.h"
#include "support/engine3d/resource_fakes.h"
#include "support/message_capture.h"
#include "support/picture_writers.h"
#include "support/temp_home.h"

namespace {

using murlengine::CGameTextureManager;
using murlengine::CPolyData;
using murlengine::CPolyMaterial;
using murlengine::CPolyMaterialList;
using murlengine::CPolyMesh;
using murlengine::CResourceManager;
using omrtest::PolBone;
using omrtest::PolMaterial;
using omrtest::PolObject;
using omrtest::PolSpec;
using omrtest::PolTexture;
using Bytes = std::vector<uint8_t>;

// Counts its destructions, so that tests see what a release or purge deleted.
class CountedPolyData : public CPolyData {
 public:
  // A null counter turns the counting off. The tests below pass one and compare it with what the
  // cache did.
  CountedPolyData(const std::string& name, CGameTextureManager* textures,
                  murlengine::CResourceCacheBase* cache, std::atomic<int>* alive)
      : CPolyData(name, textures, cache), m_alive(alive) {
    if (m_alive) ++*m_alive;
  }

 protected:
  // Protected, so a test cannot delete such a model directly; its life ends through its
  // references.
  ~CountedPolyData() override {
    if (m_alive) --*m_alive;
  }

 private:
  // Not owned, so it has to outlive the model. It is atomic because in the race test either thread
  // may be the one that destroys a model.
  std::atomic<int>* m_alive;
};

// Models are reference counted, so the smart pointer gives back its one reference instead of
// deleting the object.
struct Releaser {
  void operator()(CPolyData* data) const {
    if (data) data->Release();
  }
};
using PolyPtr = std::unique_ptr<CPolyData, Releaser>;

// The textures and children come in as arguments; the fields left at 0 or empty are the ones these
// tests do not vary.
PolMaterial Material(const std::string& name, std::vector<PolTexture> textures = {},
                     std::vector<PolMaterial> children = {}) {
  return PolMaterial{name, 0, std::move(textures), std::move(children), {}, {}};
}

// Both values are 1.0. The atlas tests show that another value changes how a material is treated,
// so a test that wants one has to set it.
PolTexture Texture(const std::string& name, int32_t slot) {
  return PolTexture{name, slot, {1.0f, 1.0f}};
}

// Runs the model loader over a real resource manager and a temporary folder. Models made by a test
// have to be gone before TearDown, which a PolyPtr local to the test body ensures.
class PolyDataTest : public omrtest::ErrorQueueTest {
 protected:
  // Works from the bottom up: the surface factory, its refusing wrapper, the resource manager that
  // uses the wrapper, and last the texture manager that needs the resource manager.
  void SetUp() override {
    ErrorQueueTest::SetUp();
    surfacefactory::CreateSurfaceFactory();
    m_real = RefPtr<ISurfaceFactory>::Adopt(surfacefactory::GetSurfaceFactory());
    m_factory = std::make_unique<omrtest::RefusingSurfaceFactory>(m_real.get());
    const std::string base = platform::HostToGamePath(m_dir.Path().string());
    m_resources = std::make_unique<CResourceManager>(m_factory.get(), &m_graph,
                                                     new decodecg::CDecodeCG, &m_debug);
    // The second path is the folder WritePicture fills, here in the game's notation with
    // backslashes.
    EXPECT_TRUE(m_resources->Init(base, base + "\\DebugData\\01_First\\3D"));
    auto textures = std::make_unique<CGameTextureManager>();
    // The texture manager is given a plain pointer to the resource manager before that takes
    // ownership of it. The link back owns nothing, so the two do not keep each other alive.
    textures->SetResourceManager(m_resources.get());
    m_resources->SetGameTextureManager(std::move(textures));
  }
  void TearDown() override {
    // The managers go first, while the factory they were built on still exists; the base class
    // follows last.
    m_resources.reset();
    surfacefactory::ReleaseSurfaceFactory();
    ErrorQueueTest::TearDown();
  }

  // A picture in the model's folder "m".
  void WritePicture(const std::string& name, int w, int h) {
    // This is a path of the host file system, hence the forward slashes. The folder is made on
    // demand, so a test without pictures has no "m" at all.
    const auto path = m_dir.Path() / "DebugData/01_First/3D/m" / name;
    std::filesystem::create_directories(path.parent_path());
    // Colour type 2 has three bytes a pixel and no alpha, so an 8 by 4 picture takes 8 * 4 * 3 =
    // 96 bytes, all 100: an even grey.
    const Bytes bytes = omrtest::BuildPng(w, h, 2, 8, Bytes(size_t(w) * h * 3, 100));
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

  // Loads the model as the resource manager does ("m\m.pol"); null when the load fails.
  PolyPtr Load(const PolSpec& spec, const std::string& properties = "", bool merge = false) {
    // The pointer holds the model from the start, so the early return on a failed load releases it
    // as well.
    PolyPtr data(new CPolyData("m", m_resources->GetGameTextureManager(), nullptr));
    // The file bytes and the property text end with this call, so a loaded model must not point
    // into either.
    const Bytes pol = omrtest::MakePol(spec);
    if (!data->Load(pol.data(), pol.size(), properties.data(), properties.size(), "m\\m.pol",
                    m_factory.get(), &m_graph, merge))
      return nullptr;
    return data;
  }

  // Members are destroyed in reverse order: the managers before the graph and the factories, the
  // wrapper before the factory it wraps, and the folder after all of them.
  omrtest::TempDir m_dir;
  RefPtr<ISurfaceFactory> m_real;
  std::unique_ptr<omrtest::RefusingSurfaceFactory> m_factory;
  graph::CGraph m_graph;
  omrtest::FakeDebugMode m_debug{true};
  std::unique_ptr<CResourceManager> m_resources;
};

PolSpec QuadModel(std::vector<std::string> names, std::vector<PolMaterial> materials = {}) {
  PolSpec spec;
  // Without materials the model still gets one, so that index 0 of the quads is valid.
  spec.materials = materials.empty() ? std::vector<PolMaterial>{Material("m")} : materials;
  for (const std::string& name : names) spec.objects.push_back(omrtest::QuadObject(name));
  return spec;
}

// Gives null for an unknown name. Many checks use the result directly, so the names they ask for
// have to be in the model they loaded.
const CPolyMesh* MeshNamed(const CPolyData& data, const std::string& name) {
  for (const auto& mesh : data.GetMeshes())
    if (mesh->m_name == name) return mesh.get();
  return nullptr;
}

/* ===== materials ===== */

TEST_F(PolyDataTest, MaterialsLoadTheTexturesOfTheirSlots) {
  WritePicture("light.png", 4, 4);
  WritePicture("col.png", 8, 4);
  WritePicture("colalpha.png", 8, 4);
  WritePicture("nrm.png", 4, 4);
  WritePicture("hgt.png", 4, 4);
  // The quad uses material 0, "lightonly". Material 1 is used by no mesh, yet its textures load
  // all the same.
  PolSpec spec = QuadModel({"quad"});
  spec.materials = {
      Material("lightonly", {Texture("light.png", 7)}),
      Material("full", {Texture("col.png", 1), Texture("colalpha.png", 6), Texture("nrm.png", 8),
                        Texture("hgt.png", 11), Texture("nowhere.png", 3)})};
  PolyPtr data = Load(spec);
  ASSERT_TRUE(data);
  const CPolyMaterial* light = data->GetMaterials().Get(0);
  ASSERT_TRUE(light);
  // A picture in the light map slot does not count as a colour texture, so a material can have a
  // light map alone.
  EXPECT_EQ(light->GetColorTextures().GetCount(), 0u);
  ASSERT_TRUE(light->GetLightMap());
  EXPECT_EQ(light->GetLightMap()->GetName(), "m\\light.png");
  EXPECT_FALSE(light->GetNormalMap());
  EXPECT_FALSE(light->HasNormalMap());
  const CPolyMaterial* full = data->GetMaterials().Get(1);
  ASSERT_TRUE(full);
  // The pictures of slots 1 and 6 make one colour texture together, not two.
  ASSERT_EQ(full->GetColorTextures().GetCount(), 1u);
  EXPECT_TRUE(full->GetNormalMap());
  EXPECT_FALSE(full->GetLightMap());
  EXPECT_EQ(full->GetTextureName(3), "nowhere.png");  // kept, never loaded
  // The missing nowhere.png in slot 3 is not reported either, since nothing tries to open it.
  EXPECT_EQ(Reported(), "");
  // A normal map anywhere gives every vertex a unit tangent.
  EXPECT_TRUE(data->GetMaterials().HasNormalMap());
  // Tangents run parallel to the vertices: the one at index i belongs to vertex i.
  ASSERT_EQ(data->GetTangents().size(), data->GetVertices().size());
  for (const auto& t : data->GetTangents())
    EXPECT_NEAR(t[0] * t[0] + t[1] * t[1] + t[2] * t[2], 1.0f, 1e-5f);
}

TEST_F(PolyDataTest, AFailingLightOrNormalMapFailsTheLoadWithItsMessage) {
  WritePicture("col.png", 4, 4);
  struct Case {
    std::vector<PolTexture> textures;
    const char* message;
  };
  // The pictures l.png, n.png and h.png are never written, while col.png is, so in the first case
  // the light map alone can fail. The last message names the pictures of slots 8 and 11 together,
  // because they load as one texture.
  const Case cases[] = {
      {{Texture("col.png", 1), Texture("l.png", 7)},
       "ライトマップテクスチャ【 m\\l.png 】\nの読み込みに失敗しました\n"},
      {{Texture("n.png", 8)}, "法線テクスチャ【 m\\n.png 】\nの読み込みに失敗しました\n"},
      {{Texture("n.png", 8), Texture("h.png", 11)},
       "法線テクスチャ【 m\\n.png / m\\h.png 】\nの読み込みに失敗しました\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_FALSE(Load(QuadModel({"quad"}, {Material("m", c.textures)})));
    // Compares the whole text, so a second message for the same failure would show up here.
    EXPECT_EQ(Reported(), c.message);
  }
  // A failing child fails its parent.
  EXPECT_FALSE(
      Load(QuadModel({"quad"}, {Material("m", {}, {Material("c", {Texture("l.png", 7)})})})));
  EXPECT_NE(Reported(), "");
}

TEST(PolyMaterialListTest, FindFallsBackToTheFirstChild) {
  // The list is filled by hand, so this test needs neither files nor a resource manager.
  CPolyMaterialList list;
  auto parent =
      std::make_unique<CPolyMaterial>("p", false, std::vector<murlengine::CPolyTexture>{});
  for (const char* name : {"c0", "c1", "c2"})
    parent->GetChildren().push_back(
        std::make_unique<CPolyMaterial>(name, false, std::vector<murlengine::CPolyTexture>{}));
  // The list takes ownership in the next statement. This plain pointer stays valid because the
  // material itself does not move, and it is needed later to take a child out.
  CPolyMaterial* p = parent.get();
  list.Store(0, std::move(parent));
  list.Store(
      1, std::make_unique<CPolyMaterial>("plain", false, std::vector<murlengine::CPolyTexture>{}));
  // Turns a missing material into "none", so that a wrong null shows as a failed comparison and
  // not as a crash.
  auto nameOf = [&](int key, int sub) {
    const CPolyMaterial* m = list.Find(key, sub);
    return m ? m->GetName() : std::string("none");
  };
  // Material 0 has the children 0 to 2. Sub-index 5 is too high and -1 too low, so both give "c0",
  // while 1 gives its own child. Material 1 has no children and is returned itself for any
  // sub-index asked here; key 2 is not in the list.
  EXPECT_EQ(nameOf(0, 5), "c0");
  EXPECT_EQ(nameOf(0, 1), "c1");
  EXPECT_EQ(nameOf(0, -1), "c0");
  EXPECT_EQ(nameOf(1, 7), "plain");
  EXPECT_EQ(nameOf(2, 0), "none");
  // Emptied slots: the first child's absence is none, a filled slot is still found.
  ASSERT_TRUE(p->RemoveDescendant(p->GetChildren()[0].get()));
  EXPECT_EQ(nameOf(0, 1), "c1");
  EXPECT_EQ(nameOf(0, 5), "none");
  // A key in use is not overwritten: Store returns false and the first material stays.
  EXPECT_FALSE(list.Store(
      1, std::make_unique<CPolyMaterial>("again", false, std::vector<murlengine::CPolyTexture>{})));
  EXPECT_EQ(nameOf(1, 0), "plain");
}

TEST_F(PolyDataTest, SharedTexturesCountOnceAndTheInfoTextListsEachSlot) {
  WritePicture("tex.png", 64, 32);
  WritePicture("small.png", 4, 4);
  // The materials "a" and "b" name the same picture, which the size must count once.
  PolyPtr data = Load(QuadModel(
      {"quad"}, {Material("a", {Texture("tex.png", 1)}), Material("b", {Texture("tex.png", 1)}),
                 Material("c", {Texture("small.png", 7)})}));
  ASSERT_TRUE(data);
  // Both numbers are 6 bytes for each pixel: 64 * 32 * 6 = 12288 and 4 * 4 * 6 = 96. Counting
  // tex.png for each of its two materials would give 24576 + 96.
  EXPECT_EQ(data->GetMaterials().GetTextureMemorySize(), 12288 + 96);
  // Four line ends stand for one slot without a texture. The text has three such blocks, in the
  // order colour, light and normal map, and keeps the empty ones, so a reader can find a slot by
  // its line.
  const std::string nothing = "\n\n\n\n";
  EXPECT_EQ(data->GetMaterials().Get(0)->GetInfoText(0),
            "a\n64\n32\n0\ntex.png\n" + nothing + nothing);
  // The argument is the depth of the material: 2 puts ">>" before the name, 0 puts nothing. The
  // light map fills the middle block.
  EXPECT_EQ(data->GetMaterials().Get(2)->GetInfoText(2),
            ">>c\n" + nothing + "4\n4\n0\nsmall.png\n" + nothing);
}

TEST_F(PolyDataTest, SpriteMaterialsAndSubMaterialsShapeTheMeshes) {
  PolSpec spec;
  spec.materials = {Material("multi", {}, {Material("c0"), Material("c1(sprite)")}),
                    Material("plain")};
  PolObject a = omrtest::QuadObject("a", 0);
  // One face of "a" goes to the second child, so the object becomes two meshes of one face each.
  a.faces[1].subMaterial = 1;
  PolObject b = omrtest::QuadObject("b", 1);
  b.faces[1].subMaterial = 1;  // no children: the sub-material is not used
  // "b" comes first in the file but has the higher material index, so the expected order also
  // shows the sorting.
  spec.objects = {b, a};
  PolyPtr data = Load(spec);
  ASSERT_TRUE(data);
  struct Expect {
    std::string name;
    int material, sub;
    bool sprite;
    size_t faces;
  };
  // The sprite flag comes from the child's name "c1(sprite)" and reaches just the mesh of
  // sub-material 1. "b" keeps both faces in one mesh with sub-material 0.
  const std::vector<Expect> want = {
      {"a", 0, 0, false, 1}, {"a", 0, 1, true, 1}, {"b", 1, 0, false, 2}};
  ASSERT_EQ(data->GetMeshes().size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    const CPolyMesh& mesh = *data->GetMeshes()[i];
    EXPECT_EQ(mesh.m_name, want[i].name) << i;
    EXPECT_EQ(mesh.m_material, want[i].material) << i;
    EXPECT_EQ(mesh.m_subMaterial, want[i].sub) << i;
    EXPECT_EQ(mesh.m_sprite, want[i].sprite) << i;
    EXPECT_EQ(mesh.m_faces.size(), want[i].faces) << i;
  }
  // The faces add up to 1 + 1 + 2; dividing an object neither adds nor drops one.
  EXPECT_EQ(data->GetFaceCount(), 4);
}

TEST_F(PolyDataTest, MeshesSortByMaterialSubMaterialAlphaAndSprite) {
  PolSpec spec = QuadModel({}, {Material("m0"), Material("m1")});
  // "late" is first in the file but last in the result, since the material decides first. Within
  // material 0 the alpha mesh goes behind the others, and "y" and "z", equal in all the sort keys,
  // keep their file order.
  spec.objects = {omrtest::QuadObject("late", 1), omrtest::QuadObject("x(alpha)", 0),
                  omrtest::QuadObject("y", 0), omrtest::QuadObject("z", 0)};
  PolyPtr data = Load(spec);
  ASSERT_TRUE(data);
  std::vector<std::string> names;
  for (const auto& mesh : data->GetMeshes()) names.push_back(mesh->m_name);
  EXPECT_EQ(names, (std::vector<std::string>{"y", "z", "x(alpha)", "late"}));
}

/* ===== property keys ===== */

TEST_F(PolyDataTest, PropertyKeysApplyToTheSelectedMeshesAndStopAtAFault) {
  // One property text, the check on the loaded model and the exact message expected, empty where
  // the reader stops without a word.
  struct Case {
    const char* what;
    std::string text;
    std::function<void(const CPolyData&)> check;
    std::string message;
  };
  auto shadows = [](bool body, bool body2, bool arm) {
    // Captures by value, because the returned function is stored in the table and called after the
    // three arguments are gone.
    return [=](const CPolyData& d) {
      EXPECT_EQ(MeshNamed(d, "body")->m_drawShadow, body);
      EXPECT_EQ(MeshNamed(d, "body2")->m_drawShadow, body2);
      EXPECT_EQ(MeshNamed(d, "arm_body")->m_drawShadow, arm);
    };
  };
  // The names "body", "body2" and "arm_body" all contain "body", so a match by part hits all three
  // and a match by the whole name hits one.
  const std::vector<Case> cases = {
      {"Mesh selects by the whole name", "Mesh = \"body\"\nDrawShadow = false\n",
       shadows(false, true, true), ""},
      {"MeshPart selects by a part", "MeshPart = \"body\"\nDrawShadow = false\n",
       shadows(false, false, false), ""},
      {"no selection reaches all", "DrawShadow = false\nMesh = \"body2\"\nDrawShadow = true\n",
       shadows(false, true, false), ""},
      {"a wrong count stops silently", "ZWrite = false\nUVScroll = 0.5\nSpecularPower = 3\n",
       [](const CPolyData& d) {
         // Keys take effect one by one. ZWrite came before the fault and stays applied; UVScroll
         // with one number in place of two changes nothing, and SpecularPower behind it is not
         // reached.
         EXPECT_FALSE(MeshNamed(d, "body")->m_zWrite);
         EXPECT_EQ(MeshNamed(d, "body")->m_uvScroll[0], 0.0f);
         EXPECT_EQ(MeshNamed(d, "body")->m_specularPower, 0.0f);
       },
       ""},
      {"blend modes", "Mesh = \"body\"\nBlendMode = Alpha\nMesh = \"body2\"\nBlendMode = Add\n",
       [](const CPolyData& d) {
         EXPECT_EQ(MeshNamed(d, "body")->m_blendMode, 0);
         EXPECT_EQ(MeshNamed(d, "body2")->m_blendMode, 1);
       },
       ""},
      {"Mesh with an identifier stops", "Mesh = body\nDrawShadow = false\n",
       shadows(true, true, true), ""},
      {"a flag must be an identifier", "DrawShadow = \"false\"\nZWrite = false\n",
       [](const CPolyData& d) { EXPECT_TRUE(MeshNamed(d, "body")->m_zWrite); }, ""},
      {"an unknown key reports and stops", "ZWrite = false\nFoo = 1\nDrawShadow = false\n",
       [](const CPolyData& d) {
         // The same rule with a report: what stood before the unknown key holds, and what follows
         // it does not.
         EXPECT_FALSE(MeshNamed(d, "body")->m_zWrite);
         EXPECT_TRUE(MeshNamed(d, "body")->m_drawShadow);
       },
       "PRPデータに解析できない定義名【 Foo 】が現れました\n"},
      {"numbers and flags",
       "SpecularColor = (0.5, 0.5, 0.5)\nSpecularPower = 8\nParallaxScale = 0.25\n"
       "ReliefScale = 2\nUVScroll = (1, -0.5)\nHeightDetection = true\nMeshCombinable = no\n"
       "SkyDome = true\nEdge = (1, 2, \"x\")\nEdgeSize = 3\nEdgeColor = red\nZWrite = false\n",
       [](const CPolyData& d) {
         const CPolyMesh& m = *MeshNamed(d, "arm_body");
         // The text gives three numbers; the fourth component is filled with 1.0.
         const float specular[4] = {0.5f, 0.5f, 0.5f, 1.0f};
         for (int i = 0; i < 4; ++i) EXPECT_EQ(m.m_specularColour[i], specular[i]);
         EXPECT_EQ(m.m_specularPower, 8.0f);
         EXPECT_EQ(m.m_parallaxScale, 0.25f);
         EXPECT_EQ(m.m_reliefScale, 2.0f);
         EXPECT_EQ(m.m_uvScroll[0], 1.0f);
         EXPECT_EQ(m.m_uvScroll[1], -0.5f);
         EXPECT_TRUE(m.m_heightDetection);
         // The word "no" is taken as false, just like "false" itself.
         EXPECT_FALSE(m.m_combinable);
         EXPECT_TRUE(m.m_skyDome);
         EXPECT_FALSE(m.m_zWrite);  // after the ignored edge keys
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh model for each case, so that no key of an earlier text is still in force.
    PolyPtr data = Load(QuadModel({"body", "body2", "arm_body"}), c.text);
    ASSERT_TRUE(data);
    c.check(*data);
    EXPECT_EQ(Reported(), c.message);
  }
  // A text that does not parse is reported and never fails the load.
  PolyPtr data = Load(QuadModel({"body"}), "DrawShadow = (false\n");
  ASSERT_TRUE(data);
  EXPECT_TRUE(MeshNamed(*data, "body")->m_drawShadow);
  EXPECT_NE(Reported().find("PRPデータの解析に失敗しました\n"), std::string::npos);
}

/* ===== faces, bones and welding ===== */

TEST_F(PolyDataTest, TwoSidedObjectsFollowEachFaceWithItsReversedCopy) {
  PolyPtr data = Load(QuadModel({"cloth(both)", "plain"}));
  ASSERT_TRUE(data);
  const CPolyMesh* cloth = MeshNamed(*data, "cloth(both)");
  ASSERT_TRUE(cloth);
  ASSERT_EQ(cloth->m_faces.size(), 4u);
  EXPECT_EQ(MeshNamed(*data, "plain")->m_faces.size(), 2u);
  EXPECT_EQ(data->GetFaceCount(), 6);
  const auto& corners = data->GetCorners();
  // The copy directly follows its original, so even positions are front faces and odd ones back
  // faces.
  for (size_t f = 0; f < 4; f += 2) {
    const auto& front = cloth->m_faces[f];
    const auto& back = cloth->m_faces[f + 1];
    EXPECT_EQ(front.m_backFace, 0);
    EXPECT_EQ(back.m_backFace, 1);
    // Corner k of the copy comes from corner order[k] of the front: swapping the corners 1 and 2
    // turns the winding round.
    const int order[3] = {0, 2, 1};
    for (int k = 0; k < 3; ++k) {
      const auto& from = front.m_corners[order[k]];
      const auto& to = back.m_corners[k];
      EXPECT_EQ(to.m_vertex, from.m_vertex);
      EXPECT_EQ(to.m_uv[0][0], from.m_uv[0][0]);
      EXPECT_EQ(to.m_uv[0][1], from.m_uv[0][1]);
      // The copy's normals point the other way, so its corners have records of their own and
      // cannot share those of the front.
      for (int i = 0; i < 3; ++i)
        EXPECT_EQ(corners[size_t(to.m_corner)].m_normal[i],
                  -corners[size_t(from.m_corner)].m_normal[i]);
    }
  }
  // Four front and four back records for the cloth, four for the plain quad.
  EXPECT_EQ(corners.size(), 12u);
}

TEST_F(PolyDataTest, AnObjectPastTheBoneLimitSplitsIntoMeshesOfItsName) {
  PolSpec spec = QuadModel({});
  // Ids equal positions here, so bone b is found at index b.
  for (int b = 0; b < 150; ++b) spec.bones.push_back(PolBone{"b" + std::to_string(b), b, -1});
  PolObject skin = omrtest::QuadObject("skin");
  skin.vertices.clear();
  skin.faces.clear();
  // The second weight names an id without a bone. It has to stay in its place as -1 and must not
  // count towards the limit, or a mesh would run full too early.
  for (int v = 0; v < 150; ++v)  // each vertex on its own bone and on an id no bone has
    skin.vertices.push_back(omrtest::PolVertex{{float(v), 0, 0}, {{v, 0.5f}, {999, 0.5f}}, {}});
  for (int f = 0; f < 50; ++f) {
    omrtest::PolFace face;
    for (int k = 0; k < 3; ++k) face.vertex[k] = 3 * f + k;
    skin.faces.push_back(face);
  }
  spec.objects = {skin};
  PolyPtr data = Load(spec);
  ASSERT_TRUE(data);
  ASSERT_EQ(data->GetMeshes().size(), 2u);
  size_t bones = 0, faces = 0;
  for (const auto& mesh : data->GetMeshes()) {
    EXPECT_EQ(mesh->m_name, "skin");
    // 112 bones is the most one mesh may use; a face that would pass it starts another mesh.
    EXPECT_LE(mesh->m_usedBones.size(), 112u);
    EXPECT_GE(mesh->m_usedBones.front(), 0);  // the unmatched id is no bone
    bones += mesh->m_usedBones.size();
    faces += mesh->m_faces.size();
  }
  // 37 faces use 111 bones and a 38th would make 114. The other 13 faces give the second mesh 13 *
  // 3 = 39, and 111 + 39 = 150.
  EXPECT_EQ(data->GetMeshes()[0]->m_usedBones.size(), 111u);  // 37 faces; the 38th passes 112
  EXPECT_EQ(bones, 150u);
  EXPECT_EQ(faces, 50u);
  // The model keeps positions, not ids: id 0 became position 0, and 999, which matches nothing,
  // became -1.
  EXPECT_EQ(data->GetVertices()[0].m_bones, (std::vector<int32_t>{0, -1}));
  const auto& corner = data->GetMeshes()[0]->m_faces[0].m_corners[0];
  // A weight without a bone and a place without a weight both read -1, so code using the corner
  // has one value to test for.
  EXPECT_EQ(corner.m_bones[1], -1);
  EXPECT_EQ(corner.m_bones[2], -1);
}

// The corner records a linear search over all records made so far gives, in the load's object
// and face order.
std::vector<murlengine::CPolyCornerRecord> LinearWeld(const murlengine::CPOLData& pol,
                                                      const std::vector<bool>& multi) {
  std::vector<murlengine::CPolyCornerRecord> records;
  // Corners are one record when normal, vertex, object and sub-material agree. The floats are
  // compared with ==, so -0.0 and 0.0 are equal and the record made first keeps its bits, while a
  // NaN never matches and adds a new record each time.
  auto weld = [&](const float* n, int32_t vertex, int32_t object, int32_t sub) {
    for (const auto& r : records)
      if (r.m_normal[0] == n[0] && r.m_normal[1] == n[1] && r.m_normal[2] == n[2] &&
          r.m_vertex == vertex && r.m_object == object && r.m_subMaterial == sub)
        return;
    records.push_back({{n[0], n[1], n[2]}, vertex, object, sub});
  };
  const auto& objects = pol.GetObjects();
  std::vector<size_t> order(objects.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // The result is compared record by record, so the order has to be the load's: by material index,
  // with the file order kept among equals, which is why the sort is stable.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return objects[a].materialIndex < objects[b].materialIndex;
  });
  // Vertices are numbered through all objects in sorted order, so each object's own numbers are
  // moved up by the vertices before it. After an object of 4 vertices, vertex 1 of the next is 5.
  // The object number in a record is still the one of the file.
  int32_t base = 0;
  for (size_t o : order) {
    const bool both = objects[o].name.find("(both)") != std::string::npos;
    for (size_t f = 0; f < objects[o].faces.size(); ++f) {
      murlengine::CPOLFace face;
      pol.GetFace(o, f, face);
      // Without child materials the face's sub-material has no effect and counts as 0; otherwise
      // equal corners would be kept apart for nothing.
      const int32_t sub = multi[size_t(objects[o].materialIndex)] ? face.subMaterial : 0;
      for (const auto& c : face.corners) weld(c.normal, base + c.vertex, int32_t(o), sub);
      if (!both) continue;
      // The reversed copy is welded right after its face, with the corners in the order 0, 2, 1.
      // Another order would give the same records in other places.
      for (int k : {0, 2, 1}) {
        const float* n = face.corners[k].normal;
        const float negated[3] = {-n[0], -n[1], -n[2]};
        weld(negated, base + face.corners[k].vertex, int32_t(o), sub);
      }
    }
    // Counts all vertices of the object, including any that no face uses.
    base += int32_t(objects[o].vertices.size());
  }
  return records;
}

TEST_F(PolyDataTest, WeldedCornersMatchTheLinearSearch) {
  PolSpec spec = omrtest::LargePol(3000);
  spec.materials[0].textures.clear();  // no picture to find
  // This is material 1. Having children, it makes the sub-materials of its faces count, which the
  // flags {false, true} tell the reference below.
  spec.materials.push_back(Material("multi", {}, {Material("c0"), Material("c1")}));
  PolObject odd = omrtest::QuadObject("odd(both)", 1);
  odd.faces[0].normal[0][0] = -0.0f;  // equal to the 0.0 of the other corners
  odd.faces[0].normal[1][1] = NAN;    // equal to nothing, not even itself
  odd.faces[1].normal[1][1] = NAN;
  odd.faces[1].subMaterial = 1;
  // First in the file, but with material 1 it is sorted behind the objects of material 0, so the
  // file's order and the load's order differ here.
  spec.objects.insert(spec.objects.begin(), odd);
  const Bytes bytes = omrtest::MakePol(spec);
  murlengine::CPOLData pol;
  ASSERT_TRUE(pol.Load(bytes.data(), bytes.size()));
  const auto want = LinearWeld(pol, {false, true});
  PolyPtr data = Load(spec);
  ASSERT_TRUE(data);
  const auto& got = data->GetCorners();
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    // Compares bytes, not values: two NaN normals would never be equal by ==, and a -0.0 in place
    // of 0.0 would pass unseen.
    EXPECT_EQ(std::memcmp(got[i].m_normal, want[i].m_normal, sizeof got[i].m_normal), 0) << i;
    EXPECT_EQ(got[i].m_vertex, want[i].m_vertex) << i;
    EXPECT_EQ(got[i].m_object, want[i].m_object) << i;
    EXPECT_EQ(got[i].m_subMaterial, want[i].m_subMaterial) << i;
  }
  // The weld is sound only if a corner still points to a record of its own vertex.
  for (const auto& mesh : data->GetMeshes())
    for (const auto& face : mesh->m_faces)
      for (const auto& corner : face.m_corners)
        ASSERT_EQ(got[size_t(corner.m_corner)].m_vertex, corner.m_vertex);
}

TEST_F(PolyDataTest, RootBoneIsMarkedNamedOrTheFirstRoot) {
  struct Case {
    std::vector<std::pair<std::string, int32_t>> bones;  // name, parent id (ids are positions)
    int32_t root;
  };
  // A bone with "(Root)" in its name wins even with a parent. Next comes a parentless bone with
  // "Root" in its name, before the parentless "A" ahead of it. After that the first parentless
  // bone is taken. In the fourth case "Root" has a parent, so the name does not help and the
  // result is 0.
  const Case cases[] = {
      {{{"A", -1}, {"B", 0}, {"C", -1}}, 0},
      {{{"A", -1}, {"B", 0}, {"x(Root)", 0}}, 2},
      {{{"A", -1}, {"myRoot", -1}}, 1},
      {{{"A", 0}, {"Root", 0}}, 0},  // no root at all
      {{}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.root);
    PolSpec spec = QuadModel({});
    for (size_t i = 0; i < c.bones.size(); ++i)
      spec.bones.push_back(PolBone{c.bones[i].first, int32_t(i), c.bones[i].second});
    PolyPtr data = Load(spec);
    ASSERT_TRUE(data);
    // With no bones at all the answer is 0 too, so a caller cannot take it as proof that a bone
    // exists.
    EXPECT_EQ(data->FindRootBone(), c.root);
  }
  PolSpec spec = QuadModel({});
  // Ids and positions differ here. B names the parent id 4, which is A at position 0; A names the
  // id 99, which no bone has, and so counts as a root with parent -1.
  spec.bones = {PolBone{"A", 4, 99}, PolBone{"B", 5, 4}};
  PolyPtr data = Load(spec);
  ASSERT_TRUE(data);
  // Starts at a value that is no valid answer here, so a call that returned true without writing
  // would be noticed.
  int32_t parent = 7;
  std::string name;
  EXPECT_TRUE(data->GetBoneParent(1, parent));
  EXPECT_EQ(parent, 0);
  EXPECT_TRUE(data->GetBoneParent(0, parent));
  EXPECT_EQ(parent, -1);
  // With two bones, position 2 is just past the end; it is refused like a negative one.
  EXPECT_FALSE(data->GetBoneName(2, name));
  EXPECT_FALSE(data->GetBoneParent(-1, parent));
}

TEST_F(PolyDataTest, BoundsCoverTheVerticesAndNeedSome) {
  PolyPtr empty = Load(QuadModel({}));
  ASSERT_TRUE(empty);
  // Filled with a marker to show that a failed call leaves the caller's values as they were.
  float b[6] = {7, 7, 7, 7, 7, 7};
  EXPECT_FALSE(empty->GetBoundingBox(b[0], b[1], b[2], b[3], b[4], b[5]));
  for (float v : b) EXPECT_EQ(v, 7.0f);
  PolyPtr quad = Load(QuadModel({"quad"}));
  ASSERT_TRUE(quad);
  ASSERT_TRUE(quad->GetBoundingBox(b[0], b[1], b[2], b[3], b[4], b[5]));
  // Positions are scaled by kPOLScale on loading, so the box is in scaled units and not in those
  // of the file.
  const float s = murlengine::kPOLScale;
  const float want[6] = {0, 0, 0, s, 0, s};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(b[i], want[i]) << i;
}

TEST_F(PolyDataTest, InfoTextOfOneQuad) {
  PolyPtr data = Load(QuadModel({"quad"}));
  ASSERT_TRUE(data);
  // The quad's two faces have six corners, but the two they share weld, which leaves four normals
  // for four vertices.
  const std::string want =
      "頂点数 = 4\n法線数 = 4\nボーン数 = 0\n\nオブジェクト数 = 1\n[  0] \"quad\" 統合(0)\n"
      "    Mat( 0,  0), Alpha(0), Sprite(0), UVWrap(0), 使用ボーン数 =   0, ポリゴン数 =    2\n";
  EXPECT_EQ(data->GetInfoText(), platform::Sys(want.c_str()));
  EXPECT_FALSE(data->HasCollisionMesh());
  EXPECT_EQ(data->SelectMeshes("", false).size(), 1u);
  // "qua" is only a part of the name, so it selects the mesh just when the second argument allows
  // parts.
  EXPECT_EQ(data->SelectMeshes("qua", false).size(), 0u);
  EXPECT_EQ(data->SelectMeshes("qua", true).size(), 1u);
}

TEST_F(PolyDataTest, DamagedModelsFailTheLoad) {
  struct Case {
    const char* what;
    std::function<void(PolSpec&)> damage;
  };
  // The quad's coordinate table ends at index 3, so 4 is the first index outside. The object index
  // 1000 would fall on the first atlas key, and the material count has to stay below 1000 for the
  // same range of keys.
  const Case cases[] = {
      {"coordinate index outside the table",
       [](PolSpec& s) { s.objects[0].faces[1].coord1[2] = 4; }},
      {"negative coordinate index", [](PolSpec& s) { s.objects[0].faces[0].coord1[0] = -1; }},
      {"object material index among the atlas keys",
       [](PolSpec& s) { s.objects[0].materialIndex = 1000; }},
      {"a thousand materials", [](PolSpec& s) { s.materials.assign(1000, Material("m")); }},
      {"cut file", [](PolSpec& s) { s.keepBytes = 20; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PolSpec spec = QuadModel({"quad"});
    c.damage(spec);
    EXPECT_FALSE(Load(spec));
    // Damage in the model's own bytes fails the load without a message, unlike a missing texture.
    EXPECT_EQ(Reported(), "");
  }
  PolSpec spec = QuadModel({"quad"});
  // The largest count accepted, with the object on the last valid index, 998.
  spec.materials.assign(999, Material("m"));
  spec.objects[0].materialIndex = 998;
  EXPECT_TRUE(Load(spec));
  // A second load starts afresh.
  PolyPtr data = Load(QuadModel({"a", "b"}));
  ASSERT_TRUE(data);
  const Bytes one = omrtest::MakePol(QuadModel({"quad"}));
  // No properties, factory or graph are given; this model has no picture, so the load does without
  // them. The counts below are those of the one quad alone, with nothing left of "a" and "b".
  ASSERT_TRUE(data->Load(one.data(), one.size(), nullptr, 0, "m\\m.pol", nullptr, nullptr, false));
  EXPECT_EQ(data->GetMeshes().size(), 1u);
  EXPECT_EQ(data->GetVertices().size(), 4u);
  EXPECT_EQ(data->GetCorners().size(), 4u);
}

/* ===== release against the cache ===== */

TEST(PolyDataReleaseTest, TheLastHolderMakesTheNameACandidateOnce) {
  std::atomic<int> alive{0};
  murlengine::CResourceCacheManager<CPolyData> cache;
  // The new model starts with one reference, the test's own. Its name is the same as the key in
  // the cache, because a release reports the model under its name.
  auto* data = new CountedPolyData("m", nullptr, &cache, &alive);
  ASSERT_TRUE(cache.Add("m", data));
  // The result is the number of references left, here the cache's. Reaching that one makes the
  // name a candidate for purging but deletes nothing yet.
  EXPECT_EQ(data->Release(), 1);
  EXPECT_EQ(cache.GetCandidateCount(), 1u);
  // Find gives out a reference of its own, which the caller has to release; that is why the next
  // Release returns 1 again.
  CPolyData* again = cache.Find("m");
  ASSERT_EQ(again, data);
  EXPECT_EQ(again->Release(), 1);
  // The name was on the list already, and the second release does not add it again.
  EXPECT_EQ(cache.GetCandidateCount(), 1u);
  EXPECT_EQ(alive, 1);
  // The purge drops the cache's reference, the last one, and with it the model.
  EXPECT_EQ(cache.Purge(), 1u);
  EXPECT_EQ(alive, 0);
}

TEST(PolyDataReleaseTest, WorkerReleasesRacingPurgesNeitherDeadlockNorLeak) {
  std::atomic<int> alive{0};
  murlengine::CResourceCacheManager<CPolyData> cache;
  // Guards both the queue and the done flag. The cache is called outside this lock by either
  // thread, so its own locking is what the test puts under load.
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<CPolyData*> queue;
  bool done = false;
  std::thread worker([&] {
    for (;;) {
      std::unique_lock lock(mutex);
      // The condition is checked again on each waking, so a signal sent before the worker waits,
      // or a waking without cause, does no harm.
      ready.wait(lock, [&] { return done || !queue.empty(); });
      // Ends only on an empty queue. With done set, models still waiting are released first, as a
      // reference left there would keep its model alive past the last purge.
      if (queue.empty()) return;
      CPolyData* data = queue.front();
      queue.pop_front();
      // Unlocked before Release, so the main thread can queue the next model while this one is
      // being let go.
      lock.unlock();
      data->Release();
    }
  });
  for (int round = 0; round < 10000; ++round) {
    // Eight names in turn, so round 8 asks for "0" again. By then the model may still be held, be
    // waiting for a purge or be gone, depending on the threads.
    const std::string name = std::to_string(round % 8);
    // Either way one reference is in hand afterwards, from Find or from new, and the queue passes
    // it to the worker, which makes one release for each round.
    CPolyData* data = cache.Find(name);
    if (!data) {
      data = new CountedPolyData(name, nullptr, &cache, &alive);
      // Cannot fail for a good reason: this thread alone adds names, so one that Find did not have
      // is still free.
      if (!cache.Add(name, data)) ADD_FAILURE() << "name taken: " << name;
    }
    {
      std::lock_guard lock(mutex);
      queue.push_back(data);
    }
    ready.notify_one();
    // Runs while the worker may be releasing, which is the meeting of the two that the test is
    // after.
    cache.Purge();
  }
  {
    std::lock_guard lock(mutex);
    // Set under the lock, so the change cannot fall between the worker's check and its wait, where
    // the signal would be lost and join would never return.
    done = true;
  }
  ready.notify_one();
  worker.join();
  // After the join no release is outstanding, so this purge finds the cache's reference to be the
  // last one of each model left and must empty the cache.
  cache.Purge();
  EXPECT_EQ(cache.GetCount(), 0u);
  EXPECT_EQ(alive, 0);
}

}  // namespace
