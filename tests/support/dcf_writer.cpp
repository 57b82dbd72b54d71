// The DCF writer: header with the scrambled base name, zlib-packed flags and the picture chunk.
#include "support/dcf_writer.h"

#include "data/dcf_scramble.h"
#include "support/zpk_writer.h"

namespace omrtest {

namespace {

void PutInt(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

void PutChunk(std::vector<uint8_t>& out, const std::string& tag, const std::vector<uint8_t>& body) {
  out.insert(out.end(), tag.begin(), tag.end());
  PutInt(out, uint32_t(body.size()));
  out.insert(out.end(), body.begin(), body.end());
}

}  // namespace

void DcfWriter::SetBlocks(int32_t w, int32_t h, uint8_t value) {
  width = w;
  height = h;
  flags.assign(size_t((w / 16) * (h / 16)), value);
}

std::vector<uint8_t> DcfWriter::Build() const {
  std::vector<uint8_t> header;
  PutInt(header, uint32_t(version));          // version
  PutInt(header, uint32_t(width));            // width (unused by the reader)
  PutInt(header, uint32_t(height));           // height (unused)
  PutInt(header, uint32_t(bitsPerPixel));     // bits per pixel (unused)
  PutInt(header, uint32_t(baseName.size()));  // name length n
  for (char c : baseName) header.push_back(dcffile::ScrambleNameByte(uint8_t(c)));

  std::vector<uint8_t> flagData;
  PutInt(flagData, uint32_t(flagCount.value_or(int32_t(flags.size()))));  // flag count
  flagData.insert(flagData.end(), flags.begin(), flags.end());            // one byte a block
  std::vector<uint8_t> flagChunk;
  PutInt(flagChunk, unpacked.value_or(uint32_t(flagData.size())));  // unpacked length L
  const std::vector<uint8_t> packed = ZlibPack(flagData);
  flagChunk.insert(flagChunk.end(), packed.begin(), packed.end());

  std::vector<uint8_t> out;
  PutChunk(out, headerTag, header);
  PutChunk(out, flagsTag, flagChunk);
  PutChunk(out, pictureTag, picture);
  return out;
}

}  // namespace omrtest
