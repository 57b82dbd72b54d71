// BDF text: the header, the properties FreeType needs for a Unicode face of one pixel size,
// then each glyph's box and rows in hexadecimal.
#include "support/bdf_font_writer.h"

#include <cstdio>
#include <fstream>
#include <utility>

namespace omrtest {

// Everything gathers in one string in the order BDF demands: header, properties, glyphs, end mark.
// pixelSize must not be zero, since each glyph's SWIDTH divides by it.
std::string BdfFontWriter::Build() const {
  std::string out;
  // A formatted line keeps at most 255 characters, as snprintf cuts the rest. Bitmap rows are
  // appended to the text directly, so this limit does not bind a glyph's width.
  auto line = [&out](const char* format, auto... values) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, values...);
    out += buffer;
    out += '\n';
  };
  const int32_t descent = pixelSize - ascent;
  line("STARTFONT 2.1");
  line("FONT -test-%s-medium-r-normal--%d-%d-75-75-c-%d-iso10646-1", family.c_str(), pixelSize,
       pixelSize * 10, pixelSize * 10);
  line("SIZE %d 75 75", pixelSize);
  line("FONTBOUNDINGBOX %d %d 0 %d", pixelSize, pixelSize, -descent);
  // The number must match the property lines up to ENDPROPERTIES, so adding or removing one means
  // changing it too.
  line("STARTPROPERTIES 6");
  line("FAMILY_NAME \"%s\"", family.c_str());
  line("PIXEL_SIZE %d", pixelSize);
  line("FONT_ASCENT %d", ascent);
  line("FONT_DESCENT %d", descent);
  line("CHARSET_REGISTRY \"ISO10646\"");
  line("CHARSET_ENCODING \"1\"");
  line("ENDPROPERTIES");
  line("CHARS %d", int(glyphs.size()));
  for (const BdfGlyph& glyph : glyphs) {
    // The first row sets the width for the whole glyph, and the loop below indexes each row up to
    // it, which is why rows must have equal length.
    const int32_t width = glyph.rows.empty() ? 0 : int32_t(glyph.rows[0].size());
    const int32_t height = int32_t(glyph.rows.size());
    line("STARTCHAR U+%04X", glyph.codePoint);
    line("ENCODING %u", glyph.codePoint);
    // Thousandths of the pixel size, in integer division: an advance of 8 at size 16 gives 500.
    line("SWIDTH %d 0", glyph.advance * 1000 / pixelSize);
    line("DWIDTH %d 0", glyph.advance);
    // The last number is the box's lower edge relative to the baseline: top 14 with 14 rows gives
    // 0, a glyph standing on it.
    line("BBX %d %d %d %d", width, height, glyph.left, glyph.top - height);
    line("BITMAP");
    for (const std::string& row : glyph.rows) {
      std::string hex;
      for (int32_t x = 0; x < width; x += 8) {
        unsigned byte = 0;
        // The leftmost pixel takes the highest bit and missing pixels stay zero, so "######"
        // becomes FC.
        for (int32_t bit = 0; bit < 8 && x + bit < width; ++bit)
          if (row[size_t(x + bit)] == '#') byte |= 0x80u >> bit;
        char two[3];
        std::snprintf(two, sizeof two, "%02X", byte);
        hex += two;
      }
      out += hex + '\n';
    }
    line("ENDCHAR");
  }
  line("ENDFONT");
  return out;
}

bool BdfFontWriter::Save(const std::filesystem::path& path) const {
  std::ofstream file(path, std::ios::binary);
  const std::string text = Build();
  file.write(text.data(), std::streamsize(text.size()));
  return bool(file);
}

BdfFontWriter AsciiBlockFont(std::string family) {
  BdfFontWriter font;
  font.family = std::move(family);
  font.pixelSize = 16;
  font.ascent = 14;
  // Runs from '!' to '~'; the space gets no glyph.
  for (uint32_t c = 0x21; c < 0x7F; ++c)
    font.glyphs.push_back({c, 8, 1, 14, std::vector<std::string>(14, "######")});
  return font;
}

}  // namespace omrtest
