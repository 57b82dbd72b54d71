// CNumeralSprite: the numeral sprite (type 16) of a part state. The number becomes a row of
// characters (digits, a minus sign, thousands commas, leading zeros up to a digit count), each a
// low-level sprite drawn one of three ways: a CG per character named by a pattern (type 0), a
// piece of one strip CG cut by a list of widths (type 1), or text in a character style (type 2).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "parts/core/char_sprite_property.h"
#include "parts/core/geometry.h"
#include "parts/sprites/ll_sprite.h"
#include "parts/sprites/sprite_kind.h"

namespace partsengine {

class IPartsSpriteEngine;

class CNumeralSprite : public CSpriteKind, public ISpriteNumeral {
 public:
  static constexpr int32_t kType = 16;
  // Character indices 0-9 are the digits; the strip and the character tables hold twelve.
  static constexpr int32_t kCharacterCount = 12;
  static constexpr int32_t kMinusIndex = 10;
  static constexpr int32_t kCommaIndex = 11;
  // Leading zeros beyond this many digits are not made; the stored count stays as set.
  static constexpr int32_t kMaxBuiltDigits = 256;

  explicit CNumeralSprite(IPartsSpriteEngine* engine) : m_engine(engine) {}

  int32_t GetType() const override { return kType; }
  // Lays the characters out from x, windowed by the surface area; scale, turns and projection
  // play no part.
  void SetTransform(const SpriteTransform& transform) override;
  void SetZ(int32_t z) override;
  // Every character, then the leading-zero rule.
  void SetShow(bool show) override;
  void SetAlpha(int32_t alpha) override;
  void SetDrawFilter(int32_t filter) override;
  void SetAlphaClipper(int32_t number) override;
  void SetAddColor(int32_t r, int32_t g, int32_t b) override { m_characters.SetAddColor(r, g, b); }
  void SetMultiplyColor(int32_t r, int32_t g, int32_t b) override {
    m_characters.SetMultiplyColor(r, g, b);
  }
  void SetTextureFilter(int32_t filter, bool mipmap) override;
  bool HasSurface() const override { return !m_characters.Get().empty(); }
  int32_t GetSurfaceNumber() const override { return -1; }
  void CollectSurfaceNumbers(std::vector<int32_t>& list) const override;
  // The layout, then any character's own test.
  bool HitTest(int32_t x, int32_t y, const SpriteTransform& transform, bool pixelTest) override;
  float GetOriginOffsetX(const SpriteTransform& transform) const override;
  float GetOriginOffsetY(const SpriteTransform& transform) const override;
  // The laid-out number, not limited by the surface area.
  int32_t GetWidth() const override { return m_width; }
  int32_t GetHeight() const override { return m_height; }
  bool CanRotate() const override { return false; }
  bool CanScale() const override { return false; }
  bool SaveBinary(fileimage::CFileImageMaker& out) const override;
  // False for a short record or a display type other than 0, 1 and 2 (nothing applied for a
  // short one).
  bool LoadBinary(int32_t version, fileimage::CFileImageAnalyser& in) override;
  bool DumpText(const std::string& prefix, std::string& out) const override;
  bool LoadEX(void* context, const common::CEXReader& node, const std::string& prefix) override;

  /* ===== settings: each "build" remakes every character ===== */
  // Display type 0; nothing when the pattern and the type are unchanged. A pattern that
  // IsValidCGNamePattern refuses leaves every character without a picture.
  void SetCGName(const std::string& pattern);
  const std::string& GetCGName() const { return m_name; }
  // Display type 1 with the widths cut or filled with 0 to twelve; nothing when all is unchanged.
  void SetCGNameWithWidths(const std::string& name, const std::vector<int32_t>& widths);
  const std::array<int32_t, kCharacterCount>& GetWidths() const { return m_widths; }
  // Display type 2; nothing when the style and the type are unchanged.
  void SetCharProperty(const CCharSpriteProperty& style);
  const CCharSpriteProperty& GetCharProperty() const { return m_style; }
  // 0..2 only, and only a change.
  void SetDisplayType(int32_t type);
  int32_t GetDisplayType() const { return m_displayType; }
  // Stores and builds, also when unchanged.
  void SetValue(int32_t value) override;
  int32_t GetValue() const { return m_value; }
  void SetFullWidth(bool on);
  bool IsFullWidth() const { return m_fullWidth; }
  void SetCommaDisplay(bool on);
  bool IsCommaDisplay() const { return m_comma; }
  void SetCharSpacing(int32_t spacing);
  int32_t GetCharSpacing() const { return m_spacing; }
  // Compared as given, stored as 0 when below 1.
  void SetDigitCount(int32_t count);
  int32_t GetDigitCount() const { return m_digits; }
  // No build: only the shown flags change.
  void SetLeadingZerosShown(bool shown);
  bool AreLeadingZerosShown() const { return m_leadingZeros; }
  // Any values; no build; the changed flag only when one differs.
  void SetSurfaceArea(int32_t x, int32_t y, int32_t width, int32_t height);
  void GetSurfaceArea(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const;

  void Build() override;
  // The character indices of the value, most significant first.
  void MakeCharacterIndices(int32_t value, std::vector<int32_t>& indices) const;
  const CLLSpriteList& GetCharacters() const { return m_characters; }

 private:
  // The visible window onto the laid-out number and the origin offsets of its size.
  CRect VisibleRect() const;
  template <typename Apply>
  void ForEachCharacter(Apply apply);
  bool LoadCharacter(CLLSprite& sprite, int32_t index);

  IPartsSpriteEngine* m_engine;
  std::string m_name;
  int32_t m_displayType = 0;
  std::array<int32_t, kCharacterCount> m_widths = {};
  CCharSpriteProperty m_style;
  bool m_fullWidth = false;
  int32_t m_value = 0;
  bool m_comma = false;
  int32_t m_spacing = 0;
  int32_t m_digits = 0;
  bool m_leadingZeros = true;
  CLLSpriteList m_characters;
  int32_t m_width = 0, m_height = 0;
  CRect m_area;
  // Reused by the leading-zero rule every frame.
  std::vector<int32_t> m_indices;
  /* What each character handle shows: its index, loaded under the picture settings of
   * m_builtPictures. A build reloads only the characters whose index or settings changed, so a
   * counter changing every frame keeps its handles and unchanged digits. */
  std::vector<int32_t> m_built;
  uint32_t m_pictures = 0, m_builtPictures = 0;
};

}  // namespace partsengine
