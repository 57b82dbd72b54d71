// A built-in script library as a table: entry i serves the function the program declares at
// position i, and states the parameter and result types the handler reads and writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace hll {

// The type codes of library signatures, numbered as programs number them.
enum class Type : int32_t {
  kVoid = 0,
  kInt = 10,
  kFloat = 11,
  kString = 12,
  kStruct = 13,
  kArrayInt = 14,
  kArrayFloat = 15,
  kArrayString = 16,
  kArrayStruct = 17,
  kRefInt = 18,
  kRefFloat = 19,
  kRefString = 20,
  kRefStruct = 21,
  kFuncType = 27,
  kRefFuncType = 31,
  kBool = 47,
  kRefBool = 51,
  kDelegate = 63,
};

// What a slot holds for a type code. Two codes of the same kind fill a slot the same way, so a
// handler written for one reads the other safely.
enum class SlotKind {
  kValue,      // a 32-bit value: int, bool, float, function type (and no result)
  kString,     // an IString*
  kReference,  // a pointer to a 32-bit cell
  kArray,      // an IVMArray*
  kStruct,     // an IVMStruct*
  kDelegate,
  kOther,  // codes no built-in function takes
};

constexpr SlotKind KindOfType(int32_t code) {
  switch (code) {
    case 0:   // void
    case 10:  // int
    case 11:  // float
    case 27:  // function type
    case 47:  // bool
      return SlotKind::kValue;
    case 12:
    case 20:  // a string reference arrives as the string's own object
      return SlotKind::kString;
    case 18:
    case 19:
    case 31:
    case 51:
      return SlotKind::kReference;
    case 13:
    case 21:
      return SlotKind::kStruct;
    case 14:
    case 15:
    case 16:
    case 17:
    case 22:
    case 23:
    case 24:
    case 25:
    case 30:
    case 32:
    case 50:
    case 52:
      return SlotKind::kArray;
    case 63:
    case 66:
    case 67:
    case 68:
      return SlotKind::kDelegate;
    default:
      return SlotKind::kOther;
  }
}
constexpr SlotKind KindOfType(Type type) { return KindOfType(int32_t(type)); }

// (argument slots, result slot) -> true when the call ran.
using Handler = bool (*)(intptr_t* arguments, intptr_t* result);

// The parameter types of one function.
class Parameters {
 public:
  // As many as a call has argument slots.
  static constexpr size_t kMax = 26;
  constexpr Parameters() = default;
  constexpr Parameters(std::initializer_list<Type> types) {
    for (Type type : types) Add(type);
  }
  // More than kMax makes the list invalid (ValidTable answers false).
  constexpr void Add(Type type) {
    if (m_count < kMax) m_types[m_count] = type;
    ++m_count;
  }
  constexpr size_t Count() const { return m_count; }
  constexpr Type operator[](size_t i) const { return i < kMax ? m_types[i] : Type::kVoid; }
  constexpr bool Valid() const { return m_count <= kMax; }

 private:
  Type m_types[kMax] = {};
  size_t m_count = 0;
};

struct Function {
  const char* name;
  Type result;
  Parameters parameters;
  Handler handler;
  // The handler reads no argument: any parameter list binds to it. Its result still has to be
  // declared as a value, since it writes one whatever the declaration says.
  bool anyDeclaration = false;
};

struct LibraryTable {
  const char* name;
  std::span<const Function> functions;

  // The entry of a declared position; null for a position the table lacks (an entry without
  // handler counts as lacking).
  const Function* At(int32_t position) const {
    if (position < 0 || size_t(position) >= functions.size()) return nullptr;
    const Function& entry = functions[size_t(position)];
    return entry.handler ? &entry : nullptr;
  }
  // Runs the entry of the position; false for a position the table lacks or a failed call.
  bool Call(int32_t position, intptr_t* arguments, intptr_t* result) const {
    const Function* function = At(position);
    return function && function->handler && function->handler(arguments, result);
  }
};

// True when every entry has a handler and a parameter list that fits.
template <size_t N>
constexpr bool ValidTable(const Function (&functions)[N]) {
  for (const Function& function : functions)
    if (!function.parameters.Valid() || !function.handler) return false;
  return true;
}

// True when a declared signature fills the slots as the entry expects: the same number of
// parameters, each of the same slot kind, and a result of the same kind.
inline bool MatchesDeclaration(const Function& entry, int32_t declaredResult,
                               std::span<const int32_t> declaredParameters) {
  if (entry.anyDeclaration) return KindOfType(declaredResult) == SlotKind::kValue;
  if (declaredParameters.size() != entry.parameters.Count()) return false;
  for (size_t i = 0; i < declaredParameters.size(); ++i) {
    if (KindOfType(declaredParameters[i]) != KindOfType(entry.parameters[i])) return false;
  }
  return KindOfType(declaredResult) == KindOfType(entry.result);
}

}  // namespace hll
