// The pixel panes' tests: a kit tool window, the global sprite engine with sprites over test
// surfaces, and a main system that answers the main window's interface with a game screen size.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "../kit/kit_fixture.h"
#include "iface/component_registry.h"
#include "iface/main_window.h"
#include "sprite/tesk_engine.h"
#include "sprite/tesk_sprite.h"

namespace pixeltest {

using dpanalysis::COLORREF;
using dpanalysis::RGB;

inline constexpr COLORREF kMagenta = RGB(255, 0, 255);
inline constexpr COLORREF kGrey = RGB(200, 200, 200);

// A picture of any depth and pitch over its own bytes; every pixel's bytes are red, green,
// blue (and alpha at 32 bits). The sprite engine counts its references; the test owns it.
class TestSurface : public ISurface {
 public:
  TestSurface(int32_t width, int32_t height, int32_t bits = 32, int32_t pitch = -1)
      : m_width(width),
        m_height(height),
        m_bits(bits),
        m_pitch(pitch >= 0 ? pitch : width * (bits / 8)),
        m_bytes(size_t(std::max(m_pitch, 1)) * size_t(std::max(height, 1)) + 4, 0) {}

  // Every pixel one colour; the alpha byte is written at 32 bits only.
  void FillRgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    for (int32_t y = 0; y < m_height; ++y)
      for (int32_t x = 0; x < m_width; ++x) Set(x, y, r, g, b, a);
  }
  void Set(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    uint8_t* p = GetPixelAddress(x, y);
    p[0] = r, p[1] = g, p[2] = b;
    if (m_bits == 32) p[3] = a;
  }

  int AddRef() override { return ++m_refs; }
  int Release() override { return --m_refs; }
  uint8_t* GetPixelAddress(int32_t x, int32_t y) override {
    return m_bytes.data() + size_t(y) * size_t(m_pitch) + size_t(x) * size_t(m_bits / 8);
  }
  uint8_t* GetAlphaAddress(int32_t, int32_t) override { return nullptr; }
  int32_t GetWidth() override { return m_width; }
  int32_t GetHeight() override { return m_height; }
  int32_t GetBitsPerPixel() override { return m_bits; }
  int32_t GetPitch() override { return m_pitch; }
  int32_t GetAlphaPitch() override { return 0; }
  bool HasPixel() override { return true; }
  bool HasAlpha() override { return m_bits == 32 && m_hasAlpha; }

  int32_t m_width, m_height, m_bits, m_pitch;
  bool m_hasAlpha = true;  // false: a surface of colour only, its fourth bytes meaning nothing
  std::vector<uint8_t> m_bytes;
  int m_refs = 1;
};

// The main system of the tests: it answers only the main window's interface, whose initial view
// size is the game screen.
class ScreenSystem : public IMainSystem, public IMainWindow2 {
 public:
  void* GetInterface(const GUID& guid) override {
    return guid == kGuidMainWindow2 && m_answer ? static_cast<IMainWindow2*>(this) : nullptr;
  }
  void* GetHandle() override { return nullptr; }
  bool RestoreWindow() override { return true; }
  bool IsWindowActive() override { return true; }
  void Present() override {}
  int32_t GetInitialViewWidth() override { return m_width; }
  int32_t GetInitialViewHeight() override { return m_height; }
  int32_t GetViewWidth() override { return m_width; }
  int32_t GetViewHeight() override { return m_height; }

  int32_t m_width = 640;
  int32_t m_height = 480;
  bool m_answer = true;
};

class PixelViewTest : public kittest::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    CreateGUIDRegistry();
    mainsystem::GetGUIDRegistry()->RegisterInterface(kGuidMainSystem,
                                                     static_cast<IMainSystem*>(&m_system));
    tarvolin::CreateTeskEngine(nullptr);
  }
  void TearDown() override {
    tarvolin::DeleteTeskEngine();
    mainsystem::DestroyGUIDRegistry();
    KitTest::TearDown();
  }

  // A sprite of the number at (x, y) showing the surface (null: none); replaces one there.
  tarvolin::CSprite* AddSprite(int32_t number, ISurface* surface, float x = 0, float y = 0) {
    auto* sprite = new tarvolin::CSprite(number);
    sprite->SetSurface(surface);
    sprite->m_x = x;
    sprite->m_y = y;
    tarvolin::GetTeskEngine()->Model().Current().Insert(sprite);
    return sprite;
  }
  // A surface the test keeps alive past the engine.
  TestSurface* MakeSurface(int32_t width, int32_t height, int32_t bits = 32, int32_t pitch = -1) {
    m_surfaces.push_back(std::make_unique<TestSurface>(width, height, bits, pitch));
    return m_surfaces.back().get();
  }
  void Compose() { m_frame->Present(); }

  ScreenSystem m_system;
  std::vector<std::unique_ptr<TestSurface>> m_surfaces;
};

}  // namespace pixeltest
