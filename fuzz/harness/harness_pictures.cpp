// The picture harnesses: each forces its format's signature so that mutations stay inside one
// reader, decodes through IDecodeCG::Decode and, when a picture comes out, checks that the QNT
// encoder and reader give it back unchanged. The SLK harness reads every key of an archive, from
// memory and as a file.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "graphics/decode_cg.h"
#include "graphics/encode_cg.h"
#include "graphics/graphics_components.h"
#include "graphics/shader_archive.h"
#include "harness/cg_decoder.h"
#include "harness/harness.h"
#include "harness/scratch.h"
#include "platform/file_image.h"
#include "platform/path_resolver.h"

namespace omrfuzz {

namespace {

std::vector<uint8_t> Pixels(ISurface* s) {
  std::vector<uint8_t> out;
  for (int y = 0; y < s->GetHeight(); ++y) {
    const uint8_t* row = s->GetPixelAddress(0, y);
    out.insert(out.end(), row, row + s->GetWidth() * 4);
  }
  return out;
}

// A picture that changed on its way through the encoder has lost or corrupted data.
[[noreturn]] void RoundTripFailed() {
  std::fprintf(stderr, "picture: the QNT copy does not decode back unchanged\n");
  std::abort();
}

void DecodeAndRoundTrip(const std::vector<uint8_t>& file) {
  IDecodeCG2* decoder = CGDecoder();
  ICGSurface* picture = decoder->Decode(file.data(), int32_t(file.size()));
  if (!picture) return;
  static IEncodeCG* s_encoder = CreateEncodeCG(kGuidEncodeCG);
  if (IMemory* qnt = s_encoder->Encode(picture)) {
    ICGSurface* again = decoder->Decode(static_cast<const uint8_t*>(qnt->GetPtr()), qnt->GetSize());
    std::vector<uint8_t> a = Pixels(picture);
    std::vector<uint8_t> b = again ? Pixels(again) : std::vector<uint8_t>{};
    // A picture without colour keeps zero colour bytes; without alpha, alpha 255.
    if (!again || a.size() != b.size()) RoundTripFailed();
    for (size_t i = 0; i < a.size(); ++i) {
      const bool alphaByte = i % 4 == 3;
      if (alphaByte && !picture->HasAlpha()) a[i] = 255;
      if (!alphaByte && !picture->HasPixel()) a[i] = 0;
      if (a[i] != b[i]) RoundTripFailed();
    }
    again->Release();
    qnt->Release();
  }
  picture->Release();
}

// An archive read from a file must answer as the same bytes read from memory.
[[noreturn]] void SlkModesDiffer() {
  std::fprintf(stderr, "slk: the file and the memory image of one archive read differently\n");
  std::abort();
}

// The input with its first bytes replaced by the signature, when it is longer than `atLeast`.
std::vector<uint8_t> Signed(const uint8_t* data, size_t size, std::string_view signature,
                            size_t atLeast) {
  std::vector<uint8_t> file(data, data + size);
  if (file.size() >= atLeast) std::memcpy(file.data(), signature.data(), signature.size());
  return file;
}

}  // namespace

int RunQnt(const uint8_t* data, size_t size) {
  DecodeAndRoundTrip(Signed(data, size, "QNT", 3));
  return 0;
}

int RunBmp(const uint8_t* data, size_t size) {
  DecodeAndRoundTrip(Signed(data, size, "BM", 3));
  return 0;
}

int RunPng(const uint8_t* data, size_t size) {
  DecodeAndRoundTrip(Signed(data, size, "\x89PNG\r\n\x1A\n", 9));
  return 0;
}

int RunTga(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(data, data + size);
  file.insert(file.end(), 8, 0);  // extension and developer offsets
  const char footer[] = "TRUEVISION-XFILE.";
  file.insert(file.end(), footer, footer + sizeof footer);
  DecodeAndRoundTrip(file);
  return 0;
}

int RunSlk(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> image(data, data + size);
  graphengine::CShaderArchive archive;
  const bool opened = archive.OpenMemory(image);
  // The same bytes as a file, the way "Data\Shader.slk" is read: every answer must agree.
  static const std::string s_path = platform::HostToGamePath(ScratchPath("Shader.slk"));
  graphengine::CShaderArchive file;
  const bool written = size > 0 && WriteScratchFile("Shader.slk", data, size);
  if (written && file.OpenFile(s_path) != opened) SlkModesDiffer();
  std::vector<uint32_t> keys{0, 1, 2, 0xFFFFFFFF};
  fileimage::CFileImageAnalyser table(data, size);
  int32_t count = 0;
  if (table.Skip(12) && table.ReadInt(count))
    for (int32_t i = 0; i < count && i < 256; ++i) {
      uint32_t key = 0;
      if (!table.Skip(16) || !table.ReadUInt(key)) break;
      keys.push_back(key);
    }
  std::vector<uint8_t> out, fromFile;
  for (uint32_t key : keys) {
    const bool read = archive.Read(key, out);
    if (written && (file.Read(key, fromFile) != read || (read && fromFile != out)))
      SlkModesDiffer();
  }
  if (written) RemoveScratchFile("Shader.slk");
  return 0;
}

}  // namespace omrfuzz
