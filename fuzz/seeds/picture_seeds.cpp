// Seeds of the picture and SLK targets: small valid files of each format, written with the
// test writers.
#include <png.h>

#include <string>
#include <tuple>
#include <vector>

#include "seeds/seed_folder.h"
#include "support/picture_writers.h"
#include "support/qnt_writer.h"
#include "support/slk_writer.h"

namespace omrfuzz {

namespace {

// Makes w * h * 4 bytes from the index alone, so each run yields the same seeds. Byte 7 is 7 * 37
// + 7 / 5 = 260, which the cast cuts to 4.
std::vector<uint8_t> Pattern(int w, int h) {
  std::vector<uint8_t> rgba;
  for (int i = 0; i < w * h * 4; ++i) rgba.push_back(uint8_t(i * 37 + i / 5));
  return rgba;
}

}  // namespace

bool WritePictureSeeds(const std::filesystem::path& root) {
  SeedFolder qnt(root, "qnt"), bmp(root, "bmp"), png(root, "png"), tga(root, "tga"),
      slk(root, "slk");
  int n = 0;
  for (auto [w, h, colour, alpha] : {std::tuple{3, 3, true, false}, std::tuple{5, 4, true, true},
                                     std::tuple{2, 7, false, true}}) {
    omrtest::QntWriter q;
    // n moves on only in the Add below, so the three cases get versions 0, 1 and 2, matching their
    // seed names.
    q.version = n % 3;
    q.SetPixels(w, h, Pattern(w, h), colour, alpha);
    qnt.Add("seed" + std::to_string(n++), q.Build());
  }
  for (uint16_t bits : {8, 24, 32}) {
    omrtest::BmpWriter b;
    b.width = 5;
    b.height = 3;
    b.bitCount = bits;
    b.pixels = Pattern(5, 3);
    bmp.Add("seed" + std::to_string(bits), b.Build());
  }
  struct PngCase {
    int type, depth, channels;
  };
  for (PngCase c :
       {PngCase{PNG_COLOR_TYPE_GRAY, 8, 1}, PngCase{PNG_COLOR_TYPE_RGB, 16, 6},
        PngCase{PNG_COLOR_TYPE_RGB_ALPHA, 8, 4}, PngCase{PNG_COLOR_TYPE_PALETTE, 8, 1}}) {
    std::vector<uint8_t> samples = Pattern(6, 4);
    // Here channels counts bytes per pixel: 16-bit RGB needs 6. The pattern holds 96 bytes, so
    // resize cuts it to 24 for one byte per pixel and pads it with zeros to 144 for six.
    samples.resize(size_t(6 * 4 * c.channels));
    png.Add("seed" + std::to_string(c.type) + "_" + std::to_string(c.depth),
            omrtest::BuildPng(6, 4, c.type, c.depth, samples));
  }
  for (uint8_t type : {2, 10}) {
    omrtest::TgaWriter t;  // the harness appends the footer itself
    t.imageType = type;
    t.width = 4;
    t.height = 3;
    t.depth = 32;
    t.footer = false;
    // Type 2 takes 12 plain pixels. Type 10 takes a run of 6 and then a raw packet of 3 * 2 = 6,
    // which together fill the same 4 x 3 picture.
    t.data = type == 2 ? Pattern(4, 3) : omrtest::TgaRunPacket(6, {1, 2, 3, 4});
    if (type == 10) {
      const auto raw = omrtest::TgaRawPacket(Pattern(3, 2), 4);
      t.data.insert(t.data.end(), raw.begin(), raw.end());
    }
    tga.Add("seed" + std::to_string(type), t.Build());
  }
  omrtest::SlkWriter s;
  s.Add(0, Pattern(8, 2), false);
  s.Add(1, Pattern(40, 3), true);
  s.Add(1, Pattern(2, 2), false);
  slk.Add("seed0", s.Build());
  // Checked only at the end, so a failed write in one folder does not keep the other seeds from
  // being written.
  for (const SeedFolder* f : {&qnt, &bmp, &png, &tga, &slk})
    if (f->Failed()) return false;
  return true;
}

}  // namespace omrfuzz
