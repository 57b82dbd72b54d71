// The model and shadow-map programs over the recording device: which numbers get a program,
// the messages of those that do not, and the shadow-map pass's programs and buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "graphics/graph_engine/graph_engine_fixture.h"
#include "graphics/graph_engine/graph_engine_model_shaders.h"
#include "graphics/graph_engine/graph_engine_shader_resources.h"
#include "support/fake_shader_params.h"
#include "support/message_capture.h"

namespace {

class ModelShaderTest : public omrtest::RecordingEngineTest {
 protected:
  void SetUp() override {
    RecordingEngineTest::SetUp();
    ASSERT_TRUE(engine->Initialize());
    shader.v[0] = 20;
  }

  omrtest::FakeShaderParam shader;
  omrtest::FakeRenderParam render;
  omrtest::FakeDrawParam draw;
};

// Every option of the model numbers has a program; the int getters are placed unchanged, so a
// value outside its field spills into bits that no program reads, and that number is refused
// with the message of the first program that lacks it (vertex before pixel), once per number.
TEST_F(ModelShaderTest, NumbersBeyondTheProgramsFailWithTheirMessage) {
  struct Case {
    int slot, value;
    const char* message;
  };
  const Case cases[] = {
      // bump 4 is the vertex programs' depth offset bit but no pixel option
      {8, 4, "ピクセルシェーダ【 0x00080087 】の作成に失敗しました"},
      {8, -1, "頂点シェーダ【 0xfffe0083 】の作成に失敗しました"},
      {16, -1, "ピクセルシェーダ【 0xfffffc87 】の作成に失敗しました"},       // debug
      {14, 8, "ピクセルシェーダ【 0x00000187 】の作成に失敗しました"},        // lapping
      {16, 1 << 15, "ピクセルシェーダ【 0x02000087 】の作成に失敗しました"},  // debug
  };
  omrtest::MessageCapture boxes;
  for (const Case& c : cases) {
    shader.v[size_t(c.slot)] = c.value;
    shader.v[12] = 1;  // with lighting, which is drawn
    EXPECT_FALSE(engine->BeginModelShader(&render, &draw, &shader)) << c.message;
    EXPECT_EQ(boxes.LastText(), c.message);
    shader.v[size_t(c.slot)] = 0;
  }
  EXPECT_EQ(boxes.Count(), std::size(cases));
  // Kinds other than the model's and the shadow map's have no program here.
  for (uint32_t number : {0u, 1u, 4u, 5u, 3u | 1u << 24, 6u | 1u << 4, 2u | 1u << 7, 0x4006u})
    for (bool pixel : {false, true})
      EXPECT_TRUE(graphengined3d11::ModelShaderSource(number, pixel).empty())
          << std::hex << number << " " << pixel;
}

// The caster pass binds programs 2 (0x4002 skinned) and 6 (with the alpha test 6 | 1 << 24),
// its 4160-byte vertex buffer with W x V x P and the palette, and the alpha reference.
TEST_F(ModelShaderTest, ShadowMapPassBindsItsProgramsAndBuffers) {
  omrtest::FakeMatrixList skeleton;
  skeleton.matrices.resize(1);
  math::MatrixIdentity(skeleton.matrices[0]);
  skeleton.matrices[0].m[3][0] = 2;
  omrtest::FakeMatrixIndexList indices;
  indices.indices = {0};
  draw.matrixList = &skeleton;
  draw.indexList = &indices;
  shader.v[1] = 1;
  shader.v[17] = 1;
  ASSERT_TRUE(engine->SetAlphaTest(true, 192));
  ASSERT_TRUE(engine->BeginModelShader(&render, &draw, &shader));
  EXPECT_NE(BoundSource("vertex").find("#define SHADER_NUMBER 16386\n"), std::string::npos);
  EXPECT_NE(BoundSource("pixel").find("#define SHADER_NUMBER 16777222\n"), std::string::npos);
  const std::vector<float> vertex = Constants("vertex"), pixel = Constants("pixel");
  ASSERT_EQ(vertex.size(), 4160u / 4);
  EXPECT_EQ(vertex[0], 1);          // W x V x P, identity
  EXPECT_EQ(vertex[4 * 4 + 3], 1);  // bone 0: real part w
  EXPECT_EQ(vertex[5 * 4 + 0], 1);  // dual part x: half of x = 2
  EXPECT_EQ(pixel, (std::vector<float>{192.f / 255, 0, 0, 0}));

  // Without skinning or alpha test: the plain pair.
  ASSERT_TRUE(engine->SetAlphaTest(false, 0));
  shader.v[17] = 0;
  ASSERT_TRUE(engine->BeginModelShader(&render, &draw, &shader));
  EXPECT_NE(BoundSource("vertex").find("#define SHADER_NUMBER 2\n"), std::string::npos);
  EXPECT_NE(BoundSource("pixel").find("#define SHADER_NUMBER 6\n"), std::string::npos);
}

}  // namespace
