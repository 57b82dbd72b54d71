// Seeds of the movie targets: IVEX files (with and without thumbnail and sound, jumps to
// predicted pictures, a few damaged ones) and raw picture chunks that use every kind of code.
#include <vector>

#include "harness/harness.h"
#include "movie/picture_codes.h"
#include "seeds/seed_folder.h"
#include "support/ivex_writer.h"
#include "support/movie_bit_writer.h"
#include "support/sound_writer.h"

namespace omrfuzz {

namespace {

using omrtest::IvexSpec;
using omrtest::MovieBitWriter;

// An intra picture of one macroblock with AC coefficients, an escape of each form and a scale.
std::vector<uint8_t> DetailedIntra(uint32_t time) {
  MovieBitWriter w;
  w.AlignedUInt32(time).IntraScale(7);
  // Six blocks make up the macroblock, four luma and then two chroma, and each starts with its DC
  // value and is closed by EndOfBlock before the next begins.
  w.LumaDc(-30).Coefficient(0, 3).Coefficient(1, -2).Coefficient(5, 1).EndOfBlock();
  w.LumaDc(12).Coefficient(0, 200).Coefficient(2, -200).Coefficient(0, -60).EndOfBlock();
  w.LumaDc(0).Coefficient(31, 1).Coefficient(20, -1).EndOfBlock();
  w.LumaDc(-1).Escape(3, 0, 0).EndOfBlock();
  w.ChromaDc(5).Coefficient(0, 40).EndOfBlock();
  w.ChromaDc(-100).Coefficient(3, 2).EndOfBlock();
  return w.Bytes();
}

// A predicted picture of 2 x 2 macroblocks: motion with residual bits, each macroblock type, a
// pattern and a skip run past the end.
std::vector<uint8_t> MotionPredicted(uint32_t time) {
  namespace codes = movie::codes;
  MovieBitWriter w;
  w.AlignedUInt32(time).Bits(0x20, 8);  // half pixels, r = 2
  w.MacroBlockType(codes::kMotion | codes::kPattern | codes::kQuantiser)
      .Motion(3, true, 2, 2)
      .Motion(16, false, 3, 2)
      .Pattern(37)
      .Scale(4)
      .SkipRun(0);
  // Pattern 37 is 100101 in binary, and with block 0 at the top bit it names blocks 0, 3 and 5.
  // Only the number of rounds matters here: three coded blocks must follow the pattern.
  for (int b : {0, 3, 5}) {
    (void)b;
    // No DC value opens these blocks, so the first coefficient is marked as such by the last
    // argument.
    w.Coefficient(0, 5, true).Coefficient(4, -1).EndOfBlock();
  }
  w.MacroBlockType(codes::kIntra | codes::kQuantiser).Scale(2).SkipRun(0);
  // An intra macroblock carries no pattern, so all six blocks are written, here with DC values
  // alone.
  for (int b = 0; b < 4; ++b) w.LumaDc(b).EndOfBlock();
  w.ChromaDc(1).EndOfBlock().ChromaDc(-1).EndOfBlock();
  // Without kPattern no blocks follow the motion. This is the third of four macroblocks, so a run
  // of 40 reaches far beyond the one left.
  w.MacroBlockType(codes::kMotion | codes::kQuantiser).Motion(1).Motion(0).Scale(9).SkipRun(40);
  return w.Bytes();
}

}  // namespace

bool WriteMovieSeeds(const std::filesystem::path& root) {
  SeedFolder ivex(root, "ivex"), pictures(root, "movie_picture");
  // Builds a fresh spec on each call, so a change made for one seed never reaches the next.
  auto movie = [] {
    IvexSpec spec;
    spec.Size(32, 32);
    spec.duration = 400;
    spec.Intra(omrtest::FlatIntraPicture(0, 32, 32, 40, 100, 110))
        .Predicted(omrtest::DeltaPredictedPicture(100, 32, 32, 10))
        .Predicted(MotionPredicted(150))
        .Intra(DetailedIntra(200))
        .Predicted(omrtest::CopyPredictedPicture(300, 32, 32));
    return spec;
  };
  ivex.Add("plain", omrtest::MakeIvex(movie()));
  IvexSpec thumbnail = movie();
  thumbnail.thumbnail = std::vector<uint8_t>(40, 7);
  ivex.Add("thumbnail", omrtest::MakeIvex(thumbnail));
  IvexSpec sound = movie();
  sound.sound = omrtest::MakeWav(omrtest::WavSpec()
                                     .Format(1, 8000, 16)
                                     .Pcm(omrtest::PcmBytes(omrtest::SinePcm(1, 8000, 40, 300.0))));
  ivex.Add("sound", omrtest::MakeIvex(sound));
  IvexSpec jump = movie();
  // Both entries at 120 concern a jump between pictures: the first leads to picture 1, a predicted
  // one of time 100, the second holds the bare offset 5. The entry at 250 leads to picture 3, the
  // intra one of time 200.
  jump.seekMap = {{{0, omrtest::IvexPictureOffset(jump, 0)},
                   {120, omrtest::IvexPictureOffset(jump, 1)},
                   {120, 5},
                   {250, omrtest::IvexPictureOffset(jump, 3)}}};
  ivex.Add("seek-to-predicted", omrtest::MakeIvex(jump));
  IvexSpec odd = movie();
  // Only the stated size changes; the pictures stay coded as for 32 x 32. In macroblocks of 16, 21
  // x 9 rounds up to 2 x 1.
  odd.Size(21, 9);
  ivex.Add("odd-size", omrtest::MakeIvex(odd));
  IvexSpec damaged = movie();
  damaged.version = 2;
  ivex.Add("version-2", omrtest::MakeIvex(damaged));
  // Starting again from movie() keeps each damaged file to a single fault.
  damaged = movie();
  damaged.soundSizeField = 1u << 30;
  ivex.Add("sound-size", omrtest::MakeIvex(damaged));
  damaged = movie();
  damaged.pictures[2].tag = "XPIC";
  ivex.Add("bad-tag", omrtest::MakeIvex(damaged));
  damaged = movie();
  damaged.cutAtEnd = 5;
  ivex.Add("cut", omrtest::MakeIvex(damaged));

  // The two numbers before the picture are its size in macroblocks: 32 x 16 pixels give 2 and 1.
  pictures.Add("flat-intra",
               MoviePictureInput(false, 0, 2, 1, omrtest::FlatIntraPicture(0, 32, 16, 90, 80, 70)));
  pictures.Add("detailed-intra", MoviePictureInput(false, 0, 1, 1, DetailedIntra(5)));
  pictures.Add("delta",
               MoviePictureInput(true, 0, 3, 2, omrtest::DeltaPredictedPicture(9, 48, 32, 7)));
  pictures.Add("copy", MoviePictureInput(true, 0, 4, 4, omrtest::CopyPredictedPicture(9, 64, 64)));
  pictures.Add("motion", MoviePictureInput(true, 0, 2, 2, MotionPredicted(1)));
  // The same picture as in "motion"; only the second argument differs, 3 instead of 0.
  pictures.Add("motion-matrices", MoviePictureInput(true, 3, 2, 2, MotionPredicted(1)));
  return !ivex.Failed() && !pictures.Failed();
}

}  // namespace omrfuzz
