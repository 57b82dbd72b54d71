// Frame presentation with a recording graph engine: the scaled quad's geometry, the calls of the
// direct and scaled frames, what is made and re-made, failures, and the coordinate mapping.
#include "app/surface_updater.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "app/small_services.h"
#include "support/message_capture.h"
#include "support/recording_graph_engine.h"

namespace {

using halm0::CSurfaceUpdater;
using halm0::Size;
using omrtest::RecordingGraphEngine;
using Calls = std::vector<std::string>;

// Mirrors the bytes of one quad corner in the vertex buffer: four floats, a 32-bit colour and two
// floats, 28 bytes without padding. Quad() copies raw memory into it, so field order and sizes
// must match what the updater writes.
struct Vertex {
  float x, y, z, rhw;
  uint32_t colour;
  float u, v;
};

// Wires an updater to a recording engine and starts from a scaled layout, a 1024 x 768 view in a
// 1920 x 1080 client. Tests that need the direct path call Sizes() again with equal sizes.
class SurfaceUpdaterTest : public ::testing::Test {
 protected:
  SurfaceUpdaterTest() {
    m_updater.SetEngineMaker([this](const halm0::GraphEngineRequest& request) -> IGraphEngine* {
      ++m_made;
      m_request = request;
      // The engine is a fixture member, not a heap object, so the maker adds a reference for the
      // caller as a real factory would. Without it the caller's Release() calls would outnumber
      // the references taken.
      m_engine.AddRef();
      return &m_engine;
    });
    m_updater.SetOptions(&m_options);
    Sizes({1024, 768}, {1920, 1080});
    // The engines ask for the graph engine when they start, before the first frame.
    m_updater.GetGraphEngine(nullptr, nullptr, false)->Release();
  }
  void Sizes(Size view, Size client) {
    m_updater.SetViewSize(view);
    m_updater.SetClientSize(client);
  }
  bool Present(int32_t filter = 0) { return m_updater.Present(nullptr, nullptr, filter, false); }
  // Reads back the four corners last written. A missing buffer is a non-fatal failure and leaves
  // zeroed vertices, so callers can still index all four entries.
  std::vector<Vertex> Quad() {
    std::vector<Vertex> quad(4);
    EXPECT_NE(m_engine.m_lastVertexBuffer, nullptr);
    if (m_engine.m_lastVertexBuffer)
      std::memcpy(quad.data(), m_engine.m_lastVertexBuffer->m_bytes.data(), sizeof(Vertex) * 4);
    return quad;
  }
  // Matches the whole recorded text, arguments included, so a call with one different number
  // counts as not made.
  bool Called(const std::string& call) const {
    return std::find(m_engine.m_calls.begin(), m_engine.m_calls.end(), call) !=
           m_engine.m_calls.end();
  }

  RecordingGraphEngine m_engine;
  halm0::CDXOption m_options;
  int m_made = 0;
  halm0::GraphEngineRequest m_request;
  // Declared last so that it is destroyed first: it can still hold a reference to m_engine and a
  // pointer to m_options, and both must outlive it.
  CSurfaceUpdater m_updater;
};

// Height limits the fit: 1080 * 1024 / 768 = 1440 wide, which leaves (1920 - 1440) / 2 = 240
// pixels at each side and none above or below.
TEST_F(SurfaceUpdaterTest, ScaledQuadFillsTheFittedAreaCentred) {
  ASSERT_TRUE(Present());
  // The fixture already asked for the engine once, so a count of 1 shows that Present() reused it.
  EXPECT_EQ(m_made, 1);
  EXPECT_EQ(m_request.options, &m_options);
  EXPECT_EQ(m_request.view, (Size{1024, 768}));
  EXPECT_EQ(m_request.client, (Size{1920, 1080}));
  const halm0::CSurfaceD3DUpdater& d3d = m_updater.D3D();
  EXPECT_EQ(d3d.GetFitted(), (Size{1440, 1080}));
  // Both sides are rounded up to a power of two, so 768 becomes 1024. The view then covers 768 /
  // 1024 = 0.75 of the texture's height, which is the largest v below.
  EXPECT_EQ(d3d.GetTexture(), (Size{1024, 1024}));
  EXPECT_TRUE(Called("RenderTexture.Create(1024,1024,1,1,0,0)"));
  EXPECT_TRUE(Called("Viewport.Set(0,0,1024,768)"));
  EXPECT_TRUE(Called("VertexBuffer.CreateDynamic(4,0,4,6,0)"));
  const std::vector<Vertex> quad = Quad();
  // Each row is x, y, u, v. The corners run top left, top right, bottom left, bottom right, the
  // order a two-triangle strip needs.
  const float expected[4][4] = {
      {240, 0, 0, 0}, {1680, 0, 1.0f, 0}, {240, 1080, 0, 0.75f}, {1680, 1080, 1.0f, 0.75f}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(quad[i].x, expected[i][0]);
    EXPECT_EQ(quad[i].y, expected[i][1]);
    EXPECT_EQ(quad[i].u, expected[i][2]);
    EXPECT_EQ(quad[i].v, expected[i][3]);
    EXPECT_EQ(quad[i].z, 0.5f);
    EXPECT_EQ(quad[i].rhw, 1.0f);
    EXPECT_EQ(quad[i].colour, 0xFFFFFFFFu);
  }
  int32_t x = -1, y = -1;
  m_updater.GetViewOrigin(&x, &y);
  EXPECT_EQ(x, 240);
  EXPECT_EQ(y, 0);
}

// An engine that reports the half-pixel rule gets every checked position moved by -0.5: left edge
// 240 to 239.5, bottom edge 1080 to 1079.5.
TEST_F(SurfaceUpdaterTest, HalfPixelOffsetShiftsTheQuad) {
  m_engine.m_halfPixel = true;
  ASSERT_TRUE(Present());
  EXPECT_EQ(Quad()[0].x, 239.5f);
  EXPECT_EQ(Quad()[3].y, 1079.5f);
}

// Compares the full call order of a scaled frame. The listeners draw into the render texture
// first, and its End must come before the texture is bound to a stage and drawn as the quad.
TEST_F(SurfaceUpdaterTest, ScaledFrameCallsPerFilter) {
  const Calls head = {"BeginFrame",          "ResetRenderState",    "Clear(0)",
                      "SetBackBufferTarget", "RenderTexture.Begin", "Viewport.Begin",
                      "DrawListeners",       "Viewport.End",        "RenderTexture.End"};
  const Calls tail = {"SetDepthTest(0)", "SetDepthWrite(0)", "SetBlendMode(0)"};
  const Calls bilinear = {"SetTransformedSpriteShader(1,0,0,0,1,-1)"};
  const Calls draw = {"VertexBuffer.Bind", "VertexBuffer.DrawTriangleStrip"};
  auto join = [](std::initializer_list<Calls> parts) {
    Calls all;
    for (const Calls& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  // One filter setting with the engine's bicubic support and the calls expected. Bicubic differs
  // from bilinear in its shader call, in the second SetToStage argument and in the closing
  // EndShader.
  struct Case {
    const char* name;
    int32_t filter;
    bool bicubicSupport;
    Calls expected;
  };
  const Case cases[] = {
      {"bilinear", 0, true,
       join({head,
             bilinear,
             tail,
             {"RenderTexture.SetToStage(0,1,0,1)"},
             draw,
             {"EndFrame", "Present"}})},
      {"bicubic without support draws as bilinear", 1, false,
       join({head,
             bilinear,
             tail,
             {"RenderTexture.SetToStage(0,1,0,1)"},
             draw,
             {"EndFrame", "Present"}})},
      {"bicubic", 1, true,
       join({head,
             {"BeginBicubicShader(1024,768,1024,1024)"},
             tail,
             {"RenderTexture.SetToStage(0,0,0,1)"},
             draw,
             {"EndShader", "EndFrame", "Present"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_engine.m_bicubic = c.bicubicSupport;
    ASSERT_TRUE(Present(c.filter));  // makes the objects for this filter
    // Drops the creation calls of the first frame, so the comparison below sees a steady frame
    // alone.
    m_engine.Clear();
    ASSERT_TRUE(Present(c.filter));
    EXPECT_EQ(m_engine.Actions(), c.expected);
  }
}

// With equal view and client sizes the listeners draw straight to the back buffer, with no render
// texture or quad. The later frames guard against objects being made again on every Present().
TEST_F(SurfaceUpdaterTest, DirectFrameMakesSixCallsAndUnchangedSizesMakeNothingNew) {
  Sizes({1024, 768}, {1024, 768});
  ASSERT_TRUE(Present());
  EXPECT_FALSE(m_updater.D3D().HasRenderTexture());
  const int made = m_engine.CreatedObjects();
  m_engine.Clear();
  ASSERT_TRUE(Present());
  EXPECT_EQ(m_engine.Actions(), (Calls{"BeginFrame", "ResetRenderState", "SetBackBufferTarget",
                                       "DrawListeners", "EndFrame", "Present"}));
  for (int i = 0; i < 99; ++i) ASSERT_TRUE(Present());
  EXPECT_EQ(m_engine.CreatedObjects(), made);
  // A new client size re-makes the objects once, now with the render texture.
  Sizes({1024, 768}, {1280, 720});
  ASSERT_TRUE(Present());
  ASSERT_TRUE(Present());
  EXPECT_TRUE(m_updater.D3D().HasRenderTexture());
  // Two frames follow the resize but the count rises by three in total, so the second frame made
  // nothing. Clear() above does not reset this counter.
  EXPECT_EQ(m_engine.CreatedObjects(), made + 3);
  EXPECT_EQ(m_made, 1);
}

// A failing listener draw must not cut the frame short: the result is false, yet EndFrame and
// Present still close it. The scaled path is tried first, then the direct one.
TEST_F(SurfaceUpdaterTest, FailedDrawsAnswerFalseButStillPresent) {
  m_engine.m_failing = {"DrawListeners"};
  ASSERT_FALSE(Present());
  Sizes({1024, 768}, {1024, 768});
  m_engine.Clear();
  EXPECT_FALSE(Present());
  const Calls actions = m_engine.Actions();
  ASSERT_GE(actions.size(), 2u);
  EXPECT_EQ(Calls(actions.end() - 2, actions.end()), (Calls{"EndFrame", "Present"}));
}

// Unlike a failed draw, a failed render target makes Present() answer true. It shows one message
// box, and from then on frames issue no engine actions, even once creation would succeed again.
TEST_F(SurfaceUpdaterTest, FailedRenderTargetStopsPresentationForGood) {
  omrtest::MessageCapture boxes;
  m_engine.m_failing = {"RenderTexture.Create"};
  EXPECT_TRUE(Present());
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.LastText(), "レンダリングターゲットの作成に失敗しました\n(1024 x 1024)");
  EXPECT_TRUE(m_updater.HasFailed());
  m_engine.Clear();
  m_engine.m_failing.clear();
  EXPECT_TRUE(Present());
  EXPECT_TRUE(m_engine.Actions().empty());
  // The mapping falls back to the direct rule: the view centred at its own size.
  int32_t x = 0, y = 0;
  // With no scaling the origin is ((1920 - 1024) / 2, (1080 - 768) / 2) = (448, 156), so that
  // client point is the view's top left corner.
  ASSERT_TRUE(m_updater.ClientToView(448, 156, &x, &y));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

// Recovery must come before any drawing: release, restore, then lock and unlock the vertex buffer
// to refill it, since the quad has to be written again after a restore.
TEST_F(SurfaceUpdaterTest, LostDeviceIsRestoredAndTheQuadWrittenAgain) {
  ASSERT_TRUE(Present());
  m_engine.m_deviceLost = true;
  m_engine.Clear();
  ASSERT_TRUE(Present());
  const Calls actions = m_engine.Actions();
  const Calls restore = {"ReleaseDeviceObjects", "RestoreDeviceObjects", "VertexBuffer.Lock",
                         "VertexBuffer.Unlock"};
  ASSERT_GE(actions.size(), restore.size());
  EXPECT_EQ(Calls(actions.begin(), actions.begin() + 4), restore);
  // A restore that fails makes the frame answer false, in contrast to the successful recovery
  // above.
  m_engine.m_deviceLost = true;
  m_engine.m_failing = {"RestoreDeviceObjects"};
  EXPECT_FALSE(Present());
}

// A successful rebuild leaves the D3D updater without an engine. A failed restore reports a box
// but does not suspend the updater, whereas a failed release does.
TEST_F(SurfaceUpdaterTest, DeviceRebuildReleasesAndRestores) {
  omrtest::MessageCapture boxes;
  ASSERT_TRUE(Present());
  ASSERT_TRUE(m_updater.RebuildDevice());
  EXPECT_FALSE(m_updater.D3D().GetEngine());
  EXPECT_FALSE(m_updater.IsSuspended());
  m_engine.m_failing = {"RestoreDeviceObjects"};
  EXPECT_FALSE(m_updater.RebuildDevice());
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.LastText(), "Direct3Dの再構築に失敗しました");
  EXPECT_FALSE(m_updater.IsSuspended());
  m_engine.m_failing = {"ReleaseDeviceObjects"};
  EXPECT_FALSE(m_updater.RebuildDevice());
  EXPECT_TRUE(m_updater.IsSuspended());
}

TEST_F(SurfaceUpdaterTest, CoordinatesMapBetweenClientAndView) {
  ASSERT_TRUE(Present());
  struct ToView {
    int32_t cx, cy;
    bool ok;
    int32_t vx, vy;
  };
  // Columns are the client point, whether it lies in the picture, and the view point. Right and
  // bottom edges are exclusive: 1679 gives (1679 - 240) * 1024 / 1440 = 1023 after truncation,
  // while 1680 is outside.
  const ToView toView[] = {{240, 0, true, 0, 0},
                           {239, 0, false, 0, 0},
                           {1679, 1079, true, 1023, 767},
                           {1680, 0, false, 0, 0},
                           {960, 540, true, 512, 384}};
  for (const ToView& c : toView) {
    SCOPED_TRACE(testing::Message() << c.cx << "," << c.cy);
    int32_t x = -1, y = -1;
    ASSERT_EQ(m_updater.ClientToView(c.cx, c.cy, &x, &y), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(x, c.vx);
    EXPECT_EQ(y, c.vy);
  }
  int32_t x = 0, y = 0;
  ASSERT_TRUE(m_updater.ViewToClient(1023, 767, &x, &y));
  // Truncation makes the round trip inexact: 1023 * 1440 / 1024 = 1438, plus 240 is 1678, although
  // client x 1679 also maps to view x 1023.
  EXPECT_EQ(x, 1678);
  EXPECT_EQ(y, 1078);
  ASSERT_TRUE(m_updater.ViewToClient(0, 0, &x, &y));
  EXPECT_EQ(x, 240);
  EXPECT_EQ(y, 0);
  EXPECT_FALSE(m_updater.ViewToClient(1024 * 2, 0, &x, &y));
}

// Without an engine maker Present() still answers true and mapping uses the unscaled view. A
// fitted view would fill this 1280 x 960 client from (0, 0); the centred one starts at (128, 96).
TEST(SurfaceUpdaterNoEngineTest, NothingIsPresentedAndTheViewMapsCentred) {
  CSurfaceUpdater updater;
  updater.SetViewSize({1024, 768});
  updater.SetClientSize({1280, 960});
  EXPECT_TRUE(updater.Present(nullptr, nullptr, 0, false));
  EXPECT_EQ(updater.PeekGraphEngine(), nullptr);
  int32_t x = 0, y = 0;
  updater.GetViewOrigin(&x, &y);
  EXPECT_EQ(x, 128);
  EXPECT_EQ(y, 96);
  ASSERT_TRUE(updater.ClientToView(128 + 1023, 96, &x, &y));
  EXPECT_EQ(x, 1023);
  EXPECT_FALSE(updater.ClientToView(128 + 1024, 96, &x, &y));
}

// The tighter side decides and the ratio is kept: 1920 x 1080 is limited by height, 1024 x 1024 by
// width. An exact power of two stays as it is, and one more doubles it.
TEST(FitSizeTest, HeightOrWidthDecides) {
  EXPECT_EQ(halm0::FitSize({1024, 768}, {1920, 1080}), (Size{1440, 1080}));
  EXPECT_EQ(halm0::FitSize({1024, 768}, {1024, 1024}), (Size{1024, 768}));
  EXPECT_EQ(halm0::FitSize({800, 600}, {800, 600}), (Size{800, 600}));
  EXPECT_EQ(halm0::PowerOfTwoAtLeast(768), 1024);
  EXPECT_EQ(halm0::PowerOfTwoAtLeast(1024), 1024);
  EXPECT_EQ(halm0::PowerOfTwoAtLeast(1025), 2048);
}

}  // namespace
