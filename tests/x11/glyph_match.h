// Text seen on screen checked character by character against the same glyph drawn alone: each
// character's ink must appear whole, in order, in the picture a window presented. A cut glyph
// or a blank label finds no place whose ink matches.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/win32only/font.h"

namespace omrtest {

// Empty when the system face names ("黑体") resolve to the face scripts/install-deps.sh installs;
// else why a test of text in the default face cannot run here.
inline std::string MissingDefaultFace() {
  win32only::CFont face;
  face.SetFaceName(platform::Sys("黑体"));
  if (face.Create() && face.Family() == "WenQuanYi Zen Hei Mono") return {};
  return "needs fonts-wqy-zenhei (scripts/install-deps.sh): \"黑体\" resolves to \"" +
         face.Family() + "\"";
}

// Whether a pixel (red, green, blue) is the ink of black text smoothed onto a light background:
// more than half covered.
inline bool Dark(const uint8_t* rgb) { return rgb[0] < 120 && rgb[1] < 120 && rgb[2] < 120; }

// Coverage 0..255 on a grid, row by row.
struct InkGrid {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> cover;
  uint8_t At(int32_t x, int32_t y) const { return cover[size_t(y) * size_t(width) + size_t(x)]; }
  int32_t Inked() const {
    int32_t n = 0;
    for (uint8_t c : cover) n += c != 0;
    return n;
  }
};

// The ink of an RGBA picture (4 bytes a pixel, rows top to bottom) read through `ink`.
inline InkGrid InkOf(const std::vector<uint8_t>& rgba, int32_t width, int32_t height,
                     const std::function<uint8_t(const uint8_t* rgb)>& ink) {
  InkGrid grid{width, height, std::vector<uint8_t>(size_t(width) * size_t(height))};
  for (size_t i = 0; i < grid.cover.size(); ++i) grid.cover[i] = ink(rgba.data() + 4 * i);
  return grid;
}

// The first place, rows top to bottom from (left, top) within the band's height and columns from
// `left` on, where every pixel of the glyph's box on screen has the glyph's coverage within
// `tolerance`; false when there is none.
inline bool FindGlyph(const InkGrid& screen, const InkGrid& glyph, int32_t left, int32_t top,
                      int32_t bandHeight, int tolerance, int32_t* foundX, int32_t* foundY) {
  for (int32_t x = left; x + glyph.width <= screen.width; ++x) {
    for (int32_t y = top; y < top + bandHeight && y + glyph.height <= screen.height; ++y) {
      bool same = true;
      for (int32_t gy = 0; gy < glyph.height && same; ++gy)
        for (int32_t gx = 0; gx < glyph.width && same; ++gx)
          same = std::abs(int(screen.At(x + gx, y + gy)) - int(glyph.At(gx, gy))) <= tolerance;
      if (same) {
        *foundX = x;
        *foundY = y;
        return true;
      }
    }
  }
  return false;
}

// Each glyph (one per character; blank ones are skipped) is found after the one before it, left
// to right, within the band; the places found are returned.
inline std::vector<int32_t> ExpectGlyphsInOrder(const InkGrid& screen,
                                                const std::vector<InkGrid>& glyphs,
                                                const std::vector<std::string>& names, int32_t left,
                                                int32_t top, int32_t bandHeight, int tolerance) {
  std::vector<int32_t> places;
  int32_t x = left;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    if (glyphs[i].Inked() == 0) continue;
    int32_t foundX = 0, foundY = 0;
    if (!FindGlyph(screen, glyphs[i], x, top, bandHeight, tolerance, &foundX, &foundY)) {
      ADD_FAILURE() << "\"" << names[i] << "\" is not on screen whole after x = " << x;
      continue;
    }
    places.push_back(foundX);
    x = foundX + 1;
  }
  return places;
}

}  // namespace omrtest
