// Fakes for the resource manager's tests: surfaces of any depth, model data (with a height grid
// that answers as set), motion and effect data that keep the bytes they were given and count
// their loads and lives, the creation table set to make them, and a debug-mode flag.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine3d/core/object_makers.h"
#include "engine3d/model/motion_data.h"
#include "engine3d/model/poly_data.h"
#include "engine3d/render/particles/particle_effect.h"
#include "iface/debug.h"
#include "iface/surface.h"

namespace omrtest {

// A stack-owned surface of 8, 24 or 32 bits a pixel, rows tightly packed, with the plane flags
// given; its count does not decide its life.
class DepthSurface : public ISurface {
 public:
  DepthSurface(int width, int height, int bits, bool hasPixel, bool hasAlpha)
      : m_width(width),
        m_height(height),
        m_bits(bits),
        m_hasPixel(hasPixel),
        m_hasAlpha(hasAlpha),
        m_bytes(size_t(width) * size_t(height) * size_t(bits / 8)) {}

  int AddRef() override { return 1; }
  int Release() override { return 1; }
  uint8_t* GetPixelAddress(int32_t x, int32_t y) override {
    return m_bytes.data() + ptrdiff_t(y) * GetPitch() + ptrdiff_t(x) * (m_bits / 8);
  }
  uint8_t* GetAlphaAddress(int32_t, int32_t) override { return nullptr; }
  int32_t GetWidth() override { return m_width; }
  int32_t GetHeight() override { return m_height; }
  int32_t GetBitsPerPixel() override { return m_bits; }
  int32_t GetPitch() override { return m_width * (m_bits / 8); }
  int32_t GetAlphaPitch() override { return 0; }
  bool HasPixel() override { return m_hasPixel; }
  bool HasAlpha() override { return m_hasAlpha; }

  // Every pixel set to the same bytes (as many as the depth holds).
  void Fill(std::vector<uint8_t> pixel) {
    for (size_t i = 0; i < m_bytes.size(); ++i) m_bytes[i] = pixel[i % pixel.size()];
  }

 private:
  int m_width, m_height, m_bits;
  bool m_hasPixel, m_hasAlpha;
  std::vector<uint8_t> m_bytes;
};

// What the fakes saw, shared by all fakes of one test.
struct FakeResourceLog {
  std::atomic<int> loads{0};
  std::atomic<int> alive{0};
  std::atomic<bool> loadAnswer{true};
  std::mutex mutex;
  std::vector<std::string> names;  // the name of every load, in order
};

// A height grid that keeps the segment and view it was asked with and gives a set answer.
class FakeHeightDetection : public murlengine::CHeightDetection {
 public:
  bool IntersectRay(const math::Vector3& from, const math::Vector3& to, const math::Matrix4& v,
                    math::Vector3& out) const override {
    start = from;
    end = to;
    view = v;
    if (answer) out = hit;
    return answer;
  }

  bool answer = false;
  math::Vector3 hit;
  // What the last ask carried (the grid is read through const pointers).
  mutable math::Vector3 start, end;
  mutable math::Matrix4 view;
};

class FakePolyData : public murlengine::CPolyData {
 public:
  FakePolyData(const std::string& name, murlengine::CResourceCacheBase* cache, FakeResourceLog& log)
      : CPolyData(name, nullptr, cache), m_log(log) {
    ++m_log.alive;
  }
  bool Load(const void* model, size_t modelSize, const void* properties, size_t propertiesSize,
            const std::string& fileName, ISurfaceFactory*, IGraph*, bool mergeMeshes) override;
  const murlengine::CHeightDetection* GetHeightDetection() const override { return &m_heights; }

  FakeHeightDetection m_heights;
  std::vector<uint8_t> m_model, m_properties;
  std::string m_fileName;
  bool m_merge = false;

 protected:
  ~FakePolyData() override { --m_log.alive; }

 private:
  FakeResourceLog& m_log;
};

class FakeMotionData : public murlengine::CMotionData {
 public:
  FakeMotionData(const std::string& key, murlengine::CResourceCacheBase* cache,
                 FakeResourceLog& log)
      : CMotionData(key, cache), m_log(log) {
    ++m_log.alive;
  }
  bool Load(const void* motion, size_t motionSize, const void* properties,
            size_t propertiesSize) override;

  std::vector<uint8_t> m_motion, m_properties;

 protected:
  ~FakeMotionData() override { --m_log.alive; }

 private:
  FakeResourceLog& m_log;
};

class FakeParticleEffect : public murlengine::CParticleEffect {
 public:
  FakeParticleEffect(const std::string& name, const std::string& path, FakeResourceLog& log)
      : CParticleEffect(name, path), m_log(log) {
    ++m_log.alive;
  }
  bool LoadText(const void* text, size_t size, murlengine::CResourceManager*) override;

  std::vector<uint8_t> m_text;

 protected:
  ~FakeParticleEffect() override { --m_log.alive; }

 private:
  FakeResourceLog& m_log;
};

// Sets the creation table to the fakes for its lifetime (one log for each kind), then back to
// the real classes.
class ScopedFakeMakers {
 public:
  ScopedFakeMakers();
  ~ScopedFakeMakers();
  ScopedFakeMakers(const ScopedFakeMakers&) = delete;
  ScopedFakeMakers& operator=(const ScopedFakeMakers&) = delete;

  FakeResourceLog models, motions, effects;
};

// Passes every creation to a real factory except the nth (counted from 1 over all three kinds),
// which it refuses; 0 refuses none.
class RefusingSurfaceFactory : public ISurfaceFactory {
 public:
  explicit RefusingSurfaceFactory(ISurfaceFactory* real) : m_real(real) {}

  int AddRef() override { return 1; }
  int Release() override { return 1; }
  ISurface* CreateSurface(int32_t width, int32_t height, int32_t bits) override {
    return Refuse() ? nullptr : m_real->CreateSurface(width, height, bits);
  }
  ISurface* CreatePixelSurface(int32_t width, int32_t height, int32_t bits) override {
    return Refuse() ? nullptr : m_real->CreatePixelSurface(width, height, bits);
  }
  ISurface* CreateAlphaSurface(int32_t width, int32_t height) override {
    return Refuse() ? nullptr : m_real->CreateAlphaSurface(width, height);
  }

  std::atomic<int> made{0};
  std::atomic<int> refuse{0};

 private:
  bool Refuse() { return ++made == refuse; }
  ISurfaceFactory* m_real;
};

class FakeDebugMode : public IDebugMode {
 public:
  explicit FakeDebugMode(bool on) : m_on(on) {}
  bool IsDebugMode() override { return m_on; }
  bool m_on;
};

}  // namespace omrtest
