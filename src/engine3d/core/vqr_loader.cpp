// The VQR archive reader: one small reader per structure of the file.
#include "engine3d/core/vqr_loader.h"

#include <new>
#include <vector>

#include "platform/codepage.h"
#include "platform/compression.h"
#include "platform/debug_output.h"
#include "platform/file.h"
#include "platform/text_util.h"
#include "platform/within_memory.h"

namespace murlengine {

namespace {

// zlib cannot expand data by more than about 1032 to 1; an unpacked size beyond that cannot come
// from the packed bytes, so it is refused before the buffer is allocated.
constexpr int64_t kMaxInflateRatio = 1032;
constexpr int64_t kInflateSlack = 64;

struct ZLBHeader {
  int32_t unpackedSize = 0;
  int32_t packedSize = 0;
};

/* ===== Readers of the structures ===== */

bool ReadHeader(filesystem::CFile& file, uint32_t& version, int32_t& count) {
  std::string signature;
  int32_t rawVersion = 0;
  if (!file.ReadString(signature) || signature != kVQRSignature) return false;
  if (!file.ReadInt(rawVersion)) return false;
  version = uint32_t(rawVersion);
  if (version > kVQRMaxVersion) return false;
  return file.ReadInt(count);
}

bool ReadEntry(filesystem::CFile& file, uint32_t version, std::string& name, CVQRData& entry) {
  if (!file.ReadInt(entry.m_offset) || !file.ReadInt(entry.m_size) || !file.ReadInt(entry.m_type) ||
      !file.ReadString(name))
    return false;
  if (version >= 1) name = UnscrambleEntryName(name);
  entry.m_link.clear();
  if (version >= 2) {
    if (!file.ReadString(entry.m_link)) return false;
    entry.m_link = UnscrambleEntryName(entry.m_link);
  }
  return true;
}

bool ReadZLBHeader(filesystem::CFile& file, ZLBHeader& header) {
  std::string tag;
  int32_t version = 0;
  if (!file.ReadString(tag) || tag != kZLBTag) return false;
  if (!file.ReadInt(version) || version != kZLBVersion) return false;
  return file.ReadInt(header.unpackedSize) && file.ReadInt(header.packedSize);
}

// A new buffer of n zero bytes; null when memory runs out.
IMemory* NewBuffer(int32_t size) {
  IMemory* memory = new (std::nothrow) common::CIMemory();
  if (memory && !memory->Alloc(size)) {
    memory->Release();
    return nullptr;
  }
  return memory;
}

// Closes the file; a failed close releases the buffer and answers null.
IMemory* CloseWith(filesystem::CFile& file, IMemory* memory) {
  if (file.Close()) return memory;
  if (memory) memory->Release();
  return nullptr;
}

}  // namespace

std::string UnscrambleEntryName(const std::string& name) { return name; }

/* ===== Opening and closing ===== */

CVQRLoader::~CVQRLoader() { Close(); }

bool CVQRLoader::Open(std::string_view path) {
  Close();
  m_decompressor = new (std::nothrow) pembry::CZlibDecompressor();
  if (!m_decompressor) return false;
  // Each refusal names the archive on the debug output, as the ZPK archives do.
  const std::string named(path);
  filesystem::CFile file;
  if (!file.OpenRead(path)) {
    DebugPrint(platform::Sys("VQRファイルのオープンに失敗しました。【%s】\n"), named.c_str());
    return false;
  }
  uint32_t version = 0;
  int32_t count = 0;
  if (!ReadHeader(file, version, count)) {
    file.Close();
    DebugPrint(platform::Sys("VQRファイルのヘッダ解析に失敗しました。【%s】\n"), named.c_str());
    return false;
  }
  // Nothing is reserved from the count: a damaged count ends at the first short read. An index
  // that needs more memory than is left fails as a damaged one does, and what it had read is
  // dropped: it holds the memory the game needs to go on.
  const bool whole = platform::WithinMemory(
      [&] {
        for (int32_t i = 0; i < count; ++i) {
          std::string name;
          CVQRData entry;
          if (!ReadEntry(file, version, name, entry)) return false;
          m_index.emplace(PathToLower(name), std::move(entry));  // the first key stays
        }
        return true;
      },
      [&] { m_index.clear(); });
  if (!file.Close() || !whole) {
    constexpr char kText[] = "VQRファイルのインデックス解析に失敗しました。【%s】\n";
    platform::SayEvenWithoutMemory(kText, named,
                                   [&] { DebugPrint(platform::Sys(kText), named.c_str()); });
    return false;
  }
  m_path = named;
  return true;
}

void CVQRLoader::Close() {
  m_index.clear();
  m_path.clear();
  if (m_decompressor) m_decompressor->Release();
  m_decompressor = nullptr;
}

/* ===== Lookups ===== */

const CVQRData* CVQRLoader::Find(std::string_view name) const {
  auto it = m_index.find(PathToLower(name));
  return it == m_index.end() ? nullptr : &it->second;
}

bool CVQRLoader::Exists(std::string_view name) {
  thread::CCriticalLock lock(m_lock);
  return Find(name) != nullptr;
}

bool CVQRLoader::HasLink(std::string_view name) {
  thread::CCriticalLock lock(m_lock);
  const CVQRData* entry = Find(name);
  return entry && !entry->m_link.empty();
}

std::string CVQRLoader::GetLink(std::string_view name) {
  thread::CCriticalLock lock(m_lock);
  const CVQRData* entry = Find(name);
  return entry ? entry->m_link : std::string();
}

IMemory* CVQRLoader::Read(std::string_view name) {
  thread::CCriticalLock lock(m_lock);
  const CVQRData* entry = Find(name);
  // One step only: the target's own link is not followed, so a cycle cannot hold the reader.
  if (entry && !entry->m_link.empty()) entry = Find(entry->m_link);
  if (!entry) return nullptr;
  // An entry that needs more memory than is left fails as a damaged one does.
  return platform::WithinMemory([&]() -> IMemory* {
    switch (entry->m_type) {
      case kVQRTypeZLB:
        return ReadZLB(*entry);
      case kVQRTypeStored:
      case kVQRTypeStoredOther:
        return ReadRaw(*entry);
      default:
        return nullptr;
    }
  });
}

/* ===== Entry data ===== */

bool CVQRLoader::OpenAt(filesystem::CFile& file, const CVQRData& entry) {
  if (m_path.empty() || !file.OpenRead(m_path)) return false;
  // The offset is unsigned: a negative one lies past any file this format can describe.
  const int64_t offset = int64_t(uint32_t(entry.m_offset));
  return offset < file.GetSize() && file.Seek(offset);
}

IMemory* CVQRLoader::ReadZLB(const CVQRData& entry) {
  filesystem::CFile file;
  if (!m_decompressor || !OpenAt(file, entry)) return nullptr;
  ZLBHeader header;
  if (!ReadZLBHeader(file, header)) return nullptr;
  if (header.packedSize <= 0) return CloseWith(file, NewBuffer(0));
  const int64_t packed = header.packedSize;
  if (header.unpackedSize < 0 || header.unpackedSize > kMaxInflateRatio * packed + kInflateSlack ||
      packed > file.GetSize() - file.GetPosition())
    return nullptr;
  std::vector<uint8_t> stream(static_cast<size_t>(packed));
  if (!file.Read(stream.data(), packed)) return nullptr;
  IMemory* memory = NewBuffer(header.unpackedSize);
  if (!memory) return nullptr;
  // The buffer is answered only when the stream fills it exactly: one that ends early would hand
  // out bytes the archive never held.
  if (!m_decompressor->DecompressExact(memory->GetPtr(), size_t(header.unpackedSize), stream.data(),
                                       stream.size())) {
    memory->Release();
    return nullptr;
  }
  return CloseWith(file, memory);
}

IMemory* CVQRLoader::ReadRaw(const CVQRData& entry) {
  filesystem::CFile file;
  if (!OpenAt(file, entry)) return nullptr;
  if (entry.m_size == 0) return CloseWith(file, NewBuffer(0));
  // A negative size or one past the end of the file is refused before anything is allocated.
  if (entry.m_size < 0 || entry.m_size > file.GetSize() - file.GetPosition()) return nullptr;
  IMemory* memory = NewBuffer(entry.m_size);
  if (!memory) return nullptr;
  if (!file.Read(memory->GetPtr(), entry.m_size)) {
    memory->Release();
    return nullptr;
  }
  return CloseWith(file, memory);
}

}  // namespace murlengine
