// Blur buffers, the depth-of-field frame and the SSAO frame on a recording engine: the order of
// their passes, which target holds what, the values the effect programs get, and what is left
// bound or held when a step fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "engine3d/core/error_queue.h"
#include "engine3d/core/math3d.h"
#include "engine3d/render/blur_buffer.h"
#include "engine3d/render/dof_frame.h"
#include "engine3d/render/ssao_frame.h"
#include "platform/message_box.h"
#include "support/engine3d/error_queue_drain.h"
#include "support/engine3d/recording_effect_engine.h"

namespace {

using murlengine::CBlurBuffer;
using murlengine::CDOFFrame;
using murlengine::CSSAOFrame;
using omrtest::LosableVertexBuffer;
using omrtest::NamedTexture;
using omrtest::RecordingEffectEngine;
using Calls = std::vector<std::string>;

// The calls of one blur of a w x h source named src through targets RT<first> and RT<second>.
Calls BlurCalls(const std::string& flags, const std::string& src, int first, int second, int w,
                int h) {
  // Carries the closing bracket of the recorded call, so it has to come last: 16 x 8 gives
  // "16,8)".
  const std::string size = std::to_string(w) + "," + std::to_string(h) + ")";
  const std::string a = "RT" + std::to_string(first), b = "RT" + std::to_string(second);
  // The 1 after the flags belongs to the first pass, the 0 to the second. The first target must be
  // ended before the second pass reads it, and it leaves the stage at the end because the next
  // blur draws into it again, and a texture cannot be read and drawn into at once.
  return {"SetDepthTest(0)",
          "SetDepthWrite(0)",
          "SetBlendMode(0)",
          "BeginBlurShader(" + flags + ",1," + size,
          a + ".Begin",
          src + "(0,1,1)",
          "VertexBuffer.Bind",
          "VertexBuffer.DrawTriangleStrip",
          a + ".End",
          "EndShader",
          "BeginBlurShader(" + flags + ",0," + size,
          a + ".SetToStage(0,1,1)",
          b + ".Begin",
          "VertexBuffer.Bind",
          "VertexBuffer.DrawTriangleStrip",
          b + ".End",
          a + ".UnbindStage(0)",
          "EndShader"};
}

// The first list is a copy that is extended and handed back; the second is only read, so several
// cases can share one tail.
Calls Join(Calls a, const Calls& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class PostEffectTest : public omrtest::ErrorQueueTest {
 protected:
  RecordingEffectEngine engine;
  // Constructed with the engine, so it has to stay declared after it.
  NamedTexture source{engine, "src"};
};

TEST_F(PostEffectTest, BlurRunsHorizontallyIntoTheFirstTargetAndEndsInTheSecond) {
  CBlurBuffer blur;
  // The size and the 3 come back in the creation of both targets; true, false and 5 come back as
  // the 1,0,5 of each blur program. The quad is written here once, which is why a blur only binds
  // and draws it.
  ASSERT_TRUE(blur.Create(3, 16, 8, 5, &engine, true, false));
  EXPECT_EQ(engine.Actions(), (Calls{"CreateRenderTexture", "RenderTexture.Create(16,8,1,3,0,0)",
                                     "CreateRenderTexture", "RenderTexture.Create(16,8,1,3,0,0)",
                                     "CreateVertexBuffer", "VertexBuffer.CreateDynamic(4,0,4,6,1)",
                                     "VertexBuffer.Lock", "VertexBuffer.Unlock"}));
  engine.Clear();
  ASSERT_TRUE(blur.Blur(&engine, &source, 16, 8));
  EXPECT_EQ(engine.Actions(), BlurCalls("1,0,5", "Texture.SetToStage src", 1, 2, 16, 8));
}

TEST_F(PostEffectTest, EveryBlurStepFromTheFirstProgramOnFailsTheBlur) {
  // The list follows the order of the passes. A step that occurs in both, such as the bind or the
  // draw, already fails in the first, so RT2 is never begun there.
  for (const char* failing :
       {"BeginBlurShader", "RT1.Begin", "Texture.SetToStage src(0,1,1)", "VertexBuffer.Bind",
        "VertexBuffer.DrawTriangleStrip", "RT1.End", "RT1.SetToStage", "RT2.Begin", "RT2.End",
        "RT1.UnbindStage", "EndShader"}) {
    // Targets are numbered per engine, so a new one for each case makes the blur's targets RT1 and
    // RT2 again.
    RecordingEffectEngine local;
    NamedTexture src(local, "src");
    CBlurBuffer blur;
    ASSERT_TRUE(blur.Create(1, 4, 4, 3, &local, false, true));
    // Set after Create, so the buffer is complete and only the blur meets the failure.
    local.m_failing = {failing};
    local.Clear();
    EXPECT_FALSE(blur.Blur(&local, &src, 4, 4)) << failing;
    // A target begun before the failure is ended again: left begun it would refuse every
    // later blur and keep the frame drawing into it.
    const Calls calls = local.Actions();
    for (const std::string target : {"RT1", "RT2"}) {
      // The target whose own Begin or End fails is left out, as its counts say nothing about
      // cleaning up. With RT2.Begin failing, RT1 must still show as many ends as begins.
      if (failing == target + ".End" || failing == target + ".Begin") continue;
      EXPECT_EQ(std::count(calls.begin(), calls.end(), target + ".Begin"),
                std::count(calls.begin(), calls.end(), target + ".End"))
          << failing << " " << target;
    }
  }
  CBlurBuffer never;
  EXPECT_FALSE(never.Blur(&engine, &source, 4, 4)) << "no targets, no quad";
  EXPECT_TRUE(never.Restore(&engine)) << "a quad never made needs no restoring";
}

TEST_F(PostEffectTest, ATargetTheDeviceRefusesIsReportedAfterTheTargetsOwnMessage) {
  // With this thread recorded as the main thread, reports are shown at once, so the boxes can be
  // counted without a flush.
  murlengine::SetErrorMainThread(std::this_thread::get_id());
  platform::SetMessageBoxCaption("Game");
  CBlurBuffer blur;
  {
    // Each block has its own capture, so the second count starts from zero.
    omrtest::MessageCapture boxes;
    engine.m_failing = {"RenderTexture.Create"};
    EXPECT_FALSE(blur.Create(3, 4096, 4096, 5, &engine, true, false));
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(boxes.LastText(),
              "CBlurBuffer::Create()\nレンダーターゲットテクスチャの作成に失敗しました\n"
              "ビデオカードがこのテクスチャフォーマットに対応していない可能性があります");
  }
  {
    omrtest::MessageCapture boxes;
    // Replaces the earlier entry: the targets can be made again and the failure moves on to the
    // quad.
    engine.m_failing = {"VertexBuffer.CreateDynamic"};
    EXPECT_FALSE(blur.Create(3, 16, 16, 5, &engine, true, false));
    EXPECT_EQ(boxes.Count(), 0u) << "a quad that cannot be made has no message";
  }
  // Takes the recorded thread back, so that later tests find their reports queued again.
  murlengine::SetErrorMainThread(std::thread::id{});
}

TEST_F(PostEffectTest, RestoreWritesALostQuadAgain) {
  CDOFFrame frame;
  ASSERT_TRUE(frame.Create(32, 16, &engine));
  auto* output = static_cast<LosableVertexBuffer*>(engine.m_lastVertexBuffer);
  // Only the buffer made last is marked as lost, so exactly one lock and unlock is expected;
  // rewriting an intact buffer as well would add calls.
  output->m_filled = false;
  engine.Clear();
  EXPECT_TRUE(frame.Restore(&engine));
  EXPECT_EQ(engine.Actions(), (Calls{"VertexBuffer.Lock", "VertexBuffer.Unlock"}));
  // The flag is not touched again here: the second call finds nothing to do only if the first
  // one's write marked the buffer as filled.
  engine.Clear();
  EXPECT_TRUE(frame.Restore(&engine));
  EXPECT_TRUE(engine.Actions().empty()) << "nothing lost, nothing written";
}

TEST_F(PostEffectTest, DepthOfFieldBlursThenBindsSharpBlurredAndDepth) {
  CDOFFrame frame;
  ASSERT_TRUE(frame.Create(64, 32, &engine));
  EXPECT_EQ(frame.GetWidth(), 64);
  NamedTexture scene(engine, "scene"), zMap(engine, "zmap");
  engine.Clear();
  // Two sizes are in play: the blur programs get the scene's, while the depth-of-field program
  // gets the frame's 64 x 32 after the four values. The blurred picture is RT2, the blur's second
  // target, and goes to stage 1 between the sharp scene and the depth map.
  ASSERT_TRUE(frame.Draw(&scene, &zMap, &engine, 100.0f, 1.0f, 2.0f, 0.003f));
  // The named textures report 2 x 2: the blur runs at the scene texture's size.
  const Calls expected =
      Join(BlurCalls("0,1,11", "Texture.SetToStage scene", 1, 2, 2, 2),
           {"SetDepthTest(0)", "SetDepthWrite(0)", "SetBlendMode(0)",
            "Texture.SetToStage scene(0,0,1)", "RT2.SetToStage(1,1,1)",
            "Texture.SetToStage zmap(2,0,1)", "BeginDepthOfFieldShader(100,1,2,0.003,64,32)",
            "VertexBuffer.Bind", "VertexBuffer.DrawTriangleStrip", "EndShader"});
  EXPECT_EQ(engine.Actions(), expected);

  // The first draw of a frame is the blur's, so this failure stops Draw before its own program
  // begins. Release must still give back every object.
  engine.m_failing = {"VertexBuffer.DrawTriangleStrip"};
  engine.Clear();
  EXPECT_FALSE(frame.Draw(&scene, &zMap, &engine, 100.0f, 1.0f, 2.0f, 0.003f));
  frame.Release();
  EXPECT_EQ(frame.GetWidth(), 0);
  EXPECT_EQ(engine.m_liveObjects, 0);
}

TEST_F(PostEffectTest, OcclusionTakesEntriesThreeToEightAndZeroPastTheList) {
  murlengine::CProjection projection;
  // The program gets these in another order: width, height, angle 60, near 1, far 1000.
  projection.Set(1.0f, 640, 480, 1000.0f, 60.0f);
  struct Case {
    std::vector<float> values;
    std::string program;
  };
  // Entries count from zero. In the second case entry 3 is the 4, which fills the first slot, and
  // the five missing ones become 0; entries 0 to 2 are not passed. In the third case entry 9 lies
  // past the range and is dropped.
  const Case cases[] = {
      {{}, "BeginSSAOShader(640,480,60,1,1000,0,0,0,0,0,0,320,240)"},
      {{0.1f, 0.2f, 0.3f, 4.0f}, "BeginSSAOShader(640,480,60,1,1000,4,0,0,0,0,0,320,240)"},
      {{0, 0, 0, 3, 4, 5, 6, 7, 8, 9}, "BeginSSAOShader(640,480,60,1,1000,3,4,5,6,7,8,320,240)"},
  };
  for (const Case& c : cases) {
    RecordingEffectEngine local;
    NamedTexture zMap(local, "zmap");
    CSSAOFrame frame;
    ASSERT_TRUE(frame.Create(320, 240, &local));
    local.Clear();
    ASSERT_TRUE(frame.Draw(&local, &zMap, 320, 240, projection, c.values));
    // The occlusion is drawn into RT1, which must be ended before the blur reads it. The blur goes
    // through RT2 and leaves its result in RT3.
    const Calls expected =
        Join({"SetDepthTest(0)", "SetDepthWrite(0)", "SetBlendMode(0)", c.program, "RT1.Begin",
              "Texture.SetToStage zmap(0,0,1)", "VertexBuffer.Bind",
              "VertexBuffer.DrawTriangleStrip", "RT1.End", "EndShader"},
             BlurCalls("0,1,3", "RT1.SetToStage", 2, 3, 320, 240));
    EXPECT_EQ(local.Actions(), expected) << c.values.size();
  }
}

TEST_F(PostEffectTest, ComposeColourBlendAndTheViewportOnEveryReturn) {
  CSSAOFrame frame;
  ASSERT_TRUE(frame.Create(320, 240, &engine));
  struct Case {
    bool occlusionOnly;
    const char* failing;
    bool result;
    Calls tail;  // after the shader
  };
  // Also expected when the draw fails: a viewport that was begun is ended and released. If its
  // Begin fails, it is only released, and no blend mode is set.
  const Calls drawn = {"VertexBuffer.Bind", "VertexBuffer.DrawTriangleStrip", "Viewport.End",
                       "Viewport.Release"};
  const Case cases[] = {
      {true, "", true, Join({"SetBlendMode(6)"}, drawn)},
      {false, "", true, Join({"SetBlendMode(1)"}, drawn)},
      {false, "VertexBuffer.DrawTriangleStrip", false, Join({"SetBlendMode(1)"}, drawn)},
      {false, "Viewport.Begin", false, {"Viewport.Release"}},
  };
  for (const Case& c : cases) {
    engine.m_failing = {c.failing};
    engine.Clear();
    EXPECT_EQ(frame.Compose(&engine, 0x00102030u, c.occlusionOnly), c.result) << c.failing;
    // The alpha byte is forced to FF whatever the caller passes, so 0x00102030 becomes 0xFF102030,
    // recorded as the signed number -15720400. Occlusion alone ignores the colour and uses -1,
    // which is opaque white.
    const std::string colour = c.occlusionOnly ? "-1" : std::to_string(int32_t(0xFF102030u));
    // RT3 is the blurred result. The viewport is 640 x 480 although the frame was created as 320 x
    // 240, so the picture is stretched over it.
    const Calls expected = Join({"SetDepthTest(0)", "SetDepthWrite(0)", "RT3.SetToStage(0,0,1)",
                                 "SetTransformedSpriteShader(1,0,0,1,0," + colour + ")",
                                 "CreateViewport", "Viewport.Set(0,0,640,480)", "Viewport.Begin"},
                                c.tail);
    EXPECT_EQ(engine.Actions(), expected) << c.failing;
  }
  // Without this the last case's failure would still be set, and the refusal below would not show
  // that the release caused it.
  engine.m_failing.clear();
  frame.Release();
  EXPECT_FALSE(frame.Compose(&engine, 0, false)) << "no blurred result to compose";
}

}  // namespace
