// CLoopCGSprite: the loop CG sprite (type 12) of a part state: the CGs named by a pattern for the
// numbers start .. start + count - 1, shown one after another for a fixed time each, in a loop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "parts/core/geometry.h"
#include "parts/sprites/ll_sprite.h"
#include "parts/sprites/sprite_kind.h"

namespace partsengine {

class IPartsSpriteEngine;

class CLoopCGSprite : public CSpriteKind {
 public:
  static constexpr int32_t kType = 12;
  // The most pictures one loop holds; more fails SetCG as a missing picture does.
  static constexpr int32_t kMaxCount = 4096;

  explicit CLoopCGSprite(IPartsSpriteEngine* engine) : m_engine(engine) {}

  int32_t GetType() const override { return kType; }
  // Every frame with a sprite, up to the first without one.
  void SetTransform(const SpriteTransform& transform) override;
  void SetZ(int32_t z) override;
  // Only the current frame shows.
  void SetShow(bool show) override;
  void SetAlpha(int32_t alpha) override;
  void SetDrawFilter(int32_t filter) override;
  void SetAlphaClipper(int32_t number) override;
  void SetAddColor(int32_t r, int32_t g, int32_t b) override { m_frames.SetAddColor(r, g, b); }
  void SetMultiplyColor(int32_t r, int32_t g, int32_t b) override {
    m_frames.SetMultiplyColor(r, g, b);
  }
  void SetTextureFilter(int32_t filter, bool mipmap) override;
  bool HasSurface() const override;
  // The current frame's; -1 without one.
  int32_t GetSurfaceNumber() const override;
  void CollectSurfaceNumbers(std::vector<int32_t>& list) const override;
  bool HitTest(int32_t x, int32_t y, const SpriteTransform& transform, bool pixelTest) override;
  float GetOriginOffsetX(const SpriteTransform& transform) const override;
  float GetOriginOffsetY(const SpriteTransform& transform) const override;
  // The current frame's surface; 0 without one.
  int32_t GetWidth() const override;
  int32_t GetHeight() const override;
  // Advances the loop; the first update after a (re)start only clears the restart flag.
  void Update(int32_t elapsedMs) override;
  // Restarts the timing; the current frame stays.
  void ResetTime() override;
  // Pattern, start, count, display ms, then the area's x, y, width and height.
  bool SaveBinary(fileimage::CFileImageMaker& out) const override;
  // The area, then SetCG's answer.
  bool LoadBinary(int32_t version, fileimage::CFileImageAnalyser& in) override;
  bool DumpText(const std::string& prefix, std::string& out) const override;
  bool LoadEX(void* context, const common::CEXReader& node, const std::string& prefix) override;

  /* Unchanged arguments restart the loop without loading. Otherwise the frames are loaded
   * anew, numbers counted in 64 bits; a pattern IsValidCGNamePattern refuses, a count above
   * kMaxCount or a picture that cannot be loaded answers false, keeping the frames loaded so far
   * and the old arguments. */
  bool SetCG(const std::string& pattern, int32_t start, int32_t count, int32_t ms);
  // Appends the names for start .. start + count - 1 (nothing for a refused pattern).
  void GetCGNames(std::vector<std::string>& names) const;
  // Any values; the changed flag only when one differs.
  void SetSurfaceArea(int32_t x, int32_t y, int32_t width, int32_t height);
  void GetSurfaceArea(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const;
  const std::string& GetCGName() const { return m_pattern; }
  int32_t GetStart() const { return m_start; }
  int32_t GetCount() const { return m_count; }
  int32_t GetDisplayMs() const { return m_ms; }
  int32_t GetCurrentIndex() const { return m_index; }

 private:
  // Null when the index names no frame.
  const CLLSprite* Current() const;
  CRect VisibleRect(const CLLSprite& frame) const;
  template <typename Apply>
  void ForEachFrame(Apply apply);

  IPartsSpriteEngine* m_engine;
  CLLSpriteList m_frames;
  std::string m_pattern;
  int32_t m_start = 0, m_count = 0, m_ms = 0;
  bool m_restart = true;
  int32_t m_remainder = 0, m_index = 0;
  CRect m_area;
};

}  // namespace partsengine
