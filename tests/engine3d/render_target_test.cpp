// Render targets and screen sprites on a recording engine: what they ask the engine for, what
// they keep after a failure, and the vertices a sprite writes.
#include "engine3d/render/render_target.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine3d/core/error_queue.h"
#include "engine3d/render/screen_sprite.h"
#include "platform/message_box.h"
#include "support/engine3d/recording_model_engine.h"
#include "support/message_capture.h"

namespace {

using murlengine::CRenderTarget;
using murlengine::CSprite;
using murlengine::ScreenVertex;
using omrtest::LosableVertexBuffer;
using omrtest::RecordingModelEngine;

// A target that was never made refuses Begin but accepts End, and neither call reaches the engine.
TEST(RenderTargetTest, CreateHandsItsSettingsToTheRenderTexture) {
  RecordingModelEngine engine;
  CRenderTarget target;
  EXPECT_FALSE(target.Begin()) << "never made";
  EXPECT_TRUE(target.End());
  EXPECT_TRUE(engine.m_calls.empty());

  ASSERT_TRUE(target.Create(320, 240, 2, 3, true, &engine));
  // The recorded call has six numbers for the caller's five: width, height, a 1 the caller does
  // not choose, then the two settings and the flag, so 2, 3, true arrive as 2,3,1.
  EXPECT_EQ(engine.Actions(), (std::vector<std::string>{"CreateRenderTexture",
                                                        "RenderTexture.Create(320,240,1,2,3,1)"}));
  EXPECT_TRUE(target.IsCreated());
  EXPECT_EQ(target.GetWidth(), 320);
  EXPECT_EQ(target.GetHeight(), 240);
  EXPECT_EQ(target.GetMultisample(), 3);
  EXPECT_TRUE(target.GetFlag());
  EXPECT_TRUE(target.Begin());
  EXPECT_TRUE(target.End());

  // A new size replaces the texture; release gives it back and clears every field.
  engine.Clear();
  ASSERT_TRUE(target.Create(64, 48, 1, 0, false, &engine));
  // The old texture goes back before the new one is asked for, so the two are never alive
  // together.
  EXPECT_EQ(engine.Actions(),
            (std::vector<std::string>{"RenderTexture.Release", "CreateRenderTexture",
                                      "RenderTexture.Create(64,48,1,1,0,0)"}));
  EXPECT_EQ(engine.m_liveObjects, 1);
  target.Release();
  EXPECT_EQ(engine.m_liveObjects, 0);
  EXPECT_FALSE(target.IsCreated());
  EXPECT_EQ(target.GetTexture(), nullptr);
  EXPECT_EQ(target.GetWidth(), 0);
  EXPECT_FALSE(target.Begin());
}

TEST(RenderTargetTest, DeviceFailureIsShownOnceAndLeavesNoSize) {
  // The thread and the caption are set through free functions and would outlast the test, so its
  // last lines put both back.
  murlengine::SetErrorMainThread(std::this_thread::get_id());
  platform::SetMessageBoxCaption("Game");
  RecordingModelEngine engine;
  CRenderTarget target;
  ASSERT_TRUE(target.Create(32, 32, 1, 0, false, &engine));
  {
    omrtest::MessageCapture boxes;
    engine.m_failing = {"RenderTexture.Create"};
    EXPECT_FALSE(target.Create(8192, 8192, 4, 4, true, &engine));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(
        boxes.LastText(),
        "レンダーターゲットの作成に失敗しました\nビデオカードが対応していない可能性があります");
  }
  EXPECT_FALSE(target.IsCreated());
  EXPECT_EQ(target.GetWidth(), 0);
  EXPECT_EQ(target.GetHeight(), 0);
  EXPECT_EQ(target.GetMultisample(), 0);
  // A texture pointer does not prove success here: the refused object is kept, so IsCreated is the
  // test to rely on.
  EXPECT_NE(target.GetTexture(), nullptr) << "the render texture stays held";
  EXPECT_EQ(engine.m_liveObjects, 1) << "the first texture was released";

  // No render texture at all: false, nothing shown.
  omrtest::MessageCapture boxes;
  // The new list replaces the old one, so now the request for the object itself fails. The count
  // of 0 below shows that the refused texture held until here was released first.
  engine.m_failing = {"CreateRenderTexture"};
  EXPECT_FALSE(target.Create(32, 32, 1, 0, false, &engine));
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(engine.m_liveObjects, 0);
  murlengine::SetErrorMainThread(std::thread::id{});
  platform::SetMessageBoxCaption("");
}

// Copies the bytes of the buffer the engine made last into four vertices. EXPECT does not stop the
// test, so the smaller size limits the copy when the buffer is short; the vertices beyond it stay
// zero.
std::vector<ScreenVertex> Vertices(RecordingModelEngine& engine) {
  std::vector<ScreenVertex> out(4);
  const auto& bytes = engine.m_lastVertexBuffer->m_bytes;
  EXPECT_EQ(bytes.size(), sizeof(ScreenVertex) * 4);
  std::memcpy(out.data(), bytes.data(), std::min(bytes.size(), sizeof(ScreenVertex) * 4));
  return out;
}

TEST(ScreenSpriteTest, WritesFourCornersAsOneStrip) {
  for (bool halfPixel : {false, true}) {
    RecordingModelEngine engine;
    engine.m_halfPixel = halfPixel;
    CSprite sprite;
    ASSERT_TRUE(sprite.Create(&engine, 10, 20, 100, 50, true, 1, 1));
    EXPECT_TRUE(sprite.IsCreated());
    EXPECT_TRUE(sprite.GetFlag());
    EXPECT_EQ(sprite.GetColor(), 0xFFFFFFFFu);
    EXPECT_EQ(engine.m_lastVertexBuffer->m_codes, (std::vector<int32_t>{0, 4, 6}));
    EXPECT_EQ(engine.m_lastVertexBuffer->m_count, 4);
    // With the half pixel on, every corner moves up and left by 0.5: x 10 becomes 9.5 and the
    // right edge, 10 + 100, becomes 109.5.
    const float o = halfPixel ? 0.5f : 0.0f;
    // Each row is x, y, u, v. The order top left, top right, bottom left, bottom right lets a
    // strip make the quad from two triangles that share the middle two corners.
    const float want[4][4] = {{10 - o, 20 - o, 0, 0},
                              {110 - o, 20 - o, 1, 0},
                              {10 - o, 70 - o, 0, 1},
                              {110 - o, 70 - o, 1, 1}};
    const std::vector<ScreenVertex> v = Vertices(engine);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(v[i].x, want[i][0]) << i << " half " << halfPixel;
      EXPECT_EQ(v[i].y, want[i][1]) << i << " half " << halfPixel;
      EXPECT_EQ(v[i].u, want[i][2]) << i;
      EXPECT_EQ(v[i].v, want[i][3]) << i;
      EXPECT_EQ(v[i].z, 0.5f);
      EXPECT_EQ(v[i].rhw, 1.0f);
      EXPECT_EQ(v[i].color, 0xFFFFFFFFu);
    }
    engine.Clear();
    EXPECT_TRUE(sprite.Draw());
    // No Lock here: vertices that are still filled are drawn as they are.
    EXPECT_EQ(engine.Actions(),
              (std::vector<std::string>{"VertexBuffer.Bind", "VertexBuffer.DrawTriangleStrip"}));
  }
}

TEST(ScreenSpriteTest, FailuresLeaveNoSpriteAndDrawNothing) {
  RecordingModelEngine engine;
  CSprite sprite;
  EXPECT_FALSE(sprite.Draw()) << "never made";
  // Each round refuses a different step, so what the earlier steps made must be given back; the
  // counts after the final Release show that nothing stayed behind.
  for (const char* failing : {"CreateVertexBuffer", "VertexBuffer.CreateDynamic",
                              "VertexBuffer.Lock", "VertexBuffer.Unlock"}) {
    engine.m_failing = {failing};
    EXPECT_FALSE(sprite.Create(&engine, 0, 0, 8, 8, false, 1, 1)) << failing;
    EXPECT_FALSE(sprite.IsCreated()) << failing;
    engine.Clear();
    EXPECT_FALSE(sprite.Draw()) << failing;
    EXPECT_TRUE(engine.Actions().empty()) << failing;
  }
  sprite.Release();
  EXPECT_EQ(engine.m_liveObjects, 0);
  EXPECT_EQ(engine.m_refs, 1);
}

// Contents the engine lost with its device objects are written again before the next draw, so
// the quad never draws from an empty buffer.
TEST(ScreenSpriteTest, LostVerticesAreWrittenAgainBeforeDrawing) {
  RecordingModelEngine engine;
  CSprite sprite;
  ASSERT_TRUE(sprite.Create(&engine, 4, 6, 10, 10, false, 0.5f, 0.25f));
  auto* buffer = static_cast<LosableVertexBuffer*>(engine.m_lastVertexBuffer);
  // The cleared flag stands for the loss, and the zeroed bytes make sure the values read below can
  // come only from a second write.
  buffer->m_filled = false;
  std::fill(buffer->m_bytes.begin(), buffer->m_bytes.end(), 0);
  engine.Clear();
  ASSERT_TRUE(sprite.Draw());
  EXPECT_EQ(engine.Actions(),
            (std::vector<std::string>{"VertexBuffer.Lock", "VertexBuffer.Unlock",
                                      "VertexBuffer.Bind", "VertexBuffer.DrawTriangleStrip"}));
  const std::vector<ScreenVertex> v = Vertices(engine);
  // The last corner is 4 + 10 and 6 + 10, with the u and v given to Create, so the sprite kept all
  // it needs to write the quad again.
  EXPECT_EQ(v[3].x, 14.0f);
  EXPECT_EQ(v[3].y, 16.0f);
  EXPECT_EQ(v[3].u, 0.5f);
  EXPECT_EQ(v[3].v, 0.25f);
}

}  // namespace
