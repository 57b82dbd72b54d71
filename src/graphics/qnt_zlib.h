// The single-call zlib steps of the QNT codec: the decoder inflates a stream that must fill its
// planes exactly, and the encoder deflates into room that the caller already holds.
#pragma once

#include <cstdint>

namespace qnt {

// True when inSize bytes of zlib stream could inflate to outSize bytes at all: deflate expands by
// at most about 1032 to 1, so a larger claim is refused before its planes are allocated.
bool CanInflateTo(int64_t inSize, int64_t outSize);

// Inflates one zlib stream in one call with Z_FINISH into out. Only a stream that ends exactly
// when out is full succeeds: one that ends before the picture it claims is refused like a
// damaged one, so a tiny file cannot stand for a huge blank picture.
bool InflatePlanes(const uint8_t* in, int64_t inSize, uint8_t* out, int64_t outSize);

// The most bytes DeflatePlanes can write for inSize bytes of input.
int64_t DeflateBound(int64_t inSize);

// Deflates at level 9 (window bits 15, memory level 8, default strategy) in one call with
// Z_FINISH; answers the stream's size, or -1 when the stream did not end inside the room (a cut
// stream is never answered as a whole one) or zlib failed.
int64_t DeflatePlanes(const uint8_t* in, int64_t inSize, uint8_t* out, int64_t room);

}  // namespace qnt
