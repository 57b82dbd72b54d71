// The row kernels of the vector paths. Their results belong to the operations' contract, so
// they are reachable (and tested) on their own; on processors other than x86 they are plain code
// with the same results.
#pragma once

#include <cstdint>

namespace graph::vector {

// Whole 4-byte pixels, 16 bytes at a time while the destination is 16-byte aligned and at least
// four pixels remain, single pixels otherwise.
void CopyWholePixels(uint8_t* dst, const uint8_t* src, int32_t count);
// value is the little-endian pixel word 0xAABBGGRR.
void FillWholePixels(uint8_t* dst, uint32_t value, int32_t count);
// d.c = d.c + (((a >> 1) × (s.c − d.c)) >> 7) with a the source alpha; the alpha byte becomes 0.
void AlphaBlendSse2(uint8_t* dst, const uint8_t* src, int32_t count);
// The same formula applied to all four bytes, so d.alpha moves toward s.alpha by a >> 1.
void AlphaBlendMmx(uint8_t* dst, const uint8_t* src, int32_t count);

}  // namespace graph::vector
