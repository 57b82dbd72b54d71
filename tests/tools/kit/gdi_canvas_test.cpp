// The back-buffer drawing context: fills and lines land on exactly the pixels GDI would touch,
// copies clip to both surfaces, and stretching picks the nearest source pixel.
#include "tools/kit/gdi_canvas.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/win32only/dib_surface.h"
#include "platform/win32only/font.h"
#include "support/bdf_font_writer.h"
#include "support/font_override.h"

namespace {

using dpanalysis::CGdiCanvas;
using dpanalysis::RGB;

// One character a pixel: '.' white, 'r' red, 'g' green, 'b' blue.
std::string Picture(const CGdiCanvas& canvas, int width, int height) {
  std::string out;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const dpanalysis::COLORREF c = canvas.GetPixel(x, y);
      out += c == RGB(255, 255, 255) ? '.'
             : c == RGB(255, 0, 0)   ? 'r'
             : c == RGB(0, 255, 0)   ? 'g'
             : c == RGB(0, 0, 255)   ? 'b'
                                     : '?';
    }
    out += '\n';
  }
  return out;
}

TEST(ToolKitCanvasTest, FillsAndLinesClipAndLeaveTheEndPoint) {
  for (int bits : {24, 32}) {
    win32only::CDIBSurface surface;
    ASSERT_TRUE(surface.Create(5, 4, bits));
    CGdiCanvas canvas(&surface);
    canvas.FillRect(-2, -2, 9, 9, RGB(255, 255, 255));
    canvas.FillRect(3, 2, 9, 9, RGB(0, 0, 255));
    canvas.MoveTo(0, 0);
    canvas.LineTo(4, 0, RGB(255, 0, 0));  // (4, 0) is drawn by the next line
    canvas.LineTo(4, 9, RGB(0, 255, 0));  // runs off the bottom
    canvas.MoveTo(-3, 1);
    canvas.LineTo(2, 1, RGB(255, 0, 0));
    EXPECT_EQ(Picture(canvas, 5, 4), "rrrrg\nrr..g\n...bg\n...bg\n") << bits;
  }
  CGdiCanvas empty(nullptr);
  empty.FillRect(0, 0, 4, 4, RGB(1, 2, 3));
  EXPECT_EQ(empty.GetPixel(0, 0), 0u);
  EXPECT_EQ(empty.SetTextColor(RGB(0, 0, 255)), RGB(0, 0, 0));
  EXPECT_EQ(empty.SetTextColor(RGB(0, 128, 0)), RGB(0, 0, 255));
  EXPECT_EQ(empty.SetBkColor(RGB(0, 0, 0)), RGB(255, 255, 255));
}

TEST(ToolKitCanvasTest, CopiesClipAndStretchByNearestPixel) {
  win32only::CDIBSurface from, to;
  ASSERT_TRUE(from.Create(2, 2, 24));
  ASSERT_TRUE(to.Create(4, 4, 32));
  CGdiCanvas source(&from), target(&to);
  source.SetPixel(0, 0, RGB(255, 0, 0));
  source.SetPixel(1, 0, RGB(0, 255, 0));
  source.SetPixel(0, 1, RGB(0, 0, 255));
  source.SetPixel(1, 1, RGB(255, 255, 255));
  target.FillRect(0, 0, 4, 4, RGB(255, 255, 255));
  target.StretchBlt(0, 0, 4, 4, source, 0, 0, 2, 2);
  EXPECT_EQ(Picture(target, 4, 4), "rrgg\nrrgg\nbb..\nbb..\n");
  // Halving takes every other pixel; parts outside either surface are skipped.
  target.FillRect(0, 0, 4, 4, RGB(255, 255, 255));
  target.BitBlt(3, -1, 4, 4, source, 1, -1);
  EXPECT_EQ(Picture(target, 4, 4), "...g\n....\n....\n....\n");
  target.StretchBlt(0, 0, 4, 4, source, 0, 0, 2, 2);
  CGdiCanvas(&from).StretchBlt(0, 0, 2, 2, target, 0, 0, 4, 4);
  EXPECT_EQ(Picture(source, 2, 2), "rg\nb.\n");
}

// A bold weight the face lacks strikes each glyph again one pixel right, but never closes the
// one-pixel gaps between a narrow glyph's strokes, which would leave a blob of an "m"; each bold
// character's cell is a pixel wider for it, so that the second stroke stays in its own cell.
TEST(ToolKitCanvasTest, BoldStrikesTwiceButKeepsOnePixelGapsOpen) {
  omrtest::BdfFontWriter face;
  face.pixelSize = 16;
  face.ascent = 14;
  const std::vector<std::string> stems(4, "#.#.#.#");
  face.glyphs = {{'m', 8, 0, 4, stems}, {'l', 8, 3, 4, std::vector<std::string>(4, "#")}};
  omrtest::ScopedFontOverride served(face);
  const struct {
    int weight;
    const char* row;  // the glyph row as drawn, "m" then "l"
    int width;        // what TextOut advances by
  } cases[] = {{400, "#.#.#.#....#....", 16}, {700, "#.#.#.##....##..", 18}};
  for (const auto& c : cases) {
    win32only::CFont font;
    font.SetFaceName("face");
    font.SetHeight(16);
    font.SetWeight(c.weight);
    ASSERT_TRUE(font.Create());
    win32only::CDIBSurface surface;
    ASSERT_TRUE(surface.Create(16, 16, 32));
    surface.Fill(255, 255, 255);
    CGdiCanvas dc(&surface);
    dc.SelectFont(&font);
    dc.SetBkMode(dpanalysis::TRANSPARENT);
    dc.SetTextColor(RGB(255, 0, 0));
    dc.TextOut(0, 0, "ml", 2);
    std::string row;
    for (int x = 0; x < 16; ++x) row += dc.GetPixel(x, 12) == RGB(255, 0, 0) ? '#' : '.';
    EXPECT_EQ(row, c.row) << "weight " << c.weight;
    EXPECT_EQ(dc.TextWidth("ml", 2), c.width) << "weight " << c.weight;
  }
}

}  // namespace
