// CGlyphRaster over FreeType: monochrome or grey rendering at the requested em size.
#include "sprite/glyph_raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <vector>

#include "platform/codepage.h"
#include "platform/font_file_bytes.h"

namespace {

// Where a glyph's ink of `ink` pixels, placed at `at` by the font, goes in a cell of `cell`
// pixels: left where it lies inside; moved in when it sticks out but fits; scaled to the whole
// cell when it is larger (`scaled` set). `centred` moves a glyph that sticks out to the middle,
// otherwise to the nearest place inside.
struct Span {
  int32_t at = 0;
  bool scaled = false;
};
Span FitSpan(int32_t at, int32_t ink, int32_t cell, bool centred) {
  if (ink > cell) return {0, true};
  if (at >= 0 && at + ink <= cell) return {at, false};
  if (centred) return {(cell - ink) / 2, false};
  return {std::clamp(at, 0, cell - ink), false};
}

// The source pixels [first, end) that make target pixel t of a span scaled from `ink` to
// `cell` pixels: every one that overlaps it.
int32_t ScaledFirst(int32_t t, int32_t ink, int32_t cell) {
  return int32_t(int64_t(t) * ink / cell);
}
int32_t ScaledEnd(int32_t t, int32_t ink, int32_t cell) {
  return std::max(ScaledFirst(t, ink, cell) + 1, int32_t((int64_t(t + 1) * ink + cell - 1) / cell));
}

// A rendered glyph's pixels: a bit each (monochrome) or a byte of coverage (grey).
struct Source {
  const uint8_t* buffer;
  int32_t pitch;
  bool grey;
  const uint8_t* Line(int32_t row) const { return buffer + int64_t(row) * pitch; }
  // 0 to 255; a monochrome pixel is 0 or 255.
  uint8_t Coverage(int32_t row, int32_t column) const {
    const uint8_t* line = Line(row);
    if (!grey) return (line[column >> 3] & (0x80 >> (column & 7))) != 0 ? 255 : 0;
    return line[column];
  }
};

// The part of the bitmap drawn and where it goes in the cell.
struct Placement {
  int32_t left = 0, top = 0;            // the first bitmap column and row drawn
  int32_t inkColumns = 0, inkRows = 0;  // how many are drawn
  int32_t width = 0, height = 0;        // the cell
  Span across, down;
  int32_t TargetColumns() const { return across.scaled ? width : inkColumns; }
  int32_t TargetRows() const { return down.scaled ? height : inkRows; }
};

}  // namespace

/* The game's monochrome drawing: a target pixel is inked when any source pixel it covers is, so
 * that scaling loses no thin stroke. Each target row ORs its source rows into one row of inked
 * columns (whole empty bytes of a monochrome line skipped); a target pixel scaled across then
 * asks a running count of inked columns whether any of its columns is inked. So no source pixel
 * is looked at twice for a target row, and nothing is weighed. The rows are kept between
 * glyphs. */
class CMonoGlyphDrawer {
 public:
  // Inks the placed part of the source in the work image; a grey source's pixels count from
  // `threshold` up.
  void Draw(const Source& source, uint8_t threshold, const Placement& place, CSurface8bpp& work);

 private:
  // out[c] |= value for each column left + c (c < count) inked in a source row of [first, end).
  static void Gather(const Source& source, uint8_t threshold, int32_t left, int32_t count,
                     int32_t first, int32_t end, uint8_t* out, uint8_t value);

  std::vector<uint8_t> m_inked;         // 0 or 1 per source column of the target row
  std::vector<int32_t> m_before;        // inked columns before each column, and in all
  std::vector<int32_t> m_first, m_end;  // each target column's source columns, scaled across
};

void CMonoGlyphDrawer::Gather(const Source& source, uint8_t threshold, int32_t left, int32_t count,
                              int32_t first, int32_t end, uint8_t* out, uint8_t value) {
  for (int32_t row = first; row < end; ++row) {
    const uint8_t* line = source.Line(row);
    if (source.grey) {
      for (int32_t c = 0; c < count; ++c)
        if (line[left + c] >= threshold) out[c] |= value;
      continue;
    }
    for (int32_t c = 0; c < count;) {
      const int32_t column = left + c, shift = column & 7;
      // This column's bit and the rest of its byte, from the top bit down.
      const auto bits = uint8_t(line[column >> 3] << shift);
      const int32_t n = std::min(8 - shift, count - c);
      if (bits != 0)
        for (int32_t k = 0; k < n; ++k)
          if (bits & (0x80 >> k)) out[c + k] |= value;
      c += n;
    }
  }
}

void CMonoGlyphDrawer::Draw(const Source& source, uint8_t threshold, const Placement& p,
                            CSurface8bpp& work) {
  const int32_t count = p.inkColumns;
  if (p.across.scaled) {
    m_inked.resize(size_t(count));
    m_before.resize(size_t(count) + 1);
    m_first.resize(size_t(p.width));
    m_end.resize(size_t(p.width));
    for (int32_t tx = 0; tx < p.width; ++tx) {
      m_first[size_t(tx)] = ScaledFirst(tx, count, p.width);
      m_end[size_t(tx)] = ScaledEnd(tx, count, p.width);
    }
  }
  for (int32_t ty = 0; ty < p.TargetRows(); ++ty) {
    const int32_t first = p.top + (p.down.scaled ? ScaledFirst(ty, p.inkRows, p.height) : ty);
    const int32_t end = p.top + (p.down.scaled ? ScaledEnd(ty, p.inkRows, p.height) : ty + 1);
    uint8_t* target = work.Row(p.down.at + ty) + p.across.at;
    if (!p.across.scaled) {
      Gather(source, threshold, p.left, count, first, end, target, 255);
      continue;
    }
    std::fill(m_inked.begin(), m_inked.end(), uint8_t(0));
    Gather(source, threshold, p.left, count, first, end, m_inked.data(), 1);
    int32_t inked = 0;
    for (int32_t c = 0; c < count; ++c) {
      m_before[size_t(c)] = inked;
      inked += m_inked[size_t(c)];
    }
    m_before[size_t(count)] = inked;
    for (int32_t tx = 0; tx < p.width; ++tx)
      if (m_before[size_t(m_end[size_t(tx)])] > m_before[size_t(m_first[size_t(tx)])])
        target[tx] = 255;
  }
}

// The face is read from the file's bytes in memory, never from the file: a font file rewritten in
// place while the face is open changes nothing under it.
struct CGlyphRaster::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::shared_ptr<const platform::FontFileBytes> bytes;
  std::string file;
  int32_t index = 0;
  int32_t em = 0;
  CMonoGlyphDrawer mono;
};

CGlyphRaster::CGlyphRaster() : m_impl(std::make_unique<Impl>()) {}

CGlyphRaster::~CGlyphRaster() {
  Close();
  if (m_impl->library) FT_Done_FreeType(m_impl->library);
}

void CGlyphRaster::Close() {
  if (m_impl->face) FT_Done_Face(m_impl->face);
  m_impl->face = nullptr;
  m_impl->bytes.reset();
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
    m_impl->bytes = platform::ReadFontFile(file);
    if (!m_impl->bytes ||
        FT_New_Memory_Face(m_impl->library, m_impl->bytes->Data(), FT_Long(m_impl->bytes->Size()),
                           FT_Long(faceIndex), &m_impl->face) != 0) {
      m_impl->face = nullptr;
      m_impl->bytes.reset();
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

// How much of source pixel s falls in target pixel t, when a span of `ink` pixels is scaled to
// `cell` pixels: in 1/cell of a source pixel, so that a target pixel's sources weigh `ink` in all.
int64_t Overlap(int32_t t, int32_t s, int32_t ink, int32_t cell) {
  const int64_t from = std::max(int64_t(t) * ink, int64_t(s) * cell);
  const int64_t to = std::min(int64_t(t + 1) * ink, int64_t(s + 1) * cell);
  return std::max<int64_t>(0, to - from);
}

// Narrows [*first, *end) of a grey glyph's span, whose ink at `at` does not fit a cell of `cell`
// pixels, by its faint ends (under a quarter covered; `peak` holds each pixel line's most
// covered pixel), the end outside the cell first, until it fits or an end is not faint.
// Smoothing leaves such a fringe around an ideograph as wide as the em: scaling the glyph for it
// would blur its strokes.
void TrimFaint(const std::vector<uint8_t>& peak, int32_t at, int32_t cell, int32_t* first,
               int32_t* end) {
  constexpr uint8_t kFaint = 64;
  while (*end - *first > cell) {
    const bool head = peak[size_t(*first)] < kFaint, tail = peak[size_t(*end - 1)] < kFaint;
    if (head && (at + *first < 0 || !tail))
      ++*first;
    else if (tail)
      --*end;
    else
      break;
  }
}

// Whether a rendered glyph has any ink (a monochrome or grey bitmap of any size).
bool HasInk(const FT_Bitmap& bitmap) {
  if (bitmap.pitch < 0 || !bitmap.buffer) return false;
  const uint8_t* begin = bitmap.buffer;
  const uint8_t* end = begin + int64_t(bitmap.pitch) * bitmap.rows;
  return std::any_of(begin, end, [](uint8_t b) { return b != 0; });
}

// The tools' grey drawing: a pixel takes its source's coverage; a scaled one the mean coverage of
// its sources, weighed by how much of each falls in it.
void DrawGrey(const Source& source, const Placement& p, CSurface8bpp& work) {
  const int64_t divisor =
      int64_t(p.down.scaled ? p.inkRows : 1) * (p.across.scaled ? p.inkColumns : 1);
  for (int32_t ty = 0; ty < p.TargetRows(); ++ty) {
    uint8_t* target = work.Row(p.down.at + ty);
    const int32_t firstRow = p.down.scaled ? ScaledFirst(ty, p.inkRows, p.height) : ty;
    const int32_t endRow = p.down.scaled ? ScaledEnd(ty, p.inkRows, p.height) : ty + 1;
    for (int32_t tx = 0; tx < p.TargetColumns(); ++tx) {
      const int32_t firstColumn = p.across.scaled ? ScaledFirst(tx, p.inkColumns, p.width) : tx;
      const int32_t endColumn = p.across.scaled ? ScaledEnd(tx, p.inkColumns, p.width) : tx + 1;
      int64_t ink = 0;
      for (int32_t row = firstRow; row < endRow; ++row) {
        const int64_t wy = p.down.scaled ? Overlap(ty, row, p.inkRows, p.height) : 1;
        for (int32_t column = firstColumn; column < endColumn; ++column) {
          const int64_t wx = p.across.scaled ? Overlap(tx, column, p.inkColumns, p.width) : 1;
          ink += source.Coverage(p.top + row, p.left + column) * wy * wx;
        }
      }
      ink /= divisor;
      if (ink) target[p.across.at + tx] = uint8_t(ink);
    }
  }
}

// A bitmap glyph made bold is struck again one pixel right, as GDI makes a bold weight, except
// where that would close a one-pixel gap between two strokes ("m" in a half cell).
void StrikeAgain(const Placement& p, CSurface8bpp& work) {
  for (int32_t ty = 0; ty < p.TargetRows(); ++ty) {
    uint8_t* target = work.Row(p.down.at + ty);
    for (int32_t x = p.width - 1; x > 0; --x) {
      const bool gap = target[x] == 0 && x + 1 < p.width && target[x + 1] != 0;
      if (!gap) target[x] = std::max(target[x], target[x - 1]);
    }
  }
}

}  // namespace

bool CGlyphRaster::Render(uint32_t index, GlyphStyle style, bool* strikeTwice) {
  *strikeTwice = false;
  FT_Face face = m_impl->face;
  if (!style.grey) {
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0)
      return false;
    // A stroke thinner than a pixel that falls between pixel centres (an underscore at a small
    // size) leaves a monochrome glyph without ink: then its grey rendering gives the pixels.
    return HasInk(face->glyph->bitmap) || FT_Load_Glyph(face, index, FT_LOAD_RENDER) == 0;
  }
  // FreeType's own hinter puts the stems of either direction on whole pixels, which keeps an
  // ideograph's strokes apart at 12 to 16 pixels; a CJK face's own hints, where it has any, are
  // seldom made for such sizes and run its strokes together.
  if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_NORMAL | FT_LOAD_FORCE_AUTOHINT) != 0) return false;
  FT_GlyphSlot slot = face->glyph;
  const bool embolden = style.bold && !(face->style_flags & FT_STYLE_FLAG_BOLD);
  const FT_Pos strength = FT_Pos(face->size->metrics.y_ppem) * 2;  // 1/32 em in 26.6
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    if (embolden && FT_Outline_EmboldenXY(&slot->outline, strength, 0) != 0) return false;
    return FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0;
  }
  // A glyph of the face's own bitmaps at this size: Draw strikes it twice.
  *strikeTwice = embolden;
  return slot->format == FT_GLYPH_FORMAT_BITMAP;
}

bool CGlyphRaster::Draw(uint32_t codePoint, CSurface8bpp& work, int32_t width, int32_t height,
                        GlyphStyle style) {
  FT_Face face = m_impl->face;
  if (!face) return false;
  const FT_UInt index = FT_Get_Char_Index(face, codePoint);
  bool overstrike = false;
  if (index == 0 || !Render(index, style, &overstrike)) return true;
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
  const Source source{bitmap.buffer, bitmap.pitch, grey};
  // The part of the bitmap drawn: all of it, less a grey glyph's faint fringe while it does not
  // fit the cell (TrimFaint).
  int32_t left = 0, right = columns, top = 0, bottom = rows;
  const int32_t penX = face->glyph->bitmap_left, penY = baseline - face->glyph->bitmap_top;
  if (style.grey && (columns > width || rows > height)) {
    std::vector<uint8_t> columnPeak(size_t(columns), 0), rowPeak(size_t(rows), 0);
    for (int32_t row = 0; row < rows; ++row)
      for (int32_t column = 0; column < columns; ++column) {
        const uint8_t c = source.Coverage(row, column);
        columnPeak[size_t(column)] = std::max(columnPeak[size_t(column)], c);
        rowPeak[size_t(row)] = std::max(rowPeak[size_t(row)], c);
      }
    TrimFaint(columnPeak, penX, width, &left, &right);
    TrimFaint(rowPeak, penY, height, &top, &bottom);
  }
  Placement place;
  place.left = left, place.top = top, place.inkColumns = right - left, place.inkRows = bottom - top;
  place.width = width, place.height = height;
  place.across = FitSpan(penX + left, place.inkColumns, width, true);
  place.down = FitSpan(penY + top, place.inkRows, height, false);
  if (style.grey) {
    DrawGrey(source, place, work);
  } else {
    // Drawn monochrome, a grey glyph (Render's fallback) takes the pixels at least half as
    // covered as its most covered one.
    uint8_t threshold = 1;
    if (grey) {
      const uint8_t* begin = bitmap.buffer;
      const uint8_t* end = begin + int64_t(bitmap.pitch) * rows;
      threshold = uint8_t(std::max(1, (*std::max_element(begin, end) + 1) / 2));
    }
    m_impl->mono.Draw(source, threshold, place, work);
  }
  if (overstrike) StrikeAgain(place, work);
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
