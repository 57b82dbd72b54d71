// The picture layer: intra and predicted pictures, writing macroblocks into the planes, skipped
// macroblocks and half-pixel motion-compensated prediction.
#include "movie/picture_decoder.h"

#include <algorithm>

#include "movie/picture_codes.h"
#include "platform/check.h"

namespace movie {

namespace {

// A plane of 16-bit samples.
struct Plane {
  int16_t* samples;
  int width;
  int height;
};

// Replaces the 8 x 8 samples at (x, y) without clipping: the caller must keep the block inside the
// plane. Values are stored as the 16-bit block holds them.
void WriteBlock(const Plane& plane, int x, int y, const int16_t* block) {
  for (int row = 0; row < 8; ++row)
    std::copy_n(block + row * 8, 8, plane.samples + size_t(y + row) * size_t(plane.width) + x);
}

void CopyArea(const Plane& to, const Plane& from, int x, int y, int size) {
  for (int row = 0; row < size; ++row) {
    // One offset serves both planes, so they must have the same width.
    const size_t at = size_t(y + row) * size_t(to.width) + size_t(x);
    std::copy_n(from.samples + at, size, to.samples + at);
  }
}

/* Adds the prediction of a size x size area at (x, y) from the reference, displaced by the
   integer offset (ox, oy) and averaged with the right and lower neighbours by the half flags.
   The format leaves vectors that point outside the reference undefined: reads are clamped to the
   plane's edges. */
void AddPredicted(const Plane& to, const Plane& from, int x, int y, int size, int ox, int oy,
                  int halfX, int halfY) {
  // Clamping repeats the edge samples: a read at column -3 gives column 0, and the half-pixel
  // neighbour right of the last column is the last column again.
  const int maxX = from.width - 1, maxY = from.height - 1;
  auto at = [&](int sx, int sy) -> int {
    sx = std::clamp(sx, 0, maxX);
    sy = std::clamp(sy, 0, maxY);
    return from.samples[size_t(sy) * size_t(from.width) + size_t(sx)];
  };
  for (int row = 0; row < size; ++row) {
    int16_t* out = to.samples + size_t(y + row) * size_t(to.width) + size_t(x);
    const int sy = y + row + oy;
    for (int col = 0; col < size; ++col) {
      const int sx = x + col + ox;
      int p;
      if (!halfX && !halfY)
        p = at(sx, sy);
      else if (halfX && !halfY)
        p = (at(sx, sy) + at(sx + 1, sy) + 1) / 2;
      else if (!halfX)
        p = (at(sx, sy) + at(sx, sy + 1) + 1) / 2;
      else
        p = (at(sx, sy) + at(sx + 1, sy) + at(sx, sy + 1) + at(sx + 1, sy + 1) + 2) / 4;
      // The prediction is added to what the plane already holds, so the macroblock's residual
      // blocks must have been written first and each area predicted once.
      out[col] = int16_t(out[col] + p);
    }
  }
}

}  // namespace

void CPictureDecoder::Reset(int width, int height, const uint8_t* intraMatrix,
                            const uint8_t* nonIntraMatrix) {
  OMR_CHECK(width >= 0 && width <= kMaxPictureSize && height >= 0 && height <= kMaxPictureSize);
  m_width = width;
  m_height = height;
  // Rounded up to whole macroblocks: a width of 100 gives 115 / 16 = 7 macroblocks, that is 112
  // samples. A size of 0 gives a count of 0 and the decoding loops do not run.
  m_perRow = (width + 15) / 16;
  m_rows = (height + 15) / 16;
  m_count = m_perRow * m_rows;
  m_macroBlock.Blocks().SetMatrices(intraMatrix, nonIntraMatrix);
  // A reference kept from the previous movie could have another size, while prediction uses the
  // new picture's dimensions for both.
  ReleaseReference();
}

void CPictureDecoder::ReleaseReference() {
  if (m_reference) m_reference->SetReference(false);
  m_reference = nullptr;
}

bool CPictureDecoder::Decode(Kind kind, const uint8_t* data, size_t size, CDecodedPicture& picture,
                             uint32_t& timeMs) {
  OMR_CHECK(picture.Width() == m_perRow * 16 && picture.Height() == m_rows * 16);
  // Refused before anything is read, so the picture and timeMs stay untouched.
  if (kind == Kind::kPredicted && !m_reference) return false;
  // Decoding into the reference would overwrite samples that later macroblocks still predict from.
  OMR_CHECK(&picture != m_reference);
  CBitReader reader(data, size);
  // The time stands in front of the picture data, so it is set even when the decoding below fails.
  timeMs = reader.ReadAlignedUInt32();
  const bool ok = kind == Kind::kIntra ? DecodeIntraPicture(reader, picture)
                                       : DecodePredictedPicture(reader, picture);
  if (!ok) return false;
  TakeAsReference(picture);
  return true;
}

void CPictureDecoder::TakeAsReference(CDecodedPicture& picture) {
  // The old reference must lose its flag before the pointer to it is replaced.
  ReleaseReference();
  picture.SetReference(true);
  m_reference = &picture;
}

bool CPictureDecoder::DecodeIntraPicture(CBitReader& reader, CDecodedPicture& picture) {
  m_macroBlock.Reset();
  for (int i = 0; i < m_count; ++i) {
    // Intra pictures carry no macroblock header: a scale stands before the blocks of each
    // macroblock.
    m_macroBlock.ReadIntraScale(reader);
    if (!m_macroBlock.DecodeIntra(reader)) return false;
    WriteBlocks(i, picture);
  }
  return true;
}

bool CPictureDecoder::DecodePredictedPicture(CBitReader& reader, CDecodedPicture& picture) {
  const int flags = int(reader.Read(8));
  const bool fullPixel = (flags & codes::kFullPixelBit) != 0;
  // For flags 0xB0 the full-pixel bit is set and the residual size is (0xB0 >> 4) & 7 = 3.
  const int residualBits = (flags >> codes::kResidualShift) & codes::kResidualMask;
  m_macroBlock.Reset();
  // 64 bits wide because escapes can add up to a long skip run; it is narrowed to int only below
  // m_count.
  int64_t i = 0;
  while (i < m_count) {
    CMacroBlockDecoder& mb = m_macroBlock;
    mb.ReadHeader(reader, residualBits);
    const int index = int(i);
    if (mb.Type() & codes::kIntra) {
      if (!mb.DecodeIntra(reader)) return false;
      WriteBlocks(index, picture);
    } else {
      mb.ResetPredictors();
      if (!mb.DecodeNonIntra(reader)) return false;
      // For a non-intra macroblock these are residuals, completed by AddPrediction right after.
      WriteBlocks(index, picture);
      // AddPrediction takes half-pixel units: a full-pixel 3 becomes 6, which splits into offset 3
      // and half flag 0.
      const int scale = fullPixel ? 2 : 1;
      AddPrediction(index, mb.MotionX() * scale, mb.MotionY() * scale, picture);
    }
    const int64_t skip = mb.SkipRun();
    if (skip > 0) {
      // Skipped macroblocks break the prediction chain: the next coded one starts from reset
      // predictors and motion.
      mb.ResetPredictors();
      mb.ResetMotion();
      // A run past the last macroblock is cut off here and then ends the outer loop. At i = 4 a
      // skip of 2 copies 5 and 6, and decoding goes on at 7.
      for (int64_t k = 1; k <= skip && i + k < m_count; ++k) CopyFromReference(int(i + k), picture);
    }
    i += skip + 1;
  }
  return true;
}

void CPictureDecoder::WriteBlocks(int index, CDecodedPicture& picture) {
  // With 7 macroblocks a row, index 9 is column 2 of row 1: x = 32, y = 16.
  const int x = (index % m_perRow) * 16, y = (index / m_perRow) * 16;
  const Plane luma{picture.Y(), picture.Width(), picture.Height()};
  WriteBlock(luma, x, y, m_macroBlock.Block(0));
  WriteBlock(luma, x + 8, y, m_macroBlock.Block(1));
  WriteBlock(luma, x, y + 8, m_macroBlock.Block(2));
  WriteBlock(luma, x + 8, y + 8, m_macroBlock.Block(3));
  const int cw = picture.Width() / 2, ch = picture.Height() / 2;
  WriteBlock({picture.Cb(), cw, ch}, x / 2, y / 2, m_macroBlock.Block(4));
  WriteBlock({picture.Cr(), cw, ch}, x / 2, y / 2, m_macroBlock.Block(5));
}

void CPictureDecoder::AddPrediction(int index, int vx, int vy, CDecodedPicture& picture) {
  CDecodedPicture& ref = *m_reference;
  const int x = (index % m_perRow) * 16, y = (index / m_perRow) * 16;
  const int w = picture.Width(), h = picture.Height();
  // Luma: floor(v / 2) and v mod 2, as four 8 x 8 blocks (the same as one 16 x 16 area).
  const Plane luma{picture.Y(), w, h}, refLuma{ref.Y(), w, h};
  // The arithmetic shift rounds down, so offset and flag agree for negative vectors: -3 gives
  // offset -2 and flag 1, which is -1.5 pixels.
  AddPredicted(luma, refLuma, x, y, 16, vx >> 1, vy >> 1, vx & 1, vy & 1);
  // Chroma: c' = c / 2 truncated towards zero, then floor(c' / 2) and c' mod 2.
  const int cx = vx / 2, cy = vy / 2;
  const Plane cb{picture.Cb(), w / 2, h / 2}, refCb{ref.Cb(), w / 2, h / 2};
  const Plane cr{picture.Cr(), w / 2, h / 2}, refCr{ref.Cr(), w / 2, h / 2};
  AddPredicted(cb, refCb, x / 2, y / 2, 8, cx >> 1, cy >> 1, cx & 1, cy & 1);
  AddPredicted(cr, refCr, x / 2, y / 2, 8, cx >> 1, cy >> 1, cx & 1, cy & 1);
}

void CPictureDecoder::CopyFromReference(int index, CDecodedPicture& picture) {
  CDecodedPicture& ref = *m_reference;
  const int x = (index % m_perRow) * 16, y = (index / m_perRow) * 16;
  const int w = picture.Width(), h = picture.Height();
  CopyArea({picture.Y(), w, h}, {ref.Y(), w, h}, x, y, 16);
  CopyArea({picture.Cb(), w / 2, h / 2}, {ref.Cb(), w / 2, h / 2}, x / 2, y / 2, 8);
  CopyArea({picture.Cr(), w / 2, h / 2}, {ref.Cr(), w / 2, h / 2}, x / 2, y / 2, 8);
}

}  // namespace movie
