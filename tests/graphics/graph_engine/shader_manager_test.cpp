// The shader manager over the recording device: built-in post-effect programs by number,
// constants of the pass, the kept selection, and failures reported once per number.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "graphics/graph_engine/graph_engine_fixture.h"
#include "graphics/graph_engine/graph_engine_shader_manager.h"
#include "graphics/graphics_components.h"
#include "platform/file_path.h"
#include "platform/path_resolver.h"
#include "support/fake_shader_params.h"
#include "support/message_capture.h"
#include "support/slk_writer.h"
#include "support/temp_home.h"

namespace {

class ShaderManagerTest : public omrtest::RecordingEngineTest {
 protected:
  void SetUp() override {
    RecordingEngineTest::SetUp();
    ASSERT_TRUE(engine->Initialize());
  }
};

TEST_F(ShaderManagerTest, BicubicPassBindsItsProgramsAndConstants) {
  ASSERT_TRUE(engine->BeginBicubicShader(1280, 960, 640, 480));
  EXPECT_NE(BoundSource("vertex").find("#define SHADER_NUMBER 1\n"), std::string::npos);
  EXPECT_NE(BoundSource("pixel").find("#define SHADER_NUMBER 21\n"), std::string::npos);
  const std::vector<float> vertex = Constants("vertex");
  EXPECT_EQ(vertex, (std::vector<float>{2.f / 1280, -2.f / 960, -1, 1}));
  const std::vector<float> pixel = Constants("pixel");
  ASSERT_EQ(pixel.size(), 128u);
  EXPECT_FLOAT_EQ(pixel[8], -1.f / 640);
  EXPECT_FLOAT_EQ(pixel[9], -1.f / 480);

  // The same pass again keeps its selection; after EndShader the programs come from the cache.
  gpu.ResetCounts();
  ASSERT_TRUE(engine->BeginBicubicShader(1280, 960, 640, 480));
  EXPECT_EQ(gpu.Count("BindShader"), 0);
  ASSERT_TRUE(engine->EndShader());
  ASSERT_TRUE(engine->BeginBlurShader(false, true, 5, true, 64, 48));
  EXPECT_NE(BoundSource("pixel").find("#define SHADER_NUMBER 133\n"), std::string::npos);
  ASSERT_TRUE(engine->BeginBicubicShader(1280, 960, 640, 480));
  EXPECT_EQ(gpu.Count("CreateShader"), 1);  // the blur's pixel program only
}

TEST_F(ShaderManagerTest, ModelPassFillsItsBuffersAndShadowModeNeedsALight) {
  omrtest::FakeShaderParam model;
  omrtest::FakeRenderParam render;
  omrtest::FakeDrawParam draw;
  model.v[15] = 1;  // texture
  draw.f[15] = 0.5f;
  ASSERT_TRUE(engine->BeginModelShader(&render, &draw, &model));
  EXPECT_NE(BoundSource("vertex").find("#define SHADER_NUMBER 19\n"), std::string::npos);
  EXPECT_NE(BoundSource("pixel").find("#define SHADER_NUMBER 23\n"), std::string::npos);
  const std::vector<float> vertex = Constants("vertex");
  ASSERT_EQ(vertex.size(), 4592u / 4);
  EXPECT_EQ(vertex[8 * 4], 1);          // W × V × P, identity
  EXPECT_EQ(vertex[16 * 4 + 3], 0.5f);  // the draw's alpha
  EXPECT_EQ(Constants("pixel").size(), 192u / 4);

  // Alpha testing picks another pixel program; the reference lands in pixel register 8 w.
  ASSERT_TRUE(engine->SetAlphaTest(true, 51));
  ASSERT_TRUE(engine->BeginModelShader(&render, &draw, &model));
  EXPECT_NE(BoundSource("pixel").find("#define SHADER_NUMBER 16777239\n"), std::string::npos);
  EXPECT_FLOAT_EQ(Constants("pixel")[8 * 4 + 3], 51.f / 255);
  ASSERT_TRUE(engine->SetAlphaTest(false, 0));
  omrtest::MessageCapture boxes;
  model.v[8] = -1;  // a bump mode that spills into bits no built-in program reads
  EXPECT_FALSE(engine->BeginModelShader(&render, &draw, &model));
  EXPECT_EQ(boxes.Count(), 1u);
  model.v[8] = 0;
  model.v[7] = 1;  // shadow mode without a shadow light fails the fill
  EXPECT_FALSE(engine->BeginModelShader(&render, &draw, &model));
}

// The specular table comes from the system's surface factory on the first model pass that asks
// for specular light, once; without a factory the pass fails and nothing is made.
TEST_F(ShaderManagerTest, SpecularPassBuildsTheTableOnceFromTheSurfaceFactory) {
  omrtest::FakeShaderParam model;
  omrtest::FakeRenderParam render;
  omrtest::FakeDrawParam draw;
  model.v[19] = 1;  // specular
  auto tables = [this] {
    int count = 0;
    for (platform::GpuId id = 1; id < 1000; ++id) {
      const auto* object = gpu.Find(id);
      count += object && object->kind == "texture" && object->width == 256;
    }
    return count;
  };
  surfacefactory::ReleaseSurfaceFactory();
  EXPECT_FALSE(engine->BeginModelShader(&render, &draw, &model));
  EXPECT_EQ(tables(), 0);

  ASSERT_TRUE(surfacefactory::CreateSurfaceFactory());
  omrtest::MessageCapture boxes;
  EXPECT_TRUE(engine->BeginModelShader(&render, &draw, &model));
  EXPECT_EQ(tables(), 1);
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_TRUE(engine->BeginModelShader(&render, &draw, &model));
  EXPECT_EQ(tables(), 1);
  model.v[19] = 0;
  model.v[15] = 1;
  EXPECT_TRUE(engine->BeginModelShader(&render, &draw, &model));
  surfacefactory::ReleaseSurfaceFactory();
}

TEST_F(ShaderManagerTest, DeviceLossMakesTheManagerAgain) {
  ASSERT_TRUE(engine->BeginBicubicShader(64, 48, 32, 24));
  ASSERT_TRUE(engine->ReleaseDeviceObjects());
  EXPECT_EQ(gpu.Live("buffer"), 0);
  ASSERT_TRUE(engine->RestoreDeviceObjects());
  ASSERT_TRUE(engine->BeginBicubicShader(64, 48, 32, 24));
  const std::vector<float> pixel = Constants("pixel");
  ASSERT_EQ(pixel.size(), 128u);
  EXPECT_FLOAT_EQ(pixel[8], -1.f / 32);
}

// Restore releases and makes the six buffers again; the next pass binds the new ones rather
// than trusting the record of the old.
TEST_F(ShaderManagerTest, RestoreMakesTheBuffersAgainAndTheNextPassBindsThem) {
  graphengined3d11::CShaderManager manager(engine);
  ASSERT_TRUE(manager.Restore());
  const int buffers = gpu.Live("buffer");
  ASSERT_TRUE(manager.BeginBicubicShader(64, 48, 32, 24));
  ASSERT_TRUE(manager.Restore());
  EXPECT_EQ(gpu.Live("buffer"), buffers);
  ASSERT_TRUE(manager.BeginBicubicShader(64, 48, 32, 24));
  EXPECT_EQ(Constants("vertex"), (std::vector<float>{2.f / 64, -2.f / 48, -1, 1}));
  const std::vector<float> pixel = Constants("pixel");
  ASSERT_EQ(pixel.size(), 128u);
  EXPECT_FLOAT_EQ(pixel[8], -1.f / 32);
}

TEST_F(ShaderManagerTest, FailuresShowTheirMessageOncePerNumber) {
  omrtest::MessageCapture boxes;
  omrtest::FakeShaderParam model;
  omrtest::FakeRenderParam render;
  omrtest::FakeDrawParam draw;
  model.v[8] = -1;  // a bump mode that spills into bits no built-in program reads
  for (int attempt = 0; attempt < 2; ++attempt)
    EXPECT_FALSE(engine->BeginModelShader(&render, &draw, &model));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.LastText(), "頂点シェーダ【 0xfffe0003 】の作成に失敗しました");

  // A 3-tap "g" blur has no file, so its pixel number is 0.
  for (int attempt = 0; attempt < 2; ++attempt)
    EXPECT_FALSE(engine->BeginBlurShader(true, false, 3, true, 64, 48));
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.LastText(), "ピクセルシェーダ【 0x00000000 】の作成に失敗しました");
  // A blur of more taps than registers fails.
  EXPECT_FALSE(engine->BeginBlurShader(false, false, 33, true, 64, 48));
}

// A device that refuses pixel programs or vertex binds when asked to.
class RefusingGpuDevice : public omrtest::RecordingGpuDevice {
 public:
  platform::GpuId CreateShader(platform::GpuStage stage, const void* code, int32_t bytes) override {
    if (refusePixel && stage == platform::GpuStage::kPixel) return 0;
    return RecordingGpuDevice::CreateShader(stage, code, bytes);
  }
  bool BindShader(platform::GpuStage stage, platform::GpuId shader) override {
    if (refuseVertexBind && stage == platform::GpuStage::kVertex) return false;
    return RecordingGpuDevice::BindShader(stage, shader);
  }
  bool refusePixel = false, refuseVertexBind = false;
};

// A refused pixel program and a failed vertex bind show their box on the first draw of a number;
// the draws that retry it write the message to the debug output instead.
TEST_F(ShaderManagerTest, RefusedProgramsAndBindsShowTheirBoxOncePerNumber) {
  struct Case {
    bool pixel;
    const char* text;
  } cases[] = {{true, "ピクセルシェーダの作成に失敗しました"},
               {false, "シェーダの開始に失敗しました"}};
  for (const Case& c : cases) {
    RefusingGpuDevice refusing;
    refusing.refusePixel = c.pixel;
    refusing.refuseVertexBind = !c.pixel;
    auto* own =
        new graphengined3d11::CGraphEngine(64, 48, 64, 48, HostWindow(), &refusing, nullptr, false);
    ASSERT_TRUE(own->Initialize());
    omrtest::MessageCapture boxes;
    omrtest::DebugCapture debug;
    for (int attempt = 0; attempt < 3; ++attempt)
      EXPECT_FALSE(own->BeginBicubicShader(64, 48, 32, 24));
    own->Release();
    ASSERT_EQ(boxes.Count(), 1u) << c.text;
    EXPECT_EQ(boxes.LastText(), c.text);
    const std::vector<std::string> pieces = debug.Pieces();
    EXPECT_EQ(std::count_if(pieces.begin(), pieces.end(),
                            [&c](const std::string& p) { return p.find(c.text) == 0; }),
              2)
        << c.text;
  }
}

TEST_F(ShaderManagerTest, ABrokenShaderSlkFailsThePassesUntilItIsMended) {
  omrtest::TempDir game;
  const std::string oldBase = filesystem::GetProcessBaseFolder();
  filesystem::SetProcessBaseFolder(platform::HostToGamePath(game.Path().string()));
  std::filesystem::create_directory(game.Path() / "Data");
  auto write = [&](const std::vector<uint8_t>& bytes) {
    std::ofstream(game.Path() / "Data" / "Shader.slk", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  };
  omrtest::SlkWriter archive;
  archive.Add(0x15, {1, 2, 3}, false);
  archive.version = 3;
  write(archive.Build());
  EXPECT_FALSE(engine->BeginBicubicShader(64, 48, 32, 24));
  EXPECT_FALSE(engine->EndShader());
  // Its entries are never run: a mended archive only has to open.
  archive.version = 2;
  write(archive.Build());
  EXPECT_TRUE(engine->BeginBicubicShader(64, 48, 32, 24));
  EXPECT_NE(BoundSource("pixel").find("#define SHADER_NUMBER 21\n"), std::string::npos);
  filesystem::SetProcessBaseFolder(oldBase);
}

}  // namespace

// Draws that repeat their constants write each buffer once; a changed byte writes that buffer
// again, and buffers made anew after a device reset are written at their first draw.
TEST_F(ShaderManagerTest, UnchangedConstantsAreWrittenOnceUntilTheyChangeOrTheDeviceResets) {
  omrtest::FakeShaderParam model;
  omrtest::FakeRenderParam render;
  omrtest::FakeDrawParam draw;
  model.v[15] = 1;  // texture
  draw.f[15] = 0.5f;
  gpu.ResetCounts();
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(engine->BeginModelShader(&render, &draw, &model));
  EXPECT_EQ(gpu.Count("UpdateBuffer"), 2);  // the vertex and the pixel buffer

  draw.f[15] = 0.25f;  // the draw's alpha: one vertex constant
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(engine->BeginModelShader(&render, &draw, &model));
  EXPECT_EQ(gpu.Count("UpdateBuffer"), 3);
  EXPECT_EQ(Constants("vertex")[16 * 4 + 3], 0.25f);

  ASSERT_TRUE(engine->ReleaseDeviceObjects());
  ASSERT_TRUE(engine->RestoreDeviceObjects());
  gpu.ResetCounts();
  ASSERT_TRUE(engine->BeginModelShader(&render, &draw, &model));
  ASSERT_TRUE(engine->BeginModelShader(&render, &draw, &model));
  EXPECT_EQ(gpu.Count("UpdateBuffer"), 2);
  EXPECT_EQ(Constants("vertex")[16 * 4 + 3], 0.25f);
  EXPECT_EQ(Constants("vertex")[8 * 4], 1);
}
