// The 3-D readers' harness. LITP: the input is a light parameter block read over a fresh set; a
// block that reads must be written back as the same 172 bytes, and every read leaves 41 values.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine3d/core/light_params.h"
#include "harness/harness.h"

namespace omrfuzz {

namespace {

[[noreturn]] void LitpFailed(const char* why) {
  std::fprintf(stderr, "litp: %s\n", why);
  std::abort();
}

}  // namespace

int RunLitp(const uint8_t* data, size_t size) {
  auto* set = new murlengine::CLightParamList;
  fileimage::CFileImageAnalyser in(data, size);
  const bool read = set->Read(in);
  if (set->GetValues().size() != size_t(murlengine::kLightParamCount))
    LitpFailed("a read changed the number of values");
  if (read) {
    if (in.GetRemaining() != size - murlengine::kLightParamBlockBytes)
      LitpFailed("a block that read did not take exactly its bytes");
    fileimage::CFileImageMaker out;
    if (!set->Write(out) || out.GetImage().size() != murlengine::kLightParamBlockBytes ||
        std::memcmp(out.GetImage().data(), data, murlengine::kLightParamBlockBytes) != 0)
      LitpFailed("the block does not write back unchanged");
  }
  set->Release();
  return 0;
}

}  // namespace omrfuzz
