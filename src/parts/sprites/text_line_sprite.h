// A run of a text sprite (CTextLineSprite): one stretch of characters in one style with an
// optional ruby above it, or a line break; one low-level sprite per character, per ruby character
// and per highlighted character's box. And the character helpers the layout shares.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "parts/core/char_sprite_property.h"
#include "parts/core/geometry.h"
#include "parts/sprites/ll_sprite.h"

namespace partsengine {

class IPartsSpriteEngine;

// One string per character: a byte 0x81..0xFE takes the next byte with it (alone at the end);
// line feeds are dropped; every other byte is a character.
std::vector<std::string> SplitTextCharacters(std::string_view text);
int32_t CountTextCharacters(std::string_view text);
// The character pictures one text sprite may hold, in pixels: 16 Mi (some 16,000 characters at
// size 32), while markup can ask for any number of characters at the largest size (64 MiB each).
inline constexpr int64_t kTextPixelBudget = int64_t(16) << 20;

// The larger of the style's cell size and every sprite's height.
int32_t GetRunHeight(const std::vector<CLLSprite*>& sprites, const CCharSpriteProperty& style);

// A highlighted stretch of characters and its box colour (not clamped); last = first + count - 1.
class CTextHighlightModel {
 public:
  CTextHighlightModel() = default;
  CTextHighlightModel(int32_t first, int32_t count, int32_t r, int32_t g, int32_t b);
  virtual ~CTextHighlightModel() = default;
  CTextHighlightModel(const CTextHighlightModel&) = default;
  CTextHighlightModel& operator=(const CTextHighlightModel&) = default;

  int32_t m_first = 0, m_count = 0, m_last = -1;
  int32_t m_r = 0, m_g = 0, m_b = 0;
};

/* Invariants: the character list holds one handle per character of the text (a joined dash
 * stretch one per dash), the ruby list one per ruby character, both empty for a line break; a
 * handle whose sprite could not be made stays in its list without a sprite; the hidden set holds
 * only handles of the three lists; end time = start time + display time x characters. */
class CTextLineSprite {
 public:
  enum class Items { kCharacters, kRuby, kBoxes };

  explicit CTextLineSprite(IPartsSpriteEngine* engine) : m_engine(engine) {}
  virtual ~CTextLineSprite() = default;
  CTextLineSprite(const CTextLineSprite&) = delete;
  CTextLineSprite& operator=(const CTextLineSprite&) = delete;

  /* Makes the character and ruby sprites in the run's styles and takes the start time from the
   * cursor, which moves on to the end time. Nothing at all when everything equals what the run
   * holds and the cursor is its start time. A line break ("\n") makes no sprites and moves no
   * time. Highlights are left alone. */
  void SetText(const std::string& text, const std::string& ruby, bool dashJoining,
               int32_t timePerChar, int32_t& cursor);
  // SetText again with the run's own values, so the sprites follow changed styles.
  void Rebuild();
  // Characters on the bottom of the run box whose top-left is (x, y), the ruby centred on its
  // top edge, and the highlight boxes behind the characters; the box's width and height.
  void SetPosition(float x, float y, int32_t& width, int32_t& height);
  // Hides what lies wholly outside the screen rectangle and cuts what crosses it, moving the
  // rectangle's top-left corner to the origin (bx, by). Nothing for an empty rectangle.
  void ClipToArea(float bx, float by, const CRect& area);
  void ClearHighlights();
  void AddHighlight(const CTextHighlightModel& model) { m_highlights.push_back(model); }
  // Item i appears between start + i x timePerItem and start + (i + 1) x timePerItem.
  void SetRevealAlpha(Items items, int32_t alpha, int32_t elapsed, float timePerItem);

  /* ===== draw state of every handle with a sprite ===== */
  // Boxes at z, characters and ruby above them when there are boxes.
  void SetZ(int32_t z);
  // Hidden handles stay hidden.
  void SetShow(bool show);
  void SetDrawFilter(int32_t filter);
  void SetAlphaClipper(int32_t number);
  void SetAddColor(int32_t r, int32_t g, int32_t b);
  void SetMultiplyColor(int32_t r, int32_t g, int32_t b);
  void SetTextureFilter(int32_t filter, bool mipmap);
  // Characters, ruby, boxes; -1 for a handle without a sprite.
  void CollectSurfaceNumbers(std::vector<int32_t>& list) const;
  bool HitTest(int32_t x, int32_t y, bool pixelTest) const;

  /* ===== queries ===== */
  bool IsLineBreak() const { return m_text == "\n"; }
  const std::string& GetText() const { return m_text; }
  const std::string& GetRuby() const { return m_ruby; }
  // Widths of the character sprites with `spacing` between two of them (-spacing without any).
  int64_t GetWidth(int32_t spacing) const;
  int32_t GetHeight() const { return GetRunHeight(m_chars.Get(), m_style); }
  int32_t GetCharacterCount() const { return int32_t(m_chars.Get().size()); }
  int32_t GetRubyCount() const { return int32_t(m_rubySprites.Get().size()); }
  const std::vector<CLLSprite*>& GetSprites(Items items) const { return List(items).Get(); }
  const std::vector<CTextHighlightModel>& GetHighlights() const { return m_highlights; }
  bool IsHidden(const CLLSprite* sprite) const { return m_hidden.count(sprite) != 0; }

  std::string m_text, m_ruby;
  int32_t m_charSpacing = 0, m_rubyCharSpacing = 0;
  CCharSpriteProperty m_style, m_rubyStyle;
  int32_t m_position = 7;
  bool m_dashJoining = true;
  int32_t m_timePerChar = 0, m_startTime = 0, m_endTime = 0;
  // The pixels this run's character and ruby pictures may take (the text sprite hands on what its
  // earlier runs left); a character that would pass it keeps its handle without a picture.
  int64_t m_pixelBudget = kTextPixelBudget;
  int64_t GetPixelsLeft() const { return m_pixelsLeft; }

 private:
  const CLLSpriteList& List(Items items) const;
  void MakeCharacters(const std::string& text, const CCharSpriteProperty& style,
                      CLLSpriteList& list, bool dashJoining);
  void PlaceBoxes(float y, int32_t height);
  template <typename Each>
  void ForEachSprite(Each each) const;

  IPartsSpriteEngine* m_engine;
  std::unordered_set<const CLLSprite*> m_hidden;
  CLLSpriteList m_chars, m_rubySprites, m_boxes;
  std::vector<CTextHighlightModel> m_highlights;
  std::vector<float> m_charX;  // each character's x at the last placing
  int64_t m_pixelsLeft = kTextPixelBudget;
};

}  // namespace partsengine
