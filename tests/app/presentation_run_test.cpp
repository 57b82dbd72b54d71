// Frame presentation seen running on the GL device: a 1024 x 768 view presented into a
// 1280 x 960 client goes through the render texture and the scaling quad, with the transformed
// shader (filter 0) and the bicubic pass (filter 1); a one-colour view covers the client in that
// colour either way.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/small_services.h"
#include "app/surface_updater.h"
#include "graphics/graph_engine_factory.h"
#include "platform/host/host_services.h"
#include "support/graph_engine_frame.h"

namespace {

using halm0::Size;

// Each draw succeeds only if the clear does, and a detach takes the listener off the engine. The
// engine pointer is borrowed without a reference, so the engine must outlive the listener's
// registration.
class OneColourListener : public omrtest::FrameListener {
 public:
  explicit OneColourListener(IGraphEngine* engine) : m_engine(engine) {}
  // The colour is packed as alpha, red, green, blue: 0xFF336699 gives red 0x33, green 0x66 and
  // blue 0x99, the byte order the pixel check below expects.
  bool OnDraw() override { return m_engine->ClearAll(0xFF336699, 1.0f); }
  bool OnDetach() override {
    m_engine->RemoveListener(this);
    return true;
  }

 private:
  IGraphEngine* m_engine;
};

TEST(PresentationRunTest, ScaledViewFillsTheClientWithItsColourForBothFilters) {
  // Both sizes are 4:3 and scale by 1.25 on each axis (1024 to 1280, 768 to 960), so the fitted
  // picture covers the client with no bars.
  constexpr Size kView{1024, 768}, kClient{1280, 960};
  for (int32_t filter : {halm0::kFilterBilinear, halm0::kFilterBicubic}) {
    SCOPED_TRACE(filter);
    std::unique_ptr<platform::HostServices> host = platform::CreateSDLHostServices();
    std::unique_ptr<platform::Window> window = host->windows->CreateMainWindow();
    ASSERT_TRUE(window->Create({"presentation", kClient.width, kClient.height}));
    halm0::CDXOption options;
    // Declared outside the inner block because the updater's engine maker captures it by
    // reference.
    halm0::CGraphEngineFactory factory;
    {
      halm0::CSurfaceUpdater updater;
      // What the main window hands the factory on the engine's first request.
      updater.SetEngineMaker([&](const halm0::GraphEngineRequest& request) {
        halm0::CGraphEngineFactory::Params params;
        params.window = window.get();
        params.gpu = host->gpu.get();
        params.viewWidth = request.view.width;
        params.viewHeight = request.view.height;
        params.clientWidth = request.client.width;
        params.clientHeight = request.client.height;
        params.option = request.options;
        return factory.GetGraphEngine(params);
      });
      // Options and sizes go in before the engine is asked for, since the maker builds its
      // parameters from the request.
      updater.SetOptions(&options);
      updater.SetViewSize(kView);
      updater.SetClientSize(kClient);
      IGraphEngine* engine = updater.GetGraphEngine(window.get(), nullptr, false);
      ASSERT_NE(engine, nullptr);
      ASSERT_TRUE(engine->Initialize());
      OneColourListener listener(engine);
      ASSERT_TRUE(engine->AddListener(&listener));
      if (filter == halm0::kFilterBicubic) {
        EXPECT_TRUE(engine->SupportsRenderLevel3());
      }

      ASSERT_TRUE(updater.Present(window.get(), nullptr, filter, false));
      EXPECT_TRUE(updater.HasDrawn());
      EXPECT_FALSE(updater.HasFailed());
      EXPECT_TRUE(updater.D3D().IsScaling());
      EXPECT_TRUE(updater.D3D().HasRenderTexture());
      EXPECT_EQ(updater.D3D().GetFitted(), kClient);

      std::vector<uint8_t> pixels(size_t(kClient.width) * kClient.height * 4);
      ASSERT_TRUE(host->gpu->ReadBackBuffer(pixels.data(), kClient.width * 4));
      int wrong = 0;
      for (size_t i = 0; i < pixels.size(); i += 4) {
        // Byte offset to pixel place: i = 5124 is pixel 1281, which is (1, 1).
        const int x = int(i / 4) % kClient.width, y = int(i / 4) / kClient.width;
        const bool same = pixels[i] == 0x33 && pixels[i + 1] == 0x66 && pixels[i + 2] == 0x99;
        // Every mismatch is counted, but only the first five are printed.
        if (!same && wrong++ < 5)
          ADD_FAILURE() << "(" << x << ", " << y << "): " << int(pixels[i]) << " "
                        << int(pixels[i + 1]) << " " << int(pixels[i + 2]);
      }
      EXPECT_EQ(wrong, 0);
      // The engine is let go while the listener is still in scope, as the listener is destroyed
      // before the updater.
      engine->Release();
      updater.ReleaseEngine();
    }
    factory.Reset();
  }
}

}  // namespace
