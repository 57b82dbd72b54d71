// The persistence conventions every GUI control model shares: dump lines with escaped strings,
// the character-style block of the binary images (blue before green before red), and EX reads
// through a reader that may be missing (a missing key reads as 0, 0.0 or "").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "parts/core/char_sprite_property.h"
#include "platform/file_image.h"

class IEXReader;

namespace partsengine {

/* ===== text dump ===== */
// Every backslash doubled, then every line feed written as backslash and "n"; the second byte
// of a two-byte character is never taken for a backslash.
std::string EscapeDumpText(std::string_view text);
// prefix + key + " = " + value + "\r\n".
void AppendDumpLine(const std::string& prefix, std::string_view key, std::string_view value,
                    std::string& text);
// The value forms: "%d", "%f", "[%d, %d]", "[%d, %d, %d]" and a quoted, escaped string.
std::string DumpInt(int32_t value);
std::string DumpFloat(float value);
std::string DumpPair(int32_t first, int32_t second);
std::string DumpTriple(int32_t first, int32_t second, int32_t third);
std::string DumpString(std::string_view text);
// "[r, g, b]" of the glyph colour and of the edge colour.
std::string DumpColor(const CColorRGBA& color);
// The six label-font lines of the button-like controls: "フォントタイプ", "フォント尺寸",
// "フォント色", "フォント太さ", "フォント縁取り", "フォント縁取り色".
void AppendFontDumpLines(const std::string& prefix, const CCharSpriteProperty& style,
                         std::string& text);

/* ===== binary image ===== */
/* The character-style block: int32 font type, int32 size, int32 colour blue, green, red, float
 * weight, float edge width, int32 edge colour blue, green, red. Reading clamps every channel to
 * 0..255 with alpha 255; a short image gives false with the style unchanged. */
void WriteCharStyle(fileimage::CFileImageMaker& out, const CCharSpriteProperty& style);
bool ReadCharStyle(fileimage::CFileImageAnalyser& in, CCharSpriteProperty& style);
// int32 red, green, blue as one colour.
void WriteColor(fileimage::CFileImageMaker& out, int32_t r, int32_t g, int32_t b);

/* ===== EX definition ===== */
// Keys are read as prefix + "." + key, the key given in UTF-8 and converted to the code page.
class CControlDefinitions {
 public:
  CControlDefinitions(IEXReader* reader, const std::string& prefix)
      : m_reader(reader), m_prefix(prefix) {}

  std::string Key(const char* key) const;
  int32_t Int(const char* key) const;
  float Float(const char* key) const;
  // True only for the value 1.
  bool Flag(const char* key) const;
  std::string String(const char* key) const;
  int32_t ArrayInt(const char* key, int32_t index) const;
  // The string array's elements up to the first missing one; empty for an absent define.
  std::vector<std::string> StringArray(const char* key) const;
  // The array's elements 0, 1, 2 as a colour clamped to 0..255 with alpha 255.
  CColorRGBA Color(const char* key) const;
  // The label font under the keys of AppendFontDumpLines.
  CCharSpriteProperty Font() const;

 private:
  IEXReader* m_reader;
  const std::string& m_prefix;
};

}  // namespace partsengine
