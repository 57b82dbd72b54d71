// CGlyphRaster over FreeType: monochrome rendering at the requested em size.
#include "sprite/glyph_raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "platform/codepage.h"

struct CGlyphRaster::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::string file;
  int32_t em = 0;
};

CGlyphRaster::CGlyphRaster() : m_impl(std::make_unique<Impl>()) {}

CGlyphRaster::~CGlyphRaster() {
  Close();
  if (m_impl->library) FT_Done_FreeType(m_impl->library);
}

void CGlyphRaster::Close() {
  if (m_impl->face) FT_Done_Face(m_impl->face);
  m_impl->face = nullptr;
  m_impl->file.clear();
  m_impl->em = 0;
}

bool CGlyphRaster::SetFont(const std::string& file, int32_t emPixels) {
  if (emPixels < 1) return false;
  if (m_impl->face && m_impl->file == file && m_impl->em == emPixels) return true;
  if (!m_impl->library && FT_Init_FreeType(&m_impl->library) != 0) {
    m_impl->library = nullptr;
    return false;
  }
  if (!m_impl->face || m_impl->file != file) {
    Close();
    if (FT_New_Face(m_impl->library, file.c_str(), 0, &m_impl->face) != 0) {
      m_impl->face = nullptr;
      return false;
    }
    m_impl->file = file;
  }
  if (FT_Set_Pixel_Sizes(m_impl->face, 0, FT_UInt(emPixels)) != 0) {
    Close();
    return false;
  }
  m_impl->em = emPixels;
  return true;
}

bool CGlyphRaster::HasGlyph(uint32_t codePoint) const {
  return m_impl->face && FT_Get_Char_Index(m_impl->face, codePoint) != 0;
}

bool CGlyphRaster::Draw(uint32_t codePoint, CSurface8bpp& work, int32_t width, int32_t height) {
  FT_Face face = m_impl->face;
  if (!face) return false;
  const FT_UInt index = FT_Get_Char_Index(face, codePoint);
  if (index == 0) return true;
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0)
    return true;
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO || bitmap.pitch < 0) return true;
  // The cell's top at y = 0: the baseline lies at the ascender.
  const int32_t baseline = int32_t(face->size->metrics.ascender >> 6);
  const int32_t left = face->glyph->bitmap_left;
  const int32_t top = baseline - face->glyph->bitmap_top;
  const int32_t rows = int32_t(bitmap.rows);
  const int32_t columns = int32_t(bitmap.width);
  for (int32_t row = 0; row < rows; ++row) {
    const int32_t y = top + row;
    if (y < 0 || y >= height) continue;
    const uint8_t* bits = bitmap.buffer + int64_t(row) * bitmap.pitch;
    uint8_t* target = work.Row(y);
    const int32_t first = std::max(0, -left);
    const int32_t last = std::min(columns, width - left);
    for (int32_t column = first; column < last; ++column)
      if (bits[column >> 3] & (0x80 >> (column & 7))) target[left + column] = 255;
  }
  return true;
}

uint32_t CGlyphRaster::CodePointOf(const std::string& sysText) {
  const std::string utf8 = platform::ToUtf8(sysText);
  if (utf8.empty()) return 0;
  const auto* p = reinterpret_cast<const uint8_t*>(utf8.data());
  const size_t n = utf8.size();
  if (p[0] < 0x80) return p[0];
  int extra = 0;
  uint32_t cp = 0;
  if ((p[0] & 0xE0) == 0xC0) {
    extra = 1;
    cp = p[0] & 0x1F;
  } else if ((p[0] & 0xF0) == 0xE0) {
    extra = 2;
    cp = p[0] & 0x0F;
  } else if ((p[0] & 0xF8) == 0xF0) {
    extra = 3;
    cp = p[0] & 0x07;
  } else {
    return 0;
  }
  if (size_t(extra) >= n) return 0;
  for (int i = 1; i <= extra; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  return cp;
}
