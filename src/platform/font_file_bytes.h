// Font files read whole into memory and shared while unchanged. FreeType reads a face from these
// bytes, never from the file: a file rewritten in place (a copy over it, a truncation) while a face
// is open changes nothing under the face, where a mapping of the file would change, or fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// What tells one state of a file from another: a name rewritten in place keeps its inode but
// changes its size or times, one replaced by a rename changes its inode.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modified = 0;  // nanoseconds
  int64_t changed = 0;   // nanoseconds
  bool operator==(const FileIdentity&) const = default;
};

// A font file's bytes, read in one piece, and the identity of the file they were read from.
class FontFileBytes {
 public:
  // Memory for a file of the size; null Data() when there is none.
  FontFileBytes(size_t size, const FileIdentity& identity);
  ~FontFileBytes();
  FontFileBytes(const FontFileBytes&) = delete;
  FontFileBytes& operator=(const FontFileBytes&) = delete;
  const uint8_t* Data() const { return m_data; }
  uint8_t* MutableData() { return m_data; }
  size_t Size() const { return m_size; }
  const FileIdentity& Identity() const { return m_identity; }

 private:
  uint8_t* m_data = nullptr;
  size_t m_size = 0;
  size_t m_mapped = 0;
  FileIdentity m_identity;
};

// The file's identity now; false when it is no regular file that can be looked at.
bool FontFileIdentity(const std::string& file, FileIdentity* identity);

/* The bytes of a font file (a host path). Every holder of the same file shares one copy while the
 * file is unchanged (same identity); a changed file is read again, and holders of the old bytes
 * keep them. Null when the file cannot be read whole: missing, no regular file, empty, larger than
 * 2 GiB (no face reader takes more), memory that ran out, or a file that changed while it was
 * read. */
std::shared_ptr<const FontFileBytes> ReadFontFile(const std::string& file);

}  // namespace platform
