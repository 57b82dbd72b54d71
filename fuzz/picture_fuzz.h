// Shared body of the picture fuzz targets: each target forces its format's signature so that
// mutations stay inside one reader, decodes through IDecodeCG::Decode and, when a picture comes
// out, checks that the QNT encoder and reader give it back unchanged.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/decode_cg.h"
#include "graphics/encode_cg.h"
#include "graphics/graphics_components.h"

namespace omrfuzz {

inline IDecodeCG2* Decoder() {
  static IDecodeCG2* decoder = [] {
    surfacefactory::CreateSurfaceFactory();
    decodecg::CreateDecodeCG();
    return decodecg::GetDecodeCG();
  }();
  return decoder;
}

inline std::vector<uint8_t> Pixels(ISurface* s) {
  std::vector<uint8_t> out;
  for (int y = 0; y < s->GetHeight(); ++y) {
    const uint8_t* row = s->GetPixelAddress(0, y);
    out.insert(out.end(), row, row + s->GetWidth() * 4);
  }
  return out;
}

inline void DecodeAndRoundTrip(const std::vector<uint8_t>& file) {
  IDecodeCG2* decoder = Decoder();
  ICGSurface* picture = decoder->Decode(file.data(), int32_t(file.size()));
  if (!picture) return;
  static IEncodeCG* encoder = CreateEncodeCG(kGuidEncodeCG);
  if (IMemory* qnt = encoder->Encode(picture)) {
    ICGSurface* again = decoder->Decode(static_cast<const uint8_t*>(qnt->GetPtr()), qnt->GetSize());
    std::vector<uint8_t> a = Pixels(picture);
    std::vector<uint8_t> b = again ? Pixels(again) : std::vector<uint8_t>{};
    // A picture without colour keeps zero colour bytes; without alpha, alpha 255.
    if (!again || a.size() != b.size()) std::abort();
    for (size_t i = 0; i < a.size(); ++i) {
      const bool alphaByte = i % 4 == 3;
      if (alphaByte && !picture->HasAlpha()) a[i] = 255;
      if (!alphaByte && !picture->HasPixel()) a[i] = 0;
      if (a[i] != b[i]) std::abort();
    }
    again->Release();
    qnt->Release();
  }
  picture->Release();
}

}  // namespace omrfuzz
