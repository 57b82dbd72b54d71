// The log tabs' glyph masks.
#include "tools/logviewer/char_surface_manager.h"

#include <algorithm>
#include <cstring>

#include "platform/codepage.h"
#include "tools/kit/gdi_canvas.h"

namespace dplogviewer {

// A side under 1 leaves the surface without a buffer. Rows are padded to a multiple of 8 bytes, so
// width 13 gets a pitch of 16, and the 24 spare bytes leave room for m_offset, at most 7, which
// starts the first row on an 8-byte boundary.
CSurface::CSurface(int32_t width, int32_t height) {
  if (width < 1 || height < 1) return;
  m_width = width;
  m_height = height;
  m_alphaPitch = (width + 7) & ~7;
  m_buffer.assign(size_t(height) * size_t(m_alphaPitch) + 24, 0);
  const auto address = reinterpret_cast<uintptr_t>(m_buffer.data());
  m_offset = size_t((8 - address % 8) % 8);
}

// Gives up the pixels once the count reaches 0, but not the object itself; GetAlphaAddress then
// answers null.
int CSurface::Release() {
  const int n = --m_refCount;
  if (n <= 0) {
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    m_width = m_height = m_alphaPitch = 0;
  }
  return n;
}

uint8_t* CSurface::GetAlphaAddress(int32_t x, int32_t y) {
  if (m_buffer.empty()) return nullptr;
  return m_buffer.data() + m_offset + int64_t(y) * m_alphaPitch + x;
}

// Orders by bytes, then length, then size, so "A" sorts before "AB" and one character at two sizes
// gets two entries.
bool CCharSurfaceManager::Key::operator<(const Key& o) const {
  const int order =
      std::memcmp(bytes.data(), o.bytes.data(), std::min(bytes.size(), o.bytes.size()));
  if (order != 0) return order < 0;
  if (bytes.size() != o.bytes.size()) return bytes.size() < o.bytes.size();
  return size < o.size;
}

CCharSurfaceManager::CCharSurfaceManager() {
  m_font.SetFaceName(platform::Sys("黑体"));
  m_font.SetWeight(400);
}

// Draws a glyph once and answers later requests from m_masks. The map owns the surface, so the
// pointer survives further insertions but not Clear.
CSurface* CCharSurfaceManager::GetCharSurface(const std::string& character, int32_t size) {
  Key key{character, size};
  auto it = m_masks.find(key);
  if (it != m_masks.end()) return it->second.get();
  if (size < 1 || character.empty()) return nullptr;
  if (m_work.GetWidth() < size && !m_work.Create(size, size, 24)) return nullptr;
  if (!m_fontMade) {
    m_font.SetHeight(size);
    if (!m_font.Create()) return nullptr;
    m_fontMade = true;
  }
  dpanalysis::CGdiCanvas canvas(&m_work);
  // The work bitmap is reused between glyphs, so the previous one must be wiped first.
  canvas.FillRect(0, 0, size, size, dpanalysis::RGB(0, 0, 0));
  canvas.SelectFont(&m_font);
  canvas.SetBkMode(dpanalysis::OPAQUE);
  canvas.SetBkColor(dpanalysis::RGB(0, 0, 0));
  // White on black makes every colour channel equal to the glyph's coverage, so copying one byte
  // per pixel is enough for the mask.
  canvas.SetTextColor(dpanalysis::RGB(255, 255, 255));
  canvas.TextOut(0, 0, character.data(), character.size());
  auto mask = std::make_unique<CSurface>(size, size);
  if (!mask->HasAlpha() || !mask->GetAlphaAddress(0, 0)) return nullptr;
  for (int32_t y = 0; y < size; ++y)
    for (int32_t x = 0; x < size; ++x)
      *mask->GetAlphaAddress(x, y) = m_work.GetPixelAddress(x, y)[0];  // blue
  return m_masks.emplace(std::move(key), std::move(mask)).first->second.get();
}

// Invalidates every pointer GetCharSurface has returned. Resetting m_fontMade makes the next
// request set the height and create the font again.
void CCharSurfaceManager::Clear() {
  m_masks.clear();
  m_font = win32only::CFont();
  m_font.SetFaceName(platform::Sys("黑体"));
  m_font.SetWeight(400);
  m_fontMade = false;
  m_work.Destroy();
}

}  // namespace dplogviewer
