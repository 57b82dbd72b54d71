// Reads from the 3-D archive: a 1 MB ZLB entry next to inflating the same stream with zlib from
// memory, and a 100-byte stored entry next to opening, reading and closing a file with stdio
// (every archive read opens the file anew).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine3d/core/vqr_loader.h"
#include "platform/memory.h"
#include "platform/path_resolver.h"
#include "support/engine3d/vqr_writer.h"
#include "support/temp_home.h"

namespace {

constexpr size_t kPackedEntryBytes = 1 << 20;
constexpr size_t kStoredEntryBytes = 100;

// Text-like bytes that deflate about as model data does.
std::vector<uint8_t> Content(size_t n, uint32_t seed) {
  static const char kWords[] = "vertex normal uv bone weight 0.125 -3.5 1024 material ";
  std::mt19937 rng(seed);
  std::vector<uint8_t> bytes(n);
  for (auto& b : bytes) b = uint8_t(kWords[rng() % (sizeof(kWords) - 1)]);
  return bytes;
}

struct Archive {
  omrtest::TempDir dir;
  std::string gamePath;
  std::string hostPath;
  std::vector<uint8_t> packed;  // the ZLB entry's zlib stream
  murlengine::CVQRLoader loader;

  Archive() {
    omrtest::VqrArchive a;
    a.entries = {omrtest::VqrEntry::Zlb("Model\\Big.pol", Content(kPackedEntryBytes, 1)),
                 omrtest::VqrEntry::Stored("Model\\Small.opr", Content(kStoredEntryBytes, 2))};
    packed = omrtest::DeflateBytes(a.entries[0].data);
    hostPath = (dir.Path() / "3DData.qzr").string();
    if (!omrtest::SaveVqr(hostPath, omrtest::MakeVqr(a))) std::abort();
    gamePath = platform::HostToGamePath(hostPath);
    if (!loader.Open(gamePath)) std::abort();
  }
};

Archive& TheArchive() {
  static Archive archive;
  return archive;
}

void BM_VqrReadZlb1MB(benchmark::State& state) {
  Archive& a = TheArchive();
  for (auto _ : state) {
    IMemory* m = a.loader.Read("model\\big.pol");
    if (!m || size_t(m->GetSize()) != kPackedEntryBytes) state.SkipWithError("entry not read");
    benchmark::DoNotOptimize(m->GetPtr());
    m->Release();
  }
  state.SetBytesProcessed(int64_t(state.iterations() * kPackedEntryBytes));
}
BENCHMARK(BM_VqrReadZlb1MB)->Iterations(200)->Unit(benchmark::kMillisecond);

// The bare baseline: the same stream inflated from memory into a fresh buffer.
void BM_ZlibInflate1MBFromMemory(benchmark::State& state) {
  Archive& a = TheArchive();
  for (auto _ : state) {
    std::vector<uint8_t> out(kPackedEntryBytes);
    uLongf size = uLongf(out.size());
    if (uncompress(out.data(), &size, a.packed.data(), uLong(a.packed.size())) != Z_OK)
      state.SkipWithError("inflate failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations() * kPackedEntryBytes));
}
BENCHMARK(BM_ZlibInflate1MBFromMemory)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_VqrReadStored100B(benchmark::State& state) {
  Archive& a = TheArchive();
  for (auto _ : state) {
    IMemory* m = a.loader.Read("Model\\Small.opr");
    if (!m) state.SkipWithError("entry not read");
    benchmark::DoNotOptimize(m->GetPtr());
    m->Release();
  }
}
BENCHMARK(BM_VqrReadStored100B)->Iterations(10000)->Unit(benchmark::kMicrosecond);

// The bare baseline: open the file, seek, read 100 bytes and close it with stdio.
void BM_StdioOpenRead100B(benchmark::State& state) {
  Archive& a = TheArchive();
  char buffer[kStoredEntryBytes];
  for (auto _ : state) {
    std::FILE* f = std::fopen(a.hostPath.c_str(), "rb");
    if (!f || std::fseek(f, 64, SEEK_SET) != 0 ||
        std::fread(buffer, 1, sizeof buffer, f) != sizeof buffer)
      state.SkipWithError("read failed");
    if (f) std::fclose(f);
    benchmark::DoNotOptimize(buffer);
  }
}
BENCHMARK(BM_StdioOpenRead100B)->Iterations(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
