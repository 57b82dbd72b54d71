// Reading every entry of a generated 10,000-entry archive (half of the entries zlib-packed)
// through an archive set, next to plain zlib inflate of the same packed bytes.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data/zpk_factory.h"
#include "platform/memory.h"
#include "support/temp_home.h"
#include "support/zpk_writer.h"

namespace {

constexpr int kEntries = 10000;

// Deterministic entry contents: text-like bytes that deflate well, 1 to 8 KB each.
std::vector<uint8_t> Content(std::mt19937& rng) {
  static const char kWords[] = "the quick brown fox jumps over the lazy dog 0123456789 ";
  std::vector<uint8_t> bytes(1024 + rng() % 7168);
  for (auto& b : bytes) b = uint8_t(kWords[rng() % (sizeof(kWords) - 1)]);
  return bytes;
}

struct Archive {
  omrtest::TempDir dir;
  std::vector<std::string> names;
  std::vector<bool> packed;
  std::vector<size_t> rawSizes;                   // inflated size of each entry
  std::vector<std::vector<uint8_t>> zlibEntries;  // the packed entries' bytes, in order
  std::vector<size_t> zlibRawSizes;
  int64_t archiveBytes = 0;
  int64_t zlibBytes = 0;
  int64_t zlibRawBytes = 0;

  Archive() {
    std::mt19937 rng(12345);
    omrtest::ZpkWriter writer;
    for (int i = 0; i < kEntries; ++i) {
      std::vector<uint8_t> content = Content(rng);
      const bool isPacked = i % 2 == 1;
      std::string name = "Data/Entry" + std::to_string(i) + (isPacked ? ".QNT" : ".ogg");
      omrtest::ZpkRecord& r =
          writer.Add(name, content,
                     isPacked ? omrtest::ZpkEntryKind::Compressed : omrtest::ZpkEntryKind::Stored);
      names.push_back(name);
      packed.push_back(isPacked);
      rawSizes.push_back(content.size());
      archiveBytes += int64_t(r.data.size());
      if (isPacked) {
        zlibEntries.push_back(r.data);
        zlibRawSizes.push_back(content.size());
        zlibBytes += int64_t(r.data.size());
        zlibRawBytes += int64_t(content.size());
      }
    }
    if (!writer.Save(dir.Path() / "Bench.zpk")) std::abort();
  }
};

Archive& TheArchive() {
  static Archive archive;
  return archive;
}

struct LoadedSet {
  zpkfactory::CZPKFactory* factory;
  IZPKFile* set;
  explicit LoadedSet(const Archive& a)
      : factory(new zpkfactory::CZPKFactory(a.dir.Path().string())), set(nullptr) {
    if (!factory->Load(0, "Bench")) std::abort();
    set = factory->GetFile(0);
  }
  ~LoadedSet() { factory->Release(); }
};

bool Inflate(const uint8_t* in, size_t inSize, std::vector<uint8_t>& out, size_t rawSize) {
  out.resize(rawSize);
  uLongf size = uLongf(rawSize);
  return uncompress(out.data(), &size, in, uLong(inSize)) == Z_OK && size == rawSize;
}

// Every entry through IZPKFile::Get; bytes counted are the entries' stored bytes.
void BM_ZpkGetEveryEntry(benchmark::State& state) {
  Archive& a = TheArchive();
  LoadedSet loaded(a);
  for (auto _ : state) {
    for (const std::string& name : a.names) {
      IMemory* m = loaded.set->Get(name.c_str());
      if (!m) state.SkipWithError("entry not read");
      benchmark::DoNotOptimize(m->GetPtr());
      m->Release();
    }
  }
  state.SetBytesProcessed(state.iterations() * a.archiveBytes);
  state.counters["entries"] = kEntries;
}
BENCHMARK(BM_ZpkGetEveryEntry)->Unit(benchmark::kMillisecond);

// Plain zlib inflate of the packed entries' bytes, held in memory; bytes counted are the packed
// input, as above.
void BM_ZlibInflatePackedEntries(benchmark::State& state) {
  Archive& a = TheArchive();
  std::vector<uint8_t> out;
  for (auto _ : state) {
    for (size_t i = 0; i < a.zlibEntries.size(); ++i) {
      if (!Inflate(a.zlibEntries[i].data(), a.zlibEntries[i].size(), out, a.zlibRawSizes[i]))
        state.SkipWithError("inflate failed");
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetBytesProcessed(state.iterations() * a.zlibBytes);
  state.counters["inflated_MB/s"] =
      benchmark::Counter(double(a.zlibRawBytes), benchmark::Counter::kIsIterationInvariantRate,
                         benchmark::Counter::kIs1024);
}
BENCHMARK(BM_ZlibInflatePackedEntries)->Unit(benchmark::kMillisecond);

// What an engine does: Get every entry and inflate the packed ones.
void BM_ZpkGetAndInflate(benchmark::State& state) {
  Archive& a = TheArchive();
  LoadedSet loaded(a);
  std::vector<uint8_t> out;
  for (auto _ : state) {
    for (size_t i = 0; i < a.names.size(); ++i) {
      IMemory* m = loaded.set->Get(a.names[i].c_str());
      if (!m) state.SkipWithError("entry not read");
      if (a.packed[i] && !Inflate(static_cast<const uint8_t*>(m->GetPtr()), size_t(m->GetSize()),
                                  out, a.rawSizes[i]))
        state.SkipWithError("inflate failed");
      benchmark::DoNotOptimize(out.data());
      m->Release();
    }
  }
  state.SetBytesProcessed(state.iterations() * a.archiveBytes);
}
BENCHMARK(BM_ZpkGetAndInflate)->Unit(benchmark::kMillisecond);

// Loading the archive's table of 10,000 records into a new set.
void BM_ZpkLoadTable(benchmark::State& state) {
  Archive& a = TheArchive();
  for (auto _ : state) {
    LoadedSet loaded(a);
    benchmark::DoNotOptimize(loaded.set->GetNumof());
  }
  state.counters["entries"] = kEntries;
}
BENCHMARK(BM_ZpkLoadTable)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
