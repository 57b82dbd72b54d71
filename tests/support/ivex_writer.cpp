// The IVEX writer: the layout of movie/ivex_header.h, field by field.
#include "support/ivex_writer.h"

#include <cstring>

namespace omrtest {

namespace {

// Lays out an IVEX file from a spec, with little-endian integers. MakeIvex builds the header block
// first because its size is written before it, then appends thumbnail, sound and pictures. Seek
// offsets are worked out before those parts exist, so PicturesStart must count the same bytes that
// MakeIvex writes.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void PutTag(std::vector<uint8_t>& out, const std::string& tag) {
  out.insert(out.end(), tag.begin(), tag.end());
}

// Takes the time from the chunk's first four bytes, low byte first; bytes not there count as 0, so
// {0x10, 0x27} gives 10000.
uint32_t TimeOf(const IvexChunk& chunk) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4 && i < chunk.data.size(); ++i) v |= uint32_t(chunk.data[i]) << (8 * i);
  return v;
}

// Counts the entries really written, not seekCountField, so a forced count leaves the offsets
// unchanged.
size_t SeekCount(const IvexSpec& spec) {
  if (spec.seekMap) return spec.seekMap->size();
  size_t n = 0;
  for (const IvexChunk& c : spec.pictures) n += c.tag == "IPIC";
  return n;
}

// Where the picture chunks start.
size_t PicturesStart(const IvexSpec& spec) {
  // 144 is version 4, width and height 4, two matrices 128, duration 4 and seek count 4; the 4
  // before it is the header size field.
  size_t at = spec.signature.size() + 4 + 144 + 8 * SeekCount(spec) + spec.headerTail.size();
  if (spec.thumbnail) at += 8 + spec.thumbnail->size();
  return at + spec.soundTag.size() + 4 + spec.sound.size();
}

}  // namespace

IvexSpec::IvexSpec() {
  std::memset(intraMatrix, 16, sizeof intraMatrix);
  std::memset(nonIntraMatrix, 16, sizeof nonIntraMatrix);
}

// Each chunk adds 8 bytes for its tag and size, which holds for four-character tags. The index
// counts chunks of every tag and must not exceed the picture count.
uint32_t IvexPictureOffset(const IvexSpec& spec, size_t index) {
  size_t at = PicturesStart(spec);
  for (size_t i = 0; i < index; ++i) at += 8 + spec.pictures[i].data.size();
  return uint32_t(at);
}

std::vector<uint8_t> MakeIvex(const IvexSpec& spec) {
  std::vector<uint8_t> block;
  Put32(block, spec.version);  // version
  Put16(block, spec.width);    // width
  Put16(block, spec.height);   // height
  block.insert(block.end(), spec.intraMatrix, spec.intraMatrix + 64);
  block.insert(block.end(), spec.nonIntraMatrix, spec.nonIntraMatrix + 64);
  Put32(block, spec.duration);  // duration (ms)
  std::vector<std::pair<uint32_t, uint32_t>> entries;
  if (spec.seekMap) {
    entries = *spec.seekMap;
  } else {
    // Other chunks get no entry but still push later offsets on.
    for (size_t i = 0; i < spec.pictures.size(); ++i)
      if (spec.pictures[i].tag == "IPIC")
        entries.push_back({TimeOf(spec.pictures[i]), IvexPictureOffset(spec, i)});
  }
  Put32(block, spec.seekCountField.value_or(uint32_t(entries.size())));  // seek-map count
  for (const auto& [time, offset] : entries) {
    Put32(block, time);
    Put32(block, offset);
  }
  block.insert(block.end(), spec.headerTail.begin(), spec.headerTail.end());

  std::vector<uint8_t> out;
  PutTag(out, spec.signature);
  // The size leaves out the signature and this field.
  Put32(out, spec.headerSizeField.value_or(uint32_t(block.size())));  // header size
  out.insert(out.end(), block.begin(), block.end());
  if (spec.thumbnail) {
    PutTag(out, "TMNL");
    Put32(out, uint32_t(spec.thumbnail->size()));
    out.insert(out.end(), spec.thumbnail->begin(), spec.thumbnail->end());
  }
  // Written even when the sound is empty, unlike the thumbnail.
  PutTag(out, spec.soundTag);
  Put32(out, spec.soundSizeField.value_or(uint32_t(spec.sound.size())));
  out.insert(out.end(), spec.sound.begin(), spec.sound.end());
  for (const IvexChunk& c : spec.pictures) {
    PutTag(out, c.tag);
    Put32(out, uint32_t(c.data.size()));
    out.insert(out.end(), c.data.begin(), c.data.end());
  }
  // Cutting last leaves sizes and offsets describing the whole file; a cut longer than the file
  // gives no bytes instead of wrapping round.
  out.resize(out.size() > spec.cutAtEnd ? out.size() - spec.cutAtEnd : 0);
  return out;
}

}  // namespace omrtest
