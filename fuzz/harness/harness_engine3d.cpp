// The 3-D readers' harness. LITP: the input is a light parameter block read over a fresh set; a
// block that reads must be written back as the same 172 bytes, and every read leaves 41 values.
// VQR: the input is an archive file, opened, then every key of its index looked up and read.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine3d/core/light_params.h"
#include "engine3d/core/vqr_loader.h"
#include "harness/harness.h"
#include "harness/scratch.h"
#include "platform/path_resolver.h"

namespace omrfuzz {

namespace {

[[noreturn]] void LitpFailed(const char* why) {
  std::fprintf(stderr, "litp: %s\n", why);
  std::abort();
}

[[noreturn]] void VqrFailed(const char* why) {
  std::fprintf(stderr, "vqr: %s\n", why);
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

int RunVqr(const uint8_t* data, size_t size) {
  static const std::string s_path = platform::HostToGamePath(ScratchPath("3DData.qzr"));
  if (!WriteScratchFile("3DData.qzr", data, size)) return 0;
  murlengine::CVQRLoader loader;
  const bool opened = loader.Open(s_path);
  if (opened != !loader.GetPath().empty()) VqrFailed("a path is kept exactly when the index read");
  for (const auto& [key, entry] : loader.GetIndex()) {
    if (!loader.Exists(key)) VqrFailed("a key of the index is not found");
    if (loader.HasLink(key) != !entry.m_link.empty() || loader.GetLink(key) != entry.m_link)
      VqrFailed("the link answers differ from the index");
    IMemory* memory = loader.Read(key);
    if (!memory) continue;
    if (!opened) VqrFailed("an archive that did not open gave bytes");
    // Touch every byte so that the sanitizers see a buffer shorter than it claims.
    const auto* bytes = static_cast<const uint8_t*>(memory->GetPtr());
    unsigned sum = 0;
    for (int i = 0; i < memory->GetSize(); ++i) sum += bytes[i];
    (void)sum;
    memory->Release();
  }
  loader.Close();
  if (!loader.GetIndex().empty()) VqrFailed("a closed archive kept entries");
  return 0;
}

}  // namespace omrfuzz
