// Driving a real graph engine through one presented frame and reading the back buffer back, as
// the tests that run it on a GPU device all do.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "iface/graph_engine.h"
#include "platform/host/gpu_device.h"

namespace omrtest {

// A listener the test owns (no reference counting) that takes part in every frame and needs
// nothing on detaching; what it draws is the test's.
class FrameListener : public IDXPlugin {
 public:
  int AddRef() override { return 1; }
  int Release() override { return 1; }
  bool OnBeginFrame() override { return true; }
  bool OnDetach() override { return true; }
  bool IsDrawing() override { return true; }
};

// A frame listener that clears the whole target to one colour (0xAARRGGBB) in each frame; the
// engine it draws with is given once it exists.
class ClearingListener : public FrameListener {
 public:
  explicit ClearingListener(uint32_t argb) : m_argb(argb) {}
  void Use(IGraphEngine* engine) { m_engine = engine; }
  bool OnDraw() override { return m_engine->ClearAll(m_argb, 1.0f); }
  bool OnDetach() override { return m_engine->RemoveListener(this); }

 private:
  uint32_t m_argb;
  IGraphEngine* m_engine = nullptr;
};

// The frame driver's direct presentation: the listeners draw onto the back buffer, which is
// presented. Call through ASSERT_NO_FATAL_FAILURE.
inline void PresentListenersFrame(IGraphEngine* engine) {
  ASSERT_TRUE(engine->BeginFrame());
  engine->ResetRenderState();
  ASSERT_TRUE(engine->SetBackBufferTarget());
  ASSERT_TRUE(engine->DrawListeners());
  ASSERT_TRUE(engine->EndFrame());
  ASSERT_TRUE(engine->Present());
}

// A pixel's bytes in memory order as "RRGGBBAA", so a wrong pixel reads plainly in the failure.
inline std::string PixelHex(const uint8_t* p) {
  char text[9];
  std::snprintf(text, sizeof(text), "%02X%02X%02X%02X", p[0], p[1], p[2], p[3]);
  return text;
}

// Every pixel of the presented back buffer (width x height, 4 bytes each) must be `rgba`; stops at
// the first that is not. Call through ASSERT_NO_FATAL_FAILURE.
inline void ExpectBackBufferFilled(platform::GpuDevice* gpu, int width, int height,
                                   const std::array<uint8_t, 4>& rgba) {
  std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
  ASSERT_TRUE(gpu->ReadBackBuffer(pixels.data(), width * 4));
  const std::string expected = PixelHex(rgba.data());
  for (size_t i = 0; i < pixels.size(); i += 4) ASSERT_EQ(PixelHex(&pixels[i]), expected) << i;
}

}  // namespace omrtest
