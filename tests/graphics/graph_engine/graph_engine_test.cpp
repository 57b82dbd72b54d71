// The graph engine over the recording device: start-up, listeners and the frame cycle, object
// lifetimes and the purge, the texture cache, mipmap levels, device loss and teardown.
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/graph_engine/graph_engine_buffers.h"
#include "graphics/graph_engine/graph_engine_fixture.h"
#include "graphics/graph_engine/graph_engine_render_target.h"
#include "graphics/graph_engine/graph_engine_texture.h"
#include "support/message_capture.h"

namespace {

using graphengined3d11::CTexture;

/* ===== start-up ===== */

TEST(GraphEngineStartTest, MissingSpriteArchivesFailWithTheirBoxes) {
  // The graph is created before any engine and deleted only after the last one is released; the
  // options test keeps the same order.
  graph::CreateGraph();
  std::unique_ptr<platform::HostServices> host = platform::CreateNullHostServices();
  std::unique_ptr<platform::Window> window = host->windows->CreateMainWindow();
  ASSERT_TRUE(window->Create({"engine", 32, 32}));
  omrtest::RecordingGpuDevice gpu;
  // The flags say which of the two archives can be found, so each case lacks exactly one, and the
  // text is the box that the lacking one must bring up.
  struct Case {
    bool sprite, transformed;
    const char* text;
  } cases[] = {
      {false, true, "スプライトシェーダの初期化に失敗しました"},
      {true, false, "変換済みスプライトシェーダの初期化に失敗しました"},
  };
  for (const Case& c : cases) {
    // Both guards live for one pass of the loop, so the box count starts again at zero for each
    // case.
    omrtest::ScopedSpriteArchives archives(c.sprite, c.transformed);
    omrtest::MessageCapture boxes;
    auto* engine =
        new graphengined3d11::CGraphEngine(32, 32, 32, 32, window.get(), &gpu, nullptr, false);
    EXPECT_FALSE(engine->Initialize());
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.LastText(), c.text);
    // A failed start leaves nothing that reads as started: the next one fails again.
    EXPECT_FALSE(engine->IsInitialized());
    // The count goes from 1 to 2 because the same capture is still listening: the second attempt
    // must run into the missing archive again and report it, not return early on state left by the
    // first.
    EXPECT_FALSE(engine->Initialize());
    EXPECT_EQ(boxes.Count(), 2u);
    // Both sprite failures must leave the device closed, so that the next case can use the same
    // recording device.
    EXPECT_FALSE(gpu.IsDeviceOpen());
    engine->Release();
  }
  // Without a window nothing starts and nothing is shown.
  omrtest::ScopedSpriteArchives archives;
  // The archives are scoped with their defaults here, the setting under which the options test
  // starts successfully, so the null window is the one thing left to stop this start.
  omrtest::MessageCapture boxes;
  auto* engine = new graphengined3d11::CGraphEngine(32, 32, 32, 32, nullptr, &gpu, nullptr, false);
  EXPECT_FALSE(engine->Initialize());
  EXPECT_EQ(boxes.Count(), 0u);
  engine->Release();
  graph::DeleteGraph();
}

// An option source with two fixed answers: key 0 gives the multisample setting and key 1 the vsync
// setting. Other keys answer false and leave the caller's value untouched, and nothing can be set.
class FixedOptions : public IDXOption {
 public:
  FixedOptions(int32_t multisample, int32_t vsync) : m_values{multisample, vsync} {}
  bool Set(int32_t, int32_t) override { return false; }
  bool Get(int32_t number, int32_t* value) override {
    // The key is used directly as the array index, so this range check must come before the read.
    if (number < 0 || number > 1) return false;
    *value = m_values[number];
    return true;
  }

 private:
  int32_t m_values[2];
};

// Each case follows the two settings through to the opened device. Setting 2 gives level 2 and 4
// samples; setting 5 is not accepted and falls back to level 0 with 1 sample. Of the vsync values
// tried, 0, 1 and 2, only 1 makes Present wait for the sync.
TEST(GraphEngineOptionsTest, KeyZeroChoosesSamplesAndKeyOneVsync) {
  graph::CreateGraph();
  omrtest::ScopedSpriteArchives archives;
  std::unique_ptr<platform::HostServices> host = platform::CreateNullHostServices();
  std::unique_ptr<platform::Window> window = host->windows->CreateMainWindow();
  ASSERT_TRUE(window->Create({"engine", 32, 32}));
  struct Case {
    int32_t multisample, vsync, level, samples;
    bool synced;
  } cases[] = {{0, 0, 0, 1, false}, {2, 1, 2, 4, true}, {4, 2, 4, 4, false}, {5, 1, 0, 1, true}};
  for (const Case& c : cases) {
    // A device of its own per case, so the recorded samples and vsync flag cannot be left over
    // from the case before.
    omrtest::RecordingGpuDevice gpu;
    FixedOptions options(c.multisample, c.vsync);
    auto* engine =
        new graphengined3d11::CGraphEngine(32, 32, 32, 32, window.get(), &gpu, &options, false);
    // Asked before Initialize: the level must already be known from the options while no device is
    // open.
    EXPECT_EQ(engine->GetMultisampleLevel(), c.level);
    ASSERT_TRUE(engine->Initialize());
    EXPECT_EQ(gpu.openedSamples, c.samples) << c.multisample;
    ASSERT_TRUE(engine->Present());
    EXPECT_EQ(gpu.presentedVsync, c.synced) << c.vsync;
    engine->Release();
  }
  graph::DeleteGraph();
}

// Gives each test an engine that has already started, so the tests can create objects and draw at
// once. A failed start ends the set-up with a failure.
class GraphEngineTest : public omrtest::RecordingEngineTest {
 protected:
  void SetUp() override {
    RecordingEngineTest::SetUp();
    ASSERT_TRUE(engine->Initialize());
  }
  // A surface whose pixel (x, y) holds x, y, x + y, 255 − x.
  static ISurface* Pattern(int32_t width, int32_t height) {
    // The caller owns the returned surface and must release it.
    ISurface* surface = omrtest::MakeSurface(width, height);
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        uint8_t* p = surface->GetPixelAddress(x, y);
        // The first three bytes are cut to 8 bits, so large coordinates wrap: x = 86 gives 258,
        // stored as 2. The different steps in x and y make swapped axes or a wrong row width show
        // up as different bytes.
        p[0] = uint8_t(x * 3);
        p[1] = uint8_t(y * 5);
        p[2] = uint8_t(x + y);
        p[3] = uint8_t(255 - x);
      }
    }
    return surface;
  }
  // Looks the texture up by its current id, so call it again after anything that makes the GPU
  // texture anew. The cast holds only for a plain engine texture; an object from the cache is a
  // wrapper whose Inner() has to be taken first.
  const omrtest::RecordingGpuDevice::Object* Upload(ITexture* texture) {
    return gpu.Find(static_cast<CTexture*>(texture)->Id());
  }
};

/* ===== listeners and frames ===== */

TEST_F(GraphEngineTest, ListenersRegisterOnceAndAFailingBeginStopsTheRestAndThePurge) {
  // The order of registration matters: first is called before second, which is what lets its
  // refusal keep second from being called.
  omrtest::TestListener first, second;
  EXPECT_TRUE(engine->AddListener(&first));
  EXPECT_FALSE(engine->AddListener(&first));
  EXPECT_TRUE(engine->AddListener(&second));
  ITexture* texture = engine->CreateTexture();
  // Dropping the last reference does not delete the texture; it stays in the engine's list until a
  // purge. That makes the list size below a probe for whether BeginFrame purged.
  texture->Release();  // parked

  first.beginAnswer = false;
  EXPECT_FALSE(engine->BeginFrame());
  EXPECT_EQ(first.beginFrames, 1);
  EXPECT_EQ(second.beginFrames, 0);
  EXPECT_EQ(engine->Textures().size(), 1u);  // no purge

  first.beginAnswer = true;
  EXPECT_TRUE(engine->BeginFrame());
  EXPECT_EQ(second.beginFrames, 1);
  EXPECT_TRUE(engine->Textures().empty());

  EXPECT_TRUE(engine->RemoveListener(&first));
  EXPECT_FALSE(engine->RemoveListener(&first));
  // Only second is still registered, so its answer alone decides the result.
  second.drawing = false;
  EXPECT_FALSE(engine->AnyListenerDrawing());
}

// The first listener removes itself while the engine is still going through its listeners. A walk
// by index over the live list would then move second into slot 0 and step past it, leaving its
// count at 0.
TEST_F(GraphEngineTest, DetachCallsEachListenerOnceEvenWhenOneUnregistersItself) {
  omrtest::TestListener first, second;
  first.onDetach = [&] { engine->RemoveListener(&first); };
  engine->AddListener(&first);
  engine->AddListener(&second);
  engine->DetachListeners();
  EXPECT_EQ(first.detaches, 1);
  EXPECT_EQ(second.detaches, 1);
  EXPECT_FALSE(engine->RemoveListener(&first));
  // Detaching only notifies: a listener that did not remove itself is still registered and can be
  // removed afterwards.
  EXPECT_TRUE(engine->RemoveListener(&second));
}

TEST_F(GraphEngineTest, ClearAllClearsDepthWhateverDepthIsGiven) {
  ASSERT_TRUE(engine->SetBackBufferTarget());
  gpu.ResetCounts();
  EXPECT_TRUE(engine->ClearAll(0xFF336699, 0.5f));
  EXPECT_EQ(gpu.Count("ClearDepth"), 1);
  // The colour goes in as ARGB and is recorded as RGBA, so alpha moves from the top byte to the
  // bottom one. Id 0 stands for the back buffer.
  EXPECT_EQ(gpu.ClearedColor(0), 0x336699FFu);
}

/* ===== lifetimes ===== */

TEST_F(GraphEngineTest, ReleasedObjectsLiveUntilTheNextPurgePoint) {
  omrtest::TestListener listener;
  engine->AddListener(&listener);
  // Each purge point in turn: frame start, capture, listener detach.
  const std::function<void()> points[] = {
      [&] { engine->BeginFrame(); },
      [&] {
        ISurface* surface = omrtest::MakeSurface(8, 8);
        engine->CaptureScreen(surface);
        surface->Release();
      },
      [&] { engine->DetachListeners(); },
  };
  for (const auto& point : points) {
    ITexture* released = engine->CreateTexture();
    ITexture* kept = engine->CreateTexture();
    released->Release();
    kept->Release();
    // The count had already reached zero, yet the object is still valid because deletion waits for
    // the purge. The purge must therefore go by the count it finds at that moment, not by the
    // earlier release.
    kept->AddRef();  // referenced again before the purge
    EXPECT_EQ(engine->Textures().size(), 2u);
    point();
    ASSERT_EQ(engine->Textures().size(), 1u);
    EXPECT_EQ(engine->Textures()[0], kept);
    // Empties the list again so that the next purge point starts from the same state.
    kept->Release();
    engine->PurgeUnused();
    EXPECT_TRUE(engine->Textures().empty());
  }
}

TEST_F(GraphEngineTest, ObjectsHeldPastTeardownForgetTheirEngine) {
  ISurface* surface = Pattern(8, 8);
  ITexture* texture = engine->CreateTexture();
  ASSERT_TRUE(texture->Create(surface, false));
  IVertexBuffer* buffer = engine->CreateVertexBuffer();
  const int32_t codes[] = {0, 4, 6};
  ASSERT_TRUE(buffer->CreateDynamic(4, codes, 3, 0));
  IRenderTexture* target = engine->CreateRenderTexture();
  ASSERT_TRUE(target->Create(8, 8, 1, 1, 0, true));
  // A cached texture is a different class from a plain one, so it is held past teardown as well to
  // cover its own way of letting go of the engine.
  ITexture* cached = engine->GetCachedTexture(surface, false);
  ASSERT_NE(cached, nullptr);
  // After this the fixture's pointer would dangle, so it is cleared at once.
  engine->Release();
  engine = nullptr;
  // Nothing here may reach the freed engine; the objects answer as without a device.
  EXPECT_FALSE(texture->SetToStage(0, 1, 0, false));
  EXPECT_FALSE(texture->Create(surface, true));
  EXPECT_EQ(buffer->Lock(), nullptr);
  EXPECT_FALSE(buffer->Bind());
  EXPECT_FALSE(target->Begin());
  EXPECT_FALSE(cached->SetToStage(0, 1, 0, false));
  // Each holder has the one remaining reference, so every count must fall to 0. The surface goes
  // last because the textures keep it as their source; its 0 shows that they gave those references
  // back.
  EXPECT_EQ(cached->Release(), 0);
  EXPECT_EQ(texture->Release(), 0);
  EXPECT_EQ(buffer->Release(), 0);
  EXPECT_EQ(target->Release(), 0);
  EXPECT_EQ(surface->Release(), 0);
}

/* ===== texture cache ===== */

TEST_F(GraphEngineTest, TheCacheServesOneObjectPerSurfaceAndUpgradesToMipmaps) {
  // The surface itself is the key of the cache. Wrapper and inner texture are separate objects:
  // callers keep one pointer while the engine can exchange what lies behind it.
  ISurface* surface = Pattern(16, 16);
  ITexture* plain = engine->GetCachedTexture(surface, false);
  ITexture* again = engine->GetCachedTexture(surface, false);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain, again);
  EXPECT_EQ(engine->Textures().size(), 1u);
  ITexture* mipmapped = engine->GetCachedTexture(surface, true);
  EXPECT_EQ(mipmapped, plain);  // the same cached object, its inner texture replaced
  auto* cached = static_cast<graphengine::CCachedTexture*>(plain);
  EXPECT_TRUE(cached->Mipmap());
  // 16 × 16 halves down to a single pixel: 16, 8, 4, 2, 1, which makes 5 levels.
  EXPECT_EQ(static_cast<CTexture*>(cached->Inner())->Levels(), 5);
  // A request without mipmaps is now served by the mipmapped texture.
  ITexture* plainAgain = engine->GetCachedTexture(surface, false);
  EXPECT_EQ(plainAgain, plain);
  // Every request handed out a reference of its own, even though all four pointers are equal, so
  // the object takes four releases.
  for (ITexture* t : {plain, again, mipmapped, plainAgain}) t->Release();
  engine->PurgeUnused();  // the cache drops it, then the texture manager its inner textures
  EXPECT_TRUE(engine->Textures().empty());
  EXPECT_EQ(surface->Release(), 0);  // the cache gave its reference back
}

/* ===== mipmaps ===== */

TEST_F(GraphEngineTest, MipLevelCountsAndEstimates) {
  // Halving goes on only while both sides are even. 64 × 48 passes 32 × 24, 16 × 12 and 8 × 6 and
  // ends at 4 × 3, 5 levels; 100 × 80 ends at 25 × 20, 3 levels; 2 × 64 ends at 1 × 32, 2 levels.
  struct Case {
    int32_t width, height, levels;
  } cases[] = {{64, 48, 5}, {100, 80, 3}, {100, 75, 1}, {1, 1, 1}, {2, 64, 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(graphengined3d11::ComputeMipLevelCount(c.width, c.height), c.levels);
    ISurface* surface = Pattern(c.width, c.height);
    ITexture* texture = engine->CreateTexture();
    ASSERT_TRUE(texture->Create(surface, true));
    // The estimate is a flat 6 bytes a pixel with mipmaps and 4 without, whatever the real number
    // of levels: 100 × 75 has a single level and still counts as 45000 bytes.
    EXPECT_EQ(static_cast<CTexture*>(texture)->Estimate(), c.width * c.height * 6);
    EXPECT_EQ(Upload(texture)->levels.size(), size_t(c.levels));
    ASSERT_TRUE(texture->Create(surface, false));
    EXPECT_EQ(static_cast<CTexture*>(texture)->Estimate(), c.width * c.height * 4);
    texture->Release();
    surface->Release();
  }
}

TEST_F(GraphEngineTest, UploadedLevelsAreTheBoxChainAndColouringPaintsThem) {
  ISurface* surface = Pattern(64, 48);
  ITexture* texture = engine->CreateTexture();
  ASSERT_TRUE(texture->Create(surface, true));
  const auto* upload = Upload(texture);
  ASSERT_EQ(upload->levels.size(), 5u);
  // Level 0 is the surface; each next level averages 2 × 2 pixels of the one before, truncating.
  for (int32_t y = 0; y < 48; ++y)
    EXPECT_EQ(
        std::memcmp(&upload->levels[0][size_t(y) * 64 * 4], surface->GetPixelAddress(0, y), 64 * 4),
        0);
  for (size_t i = 1; i < 5; ++i) {
    // The level above is exactly twice as wide, so pw is its row length in pixels when the lambda
    // below turns a position into a byte offset.
    int32_t w = 64 >> i, h = 48 >> i, pw = w * 2;
    const std::vector<uint8_t>& above = upload->levels[i - 1];
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        for (int b = 0; b < 4; ++b) {
          auto at = [&](int32_t px, int32_t py) { return above[size_t(py * pw + px) * 4 + b]; };
          int sum = at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) +
                    at(2 * x + 1, 2 * y + 1);
          // For level 1, pixel (1, 0), byte 0, the four sources are 6, 9, 6 and 9: the sum 30
          // shifted by 2 gives 7, where rounding would give 8.
          ASSERT_EQ(upload->levels[i][size_t(y * w + x) * 4 + b], sum >> 2) << i;
        }
  }

  gpu.ResetCounts();
  engine->SetMipmapColoring(true);
  EXPECT_EQ(gpu.Count("CreateTexture"), 1);
  // The change of colouring made the GPU texture anew, so the earlier pointer must not be used for
  // the new levels.
  upload = Upload(texture);
  ASSERT_EQ(upload->levels.size(), 5u);
  // One colour per level, the last one serving levels 3 and 4 alike. Only three bytes are
  // compared, which leaves alpha out of the check.
  const uint8_t colours[5][3] = {
      {0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {0, 255, 255}, {0, 255, 255}};
  for (size_t i = 0; i < 5; ++i)
    EXPECT_EQ(std::memcmp(upload->levels[i].data(), colours[i], 3), 0) << i;
  engine->SetMipmapColoring(true);  // unchanged: nothing is made again
  EXPECT_EQ(gpu.Count("CreateTexture"), 1);
  // The kept source is the caller's surface, not the coloured copy.
  engine->SetMipmapColoring(false);
  EXPECT_EQ(std::memcmp(Upload(texture)->levels[0].data(), surface->GetPixelAddress(0, 0), 64 * 4),
            0);
  texture->Release();
  surface->Release();
}

// The target is 4 × 4, so only 8 × 8 would do. 9 × 8 is the telling case: halved in integers, 9 /
// 2 is 4 and would seem to fit.
TEST(DownsampleBoxTest, NeedsASourceOfExactlyTwiceTheSize) {
  ISurface* target = omrtest::MakeSurface(4, 4);
  for (auto [w, h] : {std::pair{8, 7}, std::pair{9, 8}, std::pair{4, 4}}) {
    ISurface* source = omrtest::MakeSurface(w, h);
    EXPECT_FALSE(graphengined3d11::DownsampleBox(target, source));
    source->Release();
  }
  target->Release();
}

/* ===== device loss ===== */

TEST_F(GraphEngineTest, ReleaseThenRestoreRebuildsFromKeptData) {
  ISurface* surface = Pattern(16, 16);
  ITexture* texture = engine->CreateTexture();
  ASSERT_TRUE(texture->Create(surface, true));
  const int32_t codes[] = {1, 6, 7};
  // Codes 1, 6 and 7 add up to a stride of 28 bytes, so three vertices need 3 × 28.
  const std::vector<uint8_t> vertices(3 * 28, 0x5A);
  IVertexBuffer* fixed = engine->CreateVertexBuffer();
  ASSERT_TRUE(fixed->CreateStatic(3, codes, 3, vertices.data()));
  IVertexBuffer* dynamic = engine->CreateVertexBuffer();
  ASSERT_TRUE(dynamic->CreateDynamic(3, codes, 3, 7));
  // A dynamic buffer counts as filled once it has been locked and unlocked, so that it has a
  // filled state to lose below.
  ASSERT_NE(dynamic->Lock(), nullptr);
  ASSERT_TRUE(dynamic->Unlock());
  EXPECT_TRUE(dynamic->IsFilled());
  const uint16_t indices[] = {0, 1, 2};
  IIndexBuffer* index = engine->CreateIndexBuffer();
  ASSERT_TRUE(index->CreateStatic(3, false, indices));
  IRenderTexture* target = engine->CreateRenderTexture();
  ASSERT_TRUE(target->Create(32, 16, 1, 2, 2, true));

  ASSERT_TRUE(engine->ReleaseDeviceObjects());
  EXPECT_FALSE(engine->IsInitialized());
  EXPECT_FALSE(texture->IsCreated());
  EXPECT_FALSE(fixed->IsFilled());
  EXPECT_FALSE(target->IsCreated());
  // Reset after the release, so the counts cover the restore alone. The render target is rebuilt
  // too but is not counted under CreateTexture, hence 1.
  gpu.ResetCounts();
  ASSERT_TRUE(engine->RestoreDeviceObjects());
  EXPECT_TRUE(engine->IsInitialized());
  EXPECT_EQ(gpu.Count("CreateTexture"), 1);
  EXPECT_EQ(Upload(texture)->levels.size(), 5u);
  EXPECT_TRUE(fixed->IsFilled());
  EXPECT_FALSE(dynamic->IsFilled());  // comes back empty for its owner to write again
  EXPECT_TRUE(index->IsFilled());
  EXPECT_EQ(dynamic->GetVertexCount(), 3);
  ASSERT_TRUE(target->IsCreated());
  EXPECT_EQ(target->GetWidth(), 32);
  EXPECT_EQ(target->GetHeight(), 16);
  EXPECT_EQ(static_cast<graphengined3d11::CRenderTarget*>(target)->Estimate(), 32 * 16 * 8 * 4);
  EXPECT_EQ(static_cast<graphengined3d11::CRenderTarget*>(target)->Samples(), 4);
  // The static buffer's bytes are uploaded again.
  ASSERT_TRUE(fixed->Bind());
  for (IInterface* object :
       std::initializer_list<IInterface*>{texture, fixed, dynamic, index, target})
    object->Release();
  surface->Release();
}

TEST_F(GraphEngineTest, ACaptureWithoutARenderTargetShowsItsBoxAndFreesTheTexture) {
  omrtest::TestListener listener;
  engine->AddListener(&listener);
  // The device refuses render targets, so the capture has to stop before it asks the listener to
  // draw.
  gpu.failRenderTargets = true;
  omrtest::MessageCapture boxes;
  ISurface* surface = omrtest::MakeSurface(8, 8);
  EXPECT_FALSE(engine->CaptureScreen(surface));
  EXPECT_EQ(boxes.LastText(), "レンダーターゲットの作成に失敗しました");
  EXPECT_EQ(listener.draws, 0);
  // The target that could not be made was released by the capture and waits in the list like any
  // other; the purge must find nothing still holding it.
  engine->PurgeUnused();
  EXPECT_TRUE(engine->RenderTargets().empty());
  // A failing listener fails the capture and leaves the surface as it was.
  gpu.failRenderTargets = false;
  listener.draw = [] { return false; };
  // Fills all 8 rows with a known byte. Checking the last byte of the last pixel then shows that
  // the failed capture did not copy its picture over the surface.
  std::memset(surface->GetPixelAddress(0, 0), 0x5A, size_t(surface->GetPitch()) * 8);
  EXPECT_FALSE(engine->CaptureScreen(surface));
  EXPECT_EQ(surface->GetPixelAddress(7, 7)[3], 0x5A);
  surface->Release();
}

TEST_F(GraphEngineTest, ViewportsAndRenderTexturesRestoreWhatTheyFound) {
  ASSERT_TRUE(engine->SetBackBufferTarget());
  IViewport* viewport = engine->CreateViewport();
  viewport->Set(4, 8, 32, 16, 0.0f, 1.0f);
  EXPECT_EQ(viewport->GetY(), 8);
  ASSERT_TRUE(viewport->Begin());
  // A viewport that is already active refuses a second Begin, which would otherwise save its own
  // rectangle as the state to restore.
  EXPECT_FALSE(viewport->Begin());
  // While a viewport is active, the current target size is the viewport's 32 × 16 and not the back
  // buffer's 64 × 48.
  EXPECT_EQ(engine->CurrentTargetWidth(), 32);
  EXPECT_EQ(gpu.GetViewport().y, 8.0f);

  IRenderTexture* outer = engine->CreateRenderTexture();
  IRenderTexture* inner = engine->CreateRenderTexture();
  ASSERT_TRUE(outer->Create(20, 10, 1, 1, 0, true));
  ASSERT_TRUE(inner->Create(6, 4, 1, 1, 0, true));
  ASSERT_TRUE(outer->Begin());
  EXPECT_FALSE(outer->Begin());
  ASSERT_TRUE(inner->Begin());
  EXPECT_EQ(engine->CurrentTargetHeight(), 4);
  ASSERT_TRUE(engine->Clear(0xFF0000FF));
  ASSERT_TRUE(inner->End());
  EXPECT_FALSE(inner->End());
  // Ending the inner texture goes back to the outer one, not straight to the back buffer, so Begin
  // and End nest.
  EXPECT_EQ(engine->CurrentTargetWidth(), 20);
  ASSERT_TRUE(engine->Clear(0xFF00FF00));  // into the outer texture again
  ASSERT_TRUE(outer->End());
  ASSERT_TRUE(engine->Clear(0xFFFF0000));  // the back buffer
  auto id = [](IRenderTexture* t) {
    return static_cast<graphengined3d11::CRenderTarget*>(t)->Id();
  };
  // Three clears in three colours, one per target: a target restored wrongly would show another's
  // colour here. The values are the ARGB arguments recorded as RGBA.
  EXPECT_EQ(gpu.ClearedColor(id(inner)), 0x0000FFFFu);
  EXPECT_EQ(gpu.ClearedColor(id(outer)), 0x00FF00FFu);
  EXPECT_EQ(gpu.ClearedColor(0), 0xFF0000FFu);
  EXPECT_EQ(engine->CurrentTargetWidth(), 32);  // the viewport's again

  // Ending a viewport twice still succeeds, unlike a render texture, whose second End fails.
  EXPECT_TRUE(viewport->End());
  EXPECT_TRUE(viewport->End());
  EXPECT_EQ(engine->CurrentTargetWidth(), 64);
  EXPECT_EQ(gpu.GetViewport().height, 48.0f);
  for (IInterface* object : std::initializer_list<IInterface*>{viewport, outer, inner})
    object->Release();
}

// The loss is set first and seen while the window is shown, so the second answer can only come
// from the minimised state.
TEST_F(GraphEngineTest, MinimisedWindowHidesALostDevice) {
  engine->Device().SetLost();
  EXPECT_TRUE(engine->IsDeviceLost());
  gpu.minimized = true;
  EXPECT_FALSE(engine->IsDeviceLost());
}

TEST_F(GraphEngineTest, RenderTargetSamplesStepDownAndEstimatesFollowTheRequest) {
  IRenderTexture* target = engine->CreateRenderTexture();
  // Level 4 asks for 16 samples, more than this device allows, so the target has to settle for 4.
  gpu.maxSamples = 4;
  ASSERT_TRUE(target->Create(64, 48, 1, 1, 4, true));
  EXPECT_EQ(static_cast<graphengined3d11::CRenderTarget*>(target)->Samples(), 4);
  EXPECT_EQ(static_cast<graphengined3d11::CRenderTarget*>(target)->Estimate(), 64 * 48 * 16);
  // One less each time, not halving: 16, 15, …, 8.
  gpu.maxSamples = 8;
  gpu.ResetCounts();
  ASSERT_TRUE(target->Create(64, 48, 1, 2, 4, true));
  EXPECT_EQ(static_cast<graphengined3d11::CRenderTarget*>(target)->Samples(), 8);
  // From 16 down to 8 inclusive makes 16 − 8 + 1 = 9 queries, the last of which succeeds.
  EXPECT_EQ(gpu.Count("SupportsSamples"), 9);
  // The estimate does not follow the samples granted: 8 here, yet the same 32 bytes a pixel as the
  // target of this format kind in the restore test, which got 4.
  EXPECT_EQ(static_cast<graphengined3d11::CRenderTarget*>(target)->Estimate(), 64 * 48 * 8 * 4);
  EXPECT_FALSE(target->Create(64, 48, 1, 5, 0, true));  // format kinds are 1-4
  target->Release();
}

}  // namespace
