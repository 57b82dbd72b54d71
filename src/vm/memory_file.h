// Whole-file images of the VM: a file held in memory, bounded readers and a growing writer of
// save images, and the compressed save container ("GD", 1, 1, unpacked size, zlib level 1).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/compression.h"
#include "platform/file_image.h"
#include "platform/memory.h"

namespace halm3vm {

// A growable byte buffer holding a whole file; growth does not clear the new bytes.
class CMemoryFile {
 public:
  // Sizes the buffer to the file and reads it all; an empty file gives an empty buffer.
  bool ReadWholeFile(std::string_view path);
  // Creates or replaces the file with the buffer's bytes (through a temporary file, so a failed
  // write never leaves half a file behind).
  bool WriteWholeFile(std::string_view path) const;

  bool Resize(int64_t size);
  uint8_t* Data() const { return m_bytes.m_buffer; }
  int64_t Size() const { return m_bytes.m_size; }

 private:
  memory::CFastMemory m_bytes;
};

// A bounded reader over a byte range, with one more read: exactly n bytes as a text (the
// program file's signature and chunk tags).
class CMemoryImageAnalyser : public fileimage::CFileImageAnalyser {
 public:
  using fileimage::CFileImageAnalyser::CFileImageAnalyser;
  bool ReadText(std::string& out, int64_t count);
};

// A save image being read: a whole file plus a read position. Each read fails, leaving the
// position, when it would pass the end.
class CReadFile {
 public:
  bool Load(std::string_view path);
  // Copies n bytes as the image (an empty image for n <= 0).
  bool SetImage(const void* bytes, int64_t count);
  bool ReadBytes(void* destination, int64_t count);
  bool ReadInt(int32_t& out);
  // Up to a NUL, which is consumed; fails when no NUL comes before the end.
  bool ReadString(std::string& out);

  int64_t Position() const { return m_position; }
  int64_t Size() const { return m_file.Size(); }

 private:
  CMemoryFile m_file;
  int64_t m_position = 0;
};

// A save image being written: the buffer grows by the needed bytes plus 256 KiB at a time.
class CWriteFile {
 public:
  static constexpr int64_t kGrowth = 262144;

  bool WriteBytes(const void* source, int64_t count);
  bool WriteInt(int32_t value);
  bool WriteIntArray(const int32_t* values, int64_t count);
  // After a failure, `error` (when given) holds the errno of the failed step.
  bool Save(std::string_view path, int* error = nullptr) const;

  const uint8_t* Data() const { return m_file.Data(); }
  // Bytes written so far; the buffer is usually larger.
  int64_t Position() const { return m_position; }
  int64_t Capacity() const { return m_file.Size(); }

 private:
  CMemoryFile m_file;
  int64_t m_position = 0;
};

// Holders that release their zlib object when replaced or destroyed.
class CZlibCompressor {
 public:
  void Set(ICompressor* compressor) { m_object = RefPtr<ICompressor>::Adopt(compressor); }
  ICompressor* Get() const { return m_object.get(); }

 private:
  RefPtr<ICompressor> m_object;
};

class CZlibDecompressor {
 public:
  void Set(IDecompressor* decompressor) { m_object = RefPtr<IDecompressor>::Adopt(decompressor); }
  IDecompressor* Get() const { return m_object.get(); }

 private:
  RefPtr<IDecompressor> m_object;
};

// The compressed save container: "GD", 1, 1, int32 unpacked size, then the zlib stream of the
// image at level 1. Nothing here shows a message; callers report failures in their own words.
class CMemoryFileCompress {
 public:
  static constexpr size_t kHeaderSize = 8;

  // A fresh decompressor and a level-1 compressor; false when either cannot be made.
  bool Init();
  // After a failure, `error` (when given) holds the errno of the failed step (ENOMEM when the
  // image could not be packed).
  bool SaveCompressed(std::string_view path, const void* bytes, int64_t count,
                      int* error = nullptr);
  // Reads the container and unpacks it into out, sized to the stored unpacked size.
  bool LoadCompressed(std::string_view path, CMemoryFile& out);
  // The same over a container already in memory.
  bool Unpack(const uint8_t* bytes, size_t size, CMemoryFile& out);

 private:
  CZlibCompressor m_compressor;
  CZlibDecompressor m_decompressor;
  uint8_t m_version[2] = {1, 1};
};

}  // namespace halm3vm
