// The debug-information file: the outer form, the inflated body and the lookups over it.
#include "data/debug_file.h"

#include <cstring>
#include <new>

#include "platform/compression.h"
#include "platform/file_util.h"

namespace debugfile {

namespace {

// Deflate cannot expand data by more than about 1032 times; a larger unpacked size is a lie
// and must not decide how much memory we take. Beside that, no body above 1 GiB is taken.
constexpr int64_t kMaxInflateRatio = 1032;
constexpr int64_t kInflateSlack = 64;
constexpr int64_t kMaxBodySize = int64_t(1) << 30;

bool ReadTag(Reader& in, const char* tag) {
  char bytes[4];
  return in.ReadBytes(bytes, 4) && std::memcmp(bytes, tag, 4) == 0;
}

// Reads count records of type T, each appended to the list and entered in the name map (the
// last one read under a name wins) as soon as it has read; a failing record is dropped.
template <typename T>
bool ReadNamedRecords(Reader& in, uint64_t minSize, std::vector<std::unique_ptr<T>>& list,
                      std::map<std::string, T*, std::less<>>& byName) {
  int32_t count = 0;
  if (!in.ReadInt(count) || !CountFits(in, count, minSize)) return false;
  list.reserve(list.size() + size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    auto record = std::make_unique<T>();
    if (!record->Read(in)) return false;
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
  m_varSources.m_groups.clear();
}

bool CDebugFile::Load(std::string_view path) {
  m_loaded = false;
  // Nothing at the path, or a folder, is a release run and no error.
  if (!filesystem::FileExists(path)) return true;
  std::vector<uint8_t> image;
  if (!filesystem::LoadFileToVector(path, image) || image.empty()) return false;
  return Parse(image);
}

bool CDebugFile::Parse(const uint8_t* image, size_t size) {
  m_loaded = false;
  Clear();
  Reader in(image, size);
  int32_t version = 0, packed = 0, unpacked = 0;
  if (!ReadTag(in, "QDBG") || !in.ReadInt(version) || version < 3) return false;
  if (!ReadTag(in, "KEYC") || !in.Skip(4)) return false;
  if (!in.ReadInt(packed) || !in.ReadInt(unpacked) || packed <= 0 || unpacked <= 0) return false;
  if (uint64_t(packed) > in.GetRemaining()) return false;
  if (int64_t(unpacked) > int64_t(packed) * kMaxInflateRatio + kInflateSlack ||
      unpacked > kMaxBodySize)
    return false;

  std::vector<uint8_t> body;
  try {
    body.resize(size_t(unpacked), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  IDecompressor* inflater = CreateZlibDecompressor();
  if (!inflater) return false;
  const bool inflated =
      inflater->Decompress(body.data(), body.size(), in.GetPosition(), size_t(packed));
  inflater->Release();
  if (!inflated) return false;

  Reader bodyIn(body.data(), body.size());
  if (!ParseBody(bodyIn, version)) return false;
  m_loaded = true;
  return true;
}

bool CDebugFile::ParseBody(Reader& in, int32_t version) {
  if (!ReadLineTables(in) || !ReadSourceFiles(in)) return false;
  if (!ReadNamedRecords(in, kMinFunctionSize, m_functions, m_functionsByName)) return false;
  if (!ReadNamedRecords(in, kMinStructSize, m_structs, m_structsByName)) return false;
  if (version >= 4 && !ReadNamedRecords(in, kMinConstSize, m_consts, m_constsByName)) return false;
  return ReadVarSources(in);
}

bool CDebugFile::ReadLineTables(Reader& in) {
  int32_t count = 0;
  if (!in.ReadInt(count) || !CountFits(in, count, 4)) return false;
  m_lineTables.reserve(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    CAddressMap table;
    if (!table.Read(in)) return false;
    m_lineTables.push_back(std::move(table));
  }
  return true;
}

bool CDebugFile::ReadSourceFiles(Reader& in) {
  int32_t count = 0;
  if (!in.ReadInt(count) || !CountFits(in, count, 5)) return false;  // empty name, size
  m_sources.reserve(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    SourceFile file;
    uint32_t size = 0;
    if (!in.ReadString(file.m_name) || !in.ReadUInt(size) || size > in.GetRemaining()) return false;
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

bool CDebugFile::ReadVarSources(Reader& in) {
  int32_t subVersion = 0, groups = 0;
  if (!ReadTag(in, "QDG2") || !in.ReadInt(subVersion) || !in.ReadInt(groups) ||
      !CountFits(in, groups, 4))
    return false;
  const uint64_t minSize = subVersion >= 1 ? kMinVarSourceExtendedSize : kMinVarSourceSize;
  m_varSources.m_groups.reserve(size_t(groups));
  for (int32_t g = 0; g < groups; ++g) {
    CVarSourceList& group = m_varSources.m_groups.emplace_back();
    int32_t count = 0;
    if (!in.ReadInt(count) || !CountFits(in, count, minSize)) return false;
    group.m_records.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
      auto record = std::make_unique<CVarSource>();
      if (!record->Read(in, subVersion)) return false;
      group.m_records.push_back(std::move(record));
    }
  }
  return true;
}

/* ===== Lookups ===== */

void CDebugFile::FindLine(int* source, int* line, uint32_t address) {
  int foundSource = -1, foundLine = -1;
  for (size_t k = 0; k < m_lineTables.size(); ++k) {
    const int i = m_lineTables[k].FindLine(address);
    if (i < 0) continue;
    foundSource = int(k);
    foundLine = i;
    break;
  }
  if (source) *source = foundSource;
  if (line) *line = foundLine;
}

bool CDebugFile::GetAddress(int source, int line, uint32_t* address) {
  if (source < 0 || size_t(source) >= m_lineTables.size()) return false;
  uint32_t found = 0;
  if (!m_lineTables[size_t(source)].GetAddress(line, found)) return false;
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
  if (group < 0 || size_t(group) >= m_varSources.m_groups.size()) return 0;
  return int(m_varSources.m_groups[size_t(group)].m_records.size());
}

IDebugFileVarSource* CDebugFile::GetVarSource(int group, int index) {
  if (group < 0 || size_t(group) >= m_varSources.m_groups.size()) return nullptr;
  return AtIndex(m_varSources.m_groups[size_t(group)].m_records, index);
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
