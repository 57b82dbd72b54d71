// Seeds of the parts_construction target: records of every step kind on each canvas kind, a
// control-like look, text with bars, and damaged records (a count above what follows, a step cut
// short, an unknown command).
#include <string>
#include <vector>

#include "seeds/seed_folder.h"
#include "support/parts/construction_writer.h"

namespace omrfuzz {

using omrtest::ConstructionImageWriter;

// Chains construction steps on one writer per theme, builds each chain into an image and adds it
// to the seed folder under its own name. The damaged seeds come last and lean on earlier work: one
// writer gives both unknown-command and count-too-large, and cut-short is a trimmed second build
// of fills. No Add is checked by itself; the folder is asked once, at the end, whether something
// failed.
bool WritePartsConstructionSeeds(const std::filesystem::path& root) {
  SeedFolder seeds(root, "parts_construction");
  seeds.Add("empty", ConstructionImageWriter().Build());

  ConstructionImageWriter fills;
  fills.Create(32, 16).Fill(0, 0, 8, 8, 255, 0, 0).FillRGBA(4, 4, 4, 8, 8, 0, 255, 0, 128);
  fills.AlphaFill(-4, 2, 12, 3, 300).FillRGBA(6, 30, 10, 8, 8, 1, 2, 3, 4);
  fills.Gradient(0, 0, 32, 16, 0, 255).Fill(1, 1, 30, 14, 9, 9, 9, 10);
  fills.m_area = {2, 2, 20, 10};
  seeds.Add("fills", fills.Build());

  ConstructionImageWriter pixelOnly;
  pixelOnly.Create(16, 16, true).AlphaFill(0, 0, 4, 4, 7).FillRGBA(6, 0, 0, 4, 4, 1, 2, 3, 4);
  pixelOnly.Line(-5, 3, 20, 12, 200).Filter(15, 0, 0, 0, 0, true);
  seeds.Add("pixel-only", pixelOnly.Build());

  ConstructionImageWriter pieces;
  pieces.CreateCG("cg").CGPiece(11, "cg", {0, 0, 2, 2}, {1, 1, 4, 4}, 1);
  pieces.CGPiece(13, "cg", {1, 1, 3, 2}, {0, 0, 5, 5}, 2)
      .CGPiece(20, "v3", {0, 0, 2, 2}, {2, 0, 3, 3}, 0);
  pieces.CGPiece(21, "gone", {0, 0, 1, 1}, {0, 0, 1, 1}, 1)
      .CGPiece(22, "v4", {0, 0, 2, 2}, {0, 0, 6, 4}, 1);
  seeds.Add("cg-pieces", pieces.Build());

  ConstructionImageWriter filters;
  filters.Create(12, 12).Filter(16, 2, 2, 4, 4, false).Filter(17, 0, 0, 0, 0, true);
  filters.Filter(15, -3, -3, 6, 6, false).Line(0, 0, 11, 11, 128).Line(20, 20, 30, 30, 0);
  seeds.Add("filters-lines", filters.Build());

  ConstructionImageWriter text;
  text.Create(96, 48).Text(7, 2, 2, "AB\nC", 16, 2, 4).Text(8, 0, 30, "\x81\x5C\x81\x5C-x", 12, 1);
  seeds.Add("text", text.Build());

  ConstructionImageWriter damaged;
  damaged.Create(8, 8).Command(40).Fill(0, 0, 4, 4, 1, 2, 3);
  seeds.Add("unknown-command", damaged.Build());
  // Raised only after unknown-command is built, so that seed keeps its own count; the second build
  // has the same steps but claims 1000.
  damaged.m_count = 1000;
  seeds.Add("count-too-large", damaged.Build());
  std::vector<uint8_t> cut = fills.Build();
  // The image must be longer than 30 bytes: size() is unsigned, so a shorter one would wrap to a
  // huge size.
  cut.resize(cut.size() - 30);
  seeds.Add("cut-short", cut);
  return !seeds.Failed();
}

}  // namespace omrfuzz
