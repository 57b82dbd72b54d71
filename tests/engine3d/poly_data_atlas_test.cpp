// Model loads that pack the colour pictures of suitable meshes into texture atlases, the meshes
// they leave alone, the failures that fail the load, and the merging of equal meshes.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine3d/core/combine_surface.h"
#include "engine3d/core/resource_surface.h"
#include "engine3d/model/poly_data.h"
#include "platform/codepage.h"
#include "support/engine3d/pol_writer.h"
#include "support/engine3d/texture_fakes.h"
#include "support/engine3d/texture_folder.h"

namespace {

using murlengine::CPolyData;
using murlengine::CPolyMesh;
using Rgba = std::array<uint8_t, 4>;

// The bytes stand in R, G, B, A order, which is how colour type 6 of a PNG stores a pixel and how
// the atlas test reads a packed pixel back.
constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

// Three quads "a", "b", "c" of materials 0, 1, 2 naming r.png, g.png, b.png.
omrtest::PolSpec ThreeQuads() {
  // Object and material share their position: object i uses material i, so a test can spoil one
  // mesh through materials[i] without touching the others.
  omrtest::PolSpec spec;
  for (const char* picture : {"r.png", "g.png", "b.png"})
    spec.materials.push_back(
        omrtest::PolMaterial{"mat", 0, {omrtest::PolTexture{picture}}, {}, {}, {}});
  spec.objects = {omrtest::QuadObject("a", 0), omrtest::QuadObject("b", 1),
                  omrtest::QuadObject("c", 2)};
  return spec;
}

// Holds one model at a time. Each Load replaces the last model, so mesh and material pointers
// taken from it must not be used after the next Load.
class PolyAtlasTest : public omrtest::TextureFolderTest {
 protected:
  // The model was built on the base fixture's texture manager, so its reference is given back
  // before the base class tears that down.
  void TearDown() override {
    if (m_data) m_data->Release();
    m_data = nullptr;
    TextureFolderTest::TearDown();
  }
  // The file goes into the folder "m", the folder of the path "m\m.pol" that Load passes, so the
  // plain picture names in a material are found there.
  void WriteColour(const std::string& name, int w, int h, Rgba rgba) {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < w * h; ++i) pixels.insert(pixels.end(), rgba.begin(), rgba.end());
    WriteFile("m\\" + name, omrtest::BuildPng(w, h, 6, 8, pixels));
  }
  void WriteThree() {
    WriteColour("r.png", 32, 32, kRed);
    WriteColour("g.png", 16, 16, kGreen);
    WriteColour("b.png", 8, 8, kBlue);
  }
  // The new object is put in m_data before it loads, so a model whose load failed is still
  // released, by the next Load or by TearDown. It gets no cache (nullptr).
  bool Load(const omrtest::PolSpec& spec, const std::string& properties = "", bool merge = false) {
    if (m_data) m_data->Release();
    const std::vector<uint8_t> pol = omrtest::MakePol(spec);
    m_data = new CPolyData("m", &Textures(), nullptr);
    return m_data->Load(pol.data(), pol.size(), properties.data(), properties.size(), "m\\m.pol",
                        m_factory.get(), &m_graph, merge);
  }
  // Gives the first mesh of that name, or null. Meshes split from one object share its name, so
  // this finds just the first of them.
  const CPolyMesh* Mesh(const std::string& name) const {
    for (const auto& mesh : m_data->GetMeshes())
      if (mesh->m_name == name) return mesh.get();
    return nullptr;
  }
  std::vector<int32_t> Keys() const {
    std::vector<int32_t> keys;
    for (const auto& [key, material] : m_data->GetMaterials().GetMaterials()) keys.push_back(key);
    return keys;
  }
  // The picture the manager holds for a file of the model's folder.
  ISurface* Picture(const std::string& name) {
    // Two calls for one name have to give the same surface: the atlas test adds a picture to its
    // list with one call and asks for its rectangle with another.
    murlengine::CGameTexture* texture =
        Textures().GetTexture("m\\" + name, "", murlengine::SizeWarning::kOff);
    ISurface* surface = texture->GetResourceSurface();
    texture->Release();  // the manager's cache keeps it
    return surface;
  }

  CPolyData* m_data = nullptr;
};

TEST_F(PolyAtlasTest, ThreePicturesShareOneAtlasMaterial) {
  WriteThree();
  ASSERT_TRUE(Load(ThreeQuads())) << Reported();
  // The materials 0, 1 and 2 are gone once no mesh needs them; 1000 is the key of the first atlas.
  EXPECT_EQ(Keys(), std::vector<int32_t>{1000});
  const murlengine::CPolyMaterial* atlas = m_data->GetMaterials().Get(1000);
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->GetName(), "Combine(0) Numof(3)");
  EXPECT_TRUE(atlas->GetTextures().empty());
  ASSERT_EQ(atlas->GetColorTextures().GetCount(), 1u);
  murlengine::CGameTexture* texture = atlas->GetColorTextures().GetAt(0);
  EXPECT_EQ(texture->GetName(), "Combine(0) Numof(3)");
  EXPECT_NE(texture->GetNameCRC(), 0u);

  // The same packing in a list of our own gives the rectangles; the atlas has the power-of-two
  // extent they use, each rectangle its picture's colour, each mesh its coordinates placed there.
  murlengine::CCombineSurfaceList list(1024, 1024);
  const std::vector<std::pair<const char*, Rgba>> pictures = {
      {"r.png", kRed}, {"g.png", kGreen}, {"b.png", kBlue}};
  // The pictures are added in material order, and Finish comes before any rectangle is asked for.
  // Another order could pack them differently, and the comparison with the loaded atlas would no
  // longer hold.
  for (const auto& [name, colour] : pictures) ASSERT_TRUE(list.Add(Picture(name)));
  list.Finish();
  ISurface* packed = texture->GetResourceSurface();
  ASSERT_NE(packed, nullptr);
  EXPECT_EQ(packed->GetWidth(), list.GetAt(0).GetWidth());
  EXPECT_EQ(packed->GetHeight(), list.GetAt(0).GetHeight());
  // A full page would be 1024 by 1024. The strict comparison shows that the atlas was cut down to
  // the part in use.
  EXPECT_LT(packed->GetWidth() * packed->GetHeight(), 1024 * 1024);
  const std::vector<std::string> meshes = {"a", "b", "c"};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(meshes[i]);
    const CPolyMesh* mesh = Mesh(meshes[i]);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->m_material, 1000);
    EXPECT_EQ(mesh->m_subMaterial, 0);
    float su, ou, sv, ov;
    ASSERT_TRUE(list.GetTexCoordTransform(Picture(pictures[i].first), su, ou, sv, ov));
    // The written quad's corners read back at u, v within 0.1 … 0.9.
    for (const auto& face : mesh->m_faces)
      for (const auto& corner : face.m_corners) {
        // The transform places a picture coordinate u at u * su + ou in the atlas. Subtracting ou
        // and dividing by su undoes it and gives back the coordinate the quad was written with.
        const float u = (corner.m_uv[0][0] - ou) / su, v = (corner.m_uv[0][1] - ov) / sv;
        // 0.5 plus or minus 0.4 is the range 0.1 to 0.9; the extra 0.0001 allows for rounding in
        // the transform and its inverse.
        EXPECT_NEAR(u, 0.5f, 0.4001f);
        EXPECT_NEAR(v, 0.5f, 0.4001f);
      }
    // Samples the middle of the rectangle, far from its neighbours. With su = 0.5 and ou = 0 in an
    // atlas 64 wide, x would be (0.25 + 0) * 64 = 16.
    const int32_t x = int32_t((0.5f * su + ou) * float(packed->GetWidth()));
    const int32_t y = int32_t((0.5f * sv + ov) * float(packed->GetHeight()));
    const uint8_t* pixel = packed->GetPixelAddress(x, y);
    EXPECT_EQ(Rgba({pixel[0], pixel[1], pixel[2], pixel[3]}), pictures[i].second);
  }
}

TEST_F(PolyAtlasTest, ASharedPictureTakesOneRectangleAndALonePictureStays) {
  WriteThree();
  omrtest::PolSpec spec = ThreeQuads();
  // The materials 0 and 1 stay two materials, but the atlas counts pictures: r.png and b.png make
  // "Numof(2)" for three meshes.
  spec.materials[1].textures[0].name = "r.png";  // "a" and "b" show one picture
  ASSERT_TRUE(Load(spec)) << Reported();
  EXPECT_EQ(Keys(), std::vector<int32_t>{1000});
  EXPECT_EQ(m_data->GetMaterials().Get(1000)->GetName(), "Combine(0) Numof(2)");
  for (const char* name : {"a", "b", "c"}) EXPECT_EQ(Mesh(name)->m_material, 1000) << name;

  // With object "a" alone there is one picture to pack, so no atlas is made. All three materials
  // then keep their keys, even 1 and 2, which no mesh uses now.
  spec.objects.resize(1);
  ASSERT_TRUE(Load(spec)) << Reported();
  EXPECT_EQ(Keys(), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(Mesh("a")->m_material, 0);
  EXPECT_FLOAT_EQ(Mesh("a")->m_faces[0].m_corners[0].m_uv[0][0], 0.9f);  // untouched
}

// Each case spoils mesh "a" one way; "b" and "c" still share an atlas.
TEST_F(PolyAtlasTest, UnsuitableMeshesKeepTheirMaterial) {
  WriteThree();
  WriteColour("n.png", 8, 8, {128, 128, 255, 255});
  WriteColour("l.png", 8, 8, kRed);
  // As wide as a whole 1024 atlas page, so it is left out of the packing although its height is
  // small.
  WriteColour("big.png", 1024, 8, kRed);
  const struct {
    const char* name;
    // Changes the model before it is written, or, in the animated case, the picture folder.
    std::function<void(omrtest::PolSpec&)> spoil;
    std::string properties;
  } cases[] = {
      {"normal map",
       [](omrtest::PolSpec& s) {
         // Slot 8 is the normal map; a mesh with one keeps its own material.
         s.materials[0].textures.push_back({"n.png", 8, {1, 1}});
       }},
      {"light map",
       [](omrtest::PolSpec& s) {
         // Slot 7 is the light map, a second picture beside the colour one.
         s.materials[0].textures.push_back({"l.png", 7, {1, 1}});
       }},
      {"colour parameter",
       [](omrtest::PolSpec& s) { s.materials[0].textures[0].values[1] = 0.5f; }},
      {"animated", [this](omrtest::PolSpec&) { WriteColour("r[1].png", 32, 32, kRed); }},
      {"scroll", [](omrtest::PolSpec&) {},
       omrtest::MakePrpText({{"Mesh", {"\"a\""}}, {"UVScroll", {"0.5", "0"}}})},
      {"third set",
       [](omrtest::PolSpec& s) {
         // The third table is a copy of the first, so the first set's indices, copied below, are
         // valid in it too.
         s.objects[0].coords3 = s.objects[0].coords1;
         s.objects[0].cornerBytes = {0};  // a third set needs the corner bytes
         for (auto& face : s.objects[0].faces)
           for (int k = 0; k < 3; ++k) face.coord3[k] = face.coord1[k];
       }},
      {"env", [](omrtest::PolSpec& s) { s.objects[0].name = "a(env)"; }},
      {"coordinate of 1.0", [](omrtest::PolSpec& s) { s.objects[0].coords1[1].first = 1.0f; }},
      {"too large for an atlas",
       [](omrtest::PolSpec& s) { s.materials[0].textures[0].name = "big.png"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    omrtest::PolSpec spec = ThreeQuads();
    // Runs before Load because the animated case adds a file that the load has to find.
    c.spoil(spec);
    ASSERT_TRUE(Load(spec, c.properties)) << Reported();
    // Looked up by the name in the spec, since the "env" case renames the object and a search for
    // "a" would find nothing.
    const CPolyMesh* a = Mesh(spec.objects[0].name);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_material, 0);
    // Key 0 survives for the spoilt mesh, while 1 and 2 give way to the atlas of g.png and b.png.
    EXPECT_EQ(Keys(), (std::vector<int32_t>{0, 1000}));
    EXPECT_EQ(m_data->GetMaterials().Get(1000)->GetName(), "Combine(0) Numof(2)");
    EXPECT_EQ(Mesh("b")->m_material, 1000);
    // Left in place, the second frame would make r.png animated in the later cases too, and mesh
    // "a" would stay apart for the wrong reason. Where the file does not exist, remove does
    // nothing.
    std::filesystem::remove(m_dir.Path() / "DebugData/01_First/3D/m/r[1].png");
    // Empties the texture cache, so the next case reads r.png afresh and not as the last case
    // found it.
    Textures().Clear();
  }
}

// The pictures are loaded first, so the load itself asks the factory only for the atlas (then,
// at texture level 1, its reduced copy).
TEST_F(PolyAtlasTest, AnAtlasThatCannotBeMadeFailsTheLoad) {
  WriteThree();
  ASSERT_TRUE(Textures().SetMipLevel(1));
  for (const char* name : {"r.png", "g.png", "b.png"}) ASSERT_NE(Picture(name), nullptr);
  for (const int step : {1, 2}) {
    SCOPED_TRACE(step == 1 ? "no atlas picture" : "no texture");
    // The refused request is given as a running number, not as a distance, so the requests made so
    // far are added. After 5 requests, step 1 refuses the 6th and step 2 the 7th.
    m_factory->refuse = m_factory->made + step;
    EXPECT_FALSE(Load(ThreeQuads()));
  }
  // Zero refuses nothing. The same model then loads, so the two failed loads left nothing behind
  // that blocks a later one.
  m_factory->refuse = 0;
  ASSERT_TRUE(Load(ThreeQuads())) << Reported();
  EXPECT_EQ(Keys(), std::vector<int32_t>{1000});
}

/* ===== merging ===== */

// One object of faceCount faces, each over three vertices weighted to bones of their own.
omrtest::PolSpec BonedObject(int faceCount) {
  omrtest::PolSpec spec;
  spec.materials = {omrtest::PolMaterial{}};
  omrtest::PolObject o;
  o.name = "boned";
  o.coords1 = {{0.5f, -0.5f}};
  for (int v = 0; v < 3 * faceCount; ++v) {
    // Bone ids equal vertex numbers and each bone is a root (parent -1), so a mesh uses exactly
    // three bones for each of its faces.
    spec.bones.push_back(omrtest::PolBone{"bone" + std::to_string(v), v, -1, {}, {1, 0, 0, 0}});
    o.vertices.push_back(omrtest::PolVertex{{float(v), 0, 0}, {{v, 1.0f}}, {}});
  }
  for (int f = 0; f < faceCount; ++f) {
    omrtest::PolFace face;
    // Face f takes the vertices 3f to 3f + 2, face 2 for example 6, 7 and 8; no two faces share a
    // vertex or a bone.
    for (int k = 0; k < 3; ++k) face.vertex[k] = 3 * f + k;
    o.faces.push_back(face);
  }
  spec.objects = {o};
  return spec;
}

TEST_F(PolyAtlasTest, MeshesSplitAtTheBoneLimitStayApart) {
  // 37 faces (111 bones) to a mesh: 37 + 37 + 6; any two together pass 112.
  ASSERT_TRUE(Load(BonedObject(80), "", true)) << Reported();
  // Even the smallest pair is too much: 37 + 6 faces need 43 * 3 = 129 bones.
  ASSERT_EQ(m_data->GetMeshes().size(), 3u);
  for (const auto& mesh : m_data->GetMeshes()) EXPECT_EQ(mesh->m_mergeCount, 0);
}

TEST_F(PolyAtlasTest, EqualMeshesMergeAndEnvKeepsThemApart) {
  const struct {
    std::vector<std::string> objects;
    // A count is the number of meshes taken in, so a mesh that merged with nothing has 0.
    std::vector<int32_t> mergeCounts;  // of the meshes left, in order
  } cases[] = {
      {{"a", "b"}, {1}},
      {{"a", "b", "c"}, {2}},  // "c" joins a mesh that has merged already
      {{"a", "b(env)"}, {0, 0}},
      {{"a", "b(env)", "c"}, {1, 0}},
  };
  for (const auto& c : cases) {
    omrtest::PolSpec spec;
    spec.materials = {omrtest::PolMaterial{}};
    for (size_t i = 0; i < c.objects.size(); ++i) {
      spec.objects.push_back(omrtest::QuadObject(c.objects[i]));
      // Moves object i by 2 * i along the first axis, so the quads do not lie on each other.
      for (auto& v : spec.objects.back().vertices) v.position[0] += float(2 * i);
      if (i == 1) spec.objects.back().faces.pop_back();  // other faces
    }
    ASSERT_TRUE(Load(spec, "", true)) << Reported();
    std::vector<int32_t> counts;
    size_t faces = 0;
    for (const auto& mesh : m_data->GetMeshes()) {
      counts.push_back(mesh->m_mergeCount);
      faces += mesh->m_faces.size();
    }
    EXPECT_EQ(counts, c.mergeCounts) << c.objects.size() << " " << c.objects[1];
    // Merging may move faces between meshes but not lose them: "a" with two faces and "b" with one
    // give 3 in either count.
    EXPECT_EQ(faces, size_t(m_data->GetFaceCount()));
  }
  // The information line of the merged mesh.
  omrtest::PolSpec two;
  two.materials = {omrtest::PolMaterial{}};
  two.objects = {omrtest::QuadObject("a"), omrtest::QuadObject("b")};
  ASSERT_TRUE(Load(two, "", true));
  // The merged mesh goes by the name of the first object, and its count is 1 because one other
  // mesh joined it.
  EXPECT_NE(m_data->GetInfoText().find(platform::Sys("\"a\" 統合(1)")), std::string::npos);
  ASSERT_TRUE(Load(two, "", false));
  EXPECT_EQ(m_data->GetMeshes().size(), 2u);
}

}  // namespace
