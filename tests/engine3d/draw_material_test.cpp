// Draw materials over real pictures: frames, maps and children mirrored from a model material,
// the frame choice, readiness as device textures are made, reduced copies, and the list's keys.
#include "engine3d/model/draw_material.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine3d/model/poly_data.h"
#include "engine3d/model/poly_material.h"
#include "support/engine3d/texture_folder.h"
#include "support/recording_graph_engine.h"

namespace {

using murlengine::CMaterial;
using murlengine::CMaterialList;
using murlengine::CPolyMaterial;
using murlengine::CPolyTexture;
using murlengine::CSurfaceTextureManager;

CPolyTexture Texture(const std::string& name, int32_t slot, float a = 1.0f, float b = 1.0f) {
  CPolyTexture t;
  t.m_name = name;
  t.m_slot = slot;
  t.m_values[0] = a;
  t.m_values[1] = b;
  return t;
}

class DrawMaterialTest : public omrtest::TextureFolderTest {
 protected:
  void SetUp() override {
    TextureFolderTest::SetUp();
    // Three colour frames, a light map and a normal map in the model's folder "m".
    for (const char* name : {"m\\fire.png", "m\\fire[1].png", "m\\fire[2].png", "m\\bump.png"})
      WritePicture(name, 8, 8);
    WritePicture("m\\light.png", 4, 4);
  }
  void TearDown() override {
    m_manager.Clear();
    TextureFolderTest::TearDown();
  }

  // A loaded model material: "body" with the frames, the light map, and two children, the first
  // empty, the second with the normal map.
  std::unique_ptr<CPolyMaterial> Body() {
    auto body = std::make_unique<CPolyMaterial>(
        "body", true,
        std::vector<CPolyTexture>{Texture("fire.png", 1, 0.5f, 2.0f), Texture("light.png", 7)});
    body->GetChildren().emplace_back();
    body->GetChildren().push_back(std::make_unique<CPolyMaterial>(
        "child", false, std::vector<CPolyTexture>{Texture("bump.png", 8)}));
    EXPECT_TRUE(body->LoadTextures("m", &Textures())) << Reported();
    return body;
  }

  omrtest::RecordingGraphEngine m_engine;  // outlives the manager's device textures
  CSurfaceTextureManager m_manager;
};

TEST_F(DrawMaterialTest, MirrorsFramesMapsChildrenAndName) {
  const auto body = Body();
  CMaterial material;
  ASSERT_TRUE(material.Create(*body, &m_manager));
  EXPECT_TRUE(material.HasSubMaterials());
  EXPECT_EQ(material.GetColorTextureParams()[0], 0.5f);
  EXPECT_EQ(material.GetColorTextureParams()[1], 2.0f);
  EXPECT_EQ(material.GetName(), "body");
  ASSERT_EQ(material.GetFrames().GetCount(), 3u);
  EXPECT_NE(material.GetFrame(1), material.GetFrame(0));
  EXPECT_EQ(material.GetFrame(2), material.GetFrames().GetAt(2));
  EXPECT_EQ(material.GetFrame(5), material.GetFrame(0));  // outside: frame 0
  EXPECT_EQ(material.GetFrame(-1), material.GetFrame(0));
  ASSERT_NE(material.GetLightMap(), nullptr);
  EXPECT_EQ(material.GetNormalMap(), nullptr);
  ASSERT_EQ(material.GetChildren().size(), 2u);
  EXPECT_EQ(material.GetChildren()[0], nullptr);  // empty stays empty
  ASSERT_NE(material.GetChildren()[1], nullptr);
  EXPECT_NE(material.GetChildren()[1]->GetNormalMap(), nullptr);
  EXPECT_TRUE(material.HasNormalMap());
  // Frames, the light map and the child's normal map: five surfaces, one texture each.
  EXPECT_EQ(m_manager.GetCount(), 5u);

  CMaterial plain;
  ASSERT_TRUE(plain.Create(CPolyMaterial("plain", false, {}), &m_manager));
  EXPECT_EQ(plain.GetFrame(0), nullptr);
  EXPECT_FALSE(plain.HasNormalMap());
  EXPECT_FALSE(plain.Create(*body, nullptr));
}

TEST_F(DrawMaterialTest, ReadyOnceEveryPictureHasItsDeviceTexture) {
  const auto body = Body();
  CMaterial material;
  ASSERT_TRUE(material.Create(*body, &m_manager));
  EXPECT_FALSE(material.IsReady());
  // Everything but the light map made: still not ready.
  m_engine.m_failing.insert("Texture.Create(4,4,1)");
  EXPECT_FALSE(m_manager.CreateTextures(&m_engine, false));
  EXPECT_TRUE(material.GetFrames().IsReady());
  EXPECT_TRUE(material.GetChildren()[1]->IsReady());
  EXPECT_FALSE(material.IsReady());
  m_engine.m_failing.clear();
  ASSERT_TRUE(m_manager.CreateTextures(&m_engine, false));
  EXPECT_TRUE(material.IsReady());
  // A device texture lost again holds readiness, down to a child's map.
  m_engine.ReleaseDeviceObjects();
  EXPECT_FALSE(material.IsReady());
  ASSERT_TRUE(m_manager.CreateTextures(&m_engine, false));
  EXPECT_TRUE(material.IsReady());
  EXPECT_TRUE(material.GetChildren()[1]->IsReady());
}

TEST_F(DrawMaterialTest, FramesComeFromTheReducedCopyAtALevel) {
  ASSERT_TRUE(Textures().SetMipLevel(1));
  const auto body = Body();
  CMaterial material;
  ASSERT_TRUE(material.Create(*body, &m_manager));
  ASSERT_TRUE(m_manager.CreateTextures(&m_engine, false));
  auto* device = static_cast<omrtest::RecordingTexture*>(material.GetFrame(0)->GetTexture());
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->m_width, 4);
}

TEST_F(DrawMaterialTest, ListKeepsTheModelKeys) {
  auto* data = new murlengine::CPolyData("m", &Textures(), nullptr);
  for (int32_t key : {0, 2, 1000})
    data->GetMaterials().Store(key,
                               std::make_unique<CPolyMaterial>("k" + std::to_string(key), false,
                                                               std::vector<CPolyTexture>{}));
  CMaterialList list;
  ASSERT_TRUE(list.Create(*data, &m_manager));
  std::vector<int32_t> keys;
  for (const auto& [key, material] : list.GetMaterials()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<int32_t>{0, 2, 1000}));
  EXPECT_EQ(list.Find(1000)->GetName(), "k1000");
  EXPECT_TRUE(list.IsReady());
  EXPECT_FALSE(list.HasNormalMap());

  EXPECT_FALSE(list.Create(*data, nullptr));
  data->Release();
}

}  // namespace
