// The engine's pipeline states and bind records over the recording device: redundant binds are
// skipped until ForgetBindings, bad stages, filters, modes and element codes fail and bind
// nothing.
#include "graphics/graph_engine/graph_engine_states.h"

#include <gtest/gtest.h>

#include "graphics/graph_engine/graph_engine_buffers.h"
#include "graphics/graph_engine/graph_engine_fixture.h"

namespace {

using graphengined3d11::VertexStride;

TEST(VertexStrideTest, SumsTheCodesOrAnswersZero) {
  struct Case {
    std::vector<int32_t> codes;
    int32_t stride;
  } cases[] = {
      {{1, 6, 7}, 28}, {{0, 4, 6}, 28},           {{0, 12}, 0}, {{0, -1}, 0}, {{}, 0},
      {{11}, 16},      {{2, 3, 5, 8, 9, 10}, 56},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VertexStride(c.codes.data(), int32_t(c.codes.size())), c.stride) << c.codes.size();
  EXPECT_EQ(VertexStride(nullptr, 3), 0);
}

class StatesTest : public omrtest::RecordingEngineTest {
 protected:
  void SetUp() override {
    RecordingEngineTest::SetUp();
    ASSERT_TRUE(engine->Initialize());
  }
};

TEST_F(StatesTest, OneVertexBufferBoundTwiceIsOneCallAgainAfterForgetBindings) {
  IVertexBuffer* buffer = engine->CreateVertexBuffer();
  const int32_t codes[] = {0, 4, 6};
  ASSERT_TRUE(buffer->CreateDynamic(4, codes, 3, 0));
  gpu.ResetCounts();
  EXPECT_TRUE(buffer->Bind());
  EXPECT_TRUE(buffer->Bind());
  EXPECT_EQ(gpu.Count("BindVertexBuffer"), 1);
  engine->ForgetBindings();
  EXPECT_TRUE(buffer->Bind());
  EXPECT_EQ(gpu.Count("BindVertexBuffer"), 2);
  // A reset of the render state forgets the binding too.
  engine->ResetRenderState();
  EXPECT_TRUE(buffer->Bind());
  EXPECT_EQ(gpu.Count("BindVertexBuffer"), 3);
  buffer->Release();
}

TEST_F(StatesTest, SamplerStagesAndFiltersOutsideTheTablesFail) {
  graphengined3d11::CSamplerStateManager& samplers = engine->Samplers();
  gpu.ResetCounts();
  EXPECT_FALSE(samplers.BindSampler(8, 0, false, gpu));
  EXPECT_FALSE(samplers.BindSampler(0, 5, true, gpu));
  EXPECT_FALSE(samplers.BindSampler(-1, 0, false, gpu));
  EXPECT_FALSE(samplers.BindSampler(0, -1, false, gpu));
  EXPECT_EQ(gpu.Count("BindSampler"), 0);
  EXPECT_TRUE(samplers.BindSampler(7, 4, true, gpu));
  EXPECT_TRUE(samplers.BindSampler(7, 4, true, gpu));
  EXPECT_EQ(gpu.Count("BindSampler"), 1);
}

TEST_F(StatesTest, BadRasterizerAndBlendModesBindNothing) {
  gpu.ResetCounts();
  EXPECT_FALSE(engine->SetRasterizerState(3));
  EXPECT_FALSE(engine->SetRasterizerState(-1));
  EXPECT_EQ(gpu.Count("BindRasterState"), 0);
  EXPECT_TRUE(engine->SetRasterizerState(2));
  EXPECT_EQ(gpu.Count("BindRasterState"), 1);

  EXPECT_FALSE(engine->SetBlendMode(7));
  EXPECT_EQ(gpu.Count("BindBlendState"), 0);
  // The bad mode is stored: colour write re-binds it and fails until a valid mode is set.
  EXPECT_FALSE(engine->SetColorWrite(false));
  EXPECT_FALSE(engine->SetColorWrite(true));
  EXPECT_EQ(gpu.Count("BindBlendState"), 0);
  EXPECT_TRUE(engine->SetBlendMode(1));
  EXPECT_TRUE(engine->SetColorWrite(false));
  EXPECT_EQ(gpu.Count("BindBlendState"), 2);
}

TEST_F(StatesTest, TheDefaultBlendStateBindsOnceAfterForgetBindings) {
  ASSERT_TRUE(engine->SetBlendMode(1));
  engine->ForgetBindings();
  gpu.ResetCounts();
  EXPECT_TRUE(engine->SetBlendMode(0));
  EXPECT_TRUE(engine->SetBlendMode(0));
  EXPECT_EQ(gpu.Count("BindBlendState"), 1);
}

TEST_F(StatesTest, DepthStatesBindOnChangeOnly) {
  ASSERT_TRUE(engine->SetBackBufferTarget());
  gpu.ResetCounts();
  EXPECT_TRUE(engine->SetDepthTest(false));  // (off, off) is bound already
  EXPECT_TRUE(engine->SetDepthTest(true));
  EXPECT_TRUE(engine->SetDepthWrite(true));
  EXPECT_TRUE(engine->SetDepthWrite(true));
  EXPECT_EQ(gpu.Count("BindDepthState"), 2);
}

TEST_F(StatesTest, AnInputLayoutWithCode12FailsToBuild) {
  graphengined3d11::CInputLayout layout;
  const int32_t good[] = {0, 4, 6, 11};
  const int32_t bad[] = {0, 12};
  EXPECT_TRUE(layout.BuildInputLayout(good, 4, gpu));
  EXPECT_FALSE(layout.BuildInputLayout(bad, 2, gpu));
  EXPECT_EQ(layout.Id(), 0u);
}

// A constant buffer writes only bytes that differ from its last write, and always its first
// write after being made (again); one that was never made or is given no bytes fails.
TEST_F(StatesTest, ConstantBufferSkipsRepeatedBytesAndWritesOnceMadeAgain) {
  graphengined3d11::CConstantBuffer buffer;
  uint8_t bytes[32] = {};
  EXPECT_FALSE(buffer.Update(bytes, gpu));
  ASSERT_TRUE(buffer.Create(32, gpu));
  gpu.ResetCounts();
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(buffer.Update(bytes, gpu));
  EXPECT_EQ(gpu.Count("UpdateBuffer"), 1);  // zeros too: a new buffer's contents are undefined
  bytes[31] = 1;                            // the last byte only
  ASSERT_TRUE(buffer.Update(bytes, gpu));
  ASSERT_TRUE(buffer.Update(bytes, gpu));
  EXPECT_EQ(gpu.Count("UpdateBuffer"), 2);
  EXPECT_EQ(gpu.Find(buffer.Id())->bytes[31], 1);
  EXPECT_FALSE(buffer.Update(nullptr, gpu));

  ASSERT_TRUE(buffer.Create(32, gpu));
  ASSERT_TRUE(buffer.Update(bytes, gpu));
  EXPECT_EQ(gpu.Count("UpdateBuffer"), 3);
  EXPECT_EQ(gpu.Find(buffer.Id())->bytes[31], 1);
  buffer.Release(&gpu);
  EXPECT_FALSE(buffer.Update(bytes, gpu));
}

TEST_F(StatesTest, WithoutADeviceEveryStateCallFails) {
  engine->Uninitialize();
  EXPECT_FALSE(engine->IsInitialized());
  EXPECT_FALSE(engine->SetBlendMode(0));
  EXPECT_FALSE(engine->SetDepthTest(true));
  EXPECT_FALSE(engine->SetRasterizerState(0));
  EXPECT_FALSE(engine->Clear(0));
  EXPECT_FALSE(engine->SetBackBufferTarget());
  EXPECT_TRUE(engine->EndFrame());
  IVertexBuffer* buffer = engine->CreateVertexBuffer();
  const int32_t codes[] = {1};
  EXPECT_FALSE(buffer->CreateDynamic(3, codes, 1, 0));
  EXPECT_EQ(buffer->Lock(), nullptr);  // never created
  buffer->Release();
}

}  // namespace
