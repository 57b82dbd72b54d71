// CTextSprite: the text sprite (type 13) of a part state. It keeps the whole text (markup
// included), the text and ruby decorations, layout options and highlight ranges; every change
// that affects the layout cuts the whole text into runs again (CTextLineSprite), and every
// transform places the runs row by row, aligns them by their position codes, moves the block by
// the origin mode, clips it to the surface area and rebuilds the highlight boxes. Characters
// appear one by one on the sprite's own clock.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "parts/core/char_sprite_property.h"
#include "parts/core/geometry.h"
#include "parts/sprites/sprite_kind.h"
#include "parts/sprites/text_line_sprite.h"
#include "parts/sprites/text_markup.h"

namespace partsengine {

class IPartsSpriteEngine;

class CTextSprite : public CSpriteKind {
 public:
  static constexpr int32_t kType = 13;

  explicit CTextSprite(IPartsSpriteEngine* engine);
  ~CTextSprite() override;

  /* ===== the sprite interface ===== */
  int32_t GetType() const override { return kType; }
  // Places the text at (x, y) by the origin mode; scales, turns and projection are ignored.
  void SetTransform(const SpriteTransform& transform) override;
  void SetZ(int32_t z) override;
  void SetShow(bool show) override;
  // The reveal: each run's characters, ruby and boxes by the elapsed time.
  void SetAlpha(int32_t alpha) override;
  void SetDrawFilter(int32_t filter) override;
  void SetAlphaClipper(int32_t number) override;
  void SetAddColor(int32_t r, int32_t g, int32_t b) override;
  void SetMultiplyColor(int32_t r, int32_t g, int32_t b) override;
  void SetTextureFilter(int32_t filter, bool mipmap) override;
  bool HasSurface() const override { return !m_runs.empty(); }
  int32_t GetSurfaceNumber() const override { return -1; }
  void CollectSurfaceNumbers(std::vector<int32_t>& list) const override;
  // With the pixel test, any run's sprite; without, the screen rectangle.
  bool HitTest(int32_t x, int32_t y, const SpriteTransform& transform, bool pixelTest) override;
  float GetOriginOffsetX(const SpriteTransform& transform) const override;
  float GetOriginOffsetY(const SpriteTransform& transform) const override;
  // The laid-out size, cut to the surface area when one is set.
  int32_t GetWidth() const override;
  int32_t GetHeight() const override;
  void Update(int32_t elapsedMs) override;
  void ResetTime() override { m_elapsed = 0; }
  bool CanRotate() const override { return false; }
  bool CanScale() const override { return false; }
  /* The record: text decoration, ruby decoration (48 bytes each), line-break display (bool),
   * elapsed time, display time per character, text position, surface area x, y, width, height,
   * the number N of highlight ranges and N times first, count, r, g, b (int32 each), the text
   * (bytes and a NUL), tag processing and dash joining (bool each). */
  bool SaveBinary(fileimage::CFileImageMaker& out) const override;
  // False on a short image (what was read before stays applied); a highlight count beyond what
  // the image can hold fails before any range is read.
  bool LoadBinary(int32_t version, fileimage::CFileImageAnalyser& in) override;
  bool DumpText(const std::string& prefix, std::string& out) const override;
  bool LoadEX(void* context, const common::CEXReader& node, const std::string& prefix) override;

  /* ===== text operations ===== */
  // Nothing for the stored text; otherwise the text replaces it.
  void SetText(const std::string& text);
  // Appends and lays the whole stored text out again.
  void AddText(const std::string& text);
  void Rebuild();
  // The text after its first line feed; nothing without one.
  void DeleteFirstLine();
  // Ignored when any value is negative.
  void SetSurfaceArea(int32_t x, int32_t y, int32_t width, int32_t height);
  void SetHighlight(int32_t first, int32_t count, int32_t r, int32_t g, int32_t b);
  void AddHighlight(int32_t first, int32_t count, int32_t r, int32_t g, int32_t b);
  void ClearHighlights();
  void SetFontType(int32_t type);
  void SetFontSize(int32_t size);
  void SetFontColor(int32_t r, int32_t g, int32_t b);
  void SetFontWeight(float weight);
  void SetFontEdgeColor(int32_t r, int32_t g, int32_t b);
  void SetFontEdgeWeight(float weight);
  void SetCharProperty(const CCharSpriteProperty& style);
  void SetRubyCharProperty(const CCharSpriteProperty& style);
  void SetCharSpacing(int32_t spacing);
  void SetLineSpacing(int32_t spacing);
  // Runs keep the old ruby spacing, and SetCharDisplayTime's runs their times, until the next
  // layout.
  void SetRubyCharSpacing(int32_t spacing);
  void SetShowLineBreaks(bool show);
  void SetTagProcessing(bool on);
  // Runs of the two-byte dash drawn as one line; laid out again on a change.
  void SetDashJoining(bool on);
  void SetTextPosition(int32_t position);
  void SetCharDisplayTime(int32_t ms);
  // The text decoration and the whole stored text, built again on every call.
  const std::vector<CDecoratedText*>& GetDecoratedTexts();

  const std::string& GetText() const { return m_text; }
  const CTextDecoration& GetTextDecoration() const { return m_textDecoration; }
  const CTextDecoration& GetRubyDecoration() const { return m_rubyDecoration; }
  const CCharSpriteProperty& GetCharProperty() const { return m_textDecoration.m_style; }
  const CCharSpriteProperty& GetRubyCharProperty() const { return m_rubyDecoration.m_style; }
  int32_t GetCharSpacing() const { return m_textDecoration.m_charSpacing; }
  int32_t GetLineSpacing() const { return m_textDecoration.m_lineSpacing; }
  int32_t GetRubyCharSpacing() const { return m_rubyDecoration.m_charSpacing; }
  bool GetShowLineBreaks() const { return m_showLineBreaks; }
  bool GetTagProcessing() const { return m_tagProcessing; }
  bool GetDashJoining() const { return m_dashJoining; }
  int32_t GetTextPosition() const { return m_textPosition; }
  int32_t GetCharDisplayTime() const { return m_charDisplayTime; }
  int32_t GetElapsedTime() const { return m_elapsed; }
  const CRect& GetSurfaceArea() const { return m_area; }
  const CRect& GetScreenRect() const { return m_screenRect; }
  const std::vector<CTextHighlightModel>& GetHighlights() const { return m_highlights; }
  const std::vector<std::unique_ptr<CTextLineSprite>>& GetRuns() const { return m_runs; }

  /* ===== layout (markup and placing) ===== */
  // Cuts the next token off the pending text: a line feed, a tag, a lone "@" or a stretch of
  // text; two-byte characters are never split outside tags.
  std::string NextToken(std::string& pending) const;
  // With line-break display, a " " token before every line feed.
  std::vector<std::string> Tokenize(const std::string& text) const;
  // One run per token that makes one, appended in order.
  void LayoutTokens(const std::vector<std::string>& tokens);
  // The laid-out block's width and height.
  void MeasureText(int32_t& width, int32_t& height) const;
  // The sprite-wide ranges cut into each run's own character indices.
  void DistributeHighlights();
  void PlaceRuns(float x, float y, float ox, float oy, int32_t width);
  void ClipRunsToArea(float x, float y, float ox, float oy);

 private:
  bool IsAreaSet() const { return m_area.m_width > 0 && m_area.m_height > 0; }
  void DeleteRuns() { m_runs.clear(); }
  // Stores a new text style, lays out again and marks the change; nothing when equal.
  void ChangeStyle(const CCharSpriteProperty& style);
  // The screen rectangle's size for the last measured block.
  void ScreenSize(int32_t width, int32_t height, int32_t& w, int32_t& h) const;
  // Puts the draw state last given on the runs of a new layout.
  void GiveStateToRuns();

  IPartsSpriteEngine* m_engine;
  CTextDecoration m_textDecoration;
  CTextDecoration m_rubyDecoration;
  std::vector<CTextHighlightModel> m_highlights;
  CRect m_screenRect;
  std::vector<std::unique_ptr<CTextLineSprite>> m_runs;
  CRect m_area;
  bool m_showLineBreaks = false;
  int32_t m_elapsed = 0;
  int32_t m_charDisplayTime = 0;
  int32_t m_textPosition = 7;
  std::string m_text;
  bool m_tagProcessing = false;
  bool m_dashJoining = true;
  CDecoratedText m_decoratedText;
  std::vector<CDecoratedText*> m_decoratedTexts;
  /* The draw state the owner last gave. A new layout makes new engine sprites, which would show
   * at the engine's defaults (the screen's corner, below everything) until the owner's next push;
   * a text given anew every frame after that push (a clock, a counter) would never show where it
   * belongs. The new runs take this state at once. */
  struct GivenState {
    std::optional<SpriteTransform> place;  // x, y and the origin mode only
    std::optional<int32_t> z, alpha, drawFilter, alphaClipper;
    std::optional<bool> show;
    std::optional<std::array<int32_t, 3>> addColour, multiplyColour;
    std::optional<std::pair<int32_t, bool>> textureFilter;
  } m_given;
};

}  // namespace partsengine
