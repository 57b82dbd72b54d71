// The font pack writer: header, index and the glyphs' zlib streams (rows bottom first).
#include "support/font_pack_writer.h"

#include "support/zpk_writer.h"

namespace omrtest {

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(value >> (8 * i)));
}
void Put32At(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// 1 bit a pixel, most significant first, rows of ((width + 7) / 8 rounded up to 4) bytes,
// bottom row first.
std::vector<uint8_t> PackRows(const FontPackGlyph& glyph, int32_t height) {
  const size_t rowBytes = (size_t(glyph.width) + 31) / 32 * 4;
  std::vector<uint8_t> rows(rowBytes * size_t(height), 0);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = rows.data() + size_t(height - 1 - y) * rowBytes;
    for (int32_t x = 0; x < glyph.width; ++x)
      if (glyph.pixels[size_t(y) * glyph.width + size_t(x)])
        row[x >> 3] |= uint8_t(0x80 >> (x & 7));
  }
  return rows;
}

}  // namespace

std::vector<uint8_t> FontPackWriter::Build() const {
  std::vector<uint8_t> index;
  std::vector<size_t> recordAt;  // where each glyph's offset and size fields lie in the index
  Put32(index, uint32_t(fonts.size()));  // font count N
  for (const auto& font : fonts) {
    Put32(index, uint32_t(font.size()));  // size count M
    for (const FontPackSize& size : font) {
      Put32(index, uint32_t(size.height));         // glyph height
      Put32(index, 0);                             // reserved
      Put32(index, uint32_t(size.glyphs.size()));  // glyph count G
      for (const FontPackGlyph& glyph : size.glyphs) {
        index.push_back(uint8_t(glyph.width));  // width
        index.push_back(uint8_t(glyph.width >> 8));
        recordAt.push_back(index.size());
        Put32(index, 0);  // offset, filled below
        Put32(index, 0);  // stored size, filled below
      }
    }
  }
  std::vector<uint8_t> out(signature.begin(), signature.end());
  out.resize(4, 0);
  Put32(out, zero);
  Put32(out, 0);                                           // reserved
  Put32(out, indexSize.value_or(uint32_t(index.size())));  // index size S
  const size_t indexAt = out.size();
  out.insert(out.end(), index.begin(), index.end());
  size_t record = 0;
  for (const auto& font : fonts) {
    for (const FontPackSize& size : font) {
      for (const FontPackGlyph& glyph : size.glyphs) {
        const std::vector<uint8_t> packed =
            glyph.packed ? *glyph.packed
                         : (glyph.pixels.empty() ? std::vector<uint8_t>{}
                                                 : ZlibPack(PackRows(glyph, size.height)));
        const size_t at = indexAt + recordAt[record++];
        Put32At(out, at, glyph.offset.value_or(uint32_t(out.size())));
        Put32At(out, at + 4, uint32_t(glyph.stored.value_or(int32_t(packed.size()))));
        out.insert(out.end(), packed.begin(), packed.end());
      }
    }
  }
  return out;
}

}  // namespace omrtest
