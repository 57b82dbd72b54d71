/*
 * Creates the picture decoder on the first call and returns that same pointer afterwards.
 */
#include "harness/cg_decoder.h"

#include "graphics/graphics_components.h"

namespace omrfuzz {

IDecodeCG2* CGDecoder() {
  // A local static's initialiser runs once, even when first calls come from several threads.
  static IDecodeCG2* s_decoder = [] {
    surfacefactory::CreateSurfaceFactory();
    decodecg::CreateDecodeCG();
    return decodecg::GetDecodeCG();
  }();
  return s_decoder;
}

}  // namespace omrfuzz
