// CPictureDecoder: one picture chunk (intra or predicted) into a decoded picture; keeps the last
// decoded picture as the reference that predicted pictures are coded against.
#pragma once

#include <cstddef>
#include <cstdint>

#include "movie/decoded_picture.h"
#include "movie/macro_block_decoder.h"

namespace movie {

// The largest movie width and height the player opens.
inline constexpr int kMaxPictureSize = 4096;

class CPictureDecoder {
 public:
  enum class Kind { kIntra, kPredicted };

  // New movie: sizes (each 0..kMaxPictureSize), matrices (64 bytes each, natural order); the
  // reference is released.
  void Reset(int width, int height, const uint8_t* intraMatrix, const uint8_t* nonIntraMatrix);
  // Clears the reference picture's flag and forgets it.
  void ReleaseReference();
  CDecodedPicture* Reference() const { return m_reference; }

  // Decodes a chunk's data into the picture (prepared for this movie's size, not the reference)
  // and makes it the reference. False for a predicted picture without reference and for a
  // coefficient run past index 63; the picture is then partly written and the reference kept.
  bool Decode(Kind kind, const uint8_t* data, size_t size, CDecodedPicture& picture,
              uint32_t& timeMs);

  int MacroBlockCount() const { return m_count; }

 private:
  bool DecodeIntraPicture(CBitReader& reader, CDecodedPicture& picture);
  bool DecodePredictedPicture(CBitReader& reader, CDecodedPicture& picture);
  void WriteBlocks(int index, CDecodedPicture& picture);
  void AddPrediction(int index, int vx, int vy, CDecodedPicture& picture);
  void CopyFromReference(int index, CDecodedPicture& picture);
  void TakeAsReference(CDecodedPicture& picture);

  int m_width = 0;
  int m_height = 0;
  int m_perRow = 0;
  int m_rows = 0;
  int m_count = 0;
  CDecodedPicture* m_reference = nullptr;
  CMacroBlockDecoder m_macroBlock;
};

}  // namespace movie
