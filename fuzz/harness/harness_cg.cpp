// The DCF and font pack harnesses. DCF: the reader and the composition over a stand-in base of
// the picture's size; the block flags sit behind a zlib stream, so a second form lets the
// harness pack them. Font pack: opened from a scratch file, then every glyph of every size of
// every font is read.
#include <cstring>
#include <string>

#include "data/dcf_scramble.h"
#include "graphics/dcf_decoder.h"
#include "graphics/decode_cg.h"
#include "graphics/graphics_components.h"
#include "harness/cg_decoder.h"
#include "harness/harness.h"
#include "harness/scratch.h"
#include "platform/path_resolver.h"
#include "sprite/external_font_pack.h"

namespace omrfuzz {

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

void PutChunk(std::vector<uint8_t>& out, const char* tag, const std::vector<uint8_t>& body) {
  out.insert(out.end(), tag, tag + 4);
  Put32(out, uint32_t(body.size()));
  out.insert(out.end(), body.begin(), body.end());
}

// The code of a glyph index (the inverse of CExternalFont::GlyphIndex); 0 past the last row.
uint32_t CodeOf(size_t index) {
  if (index < 95) return uint32_t(0x20 + index);
  if (index < 158) return uint32_t(index + 0x42);
  const size_t cell = (index - 158) % 188;
  const size_t row = (index - 158) / 188;
  if (row >= 47) return 0;
  const uint32_t lead = uint32_t(row < 31 ? 0x81 + row : 0xE0 + row - 31);
  const uint32_t trail = uint32_t(cell < 63 ? 0x40 + cell : 0x41 + cell);
  return lead * 256 + trail;
}

}  // namespace

std::vector<uint8_t> DcfPartsInput(const std::string& baseName, const std::vector<uint8_t>& flags,
                                   const std::vector<uint8_t>& picture) {
  std::vector<uint8_t> input(baseName.size() + 2);
  input[0] = 1;
  input[1] = uint8_t(baseName.size());
  std::memcpy(input.data() + 2, baseName.data(), baseName.size());
  input.push_back(uint8_t(flags.size()));
  input.push_back(uint8_t(flags.size() >> 8));
  input.insert(input.end(), flags.begin(), flags.end());
  input.insert(input.end(), picture.begin(), picture.end());
  return input;
}

std::vector<uint8_t> DcfWholeInput(const std::vector<uint8_t>& file) {
  std::vector<uint8_t> input = {0};
  input.insert(input.end(), file.begin(), file.end());
  return input;
}

std::vector<uint8_t> DcfFileOf(const uint8_t* data, size_t size) {
  if (size < 1) return {};
  if (data[0] % 2 == 0) return std::vector<uint8_t>(data + 1, data + size);
  // Odd: name length, name, 16-bit flag-data length, flag data (packed here), picture.
  size_t at = 1;
  if (size < at + 1) return {};
  const size_t nameLength = data[at++];
  if (size < at + nameLength + 2) return {};
  std::vector<uint8_t> header;
  Put32(header, 1);   // version
  Put32(header, 0);   // width
  Put32(header, 0);   // height
  Put32(header, 32);  // bits per pixel
  Put32(header, uint32_t(nameLength));
  for (size_t i = 0; i < nameLength; ++i) header.push_back(dcffile::ScrambleNameByte(data[at + i]));
  at += nameLength;
  const size_t flagLength = size_t(data[at]) | size_t(data[at + 1]) << 8;
  at += 2;
  if (size < at + flagLength) return {};
  std::vector<uint8_t> flags;
  Put32(flags, uint32_t(flagLength));
  const std::vector<uint8_t> packed = Pack(data + at, flagLength);
  flags.insert(flags.end(), packed.begin(), packed.end());
  at += flagLength;
  std::vector<uint8_t> file;
  PutChunk(file, "dcf ", header);
  PutChunk(file, "dfdl", flags);
  PutChunk(file, "dcgd", std::vector<uint8_t>(data + at, data + size));
  return file;
}

int RunDcf(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> file = DcfFileOf(data, size);
  IDecodeCG2* decoder = CGDecoder();
  cgmanager::DCFParts parts;
  if (!cgmanager::CDCFDecoder::ReadParts(file.data(), file.size(), parts)) return 0;
  // The stand-in base takes the picture's size (its name's first byte can change that and its
  // flags), so that the composition runs.
  int32_t width = 0, height = 0;
  if (parts.pictureSize <= size_t(INT32_MAX)) {
    if (ICGSurface* picture = decoder->Decode(parts.picture, int32_t(parts.pictureSize))) {
      width = picture->GetWidth();
      height = picture->GetHeight();
      picture->Release();
    }
  }
  const uint8_t key = parts.baseName.empty() ? 0 : uint8_t(parts.baseName[0]);
  ISurface* out = cgmanager::CDCFDecoder::Decode(
      file.data(), file.size(), decoder, [&](const std::string&, uint64_t) -> ISurface* {
        RefPtr<ISurfaceFactory> factory =
            RefPtr<ISurfaceFactory>::Adopt(surfacefactory::GetSurfaceFactory());
        const int32_t w = width + (key & 1 ? 16 : 0);
        if (key & 2) return nullptr;
        return key & 4 ? factory->CreatePixelSurface(w, height, 32)
                       : factory->CreateSurface(w, height, 32);
      });
  if (out) out->Release();
  return 0;
}

int RunFontPack(const uint8_t* data, size_t size) {
  static const std::string s_path = platform::HostToGamePath(ScratchPath("pack.fnl"));
  if (!WriteScratchFile("pack.fnl", data, size)) return 0;
  CExternalFontPack pack;
  if (pack.Open(s_path)) {
    std::vector<uint8_t> bits;
    for (size_t font = 0; font < pack.GetFontCount(); ++font) {
      for (const auto& [height, glyphs] : pack.GetSizes(int32_t(font))) {
        for (size_t index = 0; index < glyphs; ++index) {
          const uint32_t code = CodeOf(index);
          if (code == 0) break;
          int32_t width = 0;
          pack.GetGlyphWidth(int32_t(font), height, code, &width);
          pack.GetGlyph(int32_t(font), height, code, &width, &bits);
        }
      }
    }
  }
  pack.Close();
  RemoveScratchFile("pack.fnl");
  return 0;
}

}  // namespace omrfuzz
