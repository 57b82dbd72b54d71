// The 3-D layer sprite over a fake 3-D layer contract: a plug-in bound to the 1 x 1 sprite's
// number, released before a new one and at the end, its failures reported (a plug-in whose bind
// failed is released), and the record that gives a loaded layer a new plug-in.
#include "parts/sprites/3d_layer_sprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/ex_reader_holder.h"
#include "support/message_capture.h"
#include "support/parts/fake_parts.h"
#include "support/parts/fake_sprite_engine.h"

namespace {

using partsengine::C3DLayerSprite;

class LayerSpriteTest : public ::testing::Test {
 protected:
  LayerSpriteTest() { m_host.m_layerPlugins = &m_plugins; }

  omrtest::FakePartsHost m_host;
  omrtest::FakeSpriteEngine m_sprites;
  omrtest::FakeLayerPlugins m_plugins;
};

TEST_F(LayerSpriteTest, CreateBindsAPluginToTheAnchorAndReplacesTheFormer) {
  {
    C3DLayerSprite layer(&m_sprites);
    EXPECT_EQ(layer.GetPluginNumber(), -1);
    ASSERT_TRUE(layer.Create());
    const int32_t first = layer.GetPluginNumber();
    ASSERT_NE(first, -1);
    const auto* anchor = m_sprites.Find(layer.GetSurfaceNumber());
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->width, 1);
    EXPECT_EQ(anchor->height, 1);
    EXPECT_EQ(m_plugins.Find(first)->sprite, layer.GetSurfaceNumber());

    ASSERT_TRUE(layer.Create());
    EXPECT_EQ(m_plugins.m_released, std::vector<int32_t>{first});
    EXPECT_EQ(m_plugins.Live(), 1);
    EXPECT_EQ(m_plugins.Find(layer.GetPluginNumber())->sprite, layer.GetSurfaceNumber());
    EXPECT_EQ(m_sprites.m_map.size(), 1u);

    ASSERT_TRUE(layer.ReleasePlugin());
    EXPECT_EQ(layer.GetPluginNumber(), -1);
    EXPECT_FALSE(layer.HasSurface());
    EXPECT_EQ(m_plugins.Live(), 0);
    ASSERT_TRUE(layer.Create());
  }
  EXPECT_EQ(m_plugins.Live(), 0) << "the destructor releases the plug-in";
  EXPECT_TRUE(m_sprites.m_map.empty());
}

// The layer only holds a place: position without origin, no size, no hits, no text or EX form.
TEST_F(LayerSpriteTest, TheLayerIsPlacedButNeverHitDumpedOrReadFromEX) {
  C3DLayerSprite layer(&m_sprites);
  ASSERT_TRUE(layer.Create());
  partsengine::SpriteTransform t;
  t.x = 40, t.y = 30, t.originMode = 5, t.scaleX = 2, t.rotationZ = 45;
  layer.SetTransform(t);
  const auto* anchor = m_sprites.Find(layer.GetSurfaceNumber());
  EXPECT_FALSE(anchor->quad);
  EXPECT_EQ(anchor->x, 40);
  EXPECT_EQ(anchor->y, 30);
  EXPECT_EQ(layer.GetOriginOffsetX(t), 40);
  for (auto [x, y] : {std::pair{40, 30}, {0, 0}, {41, 31}})
    EXPECT_FALSE(layer.HitTest(x, y, t, false));
  std::string dump = "kept";
  EXPECT_TRUE(layer.DumpText("P.", dump));
  EXPECT_EQ(dump, "kept");
  C3DLayerSprite fromEX(&m_sprites);
  EXPECT_TRUE(fromEX.LoadEX(nullptr, common::CEXReader(), "P"));
  EXPECT_EQ(fromEX.GetPluginNumber(), -1);
  EXPECT_EQ(m_plugins.Live(), 1);
}

// A saved layer loads with a new plug-in carrying the scene state; a saved empty layer is the
// byte 0, and loading it releases the plug-in the sprite had.
TEST_F(LayerSpriteTest, TheRecordGivesALoadedLayerANewPlugin) {
  C3DLayerSprite saved(&m_sprites);
  fileimage::CFileImageMaker empty;
  ASSERT_TRUE(saved.SaveBinary(empty));
  EXPECT_EQ(empty.GetImage(), std::vector<uint8_t>{0});

  ASSERT_TRUE(saved.Create());
  m_plugins.Find(saved.GetPluginNumber())->scene = 77;
  fileimage::CFileImageMaker image;
  ASSERT_TRUE(saved.SaveBinary(image));
  EXPECT_EQ(image.GetImage()[0], 1);

  C3DLayerSprite loaded(&m_sprites);
  fileimage::CFileImageAnalyser in(image.GetImage().data(), image.GetImage().size());
  ASSERT_TRUE(loaded.LoadBinary(7, in));
  EXPECT_EQ(in.GetRemaining(), 0u);
  EXPECT_NE(loaded.GetPluginNumber(), saved.GetPluginNumber());
  EXPECT_EQ(m_plugins.Find(loaded.GetPluginNumber())->scene, 77);
  EXPECT_TRUE(loaded.IsChanged());

  fileimage::CFileImageAnalyser zero(empty.GetImage().data(), empty.GetImage().size());
  const int32_t had = loaded.GetPluginNumber();
  ASSERT_TRUE(loaded.LoadBinary(7, zero));
  EXPECT_EQ(loaded.GetPluginNumber(), -1);
  EXPECT_EQ(m_plugins.m_released.back(), had);
  EXPECT_FALSE(loaded.HasSurface());

  fileimage::CFileImageAnalyser nothing(nullptr, 0);
  EXPECT_FALSE(loaded.LoadBinary(7, nothing));
  fileimage::CFileImageAnalyser noScene(image.GetImage().data(), 1);
  EXPECT_FALSE(loaded.LoadBinary(7, noScene));
}

// Each failure writes its line. A plug-in whose bind failed is released at once (it would
// otherwise stay made with nobody holding its number); a plug-in gone from the 3-D library
// keeps the number and the sprite.
TEST_F(LayerSpriteTest, FailuresReportAndLeaveNoPluginBehind) {
  omrtest::DebugCapture debug;
  C3DLayerSprite layer(&m_sprites);
  m_plugins.m_attachWorks = false;
  EXPECT_FALSE(layer.Create());
  EXPECT_EQ(debug.Text(), "【３Ｄレイヤパーツ】プラグインのバインドに失敗しました。");
  EXPECT_EQ(layer.GetPluginNumber(), -1);
  EXPECT_EQ(m_plugins.Live(), 0);
  EXPECT_EQ(m_plugins.m_released.size(), 1u);
  m_plugins.m_attachWorks = true;

  debug.Clear();
  m_plugins.m_createWorks = false;
  EXPECT_FALSE(layer.Create());
  EXPECT_EQ(debug.Text(), "【３Ｄレイヤパーツ】プラグインの作成に失敗しました。");
  EXPECT_TRUE(layer.HasSurface()) << "the anchor stays until the next create or release";
  m_plugins.m_createWorks = true;

  debug.Clear();
  m_host.m_layerPlugins = nullptr;
  EXPECT_FALSE(layer.Create());
  EXPECT_EQ(debug.Text(), "【３Ｄレイヤパーツ】プラグインの作成に失敗しました。");
  m_host.m_layerPlugins = &m_plugins;

  ASSERT_TRUE(layer.Create());
  const int32_t plugin = layer.GetPluginNumber();
  m_plugins.ReleasePlugin(plugin);  // the 3-D library let it go
  debug.Clear();
  EXPECT_FALSE(layer.ReleasePlugin());
  EXPECT_EQ(debug.Text(), "【３Ｄレイヤパーツ】プラグインのアンバインドに失敗しました\n");
  EXPECT_EQ(layer.GetPluginNumber(), plugin);
  EXPECT_TRUE(layer.HasSurface());
  fileimage::CFileImageMaker image;
  EXPECT_FALSE(layer.SaveBinary(image));
  EXPECT_EQ(image.GetImage(), std::vector<uint8_t>{1});

  C3DLayerSprite noSprites(nullptr);
  debug.Clear();
  EXPECT_FALSE(noSprites.Create());
  EXPECT_EQ(debug.Text(), "【３Ｄレイヤパーツ】スプライトの作成に失敗しました。");
}

}  // namespace
