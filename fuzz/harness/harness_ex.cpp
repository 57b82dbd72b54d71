// The EX harnesses: binary images (or an entry area packed behind a valid header) and text with
// its includes, #defines, definitions and expressions, then a few queries over what was read.
#include "data/ex_binary_analyser.h"
#include "data/ex_define_data.h"
#include "data/ex_reader.h"
#include "data/ex_scramble.h"
#include "harness/harness.h"
#include "harness/scratch.h"
#include "platform/file_image.h"
#include "platform/path_resolver.h"
#include "platform/string_wrapper.h"

namespace omrfuzz {

namespace {

// Lays out the header fields, then "DATA", the packed length, the unpacked length and the packed
// bytes. The count comes from the caller and is not checked against the area, so the two can
// disagree.
std::vector<uint8_t> WrapEntries(const uint8_t* area, size_t size, int32_t count) {
  fileimage::CFileImageMaker out;
  out.WriteStringBytes("HEAD");
  out.WriteInt(12);
  out.WriteStringBytes("EXTF");
  out.WriteInt(1);
  out.WriteInt(count);
  out.WriteStringBytes("DATA");
  std::vector<uint8_t> bytes = Pack(area, size);
  // Scrambling follows packing and works byte for byte in place, so the packed length written next
  // still holds.
  for (uint8_t& b : bytes) b = exfile::ScrambleByte(b);
  out.WriteInt(static_cast<int32_t>(bytes.size()));
  out.WriteInt(static_cast<int32_t>(size));
  out.WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
  return out.GetImage();
}

// Results are dropped: the calls only exercise lookups, with plain and dotted names, whether or
// not the names exist in what was read.
void Query(exfile::CEXReader& reader) {
  common::CStringWrapper out;
  for (const char* name : {"a", "t", "t.a", "t.a.b", "x"}) {
    reader.GetInt(name);
    reader.GetString(name, &out);
    reader.FindRow(name, 1);
    reader.GetTableIntByKey(name, "k", "c");
    reader.GetNumofTreeNode(name);
    reader.GetTreeDataName(name, 0, &out);
  }
}

}  // namespace

// Bit 0 of the first byte picks the form. When set, the other seven bits are the entry count: 7
// wraps the rest with a count of 3.
int RunExBinary(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::vector<uint8_t> image = (data[0] & 1) ? WrapEntries(data + 1, size - 1, data[0] >> 1)
                                             : std::vector<uint8_t>(data + 1, data + size);
  exfile::CDebugOutputWrapper errors;
  exfile::CDefineDataFactory set;
  exfile::CEXBinaryAnalyser analyser(errors);
  analyser.Analyze(image.data(), image.size(), set);
  return 0;
}

// A single part is loaded from memory; otherwise the parts become 0.txt, 1.txt and so on, and
// loading starts at 0.txt.
int RunExText(const uint8_t* data, size_t size) {
  const std::vector<std::string_view> parts = SplitTextFiles(data, size);
  auto* reader = new exfile::CEXReader();
  if (parts.size() == 1) {
    reader->LoadText(parts[0].data(), parts[0].size());
  } else {
    bool written = true;
    for (size_t i = 0; i < kMaxTextFiles; ++i) {
      const std::string name = std::to_string(i) + ".txt";
      if (i < parts.size()) {
        written =
            written && WriteScratchFile(name, reinterpret_cast<const uint8_t*>(parts[i].data()),
                                        parts[i].size());
      } else {
        RemoveScratchFile(name);  // a part of an earlier input must not be found
      }
    }
    // After a failed write nothing is loaded, and the queries run on an empty reader.
    if (written) reader->LoadFile(platform::HostToGamePath(ScratchPath("0.txt")));
  }
  Query(*reader);
  reader->Release();
  return 0;
}

// Inverse of the first-byte split in RunExBinary. Only counts up to 127 survive the shift: 200
// becomes 145, read back as 72.
std::vector<uint8_t> ExBinaryEntriesInput(uint8_t entryCount, const std::vector<uint8_t>& area) {
  std::vector<uint8_t> input = {static_cast<uint8_t>(entryCount << 1 | 1)};
  input.insert(input.end(), area.begin(), area.end());
  return input;
}

// The leading 0 keeps bit 0 clear, so RunExBinary passes the image on unwrapped.
std::vector<uint8_t> ExBinaryWholeInput(const std::vector<uint8_t>& image) {
  std::vector<uint8_t> input = {0};
  input.insert(input.end(), image.begin(), image.end());
  return input;
}

// Puts a zero byte between files, none after the last: "ab" and "c" give four bytes.
std::vector<uint8_t> TextFilesInput(const std::vector<std::string_view>& files) {
  std::vector<uint8_t> input;
  for (size_t i = 0; i < files.size(); ++i) {
    if (i > 0) input.push_back(0);
    input.insert(input.end(), files[i].begin(), files[i].end());
  }
  return input;
}

}  // namespace omrfuzz
