// The single-call zlib steps of the QNT codec. They differ from the general compression objects
// on purpose: the decoder accepts a stream that stops short (the rest of its buffer stays zero),
// and the encoder deflates into room that the caller already holds.
#pragma once

#include <cstdint>

namespace qnt {

// Inflates one zlib stream in one call with Z_FINISH into out and zero-fills the bytes after its
// data (a stream that ends short leaves zeros). Stream end and Z_OK both succeed; ending the
// stream must succeed as well.
bool InflatePlanes(const uint8_t* in, int64_t inSize, uint8_t* out, int64_t outSize);

// Deflates at level 9 (window bits 15, memory level 8, default strategy) in one call with
// Z_FINISH; answers the stream's size, or -1 when the stream did not end inside the room (a cut
// stream is never answered as a whole one) or zlib failed.
int64_t DeflatePlanes(const uint8_t* in, int64_t inSize, uint8_t* out, int64_t room);

}  // namespace qnt
