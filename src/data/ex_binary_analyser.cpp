// The binary EX reader: header and data block checks, unscrambling and inflating the entry
// area, and the entries with their nested values, every size checked before use.
#include "data/ex_binary_analyser.h"

#include <vector>

#include "data/ex_scramble.h"
#include "platform/codepage.h"
#include "platform/compression.h"
#include "platform/format_string.h"

namespace exfile {

using fileimage::CFileImageAnalyser;

// Turns a binary image into the entries of a define-data set. Analyze checks the header and block
// sizes, unscrambles and inflates the packed bytes into its own buffer, and passes that buffer to
// ReadEntries, which creates one definition per entry and fills it through ReadValue. ReadValue,
// ReadTable, ReadArray and ReadNode call one another for nested values and share m_depth. A failed
// read returns false up the whole chain, and the entries made before it stay in the set.
CZlibDecompressor::CZlibDecompressor() : m_decompressor(CreateZlibDecompressor()) {}

// A null pointer is tolerated here and in Decompress, where it makes the call return false.
CZlibDecompressor::~CZlibDecompressor() {
  if (m_decompressor) m_decompressor->Release();
}

bool CZlibDecompressor::Decompress(void* output, size_t outputSize, const void* input,
                                   size_t inputSize) {
  return m_decompressor && m_decompressor->Decompress(output, outputSize, input, inputSize);
}

bool ReadCountedText(CFileImageAnalyser& in, std::string& out) {
  int32_t count = 0;
  if (!in.ReadInt(count)) return false;
  // A count equal to the bytes left passes, so a text may end the data: with 10 bytes left, 10 is
  // read and 11 is refused.
  if (count < 0 || static_cast<uint64_t>(count) > in.GetRemaining()) return false;
  return in.ReadFixedString(out, count);
}

void CEXBinaryAnalyser::ReportData() {
  m_errors.Report(platform::Sys("外部定義ファイル\nデータの読み込みに失敗しました。"));
}

void CEXBinaryAnalyser::ReportData(const std::string& name) {
  m_errors.Report(FormatString(
      platform::Sys("外部定義ファイル\nデータの読み込みに失敗しました。【%s】"), name.c_str()));
}

namespace {

// zlib cannot expand data by more than about 1032 to 1; a raw size beyond that cannot come from
// the packed block, so it is refused before the buffer is allocated.
constexpr uint64_t kMaxInflateRatio = 1032;
constexpr uint64_t kInflateSlack = 64;

// The smallest encodings, used to check counts against the bytes that remain.
constexpr uint64_t kMinCell = 8;      // type code and a 4-byte value
constexpr uint64_t kMinElement = 12;  // type code, element size and a 4-byte value
constexpr uint64_t kMinFormat = 16;   // type code, name count, has-initial, key
constexpr uint64_t kMinNode = 12;     // name count, has-data, child count

}  // namespace

bool CEXBinaryAnalyser::Analyze(const void* image, size_t size, CDefineDataFactory& set) {
  if (!image || size == 0) return false;
  CFileImageAnalyser in(image, size);
  const char* headerMessage = platform::Sys("外部定義ファイル\nヘッダの読み込みに失敗しました。");
  int32_t headerSize = 0;
  if (in.GetRemaining() < 8 || !in.Skip(4) || !in.ReadInt(headerSize) || headerSize < 0 ||
      static_cast<uint64_t>(headerSize) > in.GetRemaining()) {
    m_errors.Report(headerMessage);
    return false;
  }
  // The header gets a reader bounded by its stated size, so its fields cannot run on into the data
  // block. The outer reader then jumps over the whole header, including bytes after the three
  // fields read here.
  CFileImageAnalyser header(in.GetPosition(), static_cast<size_t>(headerSize));
  in.Skip(headerSize);
  std::string signature;
  int32_t version = 0, count = 0;
  if (!header.ReadFixedString(signature, 4) || signature != "EXTF" || !header.ReadInt(version) ||
      version != 1 || !header.ReadInt(count))
    return false;

  if (in.GetRemaining() < 8) {
    ReportData();
    return false;
  }
  int32_t packedSize = 0, rawSize = 0;
  if (!in.Skip(4) || !in.ReadInt(packedSize) || !in.ReadInt(rawSize)) return false;
  // The product is taken in 64 bits and cannot overflow. A packed size of 100 allows a raw size up
  // to 100 * 1032 + 64 = 103264; a packed size of 0 still allows 64.
  if (packedSize < 0 || rawSize < 0 || static_cast<uint64_t>(packedSize) > in.GetRemaining() ||
      static_cast<uint64_t>(rawSize) > uint64_t(packedSize) * kMaxInflateRatio + kInflateSlack) {
    ReportData();
    return false;
  }
  // Unscrambling works on a copy, because the image is const and stays the caller's.
  std::vector<uint8_t> packed(in.GetPosition(), in.GetPosition() + packedSize);
  for (uint8_t& b : packed) b = UnscrambleByte(b);
  // A block that does not inflate leaves zeros (or a part of the data) behind, which then fail
  // as entries.
  std::vector<uint8_t> raw(static_cast<size_t>(rawSize) + 1, 0);
  CZlibDecompressor inflater;
  inflater.Decompress(raw.data(), static_cast<size_t>(rawSize), packed.data(), packed.size());
  // The extra byte of the buffer lies outside this reader; it keeps the vector from being empty
  // when rawSize is 0.
  CFileImageAnalyser entries(raw.data(), static_cast<size_t>(rawSize));
  return ReadEntries(entries, count, set);
}

// A count of zero or less succeeds with no entries. A count larger than the data holds fails when
// fewer than 8 bytes are left, so it cannot keep the loop running.
bool CEXBinaryAnalyser::ReadEntries(CFileImageAnalyser& in, int32_t count,
                                    CDefineDataFactory& set) {
  for (int32_t i = 0; i < count; ++i) {
    if (in.GetRemaining() < 8) {
      ReportData();
      return false;
    }
    int32_t type = 0, entrySize = 0;
    // Neither result is tested, since the 8 bytes for both reads were confirmed just above.
    in.ReadInt(type);
    in.ReadInt(entrySize);
    if (entrySize == 0) return false;
    // The size is only checked for plausibility and never moves the reader: the next entry starts
    // wherever ReadValue stopped.
    if (entrySize < 0 || static_cast<uint64_t>(entrySize) > in.GetRemaining()) {
      ReportData();
      return false;
    }
    std::string name;
    if (!ReadCountedText(in, name)) return false;
    // Create hands back an existing definition, so a repeated name must be caught before it, or
    // the second entry would write over the first.
    if (set.Find(name)) {
      m_errors.Report(platform::Sys("定義名が重複しています"));
      return false;
    }
    m_depth = 0;
    if (!ReadValue(in, type, *set.Create(name))) {
      ReportData(name);
      return false;
    }
  }
  return true;
}

// Table cells, array elements and node data come back here with their own type codes. Scalars
// finish inside the switch; the three container types leave it for the depth check.
bool CEXBinaryAnalyser::ReadValue(CFileImageAnalyser& in, int32_t type, CDefineData& data) {
  switch (type) {
    case kTypeInt: {
      int32_t v = 0;
      if (!in.ReadInt(v)) return false;
      data.SetInt(v);
      return true;
    }
    case kTypeFloat: {
      float v = 0.0f;
      if (!in.ReadFloat(v)) return false;
      data.SetFloat(v);
      return true;
    }
    case kTypeString: {
      std::string v;
      if (!ReadCountedText(in, v)) return false;
      data.SetString(v);
      return true;
    }
    case kTypeTable:
    case kTypeArray:
    case kTypeTree:
      break;
    default:
      return false;
  }
  // m_depth counts the open levels, so 63 admits one more and 64 refuses. Without the limit, a
  // small file of nested arrays could exhaust the stack.
  if (m_depth >= kMaxDepth) return false;
  ++m_depth;
  // For a tree the comma operator sets the type before the root node is read; ReadTable and
  // ReadArray set theirs themselves.
  bool ok = type == kTypeTable   ? ReadTable(in, data)
            : type == kTypeArray ? ReadArray(in, data)
                                 : (data.SetType(kTypeTree), ReadNode(in, *data.GetTree()));
  --m_depth;
  return ok;
}

bool CEXBinaryAnalyser::ReadTable(CFileImageAnalyser& in, CDefineData& data) {
  data.SetType(kTypeTable);
  CDefineDataTable& table = data.GetTable();
  int32_t columns = 0;
  if (!in.ReadInt(columns)) return false;
  // At 16 bytes a column at least, 10 columns need 160 bytes left. A count of zero or less gives a
  // table without columns.
  if (columns > 0 && uint64_t(columns) * kMinFormat > in.GetRemaining()) return false;
  MaskedNameMap<int32_t> names;  // the columns read so far
  for (int32_t c = 0; c < columns; ++c) {
    int32_t type = 0, hasInitial = 0, key = 0;
    std::string name;
    if (!in.ReadInt(type) || !ReadCountedText(in, name) || !in.ReadInt(hasInitial) ||
        !in.ReadInt(key))
      return false;
    // emplace refuses a name already present, which finds duplicates without scanning the format
    // list for each column. A second key column fails as well, because KeyColumn stops at the
    // first.
    if (!names.emplace(MaskText(name), c).second || (key == 1 && table.Formats().HasKey()))
      return false;
    CFormatData* format = table.Formats().AddNew(name);
    format->m_type = type;
    format->m_hasInitial = hasInitial == 1;
    format->m_key = key == 1;
    if (hasInitial != 1) continue;
    if (type == kTypeInt) {
      int32_t v = 0;
      if (!in.ReadInt(v)) return false;
      format->SetInitialInt(v);
    } else if (type == kTypeFloat) {
      float v = 0.0f;
      if (!in.ReadFloat(v)) return false;
      format->SetInitialFloat(v);
    } else if (type == kTypeString) {
      std::string v;
      if (!ReadCountedText(in, v)) return false;
      format->SetInitialString(v);
    } else {
      return false;
    }
  }
  int32_t rows = 0, cells = 0;
  if (!in.ReadInt(rows) || !in.ReadInt(cells)) return false;
  if (rows > 0) {
    // Rows without cells take no bytes; one byte a row still bounds how many are made.
    uint64_t need = cells > 0 ? uint64_t(rows) * uint64_t(cells) * kMinCell : uint64_t(rows);
    if (need > in.GetRemaining()) return false;
  }
  for (int32_t r = 0; r < rows; ++r) {
    CDefineDataArray* row = table.AddRow();
    for (int32_t c = 0; c < cells; ++c) {
      int32_t type = 0;
      if (!in.ReadInt(type) || !ReadValue(in, type, *row->Add())) return false;
    }
  }
  // Uniqueness can only be judged once the rows are complete. A repeated key value fails the whole
  // table.
  return table.CheckKey(m_errors);
}

bool CEXBinaryAnalyser::ReadArray(CFileImageAnalyser& in, CDefineData& data) {
  data.SetType(kTypeArray);
  int32_t count = 0;
  if (!in.ReadInt(count)) return false;
  // 100 elements need at least 1200 bytes left; a negative count reads as an empty array.
  if (count > 0 && uint64_t(count) * kMinElement > in.GetRemaining()) return false;
  for (int32_t i = 0; i < count; ++i) {
    int32_t type = 0, size = 0;
    if (!in.ReadInt(type) || !in.ReadInt(size)) return false;  // the element size is not used
    if (!ReadValue(in, type, *data.GetArray().Add())) return false;
  }
  return true;
}

bool CEXBinaryAnalyser::ReadNode(CFileImageAnalyser& in, CDefineDataTree& node) {
  std::string name;
  int32_t hasData = 0;
  if (!ReadCountedText(in, name)) return false;
  node.SetName(name);
  if (!in.ReadInt(hasData)) return false;
  if (hasData == 1) {
    int32_t type = 0, size = 0;
    std::string dataName;  // read and not used
    // The order of the tests matters: GetData creates the node's data object, and it is reached
    // only after the fields before the value were read.
    if (!in.ReadInt(type) || !in.ReadInt(size) || size == 0 || !ReadCountedText(in, dataName) ||
        !ReadValue(in, type, *node.GetData())) {
      ReportData(name);
      return false;
    }
  }
  int32_t children = 0;
  if (!in.ReadInt(children)) return false;
  if (children > 0 && uint64_t(children) * kMinNode > in.GetRemaining()) return false;
  // ReadValue has already counted the tree, so a root arrives here at depth 1 or more. A node
  // without children is still accepted at the limit, as it opens no further level.
  if (children > 0 && m_depth >= kMaxDepth) return false;
  ++m_depth;
  bool ok = true;
  // Each child is added unnamed and gets its name inside ReadNode. The test of ok stops at the
  // first failure, and the depth is still restored below.
  for (int32_t i = 0; ok && i < children; ++i) ok = ReadNode(in, *node.AddChild(""));
  --m_depth;
  return ok;
}

}  // namespace exfile
