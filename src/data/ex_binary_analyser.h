// The binary EX reader: "HEAD" header with the "EXTF" version 1 signature, then a scrambled
// zlib block holding the entries (typed values, tables, arrays and trees).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/ex_define_data.h"
#include "platform/file_image.h"

class IDecompressor;

namespace exfile {

// Holds a zlib decompressor for one inflate call and releases it afterwards.
class CZlibDecompressor {
 public:
  CZlibDecompressor();
  virtual ~CZlibDecompressor();
  CZlibDecompressor(const CZlibDecompressor&) = delete;
  CZlibDecompressor& operator=(const CZlibDecompressor&) = delete;
  bool Decompress(void* output, size_t outputSize, const void* input, size_t inputSize);

 private:
  IDecompressor* m_decompressor;
};

class CEXBinaryAnalyser {
 public:
  // Nested values (tables in cells, arrays, tree levels) deeper than this fail the image.
  static constexpr int kMaxDepth = 64;

  explicit CEXBinaryAnalyser(CDebugOutputWrapper& errors) : m_errors(errors) {}
  virtual ~CEXBinaryAnalyser() = default;

  // Reads a whole image into the set (which is not emptied first); true on success.
  bool Analyze(const void* image, size_t size, CDefineDataFactory& set);

 private:
  bool ReadEntries(fileimage::CFileImageAnalyser& in, int32_t count, CDefineDataFactory& set);
  bool ReadValue(fileimage::CFileImageAnalyser& in, int32_t type, CDefineData& data);
  bool ReadTable(fileimage::CFileImageAnalyser& in, CDefineData& data);
  bool ReadArray(fileimage::CFileImageAnalyser& in, CDefineData& data);
  bool ReadNode(fileimage::CFileImageAnalyser& in, CDefineDataTree& node);
  void ReportData();
  void ReportData(const std::string& name);

  CDebugOutputWrapper& m_errors;
  int m_depth = 0;
};

// A counted text: int32 byte count, then the bytes, cut at the first NUL. A negative count, or
// one larger than what remains, fails before anything is allocated.
bool ReadCountedText(fileimage::CFileImageAnalyser& in, std::string& out);

}  // namespace exfile
