// The file table of a ZPK archive of many entries (10,000 / 100,000 / 1,000,000 records named
// "CG/e<k>.png", all naming one small picture, as a table of generated names ships): opening it
// into an archive set, beside the bare baseline of inflating the same table; then looking names
// up in the set (a name as a script gives it: other case, other extension), beside the bare
// baseline of a hash set of the keys found by the key itself. Counters give the time a record
// or a look-up, the heap the set keeps a record after the load and at the load's peak, the size
// of a record in the inflated table and the heap blocks a look-up takes.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "data/zpk_factory.h"
#include "support/heap_meter.h"
#include "support/temp_home.h"

namespace {

void PutInt(std::vector<uint8_t>& out, int32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(value) >> (8 * i)));
}

std::string EntryName(int32_t k) { return "CG/e" + std::to_string(k) + ".png"; }
// The same entry as a script might ask for it.
std::string AskedName(int32_t k) { return "cg\\E" + std::to_string(k) + ".QNT"; }

struct Archive {
  omrtest::TempDir dir;
  int32_t entries = 0;
  std::vector<uint8_t> packedTable;
  size_t tableSize = 0;
  int64_t fileSize = 0;

  explicit Archive(int32_t count) : entries(count) {
    // Records: n, p (n padded to 4), the name, two unused fields, offset 0, size of the picture.
    static const char kPicture[] = "\x89PNG\r\n\x1a\n one small picture";
    std::vector<uint8_t> table;
    for (int32_t k = 0; k < count; ++k) {
      const std::string name = EntryName(k);
      const int32_t padded = int32_t((name.size() + 3) / 4 * 4);
      PutInt(table, int32_t(name.size()));
      PutInt(table, padded);
      table.insert(table.end(), name.begin(), name.end());
      table.resize(table.size() + size_t(padded) - name.size(), 0);
      for (int32_t field : {0, 0, 0, int32_t(sizeof(kPicture) - 1)}) PutInt(table, field);
    }
    tableSize = table.size();
    uLongf packedSize = compressBound(uLong(table.size()));
    packedTable.resize(packedSize);
    if (compress2(packedTable.data(), &packedSize, table.data(), uLong(table.size()), 9) != Z_OK)
      std::abort();
    packedTable.resize(packedSize);

    std::vector<uint8_t> file(8, 0);
    const char kSignature[] = "OmreArch";
    file.insert(file.end(), kSignature, kSignature + 8);
    const int32_t dataBase = int32_t(28 + 16 + packedTable.size());
    for (int32_t field : {2, 1, dataBase}) PutInt(file, field);
    for (int32_t field : {0, int32_t(16 + packedTable.size()), int32_t(table.size()), count})
      PutInt(file, field);
    file.insert(file.end(), packedTable.begin(), packedTable.end());
    file.insert(file.end(), kPicture, kPicture + sizeof(kPicture) - 1);
    fileSize = int64_t(file.size());
    std::ofstream(dir.Path() / "Table.zpk", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  }
};

Archive& ArchiveOf(int32_t entries) {
  static std::map<int32_t, std::unique_ptr<Archive>> archives;
  auto& archive = archives[entries];
  if (!archive) archive = std::make_unique<Archive>(entries);
  return *archive;
}

void TableFigures(benchmark::State& state, const Archive& a) {
  state.counters["entries"] = a.entries;
  state.counters["per_entry"] =
      benchmark::Counter(double(a.entries), benchmark::Counter::kIsIterationInvariantRate |
                                                benchmark::Counter::kInvert);
  state.counters["table_B/entry"] = double(a.tableSize) / a.entries;
  state.counters["file_B/entry"] = double(a.fileSize) / a.entries;
}

// Loading the archive into a new set; the heap the set keeps, and the load's peak, per entry.
void BM_ZpkOpenTable(benchmark::State& state) {
  Archive& a = ArchiveOf(int32_t(state.range(0)));
  int64_t kept = 0, peak = 0;
  for (auto _ : state) {
    const int64_t before = benchrig::HeapBytesInUse();
    benchrig::ResetHeapPeak();
    auto* factory = new zpkfactory::CZPKFactory(a.dir.Path().string());
    if (!factory->Load(0, "Table")) return state.SkipWithError("not loaded");
    if (factory->GetFile(0)->GetNumof() != a.entries) return state.SkipWithError("entries lost");
    kept = benchrig::HeapBytesInUse() - before;
    peak = benchrig::HeapBytesPeak() - before;
    state.PauseTiming();
    factory->Release();
    state.ResumeTiming();
  }
  TableFigures(state, a);
  state.counters["kept_B/entry"] = double(kept) / a.entries;
  state.counters["peak_B/entry"] = double(peak) / a.entries;
}
BENCHMARK(BM_ZpkOpenTable)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The bare part of an open: inflating the table that was read.
void BM_InflateTableOnly(benchmark::State& state) {
  Archive& a = ArchiveOf(int32_t(state.range(0)));
  std::vector<uint8_t> table;
  for (auto _ : state) {
    table.assign(a.tableSize, 0);
    uLongf size = uLongf(a.tableSize);
    if (uncompress(table.data(), &size, a.packedTable.data(), uLong(a.packedTable.size())) != Z_OK)
      return state.SkipWithError("inflate failed");
    benchmark::DoNotOptimize(table.data());
  }
  TableFigures(state, a);
}
BENCHMARK(BM_InflateTableOnly)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

constexpr int32_t kLookups = 100000;

// Names asked for: every 7th entry from a spread start, and one name in eight missing.
std::vector<std::string> AskedNames(int32_t entries) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < kLookups; ++i) {
    const int32_t k = int32_t((int64_t(i) * 7919) % entries);
    names.push_back(i % 8 == 7 ? AskedName(entries + k) : AskedName(k));
  }
  return names;
}

void LookupFigures(benchmark::State& state, int32_t entries, uint64_t allocations) {
  state.counters["entries"] = entries;
  state.counters["per_lookup"] =
      benchmark::Counter(double(kLookups), benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
  state.counters["allocs/lookup"] =
      double(allocations) / double(std::max<int64_t>(state.iterations(), 1) * kLookups);
}

void BM_ZpkLookup(benchmark::State& state) {
  Archive& a = ArchiveOf(int32_t(state.range(0)));
  auto* factory = new zpkfactory::CZPKFactory(a.dir.Path().string());
  if (!factory->Load(0, "Table")) return state.SkipWithError("not loaded");
  IZPKFile* set = factory->GetFile(0);
  const std::vector<std::string> names = AskedNames(a.entries);
  int64_t found = 0;
  const uint64_t before = benchrig::HeapAllocations();
  for (auto _ : state)
    for (const std::string& name : names) found += set->IsExist(name.c_str());
  LookupFigures(state, a.entries, benchrig::HeapAllocations() - before);
  if (found != state.iterations() * (kLookups - kLookups / 8)) state.SkipWithError("wrong answers");
  factory->Release();
}
BENCHMARK(BM_ZpkLookup)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The bare baseline: the keys in a hash set, each asked by the key itself (nothing folded).
void BM_HashSetLookup(benchmark::State& state) {
  Archive& a = ArchiveOf(int32_t(state.range(0)));
  std::vector<std::string> keys;
  for (int32_t k = 0; k < a.entries; ++k) keys.push_back(zpkfactory::MakeNameKey(EntryName(k)));
  const std::unordered_set<std::string_view> set(keys.begin(), keys.end());
  std::vector<std::string> names;
  for (const std::string& name : AskedNames(a.entries))
    names.push_back(zpkfactory::MakeNameKey(name));
  int64_t found = 0;
  const uint64_t before = benchrig::HeapAllocations();
  for (auto _ : state)
    for (const std::string& name : names) found += set.count(name);
  LookupFigures(state, a.entries, benchrig::HeapAllocations() - before);
  benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_HashSetLookup)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
