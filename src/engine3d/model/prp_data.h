// Property texts (the model's and the motion's): an ordered list of defines, each an identifier
// with one value or a parenthesised list of values. No key is known here; the readers of each
// file kind walk the list in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace murlengine {

class CTokenFile;

enum PRPValueKind : int32_t {
  PRPInteger = 0,
  PRPReal = 1,
  PRPIdentifier = 2,
  PRPString = 3,
};

/* One value: its kind and either its number or, for an identifier or a string, where its text
   lies in the text store of the data that read it (CPRPDefine::Text gives it). Twelve bytes, so
   that a list like "1,1,1,..." costs about six times its text. Only the field of its kind is
   filled; the others read as their initial state (0, 0.0, empty). */
class CPRPValue {
 public:
  bool IsNumber() const { return kind == PRPInteger || kind == PRPReal; }
  float AsFloat() const { return kind == PRPInteger ? float(m_integer) : Real(); }
  int32_t Integer() const { return kind == PRPInteger ? m_integer : 0; }
  float Real() const { return kind == PRPReal ? m_real : 0.0f; }

  PRPValueKind kind = PRPInteger;

 private:
  friend class CPRPData;
  friend struct CPRPDefine;
  union {
    int32_t m_integer = 0;
    float m_real;
    uint32_t m_textStart;
  };
  uint32_t m_textLength = 0;
};

// A define as its readers see it: views into the data that read it, valid while that data lives
// and is not parsed again.
struct CPRPDefine {
  std::string_view identifier;
  std::span<const CPRPValue> values;  // at least one after a successful parse
  std::string_view texts;             // the data's text store

  // The identifier or string text of value i; empty for a number.
  std::string_view Text(size_t i) const {
    const CPRPValue& v = values[i];
    return v.IsNumber() ? std::string_view() : texts.substr(v.m_textStart, v.m_textLength);
  }
};

class CPRPData {
 public:
  // The defines in text order, made on demand from the records.
  class DefineList {
   public:
    class Iterator {
     public:
      Iterator(const CPRPData* data, size_t index) : m_data(data), m_index(index) {}
      CPRPDefine operator*() const { return m_data->Define(m_index); }
      Iterator& operator++() {
        ++m_index;
        return *this;
      }
      bool operator==(const Iterator& other) const { return m_index == other.m_index; }

     private:
      const CPRPData* m_data;
      size_t m_index;
    };

    explicit DefineList(const CPRPData* data) : m_data(data) {}
    size_t size() const { return m_data->m_defines.size(); }
    bool empty() const { return m_data->m_defines.empty(); }
    CPRPDefine operator[](size_t i) const { return m_data->Define(i); }
    Iterator begin() const { return Iterator(m_data, 0); }
    Iterator end() const { return Iterator(m_data, size()); }

   private:
    const CPRPData* m_data;
  };

  /* Clears the list and reads the whole text. On a fault the message is reported, the parse stops
     and the defines read before it stay. Every define, value and text is kept in one array each,
     reserved from the text's length (the most it can hold), so that neither growth nor a
     small allocation per value multiplies the cost of a long text. */
  bool Parse(const void* text, size_t length);

  DefineList GetDefines() const { return DefineList(this); }
  CPRPDefine Define(size_t i) const;

 private:
  // One define: its name in the text store and its values in the value array.
  struct Record {
    uint32_t nameStart;
    uint32_t nameLength;
    uint32_t firstValue;
    uint32_t valueCount;
  };

  // Appends the values of one define to the value array.
  bool ParseValueList(CTokenFile& tokens);
  bool ParseValue(CPRPValue& value, CTokenFile& tokens);
  uint32_t Store(const std::string& text);

  std::vector<Record> m_defines;
  std::vector<CPRPValue> m_values;
  std::string m_texts;
};

}  // namespace murlengine
