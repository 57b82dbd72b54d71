// The VQR fixture writer.
#include "support/engine3d/vqr_writer.h"

#include <zlib.h>

#include <fstream>

namespace omrtest {

namespace {

// Builds an archive in memory as a header, an index and then the data blocks. Index entries vary
// in length with their names, so the offsets are not known while the index is written: each place
// is remembered and patched once its block is about to be appended. Integers go out lowest byte
// first. Fields set by the caller replace the computed ones without any check, and saving to disk
// is a separate step.
void PutInt(std::vector<uint8_t>& out, int32_t value) {
  const auto bits = uint32_t(value);
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(bits >> (8 * i)));
}

void PutString(std::vector<uint8_t>& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

// Overwrites four bytes that must already exist; nothing is appended or checked.
void PatchInt(std::vector<uint8_t>& out, size_t at, int32_t value) {
  const auto bits = uint32_t(value);
  for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(bits >> (8 * i));
}

// The data block of an entry: the stored bytes, or a ZLB block.
std::vector<uint8_t> DataBlock(const VqrEntry& e) {
  if (e.type != kVqrZlb) return e.data;
  // A replaced stream changes the default packed size below, but the unpacked size still comes
  // from the plain data.
  const std::vector<uint8_t> stream = e.stream ? *e.stream : DeflateBytes(e.data);
  std::vector<uint8_t> block;
  PutString(block, e.zlbTag);                                      // tag
  PutInt(block, e.blockVersion);                                   // block version
  PutInt(block, e.unpackedSize.value_or(int32_t(e.data.size())));  // unpacked size
  PutInt(block, e.packedSize.value_or(int32_t(stream.size())));    // packed size
  block.insert(block.end(), stream.begin(), stream.end());         // zlib stream
  return block;
}

}  // namespace

std::vector<uint8_t> DeflateBytes(const std::vector<uint8_t>& data) {
  // Goes in as the room available and comes back as the length used, to which the buffer is then
  // cut.
  uLongf size = compressBound(uLong(data.size()));
  std::vector<uint8_t> out(size);
  if (compress(out.data(), &size, data.data(), uLong(data.size())) != Z_OK) return {};
  out.resize(size);
  return out;
}

std::vector<uint8_t> MakeVqr(const VqrArchive& a) {
  auto scrambled = [&](const std::string& text) {
    return a.version >= 1 && a.scramble ? a.scramble(text) : text;
  };
  std::vector<uint8_t> out;
  PutString(out, a.signature);                               // signature
  PutInt(out, a.version);                                    // version
  PutInt(out, a.count.value_or(int32_t(a.entries.size())));  // entry count
  std::vector<size_t> offsetAt;
  for (const VqrEntry& e : a.entries) {
    offsetAt.push_back(out.size());
    PutInt(out, e.offset.value_or(0));                      // offset, patched below
    // The plain size even for a ZLB entry, whose block has a different length.
    PutInt(out, e.size.value_or(int32_t(e.data.size())));   // size
    PutInt(out, e.type);                                    // type
    PutString(out, scrambled(e.name));                      // name
    if (a.version >= 2) PutString(out, scrambled(e.link));  // link target
  }
  for (size_t i = 0; i < a.entries.size(); ++i) {
    const VqrEntry& e = a.entries[i];
    if (!e.writeData) continue;
    // Offsets count from the archive's start. In version 0 with one entry "a", the header takes 12
    // bytes and the index entry 12 + 2, so its data start at 26. A given offset stays, though the
    // block is still written.
    if (!e.offset) PatchInt(out, offsetAt[i], int32_t(out.size()));
    const std::vector<uint8_t> block = DataBlock(e);
    out.insert(out.end(), block.begin(), block.end());
  }
  // Cutting comes last, so offsets and sizes still describe the uncut archive.
  if (out.size() > a.keepBytes) out.resize(a.keepBytes);
  return out;
}

bool SaveVqr(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
  std::ofstream stream(file, std::ios::binary | std::ios::trunc);
  stream.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(stream);
}

}  // namespace omrtest
