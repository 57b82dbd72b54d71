// Type-name texts and reference and array rules of debugger values.
#include "tools/debugger/value_type.h"

#include "platform/format_string.h"

namespace dpanalysis {

std::string DimensionSuffix(int dimensions) {
  return dimensions >= 2 ? FormatString("@%d", dimensions) : std::string();
}

// The suffix appears only on the plain array codes 14 to 17 and 50: type 14 with 3 dimensions
// gives "array@int@3", while its reference, type 22, gives "ref array@int" whatever the
// dimensions.
std::string TypeName(int type, std::string_view typeName, int dimensions) {
  // Copied to a string because the cases below join it to literals with +.
  const std::string name(typeName);
  switch (type) {
    case 0:
      return "void";
    case 2:
    case 10:
      return "int";
    case 3:
    case 11:
      return "float";
    case 4:
    case 12:
      return "string";
    case 5:
    case 13:
    case 27:
    case 63:
      return name;
    case 14:
      return "array@int" + DimensionSuffix(dimensions);
    case 15:
      return "array@float" + DimensionSuffix(dimensions);
    case 16:
      return "array@string" + DimensionSuffix(dimensions);
    case 17:
      return "array@" + name + DimensionSuffix(dimensions);
    case 18:
      return "ref int";
    case 19:
      return "ref float";
    case 20:
      return "ref string";
    case 21:
    case 31:
    case 67:
      return "ref " + name;
    case 22:
      return "ref array@int";
    case 23:
      return "ref array@float";
    case 24:
      return "ref array@string";
    case 25:
    case 32:
    case 68:
      return "ref array@" + name;
    case 26:
      return "IMainSystem";
    case 30:
    case 66:
      return "array@" + name;
    case 34:
      return "this";
    case 47:
    case 48:
      return "bool";
    case 50:
      return "array@bool" + DimensionSuffix(dimensions);
    case 51:
      return "ref bool";
    case 52:
      return "ref array@bool";
    default:
      return "???";
  }
}

// Only the code changes; dimensions and type name stay. Type 25 with name "S" and 2 dimensions
// becomes 17, whose text is "array@S@2". A plain code such as 10 comes back as it is.
CValueType CValueType::Dereferenced() const {
  CValueType copy = *this;
  switch (m_type) {
    case 18:
      copy.m_type = 10;
      break;
    case 19:
      copy.m_type = 11;
      break;
    case 20:
      copy.m_type = 12;
      break;
    case 21:
      copy.m_type = 13;
      break;
    case 22:
      copy.m_type = 14;
      break;
    case 23:
      copy.m_type = 15;
      break;
    case 24:
      copy.m_type = 16;
      break;
    case 25:
      copy.m_type = 17;
      break;
    // The codes above, 18 to 25, each drop by 8; from here on the distance differs (31 to 27, 32
    // to 30), so no single subtraction can replace the table.
    case 31:
      copy.m_type = 27;
      break;
    case 32:
      copy.m_type = 30;
      break;
    case 51:
      copy.m_type = 47;
      break;
    case 52:
      copy.m_type = 50;
      break;
    default:
      break;
  }
  return copy;
}

// Dereferenced does not change the answer: 22 to 25 become 14 to 17, 32 becomes 30 and 52 becomes
// 50.
bool CValueType::IsArray() const {
  return (m_type >= 14 && m_type <= 17) || (m_type >= 22 && m_type <= 25) || m_type == 30 ||
         m_type == 32 || m_type == 50 || m_type == 52;
}

std::string CValueType::GetName() const {
  // The fallback shows only where the code uses a name: an empty name gives "struct" for 13 and
  // "array@struct" for 30, but still "int" for 10.
  return TypeName(m_type, m_typeName.empty() ? std::string_view("struct") : m_typeName,
                  m_dimensions);
}

}  // namespace dpanalysis
