// CExternalFontPack: the font pack file, supersampled 1-bit glyphs by font, size and character
// code; CExternalFont::GlyphIndex, the code order of its glyph tables.
//
// Layout (integers little-endian):
//   header, 16 bytes: "FNA" and a zero byte; uint32 0; 4 reserved bytes; uint32 index size S
//     (above 3, and within the file);
//   index, S bytes: uint32 font count N (top bit clear); per font a uint32 size count M (top bit
//     clear); per size an int32 glyph height (4 × the text size it serves), 4 reserved bytes and
//     a uint32 glyph count G (top bit clear); per glyph 10 bytes: uint16 width, uint32 absolute
//     file offset of its data, int32 stored size;
//   glyph data: one zlib stream inflating to height rows of ((width + 7) / 8 rounded up to a
//     multiple of 4) bytes, 1 bit a pixel, most significant bit first, bottom row first.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/file.h"
#include "platform/interface.h"

class IDecompressor;

namespace CExternalFont {
// The glyph index of a character code (one byte, or lead × 256 + trail); -1 for none.
int32_t GlyphIndex(uint32_t code);
}  // namespace CExternalFont

class CExternalFontPack {
 public:
  CExternalFontPack();
  ~CExternalFontPack();
  CExternalFontPack(const CExternalFontPack&) = delete;
  CExternalFontPack& operator=(const CExternalFontPack&) = delete;

  // Closes any open pack, then reads the header and the index; false (pack closed) for a file
  // that cannot be read or fails a check.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return m_file.IsOpen(); }
  size_t GetFontCount() const { return m_fonts.size(); }
  // The (glyph height, glyph count) entries of a font; empty for a font the pack lacks.
  std::vector<std::pair<int32_t, size_t>> GetSizes(int32_t font) const;

  // The glyph's width in supersampled pixels and its bits, rows top-down (row 0 is the glyph's
  // top, already turned), each ((width + 7) / 8 rounded up to 4) bytes; false when the font,
  // size or glyph is missing or its data is out of the file or does not inflate to exactly its
  // length.
  bool GetGlyph(int32_t font, int32_t size, uint32_t code, int32_t* width,
                std::vector<uint8_t>* bits);
  bool GetGlyphWidth(int32_t font, int32_t size, uint32_t code, int32_t* width);

  // The bytes of one glyph row.
  static int64_t RowBytes(int32_t width) { return (int64_t(width) + 31) / 32 * 4; }

 private:
  struct Glyph {
    uint16_t width = 0;
    uint32_t offset = 0;
    int32_t stored = 0;
  };
  struct Size {
    int32_t height = 0;
    std::vector<Glyph> glyphs;
  };
  using Font = std::vector<Size>;

  bool ReadIndex(const std::vector<uint8_t>& index);
  const Glyph* Find(int32_t font, int32_t size, uint32_t code, int32_t* height) const;

  filesystem::CFile m_file;
  std::vector<Font> m_fonts;
  RefPtr<IDecompressor> m_zlib;
};
