// The debug-information file's outer form and function count.
#include "app/debug_file.h"

#include <cstring>

#include "platform/compression.h"
#include "platform/file_image.h"
#include "platform/file_util.h"

namespace debugfile {

namespace {

// Deflate cannot expand data by more than about 1032 times; a larger unpacked size is a lie
// and must not decide how much memory we take.
constexpr int64_t kMaxInflateRatio = 1032;

// The four bytes are consumed even when they differ, so a caller has to give up on false and not
// try another tag at the same place.
bool ReadTag(fileimage::CFileImageAnalyser& in, const char* tag) {
  char bytes[4];
  return in.ReadBytes(bytes, 4) && std::memcmp(bytes, tag, 4) == 0;
}

bool SkipLineTables(fileimage::CFileImageAnalyser& in) {
  int32_t tables = 0;
  if (!in.ReadInt(tables) || tables < 0) return false;
  for (int32_t i = 0; i < tables; ++i) {
    int32_t lines = 0;
    if (!in.ReadInt(lines)) return false;
    // The product is taken in 64 bits: 600,000,000 lines make 2,400,000,000 bytes, more than an
    // int32 holds. A count of zero or below has no entries to skip and is accepted.
    if (lines > 0 && !in.Skip(int64_t(lines) * 4)) return false;
  }
  return true;
}

bool SkipSourceFiles(fileimage::CFileImageAnalyser& in) {
  int32_t files = 0;
  if (!in.ReadInt(files) || files < 0) return false;
  for (int32_t i = 0; i < files; ++i) {
    std::string name;
    uint32_t size = 0;
    if (!in.ReadString(name) || !in.ReadUInt(size) || !in.Skip(int64_t(size))) return false;
  }
  return true;
}

}  // namespace

bool CDebugFile::Parse(const std::vector<uint8_t>& image) {
  fileimage::CFileImageAnalyser in(image.data(), image.size());
  int32_t version = 0, packed = 0, unpacked = 0;
  if (!ReadTag(in, "QDBG") || !in.ReadInt(version) || version < 3) return false;
  if (!ReadTag(in, "KEYC") || !in.Skip(4)) return false;
  if (!in.ReadInt(packed) || !in.ReadInt(unpacked) || packed <= 0 || unpacked <= 0) return false;
  // The inflater gets a raw pointer into the image, so the packed size must fit in what is left of
  // it.
  if (uint64_t(packed) > in.GetRemaining()) return false;
  // For 100 packed bytes the limit is 100 * 1032 + 64 = 103,264 unpacked bytes; the check comes
  // before the allocation it bounds.
  if (int64_t(unpacked) > int64_t(packed) * kMaxInflateRatio + 64) return false;

  std::vector<uint8_t> body(size_t(unpacked), 0);
  IDecompressor* inflater = CreateZlibDecompressor();
  if (!inflater) return false;
  bool inflated = inflater->Decompress(body.data(), body.size(), in.GetPosition(), size_t(packed));
  // Released before the result is tested, so that both outcomes free the inflater.
  inflater->Release();
  if (!inflated) return false;

  fileimage::CFileImageAnalyser bodyIn(body.data(), body.size());
  int32_t functions = 0;
  // The function count has no stored offset; both variable-length sections before it must be
  // walked to reach it.
  if (!SkipLineTables(bodyIn) || !SkipSourceFiles(bodyIn) || !bodyIn.ReadInt(functions) ||
      functions < 0)
    return false;
  // Assigned only after every check, so a failed parse keeps the earlier count.
  m_functionCount = functions;
  return true;
}

bool CDebugFile::Load(std::string_view path) {
  if (!filesystem::FileExists(path)) return true;
  std::vector<uint8_t> image;
  if (!filesystem::LoadFileToVector(path, image) || !Parse(image)) return false;
  // Set here and not in Parse: parsing an image alone does not switch debug mode on.
  m_loaded = true;
  return true;
}

std::string DebugFilePath(std::string_view baseFolder, std::string_view codeName) {
  std::string name(codeName);
  size_t dot = name.find_last_of('.');
  size_t slash = name.find_last_of("\\/");
  // Only a dot after the last slash starts an extension: "main.bin" becomes "main", while
  // "data.v2\main" keeps its full name.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.resize(dot);
  std::string path(baseFolder);
  if (!path.empty() && path.back() != '\\') path += '\\';
  return path + name + ".DebugA";
}

}  // namespace debugfile
