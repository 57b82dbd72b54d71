// The debug-information file: the outer form, the inflated body and the lookups over it.
#include "data/debug_file.h"

#include <algorithm>
#include <cstring>

#include "platform/compression.h"
#include "platform/file_util.h"

namespace debugfile {

namespace {

// Deflate cannot expand data by more than about 1032 times; a larger unpacked size is a lie
// and must not decide how much memory we take. Beside that, no body above 1 GiB is taken.
constexpr int64_t kMaxInflateRatio = 1032;
constexpr int64_t kInflateSlack = 64;
constexpr int64_t kMaxBodySize = int64_t(1) << 30;
// What the records of a body may take in memory: this many times the body, beside a fixed
// allowance for small files. Real files hold names and source texts, well within it.
constexpr uint64_t kRecordCostPerBodyByte = 4;
constexpr uint64_t kRecordCostAllowance = uint64_t(16) << 20;

bool ReadTag(Reader& in, const char* tag) {
  char bytes[4];
  return in.ReadBytes(bytes, 4) && std::memcmp(bytes, tag, 4) == 0;
}

// Reads count records of type T, each appended to the list and entered in the name map (the
// last one read under a name wins) as soon as it has read; a failing record is dropped.
template <typename T>
bool ReadNamedRecords(Reader& in, uint64_t minSize, CLoadBudget& budget,
                      std::vector<std::unique_ptr<T>>& list,
                      std::map<std::string, T*, std::less<>>& byName) {
  // A map node: its links and its key beside the record's.
  constexpr uint64_t kNodeCost = 4 * sizeof(void*) + sizeof(std::string);
  int32_t count = 0;
  if (!in.ReadInt(count) || !CountFits(in, count, minSize)) return false;
  for (int32_t i = 0; i < count; ++i) {
    auto record = std::make_unique<T>();
    if (!record->Read(in, budget) || !budget.TakeRecord<T>() || !budget.Take(kNodeCost))
      return false;
    byName[record->GetName()] = record.get();
    list.push_back(std::move(record));
  }
  return true;
}

template <typename T>
T* FindByName(const std::map<std::string, T*, std::less<>>& byName, const char* name) {
  if (!name) return nullptr;
  auto it = byName.find(std::string_view(name));
  return it == byName.end() ? nullptr : it->second;
}

template <typename T>
T* AtIndex(const std::vector<std::unique_ptr<T>>& list, int index) {
  if (index < 0 || size_t(index) >= list.size()) return nullptr;
  return list[size_t(index)].get();
}

}  // namespace

CDebugFile::~CDebugFile() = default;

void CDebugFile::Clear() {
  m_lineTables.clear();
  m_sources.clear();
  m_functionsByName.clear();
  m_functions.clear();
  m_structsByName.clear();
  m_structs.clear();
  m_constsByName.clear();
  m_consts.clear();
  m_lineAddresses.clear();
  m_varSources.m_records.clear();
  m_varSources.m_groupEnds.clear();
}

bool CDebugFile::Load(std::string_view path) {
  m_loaded = false;
  m_fault = Fault::kNone;
  // Nothing at the path, or a folder, is a release run and no error.
  if (!filesystem::FileExists(path)) return true;
  std::vector<uint8_t> image;
  if (!filesystem::LoadFileToVector(path, image) || image.empty()) {
    m_fault = Fault::kUnreadable;
    return false;
  }
  return Parse(image);
}

bool CDebugFile::Parse(const uint8_t* image, size_t size) {
  m_loaded = false;
  Clear();
  m_fault = Fault::kNotDebugFile;
  Reader in(image, size);
  int32_t version = 0, packed = 0, unpacked = 0;
  if (!ReadTag(in, "QDBG") || !in.ReadInt(version) || version < 3) return false;
  m_fault = Fault::kDamaged;
  if (!ReadTag(in, "KEYC") || !in.Skip(4)) return false;
  if (!in.ReadInt(packed) || !in.ReadInt(unpacked) || packed <= 0 || unpacked <= 0) return false;
  if (uint64_t(packed) > in.GetRemaining()) return false;
  if (int64_t(unpacked) > int64_t(packed) * kMaxInflateRatio + kInflateSlack ||
      unpacked > kMaxBodySize)
    return false;

  // Grown as the stream inflates: a stream that fails early takes little of what it claims.
  MallocBytes body;
  const InflateResult inflated =
      InflateZeroFilled(in.GetPosition(), size_t(packed), size_t(unpacked), body);
  if (inflated == InflateResult::kNoMemory) m_fault = Fault::kTooManyRecords;
  if (inflated != InflateResult::kDone) return false;

  Reader bodyIn(body.get(), size_t(unpacked));
  CLoadBudget budget(uint64_t(unpacked) * kRecordCostPerBodyByte + kRecordCostAllowance);
  if (!ParseBody(bodyIn, version, budget)) {
    if (budget.IsSpent()) m_fault = Fault::kTooManyRecords;
    return false;
  }
  m_fault = Fault::kNone;
  m_loaded = true;
  return true;
}

bool CDebugFile::ParseBody(Reader& in, int32_t version, CLoadBudget& budget) {
  if (!ReadLineTables(in, budget) || !ReadSourceFiles(in, budget)) return false;
  if (!ReadNamedRecords(in, kMinFunctionSize, budget, m_functions, m_functionsByName)) return false;
  if (!ReadNamedRecords(in, kMinStructSize, budget, m_structs, m_structsByName)) return false;
  if (version >= 4 && !ReadNamedRecords(in, kMinConstSize, budget, m_consts, m_constsByName))
    return false;
  return ReadVarSources(in, budget);
}

bool CDebugFile::ReadLineTables(Reader& in, CLoadBudget& budget) {
  int32_t count = 0;
  if (!in.ReadInt(count) || !CountFits(in, count, 4)) return false;
  for (int32_t i = 0; i < count; ++i) {
    LineTable table{i, {}};
    if (!table.m_map.Read(in, m_lineAddresses, budget)) return false;
    if (table.m_map.GetLineCount() == 0) continue;
    if (!budget.Take(2 * sizeof(LineTable))) return false;
    m_lineTables.push_back(table);
  }
  return true;
}

bool CDebugFile::ReadSourceFiles(Reader& in, CLoadBudget& budget) {
  // A text block: the memory object and the heap's share of its two blocks.
  constexpr uint64_t kTextCost = sizeof(common::CIMemory) + 2 * CLoadBudget::kHeapShare;
  int32_t count = 0;
  if (!in.ReadInt(count) || !CountFits(in, count, 5)) return false;  // empty name, size
  for (int32_t i = 0; i < count; ++i) {
    SourceFile file;
    uint32_t size = 0;
    if (!in.ReadString(file.m_name) || !in.ReadUInt(size) || size > in.GetRemaining()) return false;
    if (!budget.Take(2 * sizeof(SourceFile) + (size > 0 ? kTextCost : 0))) return false;
    if (size > 0) {
      // The body is at most 1 GiB, so the size plus its zero byte fits an int.
      file.m_text = RefPtr<IMemory>::Adopt(new common::CIMemory());
      if (!file.m_text->Alloc(int(size) + 1) || !in.ReadBytes(file.m_text->GetPtr(), size))
        return false;
    }
    m_sources.push_back(std::move(file));
  }
  return true;
}

bool CDebugFile::ReadVarSources(Reader& in, CLoadBudget& budget) {
  int32_t subVersion = 0, groups = 0;
  if (!ReadTag(in, "QDG2") || !in.ReadInt(subVersion) || !in.ReadInt(groups) ||
      !CountFits(in, groups, 4))
    return false;
  const uint64_t minSize = subVersion >= 1 ? kMinVarSourceExtendedSize : kMinVarSourceSize;
  std::vector<std::unique_ptr<CVarSource>>& records = m_varSources.m_records;
  for (int32_t g = 0; g < groups; ++g) {
    // The group is there from its count on, with the records read before a fault.
    if (!budget.Take(2 * sizeof(uint32_t))) return false;
    m_varSources.m_groupEnds.push_back(uint32_t(records.size()));
    int32_t count = 0;
    if (!in.ReadInt(count) || !CountFits(in, count, minSize)) return false;
    for (int32_t i = 0; i < count; ++i) {
      auto record = std::make_unique<CVarSource>();
      if (!record->Read(in, subVersion) || !budget.TakeRecord<CVarSource>()) return false;
      records.push_back(std::move(record));
      m_varSources.m_groupEnds.back() = uint32_t(records.size());
    }
  }
  return true;
}

/* ===== Lookups ===== */

void CDebugFile::FindLine(int* source, int* line, uint32_t address) {
  int foundSource = -1, foundLine = -1;
  for (const LineTable& table : m_lineTables) {
    const int i = table.m_map.FindLine(m_lineAddresses, address);
    if (i < 0) continue;
    foundSource = table.m_source;
    foundLine = i;
    break;
  }
  if (source) *source = foundSource;
  if (line) *line = foundLine;
}

bool CDebugFile::GetAddress(int source, int line, uint32_t* address) {
  auto table = std::lower_bound(m_lineTables.begin(), m_lineTables.end(), source,
                                [](const LineTable& t, int wanted) { return t.m_source < wanted; });
  if (table == m_lineTables.end() || table->m_source != source) return false;
  uint32_t found = 0;
  if (!table->m_map.GetAddress(m_lineAddresses, line, found)) return false;
  if (address) *address = found;
  return true;
}

IDebugFileStruct* CDebugFile::FindStruct(const char* name) {
  return FindByName(m_structsByName, name);
}

IDebugFileStruct* CDebugFile::GetStruct(int index) { return AtIndex(m_structs, index); }

IDebugFileFunction* CDebugFile::FindFunction(const char* name) {
  return FindByName(m_functionsByName, name);
}

IDebugFileFunction* CDebugFile::GetFunction(int index) { return AtIndex(m_functions, index); }

const char* CDebugFile::GetSourceName(int index) {
  if (index < 0 || size_t(index) >= m_sources.size()) return nullptr;
  return m_sources[size_t(index)].m_name.c_str();
}

IMemory* CDebugFile::GetSourceText(int index) {
  if (index < 0 || size_t(index) >= m_sources.size()) return nullptr;
  return m_sources[size_t(index)].m_text.get();
}

int CDebugFile::GetVarSourceCount(int group) {
  const auto [first, end] = m_varSources.Range(group);
  return int(end - first);
}

IDebugFileVarSource* CDebugFile::GetVarSource(int group, int index) {
  const auto [first, end] = m_varSources.Range(group);
  if (index < 0 || size_t(index) >= end - first) return nullptr;
  return m_varSources.m_records[first + size_t(index)].get();
}

IDebugFileConstVariable* CDebugFile::FindConst(const char* name) {
  return FindByName(m_constsByName, name);
}

IDebugFileConstVariable* CDebugFile::GetConst(int index) { return AtIndex(m_consts, index); }

std::string DebugFilePath(std::string_view baseFolder, std::string_view codeName) {
  std::string name(codeName);
  size_t dot = name.find_last_of('.');
  size_t slash = name.find_last_of("\\/");
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.resize(dot);
  std::string path(baseFolder);
  if (!path.empty() && path.back() != '\\') path += '\\';
  return path + name + ".DebugA";
}

}  // namespace debugfile
