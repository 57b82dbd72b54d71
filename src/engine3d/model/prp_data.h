// Property texts (the model's and the motion's): an ordered list of defines, each an identifier
// with one value or a parenthesised list of values. No key is known here; the readers of each
// file kind walk the list in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace murlengine {

class CTokenFile;

enum PRPValueKind : int32_t {
  PRPInteger = 0,
  PRPReal = 1,
  PRPIdentifier = 2,
  PRPString = 3,
};

// Only the field of its kind is filled; the others keep their initial state.
class CPRPValue {
 public:
  virtual ~CPRPValue() = default;

  bool IsNumber() const { return kind == PRPInteger || kind == PRPReal; }
  float AsFloat() const { return kind == PRPInteger ? float(integer) : real; }

  PRPValueKind kind = PRPInteger;
  int32_t integer = 0;
  float real = 0.0f;
  std::string identifier;
  std::string string;
};

class CPRPDefine {
 public:
  virtual ~CPRPDefine() = default;

  std::string identifier;
  std::vector<CPRPValue> values;  // at least one after a successful parse
};

class CPRPData {
 public:
  virtual ~CPRPData() = default;

  // Clears the list and reads the whole text. On a fault the message is reported, the parse stops
  // and the defines read before it stay.
  bool Parse(const void* text, size_t length);
  bool ParseValueList(CPRPDefine& define, CTokenFile& tokens);
  bool ParseValue(CPRPValue& value, CTokenFile& tokens);

  const std::vector<CPRPDefine>& GetDefines() const { return m_defines; }

 private:
  std::vector<CPRPDefine> m_defines;
};

}  // namespace murlengine
