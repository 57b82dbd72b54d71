// CCGDetectionSprite: the CG hit-area sprite (type 19) of a part state. It draws nothing and
// holds no sprite-engine sprite: it keeps a copy of a CG's alpha bytes and answers hit tests from
// them, placed like a drawn picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "parts/core/geometry.h"
#include "parts/sprites/sprite_kind.h"

namespace partsengine {

class IPartsSpriteEngine;

class CCGDetectionSprite : public CUndrawnSpriteKind {
 public:
  static constexpr int32_t kType = 19;

  explicit CCGDetectionSprite(IPartsSpriteEngine* engine) : m_engine(engine) {}

  int32_t GetType() const override { return kType; }
  /* The alpha map decides, whatever the pixel flag. The sampled index counts from the CG's
   * top-left corner: the surface area moves and cuts the tested region on screen but does not
   * shift the sampled alpha. */
  bool HitTest(int32_t x, int32_t y, const SpriteTransform& transform, bool pixelTest) override;
  float GetOriginOffsetX(const SpriteTransform& transform) const override;
  float GetOriginOffsetY(const SpriteTransform& transform) const override;
  // The whole CG at the last successful set.
  int32_t GetWidth() const override { return m_width; }
  int32_t GetHeight() const override { return m_height; }
  // Name, then the area's x, y, width and height.
  bool SaveBinary(fileimage::CFileImageMaker& out) const override;
  // False only for a short record; a CG that cannot be loaded is ignored.
  bool LoadBinary(int32_t version, fileimage::CFileImageAnalyser& in) override;
  bool DumpText(const std::string& prefix, std::string& out) const override;
  bool LoadEX(void* context, const common::CEXReader& node, const std::string& prefix) override;

  /* An unchanged name answers true at once. Otherwise the map is emptied and the CG loaded
   * through a passing low-level sprite: on failure false, with the old name and size kept and
   * the map empty (so the sprite hits nothing until another CG is set). A CG without an alpha
   * plane leaves the map empty. */
  bool SetCGName(const std::string& name);
  const std::string& GetCGName() const { return m_name; }
  // Any values; the changed flag only when one differs.
  void SetSurfaceArea(int32_t x, int32_t y, int32_t width, int32_t height);
  void GetSurfaceArea(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const;

 private:
  CRect GetVisibleRect() const { return CRect::MakeVisible(m_width, m_height, m_area); }
  bool TestEntry(int64_t index) const;

  IPartsSpriteEngine* m_engine;
  std::string m_name;
  std::vector<uint8_t> m_alpha;  // width x height, row by row
  int32_t m_width = 0, m_height = 0;
  CRect m_area;
};

}  // namespace partsengine
