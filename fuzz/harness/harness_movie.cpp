// The movie harnesses. IVEX: the file is opened as the player opens it, then its picture chunks
// are decoded in file order into two alternating slots (as the player's ring would, never into
// the reference), then again after jumps to the first, middle and last seek-map entries. Raw
// pictures: one chunk decoded as an intra or a predicted picture of a small movie.
#include <algorithm>
#include <cstring>

#include "harness/harness.h"
#include "harness/scratch.h"
#include "movie/decoded_picture.h"
#include "movie/ivex_decoder.h"
#include "movie/picture_decoder.h"
#include "platform/path_resolver.h"

namespace omrfuzz {

namespace {

constexpr char kMovieName[] = "a.ivx";
// Decoding stops after this many macroblocks, one picture of the largest movie (4096 x 4096), so
// that a file of many tiny chunks of a huge movie cannot run into the time limit: a predicted
// macroblock with a half-pixel vector costs some 40 us in the instrumented build.
constexpr int64_t kMacroBlockBudget = 65536;

class Slots {
 public:
  movie::CDecodedPicture& Next(movie::CPictureDecoder& decoder) {
    return decoder.Reference() == &m_slots[0] ? m_slots[1] : m_slots[0];
  }

 private:
  movie::CDecodedPicture m_slots[2];
};

// Reads pictures until a read fails, the file ends or the budget is spent.
void DecodeRun(movie::CIvexDecoder& decoder, Slots& slots, int64_t& budget) {
  const movie::CIvexHeader& header = decoder.Header();
  const int64_t perPicture = std::max<int64_t>(1, decoder.Pictures().MacroBlockCount());
  while ((!decoder.AtEnd() || decoder.HasPendingSeek()) && budget >= perPicture) {
    movie::CDecodedPicture& slot = slots.Next(decoder.Pictures());
    slot.Prepare(header.m_width, header.m_height);
    uint32_t time = 0;
    budget -= perPicture;
    if (!decoder.ReadNextPicture(slot, time)) return;
  }
}

}  // namespace

int RunIvex(const uint8_t* data, size_t size) {
  if (!WriteScratchFile(kMovieName, data, size)) return 0;
  movie::CIvexDecoder decoder;
  if (!decoder.Open(platform::HostToGamePath(ScratchPath(kMovieName)))) return 0;
  Slots slots;
  int64_t budget = kMacroBlockBudget;
  DecodeRun(decoder, slots, budget);
  const auto& map = decoder.Header().m_seekMap;
  if (!map.empty()) {
    for (uint32_t time :
         {map.begin()->first, map.rbegin()->first, uint32_t(decoder.Header().m_duration / 2)}) {
      decoder.SetPendingSeek(decoder.Header().Lookup(time));
      DecodeRun(decoder, slots, budget);
    }
  }
  return 0;
}

std::vector<uint8_t> MoviePictureInput(bool predicted, uint8_t matrixSeed, int widthBlocks,
                                       int heightBlocks, const std::vector<uint8_t>& chunk) {
  std::vector<uint8_t> out;
  out.reserve(chunk.size() + 2);
  out.push_back(uint8_t((matrixSeed << 1) | (predicted ? 1 : 0)));
  out.push_back(uint8_t(((heightBlocks - 1) << 4) | ((widthBlocks - 1) & 15)));
  out.insert(out.end(), chunk.begin(), chunk.end());
  return out;
}

int RunMoviePicture(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const bool predicted = (data[0] & 1) != 0;
  uint8_t intra[64], nonIntra[64];
  // Seed 0 gives the flat matrices of 16 the seeds are written for.
  for (int i = 0; i < 64; ++i) {
    intra[i] = uint8_t(16 + (data[0] >> 1) * i);
    nonIntra[i] = uint8_t(16 + (data[0] >> 1) * (63 - i));
  }
  const int width = ((data[1] & 15) + 1) * 16 - (data[0] >> 7) * 5;  // odd sizes too
  const int height = ((data[1] >> 4) + 1) * 16;
  movie::CPictureDecoder decoder;
  decoder.Reset(width, height, intra, nonIntra);
  movie::CDecodedPicture slots[2];
  for (auto& s : slots) s.Prepare(width, height);
  uint32_t time = 0;
  if (predicted) {
    const uint8_t flat[] = {0, 0, 0, 0};  // every macroblock: DC sizes from zero bits
    decoder.Decode(movie::CPictureDecoder::Kind::kIntra, flat, sizeof flat, slots[0], time);
    decoder.Decode(movie::CPictureDecoder::Kind::kPredicted, data + 2, size - 2, slots[1], time);
  } else {
    decoder.Decode(movie::CPictureDecoder::Kind::kIntra, data + 2, size - 2, slots[0], time);
  }
  return 0;
}

}  // namespace omrfuzz
