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
  int32_t index = 0;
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
  m_impl->index = 0;
  m_impl->em = 0;
}

bool CGlyphRaster::SetFont(const std::string& file, int32_t emPixels, int32_t faceIndex) {
  if (emPixels < 1 || faceIndex < 0) return false;
  const bool sameFace = m_impl->face && m_impl->file == file && m_impl->index == faceIndex;
  if (sameFace && m_impl->em == emPixels) return true;
  if (!m_impl->library && FT_Init_FreeType(&m_impl->library) != 0) {
    m_impl->library = nullptr;
    return false;
  }
  if (!sameFace) {
    Close();
    if (FT_New_Face(m_impl->library, file.c_str(), FT_Long(faceIndex), &m_impl->face) != 0) {
      m_impl->face = nullptr;
      return false;
    }
    m_impl->file = file;
    m_impl->index = faceIndex;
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

namespace {

// Where a glyph's ink of `ink` pixels, placed at `at` by the font, goes in a cell of `cell`
// pixels: left where it lies inside; moved in when it sticks out but fits; scaled to the whole
// cell when it is larger (`scaled` set). `centred` moves a glyph that sticks out to the middle,
// otherwise to the nearest place inside.
struct Span {
  int32_t at;
  bool scaled;
};
Span FitSpan(int32_t at, int32_t ink, int32_t cell, bool centred) {
  if (ink > cell) return {0, true};
  if (at >= 0 && at + ink <= cell) return {at, false};
  if (centred) return {(cell - ink) / 2, false};
  return {std::clamp(at, 0, cell - ink), false};
}

// The source pixels [first, end) that make target pixel t of a span scaled from `ink` to
// `cell` pixels: all of them count, so that no thin stroke is lost.
int32_t ScaledFirst(int32_t t, int32_t ink, int32_t cell) {
  return int32_t(int64_t(t) * ink / cell);
}
int32_t ScaledEnd(int32_t t, int32_t ink, int32_t cell) {
  return std::max(ScaledFirst(t, ink, cell) + 1, int32_t((int64_t(t + 1) * ink + cell - 1) / cell));
}

// Whether a rendered glyph has any ink (a monochrome or grey bitmap of any size).
bool HasInk(const FT_Bitmap& bitmap) {
  if (bitmap.pitch < 0 || !bitmap.buffer) return false;
  const uint8_t* begin = bitmap.buffer;
  const uint8_t* end = begin + int64_t(bitmap.pitch) * bitmap.rows;
  return std::any_of(begin, end, [](uint8_t b) { return b != 0; });
}

}  // namespace

bool CGlyphRaster::Draw(uint32_t codePoint, CSurface8bpp& work, int32_t width, int32_t height) {
  FT_Face face = m_impl->face;
  if (!face) return false;
  const FT_UInt index = FT_Get_Char_Index(face, codePoint);
  if (index == 0) return true;
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0)
    return true;
  // A stroke thinner than a pixel that falls between pixel centres (an underscore at a small
  // size) leaves a monochrome glyph without ink: then its grey rendering gives the pixels.
  if (!HasInk(face->glyph->bitmap) && FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) return true;
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  const bool grey = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
  if ((bitmap.pixel_mode != FT_PIXEL_MODE_MONO && !grey) || bitmap.pitch < 0) return true;
  const int32_t rows = int32_t(bitmap.rows);
  const int32_t columns = int32_t(bitmap.width);
  if (rows < 1 || columns < 1 || width < 1 || height < 1) return true;
  // The cell's top at y = 0: the baseline lies at the ascender. A face whose ascender and
  // descender together pass the em shares the em between them, as a cell of that height would.
  const int64_t ascender = face->size->metrics.ascender >> 6;
  const int64_t extent = ascender - (face->size->metrics.descender >> 6);
  const int64_t em = face->size->metrics.y_ppem;
  const int32_t baseline = int32_t(extent > em && extent > 0 ? ascender * em / extent : ascender);
  const Span across = FitSpan(face->glyph->bitmap_left, columns, width, true);
  const Span down = FitSpan(baseline - face->glyph->bitmap_top, rows, height, false);
  const int32_t targetColumns = across.scaled ? width : columns;
  const int32_t targetRows = down.scaled ? height : rows;
  // A grey glyph takes the pixels at least half as covered as its most covered one.
  uint8_t threshold = 1;
  if (grey) {
    const uint8_t* begin = bitmap.buffer;
    const uint8_t* end = begin + int64_t(bitmap.pitch) * rows;
    threshold = uint8_t(std::max(1, (*std::max_element(begin, end) + 1) / 2));
  }
  auto set = [&bitmap, grey, threshold](int32_t row, int32_t column) {
    const uint8_t* line = bitmap.buffer + int64_t(row) * bitmap.pitch;
    return grey ? line[column] >= threshold : (line[column >> 3] & (0x80 >> (column & 7))) != 0;
  };
  for (int32_t ty = 0; ty < targetRows; ++ty) {
    uint8_t* target = work.Row(down.at + ty);
    const int32_t firstRow = down.scaled ? ScaledFirst(ty, rows, height) : ty;
    const int32_t endRow = down.scaled ? ScaledEnd(ty, rows, height) : ty + 1;
    for (int32_t tx = 0; tx < targetColumns; ++tx) {
      const int32_t firstColumn = across.scaled ? ScaledFirst(tx, columns, width) : tx;
      const int32_t endColumn = across.scaled ? ScaledEnd(tx, columns, width) : tx + 1;
      bool ink = false;
      for (int32_t row = firstRow; row < endRow && !ink; ++row)
        for (int32_t column = firstColumn; column < endColumn && !ink; ++column)
          ink = set(row, column);
      if (ink) target[across.at + tx] = 255;
    }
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
