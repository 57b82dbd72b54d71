// The 3-D archive ("Data\3DData.qzr"): its index read once, lookups by name in any ASCII letter
// case, and entry bytes, stored or inflated, following at most one link.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/memory.h"
#include "platform/thread.h"

namespace filesystem {
class CFile;
}
namespace pembry {
class CZlibDecompressor;
}

namespace murlengine {

/* VQR archive, all integers int32 little-endian:

     field         form
     signature     "VQR" and a NUL
     version       0, 1 or 2 (compared unsigned: negative values are refused)
     entry count   n
     n entries     offset, size, type, name (NUL-ended), link target (NUL-ended, version 2 on)
     entry data    anywhere after the index, at the offsets the entries give

   Entry type 0 is a ZLB block, 1 and 2 are stored bytes (size bytes at offset), any other type
   cannot be read. From version 1 on names and link targets are stored scrambled. An empty link
   target means the entry holds its own data; else it shares the data of the entry it names.

   ZLB block at an entry's offset:

     tag            "ZLB" and a NUL
     block version  0
     unpacked size  bytes after inflating
     packed size    bytes that follow; 0 or less gives an empty entry
     packed data    one zlib stream of packed size bytes
*/
inline constexpr char kVQRSignature[] = "VQR";
inline constexpr uint32_t kVQRMaxVersion = 2;
inline constexpr char kZLBTag[] = "ZLB";
inline constexpr int32_t kZLBVersion = 0;
inline constexpr int32_t kVQRTypeZLB = 0;
inline constexpr int32_t kVQRTypeStored = 1;
inline constexpr int32_t kVQRTypeStoredOther = 2;

// Turns a scrambled name or link target of a version 1 or 2 archive back into plain text. The
// packing tool's rule is not known, so names pass unchanged: such archives made by that tool
// stay unreadable by name until the rule is filled in here, the only place that needs it.
std::string UnscrambleEntryName(const std::string& name);

// One index entry; the link target is kept as stored (not lower-cased).
class CVQRData {
 public:
  int32_t m_offset = 0;
  int32_t m_size = 0;
  int32_t m_type = 0;
  std::string m_link;
};

// Used from the main thread and the 3-D worker thread: every lookup and read runs under the
// loader's lock for its whole length. Open and Close take no lock; they run only when no read
// can happen (start-up, shutdown).
class CVQRLoader {
 public:
  CVQRLoader() = default;
  virtual ~CVQRLoader();
  CVQRLoader(const CVQRLoader&) = delete;
  CVQRLoader& operator=(const CVQRLoader&) = delete;

  // Reads the index; true when all of it was read. On failure the file is closed, no path is
  // kept, the entries read before the failure stay (reads of them answer null) and one debug
  // line names the archive and the step that failed.
  bool Open(std::string_view path);
  // Empties the index and the path and releases the decompressor.
  void Close();

  bool Exists(std::string_view name);
  bool HasLink(std::string_view name);
  // The link target as stored; "" when the name is not in the index or has no link.
  std::string GetLink(std::string_view name);
  // The entry's bytes, or those of the entry its link names (one step); a new buffer with one
  // reference owned by the caller, or null when anything about the entry is wrong.
  IMemory* Read(std::string_view name);

  const std::map<std::string, CVQRData>& GetIndex() const { return m_index; }
  const std::string& GetPath() const { return m_path; }

 private:
  // Each opens the archive by its path, reads the entry and closes it again.
  IMemory* ReadZLB(const CVQRData& entry);
  IMemory* ReadRaw(const CVQRData& entry);
  // Opens the archive and seeks to the entry's offset; false when the offset is not inside.
  bool OpenAt(filesystem::CFile& file, const CVQRData& entry);
  const CVQRData* Find(std::string_view name) const;

  thread::CCriticalSection m_lock;
  pembry::CZlibDecompressor* m_decompressor = nullptr;
  std::string m_path;
  std::map<std::string, CVQRData> m_index;  // key: the name lowered with PathToLower
};

}  // namespace murlengine
