// CExternalFontPack: header and index reading (every count checked against the index bytes that
// remain), glyph lookup and inflation.
#include "sprite/external_font_pack.h"

#include <cstring>
#include <new>

#include "platform/compression.h"
#include "platform/file_image.h"

namespace CExternalFont {

// Numbers characters densely, without the gaps of the code ranges. 0x20 to 0x7E give 0 to 94, 0xA1
// to 0xDF give 95 to 157, and two-byte codes follow from 158 in rows of 188. For 0x889F the row is
// 7 and the cell 94, so the index is 158 + 7 * 188 + 94 = 1568.
int32_t GlyphIndex(uint32_t code) {
  if (code <= 0xFF) {
    if (code >= 0x20 && code <= 0x7E) return int32_t(code - 0x20);
    if (code >= 0xA1 && code <= 0xDF) return int32_t(code - 0x42);
    return -1;
  }
  if (code > 0xFFFF) return -1;
  const uint32_t lead = code >> 8;
  const uint32_t trail = code & 0xFF;
  int32_t row = 0;
  // The second lead range continues the first: 0x9F is row 30 and 0xE0 row 31.
  if (lead >= 0x81 && lead <= 0x9F)
    row = int32_t(lead - 0x81);
  else if (lead >= 0xE0 && lead <= 0xEF)
    row = int32_t(31 + lead - 0xE0);
  else
    return -1;
  int32_t cell = 0;
  // Trail 0x7F has no cell, so 0x7E is cell 62 and 0x80 is cell 63.
  if (trail >= 0x40 && trail <= 0x7E)
    cell = int32_t(trail - 0x40);
  else if (trail >= 0x80 && trail <= 0xFC)
    cell = int32_t(trail - 0x41);
  else
    return -1;
  return 158 + row * 188 + cell;
}

}  // namespace CExternalFont

namespace {

using fileimage::CFileImageAnalyser;

constexpr uint32_t kTopBit = 0x80000000u;
constexpr uint64_t kGlyphRecord = 10;
constexpr uint64_t kSizeRecord = 12;
// zlib cannot expand data by more than about 1032 to 1.
constexpr uint64_t kMaxInflateRatio = 1032;

// The bytes remaining are measured after the count itself is read, and the product is taken in 64
// bits so it cannot wrap. With 25 bytes left and records of 10, a count of 2 passes and 3 fails.
// This bounds the resize that follows each call in ReadIndex.
bool ReadCount(CFileImageAnalyser& in, uint64_t recordSize, uint32_t& count) {
  return in.ReadUInt(count) && (count & kTopBit) == 0 &&
         uint64_t(count) * recordSize <= in.GetRemaining();
}

}  // namespace

CExternalFontPack::CExternalFontPack() = default;
CExternalFontPack::~CExternalFontPack() { Close(); }

// Invalidates glyph pointers obtained from Find; the decompressor stays for the next Open.
void CExternalFontPack::Close() {
  m_file.Close();
  m_fonts.clear();
}

bool CExternalFontPack::Open(const std::string& path) {
  Close();
  if (!m_zlib) m_zlib = RefPtr<IDecompressor>::Adopt(CreateZlibDecompressor());
  if (!m_zlib || !m_file.OpenRead(path)) return false;
  uint8_t header[16];
  std::vector<uint8_t> index;
  // Four bytes are compared, so the literal's terminating zero must match too.
  bool ok = m_file.Read(header, 16) && std::memcmp(header, "FNA", 4) == 0;
  uint32_t zero = 0, indexSize = 0;
  if (ok) {
    CFileImageAnalyser in(header + 4, 12);
    // Above 3 leaves room for the font count that ReadIndex takes first.
    ok = in.ReadUInt(zero) && zero == 0 && in.Skip(4) && in.ReadUInt(indexSize) && indexSize > 3 &&
         uint64_t(indexSize) <= uint64_t(m_file.GetSize()) - 16;
  }
  if (ok) {
    try {
      index.resize(indexSize);
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  }
  ok = ok && m_file.Read(index.data(), int64_t(index.size())) && ReadIndex(index);
  // ReadIndex may have filled part of the font table before failing; closing drops it along with
  // the file.
  if (!ok) Close();
  return ok;
}

bool CExternalFontPack::ReadIndex(const std::vector<uint8_t>& index) {
  CFileImageAnalyser in(index.data(), index.size());
  uint32_t fonts = 0;
  // A font takes at least the 4 bytes of its size count, hence the record size here.
  if (!ReadCount(in, 4, fonts)) return false;
  m_fonts.resize(fonts);
  for (Font& font : m_fonts) {
    uint32_t sizes = 0;
    if (!ReadCount(in, kSizeRecord, sizes)) return false;
    font.resize(sizes);
    for (Size& size : font) {
      uint32_t glyphs = 0;
      if (!in.ReadInt(size.height) || !in.Skip(4) || !ReadCount(in, kGlyphRecord, glyphs))
        return false;
      size.glyphs.resize(glyphs);
      for (Glyph& glyph : size.glyphs) {
        int16_t width = 0;
        int32_t offset = 0;
        if (!in.ReadShort(width) || !in.ReadInt(offset) || !in.ReadInt(glyph.stored)) return false;
        // Both fields are read as signed and turned back to unsigned: width bytes FF FF arrive as
        // -1 and become 65535.
        glyph.width = uint16_t(width);
        glyph.offset = uint32_t(offset);
      }
    }
  }
  return true;
}

// The first size entry of the wanted height decides: if its table is too short for the code, a
// later entry of equal height is not tried. *height is written only on success.
const CExternalFontPack::Glyph* CExternalFontPack::Find(int32_t font, int32_t size, uint32_t code,
                                                        int32_t* height) const {
  if (!m_file.IsOpen() || font < 0 || size_t(font) >= m_fonts.size()) return nullptr;
  const int32_t index = CExternalFont::GlyphIndex(code);
  if (index < 0) return nullptr;
  for (const Size& entry : m_fonts[size_t(font)]) {
    if (entry.height != size) continue;
    if (size_t(index) >= entry.glyphs.size()) return nullptr;
    *height = entry.height;
    return &entry.glyphs[size_t(index)];
  }
  return nullptr;
}

std::vector<std::pair<int32_t, size_t>> CExternalFontPack::GetSizes(int32_t font) const {
  std::vector<std::pair<int32_t, size_t>> sizes;
  if (font < 0 || size_t(font) >= m_fonts.size()) return sizes;
  for (const Size& size : m_fonts[size_t(font)])
    sizes.emplace_back(size.height, size.glyphs.size());
  return sizes;
}

// Answers from the index alone, without reading or inflating glyph data.
bool CExternalFontPack::GetGlyphWidth(int32_t font, int32_t size, uint32_t code, int32_t* width) {
  int32_t height = 0;
  const Glyph* glyph = Find(font, size, code, &height);
  if (!glyph) return false;
  if (width) *width = glyph->width;
  return true;
}

bool CExternalFontPack::GetGlyph(int32_t font, int32_t size, uint32_t code, int32_t* width,
                                 std::vector<uint8_t>* bits) {
  int32_t height = 0;
  const Glyph* glyph = Find(font, size, code, &height);
  // Height is tested before it is cast to unsigned below, where a negative one would become huge.
  if (!glyph || !bits || height < 1) return false;
  const uint64_t fileSize = uint64_t(m_file.GetSize());
  const uint64_t offset = glyph->offset;
  if (offset >= fileSize || glyph->stored < 1 || offset + uint64_t(glyph->stored) > fileSize)
    return false;
  const int64_t rowBytes = RowBytes(glyph->width);
  const uint64_t expected = uint64_t(rowBytes) * uint64_t(height);
  // A glyph of width 0 ends here, though GetGlyphWidth still answers for it. The ratio limits the
  // allocation: 10 stored bytes allow at most 10320 bytes of rows.
  if (expected == 0 || expected > kMaxInflateRatio * uint64_t(glyph->stored)) return false;
  std::vector<uint8_t> packed, rows;
  try {
    packed.resize(size_t(glyph->stored));
    rows.resize(size_t(expected));
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!m_file.Seek(int64_t(offset)) || !m_file.Read(packed.data(), int64_t(packed.size())))
    return false;
  // The data must fill the rows exactly: it fits in them, and not in one byte less.
  if (m_zlib->Decompress(rows.data(), rows.size() - 1, packed.data(), packed.size()) ||
      !m_zlib->Decompress(rows.data(), rows.size(), packed.data(), packed.size()))
    return false;
  // Stored bottom row first: turn the rows over.
  bits->resize(rows.size());
  for (int32_t y = 0; y < height; ++y)
    std::memcpy(bits->data() + int64_t(y) * rowBytes,
                rows.data() + int64_t(height - 1 - y) * rowBytes, size_t(rowBytes));
  // Both outputs are written only after every check has passed, so a failed call leaves the
  // caller's values alone.
  if (width) *width = glyph->width;
  return true;
}
