// The test program writer: declarations and code into "KV2" program files.
#include "support/program_writer.h"

#include <algorithm>
#include <bit>
#include <fstream>
#include <stdexcept>

#include "platform/compression.h"
#include "platform/file_image.h"
#include "vm/message_text_list.h"

namespace omrtest {

using fileimage::CFileImageMaker;

// Gathers declarations and code in memory and turns them into a program file. Declaring calls
// append to lists and mostly return an index, which later calls use to refer to the entry. Emit
// appends to one code buffer and notes where label operands stand; Code fills in their addresses.
// Chunk serializes one section by its tag, Body joins the sections, Pack compresses them behind a
// header, and Write puts the result on disk. A label may be named before it is placed, but it must
// be placed by the time the section that uses it is built.
Operand::Operand(float value) : m_value(std::bit_cast<int32_t>(value)) {}

/* ===== declarations ===== */

namespace {

// Appends a function, function type or delegate type whose variables begin with its parameters;
// its index in the list.
int AddSignature(std::vector<ProgramWriter::Function>& list, std::string name, int32_t returnType,
                 std::vector<ProgramVar> parameters) {
  ProgramWriter::Function f;
  f.name = std::move(name);
  f.returnType = returnType;
  // Must come before the move below, which takes the parameters out of the vector.
  f.argumentCount = int32_t(parameters.size());
  f.variables = std::move(parameters);
  list.push_back(std::move(f));
  return int(list.size() - 1);
}

}  // namespace

int ProgramWriter::AddFunction(std::string name, int32_t returnType,
                               std::vector<ProgramVar> arguments, std::vector<ProgramVar> locals,
                               int32_t returnStruct) {
  const int index = AddSignature(m_functions, std::move(name), returnType, std::move(arguments));
  Function& f = m_functions.back();
  f.returnStruct = returnStruct;
  // Locals go behind the arguments while argumentCount stays as it was: two arguments and one
  // local give three variables and a count of 2.
  f.variables.insert(f.variables.end(), locals.begin(), locals.end());
  return index;
}

int ProgramWriter::AddFunctionType(std::string name, int32_t returnType,
                                   std::vector<ProgramVar> parameters) {
  return AddSignature(m_functionTypes, std::move(name), returnType, std::move(parameters));
}

int ProgramWriter::AddDelegateType(std::string name, int32_t returnType,
                                   std::vector<ProgramVar> parameters) {
  return AddSignature(m_delegateTypes, std::move(name), returnType, std::move(parameters));
}

int ProgramWriter::AddStruct(std::string name, std::vector<ProgramVar> members, int32_t constructor,
                             int32_t destructor) {
  m_structs.push_back(Struct{std::move(name), constructor, destructor, std::move(members)});
  return int(m_structs.size() - 1);
}

int ProgramWriter::AddGlobal(ProgramVar global) {
  m_globals.push_back(std::move(global));
  return int(m_globals.size() - 1);
}

void ProgramWriter::AddGlobalInit(int global, int32_t value, int32_t type) {
  GlobalInit init;
  init.global = global;
  // The type decides which value field the GSET chunk writes, so this overload is for types other
  // than VMT_FLOAT and VMT_STRING; with those, intValue would not be written.
  init.type = type;
  init.intValue = value;
  m_globalInits.push_back(init);
}

void ProgramWriter::AddGlobalInit(int global, float value) {
  GlobalInit init;
  init.global = global;
  init.type = halm3vm::VMT_FLOAT;
  init.floatValue = value;
  m_globalInits.push_back(init);
}

void ProgramWriter::AddGlobalInit(int global, std::string value) {
  GlobalInit init;
  init.global = global;
  init.type = halm3vm::VMT_STRING;
  init.stringValue = std::move(value);
  m_globalInits.push_back(std::move(init));
}

int ProgramWriter::AddGroup(std::string name) {
  m_groups.push_back(std::move(name));
  return int(m_groups.size() - 1);
}

int ProgramWriter::AddLibrary(std::string name) {
  m_libraries.push_back(Library{std::move(name), {}});
  return int(m_libraries.size() - 1);
}

int ProgramWriter::AddLibraryFunction(int library, std::string name, int32_t returnType,
                                      std::vector<int32_t> parameterTypes) {
  LibraryFunction f;
  f.name = std::move(name);
  f.returnType = returnType;
  for (size_t i = 0; i < parameterTypes.size(); ++i)
    f.parameters.emplace_back("p" + std::to_string(i), parameterTypes[i]);
  // An index that AddLibrary did not return throws std::out_of_range here. The index returned
  // below counts within this library only, so a function is identified by both numbers.
  auto& functions = m_libraries.at(size_t(library)).functions;
  functions.push_back(std::move(f));
  return int(functions.size() - 1);
}

int ProgramWriter::AddSwitch(int32_t kind, std::vector<std::pair<int32_t, std::string>> cases,
                             std::optional<std::string> defaultLabel) {
  // The cases keep label names, not addresses, so a switch can be declared before its code is
  // emitted. The names are looked up when the SWI0 chunk is built.
  m_switches.push_back(Switch{kind, std::move(defaultLabel), std::move(cases)});
  return int(m_switches.size() - 1);
}

int ProgramWriter::AddString(std::string text) {
  // Equal texts are not merged; adding the same one twice gives two entries with different
  // indices.
  m_strings.push_back(std::move(text));
  return int(m_strings.size() - 1);
}

int ProgramWriter::AddMessage(std::string text) {
  m_messages.push_back(std::move(text));
  return int(m_messages.size() - 1);
}

int ProgramWriter::AddFileName(std::string name) {
  m_fileNames.push_back(std::move(name));
  return int(m_fileNames.size() - 1);
}

/* ===== code ===== */

void ProgramWriter::BeginFunction(int function) {
  Emit(halm3vm::Opcode::FUNC_START, {int32_t(function)});
  // Taken after the marker, so the entry address points past it: two opcode bytes and one
  // four-byte operand put the entry at 6 when the marker starts at 0. An address set through
  // GetFunction before this call is overwritten; one set afterwards stays.
  m_functions.at(size_t(function)).address = CodeSize();
}

void ProgramWriter::EndFunction(int function) {
  Emit(halm3vm::Opcode::FUNC_END, {int32_t(function)});
}

void ProgramWriter::PlaceLabel(const std::string& name) {
  // A label stands for the current end of the code, the offset of whatever is emitted next.
  // emplace keeps the first placement when the name is already known, so the address does not
  // change even if the caller catches the exception.
  if (!m_labels.emplace(name, CodeSize()).second)
    throw std::invalid_argument("label placed twice: " + name);
}

void ProgramWriter::Emit(std::string_view name, std::initializer_list<Operand> operands) {
  const int opcode = halm3vm::FindOpcode(name);
  if (opcode < 0) throw std::invalid_argument("unknown instruction: " + std::string(name));
  Emit(halm3vm::Opcode(opcode), operands);
}

void ProgramWriter::Emit(halm3vm::Opcode opcode, std::initializer_list<Operand> operands) {
  // Opcode and operand count are checked before the first byte is appended, so a rejected
  // instruction leaves the code and the fixups as they were.
  const halm3vm::OpcodeInfo* info = halm3vm::GetOpcodeInfo(int(opcode));
  if (!info) throw std::invalid_argument("undefined opcode " + std::to_string(int(opcode)));
  if (int(operands.size()) != halm3vm::OperandCount(info->layout))
    throw std::invalid_argument(std::string("wrong operand count for ") + info->name);
  const uint16_t op = uint16_t(opcode);
  // Opcodes take two bytes, low byte first: 0x0102 becomes 02 01.
  m_code.push_back(uint8_t(op));
  m_code.push_back(uint8_t(op >> 8));
  for (const Operand& operand : operands) {
    uint32_t word = uint32_t(operand.Value());
    if (operand.IsLabel()) {
      // The offset is noted before the operand's bytes are appended, so it points at the first of
      // the four zero bytes that hold the place. This also lets an instruction jump forward to a
      // label not placed yet.
      m_fixups.emplace_back(m_code.size(), operand.LabelName());
      word = 0;
    }
    // Lowest byte first: 0x12345678 is stored as 78 56 34 12. Code must write label addresses in
    // the same order.
    for (int i = 0; i < 4; ++i) m_code.push_back(uint8_t(word >> (8 * i)));
  }
}

void ProgramWriter::EmitBytes(const std::vector<uint8_t>& bytes) {
  // Nothing is checked here, but the bytes count towards CodeSize, so labels and functions placed
  // later move along with them.
  m_code.insert(m_code.end(), bytes.begin(), bytes.end());
}

int32_t ProgramWriter::LabelAddress(const std::string& name) const {
  auto it = m_labels.find(name);
  if (it == m_labels.end()) throw std::invalid_argument("label not placed: " + name);
  return it->second;
}

std::vector<uint8_t> ProgramWriter::Code() const {
  // Works on a copy: m_code keeps its placeholders, so more code can be emitted afterwards and
  // Code called again.
  std::vector<uint8_t> code = m_code;
  for (const auto& [offset, label] : m_fixups) {
    const uint32_t address = uint32_t(LabelAddress(label));
    // Replaces exactly the four placeholder bytes, so no offset in the code shifts.
    for (int i = 0; i < 4; ++i) code[offset + size_t(i)] = uint8_t(address >> (8 * i));
  }
  return code;
}

/* ===== output ===== */

namespace {

void WriteVariable(CFileImageMaker& out, const ProgramVar& var, bool withGroup) {
  out.WriteString(var.name);
  out.WriteInt(var.type);
  out.WriteInt(var.structIndex);
  out.WriteInt(var.dimensions);
  // Only the GLOB chunk can ask for the group; arguments, locals and struct members are written
  // without it.
  if (withGroup) out.WriteInt(var.group);
}

void WriteTexts(CFileImageMaker& out, const std::vector<std::string>& texts) {
  out.WriteInt(int32_t(texts.size()));
  for (const std::string& text : texts) out.WriteString(text);
}

}  // namespace

std::vector<uint8_t> ProgramWriter::Chunk(std::string_view tag,
                                          std::optional<bool> withGroups) const {
  CFileImageMaker out;
  out.WriteStringBytes(tag);
  // Shared by FNCT and DELG. Unlike a FUNC record, this one has no address, scenario or crc,
  // although the same Function type holds them.
  auto functionType = [&](const std::vector<Function>& types) {
    out.WriteInt(0);  // not used by the loader
    out.WriteInt(int32_t(types.size()));
    for (const Function& f : types) {
      out.WriteString(f.name);
      out.WriteInt(f.returnType);
      out.WriteInt(f.returnStruct);
      out.WriteInt(f.argumentCount);
      out.WriteInt(int32_t(f.variables.size()));
      for (const ProgramVar& var : f.variables) WriteVariable(out, var, false);
    }
  };
  if (tag == "CODE") {
    const std::vector<uint8_t> code = Code();
    out.WriteInt(int32_t(code.size()));
    out.WriteBytes(code.data(), int64_t(code.size()));
  } else if (tag == "MSG1") {
    out.WriteInt(int32_t(m_messages.size()));
    out.WriteInt(0);
    // Taken by value because the scrambling works in place. m_messages keeps the plain text, and
    // building the chunk again gives the same bytes.
    for (std::string text : m_messages) {
      halm3vm::ScrambleMessageText(reinterpret_cast<uint8_t*>(text.data()), text.size());
      out.WriteInt(int32_t(text.size()));
      out.WriteBytes(text.data(), int64_t(text.size()));
    }
  } else if (tag == "FUNC") {
    out.WriteInt(int32_t(m_functions.size()));
    for (const Function& f : m_functions) {
      // A function whose address was never set, by BeginFunction or by hand, is written with
      // address 0.
      out.WriteInt(f.address.value_or(0));
      out.WriteString(f.name);
      out.WriteInt(f.scenario);
      out.WriteInt(f.returnType);
      out.WriteInt(f.returnStruct);
      out.WriteInt(f.argumentCount);
      out.WriteInt(int32_t(f.variables.size()));
      out.WriteUInt(f.crc);
      for (const ProgramVar& var : f.variables) WriteVariable(out, var, false);
    }
  } else if (tag == "FNCT") {
    functionType(m_functionTypes);
  } else if (tag == "DELG") {
    functionType(m_delegateTypes);
  } else if (tag == "STRT") {
    out.WriteInt(int32_t(m_structs.size()));
    for (const Struct& s : m_structs) {
      out.WriteString(s.name);
      out.WriteInt(s.constructor);
      out.WriteInt(s.destructor);
      out.WriteInt(int32_t(s.members.size()));
      for (const ProgramVar& var : s.members) WriteVariable(out, var, false);
    }
  } else if (tag == "MAIN") {
    out.WriteInt(m_main);
  } else if (tag == "MSGF") {
    out.WriteInt(m_msgFunction);
  } else if (tag == "OJMP") {
    out.WriteInt(m_onJump);
  } else if (tag == "GVER") {
    out.WriteInt(m_gameVersion);
  } else if (tag == "KEYC") {
    out.WriteInt(m_keyCode);
  } else if (tag == "VERS") {
    // The 0 appears only when this chunk is asked for directly, since Body leaves VERS out when no
    // version is set.
    out.WriteInt(m_version.value_or(0));
  } else if (tag == "GLOB") {
    // An explicit withGroups wins over the version. Otherwise the default version 6 writes groups,
    // while version 4 or no version at all does not.
    const bool groups = withGroups.value_or(m_version.value_or(0) >= 5);
    out.WriteInt(int32_t(m_globals.size()));
    for (const ProgramVar& var : m_globals) WriteVariable(out, var, groups);
  } else if (tag == "GSET") {
    out.WriteInt(int32_t(m_globalInits.size()));
    for (const GlobalInit& init : m_globalInits) {
      out.WriteInt(init.global);
      out.WriteInt(init.type);
      // One value follows the type, and its form depends on that type, so a reader must look at
      // the type first to find where the next record begins.
      if (init.type == halm3vm::VMT_FLOAT)
        out.WriteFloat(init.floatValue);
      else if (init.type == halm3vm::VMT_STRING)
        out.WriteString(init.stringValue);
      else
        out.WriteInt(init.intValue);
    }
  } else if (tag == "HLL0") {
    out.WriteInt(int32_t(m_libraries.size()));
    for (const Library& library : m_libraries) {
      out.WriteString(library.name);
      out.WriteInt(int32_t(library.functions.size()));
      for (const LibraryFunction& f : library.functions) {
        out.WriteString(f.name);
        out.WriteInt(f.returnType);
        out.WriteInt(int32_t(f.parameters.size()));
        for (const auto& [name, type] : f.parameters) {
          out.WriteString(name);
          out.WriteInt(type);
        }
      }
    }
  } else if (tag == "SWI0") {
    out.WriteInt(int32_t(m_switches.size()));
    for (const Switch& table : m_switches) {
      out.WriteInt(table.kind);
      // -1 stands for no default case. A label that was never placed makes LabelAddress throw,
      // here as well as for the cases below.
      out.WriteInt(table.defaultLabel ? LabelAddress(*table.defaultLabel) : -1);
      out.WriteInt(int32_t(table.cases.size()));
      // Cases keep the order they were given in; they are neither sorted nor checked for duplicate
      // keys.
      for (const auto& [key, label] : table.cases) {
        out.WriteInt(key);
        out.WriteInt(LabelAddress(label));
      }
    }
  } else if (tag == "STR0") {
    WriteTexts(out, m_strings);
  } else if (tag == "FNAM") {
    WriteTexts(out, m_fileNames);
  } else if (tag == "OBJG") {
    WriteTexts(out, m_groups);
  } else {
    // Reached only after every known tag has been compared, so a new chunk kind needs its own
    // branch above and, to appear in whole files, an entry in Body's list.
    throw std::invalid_argument("unknown chunk tag: " + std::string(tag));
  }
  return out.GetImage();
}

std::vector<uint8_t> ProgramWriter::Body() const {
  std::vector<uint8_t> body;
  auto add = [&](std::string_view tag) {
    const std::vector<uint8_t> chunk = Chunk(tag);
    body.insert(body.end(), chunk.begin(), chunk.end());
  };
  // Without a version the chunk is missing altogether, which differs from a VERS chunk holding 0.
  if (m_version) add("VERS");
  // These are written even when nothing was declared; an empty list becomes a chunk with a count
  // of zero.
  for (std::string_view tag :
       {"KEYC", "CODE", "FUNC", "FNCT", "DELG", "STRT", "OBJG", "GLOB", "GSET", "HLL0", "SWI0",
        "STR0", "MSG1", "FNAM", "MAIN", "MSGF", "OJMP", "GVER"})
    add(tag);
  return body;
}

std::vector<uint8_t> ProgramWriter::Pack(const std::vector<uint8_t>& body,
                                         const ContainerOptions& options) {
  RefPtr<ICompressor> deflater = RefPtr<ICompressor>::Adopt(
      static_cast<ICompressor*>(CreateZlibObject(kGuidZlibCompressorFast)));
  if (!deflater) throw std::runtime_error("no zlib compressor");
  RefPtr<IMemory> packed = RefPtr<IMemory>::Adopt(deflater->Compress(body.data(), body.size()));
  if (!packed) throw std::runtime_error("compression failed");
  CFileImageMaker out;
  out.WriteStringBytes(options.signature);
  out.WriteBytes(&options.byte3, 1);
  out.WriteInt(options.field4);
  // Both sizes can be overridden separately from the data, so a test can make the header disagree
  // with the stream that follows it.
  out.WriteInt(options.unpackedSize.value_or(int32_t(body.size())));
  out.WriteInt(options.packedSize.value_or(packed->GetSize()));
  out.WriteBytes(packed->GetPtr(), packed->GetSize());
  std::vector<uint8_t> file = out.GetImage();
  // The limit keeps the unsigned subtraction from wrapping: a dropTail larger than the file leaves
  // it empty. The cut comes last, so the sizes in the header still describe the uncut stream.
  file.resize(file.size() - std::min(options.dropTail, file.size()));
  return file;
}

bool ProgramWriter::WriteBytes(const std::filesystem::path& path,
                               const std::vector<uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  // If the file could not be opened, the stream is already in a failed state; this write then does
  // nothing and the result is false.
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(file);
}

bool ProgramWriter::Write(const std::filesystem::path& path) const {
  // False covers only trouble with the file itself. An unplaced label or a failed compression
  // throws out of File before the path is touched, so an existing file stays as it was.
  return WriteBytes(path, File());
}

}  // namespace omrtest
