// Whole-file images of the VM and the compressed save container.
#include "vm/memory_file.h"

#include <cerrno>
#include <cstring>

#include "platform/file.h"
#include "platform/file_util.h"

namespace halm3vm {

/* ===== CMemoryFile ===== */

bool CMemoryFile::Resize(int64_t size) {
  if (size < 0 || size > INT32_MAX) return false;
  return m_bytes.Resize(int(size));
}

bool CMemoryFile::ReadWholeFile(std::string_view path) {
  filesystem::CFile file;
  if (!file.OpenRead(path)) return false;
  const int64_t size = file.GetSize();
  if (size < 0 || size >= filesystem::kMaxLoadSize || !Resize(size)) return false;
  if (size > 0 && !file.Read(m_bytes.m_buffer, size)) return false;
  return file.Close();
}

bool CMemoryFile::WriteWholeFile(std::string_view path) const {
  return filesystem::SaveBufferToFile(path, m_bytes.m_buffer, m_bytes.m_size);
}

/* ===== CMemoryImageAnalyser ===== */

bool CMemoryImageAnalyser::ReadText(std::string& out, int64_t count) {
  if (count < 0 || uint64_t(count) > GetRemaining()) return false;
  const uint8_t* start = GetPosition();
  out.assign(reinterpret_cast<const char*>(start), size_t(count));
  return Skip(count);
}

/* ===== CReadFile ===== */

bool CReadFile::Load(std::string_view path) {
  m_position = 0;
  if (!m_file.ReadWholeFile(path)) {
    m_file.Resize(0);
    return false;
  }
  return true;
}

bool CReadFile::SetImage(const void* bytes, int64_t count) {
  m_position = 0;
  if (count <= 0 || !bytes) return m_file.Resize(0);
  if (!m_file.Resize(count)) return false;
  std::memcpy(m_file.Data(), bytes, size_t(count));
  return true;
}

bool CReadFile::ReadBytes(void* destination, int64_t count) {
  if (count < 0 || count > Size() - m_position) return false;
  if (count > 0) std::memcpy(destination, m_file.Data() + m_position, size_t(count));
  m_position += count;
  return true;
}

bool CReadFile::ReadInt(int32_t& out) {
  uint8_t b[4];
  if (!ReadBytes(b, 4)) return false;
  out = int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
  return true;
}

bool CReadFile::ReadString(std::string& out) {
  const int64_t rest = Size() - m_position;
  if (rest <= 0) return false;
  const char* start = reinterpret_cast<const char*>(m_file.Data() + m_position);
  const void* nul = std::memchr(start, 0, size_t(rest));
  if (!nul) return false;
  const size_t length = size_t(static_cast<const char*>(nul) - start);
  out.assign(start, length);
  m_position += int64_t(length) + 1;
  return true;
}

/* ===== CWriteFile ===== */

bool CWriteFile::WriteBytes(const void* source, int64_t count) {
  if (count < 0) return false;
  if (count == 0) return true;
  if (m_position + count > m_file.Size()) {
    // Growth keeps the bytes written so far: the buffer only ever grows.
    if (!m_file.Resize(m_file.Size() + count + kGrowth)) return false;
  }
  std::memcpy(m_file.Data() + m_position, source, size_t(count));
  m_position += count;
  return true;
}

bool CWriteFile::WriteInt(int32_t value) {
  const uint32_t v = uint32_t(value);
  if (m_position + 4 > m_file.Size()) {
    if (!m_file.Resize(m_file.Size() + 4 + kGrowth)) return false;
  }
  uint8_t* p = m_file.Data() + m_position;
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
  m_position += 4;
  return true;
}

bool CWriteFile::WriteIntArray(const int32_t* values, int64_t count) {
  for (int64_t i = 0; i < count; ++i)
    if (!WriteInt(values[i])) return false;
  return true;
}

bool CWriteFile::Save(std::string_view path, int* error) const {
  return filesystem::SaveBufferToFile(path, m_file.Data(), m_position, error);
}

/* ===== CMemoryFileCompress ===== */

bool CMemoryFileCompress::Init() {
  m_compressor.Set(nullptr);
  m_decompressor.Set(nullptr);
  m_decompressor.Set(CreateZlibDecompressor());
  m_compressor.Set(static_cast<ICompressor*>(CreateZlibObject(kGuidZlibCompressorFast)));
  return m_compressor.Get() && m_decompressor.Get();
}

bool CMemoryFileCompress::SaveCompressed(std::string_view path, const void* bytes, int64_t count,
                                         int* error) {
  if (error) *error = count > INT32_MAX ? EFBIG : ENOMEM;
  if (!m_compressor.Get() || count < 0 || count > INT32_MAX) return false;
  RefPtr<IMemory> packed =
      RefPtr<IMemory>::Adopt(m_compressor.Get()->Compress(bytes, size_t(count)));
  if (!packed) return false;
  CWriteFile out;
  const uint8_t header[4] = {'G', 'D', m_version[0], m_version[1]};
  return out.WriteBytes(header, 4) && out.WriteInt(int32_t(count)) &&
         out.WriteBytes(packed->GetPtr(), packed->GetSize()) && out.Save(path, error);
}

bool CMemoryFileCompress::LoadCompressed(std::string_view path, CMemoryFile& out) {
  CMemoryFile file;
  if (!file.ReadWholeFile(path)) return false;
  return Unpack(file.Data(), size_t(file.Size()), out);
}

bool CMemoryFileCompress::Unpack(const uint8_t* bytes, size_t size, CMemoryFile& out) {
  if (!m_decompressor.Get() || !bytes || size < kHeaderSize) return false;
  if (bytes[0] != 'G' || bytes[1] != 'D' || bytes[2] != m_version[0] || bytes[3] != m_version[1])
    return false;
  const int32_t unpacked = int32_t(uint32_t(bytes[4]) | uint32_t(bytes[5]) << 8 |
                                   uint32_t(bytes[6]) << 16 | uint32_t(bytes[7]) << 24);
  const size_t packed = size - kHeaderSize;
  // Deflate expands at most about 1032:1; a larger claim is refused before it is allocated.
  if (unpacked < 0 || uint64_t(unpacked) > uint64_t(packed) * 1040 + 4096) return false;
  if (!out.Resize(unpacked)) return false;
  // A stream shorter than the stored size leaves zeros behind it rather than old heap bytes.
  if (unpacked > 0) std::memset(out.Data(), 0, size_t(unpacked));
  uint8_t spare = 0;  // a valid output address for an empty image
  return m_decompressor.Get()->Decompress(unpacked ? out.Data() : &spare, size_t(unpacked),
                                          bytes + kHeaderSize, packed);
}

}  // namespace halm3vm
