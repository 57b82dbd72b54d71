// Parsing the IVEX header block and looking up its seek map.
#include "movie/ivex_header.h"

#include <cstring>

#include "platform/file_image.h"

namespace movie {

bool CIvexHeader::Parse(const uint8_t* block, size_t size) {
  fileimage::CFileImageAnalyser in(block, size);
  int32_t version = 0;
  int16_t width = 0, height = 0;
  uint32_t duration = 0, count = 0;
  if (!in.ReadInt(version) || !in.ReadShort(width) || !in.ReadShort(height) ||
      !in.ReadBytes(m_intraMatrix, 64) || !in.ReadBytes(m_nonIntraMatrix, 64) ||
      !in.ReadUInt(duration) || !in.ReadUInt(count))
    return false;
  // The seek map must lie inside the block.
  if (count > in.GetRemaining() / kSeekEntrySize) return false;
  m_version = version;
  m_width = uint16_t(width);
  m_height = uint16_t(height);
  m_duration = duration;
  m_seekMap.clear();
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t time = 0, offset = 0;
    in.ReadUInt(time);
    in.ReadUInt(offset);
    m_seekMap.emplace(time, offset);  // keeps an entry already there
  }
  return true;
}

uint32_t CIvexHeader::Lookup(int64_t timeMs) const {
  if (timeMs < 0) timeMs = 0;
  if (timeMs > int64_t(UINT32_MAX)) return 0;
  const auto it = m_seekMap.lower_bound(uint32_t(timeMs));
  return it == m_seekMap.end() ? 0 : it->second;
}

}  // namespace movie
