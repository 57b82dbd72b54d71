// Seeds of the DCF and font pack targets, written with the test writers.
#include <string>
#include <vector>

#include "harness/harness.h"
#include "seeds/seed_folder.h"
#include "support/cg_fixtures.h"
#include "support/dcf_writer.h"
#include "support/font_pack_writer.h"

namespace omrfuzz {

// One DCF writer and one font pack writer are changed step by step between seeds, so a seed holds
// whatever earlier steps left: "whole_bmp" still has the base name "bg01". Moving a step changes
// every later seed of that writer.
bool WriteCGTextSeeds(const std::filesystem::path& root) {
  SeedFolder dcf(root, "dcf"), pack(root, "font_pack");
  omrtest::DcfWriter d;
  d.baseName = "bg01";
  d.picture = omrtest::Qnt(32, 16, omrtest::SolidRgba(32, 16, 9, 8, 7, 6));
  d.SetBlocks(32, 16, 0);
  d.flags[1] = 1;
  dcf.Add("whole", DcfWholeInput(d.Build()));
  d.picture = omrtest::Bmp32(16, 16, omrtest::SolidRgba(16, 16, 1, 2, 3));
  d.SetBlocks(16, 16, 1);
  dcf.Add("whole_bmp", DcfWholeInput(d.Build()));
  const std::vector<uint8_t> flags = {2, 0, 0, 0, 1, 0};  // count 2, then the flags
  dcf.Add("parts",
          DcfPartsInput("ev", flags, omrtest::Qnt(32, 16, omrtest::SolidRgba(32, 16, 1, 1, 1))));
  dcf.Add("parts_pixel_base", DcfPartsInput("\x05", flags, omrtest::Bmp32(32, 16, {})));

  omrtest::FontPackWriter p;
  // Both sizes go into fonts[1], so fonts[0] is empty in "two_sizes".
  p.fonts.resize(2);
  for (int32_t height : {8, 16}) {
    omrtest::FontPackSize size;
    size.height = height;
    // Widths are 4, 7, 10 and 13, and i also shifts the diagonal pattern, so no two glyphs of a
    // size are alike.
    for (int i = 0; i < 4; ++i)
      size.glyphs.push_back(omrtest::MakeGlyph(uint16_t(4 + 3 * i), height,
                                               [i](int x, int y) { return (x + y + i) % 3 == 0; }));
    p.fonts[1].push_back(size);
  }
  pack.Add("two_sizes", p.Build());
  omrtest::FontPackSize wide;
  wide.height = 4;
  // Of the 170 glyphs only number 160 gets a picture; the others stay default.
  wide.glyphs.resize(170);
  wide.glyphs[160] = omrtest::MakeGlyph(40, 4, [](int x, int) { return x % 2 == 0; });
  p.fonts[0].push_back(wide);
  pack.Add("double_byte_row", p.Build());
  return !dcf.Failed() && !pack.Failed();
}

}  // namespace omrfuzz
