// The records of the debug-information file: functions, structs, const variables, variable
// sources and line tables, each with the reader of its encoding in the body.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "iface/debug.h"
#include "platform/file_image.h"

namespace debugfile {

using Reader = fileimage::CFileImageAnalyser;

// The smallest encoding of each record, in bytes: a count read from the file is checked against
// the bytes left, divided by these, before anything is allocated for it.
inline constexpr uint64_t kMinTypeSize = 9;        // code, dimensions, empty name
inline constexpr uint64_t kMinArgumentSize = 14;   // type, empty name, marker
inline constexpr uint64_t kMinFunctionSize = 27;   // int, name, flag, type, count, file, line
inline constexpr uint64_t kMinStructSize = 10;     // name, file, line, method count
inline constexpr uint64_t kMinConstSize = 24;      // name, type, int, float, two texts, int
inline constexpr uint64_t kMinVarSourceSize = 38;  // sub-version 0
inline constexpr uint64_t kMinVarSourceExtendedSize = 51;  // sub-version 1 and later

// True when count records of at least minSize bytes each can still follow.
inline bool CountFits(const Reader& in, int32_t count, uint64_t minSize) {
  return count >= 0 && uint64_t(count) <= in.GetRemaining() / minSize;
}

// What the records of one load may still take in memory. A count only says how many records
// may follow; each record is charged as it is made, after its bytes were read, with its size
// and the heap's share, so a body of many tiny records fails the load once the records would
// cost more than a fixed multiple of the body instead of taking memory without bound.
class CLoadBudget {
 public:
  // Charged per record: the heap block header, and the growth slack of the list holding it.
  static constexpr uint64_t kHeapShare = 16;

  explicit CLoadBudget(uint64_t bytes) : m_left(bytes) {}
  bool Take(uint64_t bytes) {
    if (bytes > m_left) {
      m_spent = true;
      return false;
    }
    m_left -= bytes;
    return true;
  }
  // True once a charge was refused.
  bool IsSpent() const { return m_spent; }
  // One record of type T kept behind a pointer in a list.
  template <typename T>
  bool TakeRecord() {
    return Take(sizeof(T) + 2 * sizeof(void*) + kHeapShare);
  }

 private:
  uint64_t m_left;
  bool m_spent = false;
};

// Type descriptor: int32 value type code; int32 dimension count (2 or more: a multi-dimensional
// array); text type name as the compiler spelled it (a struct's name for a struct type).
struct CObjectType {
  int32_t m_code = 0;
  int32_t m_dimensions = 0;
  std::string m_name;

  bool Read(Reader& in);
};

// Function record:
//   int32 (kept, never handed out); text name; int32 flag; return type descriptor;
//   int32 argument count V; V arguments; text source file; int32 line of the definition.
// Argument: type descriptor; text name; int32 default marker; only for the marker 1 the default
//   follows: int32 as int, float as float, text as text, and two texts kept but never handed out.
class CFunction : public IDebugFileFunction {
 public:
  bool Read(Reader& in, CLoadBudget& budget);

  const char* GetName() override { return m_name.c_str(); }
  int GetFlag() override { return m_flag; }
  int GetReturnType() override { return m_return.m_code; }
  int GetReturnDimensions() override { return m_return.m_dimensions; }
  const char* GetReturnTypeName() override { return m_return.m_name.c_str(); }
  int GetArgCount() override { return int(m_arguments.size()); }
  const char* GetArgName(int arg) override;
  int GetArgType(int arg) override;
  bool HasDefault(int arg) override;
  int GetDefaultInt(int arg) override;
  bool GetDefaultBool(int arg) override;
  float GetDefaultFloat(int arg) override;
  const char* GetDefaultString(int arg) override;
  int GetArgDimensions(int arg) override;
  const char* GetArgTypeName(int arg) override;
  const char* GetFileName() override { return m_fileName.c_str(); }
  int GetLine() override { return m_line; }

 private:
  struct Argument {
    CObjectType m_type;
    std::string m_name;
    bool m_hasDefault = false;
    int32_t m_defaultInt = 0;
    float m_defaultFloat = 0.0f;
    std::string m_defaultString;
    std::string m_text4;
    std::string m_text5;
  };
  const Argument* Arg(int arg) const;

  int32_t m_unused = 0;
  std::string m_name;
  int32_t m_flag = 0;
  CObjectType m_return;
  std::vector<Argument> m_arguments;
  std::string m_fileName;
  int32_t m_line = 0;
};

// Struct record: text name; text source file; int32 line; int32 method count M; M function
// records named as declared inside the struct (constructor: the struct's name; destructor: "~"
// and the name).
class CStruct : public IDebugFileStruct {
 public:
  bool Read(Reader& in, CLoadBudget& budget);

  const char* GetName() override { return m_name.c_str(); }
  const char* GetFileName() override { return m_fileName.c_str(); }
  int GetLine() override { return m_line; }
  int GetMethodCount() override { return int(m_methods.size()); }
  IDebugFileFunction* FindMethod(const char* name) override;
  IDebugFileFunction* GetMethod(int index) override;

 private:
  std::string m_name;
  std::string m_fileName;
  int32_t m_line = 0;
  std::vector<std::unique_ptr<CFunction>> m_methods;
};

// Const-variable record: text name; type descriptor; int32 value; float value; text value;
// a second text; a second int32.
class CConstVar : public IDebugFileConstVariable {
 public:
  bool Read(Reader& in, CLoadBudget&) { return Read(in); }
  bool Read(Reader& in);

  const char* GetName() override { return m_name.c_str(); }
  int GetType() override { return m_type.m_code; }
  int GetDimensions() override { return m_type.m_dimensions; }
  const char* GetTypeName() override { return m_type.m_name.c_str(); }
  int GetInt() override { return m_int; }
  bool GetBool() override { return m_int != 0; }
  float GetFloat() override { return m_float; }
  const char* GetString() override { return m_string.c_str(); }
  const char* GetText2() override { return m_text2.c_str(); }
  int GetInt2() override { return m_int2; }

 private:
  std::string m_name;
  CObjectType m_type;
  int32_t m_int = 0;
  float m_float = 0.0f;
  std::string m_string;
  std::string m_text2;
  int32_t m_int2 = 0;
};

// Variable-source record, read under the block's sub-version:
//   int32 scope; text name; int32 first column; int32 line; int32 end column; int32 unused;
//   int32 variable index; type descriptor; int32 function;
//   from sub-version 1: int32 extra; int32 int value; float value; text value.
class CVarSource : public IDebugFileVarSource {
 public:
  bool Read(Reader& in, int32_t subVersion);

  int GetNumber() override { return m_number; }
  int GetType() override { return m_type.m_code; }
  const char* GetName() override { return m_name.c_str(); }
  int GetValue1() override { return m_values[0]; }
  int GetValue2() override { return m_values[1]; }
  int GetValue3() override { return m_values[2]; }
  int GetValue4() override { return m_values[3]; }
  int GetValue5() override { return m_values[4]; }
  int GetValue6() override { return m_function; }
  int GetDimensions() override { return m_type.m_dimensions; }
  const char* GetTypeName() override { return m_type.m_name.c_str(); }
  int GetExtraInt1() override { return m_extraInt1; }
  int GetExtraInt2() override { return m_extraInt2; }
  float GetExtraFloat() override { return m_extraFloat; }
  const char* GetExtraString() override { return m_extraString.c_str(); }

 private:
  int32_t m_number = 0;
  std::string m_name;
  int32_t m_values[5] = {};
  CObjectType m_type;
  int32_t m_function = 0;
  int32_t m_extraInt1 = -1;
  int32_t m_extraInt2 = 0;
  float m_extraFloat = 0.0f;
  std::string m_extraString;
};

// The variable sources, one group per source file in file order, each group's records in file
// order. The records of all groups lie in one list and a group is where it ends there, so an
// empty group costs one number.
struct CVarSourceManager {
  std::vector<std::unique_ptr<CVarSource>> m_records;
  std::vector<uint32_t> m_groupEnds;

  // The records of a group as [first, end); an empty range outside.
  std::pair<size_t, size_t> Range(int group) const {
    if (group < 0 || size_t(group) >= m_groupEnds.size()) return {0, 0};
    return {group == 0 ? 0 : m_groupEnds[size_t(group) - 1], m_groupEnds[size_t(group)]};
  }
};

// Line table: int32 line count N; when N > 0, N uint32 code addresses, one per line, 0xFFFFFFFF
// for a line without code. The addresses of every table lie in one shared list; a table is its
// place there. The least and greatest address with code let a lookup pass over a table that
// cannot hold an address; a line without code never matches, so leaving those out of the range
// changes no answer.
class CAddressMap {
 public:
  // Reads one table, appending its addresses to the shared list as they are read (a table that
  // says N > 0 only grows the list as far as its addresses really are there). An empty table
  // (N <= 0) reads as one with no lines.
  bool Read(Reader& in, std::vector<uint32_t>& addresses, CLoadBudget& budget);
  // The line whose code holds the address (its own address up to the next line with code,
  // unsigned); -1 when none.
  int FindLine(const std::vector<uint32_t>& addresses, uint32_t address) const;
  // The address of the line or the nearest line above it with code.
  bool GetAddress(const std::vector<uint32_t>& addresses, int line, uint32_t& address) const;
  int GetLineCount() const { return int(m_count); }

  static constexpr uint32_t kNoCode = 0xFFFFFFFFu;

 private:
  uint32_t m_first = 0;
  uint32_t m_count = 0;
  uint32_t m_least = kNoCode;
  uint32_t m_greatest = 0;
};

}  // namespace debugfile
