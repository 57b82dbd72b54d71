// Readers and accessors of the debug-information records.
#include "data/debug_file_records.h"

namespace debugfile {

// The reads stop at the first failure, so the fields after it keep the values they had.
bool CObjectType::Read(Reader& in) {
  return in.ReadInt(m_code) && in.ReadInt(m_dimensions) && in.ReadString(m_name);
}

/* ===== CFunction ===== */

bool CFunction::Read(Reader& in, CLoadBudget& budget) {
  int32_t count = 0;
  if (!in.ReadInt(m_unused) || !in.ReadString(m_name) || !in.ReadInt(m_flag) ||
      !m_return.Read(in) || !in.ReadInt(count))
    return false;
  // The count comes from the file, so it is tested against the smallest possible argument before
  // anything is reserved for it.
  if (!CountFits(in, count, kMinArgumentSize)) return false;
  // The test above assumed arguments of the smallest size. Earlier, longer ones may have used up
  // those bytes, so each round looks at the remainder again before the list grows.
  for (int32_t i = 0; i < count; ++i) {
    // Twice its size: the list may hold as much again in growth slack.
    if (in.GetRemaining() < kMinArgumentSize || !budget.Take(2 * sizeof(Argument))) return false;
    // The entry joins the list before it is read, so a failure leaves a half-filled one behind.
    // The callers in the load drop the whole function record on false, so it is never seen.
    Argument& a = m_arguments.emplace_back();
    int32_t marker = 0;
    if (!a.m_type.Read(in) || !in.ReadString(a.m_name) || !in.ReadInt(marker)) return false;
    // Only the marker 1 carries a default; any other value means nothing follows.
    a.m_hasDefault = marker == 1;
    // All five default fields are present whatever the argument's type, and must be consumed to
    // reach the next argument.
    if (a.m_hasDefault && (!in.ReadInt(a.m_defaultInt) || !in.ReadFloat(a.m_defaultFloat) ||
                           !in.ReadString(a.m_defaultString) || !in.ReadString(a.m_text4) ||
                           !in.ReadString(a.m_text5)))
      return false;
  }
  return in.ReadString(m_fileName) && in.ReadInt(m_line);
}

// Every accessor by argument number goes through here, so a negative or too large number yields
// null and then the accessor's own fallback.
const CFunction::Argument* CFunction::Arg(int arg) const {
  if (arg < 0 || size_t(arg) >= m_arguments.size()) return nullptr;
  return &m_arguments[size_t(arg)];
}

const char* CFunction::GetArgName(int arg) {
  const Argument* a = Arg(arg);
  // The pointer refers to the record's own string and is valid only while the record lives; a new
  // CDebugFile::Parse releases it.
  return a ? a->m_name.c_str() : nullptr;
}

int CFunction::GetArgType(int arg) {
  const Argument* a = Arg(arg);
  return a ? a->m_type.m_code : 0;
}

bool CFunction::HasDefault(int arg) {
  const Argument* a = Arg(arg);
  // Ask this before using a default value: GetDefaultInt also answers 0 for an argument that does
  // not exist.
  return a && a->m_hasDefault;
}

int CFunction::GetDefaultInt(int arg) {
  const Argument* a = Arg(arg);
  return a ? a->m_defaultInt : 0;
}

bool CFunction::GetDefaultBool(int arg) { return GetDefaultInt(arg) != 0; }

float CFunction::GetDefaultFloat(int arg) {
  const Argument* a = Arg(arg);
  return a ? a->m_defaultFloat : 0.0f;
}

const char* CFunction::GetDefaultString(int arg) {
  const Argument* a = Arg(arg);
  return a ? a->m_defaultString.c_str() : nullptr;
}

int CFunction::GetArgDimensions(int arg) {
  const Argument* a = Arg(arg);
  return a ? a->m_type.m_dimensions : 0;
}

const char* CFunction::GetArgTypeName(int arg) {
  const Argument* a = Arg(arg);
  return a ? a->m_type.m_name.c_str() : nullptr;
}

/* ===== CStruct ===== */

bool CStruct::Read(Reader& in, CLoadBudget& budget) {
  int32_t count = 0;
  if (!in.ReadString(m_name) || !in.ReadString(m_fileName) || !in.ReadInt(m_line) ||
      !in.ReadInt(count) || !CountFits(in, count, kMinFunctionSize))
    return false;
  for (int32_t i = 0; i < count; ++i) {
    auto method = std::make_unique<CFunction>();
    // The method charges its arguments to the budget while reading, and its own record is charged
    // here. It is appended only when both succeed, so a failing method is dropped.
    if (!method->Read(in, budget) || !budget.TakeRecord<CFunction>()) return false;
    m_methods.push_back(std::move(method));
  }
  return true;
}

// Searches in file order, so the first of several methods with one name answers, whereas the name
// maps of CDebugFile keep the last.
IDebugFileFunction* CStruct::FindMethod(const char* name) {
  if (!name) return nullptr;
  for (const auto& method : m_methods)
    if (method->GetName() == std::string_view(name)) return method.get();
  return nullptr;
}

IDebugFileFunction* CStruct::GetMethod(int index) {
  if (index < 0 || size_t(index) >= m_methods.size()) return nullptr;
  return m_methods[size_t(index)].get();
}

/* ===== CConstVar, CVarSource ===== */

bool CConstVar::Read(Reader& in) {
  return in.ReadString(m_name) && m_type.Read(in) && in.ReadInt(m_int) && in.ReadFloat(m_float) &&
         in.ReadString(m_string) && in.ReadString(m_text2) && in.ReadInt(m_int2);
}

bool CVarSource::Read(Reader& in, int32_t subVersion) {
  if (!in.ReadInt(m_number) || !in.ReadString(m_name)) return false;
  for (int32_t& value : m_values)
    if (!in.ReadInt(value)) return false;
  if (!m_type.Read(in) || !in.ReadInt(m_function)) return false;
  // CDebugFile::ReadVarSources picks the minimum record size by the same sub-version limit, so the
  // two tests must change together.
  if (subVersion < 1) return true;  // the extra fields keep -1, 0, 0.0 and ""
  return in.ReadInt(m_extraInt1) && in.ReadInt(m_extraInt2) && in.ReadFloat(m_extraFloat) &&
         in.ReadString(m_extraString);
}

/* ===== CAddressMap ===== */

bool CAddressMap::Read(Reader& in, std::vector<uint32_t>& addresses, CLoadBudget& budget) {
  int32_t count = 0;
  if (!in.ReadInt(count)) return false;
  // A negative count is taken as empty too, and no addresses are consumed for it.
  if (count <= 0) return true;  // an empty table
  // Each address takes 4 bytes: with 39 bytes left, 39 / 4 = 9, so a count of 10 is refused.
  if (uint64_t(count) > in.GetRemaining() / 4) return false;
  // The shared list may hold as much again in growth slack.
  if (!budget.Take(uint64_t(count) * 2 * sizeof(uint32_t))) return false;
  // The table keeps a start index into the shared list and not a pointer, because later tables
  // append to the list and may move its storage.
  m_first = uint32_t(addresses.size());
  m_count = uint32_t(count);
  for (int32_t i = 0; i < count; ++i) {
    uint32_t address = 0;
    if (!in.ReadUInt(address)) return false;
    // Lines without code are stored as well, so that the position within the table stays the line
    // number.
    addresses.push_back(address);
    if (address == kNoCode) continue;
    if (address < m_least) m_least = address;
    if (address > m_greatest) m_greatest = address;
  }
  return true;
}

int CAddressMap::FindLine(const std::vector<uint32_t>& addresses, uint32_t address) const {
  // m_least still at kNoCode means that no line has code. The range test spares the scan for
  // tables that cannot hold the address.
  if (m_least == kNoCode || address < m_least || address > m_greatest) return -1;
  // Each line with code owns the addresses up to the next line with code; the first owner in
  // line order answers, whether or not the addresses rise with the lines.
  const uint32_t* lines = addresses.data() + m_first;
  int previous = -1;
  for (uint32_t j = 0; j < m_count; ++j) {
    const uint32_t next = lines[j];
    if (next == kNoCode) continue;
    if (previous >= 0 && lines[previous] <= address && address < next) return previous;
    previous = int(j);
  }
  return -1;
}

bool CAddressMap::GetAddress(const std::vector<uint32_t>& addresses, int line,
                             uint32_t& address) const {
  if (line < 0 || uint32_t(line) >= m_count) return false;
  const uint32_t* lines = addresses.data() + m_first;
  for (int i = line; i >= 0; --i) {
    if (lines[i] == kNoCode) continue;
    address = lines[i];
    return true;
  }
  return false;
}

}  // namespace debugfile
