// A motion's material keys on the meshes of a mesh list: keyed meshes combine key and default,
// unkeyed meshes and lists without motion data take the defaults.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine3d/model/draw_material.h"
#include "engine3d/model/draw_mesh.h"
#include "engine3d/model/motion_data.h"
#include "engine3d/model/poly_data.h"
#include "engine3d/render/surface_texture.h"
#include "support/engine3d/error_queue_drain.h"
#include "support/engine3d/mot_writer.h"
#include "support/engine3d/pol_writer.h"
#include "support/engine3d/texture_fakes.h"

namespace {

using murlengine::CMesh;
using murlengine::CMeshList;
using murlengine::CMotionData;
using Colour = std::array<float, 4>;

// What the four apply calls leave on one mesh, compared as a whole so that a failure prints all
// the values together.
struct MeshState {
  Colour mul, add;
  float alpha;
  int32_t textureFrame;
};

// Floats are compared exactly. That works because the colours are sums and products of halves and
// quarters, and the expected alpha is formed by the same float product.
bool operator==(const MeshState& a, const MeshState& b) {
  return a.mul == b.mul && a.add == b.add && a.alpha == b.alpha && a.textureFrame == b.textureFrame;
}

void PrintTo(const MeshState& s, std::ostream* os) {
  *os << "mul " << s.mul[0] << "," << s.mul[1] << "," << s.mul[2] << "," << s.mul[3] << " add "
      << s.add[0] << "," << s.add[1] << "," << s.add[2] << "," << s.add[3] << " alpha " << s.alpha
      << " frame " << s.textureFrame;
}

class MeshAnimationTest : public omrtest::ErrorQueueTest {
 protected:
  // Two quad meshes, "Face" and "Body", their settings scrambled so that every apply shows.
  void SetUp() override {
    ErrorQueueTest::SetUp();
    omrtest::PolSpec spec = omrtest::SamplePol(5);
    spec.objects = {omrtest::QuadObject("Face"), omrtest::QuadObject("Body")};
    spec.bones.clear();
    const std::vector<uint8_t> pol = omrtest::MakePol(spec);
    m_data = new murlengine::CPolyData("m", &m_textures, nullptr);
    ASSERT_TRUE(
        m_data->Load(pol.data(), pol.size(), nullptr, 0, "m\\m.pol", nullptr, nullptr, false))
        << Reported();
    ASSERT_TRUE(m_materials.Create(*m_data, &m_manager)) << Reported();
    ASSERT_TRUE(m_list.Create(*m_data, m_materials, false, false)) << Reported();
    ASSERT_EQ(m_list.GetMeshes().size(), 2u);
    for (const auto& mesh : m_list.GetMeshes()) {
      for (float& c : mesh->m_mulColour) c = -9.0f;
      for (float& c : mesh->m_addColour) c = -9.0f;
      mesh->m_alpha = -9.0f;
      mesh->m_textureFrame = 7;
    }
  }
  void TearDown() override {
    // Members are destroyed only after TearDown, so without this Clear the meshes would outlive
    // the model data released below. The null checks cover tests that load no motion and a SetUp
    // that stopped early.
    m_list.Clear();
    if (m_motion) m_motion->Release();
    if (m_data) m_data->Release();
    ErrorQueueTest::TearDown();
  }

  // Call it at most once per test: a second call would overwrite the pointer and lose the first
  // motion's reference. The keys under test are in the text; the binary motion is only there to be
  // loaded with it.
  void LoadMotion(const std::string& mpr) {
    m_motion = new CMotionData("m/walk", nullptr);
    const auto mot = omrtest::MakeMot(omrtest::ChainMotion(1, 2, 1));
    ASSERT_TRUE(m_motion->Load(mot.data(), mot.size(), mpr.data(), mpr.size()));
    ASSERT_EQ(Reported(), "");
  }
  // Applies all four at the frame with the defaults below.
  void Apply(const CMotionData* data, float frame) {
    // The argument order differs between the calls: the colours put the default before the motion
    // data, the alpha puts it after. Texture animation takes no default.
    m_list.ApplyMulDiffuse(kMul, data, frame);
    m_list.ApplyAddAmbient(kAdd, data, frame);
    m_list.ApplyMulAlpha(data, kAlpha, frame);
    m_list.ApplyTextureAnime(data, frame);
  }
  MeshState State(const std::string& name) const {
    for (const auto& mesh : m_list.GetMeshes())
      if (mesh->m_name == name) {
        const float* m = mesh->m_mulColour;
        const float* a = mesh->m_addColour;
        return {{m[0], m[1], m[2], m[3]},
                {a[0], a[1], a[2], a[3]},
                mesh->m_alpha,
                mesh->m_textureFrame};
      }
    // The fatal assertions return without a value and cannot be used in a function with a result,
    // so a missing mesh is noted as a failure and an empty state returned.
    ADD_FAILURE() << "no mesh " << name;
    return {};
  }

  // The colour components all differ, so a swapped channel shows.
  static constexpr Colour kMul{2, 4, 8, 0.5f}, kAdd{0.25f, 0.5f, 0.75f, 1};
  static constexpr float kAlpha = 0.8f;
  const MeshState m_defaults{kMul, kAdd, kAlpha, 0};
  // Members are destroyed in reverse order, so the mesh list goes before the materials, and those
  // before the managers they were made with.
  omrtest::AnyNameTextureManager m_textures;
  murlengine::CSurfaceTextureManager m_manager;
  murlengine::CMaterialList m_materials;
  murlengine::CPolyData* m_data = nullptr;
  CMotionData* m_motion = nullptr;
  CMeshList m_list;
};

TEST_F(MeshAnimationTest, WithoutMotionDataEveryMeshTakesTheDefaults) {
  Apply(nullptr, 12.0f);
  EXPECT_EQ(State("Face"), m_defaults);
  EXPECT_EQ(State("Body"), m_defaults);
  // A motion with object keys only keys no mesh.
  LoadMotion("ObjectMulAlpha = (0, 0.5)\nObjectMulDiffuse = (0, 0, 0, 0)\n");
  // The object keys hold 0 for the colour and 0.5 for the alpha, so either one reaching a mesh
  // would change its state from the defaults.
  Apply(m_motion, 12.0f);
  EXPECT_EQ(State("Face"), m_defaults);
}

TEST_F(MeshAnimationTest, KeyedMeshCombinesKeyAndDefaultOthersKeepTheDefaults) {
  // The texture keys are written out of order, 10 before 0, yet must be found by frame. "Other"
  // names no mesh in the list, so its frame 9 must not land on "Body".
  LoadMotion(
      "Mesh = \"Face\"\n"
      "MeshMulDiffuse = (0, 0.5, 0.5, 0.5)\nMeshMulDiffuse = (10, 1, 1, 1)\n"
      "MeshAddAmbient = (0, 0.5, 1, 2)\n"
      "MeshMulAlpha = (0, 0.25)\nMeshMulAlpha = (10, 0.75)\n"
      "MeshTextureAnime = (10, 4)\nMeshTextureAnime = (0, 2)\n"
      "Mesh = \"Other\"\nMeshTextureAnime = (0, 9)\n");
  // Frame 5 lies halfway between keys: the multiplier is 0.75, so 2, 4, 8 become 1.5, 3, 6, and
  // the key's alpha is 0.5. The ambient key is added: 0.25 + 0.5 = 0.75. Texture frames are not
  // blended but hold 2 until key 10. Frame -1 takes the first key's values.
  const struct {
    float frame;
    MeshState face;
  } cases[] = {
      // Colour keys hold (r, g, b, 0): the multiplied alpha component becomes 0.
      {5.0f, {{1.5f, 3, 6, 0}, {0.75f, 1.5f, 2.75f, 1}, 0.5f * kAlpha, 2}},
      {10.0f, {{2, 4, 8, 0}, {0.75f, 1.5f, 2.75f, 1}, 0.75f * kAlpha, 4}},
      {-1.0f, {{1, 2, 4, 0}, {0.75f, 1.5f, 2.75f, 1}, 0.25f * kAlpha, 2}},
  };
  for (const auto& c : cases) {
    // The cases run on the same meshes, so each result must be worked out from the defaults again
    // and not from what the previous frame left.
    Apply(m_motion, c.frame);
    EXPECT_EQ(State("Face"), c.face) << "frame " << c.frame;
    EXPECT_EQ(State("Body"), m_defaults) << "frame " << c.frame;
  }
}

}  // namespace
