// CConstructionProcess: one typed drawing step of a construction sprite, a plain record whose
// public fields the GUI controls write directly; CConstructionProcessList: an ordered list of
// steps that says how a picture is built from nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "parts/core/char_sprite_property.h"

namespace common {
class CEXReader;
}

namespace partsengine {

/* Commands, with the fields each one uses ("dest" = the destination, c1/c2 = the colours):
 *   0  create surface              dest width, height (colour and alpha, black, alpha 255)
 *   1  create pixel-only surface   dest width, height
 *   2  create CG surface           CG name
 *   3  fill                        dest rectangle; c1 r, g, b
 *   4  blend fill                  dest rectangle; c1 r, g, b, a (the rate)
 *   5  alpha-only fill             dest rectangle; c1 a
 *   6  fill with alpha             dest rectangle; c1 r, g, b, a
 *   7  text blend                  dest x, y; text; font; character and line spacing
 *   8  text copy                   as 7
 *   9  vertical gradient           dest rectangle; c1 (top), c2 (bottom)
 *  10  rectangle frame             dest rectangle; c1 r, g, b
 *  11  CG part blend               CG name; source rectangle; dest rectangle
 *  12  CG part copy                as 11
 *  13  CG part scaled blend        as 11, plus the interpolation type
 *  14  CG part scaled copy         as 13
 *  15  grayscale filter            dest rectangle or whole
 *  16  add filter                  dest rectangle or whole; c1 r, g, b
 *  17  multiply filter             as 16
 *  18  line                        dest x, y, end x, end y; c1 r, g, b, a
 *  19  CG part alpha blend         as 11
 *  20  CG part scaled alpha blend  as 13
 *  21  CG part alpha fill          as 11
 *  22  CG part scaled alpha fill   as 13
 * Any other command is a step that does nothing. Values are stored as given: no setter clamps. */
class CConstructionProcess {
 public:
  enum Command : int32_t {
    kNone = -1,
    kCreateSurface = 0,
    kCreatePixelSurface,
    kCreateCGSurface,
    kFill,
    kBlendFill,
    kAlphaFill,
    kFillWithAlpha,
    kTextBlend,
    kTextCopy,
    kGradient,
    kDrawRect,
    kCGPartBlend,
    kCGPartCopy,
    kCGPartScaledBlend,
    kCGPartScaledCopy,
    kGrayscale,
    kAddFilter,
    kMultiplyFilter,
    kLine,
    kCGPartAlphaBlend,
    kCGPartScaledAlphaBlend,
    kCGPartAlphaFill,
    kCGPartScaledAlphaFill,
    kCommandCount
  };
  // Interpolation of the scaled CG steps; any other value pastes the piece unscaled.
  static constexpr int32_t kNearest = 1, kBilinear = 2;

  CConstructionProcess() = default;
  virtual ~CConstructionProcess() = default;
  CConstructionProcess(const CConstructionProcess&) = default;
  CConstructionProcess& operator=(const CConstructionProcess&) = default;
  // Moved, not copied, when a step list grows.
  CConstructionProcess(CConstructionProcess&&) noexcept = default;
  CConstructionProcess& operator=(CConstructionProcess&&) noexcept = default;

  // Every field, the font by its own equality, the strings byte for byte.
  bool operator==(const CConstructionProcess& other) const;
  bool operator!=(const CConstructionProcess& other) const { return !(*this == other); }

  /* ===== one setter per step (0, 1 and 5 are filled field by field) ===== */
  void SetCreateCGSurface(const std::string& cgName);
  void SetFill(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g, int32_t b);
  void SetBlendFill(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g, int32_t b,
                    int32_t a);
  void SetFillWithAlpha(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g, int32_t b,
                        int32_t a);
  void SetTextBlend(int32_t x, int32_t y, const std::string& text, const CCharSpriteProperty& font,
                    int32_t charSpacing, int32_t lineSpacing);
  void SetTextCopy(int32_t x, int32_t y, const std::string& text, const CCharSpriteProperty& font,
                   int32_t charSpacing, int32_t lineSpacing);
  void SetGradient(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r1, int32_t g1, int32_t b1,
                   int32_t r2, int32_t g2, int32_t b2);
  void SetDrawRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g, int32_t b);
  // Commands 11 to 14 and 19 to 22: dest x, y, width, height, then source x, y, width, height.
  void SetCGPart(int32_t command, const std::string& cgName, int32_t dx, int32_t dy, int32_t dw,
                 int32_t dh, int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t interpolation);
  void SetGrayscale(int32_t x, int32_t y, int32_t w, int32_t h, bool whole);
  void SetAddFilter(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g, int32_t b,
                    bool whole);
  void SetMultiplyFilter(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g,
                         int32_t b, bool whole);
  void SetLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t r, int32_t g, int32_t b,
               int32_t a);

  CCharSpriteProperty GetCharProperty() const { return m_font; }
  // Seventeen lines "prefix key = value\r\n"; true.
  bool DumpText(const std::string& prefix, std::string& out) const;
  /* The keys under "keyPath."; a missing key reads as 0 or empty (so a missing interpolation
   * type is 0, not the default 1). Font colours are clamped, colour 1 and 2 are not; the whole
   * flag is set only by the value 1. True. */
  bool LoadEX(const common::CEXReader& reader, const std::string& keyPath);

  int32_t m_command = kNone;
  int32_t m_interpolation = kNearest;
  int32_t m_srcX = 0, m_srcY = 0, m_srcWidth = 0, m_srcHeight = 0;
  // The end point is used by the line only.
  int32_t m_destX = 0, m_destY = 0, m_destEndX = 0, m_destEndY = 0;
  int32_t m_destWidth = 0, m_destHeight = 0;
  int32_t m_color1[4] = {0, 0, 0, 0};  // r, g, b, a
  int32_t m_color2[3] = {0, 0, 0};     // r, g, b
  int32_t m_charSpacing = 0;
  int32_t m_lineSpacing = 0;
  CCharSpriteProperty m_font;
  std::string m_text;
  std::string m_cgName;
  bool m_whole = false;

 private:
  void SetRect(int32_t command, int32_t x, int32_t y, int32_t w, int32_t h);
  void SetText(int32_t command, int32_t x, int32_t y, const std::string& text,
               const CCharSpriteProperty& font, int32_t charSpacing, int32_t lineSpacing);
};

/* The steps live in one block that copies of the list share; a list changes its block in place
 * only while it holds it alone, and otherwise first takes a copy. Identical looks (every default
 * button of an activity) thereby hold one block between them. */
class CConstructionProcessList {
 public:
  using Steps = std::vector<CConstructionProcess>;

  CConstructionProcessList() = default;
  virtual ~CConstructionProcessList() = default;
  CConstructionProcessList(const CConstructionProcessList&) = default;
  CConstructionProcessList& operator=(const CConstructionProcessList&) = default;
  CConstructionProcessList(CConstructionProcessList&&) noexcept = default;
  CConstructionProcessList& operator=(CConstructionProcessList&&) noexcept = default;

  // The same steps in the same order.
  bool operator==(const CConstructionProcessList& other) const {
    return m_steps == other.m_steps || GetSteps() == other.GetSteps();
  }
  bool operator!=(const CConstructionProcessList& other) const { return !(*this == other); }
  size_t GetCount() const { return m_steps ? m_steps->size() : 0; }
  bool IsEmpty() const { return GetCount() == 0; }
  const CConstructionProcess& operator[](size_t index) const { return (*m_steps)[index]; }
  const Steps& GetSteps() const;
  void Add(const CConstructionProcess& step) { Own().push_back(step); }
  // A block held alone keeps its room, so a list refilled with as many steps allocates nothing.
  void Clear();
  // The lists hold one block.
  bool SharesStepsWith(const CConstructionProcessList& other) const {
    return m_steps && m_steps == other.m_steps;
  }
  void Swap(CConstructionProcessList& other) noexcept { m_steps.swap(other.m_steps); }
  // A list over the block, shared with whoever else holds it.
  static CConstructionProcessList Over(std::shared_ptr<Steps> steps) {
    CConstructionProcessList list;
    list.m_steps = std::move(steps);
    return list;
  }

 private:
  Steps& Own();

  std::shared_ptr<Steps> m_steps;
};

}  // namespace partsengine
