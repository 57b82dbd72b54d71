// The debug-information file writer: each record in the field order the reader expects.
#include "support/debug_file_writer.h"

#include <zlib.h>

#include <fstream>

#include "platform/file_image.h"
#include "vm/vm_data_type.h"

namespace omrtest {

namespace {

using fileimage::CFileImageMaker;

// Serializes one DebugFileWriter's records into m_out, with the nested parts (types, functions,
// variable sources) written by the methods Write calls. It holds a reference and a pointer to the
// caller's objects, so both must outlive it. Write appends to m_out, so an instance serves for one
// body.
class BodyWriter {
 public:
  BodyWriter(const DebugFileWriter& file, std::vector<size_t>* countOffsets)
      : m_file(file), m_countOffsets(countOffsets) {}

  void Count(size_t count) {
    // Recorded before the integer is written, so the offset names the field's first byte and can
    // go straight to PatchInt. A count written without this method would be missing from the list.
    if (m_countOffsets) m_countOffsets->push_back(m_out.GetImage().size());
    m_out.WriteInt(int32_t(count));
  }
  void Type(const DebugType& type) {
    m_out.WriteInt(type.code);
    m_out.WriteInt(type.dimensions);
    m_out.WriteString(type.name);
  }
  void Function(const DebugFunction& f) {
    m_out.WriteInt(f.unused);
    m_out.WriteString(f.name);
    m_out.WriteInt(f.flag);
    Type(f.returnType);
    Count(f.arguments.size());
    for (const DebugArgument& a : f.arguments) {
      Type(a.type);
      m_out.WriteString(a.name);
      m_out.WriteInt(a.marker);
      // Marker 1 alone is followed by default fields; for other values the next argument starts
      // right here.
      if (a.marker != 1) continue;
      m_out.WriteInt(a.defaultInt);
      m_out.WriteFloat(a.defaultFloat);
      m_out.WriteString(a.defaultString);
      m_out.WriteString(a.text4);
      m_out.WriteString(a.text5);
    }
    m_out.WriteString(f.fileName);
    m_out.WriteInt(f.line);
  }
  void VarSource(const DebugVarSource& v) {
    m_out.WriteInt(v.scope);
    m_out.WriteString(v.name);
    for (int32_t value : v.values) m_out.WriteInt(value);
    Type(v.type);
    m_out.WriteInt(v.function);
    // The test uses the same subVersion that Write stores ahead of the groups, so the record
    // layout and the announced number agree.
    if (m_file.subVersion < 1) return;
    m_out.WriteInt(v.extraInt1);
    m_out.WriteInt(v.extraInt2);
    m_out.WriteFloat(v.extraFloat);
    m_out.WriteString(v.extraString);
  }

  std::vector<uint8_t> Write() {
    Count(m_file.lineTables.size());
    for (const auto& table : m_file.lineTables) {
      Count(table.size());
      for (uint32_t address : table) m_out.WriteUInt(address);
    }
    Count(m_file.sources.size());
    for (const DebugSource& s : m_file.sources) {
      m_out.WriteString(s.name);
      Count(s.text.size());
      m_out.WriteStringBytes(s.text);
    }
    Count(m_file.functions.size());
    for (const DebugFunction& f : m_file.functions) Function(f);
    Count(m_file.structs.size());
    for (const DebugStruct& s : m_file.structs) {
      m_out.WriteString(s.name);
      m_out.WriteString(s.fileName);
      m_out.WriteInt(s.line);
      Count(s.methods.size());
      for (const DebugFunction& m : s.methods) Function(m);
    }
    // Below version 4 not even the section's count is written, so countOffsets has one entry fewer
    // and later counts move up one place in it.
    if (m_file.version >= 4) {
      Count(m_file.consts.size());
      for (const DebugConst& c : m_file.consts) {
        m_out.WriteString(c.name);
        Type(c.type);
        m_out.WriteInt(c.intValue);
        m_out.WriteFloat(c.floatValue);
        m_out.WriteString(c.text);
        m_out.WriteString(c.text2);
        m_out.WriteInt(c.int2);
      }
    }
    m_out.WriteStringBytes(m_file.varSourceTag);
    m_out.WriteInt(m_file.subVersion);
    Count(m_file.varSourceGroups.size());
    for (const auto& group : m_file.varSourceGroups) {
      Count(group.size());
      for (const DebugVarSource& v : group) VarSource(v);
    }
    return m_out.GetImage();
  }

 private:
  const DebugFileWriter& m_file;
  std::vector<size_t>* m_countOffsets;
  CFileImageMaker m_out;
};

}  // namespace

std::vector<uint8_t> DebugFileWriter::Body(std::vector<size_t>* countOffsets) const {
  // A vector reused from an earlier call would otherwise keep stale offsets in front of the new
  // ones.
  if (countOffsets) countOffsets->clear();
  return BodyWriter(*this, countOffsets).Write();
}

// Packs a body and puts the header before it. Passing the body in lets a test take Body's bytes,
// change a count with PatchInt at a recorded offset, and still get a properly compressed file
// around the altered data.
std::vector<uint8_t> DebugFileWriter::FileOf(const std::vector<uint8_t>& body) const {
  // compressBound gives the worst-case size for the buffer; compress then replaces packedLength
  // with the real size, to which the vector is cut.
  uLongf packedLength = compressBound(uLong(body.size()));
  std::vector<uint8_t> packed(packedLength);
  compress(packed.data(), &packedLength, body.data(), uLong(body.size()));
  packed.resize(packedLength);

  CFileImageMaker out;
  out.WriteStringBytes(tag);  // "QDBG"
  out.WriteInt(version);
  out.WriteStringBytes(keyTag);  // "KEYC"
  out.WriteInt(0);               // not interpreted
  // The overrides change just these two header numbers. The stream written after them stays whole,
  // so a lying size can be tested apart from damaged data.
  out.WriteInt(packedSize.value_or(int32_t(packed.size())));
  out.WriteInt(unpackedSize.value_or(int32_t(body.size())));
  out.WriteBytes(packed.data(), int64_t(packed.size()));
  return out.GetImage();
}

bool DebugFileWriter::Save(const std::string& hostPath) const {
  const std::vector<uint8_t> bytes = File();
  std::ofstream file(hostPath, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(file);
}

void PatchInt(std::vector<uint8_t>& bytes, size_t offset, int32_t value) {
  // Lowest byte first: 258 is stored as 02 01 00 00. The vector is not grown, so offset + 4 must
  // lie within it.
  for (int i = 0; i < 4; ++i) bytes[offset + size_t(i)] = uint8_t(uint32_t(value) >> (8 * i));
}

bool WriteMainOnlyDebugFile(const std::filesystem::path& game, uint32_t entry, uint32_t end) {
  DebugFileWriter debug;
  debug.lineTables = {{entry, end}};
  debug.sources = {{"main.src", "int main() {\n}\n"}};
  DebugFunction function;
  function.name = "main";
  function.returnType = {halm3vm::VMT_INT, 0, ""};
  function.fileName = "main.src";
  function.line = 0;
  debug.functions = {function};
  // One group without records: the body gets a group count of 1, then a record count of 0.
  debug.varSourceGroups = {{}};
  return debug.Save((game / "code.DebugA").string());
}

}  // namespace omrtest
