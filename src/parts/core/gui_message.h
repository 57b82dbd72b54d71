// One GUI message for the script (sender, tag, kind 1..25 and typed arguments) and its record.
//
// Message record: int32 sender, int32 tag, int32 kind, int32 argument count, the arguments.
// Argument record: int32 type, then 1: int32; 2: float bits; 3: one byte (1 true);
// 4: bytes and NUL; any other type nothing more.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_image.h"

namespace partsengine {

class CGUIMessageVariable {
 public:
  enum Type : int32_t { kInt = 1, kFloat = 2, kBool = 3, kString = 4 };

  CGUIMessageVariable() = default;
  virtual ~CGUIMessageVariable() = default;

  void WriteBinary(fileimage::CFileImageMaker& out) const;
  // A type outside 1..4 reads as that type with no value.
  bool ReadBinary(fileimage::CFileImageAnalyser& in);
  // The one reading of the record: into `into`, or without it passed over, making nothing.
  static bool ReadRecord(fileimage::CFileImageAnalyser& in, CGUIMessageVariable* into);

  int32_t m_type = 0;
  int32_t m_int = 0;
  float m_float = 0.0f;
  bool m_bool = false;
  std::string m_string;
};

class CGUIMessage {
 public:
  CGUIMessage() = default;
  CGUIMessage(int32_t sender, int32_t tag, int32_t kind)
      : m_sender(sender), m_tag(tag), m_kind(kind) {}
  virtual ~CGUIMessage() = default;

  void AddInt(int32_t value);
  void AddBool(bool value);

  int32_t GetSender() const { return m_sender; }
  int32_t GetTag() const { return m_tag; }
  int32_t GetKind() const { return m_kind; }
  int32_t GetArgCount() const { return int32_t(m_args.size()); }
  // The argument at index; null outside 0..count-1.
  const CGUIMessageVariable* GetArg(int32_t index) const;
  // For an index outside the arguments: 0, 0, 0.0, false and the empty text.
  int32_t GetArgType(int32_t index) const;
  int32_t GetArgInt(int32_t index) const;
  float GetArgFloat(int32_t index) const;
  bool GetArgBool(int32_t index) const;
  const std::string& GetArgString(int32_t index) const;

  void WriteBinary(fileimage::CFileImageMaker& out) const;
  // Fails when a field or an argument runs past the end or the count cannot fit.
  bool ReadBinary(fileimage::CFileImageAnalyser& in);
  // Passes over one record as ReadBinary reads it, making nothing; fails where ReadBinary would.
  static bool SkipBinary(fileimage::CFileImageAnalyser& in);

 private:
  // The one reading of the record, for both: into `into`, or without it passed over.
  static bool ReadRecord(fileimage::CFileImageAnalyser& in, CGUIMessage* into);

  int32_t m_sender = 0;
  int32_t m_tag = -1;
  int32_t m_kind = 0;
  std::vector<CGUIMessageVariable> m_args;
  std::string m_emptyText;  // always empty
};

}  // namespace partsengine
