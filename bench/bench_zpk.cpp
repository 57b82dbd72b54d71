// Reading every entry of a generated 10,000-entry archive (half of the entries zlib-packed)
// through an archive set, next to plain code reading the same entries from the same file (open,
// seek, read into a new buffer, as the set does for each entry); with and without inflating the
// packed ones. Each pair counts the same bytes: the entries' stored bytes read.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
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
  std::vector<size_t> rawSizes;  // inflated size of each entry
  std::vector<int64_t> offsets;  // where each entry's stored bytes start in the file
  std::vector<size_t> sizes;     // and how many there are
  int64_t archiveBytes = 0;      // the entries' stored bytes
  int64_t zlibRawBytes = 0;      // the packed entries' inflated bytes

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
      offsets.push_back(archiveBytes);
      sizes.push_back(r.data.size());
      archiveBytes += int64_t(r.data.size());
      if (isPacked) zlibRawBytes += int64_t(content.size());
    }
    // The entries follow each other at the end of the file.
    const int64_t base = int64_t(writer.Build().size()) - archiveBytes;
    for (int64_t& offset : offsets) offset += base;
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

// One entry read as the set reads it, without the set: the file opened anew, the entry's bytes
// read into a new buffer.
std::unique_ptr<uint8_t[]> PlainRead(const std::string& path, int64_t offset, size_t size) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[size > 0 ? size : 1]);
  const bool ok = pread(fd, bytes.get(), size, offset) == ssize_t(size);
  close(fd);
  return ok ? std::move(bytes) : nullptr;
}

void SetFigures(benchmark::State& state, const Archive& a, bool inflated) {
  state.SetBytesProcessed(state.iterations() * a.archiveBytes);
  state.counters["entries"] = kEntries;
  if (inflated)
    state.counters["inflated_MB/s"] =
        benchmark::Counter(double(a.zlibRawBytes), benchmark::Counter::kIsIterationInvariantRate,
                           benchmark::Counter::kIs1024);
}

// Every entry through IZPKFile::Get.
void BM_ZpkGetEveryEntry(benchmark::State& state) {
  Archive& a = TheArchive();
  LoadedSet loaded(a);
  for (auto _ : state) {
    for (const std::string& name : a.names) {
      IMemory* m = loaded.set->Get(name.c_str());
      if (!m) return state.SkipWithError("entry not read");
      benchmark::DoNotOptimize(m->GetPtr());
      m->Release();
    }
  }
  SetFigures(state, a, false);
}
BENCHMARK(BM_ZpkGetEveryEntry)->Unit(benchmark::kMillisecond);

void BM_PlainReadEveryEntry(benchmark::State& state) {
  Archive& a = TheArchive();
  const std::string path = (a.dir.Path() / "Bench.zpk").string();
  for (auto _ : state) {
    for (size_t i = 0; i < a.names.size(); ++i) {
      std::unique_ptr<uint8_t[]> bytes = PlainRead(path, a.offsets[i], a.sizes[i]);
      if (!bytes) return state.SkipWithError("entry not read");
      benchmark::DoNotOptimize(bytes.get());
    }
  }
  SetFigures(state, a, false);
}
BENCHMARK(BM_PlainReadEveryEntry)->Unit(benchmark::kMillisecond);

// What an engine does: Get every entry and inflate the packed ones.
void BM_ZpkGetAndInflate(benchmark::State& state) {
  Archive& a = TheArchive();
  LoadedSet loaded(a);
  std::vector<uint8_t> out;
  for (auto _ : state) {
    for (size_t i = 0; i < a.names.size(); ++i) {
      IMemory* m = loaded.set->Get(a.names[i].c_str());
      if (!m) return state.SkipWithError("entry not read");
      if (a.packed[i] && !Inflate(static_cast<const uint8_t*>(m->GetPtr()), size_t(m->GetSize()),
                                  out, a.rawSizes[i]))
        state.SkipWithError("inflate failed");
      benchmark::DoNotOptimize(out.data());
      m->Release();
    }
  }
  SetFigures(state, a, true);
}
BENCHMARK(BM_ZpkGetAndInflate)->Unit(benchmark::kMillisecond);

void BM_PlainReadAndInflate(benchmark::State& state) {
  Archive& a = TheArchive();
  const std::string path = (a.dir.Path() / "Bench.zpk").string();
  std::vector<uint8_t> out;
  for (auto _ : state) {
    for (size_t i = 0; i < a.names.size(); ++i) {
      std::unique_ptr<uint8_t[]> bytes = PlainRead(path, a.offsets[i], a.sizes[i]);
      if (!bytes) return state.SkipWithError("entry not read");
      if (a.packed[i] && !Inflate(bytes.get(), a.sizes[i], out, a.rawSizes[i]))
        state.SkipWithError("inflate failed");
      benchmark::DoNotOptimize(out.data());
    }
  }
  SetFigures(state, a, true);
}
BENCHMARK(BM_PlainReadAndInflate)->Unit(benchmark::kMillisecond);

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
